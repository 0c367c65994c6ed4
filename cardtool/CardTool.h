#ifndef CARDTOOL_H
#define CARDTOOL_H

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVector>

#include "cardtool/ValueOptions.h"
#include "params/ParameterBlock.h"

class CardFile;
class Console;
class FileBatch;
class FileOutcome;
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
    int show(const QStringList &paths, bool json);
    int check(const QStringList &paths, bool json, bool quiet);
    int write(const QString &source, const QString &target, const QVector<ValueOptions::Change> &changes);
    int card(const QString &project, const QString &drive, bool rev02, const QString &clock);
    int batch(const QString &csv, const QString &templatePath, const QString &outDir,
              const QVector<ValueOptions::Change> &options);
    int showHelp(const QCommandLineParser &parser);

    // A file by its path, or standard input for "-".
    CardFile readInput(const QString &path);
    // writeBlock(), or standard output for "-".
    bool writeOutput(const QString &path, const QByteArray &bytes);
    // A path as text output shows it, with control characters escaped.
    static QString shownPath(const QString &path);
    // Applies value options in order; their adjustments go to standard error.
    void applyChanges(FormModel &form, const QVector<ValueOptions::Change> &changes);
    // Decodes a batch file, saying on standard error when it was not UTF-8.
    bool decodeCsv(const QString &csv, const QByteArray &bytes, QString *text, QString *error);
    // Writes every file of a batch or none, and says which were put in
    // place when a rename failed halfway.
    int writeBatch(FileBatch &outputs);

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
    void reportNotWritten(const QString &path, const FileOutcome &outcome);
    int usageError(const QString &text);

    Console &console;
};

#endif // CARDTOOL_H
