#ifndef VALUEOPTIONS_H
#define VALUEOPTIONS_H

#include <QCommandLineOption>
#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "params/FormModel.h"

// The options that set a value of the form (--name, --min-temp, ...): their
// definitions, the parsing of their values, and applying one to a form as
// a user would move that control, with every adjustment the form's rules
// make put into words. The same names without dashes are the columns of
// a batch file.
class ValueOptions
{
    Q_DECLARE_TR_FUNCTIONS(ValueOptions)

public:
    enum Kind { Text, Clock, Correction, Interval, Whole, Tenths };

    // What parse() made of a value.
    enum Verdict {
        Accepted,
        Malformed,  // not a value of the option's kind
        OutOfRange, // a value, but outside the range the field allows
    };

    // One parsed value, ready to be applied.
    struct Change
    {
        QString option;
        Kind kind = Whole;
        FormField field = FormField::Name;
        int number = 0;
        QString text;
        QDateTime clock; // null for "keep": the clock stays as it is
        FormModel::Interval interval;
    };

    static QList<QCommandLineOption> options();
    static bool isValueOption(const QString &name);

    // The option a batch file's column title stands for, regardless of
    // case: the option's name, the field's label as "show" prints it (with
    // or without its colon) or the field's other title. Empty for none.
    // A unit in parentheses after such a title is accepted when it is the
    // field's ("min. Raumtemperatur (°C)", "Intervall (hh:mm)").
    static QString optionForTitle(const QString &title);
    // The titles optionForTitle() knows, one per option and label.
    static QStringList titles();

    // Parses the value of option name (without dashes). A value that is
    // not accepted comes back with the reason in error: a refused range
    // names the range, and says "ganze Grad" where decimals are not
    // allowed. The reason starts with "--name: " unless withOption is
    // false (a batch names the cell instead).
    static Verdict parse(const QString &name, const QString &value, Change *change, QString *error,
                         bool withOption = true);

    // The line to warn with when the clock a card gets lies more than a
    // day from now, empty when it does not.
    static QString clockWarning(const QDateTime &clock, const QDateTime &now);

    // Sets the value on the form and returns what the rules changed on the
    // way, one line each.
    static QStringList apply(FormModel &form, const Change &change);

private:
    // optionForTitle() without a unit.
    static QString optionForBareTitle(const QString &title);
};

#endif // VALUEOPTIONS_H
