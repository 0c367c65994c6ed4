/*
 * Turns a set of parameter values into the fixed-size device record and back. Encoding starts from
 * a zeroed block, writes magic, pattern and clock bytes directly, then lets the table
 * BlockLayout::Fields drive the numbers and texts; decoding walks the same table, so both
 * directions share one layout. FormModel fills its controls through decode() and builds its block
 * through encode(). Loading raw bytes does not check the magic, so a caller that cares asks
 * hasCurrentMagic() or hasLegacyMagic() first.
 */
#include "params/ParameterBlock.h"

#include <QVector>
#include <QtEndian>

#include <cstring>

#include "params/DeviceText.h"

// Both strings must stay exactly MagicLength characters long, because copying and comparing use
// that count and not the terminator.
const char *const ParameterBlock::CurrentMagic = "TAUVOSETV30";
const char *const ParameterBlock::LegacyMagic = "TAUVOSETV20";

namespace {

// Stored on the card in this byte order; the firmware checks it.
const quint8 Pattern[4] = {0x33, 0x55, 0x77, 0x99};

// The byte for a number that has no two-digit BCD form.
constexpr quint8 InvalidBcd = 0xFF;

} // namespace

quint8 toBcd(int n)
{
    if (n < 0 || n >= 100)
        return 0xFF;
    // The tens go into the high nibble and the units into the low one: 47 becomes 0x47.
    return quint8(((n / 10) << 4) | (n % 10));
}

int fromBcd(quint8 b)
{
    const int high = b >> 4;
    const int low = b & 0x0F;
    // 255 lies outside every month, day, hour and minute, so FormModel::fill() rejects such a date
    // or time and keeps the previous one. As a year byte it decodes to 2255, which is still a
    // valid year.
    if (high > 9 || low > 9)
        return 255;
    return high * 10 + low;
}

ParameterBlock::ParameterBlock()
{
    bytes.fill(0);
}

ParameterBlock ParameterBlock::defaultBlock()
{
    ParameterValues v;
    v.year = 2015;
    v.month = 12;
    v.day = 15;
    v.hour = 15;
    v.minute = 17;
    v.timeError = 0;
    v.interval = 1800;
    v.minTemp = 5;
    v.maxTemp = 25;
    v.minHumid = 45;
    v.maxHumid = 55;
    v.iceTemp = -5;
    v.hystHumid = 7;
    v.hystTemp = 10;
    v.name = QStringLiteral("TAUVO Testgerät");
    v.place = QStringLiteral("Velmor GmbH");
    return encode(v);
}

ParameterBlock ParameterBlock::fromBytes(const QByteArray &source)
{
    ParameterBlock block;
    // A source shorter than the block leaves the remaining bytes zero, as the constructor set
    // them.
    std::memcpy(block.bytes.data(), source.constData(), size_t(qMin(int(Size), source.size())));
    return block;
}

QByteArray ParameterBlock::toByteArray() const
{
    return QByteArray(bytes.data(), Size);
}

bool ParameterBlock::hasCurrentMagic(const QByteArray &source)
{
    return source.size() >= MagicLength && std::memcmp(source.constData(), CurrentMagic, MagicLength) == 0;
}

ParameterBlock ParameterBlock::encode(const ParameterValues &v)
{
    ParameterBlock block;
    std::memcpy(block.bytes.data() + MagicOffset, CurrentMagic, MagicLength);
    std::memcpy(block.bytes.data() + PatternOffset, Pattern, sizeof Pattern);

    // Years outside 2000..2099 have no two-digit BCD form. Later years wrap
    // modulo 256 first, so 2256 is stored like 2000; every earlier year is
    // 0xFF, where the modulo would give some 21st-century year.
    block.setByte(ClockYearOffset, v.year < BlockLayout::ClockFirstYear
                                       ? InvalidBcd
                                       : toBcd((v.year - BlockLayout::ClockFirstYear) & 0xFF));
    block.setByte(ClockMonthOffset, toBcd(v.month));
    block.setByte(ClockDayOffset, toBcd(v.day));
    block.setByte(ClockHourOffset, toBcd(v.hour));
    block.setByte(ClockMinuteOffset, toBcd(v.minute));

    for (const ParameterField &f : BlockLayout::Fields) {
        // Nothing is range-checked here; the cast keeps the low 16 bits. A scaled value of -5 is
        // stored as 0xFFFB, which decode() gets back only through the field's isSigned flag.
        if (f.encoding == FieldEncoding::Number)
            block.setUint16(f.offset, quint16(v.*f.number * f.scale));
        else if (f.encoding == FieldEncoding::Text)
            block.setText(f.offset, f.width, v.*f.text);
    }
    return block;
}

