#include "cardtool/ValueOptions.h"

#include <QRegularExpression>

#include "cardtool/ParameterText.h"
#include "params/BlockLayout.h"
#include "params/DeviceText.h"

namespace {

// How an option's value is read, from the field it sets.
ValueOptions::Kind kindOf(const ParameterField &f)
{
    switch (f.encoding) {
    case FieldEncoding::Text:
        return ValueOptions::Text;
    case FieldEncoding::ClockDate:
    case FieldEncoding::ClockTime:
        return ValueOptions::Clock;
    case FieldEncoding::Number:
        break;
    }
    if (f.field == FormField::TimeError)
        return ValueOptions::Correction;
    if (f.field == FormField::Hours)
        return ValueOptions::Interval;
    return BlockLayout::decimals(f) > 0 ? ValueOptions::Tenths : ValueOptions::Whole;
}

const ParameterField *definitionOf(const QString &name)
{
    for (const ParameterField &f : BlockLayout::Fields) {
        if (f.option && name == QLatin1String(f.option))
            return &f;
    }
    return nullptr;
}

// Whole numbers of at most six digits, so that nothing overflows on the
// way to the range check. A zero fraction is still a whole number, as a
// spreadsheet writes 18 in a column with one decimal ("18,0").
// Read by hand: a batch reads several of them in every row.
bool parseWhole(const QString &value, int *number)
{
    const int size = value.size();
    int i = 0;
    const bool negative = size > 0 && value.at(0) == QLatin1Char('-');
    if (size > 0 && (negative || value.at(0) == QLatin1Char('+')))
        ++i;
    const int digitsFrom = i;
    int whole = 0;
    for (; i < size && value.at(i) >= QLatin1Char('0') && value.at(i) <= QLatin1Char('9'); ++i) {
        if (i - digitsFrom == 6)
            return false;
        whole = whole * 10 + (value.at(i).unicode() - '0');
    }
    if (i == digitsFrom)
        return false;
    if (i < size) {
        if (value.at(i) != QLatin1Char('.') && value.at(i) != QLatin1Char(','))
            return false;
        if (++i == size)
            return false;
        for (; i < size; ++i) {
            if (value.at(i) != QLatin1Char('0'))
                return false;
        }
    }
    *number = negative ? -whole : whole;
    return true;
}

bool parseTenths(const QString &value, int *tenths)
{
    // A decimal comma as German spreadsheets and users write it; zeros
    // after the tenths as a column with two decimals shows them.
    static const QRegularExpression pattern(QStringLiteral("^([+-]?)([0-9]{1,5})(?:[.,]([0-9])0*)?$"));
    const QRegularExpressionMatch m = pattern.match(value);
    if (!m.hasMatch())
        return false;
    const int magnitude = m.captured(2).toInt() * 10 + (m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    *tenths = m.captured(1) == QLatin1String("-") ? -magnitude : magnitude;
    return true;
}

// A count of digits as a number no larger than cap, so that any length of
// digits is read without overflow.
qint64 cappedNumber(const QString &digits, qint64 cap)
{
    qint64 n = 0;
    for (const QChar c : digits) {
        n = n * 10 + (c.unicode() - '0');
        if (n >= cap)
            return cap;
    }
    return n;
}

// Far beyond the two hours the form allows, and small enough that hours,
// minutes and seconds of it fit an int.
constexpr qint64 IntervalCap = qint64(1000000) * 3600;

// The interval in seconds, no more than IntervalCap; -1 when the value is
// none. H:MM and H:MM:SS as the boxes and a spreadsheet's time cells
// show it, or a number with its unit.
qint64 parseInterval(const QString &value)
{
    static const QRegularExpression boxes(QStringLiteral("^([0-9]+):([0-9]{1,2})(?::([0-9]{1,2}))?$"));
    static const QRegularExpression unit(QStringLiteral("^([0-9]+)([smh])$"));
    QRegularExpressionMatch m = boxes.match(value);
    if (m.hasMatch()) {
        const int minutes = m.captured(2).toInt();
        const int secs = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
        if (minutes >= 60 || secs >= 60)
            return -1;
        return qMin(cappedNumber(m.captured(1), IntervalCap) * 3600 + minutes * 60 + secs, IntervalCap);
    }
    m = unit.match(value);
    if (!m.hasMatch())
        return -1;
    const QChar which = m.captured(2).at(0);
    const qint64 factor = which == QLatin1Char('h') ? 3600 : which == QLatin1Char('m') ? 60 : 1;
    return qMin(cappedNumber(m.captured(1), IntervalCap) * factor, IntervalCap);
}

// The value without the field's unit behind it ("18 °C", "45 %",
// "0,7 g/kg"), as a spreadsheet cell formatted with it shows it.
QString withoutUnit(const QString &value, const ParameterField &f)
{
    const QString unit = BlockLayout::unit(f).trimmed();
    if (unit.isEmpty() || !value.endsWith(unit, Qt::CaseInsensitive))
        return value;
    return value.chopped(unit.size()).trimmed();
}

// The clock as an ISO date and time, with T or a space between them and
// seconds or not; the card keeps minutes, so seconds are read and dropped.
QDateTime parseClock(const QString &value)
{
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})[T ]([0-9]{2}):([0-9]{2})(?::([0-9]{2}))?$"));
    const QRegularExpressionMatch m = pattern.match(value);
    if (!m.hasMatch())
        return QDateTime();
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const int seconds = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    if (seconds > 59)
        return QDateTime();
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt());
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

