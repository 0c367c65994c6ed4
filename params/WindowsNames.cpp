#include "params/WindowsNames.h"

#include <QStringList>

#include <cerrno>

namespace WindowsNames {

namespace {

// Win32 error codes as Microsoft documents them (winerror.h), spelled out
// here so that the rules build and are tested on every platform.
enum : quint32 {
    ErrorFileNotFound = 2,
    ErrorPathNotFound = 3,
    ErrorTooManyOpenFiles = 4,
    ErrorAccessDenied = 5,
    ErrorNotEnoughMemory = 8,
    ErrorOutOfMemory = 14,
    ErrorInvalidDrive = 15,
    ErrorNotSameDevice = 17,
    ErrorWriteProtect = 19,
    ErrorNotReady = 21,
    ErrorCrc = 23,
    ErrorSeek = 25,
    ErrorSectorNotFound = 27,
    ErrorWriteFault = 29,
    ErrorReadFault = 30,
    ErrorGenFailure = 31,
    ErrorSharingViolation = 32,
    ErrorLockViolation = 33,
    ErrorHandleDiskFull = 39,
    ErrorNotSupported = 50,
    ErrorRemNotList = 51,
    ErrorBadNetPath = 53,
    ErrorNetworkBusy = 54,
    ErrorUnexpNetErr = 59,
    ErrorNetnameDeleted = 64,
    ErrorNetworkAccessDenied = 65,
    ErrorBadNetName = 67,
    ErrorFileExists = 80,
    ErrorInvalidParameter = 87,
    ErrorDiskFull = 112,
    ErrorInvalidName = 123,
    ErrorBadPathname = 161,
    ErrorAlreadyExists = 183,
    ErrorFilenameExcedRange = 206,
    ErrorMediaChanged = 1110,
    ErrorNoMediaInDrive = 1112,
    ErrorIoDevice = 1117,
    ErrorDeviceNotConnected = 1167,
    ErrorUserMappedFile = 1224,
    ErrorConnectionAborted = 1236,
    ErrorDiskQuotaExceeded = 1295,
    ErrorCantResolveFilename = 1921,
};

// NTFS, exFAT and FAT's long names take 255 UTF-16 units in one name.
constexpr int LongestName = 255;

// The C runtime of mingw-w64 has the network's error numbers; where one
// is missing the words for an input/output error stand in.
#ifdef ENETDOWN
constexpr int NetworkGone = ENETDOWN;
#else
constexpr int NetworkGone = EIO;
#endif

bool isDeviceName(const QString &name)
{
    // Windows takes the part before the first dot, spaces at its end
    // dropped, for the device: "con.dat" and "NUL .txt" are devices.
    QString base = name.section(QLatin1Char('.'), 0, 0);
    while (base.endsWith(QLatin1Char(' ')))
        base.chop(1);
    base = base.toUpper();
    static const QStringList plain = {QStringLiteral("CON"), QStringLiteral("PRN"),    QStringLiteral("AUX"),
                                      QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    if (plain.contains(base))
        return true;
    if (base.size() != 4 || !(base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))))
        return false;
    // COM0 to COM9 and the superscript ¹, ² and ³, which Windows reads as
    // digits here; the same for LPT.
    const QChar digit = base.at(3);
    return (digit >= QLatin1Char('0') && digit <= QLatin1Char('9')) || digit == QChar(0x00B9) || digit == QChar(0x00B2)
           || digit == QChar(0x00B3);
}

QStringList components(const QString &path)
{
    QString native = path;
    native.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return native.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

} // namespace

FileOutcome checkName(const QString &name)
{
    if (name.size() > LongestName)
        return FileOutcome(FileOutcome::IoError, ENAMETOOLONG);
    // A colon would even name a hidden stream of another file.
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || QStringLiteral("<>:\"|?*").contains(c))
            return FileOutcome(FileOutcome::ReservedName);
    }
    // Windows drops a trailing dot or space, which would make another name.
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        return FileOutcome(FileOutcome::ReservedName);
    // The devices' names stand in every folder.
    if (isDeviceName(name))
        return FileOutcome(FileOutcome::ReservedName);
    return FileOutcome();
}

