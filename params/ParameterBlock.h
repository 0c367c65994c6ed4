#ifndef PARAMETERBLOCK_H
#define PARAMETERBLOCK_H

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>

#include "params/BlockLayout.h"
#include "params/ParameterValues.h"

// Packed BCD as the device's clock expects it.
quint8 toBcd(int n);
int fromBcd(quint8 b);

// The 512-byte device parameter record: the settings value, the content of
// a project file and of the SD-card file. Numbers are little-endian; the
// legacy card variant swaps eight of them to big-endian.
class ParameterBlock
{
public:
    static constexpr int Size = 512;

    // Field offsets and widths; the fields themselves are described in
    // BlockLayout.
    static constexpr int MagicOffset = 0;
    static constexpr int MagicLength = 11;
    static constexpr int PatternOffset = 12;
    static constexpr int ClockYearOffset = BlockLayout::of(FormField::Date).offset;
    static constexpr int ClockMonthOffset = ClockYearOffset + 1;
    static constexpr int ClockDayOffset = ClockYearOffset + 2;
    static constexpr int ClockHourOffset = BlockLayout::of(FormField::Time).offset;
    static constexpr int ClockMinuteOffset = ClockHourOffset + 1;
    static constexpr int MinTempOffset = BlockLayout::of(FormField::MinTemp).offset;
    static constexpr int MaxTempOffset = BlockLayout::of(FormField::MaxTemp).offset;
    static constexpr int MinHumidOffset = BlockLayout::of(FormField::MinHumid).offset;
    static constexpr int MaxHumidOffset = BlockLayout::of(FormField::MaxHumid).offset;
    static constexpr int IceTempOffset = BlockLayout::of(FormField::IceTemp).offset;
    static constexpr int HystHumidOffset = BlockLayout::of(FormField::HystHumid).offset;
    static constexpr int HystTempOffset = BlockLayout::of(FormField::HystTemp).offset;
    static constexpr int IntervalOffset = BlockLayout::of(FormField::Hours).offset;
    static constexpr int TimeErrorOffset = BlockLayout::of(FormField::TimeError).offset;
    static constexpr int NameOffset = BlockLayout::of(FormField::Name).offset;
    static constexpr int NameLength = BlockLayout::of(FormField::Name).width;
    static constexpr int PlaceOffset = BlockLayout::of(FormField::Place).offset;
    static constexpr int PlaceLength = BlockLayout::of(FormField::Place).width;

    static const char *const CurrentMagic; // "TAUVOSETV30"
    static const char *const LegacyMagic;  // "TAUVOSETV20"

    // All 512 bytes zero.
    ParameterBlock();

    // The block built into the program, used when nothing was stored yet.
    static ParameterBlock defaultBlock();

    // Copies the first Size bytes; the caller makes sure there are enough.
    static ParameterBlock fromBytes(const QByteArray &bytes);
    QByteArray toByteArray() const;
    const char *constData() const { return bytes.data(); }

    // True when the first 11 bytes are exactly "TAUVOSETV30".
    static bool hasCurrentMagic(const QByteArray &bytes);
    // True when the first 11 bytes are exactly "TAUVOSETV20".
    static bool hasLegacyMagic(const QByteArray &bytes);

    // Encodes a parameter set from scratch (all other bytes zero).
    static ParameterBlock encode(const ParameterValues &values);
    // Decodes the fields as the form reads them; magic, pattern and the
    // reserved bytes are not looked at.
    ParameterValues decode() const;

    // The card file for firmware older than "Rev. 02".
    ParameterBlock legacyCardVariant() const;

    quint8 byteAt(int offset) const;
    quint16 uint16At(int offset) const;
    qint16 int16At(int offset) const;
    QString textAt(int offset, int width) const;

    // The bytes a text field holds for text, by DeviceText's rule: plain
    // equivalents for typographic characters, at most width characters,
    // one Latin-1 byte each, "?" for a character that has no equivalent.
    static QByteArray deviceText(const QString &text, int width);

    bool operator==(const ParameterBlock &other) const { return bytes == other.bytes; }
    bool operator!=(const ParameterBlock &other) const { return bytes != other.bytes; }

private:
    void setByte(int offset, quint8 value);
    void setUint16(int offset, quint16 value);
    void setText(int offset, int width, const QString &text);

    std::array<char, Size> bytes;
};

#endif // PARAMETERBLOCK_H