// Hours, minutes and seconds as given: a given interval may be far longer
// than the seconds an int holds.
QString intervalText(const FormModel::Interval &i)
{
    return QStringLiteral("%1:%2:%3")
        .arg(i.hours, 2, 10, QLatin1Char('0'))
        .arg(i.minutes, 2, 10, QLatin1Char('0'))
        .arg(i.seconds, 2, 10, QLatin1Char('0'));
}

// The range of a number option as the help and a refusal say it.
QString rangeText(const ParameterField &f)
{
    const double perUnit = f.stepsPerUnit;
    const int decimals = BlockLayout::decimals(f);
    return ValueOptions::tr("%1 bis %2")
        .arg(f.minimum / perUnit, 0, 'f', decimals)
        .arg(f.maximum / perUnit, 0, 'f', decimals);
}

// "ganze Grad" or "ganze Prozent" for a field that takes whole units
// only, as a refusal says it; empty for other fields.
QString wholeUnits(const ParameterField &f)
{
    const QString unit = BlockLayout::unit(f).trimmed();
    if (unit == QStringLiteral("°C"))
        return ValueOptions::tr("ganze Grad");
    if (unit == QLatin1String("%"))
        return ValueOptions::tr("ganze Prozent");
    return QString();
}

} // namespace

QList<QCommandLineOption> ValueOptions::options()
{
    QList<QCommandLineOption> list;
    // In the order people read the fields, not the order the block holds them.
    for (const FormField field : BlockLayout::ListOrder) {
        const ParameterField &f = BlockLayout::of(field);
        if (!f.option)
            continue;
        QString description = tr(f.optionHelp);
        // The ranges are the form's, so the help never disagrees with it.
        const Kind kind = kindOf(f);
        if (kind == Whole || kind == Correction || kind == Tenths)
            description += tr(" Bereich %1.").arg(rangeText(f));
        list << QCommandLineOption(QLatin1String(f.option), description, tr(f.optionValue));
    }
    return list;
}

bool ValueOptions::isValueOption(const QString &name)
{
    return definitionOf(name) != nullptr;
}

