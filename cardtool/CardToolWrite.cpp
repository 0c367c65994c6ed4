// The subcommands that write a project file: new and set.

#include "cardtool/CardTool.h"

#include "cardtool/CardFile.h"
#include "cardtool/Console.h"
#include "params/FormModel.h"

int CardTool::runNew(const QStringList &arguments)
{
    QCommandLineParser parser;
    startParser(parser);
    parser.setApplicationDescription(tr("Projektdatei aus den eingebauten Parametern schreiben; die Werte gelten "
                                        "in der angegebenen Reihenfolge. Die Uhr steht auf jetzt, wenn --clock "
                                        "fehlt; --clock keep lässt die eingebaute."));
    parser.addPositionalArgument(arguments.at(1), tr("Der Befehl."));
    parser.addPositionalArgument(tr("AUSGABE"), tr("Die neue Projektdatei, - für die Standardausgabe."));
    parser.addOptions(ValueOptions::options());
    parser.addOption(adjustOption());
    QStringList args;
    const int parsed = parseCommand(parser, arguments, &args);
    if (parsed >= 0)
        return parsed;
    if (args.size() != 1)
        return wrongCount(arguments.at(1));
    // A new file is meant for a device now: its clock is the moment it
    // is made, as the window's is the moment of its start.
    QVector<ValueOptions::Change> changes;
    // This asks whether the option was given, not what it says, so --clock keep also prevents the
    // change to now.
    if (!parser.isSet(QStringLiteral("clock"))) {
        ValueOptions::Change now;
        QString error;
        ValueOptions::parse(QStringLiteral("clock"), QStringLiteral("now"), &now, &error);
        changes.append(now);
    }
    const int given = valueChanges(parser, &changes);
    if (given != Success)
        return given;
    // The empty source makes write() start from the form as FormModel constructs it instead of
    // opening a file. The first flag asks for the clock warning, which runSet() does without.
    return write(QString(), args.first(), changes, true, parser.isSet(QStringLiteral("adjust")));
}

int CardTool::runSet(const QStringList &arguments)
{
    QCommandLineParser parser;
    startParser(parser);
    const QCommandLineOption outputOption(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                          tr("In diese Datei schreiben statt in DATEI, - für die Standardausgabe."),
                                          tr("AUSGABE"));
    parser.setApplicationDescription(tr("Werte einer Projektdatei ändern, in der angegebenen Reihenfolge. Die Uhr "
                                        "bleibt, wie sie ist, wenn --clock fehlt."));
    parser.addPositionalArgument(arguments.at(1), tr("Der Befehl."));
    parser.addPositionalArgument(tr("DATEI"), tr("Die Projektdatei."));
    parser.addOptions(ValueOptions::options());
    parser.addOption(outputOption);
    parser.addOption(adjustOption());
    QStringList args;
    const int parsed = parseCommand(parser, arguments, &args);
    if (parsed >= 0)
        return parsed;
    if (args.size() != 1)
        return wrongCount(arguments.at(1));
    QVector<ValueOptions::Change> changes;
    const int given = valueChanges(parser, &changes);
    if (given != Success)
        return given;
    // Without --output the source is also the target, and the file is replaced by its changed
    // self. That works because write() opens the source and takes the values into the form before
    // it writes.
    const QString target = parser.isSet(outputOption) ? parser.value(outputOption) : args.first();
    return write(args.first(), target, changes, false, parser.isSet(QStringLiteral("adjust")));
}

// The common end of new and set. Opening, changing and checking all come before writeOutput(), and
// each returns early when it does not succeed, so a refused value or a bad source leaves the
// target as it was.
int CardTool::write(const QString &source, const QString &target, const QVector<ValueOptions::Change> &changes,
                    bool clockWarning, bool adjust)
{
    FormModel form;
    bool legacy = false;
    if (!source.isEmpty()) {
        const int opened = openProject(source, form, &legacy);
        if (opened != Success)
            return opened;
    }
    const int applied = applyChanges(form, changes, adjust);
    if (applied != Success)
        return applied;
    // Asked after the changes, not before: a file whose stored name holds a control character can
    // then be repaired by the same call that sets a new one. The message names the source, or the
    // target where there is no source.
    const QString control = controlCharacterLeft(form);
    if (!control.isEmpty()) {
        tell(source.isEmpty() ? target : source, tr("%1; --name oder --place setzt einen neuen Text").arg(control));
        console.err(tr("Keine Datei geschrieben."));
        return Finding;
    }
    // Placed after the last check, so the warning does not appear for a file that is refused
    // above.
    if (clockWarning)
        warnOfClock(form);
    // A card file for an older device stays one, as the window's
    // "Speichern" keeps it: the device could not read the current variant.
    const ParameterBlock block = form.build();
    // legacy is set only by openProject(), so a file made by new is written in the current
    // variant.
    return writeOutput(target, legacy ? block.legacyCardVariant().toByteArray() : block.toByteArray()) ? Success
                                                                                                       : Failure;
}
