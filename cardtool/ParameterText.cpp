#include "cardtool/ParameterText.h"

#include <QChar>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>

#include "params/CardVolumeEstimate.h"

namespace {

// How a field keeps its value in the block.
enum class Stored {
    Date,             // three BCD bytes: year, month, day
    Time,             // two BCD bytes: hour, minute
    TimeError,        // signed minutes per day
    Interval,         // seconds
    Hundredths,       // unsigned, whole degrees or percent times 100
    SignedHundredths, // signed, whole degrees times 100
    HystTemp,         // hundredths of a kelvin
    HystHumid,        // thousandths of the humidity unit
    Text,             // Latin-1, zero-padded
};

struct BlockField
{
    FormField field;
    int offset;
    int width;
    Stored kind;
};

// In the order the window fills the form.
const BlockField BlockFields[] = {
    {FormField::Date, ParameterBlock::ClockYearOffset, 3, Stored::Date},
    {FormField::Time, ParameterBlock::ClockHourOffset, 2, Stored::Time},
    {FormField::TimeError, ParameterBlock::TimeErrorOffset, 2, Stored::TimeError},
    {FormField::Hours, ParameterBlock::IntervalOffset, 2, Stored::Interval},
    {FormField::MinTemp, ParameterBlock::MinTempOffset, 2, Stored::Hundredths},
    {FormField::MaxTemp, ParameterBlock::MaxTempOffset, 2, Stored::Hundredths},
    {FormField::MinHumid, ParameterBlock::MinHumidOffset, 2, Stored::Hundredths},
    {FormField::MaxHumid, ParameterBlock::MaxHumidOffset, 2, Stored::Hundredths},
    {FormField::IceTemp, ParameterBlock::IceTempOffset, 2, Stored::SignedHundredths},
    {FormField::HystTemp, ParameterBlock::HystTempOffset, 2, Stored::HystTemp},
    {FormField::HystHumid, ParameterBlock::HystHumidOffset, 2, Stored::HystHumid},
    {FormField::Name, ParameterBlock::NameOffset, ParameterBlock::NameLength, Stored::Text},
    {FormField::Place, ParameterBlock::PlaceOffset, ParameterBlock::PlaceLength, Stored::Text},
};

bool isTemperature(FormField field)
{
    return field == FormField::MinTemp || field == FormField::MaxTemp || field == FormField::IceTemp;
}

bool isHumidity(FormField field)
{
    return field == FormField::MinHumid || field == FormField::MaxHumid;
}

// value / divisor with as few decimals as show it exactly, but at least
// minDecimals; always with a point.
QString scaled(qint64 value, int divisor, int minDecimals)
{
    int decimals = minDecimals;
    qint64 factor = 1;
    for (int i = 0; i < decimals; ++i)
        factor *= 10;
    while (factor < divisor && (value * factor) % divisor != 0) {
        factor *= 10;
        ++decimals;
    }
    return QString::number(double(value) / divisor, 'f', decimals);
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString hexBytes(const ParameterBlock &block, int offset, int count)
{
    QStringList bytes;
    for (int i = 0; i < count; ++i)
        bytes << QStringLiteral("%1").arg(block.byteAt(offset + i), 2, 16, QLatin1Char('0')).toUpper();
    return bytes.join(QLatin1Char(' '));
}

bool validBcd(const ParameterBlock &block, int offset, int count)
{
    for (int i = 0; i < count; ++i) {
        if (fromBcd(block.byteAt(offset + i)) == 255)
            return false;
    }
    return true;
}

// True when the field holds bytes after the first zero byte, which the
// form never reads.
bool hasBytesAfterZero(const ParameterBlock &block, int offset, int width)
{
    const char *start = block.constData() + offset;
    const void *zero = std::memchr(start, 0, size_t(width));
    if (!zero)
        return false;
    for (const char *p = static_cast<const char *>(zero); p < start + width; ++p) {
        if (*p != 0)
            return true;
    }
    return false;
}

bool sameBytes(const ParameterBlock &a, const ParameterBlock &b, const BlockField &f)
{
    return std::memcmp(a.constData() + f.offset, b.constData() + f.offset, size_t(f.width)) == 0;
}

} // namespace

QString ParameterText::fieldLabel(FormField field)
{
    switch (field) {
    case FormField::Date:
        return tr("Datum");
    case FormField::Time:
        return tr("Uhrzeit");
    case FormField::TimeError:
        return tr("Zeitkorrektur");
    case FormField::Hours:
        return tr("Intervall (Stunden)");
    case FormField::Minutes:
        return tr("Intervall (Minuten)");
    case FormField::Seconds:
        return tr("Intervall (Sekunden)");
    case FormField::MinTemp:
        return tr("min. Raumtemperatur");
    case FormField::MaxTemp:
        return tr("max. Raumtemperatur");
    case FormField::MinHumid:
        return tr("min. Luftfeuchte");
    case FormField::MaxHumid:
        return tr("max. Luftfeuchte");
    case FormField::IceTemp:
        return tr("Frostschutztemperatur");
    case FormField::HystTemp:
        return tr("Hysterese Temperatur");
    case FormField::HystHumid:
        return tr("Hysterese Feuchte");
    case FormField::Name:
        return tr("Gerätename");
    case FormField::Place:
        return tr("Installationsort");
    }
    return QString();
}

QString ParameterText::intervalText(int seconds)
{
    return twoDigits(seconds / 3600) + QLatin1Char(':') + twoDigits(seconds % 3600 / 60) + QLatin1Char(':')
           + twoDigits(seconds % 60);
}

QString ParameterText::formValue(FormField field, int value)
{
    if (isTemperature(field))
        return QString::number(value) + tr(" °C");
    if (isHumidity(field))
        return QString::number(value) + tr(" %");
    switch (field) {
    case FormField::HystTemp:
        return tr("%1 K").arg(value / 10.0, 0, 'f', 1);
    case FormField::HystHumid:
        return tr("%1 g/kg").arg(value / 10.0, 0, 'f', 1);
    case FormField::TimeError:
        // The spin box shows its lowest value as "keine".
        if (value == FormModel::rangeOf(FormField::TimeError).minimum)
            return tr("keine");
        return QString::number(value) + tr(" Min/Tag");
    case FormField::Hours:
        return tr("%1 h").arg(value);
    case FormField::Minutes:
        return tr("%1 min").arg(value);
    case FormField::Seconds:
        return tr("%1 s").arg(value);
    default:
        return QString::number(value);
    }
}

namespace {

QString storedText(const BlockField &f, const ParameterBlock &block)
{
    const int o = f.offset;
    switch (f.kind) {
    case Stored::Date: {
        QString text = twoDigits(fromBcd(block.byteAt(ParameterBlock::ClockDayOffset))) + QLatin1Char('.')
                       + twoDigits(fromBcd(block.byteAt(ParameterBlock::ClockMonthOffset))) + QLatin1Char('.')
                       + QString::number(2000 + fromBcd(block.byteAt(ParameterBlock::ClockYearOffset)));
        if (!validBcd(block, o, 3))
            text += ParameterText::tr(" (BCD Jahr/Monat/Tag %1)").arg(hexBytes(block, o, 3));
        return text;
    }
    case Stored::Time: {
        QString text = twoDigits(fromBcd(block.byteAt(ParameterBlock::ClockHourOffset))) + QLatin1Char(':')
                       + twoDigits(fromBcd(block.byteAt(ParameterBlock::ClockMinuteOffset)));
        if (!validBcd(block, o, 2))
            text += ParameterText::tr(" (BCD Stunde/Minute %1)").arg(hexBytes(block, o, 2));
        return text;
    }
    case Stored::TimeError:
        return ParameterText::formValue(FormField::TimeError, block.int16At(o));
    case Stored::Interval:
        return ParameterText::intervalText(block.uint16At(o));
    case Stored::Hundredths:
        return scaled(block.uint16At(o), 100, 0)
               + (isHumidity(f.field) ? ParameterText::tr(" %") : ParameterText::tr(" °C"));
    case Stored::SignedHundredths:
        return scaled(block.int16At(o), 100, 0) + ParameterText::tr(" °C");
    case Stored::HystTemp:
        return scaled(block.uint16At(o), 100, 1) + ParameterText::tr(" K");
    case Stored::HystHumid:
        return scaled(block.uint16At(o), 1000, 1) + ParameterText::tr(" g/kg");
    case Stored::Text: {
        QString text = QLatin1Char('"') + ParameterText::escaped(block.textAt(o, f.width)) + QLatin1Char('"');
        if (hasBytesAfterZero(block, o, f.width))
            text += ParameterText::tr(" (und Bytes nach dem Nullbyte: %1)")
                        .arg(QString::fromLatin1(QByteArray(block.constData() + o, f.width).toHex(' ').toUpper()));
        return text;
    }
    }
    return QString();
}

// The key the field has in show's JSON object.
QString jsonKey(FormField field)
{
    switch (field) {
    case FormField::Date:
    case FormField::Time:
        return QStringLiteral("clock");
    case FormField::TimeError:
        return QStringLiteral("timeError");
    case FormField::Hours:
    case FormField::Minutes:
    case FormField::Seconds:
        return QStringLiteral("interval");
    case FormField::MinTemp:
        return QStringLiteral("minTemp");
    case FormField::MaxTemp:
        return QStringLiteral("maxTemp");
    case FormField::MinHumid:
        return QStringLiteral("minHumid");
    case FormField::MaxHumid:
        return QStringLiteral("maxHumid");
    case FormField::IceTemp:
        return QStringLiteral("iceTemp");
    case FormField::HystTemp:
        return QStringLiteral("hystTemp");
    case FormField::HystHumid:
        return QStringLiteral("hystHumid");
    case FormField::Name:
        return QStringLiteral("name");
    case FormField::Place:
        return QStringLiteral("place");
    }
    return QString();
}

QString storedLabel(const BlockField &f)
{
    return f.kind == Stored::Interval ? ParameterText::tr("Intervall") : ParameterText::fieldLabel(f.field);
}

} // namespace

QStringList ParameterText::changes(const ParameterBlock &stored, const ParameterBlock &opened,
                                   const QVector<FormAdjustment> &fillChanges, bool keptIsKnown)
{
    QStringList lines;
    for (const Finding &f : findings(stored, opened, fillChanges, keptIsKnown))
        lines << f.text;
    return lines;
}

QVector<ParameterText::Finding> ParameterText::findings(const ParameterBlock &stored, const ParameterBlock &opened,
                                                        const QVector<FormAdjustment> &fillChanges, bool keptIsKnown)
{
    QVector<Finding> lines;
    for (const BlockField &f : BlockFields) {
        bool kept = false;
        for (const FormAdjustment &a : fillChanges) {
            if (a.field == f.field && a.reason == FormAdjustment::InvalidKept)
                kept = true;
        }
        if (!kept && sameBytes(stored, opened, f))
            continue;
        QString after = storedText(f, opened);
        if (kept) {
            after = keptIsKnown ? tr("ungültig, es bleibt %1").arg(after)
                                : tr("ungültig, das Formular behält seinen bisherigen Wert");
        }
        lines.append({jsonKey(f.field),
                      tr("%1: gespeichert %2, nach dem Öffnen %3").arg(storedLabel(f), storedText(f, stored), after)});
    }
    return lines;
}

QString ParameterText::adjustment(const FormAdjustment &change)
{
    QString reason;
    switch (change.reason) {
    case FormAdjustment::Clamped:
        reason = tr("außerhalb des Bereichs, begrenzt");
        break;
    case FormAdjustment::PartnerMoved:
        reason = tr("vom Partnerwert verschoben");
        break;
    case FormAdjustment::IntervalNormalised:
        reason = tr("Intervallregel");
        break;
    case FormAdjustment::TextCut:
        reason = tr("auf die Feldlänge gekürzt");
        break;
    case FormAdjustment::NotLatin1:
        reason = tr("Zeichen außerhalb von Latin-1 werden als \"?\" gespeichert");
        break;
    case FormAdjustment::InvalidKept:
        reason = tr("ungültig, der bisherige Wert bleibt");
        break;
    }
    // The form writes numbers plainly and hystereses with one decimal;
    // here they get the sheet's units.
    auto withUnit = [&change](const QString &value) {
        bool isNumber = false;
        switch (change.field) {
        case FormField::Name:
        case FormField::Place:
            return QLatin1Char('"') + escaped(value) + QLatin1Char('"');
        case FormField::HystTemp:
        case FormField::HystHumid:
            value.toDouble(&isNumber);
            return isNumber ? value + (change.field == FormField::HystTemp ? tr(" K") : tr(" g/kg")) : value;
        default: {
            const int n = value.toInt(&isNumber);
            return isNumber ? formValue(change.field, n) : value;
        }
        }
    };
    const QString before = withUnit(change.before);
    const QString after = withUnit(change.after);
    return tr("%1: %2 → %3 (%4)").arg(fieldLabel(change.field), before, after, reason);
}

QStringList ParameterText::show(const ParameterBlock &block, bool legacy)
{
    QStringList lines;
    lines << (legacy ? tr("Variante: alt, SD-Karten-Datei für Firmware vor Rev. 02 (TAUVOSETV20)")
                     : tr("Variante: aktuell (TAUVOSETV30)"));
    auto field = [](FormField which) -> const BlockField & {
        for (const BlockField &f : BlockFields) {
            if (f.field == which)
                return f;
        }
        return BlockFields[0];
    };
    const ParameterValues v = block.decode();
    lines << tr("Gerätename:") + QLatin1Char(' ') + escaped(v.name);
    lines << tr("Installationsort:") + QLatin1Char(' ') + escaped(v.place);
    lines << tr("Datum/Uhrzeit:") + QLatin1Char(' ') + storedText(field(FormField::Date), block) + QStringLiteral(" / ")
                 + storedText(field(FormField::Time), block);
    lines << tr("Zeitkorrektur:") + QLatin1Char(' ') + storedText(field(FormField::TimeError), block);
    lines << tr("Intervall:") + QLatin1Char(' ') + storedText(field(FormField::Hours), block);
    lines << tr("min. Raumtemperatur:") + QLatin1Char(' ') + storedText(field(FormField::MinTemp), block);
    lines << tr("max. Raumtemperatur:") + QLatin1Char(' ') + storedText(field(FormField::MaxTemp), block);
    lines << tr("Frostschutztemperatur:") + QLatin1Char(' ') + storedText(field(FormField::IceTemp), block);
    lines << tr("min. Luftfeuchte:") + QLatin1Char(' ') + storedText(field(FormField::MinHumid), block);
    lines << tr("max. Luftfeuchte:") + QLatin1Char(' ') + storedText(field(FormField::MaxHumid), block);
    lines << tr("Hysterese Temperatur:") + QLatin1Char(' ') + storedText(field(FormField::HystTemp), block);
    lines << tr("Hysterese Feuchte:") + QLatin1Char(' ') + storedText(field(FormField::HystHumid), block);

    // The estimate belongs to the interval the form ends up with, the one
    // the window shows it for.
    FormModel form;
    form.fill(block);
    const int seconds = form.interval().total();
    lines << tr("Hinweis:");
    if (seconds != v.interval)
        lines << tr("(für das Intervall %1, das das Formular daraus macht)").arg(intervalText(seconds));
    lines << CardVolumeEstimate::forInterval(quint32(seconds)).text().split(QLatin1Char('\n'));
    return lines;
}

QByteArray ParameterText::json(const ParameterBlock &block, bool legacy)
{
    QJsonObject object = jsonObject(block, legacy);
    object.insert(QStringLiteral("formatVersion"), JsonFormatVersion);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QString ParameterText::escaped(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\'))
            result += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            result += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            result += QLatin1String("\\r");
        else if (c == QLatin1Char('\t'))
            result += QLatin1String("\\t");
        else if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            result += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else
            result += c;
    }
    return result;
}

QJsonObject ParameterText::jsonObject(const ParameterBlock &block, bool legacy)
{
    const ParameterValues v = block.decode();
    QJsonObject clock{{QStringLiteral("year"), v.year},
                      {QStringLiteral("month"), v.month},
                      {QStringLiteral("day"), v.day},
                      {QStringLiteral("hour"), v.hour},
                      {QStringLiteral("minute"), v.minute}};
    QJsonObject object{{QStringLiteral("variant"), legacy ? QStringLiteral("legacy") : QStringLiteral("current")},
                       {QStringLiteral("clock"), clock},
                       {QStringLiteral("timeError"), v.timeError},
                       {QStringLiteral("interval"), v.interval},
                       {QStringLiteral("minTemp"), v.minTemp},
                       {QStringLiteral("maxTemp"), v.maxTemp},
                       {QStringLiteral("iceTemp"), v.iceTemp},
                       {QStringLiteral("minHumid"), v.minHumid},
                       {QStringLiteral("maxHumid"), v.maxHumid},
                       {QStringLiteral("hystTemp"), v.hystTemp},
                       {QStringLiteral("hystHumid"), v.hystHumid},
                       {QStringLiteral("name"), v.name},
                       {QStringLiteral("place"), v.place}};

    // The stored numbers the form cannot show as they are: a remainder the
    // division drops, a value outside the control's range, a clock that is
    // no valid BCD date or time, an interval the interval rule changes.
    QJsonObject raw;
    auto outside = [](FormField field, int value) {
        const FormModel::Range range = FormModel::rangeOf(field);
        return value < range.minimum || value > range.maximum;
    };
    struct Scaled
    {
        const char *key;
        FormField field;
        int offset;
        int divisor;
        bool isSigned;
        int value;
    };
    const Scaled scaledFields[] = {
        {"minTemp", FormField::MinTemp, ParameterBlock::MinTempOffset, 100, false, v.minTemp},
        {"maxTemp", FormField::MaxTemp, ParameterBlock::MaxTempOffset, 100, false, v.maxTemp},
        {"iceTemp", FormField::IceTemp, ParameterBlock::IceTempOffset, 100, true, v.iceTemp},
        {"minHumid", FormField::MinHumid, ParameterBlock::MinHumidOffset, 100, false, v.minHumid},
        {"maxHumid", FormField::MaxHumid, ParameterBlock::MaxHumidOffset, 100, false, v.maxHumid},
        {"hystTemp", FormField::HystTemp, ParameterBlock::HystTempOffset, 10, false, v.hystTemp},
        {"hystHumid", FormField::HystHumid, ParameterBlock::HystHumidOffset, 100, false, v.hystHumid},
    };
    for (const Scaled &s : scaledFields) {
        const int stored = s.isSigned ? int(block.int16At(s.offset)) : int(block.uint16At(s.offset));
        if (stored % s.divisor != 0 || outside(s.field, s.value))
            raw.insert(QLatin1String(s.key), stored);
    }
    if (outside(FormField::TimeError, v.timeError))
        raw.insert(QStringLiteral("timeError"), v.timeError);
    const FormModel::Interval split{v.interval / 3600, v.interval % 3600 / 60, v.interval % 60};
    if (outside(FormField::Hours, split.hours) || !(FormModel::normaliseInterval(split) == split))
        raw.insert(QStringLiteral("interval"), v.interval);
    const bool clockValid = validBcd(block, ParameterBlock::ClockYearOffset, 5)
                            && QDate(v.year, v.month, v.day).isValid() && QTime(v.hour, v.minute).isValid();
    if (!clockValid) {
        raw.insert(QStringLiteral("clock"),
                   QJsonObject{{QStringLiteral("year"), block.byteAt(ParameterBlock::ClockYearOffset)},
                               {QStringLiteral("month"), block.byteAt(ParameterBlock::ClockMonthOffset)},
                               {QStringLiteral("day"), block.byteAt(ParameterBlock::ClockDayOffset)},
                               {QStringLiteral("hour"), block.byteAt(ParameterBlock::ClockHourOffset)},
                               {QStringLiteral("minute"), block.byteAt(ParameterBlock::ClockMinuteOffset)}});
    }
    object.insert(QStringLiteral("raw"), raw);
    return object;
}
