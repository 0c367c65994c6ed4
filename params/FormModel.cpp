#include "params/FormModel.h"

#include <QtGlobal>

namespace {

// Indexes of the numeric controls, counted from the first of them.
int indexOf(FormField field)
{
    return int(field) - int(FormField::TimeError);
}

bool isNumeric(FormField field)
{
    return field >= FormField::TimeError && field <= FormField::HystHumid;
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString shownDate(int year, int month, int day)
{
    return QStringLiteral("%1-%2-%3").arg(year, 4, 10, QLatin1Char('0')).arg(twoDigits(month), twoDigits(day));
}

QString shownTime(int hour, int minute)
{
    return twoDigits(hour) + QLatin1Char(':') + twoDigits(minute);
}

} // namespace

FormModel::Range FormModel::rangeOf(FormField field)
{
    switch (field) {
    case FormField::TimeError:
        return {-199, 199};
    case FormField::Hours:
        return {0, 2};
    case FormField::Minutes:
    case FormField::Seconds:
        return {0, 59};
    case FormField::MinTemp:
        return {0, 39};
    case FormField::MaxTemp:
        return {1, 40};
    case FormField::MinHumid:
        return {10, 89};
    case FormField::MaxHumid:
        return {11, 90};
    case FormField::IceTemp:
        return {-20, 20};
    case FormField::HystTemp:
    case FormField::HystHumid:
        return {0, 50};
    case FormField::Date:
    case FormField::Time:
    case FormField::Name:
    case FormField::Place:
        break;
    }
    return {0, 0};
}

// The date editor has no range of its own, so the toolkit's defaults hold.
QDate FormModel::minimumDate()
{
    return QDate(1752, 9, 14);
}

QDate FormModel::maximumDate()
{
    return QDate(9999, 12, 31);
}

int FormModel::maxLengthOf(FormField field)
{
    if (field == FormField::Name)
        return ParameterBlock::NameLength;
    if (field == FormField::Place)
        return ParameterBlock::PlaceLength;
    return 0;
}

int FormModel::maximumForMinimum(int minimum, int currentMaximum)
{
    return currentMaximum <= minimum ? minimum + 1 : currentMaximum;
}

int FormModel::minimumForMaximum(int maximum, int currentMinimum)
{
    return currentMinimum >= maximum ? maximum - 1 : currentMinimum;
}

FormModel::Interval FormModel::normaliseInterval(Interval interval)
{
    if (interval.hours == 2) {
        interval.minutes = 0;
        interval.seconds = 0;
    }
    if (interval.minutes != 0 && interval.seconds != 0)
        interval.seconds = 0;
    if (interval.total() == 0)
        interval.seconds = 1;
    return interval;
}

FormModel::FormModel(const ParameterValues &start)
{
    // The controls show these values as they are; no rule runs, just as
    // setting up a form runs none.
    const QDate date(start.year, start.month, start.day);
    currentDate = date.isValid() ? qBound(minimumDate(), date, maximumDate()) : QDate(2000, 1, 1);
    const QTime time(start.hour, start.minute);
    currentTime = time.isValid() ? time : QTime(0, 0);

    const auto show = [this](FormField field, int value) {
        const Range range = rangeOf(field);
        number(field) = qBound(range.minimum, value, range.maximum);
    };
    show(FormField::TimeError, start.timeError);
    show(FormField::Hours, start.interval / 3600);
    show(FormField::Minutes, (start.interval % 3600) / 60);
    show(FormField::Seconds, start.interval % 60);
    show(FormField::MinTemp, start.minTemp);
    show(FormField::MaxTemp, start.maxTemp);
    show(FormField::MinHumid, start.minHumid);
    show(FormField::MaxHumid, start.maxHumid);
    show(FormField::IceTemp, start.iceTemp);
    show(FormField::HystTemp, start.hystTemp);
    show(FormField::HystHumid, start.hystHumid);
    name = start.name.left(maxLengthOf(FormField::Name));
    place = start.place.left(maxLengthOf(FormField::Place));
}

void FormModel::setValue(FormField field, int value)
{
    if (!isNumeric(field))
        return;
    const Range range = rangeOf(field);
    const int bounded = qBound(range.minimum, value, range.maximum);
    if (bounded != value)
        record(field, FormAdjustment::Clamped, shown(field, value), shown(field, bounded));
    assign(field, bounded);
}

void FormModel::setDate(const QDate &date)
{
    if (!date.isValid()) {
        record(FormField::Date, FormAdjustment::InvalidKept, QString(),
               shownDate(currentDate.year(), currentDate.month(), currentDate.day()));
        return;
    }
    const QDate bounded = qBound(minimumDate(), date, maximumDate());
    if (bounded != date)
        record(FormField::Date, FormAdjustment::Clamped, shownDate(date.year(), date.month(), date.day()),
               shownDate(bounded.year(), bounded.month(), bounded.day()));
    currentDate = bounded;
}

void FormModel::setDate(int year, int month, int day)
{
    if (!QDate::isValid(year, month, day)) {
        record(FormField::Date, FormAdjustment::InvalidKept, shownDate(year, month, day),
               shownDate(currentDate.year(), currentDate.month(), currentDate.day()));
        return;
    }
    setDate(QDate(year, month, day));
}

void FormModel::setTime(const QTime &time)
{
    if (!time.isValid()) {
        record(FormField::Time, FormAdjustment::InvalidKept, QString(),
               shownTime(currentTime.hour(), currentTime.minute()));
        return;
    }
    currentTime = time;
}

void FormModel::setTime(int hour, int minute)
{
    if (!QTime::isValid(hour, minute, 0)) {
        record(FormField::Time, FormAdjustment::InvalidKept, shownTime(hour, minute),
               shownTime(currentTime.hour(), currentTime.minute()));
        return;
    }
    setTime(QTime(hour, minute, 0));
}

void FormModel::setText(FormField field, const QString &text)
{
    QString *target = field == FormField::Name ? &name : field == FormField::Place ? &place : nullptr;
    if (!target)
        return;
    // The line edit cuts at its maximum length, counted in UTF-16 units.
    const QString cut = text.left(maxLengthOf(field));
    if (cut.size() != text.size())
        record(field, FormAdjustment::TextCut, text, cut);
    const QString stored = QString::fromLatin1(ParameterBlock::deviceText(cut, maxLengthOf(field)));
    if (stored != cut)
        record(field, FormAdjustment::NotLatin1, cut, stored);
    *target = cut;
}

void FormModel::fill(const ParameterBlock &block)
{
    const ParameterValues v = block.decode();

    setDate(v.year, v.month, v.day);
    setTime(v.hour, v.minute);
    setValue(FormField::TimeError, v.timeError);

    setValue(FormField::Hours, v.interval / 3600);
    setValue(FormField::Minutes, (v.interval % 3600) / 60);
    setValue(FormField::Seconds, v.interval % 60);

    setValue(FormField::MinTemp, v.minTemp);
    setValue(FormField::MaxTemp, v.maxTemp);
    setValue(FormField::MinHumid, v.minHumid);
    setValue(FormField::MaxHumid, v.maxHumid);
    setValue(FormField::IceTemp, v.iceTemp);
    setValue(FormField::HystTemp, v.hystTemp);
    setValue(FormField::HystHumid, v.hystHumid);

    setText(FormField::Name, v.name);
    setText(FormField::Place, v.place);

    // A box that already showed its value ran no rule; the interval must
    // still end in an allowed combination (the limits need nothing here:
    // their refresh only updates displays).
    intervalRule();
}

ParameterBlock FormModel::build() const
{
    return ParameterBlock::encode(values());
}

ParameterValues FormModel::values() const
{
    ParameterValues v;
    v.year = currentDate.year();
    v.month = currentDate.month();
    v.day = currentDate.day();
    v.hour = currentTime.hour();
    v.minute = currentTime.minute();
    v.timeError = value(FormField::TimeError);
    v.interval = interval().total();
    v.minTemp = value(FormField::MinTemp);
    v.maxTemp = value(FormField::MaxTemp);
    v.minHumid = value(FormField::MinHumid);
    v.maxHumid = value(FormField::MaxHumid);
    v.iceTemp = value(FormField::IceTemp);
    v.hystTemp = value(FormField::HystTemp);
    v.hystHumid = value(FormField::HystHumid);
    v.name = name;
    v.place = place;
    return v;
}

int FormModel::value(FormField field) const
{
    return isNumeric(field) ? numbers[indexOf(field)] : 0;
}

FormModel::Interval FormModel::interval() const
{
    Interval i;
    i.hours = value(FormField::Hours);
    i.minutes = value(FormField::Minutes);
    i.seconds = value(FormField::Seconds);
    return i;
}

QString FormModel::text(FormField field) const
{
    if (field == FormField::Name)
        return name;
    if (field == FormField::Place)
        return place;
    return QString();
}

QVector<FormAdjustment> FormModel::takeAdjustments()
{
    QVector<FormAdjustment> taken;
    taken.swap(adjustments);
    return taken;
}

int &FormModel::number(FormField field)
{
    return numbers[indexOf(field)];
}

void FormModel::assign(FormField field, int value)
{
    const Range range = rangeOf(field);
    value = qBound(range.minimum, value, range.maximum);
    if (number(field) == value)
        return; // an unchanged control emits nothing
    number(field) = value;
    valueChanged(field, value);
}

// The window's slots, as far as they change values: the interlocks move
// the partner, whose own rule then runs before this one goes on; the
// interval boxes re-enter the interval rule for every box they correct.
void FormModel::valueChanged(FormField field, int value)
{
    switch (field) {
    case FormField::MinTemp:
        moveBy(FormField::MaxTemp, maximumForMinimum(value, number(FormField::MaxTemp)), FormAdjustment::PartnerMoved);
        break;
    case FormField::MaxTemp:
        moveBy(FormField::MinTemp, minimumForMaximum(value, number(FormField::MinTemp)), FormAdjustment::PartnerMoved);
        break;
    case FormField::MinHumid:
        moveBy(FormField::MaxHumid, maximumForMinimum(value, number(FormField::MaxHumid)),
               FormAdjustment::PartnerMoved);
        break;
    case FormField::MaxHumid:
        moveBy(FormField::MinHumid, minimumForMaximum(value, number(FormField::MinHumid)),
               FormAdjustment::PartnerMoved);
        break;
    case FormField::Hours:
    case FormField::Minutes:
    case FormField::Seconds:
        intervalRule();
        break;
    default:
        break;
    }
}

void FormModel::moveBy(FormField field, int value, FormAdjustment::Reason reason)
{
    if (number(field) == value)
        return;
    record(field, reason, shown(field, number(field)), shown(field, value));
    assign(field, value);
}

void FormModel::intervalRule()
{
    const Interval target = normaliseInterval(interval());
    // Minutes first: correcting them re-enters the rule, which may already
    // settle the seconds.
    moveBy(FormField::Minutes, target.minutes, FormAdjustment::IntervalNormalised);
    moveBy(FormField::Seconds, target.seconds, FormAdjustment::IntervalNormalised);
}

void FormModel::record(FormField field, FormAdjustment::Reason reason, const QString &before, const QString &after)
{
    adjustments.append(FormAdjustment{field, reason, before, after});
}

QString FormModel::shown(FormField field, int value)
{
    if (field == FormField::HystTemp || field == FormField::HystHumid)
        return QString::number(value / 10.0, 'f', 1);
    return QString::number(value);
}
