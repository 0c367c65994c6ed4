#include "cardtool/CardTool.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cstdio>

#include "cardtool/CardFile.h"
#include "cardtool/Console.h"
#include "cardtool/CsvReader.h"
#include "cardtool/ParameterText.h"
#include "params/CardFilePath.h"
#include "params/FileBatch.h"
#include "params/FormModel.h"
#include "params/SafeFileAccess.h"

namespace {

const char *const Commands[] = {"show", "check", "new", "set", "card", "batch"};

// The column of a batch file that names the file to write.
const QLatin1String FileColumn("file");

// A batch file of a few thousand rows is some hundred kilobytes.
constexpr int LargestCsv = 16 * 1024 * 1024;

// The name that stands for standard input or standard output.
const QLatin1String StandardStream("-");

// The program's name in the help, whatever path it was started by.
const QLatin1String ProgramName("tauvo-card");

} // namespace

CardTool::CardTool(Console &console)
    : console(console)
{ }

int CardTool::usageError(const QString &text)
{
    console.err(text);
    console.err(tr("Aufruf: tauvo-card BEFEHL [Optionen], Übersicht mit tauvo-card --help"));
    return Failure;
}

int CardTool::run(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Our own help option rather than Qt's, which would add --help-all
    // with Qt's options to every help.
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                        tr("Diese Hilfe anzeigen."));
    parser.addOption(helpOption);

    const QString command = arguments.size() > 1 ? arguments.at(1) : QString();
    bool known = false;
    for (const char *c : Commands)
        known = known || command == QLatin1String(c);

    const QCommandLineOption jsonOption(QStringLiteral("json"),
                                        tr("Als JSON-Dokument mit englischen Schlüsseln ausgeben."));
    const QCommandLineOption quietOption(QStringList{QStringLiteral("q"), QStringLiteral("quiet")},
                                         tr("Nichts ausgeben für Dateien ohne Befund."));
    const QCommandLineOption outputOption(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                          tr("In diese Datei schreiben statt in DATEI, - für die Standardausgabe."),
                                          tr("AUSGABE"));
    const QCommandLineOption rev02Option(QStringLiteral("rev02"),
                                         tr("Für Firmware Rev. 02 schreiben (sonst die ältere Variante)."));
    const QCommandLineOption clockOption(QStringLiteral("clock"),
                                         tr("Datum und Uhrzeit der Karte setzen, now für jetzt."),
                                         QStringLiteral("now|YYYY-MM-DDTHH:MM[:SS]"));
    const QCommandLineOption templateOption(QStringLiteral("template"), tr("Projektdatei, von der jede Zeile ausgeht."),
                                            tr("DATEI"));
    const QCommandLineOption outDirOption(QStringLiteral("out-dir"), tr("Ordner für die neuen Projektdateien."),
                                          tr("ORDNER"));

    // A command's help shows that command and its options only; the
    // overview of all commands belongs to the help without one.
    QCommandLineOption versionOption(QStringLiteral("version"));
    if (!known) {
        parser.setApplicationDescription(
            tr("Zeigt, prüft und schreibt Parameter Dateien und SD-Karten-Dateien des TAUVO.\n"
               "\n"
               "Befehle:\n"
               "  show DATEI... [--json]          Parameter von Dateien anzeigen\n"
               "  check DATEI... [--json] [-q]    prüfen, was das Programm beim Öffnen ändern würde\n"
               "  new AUSGABE [Werte]             Projektdatei aus den eingebauten Parametern\n"
               "  set DATEI [Werte] [-o AUSGABE]  Werte einer Projektdatei ändern\n"
               "  card PROJEKT LAUFWERK [--rev02] [--clock now]\n"
               "                                  TAUVOSET.DAT auf die SD-Karte schreiben\n"
               "  batch CSV --template DATEI --out-dir ORDNER [Werte]\n"
               "                                  eine Projektdatei je Zeile einer CSV-Datei\n"
               "\n"
               "- steht für die Standardeingabe (show, check) oder die Standardausgabe (new, set -o).\n"
               "Exit-Status: 0 Erfolg, 1 Befund oder abgelehnte Eingabe, 2 falscher Aufruf oder\n"
               "nicht lesbare bzw. nicht schreibbare Datei.\n"
               "tauvo-card BEFEHL --help zeigt die Optionen eines Befehls."));
        versionOption = parser.addVersionOption();
        parser.addPositionalArgument(tr("BEFEHL"), tr("show, check, new, set, card oder batch"), tr("BEFEHL"));
    } else if (command == QLatin1String("show")) {
        parser.setApplicationDescription(tr("Parameter von Projekt- oder Kartendateien anzeigen."));
        parser.addPositionalArgument(command, tr("Der Befehl."));
        parser.addPositionalArgument(tr("DATEI"), tr("Projektdateien oder TAUVOSET.DAT, - für die Standardeingabe."),
                                     tr("DATEI..."));
        parser.addOption(jsonOption);
    } else if (command == QLatin1String("check")) {
        parser.setApplicationDescription(tr("Prüfen, ob das Programm die Dateien unverändert öffnet."));
        parser.addPositionalArgument(command, tr("Der Befehl."));
        parser.addPositionalArgument(tr("DATEI"), tr("Projektdateien, - für die Standardeingabe."), tr("DATEI..."));
        parser.addOption(jsonOption);
        parser.addOption(quietOption);
    } else if (command == QLatin1String("new")) {
        parser.setApplicationDescription(tr("Projektdatei aus den eingebauten Parametern schreiben; die Werte gelten "
                                            "in der angegebenen Reihenfolge."));
        parser.addPositionalArgument(command, tr("Der Befehl."));
        parser.addPositionalArgument(tr("AUSGABE"), tr("Die neue Projektdatei, - für die Standardausgabe."));
        parser.addOptions(ValueOptions::options());
    } else if (command == QLatin1String("set")) {
        parser.setApplicationDescription(tr("Werte einer Projektdatei ändern, in der angegebenen Reihenfolge."));
        parser.addPositionalArgument(command, tr("Der Befehl."));
        parser.addPositionalArgument(tr("DATEI"), tr("Die Projektdatei."));
        parser.addOptions(ValueOptions::options());
        parser.addOption(outputOption);
    } else if (command == QLatin1String("card")) {
        parser.setApplicationDescription(tr("TAUVOSET.DAT auf eine SD-Karte schreiben."));
        parser.addPositionalArgument(command, tr("Der Befehl."));
        parser.addPositionalArgument(tr("PROJEKT"), tr("Die Projektdatei."));
        parser.addPositionalArgument(tr("LAUFWERK"), tr("Wurzelordner der SD-Karte."));
        parser.addOption(rev02Option);
        parser.addOption(clockOption);
    } else {
        parser.setApplicationDescription(
            tr("Eine Projektdatei je Zeile einer CSV-Datei schreiben: alle oder keine.\n"
               "Jede Zeile geht von der Vorlage aus; dann gelten die Werte-Optionen in der\n"
               "angegebenen Reihenfolge, dann die Zellen der Zeile von links nach rechts.\n"
               "Die CSV-Datei darf UTF-8, Windows-1252 oder UTF-16 (mit BOM) sein."));
        parser.addPositionalArgument(command, tr("Der Befehl."));
        parser.addPositionalArgument(QStringLiteral("CSV"),
                                     tr("Kopfzeile mit den Spalten file und den Werte-Optionen ohne --."));
        parser.addOption(templateOption);
        parser.addOption(outDirOption);
        parser.addOptions(ValueOptions::options());
    }

    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (!known && parser.isSet(versionOption)) {
        // Through the console rather than Qt's showVersion(), which exits
        // with 0 even when the line never arrived.
        console.out(QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion());
        return Success;
    }
    if (parser.isSet(helpOption))
        return showHelp(parser);
    if (!known) {
        return usageError(command.isEmpty() ? tr("Kein Befehl angegeben.")
                                            : tr("Unbekannter Befehl \"%1\".").arg(command));
    }

    QStringList args = parser.positionalArguments();
    args.removeFirst();
    auto wrongCount = [this, &command]() { return usageError(tr("Falsche Zahl von Argumenten für %1.").arg(command)); };

    if (command == QLatin1String("show"))
        return args.isEmpty() ? wrongCount() : show(args, parser.isSet(jsonOption));
    if (command == QLatin1String("check"))
        return args.isEmpty() ? wrongCount() : check(args, parser.isSet(jsonOption), parser.isSet(quietOption));
    if (command == QLatin1String("new") || command == QLatin1String("set")) {
        if (args.size() != 1)
            return wrongCount();
        QVector<ValueOptions::Change> changes;
        if (!valueChanges(parser, &changes))
            return Failure;
        if (command == QLatin1String("new"))
            return write(QString(), args.first(), changes);
        const QString target = parser.isSet(outputOption) ? parser.value(outputOption) : args.first();
        return write(args.first(), target, changes);
    }
    if (command == QLatin1String("card")) {
        if (args.size() != 2)
            return wrongCount();
        return card(args.at(0), args.at(1), parser.isSet(rev02Option), parser.value(clockOption));
    }
    if (args.size() != 1)
        return wrongCount();
    if (!parser.isSet(templateOption) || !parser.isSet(outDirOption))
        return usageError(tr("batch braucht --template und --out-dir."));
    QVector<ValueOptions::Change> changes;
    if (!valueChanges(parser, &changes))
        return Failure;
    return batch(args.first(), parser.value(templateOption), parser.value(outDirOption), changes);
}

