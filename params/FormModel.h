#ifndef FORMMODEL_H
#define FORMMODEL_H

#include <QDate>
#include <QString>
#include <QTime>
#include <QVector>

#include "params/ParameterBlock.h"

// One change the form's rules made to a value on its way into the form.
struct FormAdjustment
{
    enum Reason {
        Clamped,            // outside the control's range
        PartnerMoved,       // a minimum or maximum moved by its partner's interlock
        IntervalNormalised, // the interval rule changed a box
        TextCut,            // longer than its field
        NotLatin1,          // characters without a plain equivalent in Latin-1 became "?"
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
    // The date editor's range (the toolkit's default, no range is set).
    static QDate minimumDate();
    static QDate maximumDate();
    // The maximum length of a text field (Name, Place), in UTF-16 units as
    // the line edit counts them.
    static int maxLengthOf(FormField field);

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
        // The three boxes of a total in seconds; hours may go past the
        // boxes' range, for a total a user gave.
        static Interval of(qint64 seconds)
        {
            return Interval{int(seconds / 3600), int(seconds % 3600 / 60), int(seconds % 60)};
        }
        bool operator==(const Interval &o) const
        {
            return hours == o.hours && minutes == o.minutes && seconds == o.seconds;
        }
    };
    // The interval rule: whole minutes or seconds below an hour, an hour
    // plus minutes or plus seconds, or exactly two hours; never zero.
    static Interval normaliseInterval(Interval interval);

    // A form showing the given values (as a new window shows the built-in
    // block before anything is loaded). Nothing is recorded, but the form
    // never shows a value outside its control's range (it shows clamped)
    // nor a minimum that is not below its maximum (it shows one below, as
    // the fill would leave it); an invalid date or time shows as the
    // editors' defaults 2000-01-01 and 00:00, a text cut to its length. The
    // interval boxes show the values as they are (a new window's 0:00:00).
    explicit FormModel(const ParameterValues &start = ParameterBlock::defaultBlock().decode());

    // As the user (or the window's fill) sets one control: clamped to its
    // range, then the control's rule runs if the value changed.
    void setValue(FormField field, int value);
    void setDate(const QDate &date);
    void setTime(const QTime &time);
    void setText(FormField field, const QString &text);
    // As the fill sets the clock: a combination that is no valid date or
    // time leaves the editor as it was (recorded as InvalidKept).
    void setDate(int year, int month, int day);
    void setTime(int hour, int minute);

    // The fill rules: every field of the block in the form's order, then
    // the interval rule once more (the window's refresh of the limits after
    // its fill only updates displays, so it has no part here).
    void fill(const ParameterBlock &block);
    // The block the window would write from this form.
    ParameterBlock build() const;

    ParameterValues values() const;
    // The value of a numeric control; 0 for Date, Time, Name and Place.
    int value(FormField field) const;
    Interval interval() const;
    QDate date() const { return currentDate; }
    QTime time() const { return currentTime; }
    QString text(FormField field) const;

    // What the rules changed since the last call, in the order it happened.
    // Values are written as the form shows them: whole numbers plainly, the
    // hystereses with one decimal ("0.7"), dates as yyyy-MM-dd, times as
    // HH:mm.
    QVector<FormAdjustment> takeAdjustments();

private:
    static constexpr int NumericCount = BlockLayout::NumberCount;

    int &number(FormField field);
    QString *textOf(FormField field);
    // Shows a value as a control set up with it does: clamped, no rule.
    void show(FormField field, int value);
    // A control takes a value (clamped silently, as the widget does) and,
    // when it changed, runs the control's rule, as the value-changed signal
    // runs the window's slot at once.
    void assign(FormField field, int value);
    void valueChanged(FormField field, int value);
    void moveBy(FormField field, int value, FormAdjustment::Reason reason);
    void intervalRule();
    void record(FormField field, FormAdjustment::Reason reason, const QString &before, const QString &after);
    static QString shown(FormField field, int value);

    QDate currentDate;
    QTime currentTime;
    int numbers[NumericCount] = {};
    QString name;
    QString place;
    QVector<FormAdjustment> adjustments;
};

#endif // FORMMODEL_H
