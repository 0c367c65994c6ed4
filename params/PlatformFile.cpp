#include "params/PlatformFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <io.h>
#include <qt_windows.h>
#else
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef Q_OS_WIN

namespace {

HANDLE nativeHandle(const QFileDevice &file)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
}

// Character devices (CON, COM1, NUL) and pipes are no files to keep data in.
bool isDiskFile(const QFileDevice &file)
{
    return GetFileType(nativeHandle(file)) == FILE_TYPE_DISK;
}

} // namespace

bool openRegularFileForReading(QFile &file, const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (!isDiskFile(file)) {
        file.close();
        return false;
    }
    return true;
}

bool syncFileToMedium(QFileDevice &file)
{
    return FlushFileBuffers(nativeHandle(file)) != 0;
}

bool syncFolder(const QString &folder)
{
    // NTFS and FAT keep directory entries with the file's own metadata;
    // there is no folder handle to flush for an ordinary user.
    Q_UNUSED(folder)
    return true;
}

bool renameReplacing(const QString &from, const QString &to)
{
    return MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(to).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
           != 0;
}

#else

namespace {

// Hands an open descriptor to file if it is a regular file; closes it
// otherwise. O_NONBLOCK, needed only so that the open could not wait, is
// cleared again before Qt reads or writes.
bool adoptRegularFile(QFile &file, int fd, QIODevice::OpenMode mode)
{
    if (fd < 0)
        return false;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace

bool openRegularFileForReading(QFile &file, const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    return adoptRegularFile(file, fd, QIODevice::ReadOnly);
}

bool syncFileToMedium(QFileDevice &file)
{
    return ::fsync(file.handle()) == 0;
}

bool syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool renameReplacing(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

#endif
