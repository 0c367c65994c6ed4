#include "params/SafeFileAccess.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include "params/PlatformFile.h"
#else
#include <QDateTime>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

bool isValidFileName(const QString &path)
{
    // Bytes that were not valid in the system's encoding arrive as U+FFFD.
    return !path.isEmpty() && !path.contains(QChar(QChar::ReplacementCharacter))
           && QFile::decodeName(QFile::encodeName(path)) == path;
}

QByteArray readFileOfExactSize(const QString &path, int expectedSize)
{
    QByteArray content;
    if (!readRegularFile(path, expectedSize, &content) || content.size() != expectedSize)
        return QByteArray();
    return content;
}

#ifdef Q_OS_WIN

// Windows has no pipes or devices among the names a user picks in a file
// dialog, nor owners to keep; Qt's own classes do the work.

FileOutcome readRegularFile(const QString &path, qint64 limit, QByteArray *content, qint64 *size)
{
    content->clear();
    if (!isValidFileName(path))
        return FileOutcome(FileOutcome::BadName);
    const QFileInfo info(path);
    if (!info.exists())
        return FileOutcome(FileOutcome::NotFound);
    if (info.isDir())
        return FileOutcome(FileOutcome::IsFolder);
    QFile file;
    if (!openRegularFileForReading(file, path))
        return FileOutcome(FileOutcome::NotRegular);
    if (size)
        *size = file.size();
    *content = file.read(limit + 1);
    return file.error() == QFileDevice::NoError ? FileOutcome() : FileOutcome(FileOutcome::IoError);
}

FileOutcome writeFileAtomically(const QString &path, const QByteArray &data)
{
    if (!isValidFileName(path))
        return FileOutcome(FileOutcome::BadName);
    if (QFileInfo(path).isDir())
        return FileOutcome(FileOutcome::IsFolder);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return FileOutcome(FileOutcome::Denied);
    if (file.write(data) != data.size() || !file.flush() || !syncFileToMedium(file)) {
        file.cancelWriting();
        return FileOutcome(FileOutcome::NoSpace);
    }
    return file.commit() ? FileOutcome() : FileOutcome(FileOutcome::IoError);
}

