/*
 * Leaves early with the status of a command-line request, or shows the main window and runs the
 * event loop.
 */
#include <QApplication>

#include "app/AccessibilityBus.h"
#include "app/CommandLineAnswer.h"
#include "app/HighDpi.h"
#include "app/MainWindow.h"
#include "app/SheetsOnCommandLine.h"
#include "app/StartUp.h"
#include "app/WindowSystem.h"
#include "widgets/Resources.h"

int main(int argc, char **argv)
{
    if (const std::optional<int> status = answerOnCommandLine(argc, argv))
        return *status;

    // Goes before choose(), which leaves a platform that is already set alone; the other way
    // round, "xcb" could be set first and "offscreen" would not be. Both must precede
    // QApplication, which reads the variable when constructed.
    prepareSheetsOnCommandLine(argc, argv);
    WindowSystem::choose();
    enableHighDpi();
    QApplication app(argc, argv);
    connectAccessibilityBus();
    // Lets Wayland desktops match the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("de.velmor.ParameterTAUVO"));
    initTauvoResources();

    if (const std::optional<int> status = exportSheetsOnCommandLine(QCoreApplication::arguments()))
        return *status;

    MainWindow window;
    startMainWindow(window, QCoreApplication::arguments());

    return QApplication::exec();
}
