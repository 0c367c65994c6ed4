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

    // One parsed value, ready to be applied.
    struct Change
    {
        QString option;
        Kind kind = Whole;
        FormField field = FormField::Name;
        int number = 0;
        QString text;
        QDateTime clock;
        FormModel::Interval interval;
    };

    static QList<QCommandLineOption> options();
    static bool isValueOption(const QString &name);

    // Parses the value of option name (without dashes); on failure returns
    // false and says why in error.
    static bool parse(const QString &name, const QString &value, Change *change, QString *error);

    // Sets the value on the form and returns what the rules changed on the
    // way, one line each.
    static QStringList apply(FormModel &form, const Change &change);
};

#endif // VALUEOPTIONS_H
