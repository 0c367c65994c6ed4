#include "params/SafeFileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "params/TemporaryFiles.h"
#include "params/WindowsNames.h"

#include <qt_windows.h>
#include <vector>

// The file layer on Windows. There are no pipes or devices among the
// names a user picks in a file dialog, nor owners to keep; Qt's file
// classes find out what stands at a path, and a few Win32 calls of our
// own do the writing, so that every failure comes with Windows' own
// reason (a file another program holds open, a full card) rather than
// Qt's one error for all.

namespace {

// A path as this layer's own Win32 calls take it: absolute and in the
// extended-length form, so that a file beyond 260 characters is reached
// as Qt's own calls reach it.
QString win32Path(const QString &path)
{
    return WindowsNames::extendedLengthPath(QFileInfo(path).absoluteFilePath());
}

const wchar_t *wide(const QString &path)
{
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

// A Win32 handle, closed when it goes.
class Handle
{
public:
    explicit Handle(HANDLE handle)
        : handle(handle)
    { }
    ~Handle() { close(); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;

    explicit operator bool() const { return handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle; }
    void close()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle;
};

// Whether another program holds the file open. Windows refuses to
// replace an open file with the same ERROR_ACCESS_DENIED as a file the
// user may not change; a try to open it for removal tells the two apart:
// refused for sharing, or granted, where only the open file can have
// stood in the way.
bool isInUse(const QString &path)
{
    const Handle probe(CreateFileW(wide(win32Path(path)), DELETE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    return probe || GetLastError() == ERROR_SHARING_VIOLATION;
}

// Why a file could not be replaced, in the user's words.
FileOutcome replaceFailure(DWORD error, const QString &target)
{
    if (error == ERROR_ACCESS_DENIED && isInUse(target))
        error = ERROR_SHARING_VIOLATION;
    return WindowsNames::fromError(error, target);
}

} // namespace

struct StagedWrite::State
{
    std::shared_ptr<TemporaryFolder> folder;
    QString target;    // where the content goes, a followed link resolved
    QString temporary; // the staged file beside it
    LinkPolicy links = LinkPolicy::FollowToRegularFile;
};

FileOutcome readRegularFile(const QString &path, qint64 limit, QByteArray *content, qint64 *size)
{
    content->clear();
    if (path.isEmpty())
        return FileOutcome(FileOutcome::NotFound);
    if (!isValidFileName(path))
        return FileOutcome(FileOutcome::BadName);
    const QFileInfo info(path);
    // "con.dat" names the console in every folder, whatever it holds.
    const FileOutcome named = WindowsNames::checkName(info.fileName());
    if (!named)
        return named;
    if (!info.exists())
        return FileOutcome(FileOutcome::NotFound);
    if (info.isDir())
        return FileOutcome(FileOutcome::IsFolder);
    // Shared in every way: a file that another program reads or writes is
    // read all the same; one it holds for itself alone is refused.
    const Handle file(CreateFileW(wide(win32Path(path)), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return WindowsNames::fromError(GetLastError(), path);
    // Character devices and pipes are no files to keep data in.
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        return FileOutcome(FileOutcome::NotRegular);
    LARGE_INTEGER length;
    if (!GetFileSizeEx(file.get(), &length))
        return WindowsNames::fromError(GetLastError(), path);
    // One byte beyond the limit tells the caller the file is longer.
    const qint64 wanted = length.QuadPart <= limit ? qint64(length.QuadPart) : limit + 1;
    content->resize(int(wanted));
    qint64 done = 0;
    while (done < wanted) {
        DWORD got = 0;
        const DWORD piece = DWORD(qMin(wanted - done, qint64(1) << 20));
        if (!ReadFile(file.get(), content->data() + done, piece, &got, nullptr)) {
            const DWORD error = GetLastError();
            content->clear();
            return WindowsNames::fromError(error, path);
        }
        if (got == 0)
            break;
        done += got;
    }
    content->resize(int(done));
    if (size)
        *size = qMax(qint64(length.QuadPart), done);
    return FileOutcome();
}

FileOutcome checkFileTarget(const QString &path, LinkPolicy links, QStringList *sameFileKeys)
{
    if (path.isEmpty())
        return FileOutcome(FileOutcome::NotFound);
    if (!isValidFileName(path))
        return FileOutcome(FileOutcome::BadName);
    const QFileInfo entry(path);
    if (entry.isDir() && !(links == LinkPolicy::ReplaceLink && entry.isSymLink()))
        return FileOutcome(FileOutcome::IsFolder);
    // Judged before anything is written: a batch must find a bad name
    // among its rows before the first file is replaced, not when renaming.
    const FileOutcome named = WindowsNames::checkName(entry.fileName());
    if (!named)
        return named;
    if (!sameFileKeys)
        return FileOutcome();
    // Windows drives fold case: the resolved path in one case names the file.
    const QString resolved = links == LinkPolicy::FollowToRegularFile && entry.isSymLink() ? entry.symLinkTarget()
                                                                                           : entry.absoluteFilePath();
    const QFileInfo target(resolved);
    QString folder = target.absoluteDir().canonicalPath();
    if (folder.isEmpty())
        folder = target.absolutePath();
    *sameFileKeys = QStringList{QStringLiteral("name %1/%2")
                                    .arg(folder, target.fileName())
                                    .normalized(QString::NormalizationForm_C)
                                    .toCaseFolded()};
    return FileOutcome();
}

namespace {

// MoveFileEx with write-through replaces the old file in one step, its
// directory entry included. 0, or Windows' reason.
DWORD moveReplacing(const QString &from, const QString &to)
{
    return MoveFileExW(wide(win32Path(from)), wide(win32Path(to)), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : GetLastError();
}

} // namespace

bool renameReplacing(const QString &from, const QString &to)
{
    return moveReplacing(from, to) == 0;
}

namespace {

bool hasReadOnlyMark(const QString &path)
{
    const DWORD attributes = GetFileAttributesW(wide(win32Path(path)));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)
           && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A file of a fixed name (the card file) is replaced whatever stands
// there, as on Linux, where a rename does not ask about the old file's
// mode: Windows refuses to replace a read-only file, so the attribute is
// taken off first, and put back should the replacement fail. 0, or
// Windows' reason.
DWORD moveOverFixedName(const QString &from, const QString &to)
{
    const QString native = win32Path(to);
    const DWORD attributes = GetFileAttributesW(wide(native));
    const bool readOnly = hasReadOnlyMark(to);
    if (readOnly)
        SetFileAttributesW(wide(native), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    const DWORD error = moveReplacing(from, to);
    if (error != 0 && readOnly)
        SetFileAttributesW(wide(native), attributes);
    return error;
}

// Writes data into the empty file at path and forces it onto the medium.
// 0, or Windows' reason.
DWORD fillFile(const QString &path, const QByteArray &data)
{
    Handle file(
        CreateFileW(wide(win32Path(path)), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return GetLastError();
    qint64 done = 0;
    while (done < data.size()) {
        DWORD written = 0;
        const DWORD piece = DWORD(qMin(qint64(data.size()) - done, qint64(1) << 20));
        if (!WriteFile(file.get(), data.constData() + done, piece, &written, nullptr))
            return GetLastError();
        done += written;
    }
    if (!FlushFileBuffers(file.get()))
        return GetLastError();
    file.close();
    return 0;
}

} // namespace

void StagedWrite::StateDeleter::operator()(State *state) const
{
    delete state;
}

void StagedWrite::discard()
{
    if (!state)
        return;
    if (!state->temporary.isEmpty())
        DeleteFileW(wide(win32Path(state->temporary)));
    state.reset();
}

FileOutcome StagedWrite::stage(const QString &path, const QByteArray &data, LinkPolicy links)
{
    discard();
    const FileOutcome checked = checkFileTarget(path, links);
    if (!checked)
        return checked;
    const QFileInfo entry(path);
    std::unique_ptr<State, StateDeleter> staged(new State);
    staged->target = links == LinkPolicy::FollowToRegularFile && entry.isSymLink() ? entry.symLinkTarget()
                                                                                   : entry.absoluteFilePath();
    // A file the user marked read-only stays as it is, as Windows
    // programs keep it; the card file is replaced in any case (commit()).
    if (links == LinkPolicy::FollowToRegularFile && hasReadOnlyMark(staged->target))
        return FileOutcome(FileOutcome::WriteProtected);
    staged->links = links;
    const QString folder = QFileInfo(staged->target).absolutePath();
    staged->folder = TemporaryFolder::of(folder);
    if (!staged->folder)
        return FileOutcome(FileOutcome::NoFolder);
    quint32 error = 0;
    staged->temporary = staged->folder->create(&error);
    if (staged->temporary.isEmpty())
        return WindowsNames::fromError(error, folder);
    state = std::move(staged);

    error = fillFile(state->temporary, data);
    if (error != 0) {
        const QString target = state->target;
        discard();
        return WindowsNames::fromError(error, target);
    }
    return FileOutcome();
}

FileOutcome StagedWrite::commit(Existing existing)
{
    if (!state || state->temporary.isEmpty())
        return FileOutcome(FileOutcome::IoError);
    DWORD error = 0;
    if (existing == Existing::Keep) {
        // Without MOVEFILE_REPLACE_EXISTING a file that appeared stays.
        if (!MoveFileExW(wide(win32Path(state->temporary)), wide(win32Path(state->target)), MOVEFILE_WRITE_THROUGH))
            error = GetLastError();
    } else {
        error = state->links == LinkPolicy::ReplaceLink ? moveOverFixedName(state->temporary, state->target)
                                                        : moveReplacing(state->temporary, state->target);
    }
    if (error != 0) {
        const QString target = state->target;
        discard();
        return replaceFailure(error, target);
    }
    // The entry is on the medium with the write-through move: there is no
    // folder to sync afterwards.
    state->temporary.clear();
    state->folder->changed();
    state.reset();
    return FileOutcome();
}

// Windows keeps each write of a batch whole: its batches are a
// spreadsheet's rows, written on a desktop machine.
struct StagedWrites::Data
{
    LinkPolicy links;
    std::vector<StagedWrite> writes;
    QStringList paths;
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
    d->writes.reserve(size_t(count));
}

FileOutcome StagedWrites::look(const QString &path, bool *present, QStringList *sameFileKeys)
{
    d->looked = false;
    const QFileInfo entry(path);
    *present = entry.exists() || entry.isSymLink();
    const FileOutcome outcome = checkFileTarget(path, d->links, sameFileKeys);
    if (outcome) {
        d->looked = true;
        d->lookedPath = path;
    }
    return outcome;
}

FileOutcome StagedWrites::stage(const QByteArray &data)
{
    if (!d->looked)
        return FileOutcome(FileOutcome::IoError);
    d->looked = false;
    StagedWrite write;
    const FileOutcome staged = write.stage(d->lookedPath, data, d->links);
    if (!staged)
        return staged;
    d->writes.push_back(std::move(write));
    d->paths << d->lookedPath;
    return staged;
}

int StagedWrites::size() const
{
    return int(d->writes.size());
}

QString StagedWrites::path(int index) const
{
    return d->paths.at(index);
}

FileOutcome StagedWrites::commit(int index, StagedWrite::Existing existing)
{
    return d->writes[size_t(index)].commit(existing);
}

void StagedWrites::discardAll()
{
    d->looked = false;
    for (StagedWrite &write : d->writes)
        write.discard();
}
