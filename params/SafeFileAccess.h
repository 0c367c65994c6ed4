#ifndef SAFEFILEACCESS_H
#define SAFEFILEACCESS_H

#include <QByteArray>
#include <QString>

// Replaces the file at path with data, or leaves it untouched. The new
// content goes to a temporary file first and is only renamed over the old
// one once it is completely on the medium; the folder is synced afterwards
// so that the rename itself survives a card being pulled without ejecting.
bool writeFileAtomically(const QString &path, const QByteArray &data);

// Reads a file only if it is exactly expectedSize bytes long; anything else
// (missing, unreadable, a folder, too short or too long) yields an empty
// array without reading more than expectedSize + 1 bytes.
QByteArray readFileOfExactSize(const QString &path, int expectedSize);

#endif // SAFEFILEACCESS_H
