#include "cardtool/ValueOptions.h"

#include <QRegularExpression>

#include "cardtool/ParameterText.h"

namespace {

struct Definition
{
    const char *name;
    ValueOptions::Kind kind;
    FormField field;
    const char *valueName;
    const char *description;
};

// In the order of the form, for the help text.
const Definition Definitions[] = {
    {"name", ValueOptions::Text, FormField::Name, QT_TRANSLATE_NOOP("ValueOptions", "Text"),
     QT_TRANSLATE_NOOP("ValueOptions", "Gerätename (bis 48 Zeichen, Latin-1).")},
    {"place", ValueOptions::Text, FormField::Place, QT_TRANSLATE_NOOP("ValueOptions", "Text"),
     QT_TRANSLATE_NOOP("ValueOptions", "Installationsort (bis 16 Zeichen, Latin-1).")},
    {"clock", ValueOptions::Clock, FormField::Date, "now|YYYY-MM-DDTHH:MM[:SS]",
     QT_TRANSLATE_NOOP("ValueOptions", "Datum und Uhrzeit für die Uhr des Geräts, now für jetzt; T oder Leerzeichen "
                                       "zwischen Datum und Uhrzeit, Sekunden werden nicht gespeichert.")},
    {"correction", ValueOptions::Correction, FormField::TimeError, "N|none",
     QT_TRANSLATE_NOOP("ValueOptions", "Zeitkorrektur in Min/Tag, none für keine.")},
    {"interval", ValueOptions::Interval, FormField::Hours, "H:MM:SS",
     QT_TRANSLATE_NOOP("ValueOptions", "Aufzeichnungsintervall, auch als 90s, 15m oder 2h.")},
    {"min-temp", ValueOptions::Whole, FormField::MinTemp, "°C",
     QT_TRANSLATE_NOOP("ValueOptions", "minimale Raumtemperatur.")},
    {"max-temp", ValueOptions::Whole, FormField::MaxTemp, "°C",
     QT_TRANSLATE_NOOP("ValueOptions", "maximale Raumtemperatur.")},
    {"frost", ValueOptions::Whole, FormField::IceTemp, "°C",
     QT_TRANSLATE_NOOP("ValueOptions", "Frostschutztemperatur.")},
    {"min-humid", ValueOptions::Whole, FormField::MinHumid, "%",
     QT_TRANSLATE_NOOP("ValueOptions", "minimale Luftfeuchte.")},
    {"max-humid", ValueOptions::Whole, FormField::MaxHumid, "%",
     QT_TRANSLATE_NOOP("ValueOptions", "maximale Luftfeuchte.")},
    {"hyst-temp", ValueOptions::Tenths, FormField::HystTemp, "X.Y",
     QT_TRANSLATE_NOOP("ValueOptions", "Hysterese Temperatur in K, auch mit Komma.")},
    {"hyst-humid", ValueOptions::Tenths, FormField::HystHumid, "X.Y",
     QT_TRANSLATE_NOOP("ValueOptions", "Hysterese Feuchte in g/kg, auch mit Komma.")},
};

const Definition *definitionOf(const QString &name)
{
    for (const Definition &d : Definitions) {
        if (name == QLatin1String(d.name))
            return &d;
    }
    return nullptr;
}

// Whole numbers of at most six digits, so that nothing overflows on the
// way to the form's clamping.
bool parseWhole(const QString &value, int *number)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]{1,6}$"));
    if (!pattern.match(value).hasMatch())
        return false;
    *number = value.toInt();
    return true;
}