int CardTool::showHelp(const QCommandLineParser &parser)
{
    // Qt names the program by the path it was started with; the usage
    // line is meant to be typed, so it gets the plain name.
    QString text = parser.helpText();
    const int lineEnd = text.indexOf(QLatin1Char('\n'));
    QString usage = text.left(lineEnd);
    const QString started = QCoreApplication::arguments().value(0);
    if (!started.isEmpty())
        usage.replace(started, ProgramName);
    console.outRaw((usage + text.mid(lineEnd)).toUtf8());
    return Success;
}

bool CardTool::valueChanges(const QCommandLineParser &parser, QVector<ValueOptions::Change> *changes)
{
    // optionNames() keeps the order of the command line, a repeated option
    // once per use; values() has its values in the same order.
    QHash<QString, int> used;
    for (const QString &name : parser.optionNames()) {
        if (!ValueOptions::isValueOption(name))
            continue;
        const int index = used[name]++;
        ValueOptions::Change change;
        QString error;
        if (!ValueOptions::parse(name, parser.values(name).at(index), &change, &error)) {
            usageError(error);
            return false;
        }
        changes->append(change);
    }
    return true;
}

bool CardTool::writeBlock(const QString &path, const QByteArray &bytes, Target target)
{
    // A name the user gave follows a link to its file and refuses a pipe or
    // device; the card file's fixed name replaces whatever stands there.
    const FileOutcome outcome = target == FixedName ? writeFileReplacingLinks(path, bytes)
                                                    : writeFileAtomically(path, bytes);
    if (outcome)
        return true;
    reportNotWritten(path, outcome);
    return false;
}

