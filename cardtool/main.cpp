#include <QCoreApplication>
#include <QTranslator>

#include "cardtool/CardTool.h"
#include "cardtool/Console.h"
#include "params/FileOutcome.h"
#include "params/ProgramVersion.h"
#include "params/TemporaryFiles.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tauvo-card"));
    QCoreApplication::setApplicationVersion(programVersion());

    // Qt's own texts of the command line (help options, parse errors) in
    // German like the tool's. The catalogue is compiled in, as in the
    // window program, so it does not depend on the system's translations.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral(":/res/resources/qtbase_de.qm")))
        QCoreApplication::installTranslator(&qtTexts);

    Console console;
    CardTool tool(console);
    const int result = tool.run(QCoreApplication::arguments());
    // Left-overs of killed writers beside the files just written are
    // removed after the writes; the run ends when that is done.
    TemporaryFolder::waitForCleanUps();
    // As md5sum or cat: output that did not arrive is a failure of the run.
    console.flush();
    if (console.outputError() != 0) {
        console.err(QCoreApplication::translate("CardTool", "Standardausgabe nicht geschrieben: %1")
                        .arg(FileOutcome::fromErrno(console.outputError()).reason()));
        return CardTool::Failure;
    }
    return result;
}