QString ValueOptions::optionForTitle(const QString &title)
{
    const QString exact = optionForBareTitle(title);
    if (!exact.isEmpty())
        return exact;
    // A unit in parentheses after the title, as sheets label their
    // columns: "min. Raumtemperatur (°C)", "Intervall (hh:mm)".
    static const QRegularExpression withUnit(QStringLiteral("^(.*\\S)\\s*\\(\\s*([^()]*?)\\s*\\)$"));
    const QRegularExpressionMatch m = withUnit.match(title.trimmed());
    if (!m.hasMatch())
        return QString();
    const QString option = optionForBareTitle(m.captured(1));
    const ParameterField *f = definitionOf(option);
    if (!f)
        return QString();
    QStringList units{BlockLayout::unit(*f).trimmed()};
    if (kindOf(*f) == Interval)
        units = QStringList{QStringLiteral("hh:mm:ss"), QStringLiteral("h:mm:ss"), QStringLiteral("hh:mm"),
                            QStringLiteral("h:mm")};
    for (const QString &unit : qAsConst(units)) {
        if (!unit.isEmpty() && m.captured(2).compare(unit, Qt::CaseInsensitive) == 0)
            return option;
    }
    return QString();
}

QString ValueOptions::optionForBareTitle(const QString &title)
{
    auto same = [](const QString &a, const char *b) {
        return b && a.compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
    };
    const QString wanted = title.trimmed();
    for (const ParameterField &f : BlockLayout::Fields) {
        if (!f.option)
            continue;
        const QString label = BlockLayout::label(f);
        const QString sheetLabel = BlockLayout::sheetLabel(f);
        QString bare = sheetLabel;
        if (bare.endsWith(QLatin1Char(':')))
            bare.chop(1);
        if (same(wanted, f.option) || same(wanted, f.otherTitle) || wanted.compare(label, Qt::CaseInsensitive) == 0
            || (!sheetLabel.isEmpty()
                && (wanted.compare(sheetLabel, Qt::CaseInsensitive) == 0
                    || wanted.compare(bare, Qt::CaseInsensitive) == 0)))
            return QLatin1String(f.option);
    }
    return QString();
}

QStringList ValueOptions::titles()
{
    QStringList list;
    for (const FormField field : BlockLayout::ListOrder) {
        const ParameterField &f = BlockLayout::of(field);
        if (!f.option)
            continue;
        list << QLatin1String(f.option) << BlockLayout::label(f);
        if (f.otherTitle)
            list << QString::fromUtf8(f.otherTitle);
    }
    return list;
}

ValueOptions::Verdict ValueOptions::parse(const QString &name, const QString &given, Change *change, QString *error,
                                          bool withOption)
{
    // The option's name leads the reason on the command line; a batch
    // names the cell instead.
    const QString lead = withOption ? QStringLiteral("--%1: ").arg(name) : QString();
    // Spreadsheets like to pad numbers; texts keep their spaces.
    const ParameterField *d = definitionOf(name);
    if (!d) {
        *error = tr("unbekannte Einstellung \"%1\"").arg(ParameterText::escaped(name));
        return Malformed;
    }
    const Kind kind = kindOf(*d);
    const QString value = kind == Text ? given : given.trimmed();
    const QString number = withoutUnit(value, *d);
    change->option = name;
    change->kind = kind;
    change->field = d->field;
    bool ok = true;
    QString range; // set when the value is one, but outside its range
    switch (kind) {
    case Text: {
        // A tab or line break (a cell's quoted line break, the 0x13 some
        // code pages make of a dash) has no place in a one-line name, and
        // the window's fields could never hold it.
        const int control = DeviceText::controlAt(value);
        if (control >= 0) {
            *error = lead
                     + tr("\"%1\" enthält ein Steuerzeichen (%2)")
                           .arg(ParameterText::escaped(value), ParameterText::escaped(value.mid(control, 1)));
            return Malformed;
        }
        change->text = value;
        break;
    }
    case Clock:
        if (value == QLatin1String("now")) {
            change->clock = QDateTime::currentDateTime();
        } else if (value == QLatin1String("keep")) {
            change->clock = QDateTime();
        } else {
            change->clock = parseClock(value);
            ok = change->clock.isValid();
            const int year = change->clock.date().year();
            if (ok && (year < BlockLayout::ClockFirstYear || year > BlockLayout::ClockLastYear))
                range = tr("Jahr %1 bis %2").arg(BlockLayout::ClockFirstYear).arg(BlockLayout::ClockLastYear);
        }
        break;
    case Correction:
        if (value == QLatin1String("none"))
            change->number = d->minimum;
        else
            ok = parseWhole(number, &change->number);
        break;
    case Interval: {
        const qint64 seconds = parseInterval(value);
        ok = seconds >= 0;
        change->interval = FormModel::Interval::of(qMax(seconds, qint64(0)));
        if (ok && !BlockLayout::inRange(*d, int(seconds)))
            range = tr("%1 bis %2")
                        .arg(intervalText(FormModel::Interval::of(d->minimum)),
                             intervalText(FormModel::Interval::of(d->maximum)));
        break;
    }
    case Whole:
        ok = parseWhole(number, &change->number);
        break;
    case Tenths:
        ok = parseTenths(number, &change->number);
        break;
    }
    if (ok && (kind == Whole || kind == Tenths || kind == Correction) && !BlockLayout::inRange(*d, change->number))
        range = rangeText(*d);
    // A number with decimals where the field takes whole ones: the
    // reason is the decimals, and the message says so.
    const QString whole = kind == Whole && (!ok || !range.isEmpty()) ? wholeUnits(*d) : QString();
    int tenths = 0;
    if (!ok && !whole.isEmpty() && parseTenths(number, &tenths)) {
        *error = lead
                 + tr("\"%1\" ist kein gültiger Wert (erwartet: %2, %3%4)")
                       .arg(ParameterText::escaped(value), whole, rangeText(*d), BlockLayout::unit(*d));
        return Malformed;
    }
    if (!ok) {
        *error =
            lead
            + tr("\"%1\" ist kein gültiger Wert (erwartet: %2)").arg(ParameterText::escaped(value), tr(d->optionValue));
        return Malformed;
    }
    if (!range.isEmpty()) {
        *error = lead + tr("\"%1\" liegt außerhalb des Bereichs %2").arg(ParameterText::escaped(value), range);
        if (!whole.isEmpty())
            *error += QStringLiteral(" (%1)").arg(whole);
        return OutOfRange;
    }
    return Accepted;
}

