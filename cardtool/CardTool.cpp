#include "cardtool/CardTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cstdio>

#include "cardtool/CardFile.h"
#include "cardtool/Console.h"
#include "cardtool/GivenValues.h"
#include "cardtool/ParameterText.h"
#include "params/DeviceText.h"
#include "params/FormModel.h"
#include "params/SafeFileAccess.h"

namespace {

// The name that stands for standard input or standard output.
const QLatin1String StandardStream("-");

// The program's name in the help, whatever path it was started by.
const QLatin1String ProgramName("tauvo-card");

} // namespace

CardTool::CardTool(Console &console)
    : console(console)
{ }

int CardTool::run(const QStringList &arguments)
{
    using Command = int (CardTool::*)(const QStringList &);
    static const struct
    {
        const char *name;
        Command command;
    } commands[] = {
        {"show", &CardTool::runShow}, {"check", &CardTool::runCheck}, {"new", &CardTool::runNew},
        {"set", &CardTool::runSet},   {"card", &CardTool::runCard},   {"batch", &CardTool::runBatch},
    };
    const QString name = arguments.value(1);
    for (const auto &c : commands) {
        if (name == QLatin1String(c.name))
            return (this->*c.command)(arguments);
    }
    return runOverview(arguments);
}

int CardTool::runOverview(const QStringList &arguments)
{
    // The overview of all commands belongs to the help without one; a
    // command's help shows that command and its options only.
    QCommandLineParser parser;
    startParser(parser);
    parser.setApplicationDescription(
        tr("Zeigt, prüft und schreibt Parameterdateien und SD-Karten-Dateien des TAUVO.\n"
           "\n"
           "Befehle:\n"
           "  show DATEI... [--json|--csv]    Parameter von Dateien anzeigen\n"
           "  check DATEI... [--json] [-q]    prüfen, was das Programm beim Öffnen ändern würde\n"
           "  new AUSGABE [Werte]             Projektdatei aus den eingebauten Parametern\n"
           "  set DATEI [Werte] [-o AUSGABE]  Werte einer Projektdatei ändern\n"
           "  card PROJEKT LAUFWERK [--rev02] [--clock now|keep|ZEIT]\n"
           "                                  TAUVOSET.DAT auf die SD-Karte schreiben\n"
           "  batch CSV --out-dir ORDNER [--template DATEI] [--force|--skip-existing]\n"
           "        [--dry-run] [--adjust] [--ignore-column TITEL] [Werte]\n"
           "                                  eine Projektdatei je Zeile einer CSV-Datei\n"
           "\n"
           "new und card stellen die Uhr auf jetzt, wenn --clock fehlt; set und batch\n"
           "lassen sie, wie sie ist.\n"
           "Zusammen angegebene Werte müssen so in der Datei stehen, sonst wird nichts\n"
           "geschrieben; --adjust übernimmt, was die Regeln des Formulars daraus machen.\n"
           "- steht für die Standardeingabe (show, check, batch) oder die Standardausgabe\n"
           "(new, set -o).\n"
           "Exit-Status: 0 Erfolg, 1 Befund oder abgelehnte Eingabe, 2 falscher Aufruf oder\n"
           "nicht lesbare bzw. nicht schreibbare Datei.\n"
           "tauvo-card BEFEHL --help zeigt die Optionen eines Befehls."));
    const QCommandLineOption versionOption = parser.addVersionOption();
    parser.addPositionalArgument(tr("BEFEHL"), tr("show, check, new, set, card oder batch"), tr("BEFEHL"));

    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(versionOption)) {
        // Through the console rather than Qt's showVersion(), which exits
        // with 0 even when the line never arrived.
        console.out(QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion());
        return Success;
    }
    if (parser.isSet(QStringLiteral("help")))
        return showHelp(parser);
    const QString command = arguments.value(1);
    return usageError(command.isEmpty() ? tr("Kein Befehl angegeben.")
                                        : tr("Unbekannter Befehl \"%1\".").arg(ParameterText::escaped(command)));
}

void CardTool::startParser(QCommandLineParser &parser)
{
    // Our own help option rather than Qt's, which would add --help-all
    // with Qt's options to every help.
    parser.addOption(
        QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}, tr("Diese Hilfe anzeigen.")));
}