FileOutcome writeFileReplacingLinks(const QString &path, const QByteArray &data)
{
    if (!isValidFileName(path))
        return FileOutcome(FileOutcome::BadName);
    const QFileInfo entry(path);
    if (entry.isDir() && !entry.isSymLink())
        return FileOutcome(FileOutcome::IsFolder);
    QTemporaryFile file(entry.absolutePath() + QLatin1Char('/') + entry.fileName() + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return FileOutcome(FileOutcome::Denied);
    if (file.write(data) != data.size() || !file.flush() || !syncFileToMedium(file))
        return FileOutcome(FileOutcome::NoSpace);
    file.close();
    if (!renameReplacing(file.fileName(), path))
        return FileOutcome(FileOutcome::IoError);
    file.setAutoRemove(false);
    return FileOutcome();
}

FileOutcome checkFileTarget(const QString &path, LinkPolicy links)
{
    if (!isValidFileName(path))
        return FileOutcome(FileOutcome::BadName);
    const QFileInfo entry(path);
    if (entry.isDir() && !(links == LinkPolicy::ReplaceLink && entry.isSymLink()))
        return FileOutcome(FileOutcome::IsFolder);
    return FileOutcome();
}

StagedWrite::~StagedWrite()
{
    discard();
}

StagedWrite::StagedWrite(StagedWrite &&other) noexcept
    : target(std::move(other.target)),
      temporary(std::move(other.temporary)),
      followLinks(other.followLinks)
{
    other.temporary.clear();
}

StagedWrite &StagedWrite::operator=(StagedWrite &&other) noexcept
{
    if (this != &other) {
        discard();
        target = std::move(other.target);
        temporary = std::move(other.temporary);
        followLinks = other.followLinks;
        other.temporary.clear();
    }
    return *this;
}

void StagedWrite::discard()
{
    if (!temporary.isEmpty())
        QFile::remove(QFile::decodeName(temporary));
    temporary.clear();
}

FileOutcome StagedWrite::stage(const QString &path, const QByteArray &data, LinkPolicy links)
{
    discard();
    const FileOutcome checked = checkFileTarget(path, links);
    if (!checked)
        return checked;
    followLinks = links == LinkPolicy::FollowToRegularFile;
    const QFileInfo entry(path);
    const QString resolved = followLinks && entry.isSymLink() ? entry.symLinkTarget() : entry.absoluteFilePath();
    target = QFile::encodeName(resolved);
    QTemporaryFile file(resolved + QStringLiteral(".XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open())
        return FileOutcome(FileOutcome::Denied);
    temporary = QFile::encodeName(file.fileName());
    if (file.write(data) != data.size() || !file.flush() || !syncFileToMedium(file)) {
        file.close();
        discard();
        return FileOutcome(FileOutcome::NoSpace);
    }
    file.close();
    return FileOutcome();
}

FileOutcome StagedWrite::commit()
{
    if (temporary.isEmpty())
        return FileOutcome(FileOutcome::IoError);
    if (!renameReplacing(QFile::decodeName(temporary), QFile::decodeName(target))) {
        discard();
        return FileOutcome(FileOutcome::IoError);
    }
    temporary.clear();
    return FileOutcome();
}

#else

namespace {

// Temporaries are named after their target plus a dot and this many
// letters or digits, as "TAUVOSET.DAT.x3Fq9Z".
constexpr int TemporarySuffixLength = 6;
// A temporary this old belongs to no write that is still going on.
constexpr int StaleAfterSeconds = 60;

FileOutcome lastError()
{
    return FileOutcome::fromErrno(errno);
}

// Closes a descriptor when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : fd(fd)
    { }
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return fd; }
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

QByteArray folderOf(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// Makes the folder's new or renamed entries durable. Some file systems and
// folder modes refuse this; the files themselves are complete either way.
void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

bool isTemporaryOf(const char *entry, const QByteArray &base)
{
    const size_t length = qstrlen(entry);
    if (length != size_t(base.size()) + 1 + TemporarySuffixLength || qstrncmp(entry, base.constData(), base.size()) != 0
        || entry[base.size()] != '.')
        return false;
    for (const char *c = entry + base.size() + 1; *c; ++c) {
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')))
            return false;
    }
    return true;
}

// A write that was killed (or a card pulled) between making its temporary
// and the rename leaves the temporary behind; on FAT nothing else ever
// removes it. Only regular files of this target's own naming pattern that
// no write can still be busy with are taken.
void removeStaleTemporaries(const QByteArray &folder, const QByteArray &base)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const qint64 staleBefore = QDateTime::currentSecsSinceEpoch() - StaleAfterSeconds;
    while (const dirent *entry = ::readdir(dir)) {
        if (!isTemporaryOf(entry->d_name, base))
            continue;
        struct stat info;
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)
            && qint64(info.st_mtime) < staleBefore)
            (void)::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// A new entry beside target, of this program's temporary pattern, made
// with the mode that a new file gets from the user's umask.
int createTemporary(const QByteArray &target, QByteArray *name)
{
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = target + '.';
        for (int i = 0; i < TemporarySuffixLength; ++i)
            candidate += Letters[QRandomGenerator::global()->bounded(int(sizeof(Letters) - 1))];
        const int fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            *name = candidate;
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// For a regular file in a folder that takes no new entries: the new bytes
// go over the old ones, and only then is the length set. The file never
// passes through 0 bytes; a failure leaves the old block, or as much of
// the new one as was written, over the old one's length.
FileOutcome rewriteInPlace(const QByteArray &target, const QByteArray &data, bool followLinks)
{
    int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (!followLinks)
        flags |= O_NOFOLLOW;
    Descriptor fd(::open(target.constData(), flags));
    if (fd.get() < 0)
        return lastError();
    struct stat info;
    if (::fstat(fd.get(), &info) != 0)
        return lastError();
    const FileOutcome type = judgeType(info.st_mode);
    if (!type)
        return type;
    const FileOutcome written = writeWhole(fd.get(), data);
    if (!written)
        return written;
    if (::ftruncate(fd.get(), off_t(data.size())) != 0 || ::fsync(fd.get()) != 0 || !fd.close())
        return lastError();
    return FileOutcome();
}

// Where a write to path goes: the entry itself, or the regular file a
// followed link leads to. *existing is filled when a regular file stands
// there and is replaced; *exists tells whether anything is replaced at all.
FileOutcome resolveTarget(const QString &path, LinkPolicy links, QByteArray *target, struct stat *existing,
                          bool *exists)
{
    *exists = false;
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

} // namespace

FileOutcome checkFileTarget(const QString &path, LinkPolicy links)
{
    QByteArray target;
    struct stat existing;
    bool exists = false;
    return resolveTarget(path, links, &target, &existing, &exists);
}

StagedWrite::~StagedWrite()
{
    discard();
}

StagedWrite::StagedWrite(StagedWrite &&other) noexcept
    : target(std::move(other.target)),
      temporary(std::move(other.temporary)),
      inPlace(std::move(other.inPlace)),
      inPlaceStaged(other.inPlaceStaged),
      followLinks(other.followLinks)
{
    other.temporary.clear();
    other.inPlaceStaged = false;
}

StagedWrite &StagedWrite::operator=(StagedWrite &&other) noexcept
{
    if (this != &other) {
        discard();
        target = std::move(other.target);
        temporary = std::move(other.temporary);
        inPlace = std::move(other.inPlace);
        inPlaceStaged = other.inPlaceStaged;
        followLinks = other.followLinks;
        other.temporary.clear();
        other.inPlaceStaged = false;
    }
    return *this;
}

void StagedWrite::discard()
{
    if (!temporary.isEmpty())
        ::unlink(temporary.constData());
    temporary.clear();
    inPlace.clear();
    inPlaceStaged = false;
}

FileOutcome StagedWrite::stage(const QString &path, const QByteArray &data, LinkPolicy links)
{
    discard();
    followLinks = links == LinkPolicy::FollowToRegularFile;
    struct stat existing;
    bool exists = false;
    const FileOutcome resolved = resolveTarget(path, links, &target, &existing, &exists);
    if (!resolved)
        return resolved;

    QByteArray name;
    Descriptor fd(createTemporary(target, &name));
    if (fd.get() < 0) {
        const int error = errno;
        if (exists && (error == EACCES || error == EPERM)) {
            // The folder takes no new entries, but the file may be
            // written: it is rewritten in place when committed.
            inPlace = data;
            inPlaceStaged = true;
            return FileOutcome();
        }
        if (error == ENOENT || error == ENOTDIR)
            return FileOutcome(FileOutcome::NoFolder, error);
        return FileOutcome::fromErrno(error);
    }
    temporary = name;

    auto fail = [this](FileOutcome outcome) {
        discard();
        return outcome;
    };
    if (exists) {
        // Root editing another user's file must not take it from them;
        // an ordinary user may not give files away, and that is no error.
        if ((existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())
            && ::fchown(fd.get(), existing.st_uid, existing.st_gid) != 0 && errno != EPERM)
            return fail(lastError());
        if (::fchmod(fd.get(), existing.st_mode & 07777) != 0)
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
    if (inPlaceStaged) {
        const FileOutcome rewritten = rewriteInPlace(target, inPlace, followLinks);
        discard();
        return rewritten;
    }
    if (temporary.isEmpty())
        return FileOutcome(FileOutcome::IoError);
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const FileOutcome failed = lastError();
        discard();
        return failed;
    }
    temporary.clear();
    const QByteArray folder = folderOf(target);
    syncFolder(folder);
    removeStaleTemporaries(folder, target.mid(target.lastIndexOf('/') + 1));
    return FileOutcome();
}

namespace {

FileOutcome stageAndCommit(const QString &path, const QByteArray &data, LinkPolicy links)
{
    StagedWrite write;
    const FileOutcome staged = write.stage(path, data, links);
    return staged ? write.commit() : staged;
}

} // namespace

FileOutcome readRegularFile(const QString &path, qint64 limit, QByteArray *content, qint64 *size)
{
    content->clear();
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
    if (size)
        *size = qint64(info.st_size);

    // One byte more than wanted shows a file that is too long, or that
    // grew meanwhile.
    const qint64 wanted = qMin(limit + 1, qMax(qint64(info.st_size), qint64(0)) + 1);
    content->resize(int(wanted));
    qint64 done = 0;
    while (done < wanted) {
        const ssize_t n = ::read(fd.get(), content->data() + done, size_t(wanted - done));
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
    return FileOutcome();
}

FileOutcome writeFileAtomically(const QString &path, const QByteArray &data)
{
    return stageAndCommit(path, data, LinkPolicy::FollowToRegularFile);
}

FileOutcome writeFileReplacingLinks(const QString &path, const QByteArray &data)
{
    return stageAndCommit(path, data, LinkPolicy::ReplaceLink);
}

#endif