void CardTool::reportNotWritten(const QString &path, const FileOutcome &outcome)
{
    // A rewrite in place whose last steps failed has put the new block
    // there all the same; "not written" would be untrue.
    if (outcome.kind() == FileOutcome::Unconfirmed)
        console.err(
            tr("%1: geschrieben, aber nicht sicher auf dem Datenträger: %2").arg(shownPath(path), outcome.reason()));
    else
        console.err(tr("%1: nicht geschrieben: %2").arg(shownPath(path), outcome.reason()));
}

bool CardTool::writeOutput(const QString &path, const QByteArray &bytes)
{
    if (path != StandardStream)
        return writeBlock(path, bytes, ChosenName);
    // A failed write to standard output is reported once, with its
    // reason, when the run ends.
    console.outRaw(bytes);
    console.flush();
    return console.outputError() == 0;
}

CardFile CardTool::readInput(const QString &path)
{
    if (path != StandardStream)
        return CardFile::read(path);
    // Standard input is a stream, not a user's file, and may never end
    // (/dev/zero): one byte more than a block is all it takes to judge it.
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return CardFile();
    return CardFile::fromContent(input.read(ParameterBlock::Size + 1), true);
}

QString CardTool::shownPath(const QString &path)
{
    return ParameterText::escaped(path);
}

int CardTool::openProject(const QString &path, FormModel &form, bool *legacy)
{
    const CardFile file = CardFile::read(path);
    if (!file.accepted()) {
        console.err(shownPath(path) + QStringLiteral(": ") + file.problem());
        return file.status() == CardFile::Unreadable ? Failure : Finding;
    }
    if (legacy)
        *legacy = file.status() == CardFile::Legacy;
    reportOpening(path, file.block(), form);
    return Success;
}