int CardTool::parseCommand(QCommandLineParser &parser, const QStringList &arguments, QStringList *args)
{
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        return showHelp(parser);
    *args = parser.positionalArguments();
    args->removeFirst(); // the command
    return -1;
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

int CardTool::usageError(const QString &text)
{
    console.err(text);
    console.err(tr("Aufruf: tauvo-card BEFEHL [Optionen], Übersicht mit tauvo-card --help"));
    return Failure;
}

int CardTool::wrongCount(const QString &command)
{
    return usageError(tr("Falsche Zahl von Argumenten für %1.").arg(command));
}

void CardTool::tell(const QString &path, const QString &text)
{
    console.err(shownPath(path) + QStringLiteral(": ") + text);
}

QString CardTool::shownPath(const QString &path)
{
#ifdef Q_OS_WIN
    // As a Windows user writes it, E:\TAUVOSET.DAT, whichever separator
    // reached the program. A backslash is never part of a name there, so
    // it stands as it is between the names, each escaped on its own.
    QStringList parts = QDir::toNativeSeparators(path).split(QLatin1Char('\\'));
    for (QString &part : parts)
        part = ParameterText::escaped(part);
    return parts.join(QLatin1Char('\\'));
#else
    return ParameterText::escaped(path);
#endif
}

int CardTool::valueChanges(const QCommandLineParser &parser, QVector<ValueOptions::Change> *changes)
{
    // optionNames() keeps the order of the command line, a repeated option
    // once per use; values() has its values in the same order.
    QHash<QString, int> used;
    for (const QString &name : parser.optionNames()) {
        if (!ValueOptions::isValueOption(name))
            continue;
        const int index = used[name]++;
        ValueOptions::Change change;
        const int parsed = parseValue(name, parser.values(name).at(index), &change);
        if (parsed != Success)
            return parsed;
        changes->append(change);
    }
    return Success;
}

int CardTool::parseValue(const QString &name, const QString &text, ValueOptions::Change *change)
{
    QString error;
    switch (ValueOptions::parse(name, text, change, &error)) {
    case ValueOptions::Accepted:
        break;
    case ValueOptions::Malformed:
        return usageError(error);
    case ValueOptions::OutOfRange:
        // A value, but not one the device can take: a typo that must not
        // reach a file, not a wrong call.
        console.err(error);
        console.err(tr("Keine Datei geschrieben."));
        return Finding;
    }
    return Success;
}

int CardTool::applyChanges(FormModel &form, const QVector<ValueOptions::Change> &changes, bool adjust)
{
    if (adjust) {
        for (const ValueOptions::Change &change : changes) {
            for (const QString &line : ValueOptions::apply(form, change))
                console.err(QStringLiteral("--%1: %2").arg(change.option, line));
        }
        return Success;
    }
    QVector<GivenValues::Given> given;
    for (const ValueOptions::Change &change : changes)
        given.append({change, QStringLiteral("--") + change.option});
    const GivenValues::Outcome outcome = GivenValues::apply(form, {}, given);
    for (const QString &line : outcome.refused)
        console.err(line);
    if (!outcome.refused.isEmpty()) {
        refuseContradiction();
        return Finding;
    }
    for (const QString &line : outcome.notes)
        console.err(line);
    return Success;
}

QCommandLineOption CardTool::adjustOption()
{
    return QCommandLineOption(QStringLiteral("adjust"),
                              tr("Werte wie im Formular nacheinander setzen und behalten, was die Regeln daraus "
                                 "machen (verschobene Grenzwerte, Intervallregel, gekürzte Texte), statt "
                                 "abzulehnen."));
}

void CardTool::refuseContradiction()
{
    console.err(tr("Keine Datei geschrieben; --adjust übernimmt, was die Regeln des Formulars daraus machen."));
}

QString CardTool::controlCharacterLeft(const FormModel &form)
{
    for (const FormField field : {FormField::Name, FormField::Place}) {
        const QString text = form.text(field);
        const int at = DeviceText::controlAt(text);
        if (at >= 0)
            return tr("%1 \"%2\" enthält ein Steuerzeichen (%3)")
                .arg(ParameterText::fieldLabel(field), ParameterText::escaped(text),
                     ParameterText::escaped(text.mid(at, 1)));
    }
    return QString();
}

void CardTool::warnOfClock(const FormModel &form)
{
    const QString warning =
        ValueOptions::clockWarning(QDateTime(form.date(), form.time()), QDateTime::currentDateTime());
    if (!warning.isEmpty())
        console.err(warning);
}

bool CardTool::folderReady(const QString &path, bool creatable, bool *missing)
{
    // "out/" names the folder out, whose parent is the current folder.
    const QFileInfo folder(QDir::cleanPath(path));
    if (folder.isDir())
        return true;
    if (folder.exists() || folder.isSymLink()) {
        tell(path, tr("ist kein Ordner"));
        return false;
    }
    const QFileInfo parent(folder.absolutePath());
    if (creatable && parent.isDir()) {
        if (missing)
            *missing = true;
        return true;
    }
    // Only the last folder of the path is made: say why this one is not.
    if (creatable) {
        tell(path,
             parent.exists()
                 ? tr("Ordner fehlt und wird nicht angelegt, weil %1 kein Ordner ist").arg(shownPath(parent.filePath()))
                 : tr("Ordner fehlt und wird nicht angelegt, weil auch %1 fehlt").arg(shownPath(parent.filePath())));
        return false;
    }
    tell(path, tr("Ordner fehlt"));
    return false;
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
    tell(path, outcome.writeFailure());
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

int CardTool::openProject(const QString &path, FormModel &form, bool *legacy)
{
    const CardFile file = CardFile::read(path);
    if (!file.accepted()) {
        tell(path, file.problem());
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
        tell(path, tr("beim Öffnen: %1").arg(change));
}
