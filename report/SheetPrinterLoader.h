#ifndef SHEETPRINTERLOADER_H
#define SHEETPRINTERLOADER_H

#include <QString>
#include <QStringList>

class SheetPrinter;

// The print module, loaded from the first of folders that holds it and
// kept loaded. nullptr, with the reason in *error, where none does.
SheetPrinter *loadSheetPrinter(const QStringList &folders, QString *error);

// The folders the program looks in: its own, then where the module is
// installed beside it.
QStringList sheetPrinterFolders();

// The program's print module, loaded on first use.
SheetPrinter *sheetPrinter(QString *error);

#endif // SHEETPRINTERLOADER_H