void CardTool::reportOpening(const QString &path, const ParameterBlock &stored, FormModel &form)
{
    // Said field by field, stored against opened, as check says it: the
    // fill's own steps (a partner moved and moved back) would only confuse.
    form.fill(stored);
    const QVector<FormAdjustment> adjustments = form.takeAdjustments();
    for (const QString &change : ParameterText::changes(stored, form.build(), adjustments, true))
        console.err(tr("%1: beim Öffnen: %2").arg(shownPath(path), change));
}

int CardTool::show(const QStringList &paths, bool json)
{
    int result = Success;
    const bool several = paths.size() > 1;
    QJsonArray files;
    for (const QString &path : paths) {
        const CardFile file = readInput(path);
        const bool legacy = file.status() == CardFile::Legacy;
        if (file.status() != CardFile::Current && !legacy) {
            console.err(shownPath(path) + QStringLiteral(": ") + file.problem());
            result = file.status() == CardFile::Unreadable ? Failure : qMax(result, int(Finding));
            if (json && several)
                files.append(QJsonObject{{QStringLiteral("file"), path}, {QStringLiteral("error"), file.problem()}});
            continue;
        }
        if (json) {
            if (!several) {
                console.outRaw(ParameterText::json(file.block(), legacy));
                continue;
            }
            QJsonObject object = ParameterText::jsonObject(file.block(), legacy);
            object.insert(QStringLiteral("file"), path);
            files.append(object);
            continue;
        }
        // Several files as blocks with their name above, like head(1).
        if (several)
            console.out(tr("%1:").arg(shownPath(path)));
        for (const QString &line : ParameterText::show(file.block(), legacy))
            console.out(several ? QStringLiteral("  ") + line : line);
    }
    if (json && several) {
        const QJsonObject document{{QStringLiteral("formatVersion"), ParameterText::JsonFormatVersion},
                                   {QStringLiteral("files"), files}};
        console.outRaw(QJsonDocument(document).toJson(QJsonDocument::Indented));
    }
    return result;
}