ParameterValues ParameterBlock::decode() const
{
    ParameterValues v;
    v.year = BlockLayout::ClockFirstYear + fromBcd(byteAt(ClockYearOffset));
    v.month = fromBcd(byteAt(ClockMonthOffset));
    v.day = fromBcd(byteAt(ClockDayOffset));
    v.hour = fromBcd(byteAt(ClockHourOffset));
    v.minute = fromBcd(byteAt(ClockMinuteOffset));
    for (const ParameterField &f : BlockLayout::Fields) {
        if (f.encoding == FieldEncoding::Number) {
            // int division truncates toward zero, also for a negative frost
            // temperature.
            const int stored = f.isSigned ? int(int16At(f.offset)) : int(uint16At(f.offset));
            v.*f.number = stored / f.scale;
        } else if (f.encoding == FieldEncoding::Text) {
            v.*f.text = textAt(f.offset, f.width);
        }
    }
    return v;
}

ParameterBlock ParameterBlock::legacyCardVariant() const
{
    // The copy keeps every byte that is not rewritten below. Values are read from this block, not
    // from the copy. A flagged field holding 1800 (0x0708) changes from bytes 08 07 to 07 08,
    // which decode() would read as 2055.
    ParameterBlock legacy = *this;
    std::memcpy(legacy.bytes.data() + MagicOffset, LegacyMagic, MagicLength);
    for (const ParameterField &f : BlockLayout::Fields) {
        if (f.legacyBigEndian)
            qToBigEndian<quint16>(uint16At(f.offset), legacy.bytes.data() + f.offset);
    }
    return legacy;
}

quint8 ParameterBlock::byteAt(int offset) const
{
    return quint8(bytes[size_t(offset)]);
}

quint16 ParameterBlock::uint16At(int offset) const
{
    return qFromLittleEndian<quint16>(bytes.data() + offset);
}

qint16 ParameterBlock::int16At(int offset) const
{
    return qFromLittleEndian<qint16>(bytes.data() + offset);
}

QString ParameterBlock::textAt(int offset, int width) const
{
    const char *start = bytes.data() + offset;
    // A text that fills its whole width has no terminating zero, so the search is bounded by the
    // width and falls back to it.
    const void *zero = std::memchr(start, 0, size_t(width));
    const int length = zero ? int(static_cast<const char *>(zero) - start) : width;
    return QString::fromLatin1(start, length);
}

void ParameterBlock::setByte(int offset, quint8 value)
{
    bytes[size_t(offset)] = char(value);
}

void ParameterBlock::setUint16(int offset, quint16 value)
{
    qToLittleEndian<quint16>(value, bytes.data() + offset);
}

void ParameterBlock::setText(int offset, int width, const QString &text)
{
    const QByteArray stored = deviceText(text, width);
    // Only the text's own bytes are written. The zeros that end a shorter text come from the fresh
    // block encode() starts with; over an older, longer text its tail would remain.
    std::memcpy(bytes.data() + offset, stored.constData(), size_t(stored.size()));
}

QByteArray ParameterBlock::deviceText(const QString &text, int width)
{
    return DeviceText::encode(text, width);
}

bool ParameterBlock::hasLegacyMagic(const QByteArray &source)
{
    return source.size() >= MagicLength && std::memcmp(source.constData(), LegacyMagic, MagicLength) == 0;
}
