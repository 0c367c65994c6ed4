#include "app/StartUp.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include "app/MainWindow.h"

QString fileArgument(const QStringList &arguments)
{
    // The parser knows no options, so it only sorts them out (and honours
    // "--" before a name that begins with "-"); their errors do not matter.
    QCommandLineParser parser;
    parser.parse(arguments);
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty() || files.first().isEmpty())
        return QString();
    // Absolute, as the file dialog returns it, so the project folder
    // follows the file whatever the working folder was.
    return QFileInfo(files.first()).absoluteFilePath();
}

void startMainWindow(MainWindow &window, const QStringList &arguments)
{
    window.show();
    // Restores the places and the parameters and puts the focus on the
    // first field.
    window.loadSettings();

    // After the settings: the file's values replace the stored ones.
    const QString file = fileArgument(arguments);
    if (!file.isEmpty())
        window.openProject(file);
}
