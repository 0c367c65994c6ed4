#ifndef CARDTOOL_H
#define CARDTOOL_H

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVector>

#include "cardtool/CsvReader.h"
#include "cardtool/ValueOptions.h"
#include "params/FileBatch.h"
#include "params/ParameterBlock.h"

struct BatchColumns;
class CardFile;
class Console;
class FileOutcome;
class FormModel;

// The subcommands of tauvo-card. Each reads its arguments, does its work
// through the core's rules and says what it found: results on standard
// output, adjustments and errors on standard error.
//
// The subcommands live in files of their own (CardToolShow.cpp,
// CardToolWrite.cpp, CardToolCard.cpp, CardToolBatch.cpp); this file's
// source holds the dispatch and what they share.
class CardTool
{
    Q_DECLARE_TR_FUNCTIONS(CardTool)

public:
    enum ExitCode {
        Success = 0,
        Finding = 1, // a file with a finding, a refused file, row or value
        Failure = 2, // wrong usage, a file that cannot be read or written
    };

    explicit CardTool(Console &console);

    int run(const QStringList &arguments);

    // A path as text output shows it, with control characters escaped.
    // Every path the tool prints goes through here.
    static QString shownPath(const QString &path);

private:
    // Each subcommand from its command line on.
    int runOverview(const QStringList &arguments);
    int runShow(const QStringList &arguments);
    int runCheck(const QStringList &arguments);
    int runNew(const QStringList &arguments);
    int runSet(const QStringList &arguments);
    int runCard(const QStringList &arguments);
    int runBatch(const QStringList &arguments);

    int show(const QStringList &paths, bool json);
    int showCsv(const QStringList &paths);
    int check(const QStringList &paths, bool json, bool quiet);
    int write(const QString &source, const QString &target, const QVector<ValueOptions::Change> &changes,
              bool warnOfClock, bool adjust);
    int card(const QString &project, const QString &drive, bool rev02, const ValueOptions::Change &clock);
    struct BatchRun
    {
        QString csv;
        QString templatePath; // empty: the built-in parameter set
        QString outDir;
        QVector<ValueOptions::Change> options;
        bool force = false;
        bool adjust = false; // the form's rules may change given values
        QStringList ignoredColumns;
        bool dryRun = false;       // say what would change, write nothing
        bool skipExisting = false; // write only the files that are missing
    };
    int batch(const BatchRun &run);

    // --- Shared by the subcommands (CardTool.cpp) ---

    // A parser that knows --help; the command's own options follow it.
    static void startParser(QCommandLineParser &parser);
    // Parses the command line: -1 to go on with the positional arguments
    // after the command in args, or the exit code of a help or an error.
    int parseCommand(QCommandLineParser &parser, const QStringList &arguments, QStringList *args);
    int showHelp(const QCommandLineParser &parser);
    int usageError(const QString &text);
    int wrongCount(const QString &command);

    // One line on standard error about a file: "path: text".
    void tell(const QString &path, const QString &text);
    // "path: nicht geschrieben: reason", or for a rewrite in place that
    // could not be confirmed on the medium, that it is written.
    void reportNotWritten(const QString &path, const FileOutcome &outcome);

    // A file by its path, or standard input for "-".
    CardFile readInput(const QString &path);
    // writeBlock(), or standard output for "-".
    bool writeOutput(const QString &path, const QByteArray &bytes);
    // Applies value options in order. With adjust, as a user would move
    // the controls, every adjustment on standard error; without, as one
    // statement that the form must keep whole. Success, or Finding when a
    // given value would not be kept (said, with the hint to --adjust).
    int applyChanges(FormModel &form, const QVector<ValueOptions::Change> &changes, bool adjust);
    // The option that lets the form's rules change given values.
    static QCommandLineOption adjustOption();
    // Says why a file is not written when given values contradict each
    // other.
    void refuseContradiction();
    // Collects the value options in the order they were given: Success,
    // or the exit code of a value that was refused (already said).
    int valueChanges(const QCommandLineParser &parser, QVector<ValueOptions::Change> *changes);
    // One value option's text: Success, or the exit code of a value that
    // was refused (already said).
    int parseValue(const QString &name, const QString &text, ValueOptions::Change *change);
    // The first name or place the form holds that has a control
    // character, as "Gerätename \"a\\tb\" enthält ein Steuerzeichen (\\t)";
    // empty when there is none. Given texts are refused while parsing; this
    // finds one that came from a file, so that no block is written with it.
    static QString controlCharacterLeft(const FormModel &form);
    // Says on standard error when the clock the form holds is far from now.
    void warnOfClock(const FormModel &form);
    // Whether path is a folder; says why not ("Ordner fehlt", "ist kein
    // Ordner") unless creatable is set and only the folder itself is
    // missing, in a folder that exists.
    bool folderReady(const QString &path, bool creatable, bool *missing = nullptr);

    // Opens a project as the window does: refused files are reported and
    // give their exit code, an accepted one fills the form, and what the
    // fill changed goes to standard error.
    // legacy, if given, tells whether the file was the older card variant.
    int openProject(const QString &path, FormModel &form, bool *legacy = nullptr);
    // Fills the form from a stored block and reports on standard error
    // every field that the fill changed.
    void reportOpening(const QString &path, const ParameterBlock &stored, FormModel &form);
    enum Target {
        ChosenName, // a name the user gave
        FixedName,  // the card file
    };
    bool writeBlock(const QString &path, const QByteArray &bytes, Target target);

    // --- The batch's steps (CardToolBatch.cpp) ---

    // Reads and checks the batch file and opens it for reading its
    // records: a CSV file (said on standard error when it was not UTF-8),
    // or the first table of an .ods or .xlsx workbook as its rows.
    int readBatchFile(const QString &csv, CsvReader::Reader *reader);
    // The rows after the header, each checked and built and, with
    // outputs, staged at once; then committed when every row is good.
    // Without outputs a dry run: what would change is said.
    int batchRows(const BatchRun &run, CsvReader::Reader &reader, int headerAt, int rows, const BatchColumns &columns,
                  const FormModel &start, FileBatch *outputs, bool *wroteAny = nullptr);
    // One file of a dry run on standard output: new, kept, unchanged, or
    // each field that would change ("path: min. Raumtemperatur 18 → 21 °C").
    void dryRunReport(const QString &target, const QByteArray &bytes, bool skipped);
    // Writes every file of a batch or none, and says which were put in
    // place when a rename failed halfway.
    int writeBatch(FileBatch &outputs, FileBatch::Outcome outcome, bool *wroteAny);

    Console &console;
};

#endif // CARDTOOL_H
