// The subcommands that read files and say what they hold: show and check.

#include "cardtool/CardTool.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

#include "cardtool/CardFile.h"
#include "cardtool/Console.h"
#include "cardtool/ParameterText.h"
#include "params/FormModel.h"

namespace {

// The document of show --json and check --json over several files,
// {"files": [...], "formatVersion": 1}, written one file at a time: the
// same bytes QJsonDocument gives for the whole (its keys sorted, four
// spaces a level), without holding every file's object until the end.
class FilesDocument
{
public:
    // The head goes out as soon as the object exists, so build one only where the whole document
    // is wanted. add() may follow any number of times and finish() comes last, once; no destructor
    // closes the list, so a path that leaves without finish() would end in broken JSON.
    explicit FilesDocument(Console &console)
        : console(console)
    {
        console.outRaw("{\n    \"files\": [\n");
    }

    void add(const QJsonObject &object)
    {
        QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
        text.chop(1); // the final line break
        // Two levels down; a line break inside a JSON string is escaped.
        text.replace('\n', "\n        ");
        // The separator goes in front of an entry, since it is not known yet whether another
        // follows. The first gets eight spaces, a later one a comma, a line break and eight
        // spaces: three files make two commas and none before the closing bracket.
        console.outRaw((any ? ",\n        " : "        ") + text);
        any = true;
    }

    void finish()
    {
        // add() leaves its entry without a line break, so one is due before the bracket. With no
        // entry the head's own line break already stands there.
        console.outRaw((any ? QByteArray("\n") : QByteArray()) + "    ],\n    \"formatVersion\": "
                       + QByteArray::number(ParameterText::JsonFormatVersion) + "\n}\n");
    }

private:
    Console &console;
    bool any = false;
};

} // namespace

int CardTool::runShow(const QStringList &arguments)
{
    QCommandLineParser parser;
    startParser(parser);
    const QCommandLineOption jsonOption(QStringLiteral("json"),
                                        tr("Als JSON-Dokument mit englischen Schlüsseln ausgeben."));
    parser.setApplicationDescription(tr("Parameter von Projekt- oder Kartendateien anzeigen."));
    parser.addPositionalArgument(arguments.at(1), tr("Der Befehl."));
    parser.addPositionalArgument(tr("DATEI"), tr("Projektdateien oder TAUVOSET.DAT, - für die Standardeingabe."),
                                 tr("DATEI..."));
    const QCommandLineOption csvOption(QStringLiteral("csv"),
                                       tr("Eine Zeile je Datei, mit den Spaltentiteln, die batch liest (show --csv "
                                          "DATEIEN | batch - --out-dir ORDNER schreibt dieselben Dateien)."));
    parser.addOption(jsonOption);
    parser.addOption(csvOption);
    QStringList args;
    const int parsed = parseCommand(parser, arguments, &args);
    // A result of 0 or more ends the command with that exit code; only a negative one lets the run
    // go on with args.
    if (parsed >= 0)
        return parsed;
    if (args.isEmpty())
        return wrongCount(arguments.at(1));
    if (parser.isSet(jsonOption) && parser.isSet(csvOption))
        return usageError(tr("--json und --csv schließen einander aus."));
    return parser.isSet(csvOption) ? showCsv(args) : show(args, parser.isSet(jsonOption));
}

int CardTool::runCheck(const QStringList &arguments)
{
    QCommandLineParser parser;
    startParser(parser);
    const QCommandLineOption jsonOption(QStringLiteral("json"),
                                        tr("Als JSON-Dokument mit englischen Schlüsseln ausgeben."));
    const QCommandLineOption quietOption(QStringList{QStringLiteral("q"), QStringLiteral("quiet")},
                                         tr("Nichts ausgeben für Dateien ohne Befund."));
    parser.setApplicationDescription(tr("Prüfen, ob das Programm die Dateien unverändert öffnet."));
    parser.addPositionalArgument(arguments.at(1), tr("Der Befehl."));
    parser.addPositionalArgument(tr("DATEI"), tr("Projektdateien, - für die Standardeingabe."), tr("DATEI..."));
    parser.addOption(jsonOption);
    parser.addOption(quietOption);
    QStringList args;
    const int parsed = parseCommand(parser, arguments, &args);
    if (parsed >= 0)
        return parsed;
    return args.isEmpty() ? wrongCount(arguments.at(1))
                          : check(args, parser.isSet(jsonOption), parser.isSet(quietOption));
}

