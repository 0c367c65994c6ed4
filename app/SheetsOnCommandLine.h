#ifndef SHEETSONCOMMANDLINE_H
#define SHEETSONCOMMANDLINE_H

#include <QStringList>

#include <optional>

// ParameterTAUVO --pdf Übersicht.pdf projekte/*.dat: the parameter sheets
// of many project files in one PDF, one sheet per page, for the landlord
// or the files, without showing a window.

// Looked for in the raw arguments before the application object exists:
// the sheets need no display, so where the user chose no platform the
// program paints them off screen (on Windows, where there is always a
// desktop, Qt's own platform serves).
void prepareSheetsOnCommandLine(int argc, char **argv);

// Writes the PDF the arguments ask for and returns the exit status (0
// written, 1 a file refused or the PDF not written, 2 a wrong call);
// nothing when they do not ask for it.
std::optional<int> exportSheetsOnCommandLine(const QStringList &arguments);

#endif // SHEETSONCOMMANDLINE_H
