#ifndef CARDTOOL_H
#define CARDTOOL_H

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVector>

#include "cardtool/ValueOptions.h"
#include "params/ParameterBlock.h"

class Console;
class FormModel;

// The subcommands of tauvo-card. Each reads its arguments, does its work
// through the core's rules and says what it found: results on standard
// output, adjustments and errors on standard error.
class CardTool
{
    Q_DECLARE_TR_FUNCTIONS(CardTool)

public:
    enum ExitCode {
        Success = 0,
        Finding = 1, // a file with a finding, a refused file or row
        Failure = 2, // wrong usage, a file that cannot be read or written
    };

    explicit CardTool(Console &console);

    int run(const QStringList &arguments);

private:
    int show(const QString &path, bool json);
    int check(const QStringList &paths);
    int write(const QString &source, const QString &target, const QVector<ValueOptions::Change> &changes);
    int card(const QString &project, const QString &drive, bool rev02, const QString &clock);
    int batch(const QString &csv, const QString &templatePath, const QString &outDir);

    // Opens a project as the window does: refused files are reported and
    // give their exit code, an accepted one fills the form, and what the
    // fill changed goes to standard error.
    // legacy, if given, tells whether the file was the older card variant.
    int openProject(const QString &path, FormModel &form, bool *legacy = nullptr);
    // Fills the form from a stored block and reports on standard error
    // every field that the fill changed.
    void reportOpening(const QString &path, const ParameterBlock &stored, FormModel &form);
    // Collects the value options in the order they were given.
    bool valueChanges(const QCommandLineParser &parser, QVector<ValueOptions::Change> *changes);
    enum Target {
        ChosenName, // a name the user gave
        FixedName,  // the card file
    };
    bool writeBlock(const QString &path, const QByteArray &bytes, Target target);
    int usageError(const QString &text);

    Console &console;
};

#endif // CARDTOOL_H