// The header goes out before the first file is read, so a run in which no file is accepted still
// prints it alone. Such files are named through tell() and leave no row.
int CardTool::showCsv(const QStringList &paths)
{
    int result = Success;
    console.out(ParameterText::csvHeader());
    for (const QString &path : paths) {
        const CardFile file = readInput(path);
        if (!file.accepted()) {
            tell(path, file.problem());
            // The exit code over several files: an unreadable one sets Failure, another refusal
            // raises the result to at least Finding and cannot lower what an earlier file set. The
            // cast is there because qMax takes both arguments as one type, here int.
            result = file.status() == CardFile::Unreadable ? Failure : qMax(result, int(Finding));
            continue;
        }
        // The name alone: a batch writes into its output folder.
        console.out(ParameterText::csvRow(QFileInfo(path).fileName(), file.block()));
    }
    return result;
}

int CardTool::show(const QStringList &paths, bool json)
{
    int result = Success;
    const bool several = paths.size() > 1;
    std::unique_ptr<FilesDocument> files;
    // In all other cases the pointer stays null, and a single file gives its bare object. The
    // number of paths decides, not that of usable files: two paths with one refused still give the
    // list.
    if (json && several)
        files.reset(new FilesDocument(console));
    for (const QString &path : paths) {
        const CardFile file = readInput(path);
        const bool legacy = file.status() == CardFile::Legacy;
        if (file.status() != CardFile::Current && !legacy) {
            tell(path, file.problem());
            result = file.status() == CardFile::Unreadable ? Failure : qMax(result, int(Finding));
            // Each path keeps its entry in the list, so a reader can match it against the
            // arguments. For a single file only tell() and the exit code report the problem.
            if (json && several)
                files->add(QJsonObject{{QStringLiteral("file"), path}, {QStringLiteral("error"), file.problem()}});
            continue;
        }
        if (json) {
            if (!several) {
                console.outRaw(ParameterText::json(file.block(), legacy));
                continue;
            }
            QJsonObject object = ParameterText::jsonObject(file.block(), legacy);
            object.insert(QStringLiteral("file"), path);
            files->add(object);
            continue;
        }
        // Several files as blocks with their name above, like head(1).
        if (several)
            console.out(tr("%1:").arg(shownPath(path)));
        for (const QString &line : ParameterText::show(file.block(), legacy))
            console.out(several ? QStringLiteral("  ") + line : line);
    }
    if (files)
        files->finish();
    return result;
}

// Judges a file by a round trip: its block is filled into a form and built again, and findings()
// gets the stored block, the rebuilt one and the adjustments the form made.
int CardTool::check(const QStringList &paths, bool json, bool quiet)
{
    int result = Success;
    const QString separator = QStringLiteral(": ");
    std::unique_ptr<FilesDocument> files;
    // Unlike in show(), a single file gets the list too, so the JSON has one shape for any number
    // of paths.
    if (json)
        files.reset(new FilesDocument(console));
    for (const QString &path : paths) {
        const CardFile file = readInput(path);
        if (!file.accepted()) {
            const bool unreadable = file.status() == CardFile::Unreadable;
            if (json) {
                // The problem is part of the answer here and goes into the output, not through
                // tell(). quiet has no say in this branch: it silences only files without
                // findings.
                files->add(QJsonObject{
                    {QStringLiteral("file"), path},
                    {QStringLiteral("status"), unreadable ? QStringLiteral("unreadable") : QStringLiteral("refused")},
                    {QStringLiteral("problem"), file.problem()}});
            } else {
                console.out(shownPath(path) + separator + file.problem());
            }
            result = unreadable ? Failure : qMax(result, int(Finding));
            continue;
        }
        const ParameterBlock stored = file.block();
        // A new form for each file, so that values and adjustments of one cannot turn up in the
        // findings of the next.
        FormModel form;
        form.fill(stored);
        const QVector<ParameterText::Finding> findings =
            ParameterText::findings(stored, form.build(), form.takeAdjustments());
        if (!findings.isEmpty())
            result = qMax(result, int(Finding));
        // This stands before the JSON branch, so quiet thins out the document as well: three files
        // without findings leave an empty list, which finish() still closes.
        if (findings.isEmpty() && quiet)
            continue;
        if (json) {
            QJsonArray list;
            for (const ParameterText::Finding &f : findings)
                list.append(QJsonObject{{QStringLiteral("field"), f.key}, {QStringLiteral("text"), f.text}});
            files->add(QJsonObject{
                {QStringLiteral("file"), path},
                {QStringLiteral("status"), findings.isEmpty() ? QStringLiteral("ok") : QStringLiteral("finding")},
                {QStringLiteral("findings"), list}});
            continue;
        }
        if (findings.isEmpty()) {
            console.out(shownPath(path) + separator + tr("OK"));
            continue;
        }
        QString lines;
        for (const ParameterText::Finding &f : findings)
            lines += shownPath(path) + separator + f.text + QLatin1Char('\n');
        // out() adds the last line break itself; without the chop a blank line would follow each
        // file. Two findings give two lines, each with the path in front.
        lines.chop(1);
        console.out(lines);
    }
    if (files)
        files->finish();
    return result;
}
