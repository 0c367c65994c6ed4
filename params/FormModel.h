#ifndef FORMMODEL_H
#define FORMMODEL_H

#include <QDate>
#include <QString>
#include <QTime>
#include <QVector>

#include "params/ParameterBlock.h"

// The controls of the parameter form, in the order a block fills them.
enum class FormField {
    Date,
    Time,
    TimeError,
    Hours,
    Minutes,
    Seconds,
    MinTemp,
    MaxTemp,
    MinHumid,
    MaxHumid,
    IceTemp,
    HystTemp,
    HystHumid,
    Name,
    Place,
};

// One change the form's rules made to a value on its way into the form.
struct FormAdjustment
{
    enum Reason {
        Clamped,            // outside the control's range
        PartnerMoved,       // a minimum or maximum moved by its partner's interlock
        IntervalNormalised, // the interval rule changed a box
        TextCut,            // longer than its field
        NotLatin1,          // characters the device cannot store became "?"
        InvalidKept,        // an invalid date or time: the previous one stays
    };
    FormField field;
    Reason reason;
    QString before; // the value as stored or asked for, in the form's units
    QString after;  // the value the form holds afterwards
};

// The parameter form without widgets: the controls' values and ranges and
// the rules that run when one of them changes (the limit interlocks, the
// interval rule) and when a block fills the form. The window asks it for
// every rule; the card tool uses it on its own. Values are in the units
// the controls hold: whole degrees and percent, hystereses in tenths, the
// interval as three boxes.
class FormModel
{
public:
    struct Range
    {
        int minimum;
        int maximum;
    };
    // The range of a numeric control (not Date, Time, Name, Place).
    static Range rangeOf(FormField field);

    // The interlocks: the value a partner must take so that the minimum
    // stays at least one unit below the maximum. Unchanged when it already
    // does.
    static int maximumForMinimum(int minimum, int currentMaximum);
    static int minimumForMaximum(int maximum, int currentMinimum);

    struct Interval
    {
        int hours = 0;
        int minutes = 0;
        int seconds = 0;
        int total() const { return hours * 3600 + minutes * 60 + seconds; }
        bool operator==(const Interval &o) const
        {
            return hours == o.hours && minutes == o.minutes && seconds == o.seconds;
        }
    };
    // The interval rule: whole minutes or seconds below an hour, an hour
    // plus minutes or plus seconds, or exactly two hours; never zero.
    static Interval normaliseInterval(Interval interval);

    // A form showing the given values (as a new window shows the built-in
    // block before anything is loaded).
    explicit FormModel(const ParameterValues &start = ParameterBlock::defaultBlock().decode());

    // As the user (or the window's fill) sets one control: clamped to its
    // range, then the control's rule runs if the value changed.
    void setValue(FormField field, int value);
    void setDate(const QDate &date);
    void setTime(const QTime &time);
    void setText(FormField field, const QString &text);

    // The fill rules: every field of the block in the form's order, then
    // the limits and the interval rule once more.
    void fill(const ParameterBlock &block);
    // The block the window would write from this form.
    ParameterBlock build() const;

    ParameterValues values() const;
    int value(FormField field) const;
    Interval interval() const;

    // What the rules changed since the last call, in the order it happened.
    QVector<FormAdjustment> takeAdjustments();
};

#endif // FORMMODEL_H
