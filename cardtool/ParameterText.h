#ifndef PARAMETERTEXT_H
#define PARAMETERTEXT_H

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include "params/FormModel.h"
#include "params/ParameterBlock.h"

// The card tool's words for a parameter set: the sheet's labels and units
// for people, fixed English keys for scripts, and for every field of the
// block both the number it stores and the value the form makes of it.
class ParameterText
{
    Q_DECLARE_TR_FUNCTIONS(ParameterText)

public:
    // The version of every JSON document the tool prints, under the key
    // "formatVersion". It goes up when a key changes meaning or goes away;
    // new keys leave it as it is.
    static constexpr int JsonFormatVersion = 1;

    // One thing opening a file would change: the JSON key of the field and
    // the line check prints for it.
    struct Finding
    {
        QString key;
        QString text;
    };

    // The labelled text of "show": the sheet's labels and units, then the
    // estimate the window shows under "Hinweis:".
    static QStringList show(const ParameterBlock &block, bool legacy);
    // The object of "show --json", indented, with a final line break.
    static QByteArray json(const ParameterBlock &block, bool legacy);
    // The same object without the format version, for documents that hold
    // several files.
    static QJsonObject jsonObject(const ParameterBlock &block, bool legacy);

    // For every field whose bytes the window would write differently after
    // opening the block: "label: gespeichert X, nach dem Öffnen Y".
    // opened is the block the form builds after the fill, fillChanges what
    // the fill reported. An invalid date or time leaves the form as it was;
    // keptIsKnown says whether that value means anything to the reader
    // (the form the tool filled) or not (a window in whatever state).
    static QStringList changes(const ParameterBlock &stored, const ParameterBlock &opened,
                               const QVector<FormAdjustment> &fillChanges, bool keptIsKnown = false);

    // "show --csv": a header with the titles a batch reads (Datei and the
    // fields' labels), then one row per file with its name and values in
    // the form a batch takes back unchanged; semicolons, as German
    // spreadsheets separate.
    static QString csvHeader();
    static QString csvRow(const QString &fileName, const ParameterBlock &block);

    // Every field whose value differs between two blocks, in the order
    // show lists them: "min. Raumtemperatur 18 → 21 °C".
    static QStringList differences(const ParameterBlock &from, const ParameterBlock &to);

    // changes() with the field of every line.
    static QVector<Finding> findings(const ParameterBlock &stored, const ParameterBlock &opened,
                                     const QVector<FormAdjustment> &fillChanges, bool keptIsKnown = false);

    // Text from a file made safe for a terminal: control characters (ESC,
    // line breaks, tabs, ...) and the backslash written as escapes (\x1b,
    // \n, \t, \\), so that a crafted name can neither start a line of its
    // own nor colour the terminal.
    static QString escaped(const QString &text);

    // One adjustment of the form's rules as a line for standard error.
    static QString adjustment(const FormAdjustment &change);

    // A control's value in the units the sheet shows (tenths as "0.7 K").
    static QString formValue(FormField field, int value);
    static QString fieldLabel(FormField field);
    static QString intervalText(int seconds);
};

#endif // PARAMETERTEXT_H