bool parseTenths(const QString &value, int *tenths)
{
    // A decimal comma as German spreadsheets and users write it.
    static const QRegularExpression pattern(QStringLiteral("^([+-]?)([0-9]{1,5})(?:[.,]([0-9]))?$"));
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

bool parseInterval(const QString &value, FormModel::Interval *interval)
{
    static const QRegularExpression boxes(QStringLiteral("^([0-9]+):([0-9]{1,2}):([0-9]{1,2})$"));
    static const QRegularExpression unit(QStringLiteral("^([0-9]+)([smh])$"));
    qint64 seconds = 0;
    QRegularExpressionMatch m = boxes.match(value);
    if (m.hasMatch()) {
        const int minutes = m.captured(2).toInt();
        const int secs = m.captured(3).toInt();
        if (minutes >= 60 || secs >= 60)
            return false;
        seconds = qMin(cappedNumber(m.captured(1), IntervalCap) * 3600 + minutes * 60 + secs, IntervalCap);
    } else {
        m = unit.match(value);
        if (!m.hasMatch())
            return false;
        const QChar which = m.captured(2).at(0);
        const qint64 factor = which == QLatin1Char('h') ? 3600 : which == QLatin1Char('m') ? 60 : 1;
        seconds = qMin(cappedNumber(m.captured(1), IntervalCap) * factor, IntervalCap);
    }
    interval->hours = int(seconds / 3600);
    interval->minutes = int(seconds % 3600 / 60);
    interval->seconds = int(seconds % 60);
    return true;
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

} // namespace

QList<QCommandLineOption> ValueOptions::options()
{
    QList<QCommandLineOption> list;
    for (const Definition &d : Definitions) {
        QString description = tr(d.description);
        // The ranges come from the form, so the help never disagrees with it.
        if (d.kind == Whole || d.kind == Correction || d.kind == Tenths) {
            const FormModel::Range r = FormModel::rangeOf(d.field);
            const QString range = tr(" Bereich %1 bis %2.");
            description += d.kind == Tenths ? range.arg(r.minimum / 10.0, 0, 'f', 1).arg(r.maximum / 10.0, 0, 'f', 1)
                                            : range.arg(r.minimum).arg(r.maximum);
        }
        list << QCommandLineOption(QLatin1String(d.name), description, tr(d.valueName));
    }
    return list;
}

bool ValueOptions::isValueOption(const QString &name)
{
    return definitionOf(name) != nullptr;
}

bool ValueOptions::parse(const QString &name, const QString &given, Change *change, QString *error)
{
    // Spreadsheets like to pad numbers; texts keep their spaces.
    const Definition *d = definitionOf(name);
    if (!d) {
        *error = tr("unbekannte Einstellung \"%1\"").arg(ParameterText::escaped(name));
        return false;
    }
    const QString value = d->kind == Text ? given : given.trimmed();
    change->option = name;
    change->kind = d->kind;
    change->field = d->field;
    bool ok = true;
    switch (d->kind) {
    case Text:
        change->text = value;
        break;
    case Clock:
        if (value == QLatin1String("now")) {
            change->clock = QDateTime::currentDateTime();
        } else {
            change->clock = parseClock(value);
            ok = change->clock.isValid();
        }
        break;
    case Correction:
        if (value == QLatin1String("none"))
            change->number = FormModel::rangeOf(FormField::TimeError).minimum;
        else
            ok = parseWhole(value, &change->number);
        break;
    case Interval:
        ok = parseInterval(value, &change->interval);
        change->text = value;
        break;
    case Whole:
        ok = parseWhole(value, &change->number);
        break;
    case Tenths:
        ok = parseTenths(value, &change->number);
        break;
    }
    if (!ok)
        *error = tr("--%1: \"%2\" ist kein gültiger Wert (erwartet: %3)")
                     .arg(name, ParameterText::escaped(value), tr(d->valueName));
    return ok;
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
                         .arg(change.interval.hours >= IntervalCap / 3600 ? change.text : intervalText(change.interval),
                              intervalText(form.interval()),
                              clamped ? tr("außerhalb des Bereichs, begrenzt") : tr("Intervallregel"));
        }
        return lines;
    }
    }
    for (const FormAdjustment &a : form.takeAdjustments())
        lines << ParameterText::adjustment(a);
    return lines;
}
