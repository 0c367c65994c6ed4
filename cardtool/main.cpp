#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "cardtool/CardTool.h"
#include "cardtool/Console.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tauvo-card"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAUVO_VERSION));

    // Qt's own texts of the command line (help options, parse errors) in
    // German like the tool's; without the catalogue they stay English.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_de"), QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);

    Console console;
    CardTool tool(console);
    return tool.run(QCoreApplication::arguments());
}
