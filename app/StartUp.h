#ifndef STARTUP_H
#define STARTUP_H

#include <QStringList>

class MainWindow;

// The program's start after the application object exists: shows the
// window, restores the settings, gives it the focus, and then opens the
// first file named on the command line (arguments as
// QCoreApplication::arguments() gives them, the program first) as
// "Datei Öffnen" would. Options and any further file are ignored.
void startMainWindow(MainWindow &window, const QStringList &arguments);

// The file to open from such a command line, as an absolute path; empty
// when none is given.
QString fileArgument(const QStringList &arguments);

#endif // STARTUP_H
