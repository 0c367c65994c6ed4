/*
 * Searches a list of folders in order for the print plugin and hands out its SheetPrinter
 * interface. sheetPrinterFolders() supplies the list, loadSheetPrinter() tries each folder and
 * collects reasons for failure, and sheetPrinter() keeps the first success for later calls.
 */
#include "report/SheetPrinterLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>

#include "report/SheetPrinter.h"

namespace {

// The module's base name; QPluginLoader adds the platform's prefix and
// suffix (libtauvo-print.so, tauvo-print.dll).
const QString ModuleName = QStringLiteral("tauvo-print");

} // namespace

SheetPrinter *loadSheetPrinter(const QStringList &folders, QString *error)
{
    QStringList reasons;
    for (const QString &folder : folders) {
        QPluginLoader loader(QDir(folder).filePath(ModuleName));
        if (loader.fileName().isEmpty())
            continue; // not in this folder
        if (QObject *module = loader.instance()) {
            // The plugin stays loaded when loader goes out of scope, so the returned pointer
            // remains valid; only unload() would end it.
            if (auto *printer = qobject_cast<SheetPrinter *>(module))
                return printer;
            reasons << QCoreApplication::translate("MainWindow", "%1 ist kein Druckmodul dieses Programms")
                           .arg(QDir::toNativeSeparators(loader.fileName()));
            loader.unload();
        } else {
            reasons << loader.errorString();
        }
    }
    // Without reasons, no folder held the module, so the message lists the folders searched.
    if (error) {
        *error = reasons.isEmpty() ? QCoreApplication::translate("MainWindow", "Das Druckmodul fehlt in %1")
                                         .arg(QDir::toNativeSeparators(folders.join(QStringLiteral(", "))))
                                   : reasons.join(QLatin1Char('\n'));
    }
    return nullptr;
}

QStringList sheetPrinterFolders()
{
    const QString own = QCoreApplication::applicationDirPath();
    QStringList folders{own};
#ifdef TAUVO_PRINT_MODULE_DIR
    folders << QDir::cleanPath(own + QLatin1Char('/') + QStringLiteral(TAUVO_PRINT_MODULE_DIR));
#endif
    return folders;
}

SheetPrinter *sheetPrinter(QString *error)
{
    static SheetPrinter *loaded = nullptr;
    // A failure is not kept: the next call searches again. error is written only when a search
    // fails.
    if (!loaded)
        loaded = loadSheetPrinter(sheetPrinterFolders(), error);
    return loaded;
}
