#include "params/TemporaryFiles.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSet>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QMutex registryLock;
// The folders written into by writes still going on, by path.
QHash<QString, std::weak_ptr<TemporaryFolder>> live;
// Folders already cleaned up in this run, by device, inode and birth time:
// a folder made anew may get the inode of one removed earlier.
QSet<QByteArray> cleaned;

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens an entry of folder for taking its lock, without following a
// link or waiting on a pipe; a temporary may have any mode, so write-only
// is tried where reading is not allowed.
int openForLock(int folder, const char *name)
{
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::openat(folder, name, O_RDONLY | flags);
    if (fd < 0 && errno == EACCES)
        fd = ::openat(folder, name, O_WRONLY | flags);
    return fd;
}

// The regular file fd still stands at name in folder.
bool stillNamed(int folder, const char *name, int fd)
{
    struct stat opened, named;
    return ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)
           && ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, named);
}

void removeIfRegular(int folder, const QByteArray &name)
{
    struct stat info;
    if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
        (void)::unlinkat(folder, name.constData(), 0);
}

} // namespace

std::shared_ptr<TemporaryFolder> TemporaryFolder::of(const QString &folder)
{
    QMutexLocker locked(&registryLock);
    std::shared_ptr<TemporaryFolder> known = live.value(folder).lock();
    if (known)
        return known;
    std::shared_ptr<TemporaryFolder> made(new TemporaryFolder(folder));
    if (made->folderFd < 0)
        return nullptr;
    struct statx info;
    if (::statx(made->folderFd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &info) == 0) {
        const qint64 born =
            info.stx_mask & STATX_BTIME ? qint64(info.stx_btime.tv_sec) * 1000000000 + info.stx_btime.tv_nsec : 0;
        const QByteArray id = QByteArray::number(info.stx_dev_major) + ':' + QByteArray::number(info.stx_dev_minor)
                              + ':' + QByteArray::number(quint64(info.stx_ino)) + ':' + QByteArray::number(born);
        if (!cleaned.contains(id)) {
            cleaned.insert(id);
            made->removeAbandoned();
        }
    }
    live.insert(folder, made);
    return made;
}

TemporaryFolder::TemporaryFolder(const QString &folder)
    : folderPath(folder)
{
    const QByteArray name = QFile::encodeName(folder);
    folderFd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that may be entered but not listed still takes files; it
    // is then neither cleaned up nor synced.
    if (folderFd < 0 && errno == EACCES)
        folderFd = ::open(name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

TemporaryFolder::~TemporaryFolder()
{
    const int error = errno;
    if (anchorFd >= 0) {
        (void)::unlinkat(folderFd, anchor.constData(), 0);
        ::close(anchorFd);
    }
    // Makes the renamed entries durable: once per folder, not per file.
    // Some file systems and folder modes refuse this; the files themselves
    // are complete either way.
    if (renamed)
        (void)::fsync(folderFd);
    if (folderFd >= 0)
        ::close(folderFd);
    errno = error;
}

bool TemporaryFolder::makeAnchor()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = TemporaryNames::randomAnchor();
        const int fd = ::openat(folderFd, name.constData(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        // A clean-up of another process may have taken the lock of the
        // fresh anchor first and removed it; then a new one is made.
        int locked;
        while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) { }
        if (locked != 0 || stillNamed(folderFd, name.constData(), fd)) {
            // Where the file system has no locks, no clean-up can take one
            // either, so the anchor is just as safe.
            anchor = name;
            anchorFd = fd;
            return true;
        }
        ::close(fd);
    }
    errno = EEXIST;
    return false;
}

int TemporaryFolder::create(QByteArray *name)
{
    if (anchorFd < 0 && !makeAnchor())
        return -1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = TemporaryNames::member(anchor, ++serial);
        const int fd =
            ::openat(folderFd, candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            *name = candidate;
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// A write that was killed (or a card pulled) between making its temporary
// and the rename leaves it behind; on FAT nothing else ever removes it.
// Taken are only this program's names whose anchor no running process
// holds: the lock proves the writer gone, whatever the age of its files.
void TemporaryFolder::removeAbandoned()
{
    const int listing = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR *dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return;
    }
    QHash<QByteArray, QList<QByteArray>> byAnchor;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        const QByteArray owner = TemporaryNames::anchorOf(name);
        if (owner.isEmpty())
            continue;
        QList<QByteArray> &members = byAnchor[owner];
        if (name != owner)
            members.append(name);
    }
    ::closedir(dir);

    for (auto group = byAnchor.cbegin(); group != byAnchor.cend(); ++group) {
        const QByteArray &owner = group.key();
        const int fd = openForLock(folderFd, owner.constData());
        if (fd < 0) {
            // Without its anchor a temporary belongs to nobody: a writer
            // makes the anchor first and removes it last.
            if (errno == ENOENT) {
                for (const QByteArray &name : group.value())
                    removeIfRegular(folderFd, name);
            }
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(folderFd, owner.constData(), fd)) {
            for (const QByteArray &name : group.value())
                removeIfRegular(folderFd, name);
            (void)::unlinkat(folderFd, owner.constData(), 0);
        }
        ::close(fd);
    }
}
