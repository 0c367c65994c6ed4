// The subcommand that writes one project file per row of a spreadsheet:
// batch.

#include "cardtool/CardTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <vector>

#include "cardtool/CardFile.h"
#include "cardtool/Console.h"
#include "cardtool/GivenValues.h"
#include "cardtool/ParameterText.h"
#include "cardtool/StopSignals.h"
#include "cardtool/Workbook.h"
#include "params/FileBatch.h"
#include "params/FormModel.h"
#include "params/SafeFileAccess.h"
#include "params/TemporaryFiles.h"

// What the header's columns stand for: the file column and, for every
// other column, the option it sets.
struct BatchColumns
{
    int file = -1;
    QStringList options; // per column; FileColumn for the file's
    QStringList titles;  // per column, as the sheet writes them
    QStringList names;   // per column, as messages name it: letter and title
};

namespace {

// The titles of the column that names the file to write.
const char *const FileTitles[] = {"file", "Datei"};

// The key of the file column among the options' names.
const QLatin1String FileColumn("file");

// A batch file of a few thousand rows is some hundred kilobytes.
constexpr int LargestCsv = 16 * 1024 * 1024;

bool isFileTitle(const QString &title)
{
    for (const char *name : FileTitles) {
        if (title.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A column as the spreadsheet names it: A to Z, then AA, AB, ...
QString columnLetter(int index)
{
    QString letters;
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar('A' + (n - 1) % 26));
    return letters;
}

// A cell's column as the user finds it in the sheet: its letter and its
// title as written.
// Made once per column: every cell of every row is named by it.
QString columnName(const BatchColumns &columns, int index)
{
    return columns.names.at(index);
}

// A column the batch leaves out: a notes column ("Bemerkung", "Mieter")
// the user named with --ignore-column, or whose title starts with "#".
const QLatin1String IgnoredColumn("#");

bool ignored(const QString &title, const QStringList &ignoredTitles)
{
    if (title.startsWith(QLatin1Char('#')))
        return true;
    for (const QString &t : ignoredTitles) {
        if (title.compare(t.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

BatchColumns columnsOf(const CsvReader::Record &header, const QStringList &ignoredTitles, QStringList *errors)
{
    BatchColumns columns;
    QHash<QString, int> seen; // option -> column
    bool unknown = false;
    for (int i = 0; i < header.fields.size(); ++i) {
        const QString title = header.fields.at(i).trimmed();
        columns.titles << title;
        columns.names << CardTool::tr("Spalte %1 „%2“").arg(columnLetter(i), ParameterText::escaped(title));
        const QString where = CardTool::tr("Zeile %1, %2").arg(header.line).arg(columnName(columns, i));
        if (ignored(title, ignoredTitles)) {
            columns.options << IgnoredColumn;
            continue;
        }
        const QString option = isFileTitle(title) ? QString(FileColumn) : ValueOptions::optionForTitle(title);
        columns.options << option;
        if (option.isEmpty()) {
            QStringList known;
            for (const char *name : FileTitles)
                known << QLatin1String(name);
            known << ValueOptions::titles();
            *errors
                << CardTool::tr("%1: unbekannte Spalte; bekannt sind: %2").arg(where, known.join(QStringLiteral(", ")));
            unknown = true;
            continue;
        }
        if (seen.contains(option))
            *errors
                << CardTool::tr("%1: dieselbe Einstellung wie %2").arg(where, columnName(columns, seen.value(option)));
        else
            seen.insert(option, i);
        if (option == FileColumn)
            columns.file = i;
    }
    if (unknown)
        *errors << CardTool::tr("--ignore-column TITEL oder ein # vor dem Titel lässt eine Spalte aus.");
    if (columns.file < 0)
        *errors << CardTool::tr("Zeile %1: die Spalte \"file\" fehlt").arg(header.line);
    return columns;
}

// The header is the first record with a file column, so that a sheet's
// title and blank rows above it are passed over; the first record when
// none has one (its columns are then refused with their reasons).
bool hasFileTitle(const CsvReader::Record &record)
{
    for (const QString &field : record.fields) {
        if (isFileTitle(field.trimmed()))
            return true;
    }
    return false;
}

// The rows' file names, each with its row, for finding a name given
// twice: the names one after another in one array and a table of their
// places, some thirty bytes a row.
class NamesSeen
{
public:
    explicit NamesSeen(int expected)
    {
        int capacity = 16;
        while (capacity < expected * 2)
            capacity *= 2;
        places.assign(size_t(capacity), 0);
        names.reserve(size_t(expected));
    }

    // The row of an earlier name alike, or 0 after taking this one in.
    int earlierRow(const QString &name, int row)
    {
        const QByteArray utf8 = name.toUtf8();
        if (names.size() * 2 >= places.size())
            grow();
        size_t slot = qHash(utf8) & (places.size() - 1);
        for (; places[slot] != 0; slot = (slot + 1) & (places.size() - 1)) {
            if (text(places[slot] - 1) == utf8)
                return names[places[slot] - 1].row;
        }
        names.push_back({quint32(all.size()), row});
        all += utf8;
        places[slot] = quint32(names.size());
        return 0;
    }

private:
    struct Name
    {
        quint32 at;
        int row;
    };
    QByteArray text(size_t index) const
    {
        const quint32 end = index + 1 < names.size() ? names[index + 1].at : quint32(all.size());
        return QByteArray::fromRawData(all.constData() + names[index].at, int(end - names[index].at));
    }
    void grow()
    {
        std::vector<quint32> wider(places.size() * 2, 0);
        for (size_t i = 0; i < names.size(); ++i) {
            size_t slot = qHash(text(i)) & (wider.size() - 1);
            while (wider[slot] != 0)
                slot = (slot + 1) & (wider.size() - 1);
            wider[slot] = quint32(i + 1);
        }
        places.swap(wider);
    }

    QByteArray all;
    std::vector<Name> names;
    std::vector<quint32> places; // a name's index + 1, 0 where free
};

} // namespace

int CardTool::runBatch(const QStringList &arguments)
{
    QCommandLineParser parser;
    startParser(parser);
    const QCommandLineOption templateOption(QStringLiteral("template"),
                                            tr("Projektdatei, von der jede Zeile ausgeht; ohne sie die eingebauten "
                                               "Parameter."),
                                            tr("DATEI"));
    const QCommandLineOption outDirOption(
        QStringLiteral("out-dir"),
        tr("Ordner für die neuen Projektdateien; fehlt er, wird er angelegt, wenn der Ordner "
           "darüber besteht."),
        tr("ORDNER"));
    const QCommandLineOption forceOption(QStringLiteral("force"), tr("Vorhandene Dateien ersetzen."));
    const QCommandLineOption adjust = adjustOption();
    const QCommandLineOption dryRunOption(QStringLiteral("dry-run"),
                                          tr("Nichts schreiben, nur je Datei zeigen, was sich ändern würde."));
    const QCommandLineOption skipOption(QStringLiteral("skip-existing"),
                                        tr("Nur fehlende Dateien schreiben; vorhandene bleiben, wie sie sind."));
    const QCommandLineOption ignoreOption(QStringLiteral("ignore-column"),
                                          tr("Diese Spalte auslassen (Notizen, Mieter, ...); mehrfach möglich. "
                                             "Spalten, deren Titel mit # beginnt, bleiben immer außen vor."),
                                          tr("TITEL"));
    parser.setApplicationDescription(
        tr("Eine Projektdatei je Zeile einer CSV-Datei oder Tabelle schreiben: alle oder keine.\n"
           "Jede Zeile geht von der Vorlage aus; dann gelten die Werte-Optionen in der\n"
           "angegebenen Reihenfolge, dann die Zellen der Zeile von links nach rechts.\n"
           "Die Datei muss jeden angegebenen Wert halten: würden die Regeln des\n"
           "Formulars einen ändern, wird die Zeile abgelehnt (außer mit --adjust).\n"
           "Die Uhr bleibt die der Vorlage, wenn sie nicht angegeben ist.\n"
           "Die CSV-Datei darf UTF-8, Windows-1252 oder UTF-16 (mit BOM) sein, mit\n"
           "Komma, Semikolon oder Tabulator getrennt; MacRoman (älterer Mac), wenn sie\n"
           "kein UTF-8 ist und ihre Zeilen nur mit CR enden; - liest sie von der\n"
           "Standardeingabe. Eine Arbeitsmappe .ods (LibreOffice) oder .xlsx (Excel)\n"
           "wird direkt gelesen: ihre erste Tabelle, Zahlen mit ihrem Wert, Zeitzellen\n"
           "als Intervall.\n"
           "Vorhandene Dateien werden nur mit --force ersetzt, mit --skip-existing\n"
           "übergangen."));
    parser.addPositionalArgument(arguments.at(1), tr("Der Befehl."));
    parser.addPositionalArgument(QStringLiteral("CSV"),
                                 tr("CSV-Datei, .ods oder .xlsx; Kopfzeile mit der Spalte file (oder Datei) und\n"
                                    "den Werte-Optionen ohne -- oder den Namen, die show zeigt; - für die\n"
                                    "Standardeingabe."));
    parser.addOption(templateOption);
    parser.addOption(outDirOption);
    parser.addOption(forceOption);
    parser.addOption(adjust);
    parser.addOption(ignoreOption);
    parser.addOption(dryRunOption);
    parser.addOption(skipOption);
    parser.addOptions(ValueOptions::options());
    QStringList args;
    const int parsed = parseCommand(parser, arguments, &args);
    if (parsed >= 0)
        return parsed;
    if (args.size() != 1)
        return wrongCount(arguments.at(1));
    if (!parser.isSet(outDirOption))
        return usageError(tr("batch braucht --out-dir."));
    BatchRun run;
    const int given = valueChanges(parser, &run.options);
    if (given != Success)
        return given;
    run.csv = args.first();
    run.templatePath = parser.value(templateOption);
    run.outDir = parser.value(outDirOption);
    run.force = parser.isSet(forceOption);
    run.adjust = parser.isSet(adjust);
    run.ignoredColumns = parser.values(ignoreOption);
    run.dryRun = parser.isSet(dryRunOption);
    run.skipExisting = parser.isSet(skipOption);
    if (run.force && run.skipExisting)
        return usageError(tr("--force und --skip-existing schließen einander aus."));
    return batch(run);
}

int CardTool::batch(const BatchRun &run)
{
    CardFile templateFile;
    if (!run.templatePath.isEmpty()) {
        templateFile = CardFile::read(run.templatePath);
        if (!templateFile.accepted()) {
            tell(run.templatePath, templateFile.problem());
            return templateFile.status() == CardFile::Unreadable ? Failure : Finding;
        }
    }
    bool createFolder = false;
    if (!folderReady(run.outDir, true, &createFolder))
        return Failure;

    CsvReader::Reader reader;
    const int read = readBatchFile(run.csv, &reader);
    if (read != Success)
        return read;

    // A first pass finds the header, counts the rows and finds a quote
    // left open, before anything is said or written; the second reads
    // the rows one at a time.
    CsvReader::Record header;
    int headerAt = -1;
    int rows = 0;
    {
        CsvReader::Record record;
        int index = 0;
        while (reader.next(&record)) {
            if (index == 0)
                header = record;
            if (headerAt < 0 && hasFileTitle(record)) {
                header = record;
                headerAt = index;
            } else if (headerAt >= 0) {
                ++rows;
            }
            ++index;
        }
        if (!reader.error().isEmpty()) {
            tell(run.csv, reader.error());
            return Finding;
        }
        if (index == 0) {
            tell(run.csv, tr("keine Kopfzeile"));
            return Finding;
        }
        if (headerAt < 0) {
            headerAt = 0;
            rows = index - 1;
        }
    }

    QStringList errors;
    if (header.line > 1)
        tell(run.csv, tr("Kopfzeile in Zeile %1; die Zeilen darüber übersprungen").arg(header.line));
    const BatchColumns columns = columnsOf(header, run.ignoredColumns, &errors);
    if (!errors.isEmpty()) {
        for (const QString &e : qAsConst(errors))
            tell(run.csv, e);
        return Finding;
    }

    // Every row is checked and built before the first file is put in
    // place. Each starts from the template with the options applied, in
    // the order given; their adjustments are the same for every row and
    // are said once.
    FormModel start;
    if (!run.templatePath.isEmpty())
        reportOpening(run.templatePath, templateFile.block(), start);
    const int applied = applyChanges(start, run.options, run.adjust);
    if (applied != Success)
        return applied;

    if (run.dryRun)
        return batchRows(run, reader, headerAt, rows, columns, start, nullptr);

    if (createFolder && !QDir().mkdir(run.outDir)) {
        tell(run.outDir, tr("Ordner nicht angelegt"));
        return Failure;
    }
    // From here on Ctrl+C stops between two files, and the batch takes
    // its temporaries (and, without --force, its new files) with it.
    StopSignals stop;
    bool wroteAny = false;
    int result;
    {
        FileBatch outputs;
        outputs.setStopRequest([&stop] { return stop.caught(); });
        outputs.reserve(rows);
        result = batchRows(run, reader, headerAt, rows, columns, start, &outputs, &wroteAny);
    }
    // A batch that wrote nothing leaves no folder of its own either.
    if (createFolder && !wroteAny) {
        TemporaryFolder::waitForCleanUps();
        QDir().rmdir(run.outDir);
    }
    if (stop.caught()) {
        TemporaryFolder::waitForCleanUps();
        console.flush();
        stop.raiseAgain();
    }
    return result;
}

int CardTool::batchRows(const BatchRun &run, CsvReader::Reader &reader, int headerAt, int rows,
                        const BatchColumns &columns, const FormModel &start, FileBatch *outputs, bool *wroteAny)
{
    // Without --adjust the options stay in force on every row unless a
    // cell sets the same field.
    QVector<GivenValues::Given> optionValues;
    for (const ValueOptions::Change &change : run.options)
        optionValues.append({change, QStringLiteral("--") + change.option});
    bool contradiction = false;

    QStringList errors;
    NamesSeen names(rows);
    QStringList existing; // said when they stand in the way
    int existingCount = 0;
    // A dry run says per file what would change, once every row is good.
    struct Planned
    {
        QString target;
        QByteArray bytes;
        bool exists;
    };
    QVector<Planned> planned;
    bool unwritable = false;
    QStringList notes;
    const int fields = columns.titles.size();
    const QDir outDir(run.outDir);
    // A dry run into a folder still to be made: it holds nothing.
    const bool folderThere = outputs || QFileInfo::exists(run.outDir);

    // Each good row's file goes onto the medium at once, beside its
    // target, as long as the batch can still be written: until a row is
    // refused, a file stands in the way of a batch without --force, or a
    // temporary cannot be written.
    bool staging = outputs != nullptr;
    FileBatch::Outcome stageFailure = FileBatch::Ok;
    QString stageFailedPath;
    FileOutcome stageFailedOutcome;
    int toWrite = rows;
    const bool showProgress = staging && console.errIsTerminal();
    auto stopStaging = [&] {
        if (staging && outputs)
            outputs->discard();
        staging = false;
    };

    const QString rowName = tr("Zeile %1");
    reader.rewind();
    CsvReader::Record row;
    for (int index = 0; index <= headerAt; ++index)
        reader.next(&row);
    while (reader.next(&row)) {
        if (stageFailure == FileBatch::Stopped)
            break;
        const QString where = rowName.arg(row.line);
        if (row.fields.size() != fields) {
            errors << tr("%1: %2 Felder statt %3").arg(where).arg(row.fields.size()).arg(fields);
            stopStaging();
            continue;
        }
        const QString name = row.fields.at(columns.file).trimmed();
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
            || name.contains(QLatin1Char('/'))) {
            const QString fileCell = where + QStringLiteral(", ") + columnName(columns, columns.file);
            errors << tr("%1: \"%2\" ist kein Dateiname im Ausgabeordner").arg(fileCell, ParameterText::escaped(name));
            stopStaging();
            continue;
        }
        const QString target = outDir.filePath(name);
        // As for a single file: a folder, pipe or device at a row's name
        // cannot be written, and is found before anything is. The target
        // is looked at once, and what was found is what is staged.
        bool exists = false;
        FileOutcome refusal;
        if (outputs) {
            if (outputs->look(target, &exists) != FileBatch::Ok)
                refusal = outputs->failedOutcome();
        } else if (folderThere) {
            refusal = checkFileTarget(target, LinkPolicy::FollowToRegularFile);
            const QFileInfo present(target);
            exists = present.exists() || present.isSymLink();
        }
        if (!refusal) {
            errors << tr("%1: %2: nicht geschrieben: %3").arg(where, shownPath(target), refusal.reason());
            unwritable = true;
            stopStaging();
            continue;
        }
        if (const int earlier = names.earlierRow(name, row.line)) {
            const QString fileCell = where + QStringLiteral(", ") + columnName(columns, columns.file);
            errors << tr("%1: die Datei \"%2\" steht schon in Zeile %3")
                          .arg(fileCell, ParameterText::escaped(name))
                          .arg(earlier);
            stopStaging();
            continue;
        }
        if (exists) {
            ++existingCount;
            if (run.skipExisting) {
                --toWrite;
            } else if (!run.force) {
                // A second run of the same sheet must not undo what was
                // changed by hand since the first.
                existing << target;
                stopStaging();
            }
        }

        QVector<GivenValues::Given> changes;
        bool rowOk = true;
        for (int i = 0; i < row.fields.size(); ++i) {
            const QString &value = row.fields.at(i);
            if (i == columns.file || value.isEmpty() || columns.options.at(i) == IgnoredColumn)
                continue;
            ValueOptions::Change change;
            QString parseError;
            if (ValueOptions::parse(columns.options.at(i), value, &change, &parseError, false)
                != ValueOptions::Accepted) {
                errors << QStringLiteral("%1, %2: %3").arg(where, columnName(columns, i), parseError);
                rowOk = false;
                continue;
            }
            changes.append({change, columnName(columns, i)});
        }
        if (!rowOk) {
            stopStaging();
            continue;
        }

        FormModel form = start;
        if (run.adjust) {
            for (const GivenValues::Given &given : qAsConst(changes)) {
                for (const QString &line : ValueOptions::apply(form, given.change))
                    notes << QStringLiteral("%1: %2: %3").arg(where, given.change.option, line);
            }
        } else {
            // The row as one statement: the file holds what it says, or
            // the row is refused with every value the rules would change.
            const GivenValues::Outcome outcome = GivenValues::apply(form, optionValues, changes);
            for (const QString &line : outcome.refused)
                errors << where + QStringLiteral(", ") + line;
            contradiction = contradiction || !outcome.refused.isEmpty();
            for (const QString &line : outcome.notes)
                notes << where + QStringLiteral(", ") + line;
        }
        // Cells and options with control characters were refused; one left
        // now came from the template, and no file gets it.
        const QString control = controlCharacterLeft(form);
        if (!control.isEmpty())
            errors << tr("%1: aus der Vorlage: %2").arg(where, control);
        if (!errors.isEmpty())
            stopStaging();
        if (run.dryRun) {
            planned.append({target, form.build().toByteArray(), exists});
            continue;
        }
        if (!staging || (exists && run.skipExisting))
            continue;
        const FileBatch::Outcome staged = outputs->stage(form.build().toByteArray());
        if (staged != FileBatch::Ok) {
            stageFailure = staged;
            stageFailedPath = outputs->failedPath();
            stageFailedOutcome = outputs->failedOutcome();
            staging = false;
            continue;
        }
        if (showProgress)
            console.progress(tr("%1 von %2 Dateien geschrieben").arg(outputs->stagedCount()).arg(toWrite));
    }
    if (outputs)
        console.endProgress();
    if (stageFailure == FileBatch::Stopped) {
        console.err(tr("Abgebrochen; keine Datei geschrieben."));
        return Failure;
    }
    if (!errors.isEmpty()) {
        for (const QString &e : qAsConst(errors))
            tell(run.csv, e);
        if (contradiction && !unwritable)
            refuseContradiction();
        else
            console.err(tr("Keine Datei geschrieben."));
        return unwritable ? Failure : Finding;
    }
    if (run.dryRun) {
        for (const QString &note : qAsConst(notes))
            tell(run.csv, note);
        for (const Planned &p : qAsConst(planned))
            dryRunReport(p.target, p.bytes, p.exists && run.skipExisting);
        return Success;
    }
    if (!existing.isEmpty()) {
        for (const QString &path : qAsConst(existing))
            tell(path, tr("besteht schon"));
        console.err(tr("Keine Datei geschrieben; --force ersetzt vorhandene Dateien."));
        return Finding;
    }
    for (const QString &note : qAsConst(notes))
        tell(run.csv, note);
    if (run.skipExisting && existingCount > 0)
        console.err(tr("Übersprungen, weil schon vorhanden: %1").arg(existingCount));
    if (stageFailure != FileBatch::Ok) {
        reportNotWritten(stageFailedPath, stageFailedOutcome);
        console.err(tr("Keine Datei geschrieben."));
        return Failure;
    }
    if (outputs->stagedCount() == 0)
        return Success;
    // The check above found every target missing; a file that appears
    // before the batch is done is somebody else's, and stays.
    outputs->setReplacing(run.force);
    return writeBatch(*outputs, outputs->commit(), wroteAny);
}

void CardTool::dryRunReport(const QString &target, const QByteArray &bytes, bool skipped)
{
    const QString shown = shownPath(target);
    const QFileInfo present(target);
    if (!present.exists() && !present.isSymLink()) {
        console.out(tr("%1: neu").arg(shown));
        return;
    }
    if (skipped) {
        console.out(tr("%1: besteht, bleibt (--skip-existing)").arg(shown));
        return;
    }
    const CardFile old = CardFile::read(target);
    if (!old.accepted()) {
        console.out(tr("%1: ersetzt eine Datei, die keine Projektdatei ist").arg(shown));
        return;
    }
    QStringList lines = ParameterText::differences(old.block(), ParameterBlock::fromBytes(bytes));
    if (old.status() == CardFile::Legacy)
        lines.prepend(tr("SD-Karten-Datei für Firmware vor Rev. 02 → Projektdatei"));
    if (lines.isEmpty()) {
        console.out(tr("%1: unverändert").arg(shown));
        return;
    }
    for (const QString &line : qAsConst(lines))
        console.out(shown + QStringLiteral(": ") + line);
}

int CardTool::readBatchFile(const QString &csv, CsvReader::Reader *reader)
{
    QByteArray csvBytes;
    if (csv == QLatin1String("-")) {
        // A sheet from a pipe (show --csv | batch -): read up to one byte
        // past the largest, so that the size is judged as for a file.
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly)) {
            tell(csv, tr("nicht lesbar: %1").arg(FileOutcome(FileOutcome::IoError).reason()));
            return Failure;
        }
        while (csvBytes.size() <= LargestCsv) {
            const QByteArray chunk = input.read(LargestCsv + 1 - csvBytes.size());
            if (chunk.isEmpty())
                break;
            csvBytes += chunk;
        }
    } else {
        const FileOutcome csvRead = readRegularFile(csv, LargestCsv, &csvBytes);
        if (!csvRead) {
            tell(csv, tr("nicht lesbar: %1").arg(csvRead.reason()));
            return Failure;
        }
    }
    if (csvBytes.size() > LargestCsv) {
        tell(csv, tr("abgelehnt: größer als %1 MB").arg(LargestCsv / (1024 * 1024)));
        return Failure;
    }
    // An old .xls is no text to read, and its format is not read here.
    if (csvBytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        tell(csv, tr("ist eine Arbeitsmappe im alten Excel-Format (.xls): bitte als .xlsx, .ods oder CSV speichern"));
        return Finding;
    }
    QString error;
    if (Workbook::isZip(csvBytes)) {
        // A workbook saved as .ods or .xlsx: the rows of its first table
        // go the way a CSV file's records go.
        QVector<CsvReader::Record> records;
        if (!Workbook::read(csvBytes, &records, &error)) {
            tell(csv, error);
            console.err(tr("Keine Datei geschrieben."));
            return Finding;
        }
        reader->openRecords(records);
        return Success;
    }
    CsvReader::Encoding encoding = CsvReader::Utf8;
    if (!reader->open(csvBytes, &encoding, &error)) {
        tell(csv, error);
        console.err(tr("Keine Datei geschrieben."));
        return Finding;
    }
    // Said because a guess can be wrong: a file in another code page
    // reads as Windows-1252 too, with other letters.
    if (encoding == CsvReader::Windows1252)
        tell(csv, tr("kein gültiges UTF-8, gelesen als Windows-1252"));
    else if (encoding == CsvReader::MacRoman)
        tell(csv, tr("kein gültiges UTF-8, Zeilenenden nur CR: gelesen als MacRoman (älterer Mac)"));
    else if (encoding == CsvReader::Utf16)
        tell(csv, tr("gelesen als UTF-16"));
    return Success;
}

int CardTool::writeBatch(FileBatch &outputs, FileBatch::Outcome outcome, bool *wroteAny)
{
    *wroteAny = outcome == FileBatch::Ok || outcome == FileBatch::Unconfirmed || !outputs.placed().isEmpty();
    switch (outcome) {
    case FileBatch::Ok:
        return Success;
    case FileBatch::SameFile:
        tell(outputs.failedPath(),
             tr("nicht geschrieben: dieselbe Datei wie %1").arg(shownPath(outputs.clashingPath())));
        console.err(tr("Keine Datei geschrieben."));
        return Finding;
    case FileBatch::Appeared:
        // Another program (a second batch into the same folder) made them
        // after the check: they are kept, and this batch's files taken back.
        for (const QString &path : outputs.appeared())
            tell(path, tr("nicht geschrieben: besteht inzwischen, von einem anderen Programm angelegt"));
        break;
    case FileBatch::Stopped:
        if (outputs.placed().isEmpty()) {
            console.err(tr("Abgebrochen; keine Datei geschrieben."));
        } else {
            console.err(tr("Abgebrochen; schon ersetzt, die übrigen nicht geschrieben:"));
            for (const QString &path : outputs.placed())
                console.err(shownPath(path));
        }
        return Failure;
    case FileBatch::Unconfirmed:
        reportNotWritten(outputs.failedPath(), outputs.failedOutcome());
        return Failure;
    case FileBatch::TargetNotRegular:
    case FileBatch::WriteFailed:
    case FileBatch::RenameFailed:
        reportNotWritten(outputs.failedPath(), outputs.failedOutcome());
        break;
    }
    if (outcome != FileBatch::RenameFailed && outcome != FileBatch::Appeared) {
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
