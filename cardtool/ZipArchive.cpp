/*
 * Indexes the archive once and unpacks single entries on demand. open() searches backwards for the
 * end record, follows it to the central directory and files each record's fields under its name.
 * read() looks a name up there, finds the data through the entry's local header, copies or
 * inflates it and compares the checksum last. Both work on the same kept bytes, so open() has to
 * come before contains() or read() can find anything.
 */
#include "cardtool/ZipArchive.h"

#include <array>

#include "cardtool/Inflater.h"

namespace {

// Numbers in the archive are little-endian: 0x04034b50 stands in the file as the bytes 50 4B 03
// 04, "PK" first.
constexpr quint32 LocalSignature = 0x04034b50;
constexpr quint32 CentralSignature = 0x02014b50;
constexpr quint32 EndSignature = 0x06054b50;
// The sizes cover only the fixed part of each record; names, extra fields and comments of varying
// length follow it.
constexpr int LocalHeaderSize = 30;
constexpr int CentralHeaderSize = 46;
constexpr int EndSize = 22;

constexpr quint16 Encrypted = 0x0001;
constexpr quint16 Stored = 0;
constexpr quint16 Deflated = 8;

// The caller makes sure that at and at + 1 lie inside b. Without the uchar casts a byte from 0x80
// up could be sign-extended and overwrite the upper half.
quint16 u16(const QByteArray &b, qint64 at)
{
    return quint16(uchar(b.at(int(at))) | uchar(b.at(int(at + 1))) << 8);
}

quint32 u32(const QByteArray &b, qint64 at)
{
    return quint32(u16(b, at)) | quint32(u16(b, at + 2)) << 16;
}

// CRC-32 as zip computes it: the reflected polynomial 0xEDB88320, the
// register started and ended inverted.
quint32 crc32(const QByteArray &data)
{
    // Built on the first call and then kept. Each element is what eight single-bit steps make of
    // one byte value, so the loop below needs one lookup per byte.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : data)
        c = table[(c ^ uchar(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

} // namespace

bool ZipArchive::open(const QByteArray &bytes, QString *error)
{
    archive = bytes;
    entries.clear();
    // The end record is the last thing in the archive, followed only by a
    // comment of at most 65535 bytes.
    qint64 end = -1;
    const qint64 size = bytes.size();
    // With fewer than 22 bytes the search starts below zero, the loop does not run and end stays
    // -1.
    for (qint64 at = size - EndSize; at >= 0 && at >= size - EndSize - 0xFFFF; --at) {
        // The signature may also occur by chance inside the comment, so the comment length at
        // offset 20 must fit as well: in 1000 bytes, a record at 978 fits only with length 0.
        if (u32(bytes, at) == EndSignature && at + EndSize + u16(bytes, at + 20) <= size) {
            end = at;
            break;
        }
    }
    if (end < 0) {
        *error = tr("Arbeitsmappe beschädigt oder abgeschnitten: das Inhaltsverzeichnis des ZIP-Archivs fehlt");
        return false;
    }
    const quint16 disk = u16(bytes, end + 4);
    const quint16 directoryDisk = u16(bytes, end + 6);
    const quint16 count = u16(bytes, end + 10);
    const quint32 directorySize = u32(bytes, end + 12);
    const quint32 directoryStart = u32(bytes, end + 16);
    // The entries on this disk and the entries in total are equal when the archive is one file.
    if (disk != 0 || directoryDisk != 0 || count != u16(bytes, end + 8)) {
        *error = tr("Arbeitsmappe auf mehrere Dateien verteilt: nicht unterstützt");
        return false;
    }
    // ZIP64 fills a field that is too small with ones and keeps the real value in a record of its
    // own.
    if (count == 0xFFFF || directoryStart == 0xFFFFFFFFu || directorySize == 0xFFFFFFFFu) {
        *error = tr("Arbeitsmappe im ZIP64-Format: nicht unterstützt");
        return false;
    }
    const QString cutOff = tr("Arbeitsmappe beschädigt oder abgeschnitten: Inhaltsverzeichnis unvollständig");
    // Added in 64 bits, since the sum of two 32-bit values could wrap around and pass the check.
    if (qint64(directoryStart) + directorySize > end) {
        *error = cutOff;
        return false;
    }
    qint64 at = directoryStart;
    for (int i = 0; i < count; ++i) {
        if (at + CentralHeaderSize > end || u32(bytes, at) != CentralSignature) {
            *error = cutOff;
            return false;
        }
        Entry entry;
        entry.flags = u16(bytes, at + 8);
        entry.method = u16(bytes, at + 10);
        entry.crc = u32(bytes, at + 16);
        entry.packedSize = u32(bytes, at + 20);
        entry.size = u32(bytes, at + 24);
        const quint16 nameSize = u16(bytes, at + 28);
        // The three lengths vary per record: a name of 20 bytes without extra field or comment
        // puts the next record 66 bytes further on.
        const qint64 next = at + CentralHeaderSize + nameSize + u16(bytes, at + 30) + u16(bytes, at + 32);
        entry.localHeader = u32(bytes, at + 42);
        if (next > end) {
            *error = cutOff;
            return false;
        }
        // The names a workbook's parts have are ASCII: whether the archive
        // flags them as UTF-8 or not changes nothing here.
        entries.insert(QString::fromUtf8(bytes.constData() + at + CentralHeaderSize, nameSize), entry);
        at = next;
    }
    return true;
}

bool ZipArchive::contains(const QString &name) const
{
    return entries.contains(name);
}

bool ZipArchive::read(const QString &name, QByteArray *content, QString *error) const
{
    // Emptied first, so that a refusal below leaves no earlier content behind.
    content->clear();
    const auto found = entries.constFind(name);
    if (found == entries.constEnd()) {
        *error = tr("Arbeitsmappe unvollständig: „%1“ fehlt").arg(name);
        return false;
    }
    const Entry &entry = *found;
    if (entry.flags & Encrypted) {
        *error = tr("Arbeitsmappe verschlüsselt („%1“): bitte ohne Kennwort speichern").arg(name);
        return false;
    }
    if (entry.method != Stored && entry.method != Deflated) {
        *error = tr("„%1“ ist mit dem ZIP-Verfahren %2 gepackt, das nicht unterstützt wird; bitte die Arbeitsmappe "
                    "neu speichern")
                     .arg(name)
                     .arg(entry.method);
        return false;
    }
    // Decided from the directory's size, before anything is unpacked; exactly 64 MB is still
    // accepted.
    if (entry.size > LargestEntry) {
        *error = tr("„%1“ wäre entpackt %2 MB groß, mehr als %3 MB: abgelehnt")
                     .arg(name)
                     .arg(entry.size / (1024 * 1024))
                     .arg(LargestEntry / (1024 * 1024));
        return false;
    }
    const QString cutOff = tr("Arbeitsmappe beschädigt oder abgeschnitten: „%1“ unvollständig").arg(name);
    const qint64 local = entry.localHeader;
    if (local + LocalHeaderSize > archive.size() || u32(archive, local) != LocalSignature) {
        *error = cutOff;
        return false;
    }
    // The local header's sizes may be zero (written before the data was);
    // the central directory's are the ones that count.
    const qint64 data = local + LocalHeaderSize + u16(archive, local + 26) + u16(archive, local + 28);
    // mid() would quietly return fewer bytes for a range that runs past the end, so the range is
    // checked first.
    if (data + entry.packedSize > archive.size()) {
        *error = cutOff;
        return false;
    }
    const QByteArray packed = archive.mid(int(data), int(entry.packedSize));
    const QString damaged = tr("Arbeitsmappe beschädigt: „%1“ lässt sich nicht entpacken").arg(name);
    if (entry.method == Stored) {
        if (entry.packedSize != entry.size) {
            *error = damaged;
            return false;
        }
        *content = packed;
    } else {
        // No more than the directory says: an entry that would inflate to
        // more is damaged, or made to fill the memory.
        const Inflater::Outcome outcome = Inflater::inflate(packed, entry.size, content);
        // Too few bytes fail like too many, and what was inflated until then is dropped.
        if (outcome != Inflater::Done || content->size() != qint64(entry.size)) {
            content->clear();
            *error = damaged;
            return false;
        }
    }
    // The checksum covers the unpacked bytes, so stored and deflated entries share this check.
    if (crc32(*content) != entry.crc) {
        content->clear();
        *error = tr("Arbeitsmappe beschädigt: „%1“ hat eine falsche Prüfsumme").arg(name);
        return false;
    }
    return true;
}