FileOutcome fromError(quint32 error, const QString &path)
{
    switch (error) {
    case 0:
        return FileOutcome();
    case ErrorFileNotFound:
    case ErrorPathNotFound:
    case ErrorInvalidDrive:
    case ErrorBadPathname:
    case ErrorBadNetName:
        return FileOutcome(FileOutcome::NotFound);
    case ErrorAccessDenied:
    case ErrorNetworkAccessDenied:
        return FileOutcome(FileOutcome::Denied);
    case ErrorWriteProtect:
        return FileOutcome(FileOutcome::ReadOnly);
    case ErrorHandleDiskFull:
    case ErrorDiskFull:
    case ErrorDiskQuotaExceeded:
        return FileOutcome(FileOutcome::NoSpace);
    case ErrorFileExists:
    case ErrorAlreadyExists:
        return FileOutcome(FileOutcome::Exists);
    case ErrorCantResolveFilename:
        return FileOutcome(FileOutcome::NotRegular, ELOOP);
    case ErrorSharingViolation:
    case ErrorLockViolation:
    case ErrorUserMappedFile:
        return FileOutcome(FileOutcome::IoError, EBUSY);
    case ErrorFilenameExcedRange:
        return FileOutcome(FileOutcome::IoError, ENAMETOOLONG);
    case ErrorInvalidName:
        // The same code for a part longer than a file system takes and
        // for a character or device name Windows refuses.
        for (const QString &part : components(path)) {
            if (part.size() > LongestName)
                return FileOutcome(FileOutcome::IoError, ENAMETOOLONG);
        }
        return FileOutcome(FileOutcome::ReservedName);
    case ErrorTooManyOpenFiles:
        return FileOutcome(FileOutcome::IoError, EMFILE);
    case ErrorNotEnoughMemory:
    case ErrorOutOfMemory:
        return FileOutcome(FileOutcome::IoError, ENOMEM);
    case ErrorNotSameDevice:
        return FileOutcome(FileOutcome::IoError, EXDEV);
    case ErrorNotReady:
    case ErrorNoMediaInDrive:
    case ErrorMediaChanged:
    case ErrorDeviceNotConnected:
        return FileOutcome(FileOutcome::IoError, ENODEV);
    case ErrorCrc:
    case ErrorSeek:
    case ErrorSectorNotFound:
    case ErrorWriteFault:
    case ErrorReadFault:
    case ErrorGenFailure:
    case ErrorIoDevice:
        return FileOutcome(FileOutcome::IoError, EIO);
    case ErrorNotSupported:
    case ErrorInvalidParameter:
        return FileOutcome(FileOutcome::IoError, EINVAL);
    case ErrorRemNotList:
    case ErrorBadNetPath:
    case ErrorNetworkBusy:
    case ErrorUnexpNetErr:
    case ErrorNetnameDeleted:
    case ErrorConnectionAborted:
        return FileOutcome(FileOutcome::IoError, NetworkGone);
    }
    return FileOutcome::fromUnmappedWindowsError(error);
}

QString extendedLengthPath(const QString &path)
{
    QString native = path;
    native.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (native.startsWith(QLatin1String("\\\\?\\")) || native.startsWith(QLatin1String("\\\\.\\")))
        return native;

    QString root; // the prefix, the drive or share, and a backslash
    QString rest;
    if (native.size() >= 3 && isAsciiLetter(native.at(0)) && native.at(1) == QLatin1Char(':')
        && native.at(2) == QLatin1Char('\\')) {
        root = QLatin1String("\\\\?\\") + native.left(3);
        rest = native.mid(3);
    } else if (native.startsWith(QLatin1String("\\\\"))) {
        // \\server\share\rest; a server without a share is no path to a file.
        const int serverEnd = native.indexOf(QLatin1Char('\\'), 2);
        if (serverEnd <= 2)
            return native;
        int shareEnd = native.indexOf(QLatin1Char('\\'), serverEnd + 1);
        if (shareEnd < 0)
            shareEnd = native.size();
        if (shareEnd == serverEnd + 1)
            return native;
        root = QLatin1String("\\\\?\\UNC\\") + native.mid(2, shareEnd - 2) + QLatin1Char('\\');
        rest = native.mid(shareEnd + 1);
    } else {
        // Relative, or relative to the current drive ("\folder", "C:folder"):
        // Windows resolves those itself.
        return native;
    }

    QStringList parts;
    for (const QString &part : rest.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // Above the root is the root, as Windows resolves it.
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return root + parts.join(QLatin1Char('\\'));
}

} // namespace WindowsNames
