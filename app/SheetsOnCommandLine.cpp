/*
 * Carries out a --pdf call in two steps around the creation of the application object. The first
 * scans the raw argv and may set Qt's platform variable; the second reads the argument list,
 * passes absolute paths to a MainWindow it never shows, and turns the outcome into an exit status.
 * An empty optional tells the caller that no export was asked for.
 */
#include "app/SheetsOnCommandLine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

#include "app/MainWindow.h"

namespace {

const char PdfOption[] = "--pdf";

void printTo(FILE *stream, const QString &text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

void prepareSheetsOnCommandLine(int argc, char **argv)
{
#ifdef Q_OS_WIN
    Q_UNUSED(argc)
    Q_UNUSED(argv)
#else
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return;
        if (std::strcmp(argv[i], PdfOption) == 0) {
            // A variable that is set but empty counts as no choice.
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            return;
        }
    }
#endif
}

std::optional<int> exportSheetsOnCommandLine(const QStringList &arguments)
{
    const int option = arguments.indexOf(QLatin1String(PdfOption));
    const int end = arguments.indexOf(QStringLiteral("--"));
    // Index 0 is the program itself and -1 means not found, so neither is a request. In "prog --
    // --pdf" end is 1 and option 2: there "--pdf" is a file name.
    if (option < 1 || (end >= 0 && end < option))
        return std::nullopt;

    // The PDF's name right after the option, then the project files; a name
    // after "--" is a file even where it starts with a dash.
    QStringList rest = arguments.mid(option + 1);
    rest.removeOne(QStringLiteral("--"));
    // value(0) gives an empty string for an empty list, so a missing name ends in the usage
    // message below.
    const QString pdfFile = rest.value(0);
    const QStringList projects = rest.mid(1);
    if (pdfFile.isEmpty() || projects.isEmpty()) {
        printTo(stderr,
                QCoreApplication::translate("CommandLine", "ParameterTAUVO: --pdf braucht den Namen der PDF-Datei und "
                                                           "mindestens eine Parameterdatei, etwa: --pdf Übersicht.pdf "
                                                           "projekte/*.dat"));
        return 2;
    }

    MainWindow window;
    QStringList paths;
    for (const QString &project : projects)
        paths.append(QFileInfo(project).absoluteFilePath());
    const QString pdfPath = QFileInfo(pdfFile).absoluteFilePath();
    const QString failure = window.exportSheets(pdfPath, paths);
    if (!failure.isEmpty()) {
        printTo(stderr, QStringLiteral("ParameterTAUVO: ") + failure);
        return 1;
    }
    const QString pdfName = QDir::toNativeSeparators(pdfPath);
    // Both values go into one arg() call, so a "%2" inside the file name is not replaced by the
    // count.
    printTo(stdout, projects.size() == 1
                        ? QCoreApplication::translate("CommandLine", "%1: 1 Seite geschrieben").arg(pdfName)
                        : QCoreApplication::translate("CommandLine", "%1: %2 Seiten geschrieben")
                              .arg(pdfName, QString::number(projects.size())));
    return 0;
}
