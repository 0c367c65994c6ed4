#include "params/TemporaryFiles.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QThreadPool>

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
// Folders whose clean-up is queued and has not started yet.
QSet<QString> queued;

// A clean-up never holds up a program longer than this; what it did not
// reach is taken at the next write into the folder.
constexpr int CleanUpBudgetMs = 250;

// One thread for every clean-up of the process, so that two never work
// on one folder at once. Its pool waits for the running one at exit.
QThreadPool &cleanUpThread()
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(1);
        return true;
    }();
    Q_UNUSED(sized);
    return pool;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Takes the lock of an entry of folder without waiting, without following
// a link or blocking on a pipe. The descriptor is opened for reading where
// that is allowed; where a file system grants exclusive locks only on a
// descriptor opened for writing (NFS answers EBADF otherwise), or the
// entry may not be read, it is opened for writing. -1 when the lock is not
// taken: the writer is at work, or the entry cannot be opened.
int lockIfAbandoned(int folder, const char *name)
{
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    for (const int access : {O_RDONLY, O_WRONLY}) {
        const int fd = ::openat(folder, name, access | flags);
        if (fd < 0) {
            if (errno == EACCES && access == O_RDONLY)
                continue;
            return -1;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return fd;
        const int error = errno;
        ::close(fd);
        if (error != EBADF)
            return -1;
    }
    return -1;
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

// A write that was killed (or a card pulled) between making its temporary
// and the rename leaves it behind; on FAT nothing else ever removes it.
// Taken are only this program's names whose anchor no running process
// holds: the lock proves the writer gone, whatever the age of its files.
void removeAbandoned(const QString &path, const QDeadlineTimer &deadline)
{
    const int listing = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    // Kept open for the *at calls after the listing has been closed.
    const int folder = ::dup(listing);
    DIR *dir = ::fdopendir(listing);
    if (!dir || folder < 0) {
        if (dir)
            ::closedir(dir);
        else
            ::close(listing);
        if (folder >= 0)
            ::close(folder);
        return;
    }
    QHash<QByteArray, QList<QByteArray>> byAnchor;
    int seen = 0;
    while (const dirent *entry = ::readdir(dir)) {
        if (++seen % 1024 == 0 && deadline.hasExpired())
            break;
        const QByteArray name(entry->d_name);
        const QByteArray owner = TemporaryNames::anchorOf(name);
        if (owner.isEmpty())
            continue;
        QList<QByteArray> &members = byAnchor[owner];
        if (name != owner)
            members.append(name);
    }
    ::closedir(dir);

    for (auto group = byAnchor.cbegin(); group != byAnchor.cend() && !deadline.hasExpired(); ++group) {
        const QByteArray &owner = group.key();
        const int fd = lockIfAbandoned(folder, owner.constData());
        if (fd < 0) {
            // Without its anchor a temporary belongs to nobody: a writer
            // makes the anchor first and removes it last.
            if (errno == ENOENT) {
                for (const QByteArray &name : group.value())
                    removeIfRegular(folder, name);
            }
            continue;
        }
        if (stillNamed(folder, owner.constData(), fd)) {
            for (const QByteArray &name : group.value())
                removeIfRegular(folder, name);
            (void)::unlinkat(folder, owner.constData(), 0);
        }
        ::close(fd);
    }
    ::close(folder);
}

void cleanUpLater(const QString &path)
{
    {
        QMutexLocker locked(&registryLock);
        if (queued.contains(path))
            return;
        queued.insert(path);
    }
    cleanUpThread().start([path] {
        {
            QMutexLocker locked(&registryLock);
            queued.remove(path);
        }
        removeAbandoned(path, QDeadlineTimer(CleanUpBudgetMs));
    });
}

} // namespace

std::shared_ptr<TemporaryFolder> TemporaryFolder::of(const QString &folder)
{
    {
        QMutexLocker locked(&registryLock);
        if (std::shared_ptr<TemporaryFolder> known = live.value(folder).lock())
            return known;
    }
    std::shared_ptr<TemporaryFolder> made(new TemporaryFolder(folder));
    if (made->folderFd < 0) {
        const int error = errno;
        made.reset();
        errno = error;
        return nullptr;
    }
    QMutexLocker locked(&registryLock);
    // Another thread may have begun writing there meanwhile.
    if (std::shared_ptr<TemporaryFolder> known = live.value(folder).lock())
        return known;
    live.insert(folder, made);
    return made;
}

void TemporaryFolder::waitForCleanUps()
{
    cleanUpThread().waitForDone();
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
    // A write that did not ask for the result (one that failed before its
    // rename) still leaves its renamed neighbours durable.
    if (renamed)
        (void)syncRenamed();
    if (folderFd >= 0) {
        ::close(folderFd);
        // Left-overs of killed writers go after the user's write, not before.
        cleanUpLater(folderPath);
    }
    errno = error;
}

bool TemporaryFolder::syncRenamed()
{
    if (!renamed)
        return true;
    renamed = false;
    if (::fsync(folderFd) == 0)
        return true;
    // A folder opened only for entering (EBADF) and file systems without
    // folder syncs (EINVAL, "not supported") have nothing to confirm.
    return errno == EBADF || errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP || errno == ENOSYS
           || errno == EROFS;
}

bool TemporaryFolder::makeAnchor()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = TemporaryNames::randomAnchor();
        // Opened for writing: NFS grants an exclusive lock only then.
        const int fd = ::openat(folderFd, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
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
