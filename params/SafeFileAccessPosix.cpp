#include "params/SafeFileAccess.h"

#include <QFile>
#include <QHash>
#include <QPair>
#include <QVector>

#include "params/TemporaryFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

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

// Writes data at offset, all of it or an error.
FileOutcome writeWhole(int fd, const QByteArray &data, qint64 offset = 0)
{
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n = ::pwrite(fd, data.constData() + done, size_t(data.size() - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? lastError() : FileOutcome(FileOutcome::NoSpace);
        done += n;
    }
    return FileOutcome();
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
    LinkPolicy links = LinkPolicy::FollowToRegularFile;
    bool existed = false;  // a regular file stood at the target when staged
    bool writable = false; // ... and this user may write it
    // The file is rewritten in place when committed, with this content.
    bool inPlace = false;
    QByteArray data;
};

// What one look at a write's target found, kept for staging it.
struct StagedWrite::Look
{
    std::shared_ptr<TemporaryFolder> folder; // null where the folder is missing
    int folderIndex = -1;                    // in the batch's folders, where a batch looked
    int folderError = 0;                     // why there is no folder
    QByteArray name;                         // the target's name in folder
    // The path given is the folder's path, a slash and name: a batch
    // keeps the name alone.
    bool plainPath = false;
    bool present = false;  // anything stands at the name
    bool exists = false;   // a regular file is replaced
    bool writable = false; // ... and this user may write it
    struct stat existing;
};

namespace {

// The folders a batch writes into, each opened once, with its identity
// for the same-file keys.
struct FolderCache
{
    struct Folder
    {
        QByteArray path;
        std::shared_ptr<TemporaryFolder> folder;
        struct stat info;
        bool known = false; // info holds the folder's identity
        int pending = 0;    // writes staged there and not yet committed
    };
    std::vector<Folder> folders;
    QHash<QByteArray, int> byPath;
    int last = -1;

    // The folder's index; -1 with errno set where it cannot be opened.
    int find(const QByteArray &path)
    {
        if (last < 0 || folders[size_t(last)].path != path) {
            const auto known = byPath.constFind(path);
            if (known == byPath.constEnd()) {
                Folder folder;
                folder.path = path;
                folders.push_back(std::move(folder));
                last = int(folders.size()) - 1;
                byPath.insert(path, last);
            } else {
                last = known.value();
            }
        }
        Folder &folder = folders[size_t(last)];
        if (!folder.folder) {
            folder.folder = TemporaryFolder::of(QFile::decodeName(path));
            if (!folder.folder)
                return -1;
        }
        return last;
    }
};

// The keys under which two targets reach one file (see checkFileTarget()).
void appendSameFileKeys(bool exists, const struct stat &existing, const struct stat &folder, const QByteArray &name,
                        QStringList *keys)
{
    if (exists)
        *keys << QStringLiteral("file %1:%2").arg(quint64(existing.st_dev)).arg(quint64(existing.st_ino));
    // Folded to one case and one Unicode spelling: "ä" typed on a Mac
    // (a and a combining mark) looks like the "ä" of every other system.
    *keys << QStringLiteral("name %1:%2/%3")
                 .arg(quint64(folder.st_dev))
                 .arg(quint64(folder.st_ino))
                 .arg(QFile::decodeName(name).normalized(QString::NormalizationForm_C).toCaseFolded());
}

// Looks at the target of a write once, as resolveTarget() and the
// writers judge it, through the folder's descriptor: the name is looked
// up in a folder opened once, and a followed link's target in its own.
// A folder that is missing is no refusal here (nothing stands at the
// name); the write then fails with NoFolder.
FileOutcome lookAt(const QString &path, LinkPolicy links, StagedWrite::Look *look, FolderCache *cache,
                   QStringList *sameFileKeys)
{
    look->folder.reset();
    look->folderIndex = -1;
    look->folderError = 0;
    look->plainPath = false;
    look->present = look->exists = look->writable = false;
    if (sameFileKeys)
        sameFileKeys->clear();
    if (path.isEmpty())
        return FileOutcome(FileOutcome::NotFound, ENOENT);
    if (!isValidFileName(path))
        return FileOutcome(FileOutcome::BadName);
    QByteArray target = QFile::encodeName(path);
    QByteArray name = nameOf(target);
    QByteArray folderPath = folderOf(target);
    struct stat &existing = look->existing;
    auto openFolder = [&]() {
        if (cache) {
            look->folderIndex = cache->find(folderPath);
            if (look->folderIndex >= 0)
                look->folder = cache->folders[size_t(look->folderIndex)].folder;
        } else {
            look->folder = TemporaryFolder::of(QFile::decodeName(folderPath));
        }
        return look->folder != nullptr;
    };
    if (name.isEmpty() || name == "." || name == "..") {
        // A name that can only be a folder: judged on the whole path.
        bool exists = false;
        const FileOutcome resolved = resolveTarget(path, links, &target, &existing, &exists);
        if (!resolved)
            return resolved;
        name = nameOf(target);
        folderPath = folderOf(target);
        look->present = look->exists = exists;
        if (!openFolder()) {
            if (exists || (errno != ENOENT && errno != ENOTDIR))
                return lastError();
            look->folderError = errno;
            look->name = name;
            return FileOutcome();
        }
    } else {
        if (!openFolder()) {
            // As a look at the whole path finds it: a missing folder holds
            // nothing, anything else on the way is the reason.
            if (errno != ENOENT)
                return lastError();
            look->folderError = errno;
            look->name = name;
            return FileOutcome();
        }
        look->plainPath = target.lastIndexOf('/') > 0;
        if (::fstatat(look->folder->descriptor(), name.constData(), &existing, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return lastError();
        } else {
            look->present = true;
            if (S_ISDIR(existing.st_mode))
                return FileOutcome(FileOutcome::IsFolder);
            if (links == LinkPolicy::ReplaceLink) {
                // A link, pipe, socket or device at the fixed name is
                // replaced by a new file of the usual mode; only a regular
                // file hands on its own.
                look->exists = S_ISREG(existing.st_mode);
            } else {
                if (S_ISLNK(existing.st_mode)) {
                    // The file the link leads to is replaced, beside
                    // itself, and the link stays as it is.
                    char *resolved = ::realpath(target.constData(), nullptr);
                    if (!resolved)
                        return errno == ENOENT ? FileOutcome(FileOutcome::NotRegular, ENOENT) : lastError();
                    target = resolved;
                    std::free(resolved);
                    if (::stat(target.constData(), &existing) != 0)
                        return lastError();
                    name = nameOf(target);
                    folderPath = folderOf(target);
                    look->plainPath = false;
                    look->folderIndex = -1;
                    if (!openFolder())
                        return lastError();
                }
                const FileOutcome type = judgeType(existing.st_mode);
                if (!type)
                    return type;
                look->exists = true;
            }
        }
    }
    look->name = name;
    const int folder = look->folder->descriptor();
    if (look->exists) {
        // As the system judges it, access control lists included.
        look->writable = ::faccessat(folder, name.constData(), W_OK, AT_EACCESS) == 0;
        if (!look->writable && errno != EACCES)
            return lastError();
        // A file the user protected stays as it is, as cp leaves it.
        if (!look->writable && links == LinkPolicy::FollowToRegularFile)
            return FileOutcome(FileOutcome::WriteProtected, EACCES);
    }
    if (sameFileKeys) {
        struct stat own;
        const struct stat *info = &own;
        if (cache && look->folderIndex >= 0) {
            FolderCache::Folder &cached = cache->folders[size_t(look->folderIndex)];
            if (!cached.known)
                cached.known = ::fstat(folder, &cached.info) == 0;
            info = cached.known ? &cached.info : nullptr;
        } else if (::fstat(folder, &own) != 0) {
            info = nullptr;
        }
        if (info)
            appendSameFileKeys(look->exists, existing, *info, name, sameFileKeys);
        else if (look->exists)
            *sameFileKeys << QStringLiteral("file %1:%2").arg(quint64(existing.st_dev)).arg(quint64(existing.st_ino));
    }
    return FileOutcome();
}

} // namespace

namespace {

using Attribute = QPair<QByteArray, QByteArray>;

// Reads a list or a value of extended attributes whose size is not known
// beforehand; it may grow between the two calls.
template<typename Call>
bool readGrowing(Call call, QByteArray *out)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0)
            return false;
        out->resize(int(size));
        if (size == 0)
            return true;
        const ssize_t got = call(out->data(), size_t(size));
        if (got >= 0) {
            out->resize(int(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
    return false;
}

// Every extended attribute of a file, its access control list among them
// (system.posix_acl_access). False where one cannot be read; a file system
// that keeps none has none.
template<typename List, typename Get>
bool readAttributes(List list, Get get, QVector<Attribute> *attributes)
{
    attributes->clear();
    QByteArray names;
    if (!readGrowing(list, &names))
        return errno == ENOTSUP || errno == EOPNOTSUPP;
    for (const QByteArray &name : names.split('\0')) {
        if (name.isEmpty())
            continue;
        QByteArray value;
        if (!readGrowing([&](char *buffer, size_t size) { return get(name.constData(), buffer, size); }, &value))
            return false;
        attributes->append({name, value});
    }
    return true;
}

// Gives the new file at temporary everything the old file (name in
// folder, described by old) is to other users: owner, group, extended
// attributes, access control list and mode. False where any of it cannot
// be given, as another user's file written by an ordinary user: then the
// old file must be rewritten in place instead.
bool giveSameIdentity(int folder, const QByteArray &name, const struct stat &old, int temporary)
{
    struct stat fresh;
    if (::fstat(temporary, &fresh) != 0)
        return false;
    // A member of the file's group may give a file the group, but not the
    // owner: both where they differ, the group alone where only it does.
    if (fresh.st_uid != old.st_uid) {
        if (::fchown(temporary, old.st_uid, old.st_gid) != 0)
            return false;
    } else if (fresh.st_gid != old.st_gid && ::fchown(temporary, uid_t(-1), old.st_gid) != 0) {
        return false;
    }

    // The old file may be unreadable to the writer; its attributes are
    // read through its descriptor's name in /proc. Without /proc nothing
    // is known of them, and the file is rewritten in place.
    Descriptor source(::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (source.get() < 0)
        return false;
    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(source.get());
    QVector<Attribute> wanted;
    QVector<Attribute> present; // what the folder's defaults gave the new file
    if (!readAttributes([&](char *buffer, size_t size) { return ::listxattr(proc.constData(), buffer, size); },
                        [&](const char *attribute, char *buffer, size_t size) {
                            return ::getxattr(proc.constData(), attribute, buffer, size);
                        },
                        &wanted)
        || !readAttributes([&](char *buffer, size_t size) { return ::flistxattr(temporary, buffer, size); },
                           [&](const char *attribute, char *buffer, size_t size) {
                               return ::fgetxattr(temporary, attribute, buffer, size);
                           },
                           &present))
        return false;
    for (const Attribute &attribute : qAsConst(present)) {
        const bool kept =
            std::any_of(wanted.cbegin(), wanted.cend(), [&](const Attribute &w) { return w.first == attribute.first; });
        if (!kept && ::fremovexattr(temporary, attribute.first.constData()) != 0)
            return false;
    }
    for (const Attribute &attribute : qAsConst(wanted)) {
        if (present.contains(attribute))
            continue;
        if (::fsetxattr(temporary, attribute.first.constData(), attribute.second.constData(),
                        size_t(attribute.second.size()), 0)
            != 0)
            return false;
    }
    // After the list, whose mask sets the group's bits: the mode the old
    // file showed agrees with its list.
    if ((fresh.st_mode & 07777) != (old.st_mode & 07777) && ::fchmod(temporary, old.st_mode & 07777) != 0)
        return false;
    // The system may drop what it was given without an error (the set-group
    // bit for a group the writer is not in): only what is there counts.
    return ::fstat(temporary, &fresh) == 0 && fresh.st_uid == old.st_uid && fresh.st_gid == old.st_gid
           && (fresh.st_mode & 07777) == (old.st_mode & 07777);
}

// Copies the whole content of from over to, from the start, and sets its
// length; *size receives the length copied.
bool copyContent(int from, int to, qint64 *size)
{
    char buffer[65536];
    qint64 done = 0;
    for (;;) {
        const ssize_t n = ::pread(from, buffer, sizeof(buffer), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (!writeWhole(to, QByteArray::fromRawData(buffer, int(n)), done))
            return false;
        done += n;
    }
    *size = done;
    return ::ftruncate(to, off_t(done)) == 0;
}

// Renames without replacing: a file that stands at to stays, with EEXIST.
// Where the file system has no such rename, a hard link does the same;
// where it has no links either (FAT), the name is looked at just before.
int renameKeeping(int folder, const char *from, const char *to)
{
    if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP)
        return -1;
    if (::linkat(folder, from, folder, to, 0) == 0) {
        (void)::unlinkat(folder, from, 0);
        return 0;
    }
    if (errno == EEXIST)
        return -1;
    struct stat info;
    if (::fstatat(folder, to, &info, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(folder, from, folder, to);
}

constexpr int InPlaceFlags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW;

} // namespace

FileOutcome checkFileTarget(const QString &path, LinkPolicy links, QStringList *sameFileKeys)
{
    QByteArray target;
    struct stat existing;
    bool exists = false;
    const FileOutcome outcome = resolveTarget(path, links, &target, &existing, &exists);
    if (!outcome)
        return outcome;
    if (exists && links == LinkPolicy::FollowToRegularFile
        && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        return errno == EACCES ? FileOutcome(FileOutcome::WriteProtected, EACCES) : lastError();
    if (!sameFileKeys)
        return outcome;
    sameFileKeys->clear();
    struct stat folder;
    if (::stat(folderOf(target).constData(), &folder) == 0)
        appendSameFileKeys(exists, existing, folder, nameOf(target), sameFileKeys);
    else if (exists)
        *sameFileKeys << QStringLiteral("file %1:%2").arg(quint64(existing.st_dev)).arg(quint64(existing.st_ino));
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
    Look look;
    const FileOutcome looked = lookAt(path, links, &look, nullptr, nullptr);
    if (!looked)
        return looked;
    return stageLooked(look, data, links);
}

FileOutcome StagedWrite::stageLooked(Look &look, const QByteArray &data, LinkPolicy links)
{
    discard();
    if (!look.folder)
        return FileOutcome(FileOutcome::NoFolder, look.folderError);
    const bool exists = look.exists;
    const struct stat &existing = look.existing;
    std::unique_ptr<State, StateDeleter> staged(new State);
    staged->folder = look.folder;
    staged->name = look.name;
    staged->links = links;
    staged->existed = exists;
    staged->writable = look.writable;
    staged->data = data;
    const int folder = staged->folder->descriptor();

    Descriptor fd(staged->folder->create(&staged->temporary));
    if (fd.get() < 0) {
        const int error = errno;
        staged->temporary.clear();
        // The folder takes no new entries, but the file may be written.
        if (exists && staged->writable && (error == EACCES || error == EPERM)) {
            state = std::move(staged);
            return stageInPlace();
        }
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
        // A second name would keep the old content; a file the new one
        // cannot stand in for is changed where it is. The card file's
        // fixed name is a name of its own, and replaced whatever it is.
        const bool sameToAll = (links == LinkPolicy::ReplaceLink || existing.st_nlink == 1)
                               && giveSameIdentity(folder, state->name, existing, fd.get());
        if (!sameToAll && state->writable) {
            fd.reset();
            (void)::unlinkat(folder, state->temporary.constData(), 0);
            state->temporary.clear();
            return stageInPlace();
        }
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

// Opens the file for writing once, which proves that the rewrite can
// begin, and closes it again: a batch keeps no descriptor per file.
FileOutcome StagedWrite::stageInPlace()
{
    Descriptor fd(::openat(state->folder->descriptor(), state->name.constData(), InPlaceFlags));
    struct stat opened;
    FileOutcome outcome = fd.get() < 0 || ::fstat(fd.get(), &opened) != 0 ? lastError() : judgeType(opened.st_mode);
    if (!outcome) {
        discard();
        return outcome;
    }
    state->inPlace = true;
    return outcome;
}

FileOutcome StagedWrite::commit(Existing existing)
{
    if (!state)
        return FileOutcome(FileOutcome::IoError);
    if (state->inPlace) {
        // Only a file that was there is rewritten in place.
        if (existing == Existing::Keep) {
            discard();
            return FileOutcome(FileOutcome::Exists, EEXIST);
        }
        return commitInPlace();
    }
    if (state->temporary.isEmpty())
        return FileOutcome(FileOutcome::IoError);
    const int folder = state->folder->descriptor();
    const int renamed = existing == Existing::Keep
                            ? renameKeeping(folder, state->temporary.constData(), state->name.constData())
                            : ::renameat(folder, state->temporary.constData(), folder, state->name.constData());
    if (renamed != 0) {
        const int error = errno;
        // A sticky folder lets only a file's owner replace it; the file
        // may still be written by others.
        if ((error == EPERM || error == EACCES) && existing == Existing::Replace && state->existed && state->writable) {
            (void)::unlinkat(folder, state->temporary.constData(), 0);
            state->temporary.clear();
            return commitInPlace();
        }
        discard();
        return FileOutcome::fromErrno(error);
    }
    state->temporary.clear();
    state->folder->changed();
    return finishCommit();
}

// The old content goes aside first, into a temporary of this program's
// that no clean-up takes while it lives; then the new bytes go over the
// old ones and only then is the length set, so the file never passes
// through 0 bytes. A failure before the end puts the old content back.
FileOutcome StagedWrite::commitInPlace()
{
    const int folder = state->folder->descriptor();
    Descriptor fd(::openat(folder, state->name.constData(), InPlaceFlags));
    struct stat opened;
    FileOutcome outcome = fd.get() < 0 || ::fstat(fd.get(), &opened) != 0 ? lastError() : judgeType(opened.st_mode);
    if (!outcome) {
        discard();
        return outcome;
    }

    // No copy where the folder takes no new files or the file may not be
    // read: the rewrite is then one write of the whole block, as before.
    Descriptor copy(state->folder->create(&state->temporary));
    qint64 oldSize = -1;
    if (copy.get() >= 0) {
        Descriptor old(::openat(folder, state->name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        if (::fchmod(copy.get(), 0600) != 0 || old.get() < 0 || !copyContent(old.get(), copy.get(), &oldSize)
            || ::fsync(copy.get()) != 0) {
            oldSize = -1;
            copy.reset();
            (void)::unlinkat(folder, state->temporary.constData(), 0);
        }
    }
    if (copy.get() < 0)
        state->temporary.clear();

    outcome = writeWhole(fd.get(), state->data);
    if (outcome && ::ftruncate(fd.get(), off_t(state->data.size())) != 0)
        outcome = lastError();
    if (!outcome) {
        // The copy was made for writing; it is read back through a
        // descriptor of its own. Where even that fails (the medium is
        // gone), the file holds what the system kept of both.
        if (oldSize >= 0) {
            Descriptor saved(
                ::openat(folder, state->temporary.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
            qint64 restored = 0;
            if (saved.get() >= 0 && copyContent(saved.get(), fd.get(), &restored))
                (void)::fsync(fd.get());
        }
        discard();
        return outcome;
    }
    const bool synced = ::fsync(fd.get()) == 0 && fd.close();
    const int error = errno;
    discard();
    return synced ? FileOutcome() : FileOutcome(FileOutcome::Unconfirmed, error);
}

// The last write into a folder syncs its entries, once for a whole batch;
// a failure there is that write's to report: its file is in place, but
// may be gone after a power cut.
FileOutcome StagedWrite::finishCommit()
{
    const std::shared_ptr<TemporaryFolder> folder = std::move(state->folder);
    state.reset();
    if (folder.use_count() == 1 && !folder->syncRenamed())
        return FileOutcome(FileOutcome::Unconfirmed, errno);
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

// The batch's writes, each in a few numbers: its folder, where its name
// stands in one array of all names, the serial number of its temporary.
struct StagedWrites::Data
{
    enum Flag : quint8 {
        Staged = 1,   // a temporary waits (or, in place, the content)
        Existed = 2,  // a regular file stood at the target
        Writable = 4, // ... and this user may write it
        InPlace = 8,  // the file is rewritten where it is
    };
    struct Entry
    {
        quint32 nameAt;
        quint32 serial;
        quint16 nameLength;
        quint16 folder;
        quint8 flags;
    };

    LinkPolicy links;
    FolderCache folders;
    std::vector<Entry> entries;
    QByteArray names;
    QHash<int, QString> givenPaths;     // where the path given is not the folder's and the name
    QHash<int, QByteArray> inPlaceData; // the content a rewrite in place puts there
    StagedWrite::Look look;
    QString lookedPath;
    bool looked = false;
};

StagedWrites::StagedWrites(LinkPolicy links)
    : d(new Data)
{
    d->links = links;
}

StagedWrites::~StagedWrites()
{
    discardAll();
}

void StagedWrites::reserve(int count)
{
    d->entries.reserve(size_t(count));
}

FileOutcome StagedWrites::look(const QString &path, bool *present, QStringList *sameFileKeys)
{
    d->looked = false;
    const FileOutcome outcome = lookAt(path, d->links, &d->look, &d->folders, sameFileKeys);
    *present = d->look.present;
    if (outcome) {
        d->looked = true;
        d->lookedPath = path;
    }
    d->look.folder.reset(); // the folder table holds it
    return outcome;
}

FileOutcome StagedWrites::stage(const QByteArray &data)
{
    if (!d->looked || d->folders.folders.size() > 0xFFFF || d->names.size() > 0x7FFF0000)
        return FileOutcome(FileOutcome::IoError);
    d->looked = false;
    StagedWrite::Look &look = d->look;
    if (look.folderIndex >= 0)
        look.folder = d->folders.folders[size_t(look.folderIndex)].folder;
    StagedWrite write;
    const FileOutcome staged = write.stageLooked(look, data, d->links);
    look.folder.reset();
    if (!staged)
        return staged;
    StagedWrite::State &state = *write.state;
    const int index = int(d->entries.size());
    Data::Entry entry;
    entry.nameAt = quint32(d->names.size());
    entry.nameLength = quint16(state.name.size());
    entry.folder = quint16(look.folderIndex);
    entry.serial = state.temporary.isEmpty() ? 0 : state.folder->serialOf(state.temporary);
    entry.flags = Data::Staged | (state.existed ? Data::Existed : 0) | (state.writable ? Data::Writable : 0)
                  | (state.inPlace ? Data::InPlace : 0);
    d->names += state.name;
    if (state.inPlace)
        d->inPlaceData.insert(index, state.data);
    if (!look.plainPath)
        d->givenPaths.insert(index, d->lookedPath);
    d->entries.push_back(entry);
    ++d->folders.folders[size_t(look.folderIndex)].pending;
    // The temporary is the batch's now: the write lets go without removing it.
    state.temporary.clear();
    return FileOutcome();
}

int StagedWrites::size() const
{
    return int(d->entries.size());
}

QString StagedWrites::path(int index) const
{
    const auto given = d->givenPaths.constFind(index);
    if (given != d->givenPaths.constEnd())
        return given.value();
    const Data::Entry &entry = d->entries[size_t(index)];
    return QFile::decodeName(d->folders.folders[entry.folder].path + '/'
                             + QByteArray::fromRawData(d->names.constData() + entry.nameAt, entry.nameLength));
}

FileOutcome StagedWrites::commit(int index, StagedWrite::Existing existing)
{
    Data::Entry &entry = d->entries[size_t(index)];
    if (!(entry.flags & Data::Staged))
        return FileOutcome(FileOutcome::IoError);
    entry.flags &= quint8(~Data::Staged);
    d->look = StagedWrite::Look();
    FolderCache::Folder &folder = d->folders.folders[entry.folder];
    StagedWrite write;
    write.state.reset(new StagedWrite::State);
    StagedWrite::State &state = *write.state;
    state.folder = folder.folder;
    // The last write into a folder holds it alone, so that its commit
    // syncs the folder and reports what the sync said.
    if (--folder.pending == 0)
        folder.folder.reset();
    state.name = QByteArray(d->names.constData() + entry.nameAt, entry.nameLength);
    state.links = d->links;
    state.existed = entry.flags & Data::Existed;
    state.writable = entry.flags & Data::Writable;
    state.inPlace = entry.flags & Data::InPlace;
    if (state.inPlace)
        state.data = d->inPlaceData.take(index);
    else
        state.temporary = state.folder->member(entry.serial);
    return write.commit(existing);
}

void StagedWrites::discardAll()
{
    d->looked = false;
    d->look = StagedWrite::Look();
    for (Data::Entry &entry : d->entries) {
        if (!(entry.flags & Data::Staged))
            continue;
        entry.flags &= quint8(~Data::Staged);
        FolderCache::Folder &folder = d->folders.folders[entry.folder];
        if (!(entry.flags & Data::InPlace))
            (void)::unlinkat(folder.folder->descriptor(), folder.folder->member(entry.serial).constData(), 0);
        if (--folder.pending == 0)
            folder.folder.reset();
    }
    d->inPlaceData.clear();
}
