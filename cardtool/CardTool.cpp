#include "cardtool/CardTool.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "cardtool/CardFile.h"
#include "cardtool/Console.h"
#include "cardtool/CsvReader.h"
#include "cardtool/ParameterText.h"
#include "params/CardFilePath.h"
#include "params/FormModel.h"
#include "params/SafeFileAccess.h"

namespace {

const char *const Commands[] = {"show", "check", "new", "set", "card", "batch"};

// The column of a batch file that names the file to write.
const QLatin1String FileColumn("file");

// A batch file of a few thousand rows is some hundred kilobytes.
constexpr int LargestCsv = 16 * 1024 * 1024;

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
    parser.setApplicationDescription(
        tr("Zeigt, prüft und schreibt Parameter Dateien und SD-Karten-Dateien des TAUVO.\n"
           "\n"
           "Befehle:\n"
           "  show DATEI [--json]             Parameter einer Datei anzeigen\n"
           "  check DATEI...                  prüfen, was das Programm beim Öffnen ändern würde\n"
           "  new AUSGABE [Werte]             Projektdatei aus den eingebauten Parametern\n"
           "  set DATEI [Werte] [-o AUSGABE]  Werte einer Projektdatei ändern\n"
           "  card PROJEKT LAUFWERK [--rev02] [--clock now]\n"
           "                                  TAUVOSET.DAT auf die SD-Karte schreiben\n"
           "  batch CSV --template DATEI --out-dir ORDNER\n"
           "                                  eine Projektdatei je Zeile einer CSV-Datei\n"
           "\n"
           "Exit-Status: 0 Erfolg, 1 Befund oder abgelehnte Eingabe, 2 falscher Aufruf oder\n"
           "nicht lesbare bzw. nicht schreibbare Datei.\n"
           "tauvo-card BEFEHL --help zeigt die Optionen eines Befehls."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();

    const QString command = arguments.size() > 1 ? arguments.at(1) : QString();
    bool known = false;
    for (const char *c : Commands)
        known = known || command == QLatin1String(c);

    const QCommandLineOption jsonOption(QStringLiteral("json"),
                                        tr("Als JSON-Objekt mit englischen Schlüsseln ausgeben."));
    const QCommandLineOption outputOption(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                          tr("In diese Datei schreiben statt in DATEI."), tr("AUSGABE"));
    const QCommandLineOption rev02Option(QStringLiteral("rev02"),
                                         tr("Für Firmware Rev. 02 schreiben (sonst die ältere Variante)."));
    const QCommandLineOption clockOption(QStringLiteral("clock"),
                                         tr("Datum und Uhrzeit der Karte setzen, now für jetzt."),
                                         QStringLiteral("now|YYYY-MM-DDTHH:MM"));
    const QCommandLineOption templateOption(QStringLiteral("template"), tr("Projektdatei, von der jede Zeile ausgeht."),
                                            tr("DATEI"));
    const QCommandLineOption outDirOption(QStringLiteral("out-dir"), tr("Ordner für die neuen Projektdateien."),
                                          tr("ORDNER"));

    if (!known) {
        parser.addPositionalArgument(tr("BEFEHL"), tr("show, check, new, set, card oder batch"), tr("BEFEHL"));
    } else if (command == QLatin1String("show")) {
        parser.addPositionalArgument(command, tr("Parameter einer Projekt- oder Kartendatei anzeigen."));
        parser.addPositionalArgument(tr("DATEI"), tr("Projektdatei oder TAUVOSET.DAT."));
        parser.addOption(jsonOption);
    } else if (command == QLatin1String("check")) {
        parser.addPositionalArgument(command, tr("Prüfen, ob das Programm die Dateien unverändert öffnet."));
        parser.addPositionalArgument(tr("DATEI"), tr("Projektdateien."), tr("DATEI..."));
    } else if (command == QLatin1String("new")) {
        parser.addPositionalArgument(command, tr("Projektdatei aus den eingebauten Parametern schreiben."));
        parser.addPositionalArgument(tr("AUSGABE"), tr("Die neue Projektdatei."));
        parser.addOptions(ValueOptions::options());
    } else if (command == QLatin1String("set")) {
        parser.addPositionalArgument(command, tr("Werte einer Projektdatei ändern."));
        parser.addPositionalArgument(tr("DATEI"), tr("Die Projektdatei."));
        parser.addOptions(ValueOptions::options());
        parser.addOption(outputOption);
    } else if (command == QLatin1String("card")) {
        parser.addPositionalArgument(command, tr("TAUVOSET.DAT auf eine SD-Karte schreiben."));
        parser.addPositionalArgument(tr("PROJEKT"), tr("Die Projektdatei."));
        parser.addPositionalArgument(tr("LAUFWERK"), tr("Wurzelordner der SD-Karte."));
        parser.addOption(rev02Option);
        parser.addOption(clockOption);
    } else {
        parser.addPositionalArgument(command, tr("Eine Projektdatei je Zeile einer CSV-Datei schreiben."));
        parser.addPositionalArgument(QStringLiteral("CSV"),
                                     tr("Kopfzeile mit den Spalten file und den Werte-Optionen ohne --."));
        parser.addOption(templateOption);
        parser.addOption(outDirOption);
        parser.addOptions(ValueOptions::options());
    }

    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(versionOption))
        parser.showVersion();
    if (parser.isSet(helpOption))
        parser.showHelp(Success);
    if (!known) {
        return usageError(command.isEmpty() ? tr("Kein Befehl angegeben.")
                                            : tr("Unbekannter Befehl \"%1\".").arg(command));
    }

    QStringList args = parser.positionalArguments();
    args.removeFirst();
    auto wrongCount = [this, &command]() { return usageError(tr("Falsche Zahl von Argumenten für %1.").arg(command)); };

    if (command == QLatin1String("show"))
        return args.size() == 1 ? show(args.first(), parser.isSet(jsonOption)) : wrongCount();
    if (command == QLatin1String("check"))
        return args.isEmpty() ? wrongCount() : check(args);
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
    return batch(args.first(), parser.value(templateOption), parser.value(outDirOption));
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
    console.err(tr("%1: nicht geschrieben: %2").arg(path, outcome.reason()));
    return false;
}

int CardTool::openProject(const QString &path, FormModel &form, bool *legacy)
{
    const CardFile file = CardFile::read(path);
    if (!file.accepted()) {
        console.err(path + QStringLiteral(": ") + file.problem());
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
        console.err(tr("%1: beim Öffnen: %2").arg(path, change));
}

int CardTool::show(const QString &path, bool json)
{
    const CardFile file = CardFile::read(path);
    const bool legacy = file.status() == CardFile::Legacy;
    if (file.status() != CardFile::Current && !legacy) {
        console.err(path + QStringLiteral(": ") + file.problem());
        return file.status() == CardFile::Unreadable ? Failure : Finding;
    }
    if (json) {
        console.outRaw(ParameterText::json(file.block(), legacy));
        return Success;
    }
    for (const QString &line : ParameterText::show(file.block(), legacy))
        console.out(line);
    return Success;
}

int CardTool::check(const QStringList &paths)
{
    int result = Success;
    const QString separator = QStringLiteral(": ");
    for (const QString &path : paths) {
        const CardFile file = CardFile::read(path);
        if (!file.accepted()) {
            console.out(path + separator + file.problem());
            result = file.status() == CardFile::Unreadable ? Failure : qMax(result, int(Finding));
            continue;
        }
        const ParameterBlock stored = file.block();
        FormModel form;
        form.fill(stored);
        const QStringList changes = ParameterText::changes(stored, form.build(), form.takeAdjustments());
        if (changes.isEmpty()) {
            console.out(path + separator + tr("OK"));
            continue;
        }
        QString lines;
        for (const QString &change : changes)
            lines += path + separator + change + QLatin1Char('\n');
        lines.chop(1);
        console.out(lines);
        result = qMax(result, int(Finding));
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
    for (const ValueOptions::Change &change : changes) {
        for (const QString &line : ValueOptions::apply(form, change))
            console.err(QStringLiteral("--%1: %2").arg(change.option, line));
    }
    // A card file for an older device stays one, as the window's
    // "Speichern" keeps it: the device could not read the current variant.
    const ParameterBlock block = form.build();
    return writeBlock(target, legacy ? block.legacyCardVariant().toByteArray() : block.toByteArray(), ChosenName)
               ? Success
               : Failure;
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
        console.err(tr("%1: nicht geschrieben: %2").arg(drive, FileOutcome(FileOutcome::BadName).reason()));
        return Failure;
    }
    if (!QFileInfo(drive).isDir()) {
        console.err(tr("%1: kein Ordner").arg(drive));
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

int CardTool::batch(const QString &csv, const QString &templatePath, const QString &outDir)
{
    const CardFile templateFile = CardFile::read(templatePath);
    if (!templateFile.accepted()) {
        console.err(templatePath + QStringLiteral(": ") + templateFile.problem());
        return templateFile.status() == CardFile::Unreadable ? Failure : Finding;
    }
    if (!QFileInfo(outDir).isDir()) {
        console.err(tr("%1: kein Ordner").arg(outDir));
        return Failure;
    }
    QByteArray csvBytes;
    const FileOutcome csvRead = readRegularFile(csv, LargestCsv, &csvBytes);
    if (!csvRead) {
        console.err(tr("%1: nicht lesbar: %2").arg(csv, csvRead.reason()));
        return Failure;
    }
    if (csvBytes.size() > LargestCsv) {
        console.err(tr("%1: abgelehnt: größer als %2 MB").arg(csv).arg(LargestCsv / (1024 * 1024)));
        return Failure;
    }
    QString text = QString::fromUtf8(csvBytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    QVector<CsvReader::Record> records;
    QString error;
    if (!CsvReader::parse(text, &records, &error)) {
        console.err(csv + QStringLiteral(": ") + error);
        return Finding;
    }
    if (records.isEmpty()) {
        console.err(tr("%1: keine Kopfzeile").arg(csv));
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
            errors << tr("Zeile %1: Spalte \"%2\" kommt doppelt vor").arg(header.line).arg(column);
        seen.insert(column);
        if (column == FileColumn)
            fileColumn = i;
        else if (!ValueOptions::isValueOption(column))
            errors << tr("Zeile %1: unbekannte Spalte \"%2\"").arg(header.line).arg(column);
    }
    if (fileColumn < 0)
        errors << tr("Zeile %1: die Spalte \"file\" fehlt").arg(header.line);
    if (!errors.isEmpty()) {
        for (const QString &e : errors)
            console.err(csv + QStringLiteral(": ") + e);
        return Finding;
    }

    // Every row is checked and built before the first file is written.
    FormModel start;
    reportOpening(templatePath, templateFile.block(), start);

    struct Output
    {
        QString path;
        QByteArray bytes;
    };
    QVector<Output> outputs;
    QSet<QString> names;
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
            errors << tr("%1: \"%2\" ist kein Dateiname im Ausgabeordner").arg(where, name);
            continue;
        }
        if (names.contains(name)) {
            errors << tr("%1: die Datei \"%2\" steht schon in einer früheren Zeile").arg(where, name);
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

        FormModel form;
        form.fill(templateFile.block());
        form.takeAdjustments(); // reported once above
        for (const ValueOptions::Change &change : qAsConst(changes)) {
            for (const QString &line : ValueOptions::apply(form, change))
                notes << QStringLiteral("%1: %2: %3").arg(where, change.option, line);
        }
        outputs.append({QDir(outDir).filePath(name), form.build().toByteArray()});
    }
    if (!errors.isEmpty()) {
        for (const QString &e : qAsConst(errors))
            console.err(csv + QStringLiteral(": ") + e);
        console.err(tr("Keine Datei geschrieben."));
        return Finding;
    }
    for (const QString &note : qAsConst(notes))
        console.err(csv + QStringLiteral(": ") + note);
    for (const Output &output : qAsConst(outputs)) {
        if (!writeBlock(output.path, output.bytes, ChosenName))
            return Failure;
    }
    return Success;
}
