#ifndef GIVENVALUES_H
#define GIVENVALUES_H

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVector>

#include "cardtool/ValueOptions.h"

class FormModel;

// Values a user gave all at once (a spreadsheet row, several options on
// one command line) as one statement: the file must hold each of them.
// They still pass through the form in the order given, so that the form's
// rules see every value, but what counts is the outcome, not the moves on
// the way: a value the rules would change (a partner limit, the interval
// rule, a cut text) is a contradiction in what was given, and is named.
class GivenValues
{
    Q_DECLARE_TR_FUNCTIONS(GivenValues)

public:
    // One value and where it came from, as the user would find it again:
    // "--min-temp" or "Spalte C „min. Raumtemperatur“".
    struct Given
    {
        ValueOptions::Change change;
        QString source;
    };

    // The result of applying: the given values the form would not keep,
    // and the values nobody gave that a partner moved (the template's
    // maximum below a given minimum). One line each, without the row.
    struct Outcome
    {
        QStringList refused;
        QStringList notes;
    };

    // Applies values to the form in order and compares the form with every
    // value in force: earlier ones (already on the form, such as the
    // command line's before a row) unless a later value sets the same
    // field, then values.
    static Outcome apply(FormModel &form, const QVector<Given> &earlier, const QVector<Given> &values);
};

#endif // GIVENVALUES_H
