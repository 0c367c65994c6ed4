#ifndef SAFEFILEACCESS_H
#define SAFEFILEACCESS_H

#include <QByteArray>
#include <QString>

// Replaces the file at path with data, or leaves it untouched. The new
// content goes to a temporary file first and is only renamed over the old
// one once it is completely on the medium; the folder is synced afterwards
// so that the rename itself survives a card being pulled without ejecting.
// A symbolic link at path is followed. A file the user may write in a
// folder that takes no new files is rewritten in place instead.
bool writeFileAtomically(const QString &path, const QByteArray &data);

// The same for a file whose name is fixed rather than chosen by the user:
// whatever stands at path (a symbolic link, a pipe, a device) is replaced
// by a regular file, and a link's target is never touched.
bool writeFileReplacingLinks(const QString &path, const QByteArray &data);

// Reads a regular file only if it is exactly expectedSize bytes long;
// anything else (missing, unreadable, a folder, a pipe or device, too short
// or too long) yields an empty array without waiting for a writer and
// without reading more than expectedSize + 1 bytes.
QByteArray readFileOfExactSize(const QString &path, int expectedSize);

#endif // SAFEFILEACCESS_H
