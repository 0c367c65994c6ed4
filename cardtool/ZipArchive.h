#ifndef ZIPARCHIVE_H
#define ZIPARCHIVE_H

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QString>

// The entries of a zip archive held in memory, as .ods and .xlsx
// workbooks are: found through the central directory, stored or
// deflated, each checked against its CRC-32. Encrypted entries, other
// methods, ZIP64 and archives split over several files are refused, and so
// is an entry that would inflate to more than LargestEntry.
class ZipArchive
{
    Q_DECLARE_TR_FUNCTIONS(ZipArchive)

public:
    // The XML of a sheet of many thousand rows is some megabytes; a
    // larger entry is a zip bomb more likely than a room list.
    static constexpr qint64 LargestEntry = 64 * 1024 * 1024;

    // Reads the central directory of bytes, which the archive keeps.
    // False with the reason, in German, when it is no archive or is cut off.
    bool open(const QByteArray &bytes, QString *error);

    bool contains(const QString &name) const;

    // The named entry's content, or false with the reason.
    bool read(const QString &name, QByteArray *content, QString *error) const;

private:
    struct Entry
    {
        quint16 flags = 0;
        quint16 method = 0;
        quint32 crc = 0;
        quint32 packedSize = 0;
        quint32 size = 0;
        quint32 localHeader = 0;
    };
    QByteArray archive;
    QHash<QString, Entry> entries;
};

#endif // ZIPARCHIVE_H
