#ifndef PLATFORMFILE_H
#define PLATFORMFILE_H

#include <QString>

class QFile;
class QFileDevice;

// The few file operations whose safe form differs between POSIX systems
// and Windows. Everything else goes through Qt's own file classes.

// Opens path for reading only if it is a regular file. The open never waits
// for a writer, so a named pipe chosen by mistake cannot freeze the program;
// pipes, sockets and devices are refused.
bool openRegularFileForReading(QFile &file, const QString &path);

// Forces what was written to file onto the medium.
bool syncFileToMedium(QFileDevice &file);

// Makes a new or renamed entry of folder durable. Some file systems and
// folder modes refuse this; the files themselves are complete either way.
bool syncFolder(const QString &folder);

// Renames from to to, replacing whatever entry stands at to: a symbolic
// link there is replaced itself, not followed.
bool renameReplacing(const QString &from, const QString &to);

#endif // PLATFORMFILE_H