int CardTool::check(const QStringList &paths, bool json, bool quiet)
{
    int result = Success;
    const QString separator = QStringLiteral(": ");
    QJsonArray files;
    for (const QString &path : paths) {
        const CardFile file = readInput(path);
        if (!file.accepted()) {
            const bool unreadable = file.status() == CardFile::Unreadable;
            if (json) {
                files.append(QJsonObject{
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
        FormModel form;
        form.fill(stored);
        const QVector<ParameterText::Finding> findings =
            ParameterText::findings(stored, form.build(), form.takeAdjustments());
        if (!findings.isEmpty())
            result = qMax(result, int(Finding));
        if (findings.isEmpty() && quiet)
            continue;
        if (json) {
            QJsonArray list;
            for (const ParameterText::Finding &f : findings)
                list.append(QJsonObject{{QStringLiteral("field"), f.key}, {QStringLiteral("text"), f.text}});
            files.append(QJsonObject{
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
        lines.chop(1);
        console.out(lines);
    }
    if (json) {
        const QJsonObject document{{QStringLiteral("formatVersion"), ParameterText::JsonFormatVersion},
                                   {QStringLiteral("files"), files}};
        console.outRaw(QJsonDocument(document).toJson(QJsonDocument::Indented));
    }
    return result;
}

int CardTool::write(const QString &source, const QString &target, const QVector<ValueOptions::Change> &changes)
{
    FormModel form;
    bool legacy = false;
    if (!source.isEmpty()) {
        const int opened = openProject(source, form, &legacy);
        if (opened != Success)
            return opened;
    }
    applyChanges(form, changes);
    // A card file for an older device stays one, as the window's
    // "Speichern" keeps it: the device could not read the current variant.
    const ParameterBlock block = form.build();
    return writeOutput(target, legacy ? block.legacyCardVariant().toByteArray() : block.toByteArray()) ? Success
                                                                                                       : Failure;
}

void CardTool::applyChanges(FormModel &form, const QVector<ValueOptions::Change> &changes)
{
    for (const ValueOptions::Change &change : changes) {
        for (const QString &line : ValueOptions::apply(form, change))
            console.err(QStringLiteral("--%1: %2").arg(change.option, line));
    }
}

int CardTool::card(const QString &project, const QString &drive, bool rev02, const QString &clock)
{
    ValueOptions::Change clockChange;
    if (!clock.isEmpty()) {
        QString error;
        if (!ValueOptions::parse(QStringLiteral("clock"), clock, &clockChange, &error))
            return usageError(error);
    }
    if (!isValidFileName(drive)) {
        console.err(tr("%1: nicht geschrieben: %2").arg(shownPath(drive), FileOutcome(FileOutcome::BadName).reason()));
        return Failure;
    }
    if (!QFileInfo(drive).isDir()) {
        console.err(tr("%1: kein Ordner").arg(shownPath(drive)));
        return Failure;
    }

    FormModel form;
    const int opened = openProject(project, form);
    if (opened != Success)
        return opened;
    if (!clock.isEmpty()) {
        for (const QString &line : ValueOptions::apply(form, clockChange))
            console.err(QStringLiteral("--clock: ") + line);
    }

    const ParameterBlock block = form.build();
    const QByteArray bytes = rev02 ? block.toByteArray() : block.legacyCardVariant().toByteArray();
    return writeBlock(cardFilePath(drive), bytes, FixedName) ? Success : Failure;
}

int CardTool::batch(const QString &csv, const QString &templatePath, const QString &outDir,
                    const QVector<ValueOptions::Change> &options)
{
    const CardFile templateFile = CardFile::read(templatePath);
    if (!templateFile.accepted()) {
        console.err(shownPath(templatePath) + QStringLiteral(": ") + templateFile.problem());
        return templateFile.status() == CardFile::Unreadable ? Failure : Finding;
    }
    if (!QFileInfo(outDir).isDir()) {
        console.err(tr("%1: kein Ordner").arg(shownPath(outDir)));
        return Failure;
    }
    QByteArray csvBytes;
    const FileOutcome csvRead = readRegularFile(csv, LargestCsv, &csvBytes);
    if (!csvRead) {
        console.err(tr("%1: nicht lesbar: %2").arg(shownPath(csv), csvRead.reason()));
        return Failure;
    }
    if (csvBytes.size() > LargestCsv) {
        console.err(tr("%1: abgelehnt: größer als %2 MB").arg(shownPath(csv)).arg(LargestCsv / (1024 * 1024)));
        return Failure;
    }
    QString text;
    QString error;
    if (!decodeCsv(csv, csvBytes, &text, &error)) {
        console.err(shownPath(csv) + QStringLiteral(": ") + error);
        console.err(tr("Keine Datei geschrieben."));
        return Finding;
    }

    QVector<CsvReader::Record> records;
    if (!CsvReader::parse(text, &records, &error)) {
        console.err(shownPath(csv) + QStringLiteral(": ") + error);
        return Finding;
    }
    if (records.isEmpty()) {
        console.err(tr("%1: keine Kopfzeile").arg(shownPath(csv)));
        return Finding;
    }

    // The header: the file column and value options, each once.
    QStringList errors;
    const CsvReader::Record header = records.takeFirst();
    int fileColumn = -1;
    QSet<QString> seen;
    for (int i = 0; i < header.fields.size(); ++i) {
        const QString column = header.fields.at(i).trimmed();
        if (seen.contains(column))
            errors
                << tr("Zeile %1: Spalte \"%2\" kommt doppelt vor").arg(header.line).arg(ParameterText::escaped(column));
        seen.insert(column);
        if (column == FileColumn)
            fileColumn = i;
        else if (!ValueOptions::isValueOption(column))
            errors << tr("Zeile %1: unbekannte Spalte \"%2\"").arg(header.line).arg(ParameterText::escaped(column));
    }
    if (fileColumn < 0)
        errors << tr("Zeile %1: die Spalte \"file\" fehlt").arg(header.line);
    if (!errors.isEmpty()) {
        for (const QString &e : errors)
            console.err(shownPath(csv) + QStringLiteral(": ") + e);
        return Finding;
    }

    // Every row is checked and built before the first file is written.
    // Each starts from the template with the options applied, in the
    // order given; their adjustments are the same for every row and are
    // said once.
    FormModel start;
    reportOpening(templatePath, templateFile.block(), start);
    applyChanges(start, options);

    FileBatch outputs;
    QSet<QString> names;
    bool unwritable = false;
    QStringList notes;
    for (const CsvReader::Record &row : qAsConst(records)) {
        const QString where = tr("Zeile %1").arg(row.line);
        if (row.fields.size() != header.fields.size()) {
            errors << tr("%1: %2 Felder statt %3").arg(where).arg(row.fields.size()).arg(header.fields.size());
            continue;
        }
        const QString name = row.fields.at(fileColumn).trimmed();
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
            || name.contains(QLatin1Char('/'))) {
            errors << tr("%1: \"%2\" ist kein Dateiname im Ausgabeordner").arg(where, ParameterText::escaped(name));
            continue;
        }
        const QString target = QDir(outDir).filePath(name);
        // As for a single file: a folder, pipe or device at a row's name
        // cannot be written, and is found before anything is.
        const FileOutcome writable = checkFileTarget(target, LinkPolicy::FollowToRegularFile);
        if (!writable) {
            errors << tr("%1: %2: nicht geschrieben: %3").arg(where, shownPath(target), writable.reason());
            unwritable = true;
            continue;
        }
        if (names.contains(name)) {
            errors << tr("%1: die Datei \"%2\" steht schon in einer früheren Zeile")
                          .arg(where, ParameterText::escaped(name));
            continue;
        }
        names.insert(name);

        QVector<ValueOptions::Change> changes;
        bool rowOk = true;
        for (int i = 0; i < row.fields.size(); ++i) {
            const QString value = row.fields.at(i);
            if (i == fileColumn || value.isEmpty())
                continue;
            ValueOptions::Change change;
            QString parseError;
            if (!ValueOptions::parse(header.fields.at(i).trimmed(), value, &change, &parseError)) {
                errors << where + QStringLiteral(": ") + parseError;
                rowOk = false;
                continue;
            }
            changes.append(change);
        }
        if (!rowOk)
            continue;

        FormModel form = start;
        for (const ValueOptions::Change &change : qAsConst(changes)) {
            for (const QString &line : ValueOptions::apply(form, change))
                notes << QStringLiteral("%1: %2: %3").arg(where, change.option, line);
        }
        outputs.add(target, form.build().toByteArray());
    }
    if (!errors.isEmpty()) {
        for (const QString &e : qAsConst(errors))
            console.err(shownPath(csv) + QStringLiteral(": ") + e);
        console.err(tr("Keine Datei geschrieben."));
        return unwritable ? Failure : Finding;
    }
    for (const QString &note : qAsConst(notes))
        console.err(shownPath(csv) + QStringLiteral(": ") + note);
    return writeBatch(outputs);
}

bool CardTool::decodeCsv(const QString &csv, const QByteArray &bytes, QString *text, QString *error)
{
    CsvReader::Encoding encoding = CsvReader::Utf8;
    if (!CsvReader::decode(bytes, text, &encoding, error))
        return false;
    // Said because a guess can be wrong: a file in another code page
    // reads as Windows-1252 too, with other letters.
    if (encoding == CsvReader::Windows1252)
        console.err(tr("%1: kein gültiges UTF-8, gelesen als Windows-1252").arg(shownPath(csv)));
    else if (encoding == CsvReader::Utf16)
        console.err(tr("%1: gelesen als UTF-16").arg(shownPath(csv)));
    return true;
}

int CardTool::writeBatch(FileBatch &outputs)
{
    FileBatch::Progress progress;
    if (console.errIsTerminal()) {
        progress = [this](int done, int total) {
            console.progress(tr("%1 von %2 Dateien geschrieben").arg(done).arg(total));
        };
    }
    const FileBatch::Outcome outcome = outputs.write(progress);
    console.endProgress();
    switch (outcome) {
    case FileBatch::Ok:
        return Success;
    case FileBatch::SameFile:
        console.err(tr("%1: nicht geschrieben: dieselbe Datei wie %2")
                        .arg(shownPath(outputs.failedPath()), shownPath(outputs.clashingPath())));
        console.err(tr("Keine Datei geschrieben."));
        return Finding;
    case FileBatch::TargetNotRegular:
    case FileBatch::WriteFailed:
    case FileBatch::RenameFailed:
        break;
    }
    reportNotWritten(outputs.failedPath(), outputs.failedOutcome());
    if (outcome != FileBatch::RenameFailed) {
        console.err(tr("Keine Datei geschrieben."));
        return Failure;
    }
    const QStringList placed = outputs.placed();
    if (placed.isEmpty()) {
        console.err(tr("Keine Datei geschrieben."));
    } else {
        console.err(tr("Schon ersetzt, die übrigen nicht geschrieben:"));
        for (const QString &path : placed)
            console.err(shownPath(path));
    }
    return Failure;
}