QString ValueOptions::clockWarning(const QDateTime &clock, const QDateTime &now)
{
    constexpr qint64 Day = 24 * 60 * 60;
    if (qAbs(now.secsTo(clock)) <= Day)
        return QString();
    return tr("Warnung: die Uhr steht auf %1, mehr als einen Tag von jetzt entfernt")
        .arg(clock.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
}

QStringList ValueOptions::apply(FormModel &form, const Change &change)
{
    QStringList lines;
    form.takeAdjustments(); // earlier ones were reported by whoever caused them
    switch (change.kind) {
    case Text:
        form.setText(change.field, change.text);
        break;
    case Clock: {
        if (change.clock.isNull())
            break;
        form.setDate(change.clock.date());
        form.setTime(change.clock.time());
        // The block keeps two BCD digits of the year; other years do not
        // come back as they were set.
        const int stored = form.build().decode().year;
        if (stored != change.clock.date().year())
            lines << tr("Datum: das Jahr %1 lässt sich auf der Karte nicht speichern, sie liest %2")
                         .arg(change.clock.date().year())
                         .arg(stored);
        break;
    }
    case Correction:
    case Whole:
    case Tenths:
        form.setValue(change.field, change.number);
        break;
    case Interval: {
        // As a user sets the three boxes, left to right; the rule may
        // correct a box on the way, so only the outcome is reported.
        form.setValue(FormField::Hours, change.interval.hours);
        form.setValue(FormField::Minutes, change.interval.minutes);
        form.setValue(FormField::Seconds, change.interval.seconds);
        const QVector<FormAdjustment> adjustments = form.takeAdjustments();
        bool clamped = false;
        for (const FormAdjustment &a : adjustments)
            clamped = clamped || a.reason == FormAdjustment::Clamped;
        if (!(form.interval() == change.interval)) {
            lines << tr("Intervall: %1 → %2 (%3)")
                         .arg(intervalText(change.interval), intervalText(form.interval()),
                              clamped ? tr("außerhalb des Bereichs, begrenzt") : tr("Intervallregel"));
        }
        return lines;
    }
    }
    for (const FormAdjustment &a : form.takeAdjustments())
        lines << ParameterText::adjustment(a);
    return lines;
}
