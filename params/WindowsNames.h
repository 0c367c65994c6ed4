#ifndef WINDOWSNAMES_H
#define WINDOWSNAMES_H

#include <QString>

#include "params/FileOutcome.h"

// The rules Windows applies to file names and paths, and what its error
// codes mean to a user. Plain functions on strings and numbers, built on
// every platform: the Windows file layer calls them, and the tests check
// them on Linux as well as under Windows.
namespace WindowsNames {

// Whether Windows can give a file this name (one component of a path),
// judged before anything is written: ReservedName for the characters
// < > : " | ? * and control characters, the devices' names (CON, PRN, AUX,
// NUL, COM1-COM9, LPT1-LPT9, with any extension) and a trailing dot or
// space, which Windows would drop and so make another name; "Name zu
// lang" beyond 255 UTF-16 units.
FileOutcome checkName(const QString &name);

// What a Win32 error code (GetLastError()) reported for path stands for,
// in the words FileOutcome gives the system's errors elsewhere.
// ERROR_INVALID_NAME means a name too long where a part of path is, and a
// name Windows does not allow otherwise.
FileOutcome fromError(quint32 error, const QString &path);

// The form of path that Win32 calls take beyond 260 characters:
// "\\?\C:\..." for a drive, "\\?\UNC\server\share\..." for a network
// share. That form turns off Windows' own clean-up of the path, so the
// separators become backslashes and "." and ".." are resolved here. A
// path already in that form (or a device path, "\\.\...") keeps it; a
// relative path stays relative, with backslashes.
QString extendedLengthPath(const QString &path);

} // namespace WindowsNames

#endif // WINDOWSNAMES_H
