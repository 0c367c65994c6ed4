#include "params/FormModel.h"

#include <QtGlobal>

#include "params/DeviceText.h"

namespace {

// Indexes of the numeric controls, counted from the first of them.
int indexOf(FormField field)
{
    return int(field) - int(BlockLayout::FirstNumber);
}

bool isNumeric(FormField field)
{
    return BlockLayout::isNumber(field);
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
    // The interval's boxes: whole hours up to the longest interval, minutes
    // and seconds of a clock.
    const ParameterField &interval = BlockLayout::of(FormField::Hours);
    switch (field) {
    case FormField::Hours:
        return {0, interval.maximum / 3600};
    case FormField::Minutes:
    case FormField::Seconds:
        return {0, 59};
    default:
        break;
    }
    if (!isNumeric(field))
        return {0, 0};
    const ParameterField &f = BlockLayout::of(field);
    return {f.minimum, f.maximum};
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
    const ParameterField *f = BlockLayout::find(field);
    return f && f->encoding == FieldEncoding::Text ? f->width : 0;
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

    for (const ParameterField &f : BlockLayout::Fields) {
        if (f.encoding == FieldEncoding::Text) {
            *textOf(f.field) = (start.*f.text).left(f.width);
        } else if (f.field == FormField::Hours) {
            const Interval boxes = Interval::of(start.*f.number);
            show(FormField::Hours, boxes.hours);
            show(FormField::Minutes, boxes.minutes);
            show(FormField::Seconds, boxes.seconds);
        } else if (f.encoding == FieldEncoding::Number) {
            show(f.field, start.*f.number);
        }
    }

    // A minimum not below its maximum is no state the form can reach, and
    // the block built from it would open differently (the interlocks run on
    // the way in). As in the fill, the maximum, set after its minimum,
    // wins. The interval boxes keep what they show: a fresh window's
    // 0:00:00 is a real state, which the next fill settles.
    number(FormField::MinTemp) = minimumForMaximum(number(FormField::MaxTemp), number(FormField::MinTemp));
    number(FormField::MinHumid) = minimumForMaximum(number(FormField::MaxHumid), number(FormField::MinHumid));
}

void FormModel::show(FormField field, int value)
{
    const Range range = rangeOf(field);
    number(field) = qBound(range.minimum, value, range.maximum);
}

QString *FormModel::textOf(FormField field)
{
    return field == FormField::Name ? &name : field == FormField::Place ? &place : nullptr;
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
    QString *target = textOf(field);
    if (!target)
        return;
    // The line edit cuts at its maximum length, counted in UTF-16 units.
    const QString cut = text.left(maxLengthOf(field));
    if (cut.size() != text.size())
        record(field, FormAdjustment::TextCut, text, cut);
    // The device's rule then maps typographic characters to plain ones,
    // which may make the text longer than the field ("…" is "...").
    const QString stored = QString::fromLatin1(ParameterBlock::deviceText(cut, maxLengthOf(field)));
    if (DeviceText::exceeds(cut, maxLengthOf(field)))
        record(field, FormAdjustment::TextCut, cut, stored);
    if (DeviceText::hasUnstorable(cut))
        record(field, FormAdjustment::NotLatin1, cut, stored);
    *target = cut;
}

void FormModel::fill(const ParameterBlock &block)
{
    const ParameterValues v = block.decode();

    setDate(v.year, v.month, v.day);
    setTime(v.hour, v.minute);
    for (const ParameterField &f : BlockLayout::Fields) {
        if (f.encoding == FieldEncoding::Text) {
            setText(f.field, v.*f.text);
        } else if (f.field == FormField::Hours) {
            const Interval boxes = Interval::of(v.*f.number);
            setValue(FormField::Hours, boxes.hours);
            setValue(FormField::Minutes, boxes.minutes);
            setValue(FormField::Seconds, boxes.seconds);
        } else if (f.encoding == FieldEncoding::Number) {
            setValue(f.field, v.*f.number);
        }
    }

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
    for (const ParameterField &f : BlockLayout::Fields) {
        if (f.encoding == FieldEncoding::Text)
            v.*f.text = text(f.field);
        else if (f.field == FormField::Hours)
            v.*f.number = interval().total();
        else if (f.encoding == FieldEncoding::Number)
            v.*f.number = value(f.field);
    }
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
    const ParameterField *f = BlockLayout::find(field);
    if (f && BlockLayout::decimals(*f) > 0)
        return QString::number(BlockLayout::inUnits(*f, value), 'f', BlockLayout::decimals(*f));
    return QString::number(value);
}
