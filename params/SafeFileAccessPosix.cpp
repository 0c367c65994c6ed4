#include "params/SafeFileAccess.h"

#include <QFile>

#include "params/TemporaryFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The file layer on POSIX systems: descriptors and the *at calls, so that
// a pipe is never waited on, a link is followed only where the user's
// name asks for it, and a temporary needs no more room than its folder.

namespace {

FileOutcome lastError()
{
    return FileOutcome::fromErrno(errno);
}

// Closes a descriptor when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1)
        : fd(fd)
    { }
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return fd; }
    void reset(int other = -1)
    {
        if (fd >= 0)
            ::close(fd);
        fd = other;
    }
    // Closes now; a delayed write error of the file system shows here.
    bool close()
    {
        const int closing = fd;
        fd = -1;
        return ::close(closing) == 0;
    }

private:
    int fd;
};

FileOutcome judgeType(mode_t mode)
{
    if (S_ISDIR(mode))
        return FileOutcome(FileOutcome::IsFolder);
    if (!S_ISREG(mode))
        return FileOutcome(FileOutcome::NotRegular);
    return FileOutcome();
}

FileOutcome writeWhole(int fd, const QByteArray &data)
{
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n = ::pwrite(fd, data.constData() + done, size_t(data.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? lastError() : FileOutcome(FileOutcome::NoSpace);
        done += n;
    }
    return FileOutcome();
}

// Where a file system cannot keep a mode or an owner (FAT through FUSE
// says "not supported"), the data still counts more than the attribute;
// an ordinary user may not give files away, and that is no error either.
bool attributeRefused(int error)
{
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

// Where a write to path goes: the entry itself, or the regular file a
// followed link leads to. *existing is filled when a regular file stands
// there and is replaced; *exists tells whether anything is replaced at all.
FileOutcome resolveTarget(const QString &path, LinkPolicy links, QByteArray *target, struct stat *existing,
                          bool *exists)
{
    *exists = false;
    if (path.isEmpty())
        return FileOutcome(FileOutcome::NotFound, ENOENT);
    if (!isValidFileName(path))
        return FileOutcome(FileOutcome::BadName);
    *target = QFile::encodeName(path);
    if (::lstat(target->constData(), existing) != 0)
        return errno == ENOENT ? FileOutcome() : lastError();
    if (S_ISDIR(existing->st_mode))
        return FileOutcome(FileOutcome::IsFolder);
    if (links == LinkPolicy::ReplaceLink) {
        // A link, pipe, socket or device at the fixed name is replaced by a
        // new file of the usual mode; only a regular file hands on its own.
        *exists = S_ISREG(existing->st_mode);
        return FileOutcome();
    }
    if (S_ISLNK(existing->st_mode)) {
        // The file the link leads to is replaced, beside itself, and the
        // link stays as it is.
        char *resolved = ::realpath(target->constData(), nullptr);
        if (!resolved)
            return errno == ENOENT ? FileOutcome(FileOutcome::NotRegular, ENOENT) : lastError();
        *target = resolved;
        std::free(resolved);
        if (::stat(target->constData(), existing) != 0)
            return lastError();
    }
    const FileOutcome type = judgeType(existing->st_mode);
    *exists = type.isOk();
    return type;
}

QByteArray folderOf(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

} // namespace

struct StagedWrite::State
{
    std::shared_ptr<TemporaryFolder> folder;
    QByteArray name;      // the target's name in folder
    QByteArray temporary; // the staged file beside it, empty when none
    // For a file in a folder that takes no new entries: the file, open for
    // writing since stage(), and the content that goes over it.
    Descriptor inPlace;
    QByteArray inPlaceData;
};

FileOutcome checkFileTarget(const QString &path, LinkPolicy links, QStringList *sameFileKeys)
{
    QByteArray target;
    struct stat existing;
    bool exists = false;
    const FileOutcome outcome = resolveTarget(path, links, &target, &existing, &exists);
    if (!outcome || !sameFileKeys)
        return outcome;
    sameFileKeys->clear();
    if (exists)
        *sameFileKeys << QStringLiteral("file %1:%2").arg(quint64(existing.st_dev)).arg(quint64(existing.st_ino));
    struct stat folder;
    if (::stat(folderOf(target).constData(), &folder) == 0) {
        *sameFileKeys << QStringLiteral("name %1:%2/%3")
                             .arg(quint64(folder.st_dev))
                             .arg(quint64(folder.st_ino))
                             .arg(QFile::decodeName(nameOf(target)).toCaseFolded());
    }
    return outcome;
}

bool renameReplacing(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void StagedWrite::StateDeleter::operator()(State *state) const
{
    delete state;
}

void StagedWrite::discard()
{
    if (!state)
        return;
    if (!state->temporary.isEmpty())
        (void)::unlinkat(state->folder->descriptor(), state->temporary.constData(), 0);
    state.reset();
}

FileOutcome StagedWrite::stage(const QString &path, const QByteArray &data, LinkPolicy links)
{
    discard();
    QByteArray target;
    struct stat existing;
    bool exists = false;
    const FileOutcome resolved = resolveTarget(path, links, &target, &existing, &exists);
    if (!resolved)
        return resolved;

    std::unique_ptr<State, StateDeleter> staged(new State);
    staged->folder = TemporaryFolder::of(QFile::decodeName(folderOf(target)));
    if (!staged->folder)
        return errno == ENOENT || errno == ENOTDIR ? FileOutcome(FileOutcome::NoFolder, errno) : lastError();
    staged->name = nameOf(target);

    Descriptor fd(staged->folder->create(&staged->temporary));
    if (fd.get() < 0) {
        const int error = errno;
        if (exists && (error == EACCES || error == EPERM)) {
            // The folder takes no new entries, but the file may be
            // written: it is rewritten in place when committed, and opened
            // for that now, which proves it can be.
            int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
            if (links == LinkPolicy::ReplaceLink)
                flags |= O_NOFOLLOW;
            staged->inPlace.reset(::openat(staged->folder->descriptor(), staged->name.constData(), flags));
            if (staged->inPlace.get() < 0)
                return lastError();
            struct stat opened;
            if (::fstat(staged->inPlace.get(), &opened) != 0)
                return lastError();
            const FileOutcome type = judgeType(opened.st_mode);
            if (!type)
                return type;
            staged->temporary.clear();
            staged->inPlaceData = data;
            state = std::move(staged);
            return FileOutcome();
        }
        staged->temporary.clear();
        if (error == ENOENT || error == ENOTDIR)
            return FileOutcome(FileOutcome::NoFolder, error);
        return FileOutcome::fromErrno(error);
    }
    state = std::move(staged);

    auto fail = [this](FileOutcome outcome) {
        discard();
        return outcome;
    };
    if (exists) {
        // Root editing another user's file must not take it from them, nor
        // its group from a file of his own.
        if ((existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())
            && ::fchown(fd.get(), existing.st_uid, existing.st_gid) != 0 && !attributeRefused(errno))
            return fail(lastError());
        if (::fchmod(fd.get(), existing.st_mode & 07777) != 0 && !attributeRefused(errno))
            return fail(lastError());
    }
    const FileOutcome written = writeWhole(fd.get(), data);
    if (!written)
        return fail(written);
    // A full medium may only show at the sync or the close; a rename before
    // them would put a short file in place of the old one.
    if (::fsync(fd.get()) != 0 || !fd.close())
        return fail(lastError());
    return FileOutcome();
}

FileOutcome StagedWrite::commit()
{
    if (!state)
        return FileOutcome(FileOutcome::IoError);
    if (state->inPlace.get() >= 0) {
        // The new bytes go over the old ones, and only then is the length
        // set: the file never passes through 0 bytes. A failure before the
        // end of the block leaves the old block, or as much of the new
        // one as was written, over the old one's length.
        const int fd = state->inPlace.get();
        const FileOutcome written = writeWhole(fd, state->inPlaceData);
        if (!written) {
            discard();
            return written;
        }
        const bool done = ::ftruncate(fd, off_t(state->inPlaceData.size())) == 0 && ::fsync(fd) == 0
                          && state->inPlace.close();
        const int error = errno;
        discard();
        return done ? FileOutcome() : FileOutcome(FileOutcome::Unconfirmed, error);
    }
    if (state->temporary.isEmpty())
        return FileOutcome(FileOutcome::IoError);
    const int folder = state->folder->descriptor();
    if (::renameat(folder, state->temporary.constData(), folder, state->name.constData()) != 0) {
        const FileOutcome failed = lastError();
        discard();
        return failed;
    }
    state->temporary.clear();
    state->folder->changed();
    // The last write into the folder syncs it, once for a whole batch.
    state.reset();
    return FileOutcome();
}

FileOutcome readRegularFile(const QString &path, qint64 limit, QByteArray *content, qint64 *size)
{
    content->clear();
    if (path.isEmpty())
        return FileOutcome(FileOutcome::NotFound, ENOENT);
    if (!isValidFileName(path))
        return FileOutcome(FileOutcome::BadName);
    const QByteArray name = QFile::encodeName(path);
    // Judged before opening, so that no device is opened at all; and again
    // on the descriptor, for a file swapped in between. O_NONBLOCK keeps a
    // pipe swapped in from making the open wait for a writer.
    struct stat info;
    if (::stat(name.constData(), &info) != 0)
        return ::lstat(name.constData(), &info) == 0 ? FileOutcome(FileOutcome::NotRegular) : lastError();
    FileOutcome outcome = judgeType(info.st_mode);
    if (!outcome)
        return outcome;
    Descriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return lastError();
    if (::fstat(fd.get(), &info) != 0)
        return lastError();
    outcome = judgeType(info.st_mode);
    if (!outcome)
        return outcome;

    // One byte more than wanted shows a file that is too long, or that
    // grew meanwhile. The length the system states is not trusted: files
    // in /proc say 0 bytes and have content.
    const qint64 wanted = limit + 1;
    content->resize(int(qMin(wanted, qMax(qint64(info.st_size), qint64(0)) + 1)));
    qint64 done = 0;
    while (done < wanted) {
        if (done == content->size())
            content->resize(int(qMin(wanted, qMax(done * 2, qint64(4096)))));
        const ssize_t n = ::read(fd.get(), content->data() + done, size_t(content->size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const FileOutcome failed = lastError();
            content->clear();
            return failed;
        }
        if (n == 0)
            break;
        done += n;
    }
    content->resize(int(done));
    // Where the stated length is wrong and the content goes past the
    // limit, the length is not known: -1.
    if (size)
        *size = qint64(info.st_size) >= done ? qint64(info.st_size) : done > limit ? -1 : done;
    return FileOutcome();
}
