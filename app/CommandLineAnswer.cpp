#include "app/CommandLineAnswer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTranslator>

#include <cstdio>
#include <cstring>

#include "params/ProgramVersion.h"
#include "widgets/Resources.h"

namespace {

// Looked for in the raw arguments, since nothing of Qt may run before it
// is known whether the window is wanted. A name after "--" is a file.
bool asksForAnswer(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--") == 0)
            return false;
        for (const char *option : {"-h", "--help", "-v", "--version"}) {
            if (std::strcmp(arg, option) == 0)
                return true;
        }
    }
    return false;
}

} // namespace

std::optional<int> answerOnCommandLine(int &argc, char **argv)
{
    if (!asksForAnswer(argc, argv))
        return std::nullopt;

    // A core application needs no display.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ParameterTAUVO"));
    QCoreApplication::setApplicationVersion(programVersion());
    // Qt's own words of the help (usage line, headings) in German like
    // the window's, from the catalogue compiled into the program.
    initTauvoResources();
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral(":/res/resources/qtbase_de.qm")))
        QCoreApplication::installTranslator(&qtTexts);

    // The two options of our own rather than Qt's help option, which adds
    // --help-all for the toolkit's options that only the window knows.
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("CommandLine", "Bearbeitet die Einstellungen eines TAUVO Raumklimageräts."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QCoreApplication::translate("CommandLine", "Zeigt diese Hilfe an."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QCoreApplication::translate("CommandLine", "Zeigt die Version an."));
    const QCommandLineOption pdf(
        QStringLiteral("pdf"),
        QCoreApplication::translate("CommandLine",
                                    "Schreibt die Parameterblätter der genannten Dateien, ein Blatt je Seite, in "
                                    "eine PDF-Datei, ohne ein Fenster zu zeigen."),
        QCoreApplication::translate("CommandLine", "pdf-datei"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(pdf);
    parser.addPositionalArgument(
        QCoreApplication::translate("CommandLine", "Datei"),
        QCoreApplication::translate("CommandLine", "TAUVO Parameter Datei, die beim Start geöffnet wird."),
        QCoreApplication::translate("CommandLine", "[Datei]"));
    // Qt's own options (-platform, -display, ...) are unknown here; they
    // do not stop the answer.
    parser.parse(QCoreApplication::arguments());

    const QString text = parser.isSet(version) && !parser.isSet(help)
                             ? QCoreApplication::applicationName() + QLatin1Char(' ') + programVersion()
                                   + QLatin1Char('\n')
                             : parser.helpText();
    // UTF-8, as the card tool writes.
    const QByteArray bytes = text.toUtf8();
    const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
    return std::fflush(stdout) == 0 && written ? 0 : 1;
}
