// The subcommand that writes the SD card's file: card.

#include "cardtool/CardTool.h"

#include <QDateTime>

#include "cardtool/Console.h"
#include "params/CardFilePath.h"
#include "params/FormModel.h"
#include "params/SafeFileAccess.h"

// Writes one project's parameters onto an SD card, with the clock chosen on the command line.
// Control runs one way: runCard turns the arguments into two paths, a variant flag and a parsed
// clock change, and card checks the drive, loads the project into a form, applies the clock and
// writes the built block. Each step that fails ends the command with its status, so nothing is
// written unless all the earlier ones succeeded.
int CardTool::runCard(const QStringList &arguments)
{
    QCommandLineParser parser;
    startParser(parser);
    const QCommandLineOption rev02Option(QStringLiteral("rev02"),
                                         tr("Für Firmware Rev. 02 schreiben (sonst die ältere Variante)."));
    const QCommandLineOption clockOption(
        QStringLiteral("clock"),
        tr("Datum und Uhrzeit der Karte setzen: now für jetzt (ohne --clock), keep für die Uhr des Projekts."),
        QStringLiteral("now|keep|YYYY-MM-DDTHH:MM[:SS]"));
    parser.setApplicationDescription(tr("TAUVOSET.DAT auf eine SD-Karte schreiben. Das Gerät stellt seine Uhr "
                                        "danach; sie steht auf jetzt, wenn --clock fehlt."));
    parser.addPositionalArgument(arguments.at(1), tr("Der Befehl."));
    parser.addPositionalArgument(tr("PROJEKT"), tr("Die Projektdatei."));
    parser.addPositionalArgument(tr("LAUFWERK"), tr("Wurzelordner der SD-Karte."));
    parser.addOption(rev02Option);
    parser.addOption(clockOption);
    QStringList args;
    const int parsed = parseCommand(parser, arguments, &args);
    // A negative result means go on; zero or more is already the exit status.
    if (parsed >= 0)
        return parsed;
    if (args.size() != 2)
        return wrongCount(arguments.at(1));

    // The device sets its clock from the card: without a word from the
    // user it gets the moment the card is written, not the project's.
    const QString clock = parser.isSet(clockOption) ? parser.value(clockOption) : QStringLiteral("now");
    ValueOptions::Change clockChange;
    const int clockParsed = parseValue(QStringLiteral("clock"), clock, &clockChange);
    if (clockParsed != Success)
        return clockParsed;
    return card(args.at(0), args.at(1), parser.isSet(rev02Option), clockChange);
}

int CardTool::card(const QString &project, const QString &drive, bool rev02, const ValueOptions::Change &clock)
{
    // The drive is checked before the project is opened, so an unusable one ends the command
    // without reading the project.
    if (!isValidFileName(drive)) {
        tell(drive, tr("nicht geschrieben: %1").arg(FileOutcome(FileOutcome::BadName).reason()));
        return Failure;
    }
    if (!folderReady(drive, false))
        return Failure;

    FormModel form;
    const int opened = openProject(project, form);
    if (opened != Success)
        return opened;
    // Must come after openProject, which fills the form, and before build, or the file would carry
    // the project's own clock.
    for (const QString &line : ValueOptions::apply(form, clock))
        console.err(QStringLiteral("--clock: ") + line);
    // Called after the change, so it judges the clock about to be written, not the one the project
    // held.
    warnOfClock(form);

    const ParameterBlock block = form.build();
    // Without --rev02 the block is converted to the older variant first; the project file itself
    // is not rewritten.
    const QByteArray bytes = rev02 ? block.toByteArray() : block.legacyCardVariant().toByteArray();
    const QString target = cardFilePath(drive);
    if (!writeBlock(target, bytes, FixedName))
        return Failure;
    // Which card got what: the line to check before the card goes into
    // the device.
    console.out(tr("%1: geschrieben aus %2, Variante %3, Uhr %4")
                    .arg(shownPath(target), shownPath(project),
                         rev02 ? tr("Rev. 02 (TAUVOSETV30)") : tr("vor Rev. 02 (TAUVOSETV20)"),
                         QDateTime(form.date(), form.time()).toString(QStringLiteral("dd.MM.yyyy HH:mm"))));
    return Success;
}
