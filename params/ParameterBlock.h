#ifndef PARAMETERBLOCK_H
#define PARAMETERBLOCK_H

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>

// Packed BCD as the device's clock expects it.
quint8 toBcd(int n);
int fromBcd(quint8 b);

// The values of one parameter set in the units of the form: clock fields as
// plain numbers, limits as the sliders hold them, the interval in seconds.
struct ParameterValues
{
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int timeError = 0;
    int interval = 0;
    int minTemp = 0;
    int maxTemp = 0;
    int minHumid = 0;
    int maxHumid = 0;
    int iceTemp = 0;
    int hystHumid = 0;
    int hystTemp = 0;
    QString name;
    QString place;
};

// The 512-byte device parameter record: the settings value, the content of
// a project file and of the SD-card file. Numbers are little-endian; the
// legacy card variant swaps eight of them to big-endian.
class ParameterBlock
{
public:
    static constexpr int Size = 512;

    // Field offsets and widths.
    static constexpr int MagicOffset = 0;
    static constexpr int MagicLength = 11;
    static constexpr int PatternOffset = 12;
    static constexpr int ClockYearOffset = 20;
    static constexpr int ClockMonthOffset = 21;
    static constexpr int ClockDayOffset = 22;
    static constexpr int ClockHourOffset = 23;
    static constexpr int ClockMinuteOffset = 24;
    static constexpr int MinTempOffset = 32;
    static constexpr int MaxTempOffset = 34;
    static constexpr int MinHumidOffset = 36;
    static constexpr int MaxHumidOffset = 38;
    static constexpr int IceTempOffset = 40;
    static constexpr int HystHumidOffset = 48;
    static constexpr int HystTempOffset = 52;
    static constexpr int IntervalOffset = 56;
    static constexpr int TimeErrorOffset = 58;
    static constexpr int NameOffset = 448;
    static constexpr int NameLength = 48;
    static constexpr int PlaceOffset = 496;
    static constexpr int PlaceLength = 16;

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

    // The bytes a text field holds for text: at most width characters, one
    // Latin-1 byte each, "?" for a character Latin-1 cannot hold.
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
