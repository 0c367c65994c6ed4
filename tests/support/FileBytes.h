#ifndef FILEBYTES_H
#define FILEBYTES_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// Plain file access for setting up and checking what the program wrote,
// deliberately not through the program's own file layer.

// Writes bytes to path, replacing what is there; false if not all went.
bool writeBytes(const QString &path, const QByteArray &bytes);

// The whole content of path; empty if it cannot be read.
QByteArray readBytes(const QString &path);

// Every entry of folder (hidden and system ones too), sorted by name.
QStringList folderEntries(const QString &folder);

#endif // FILEBYTES_H
