#include "params/SafeFileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "params/TemporaryFiles.h"

#include <cerrno>
#include <io.h>
#include <qt_windows.h>
#include <vector>

// The file layer on Windows. There are no pipes or devices among the
// names a user picks in a file dialog, nor owners to keep; Qt's file
// classes and a few Win32 calls do the work.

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

// Forces what was written to file onto the medium.
bool syncFileToMedium(QFileDevice &file)
{
    return FlushFileBuffers(nativeHandle(file)) != 0;
}

// Whether Windows can give a file this name, judged before anything is
// written: a batch must find a bad name among its rows before the first
// file is replaced, not when renaming. A colon would even name a hidden
// stream of another file.
FileOutcome checkWindowsName(const QString &name)
{
    // NTFS and FAT take 255 UTF-16 units in one name.
    if (name.size() > 255)
        return FileOutcome(FileOutcome::IoError, ENAMETOOLONG);
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || QStringLiteral("<>:\"|?*").contains(c))
            return FileOutcome(FileOutcome::BadName);
    }
    // Windows drops a trailing dot or space, which would make another name.
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        return FileOutcome(FileOutcome::BadName);
    // The devices' names stand in every folder, with any extension.
    static const QStringList devices = {
        QStringLiteral("CON"),  QStringLiteral("PRN"),  QStringLiteral("AUX"),  QStringLiteral("NUL"),
        QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4"),
        QStringLiteral("COM5"), QStringLiteral("COM6"), QStringLiteral("COM7"), QStringLiteral("COM8"),
        QStringLiteral("COM9"), QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3"),
        QStringLiteral("LPT4"), QStringLiteral("LPT5"), QStringLiteral("LPT6"), QStringLiteral("LPT7"),
        QStringLiteral("LPT8"), QStringLiteral("LPT9")};
    const QString base = name.section(QLatin1Char('.'), 0, 0).trimmed();
    if (devices.contains(base, Qt::CaseInsensitive))
        return FileOutcome(FileOutcome::NotRegular);
    return FileOutcome();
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
    if (!info.exists())
        return FileOutcome(FileOutcome::NotFound);
    if (info.isDir())
        return FileOutcome(FileOutcome::IsFolder);
    QFile file;
    if (!openRegularFileForReading(file, path))
        return FileOutcome(FileOutcome::NotRegular);
    *content = file.read(limit + 1);
    if (size)
        *size = qMax(file.size(), qint64(content->size()));
    return file.error() == QFileDevice::NoError ? FileOutcome() : FileOutcome(FileOutcome::IoError);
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
    const FileOutcome named = checkWindowsName(entry.fileName());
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

const wchar_t *nativePath(const QString &path)
{
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

} // namespace

bool renameReplacing(const QString &from, const QString &to)
{
    return MoveFileExW(nativePath(QDir::toNativeSeparators(from)), nativePath(QDir::toNativeSeparators(to)),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
           != 0;
}

namespace {

bool hasReadOnlyMark(const QString &path)
{
    const DWORD attributes = GetFileAttributesW(nativePath(QDir::toNativeSeparators(path)));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)
           && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A file of a fixed name (the card file) is replaced whatever stands
// there, as on Linux, where a rename does not ask about the old file's
// mode: Windows refuses to replace a read-only file, so the attribute is
// taken off first, and put back should the replacement fail.
bool renameOverFixedName(const QString &from, const QString &to)
{
    const QString native = QDir::toNativeSeparators(to);
    const DWORD attributes = GetFileAttributesW(nativePath(native));
    const bool readOnly = hasReadOnlyMark(to);
    if (readOnly)
        SetFileAttributesW(nativePath(native), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    if (renameReplacing(from, to))
        return true;
    if (readOnly)
        SetFileAttributesW(nativePath(native), attributes);
    return false;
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
        QFile::remove(state->temporary);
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
    staged->folder = TemporaryFolder::of(QFileInfo(staged->target).absolutePath());
    if (!staged->folder)
        return FileOutcome(FileOutcome::NoFolder);
    QString error;
    staged->temporary = staged->folder->create(&error);
    if (staged->temporary.isEmpty())
        return FileOutcome(FileOutcome::Denied);
    state = std::move(staged);

    QFile file(state->temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::ExistingOnly)) {
        discard();
        return FileOutcome(FileOutcome::Denied);
    }
    if (file.write(data) != data.size() || !file.flush() || !syncFileToMedium(file)) {
        file.close();
        discard();
        return FileOutcome(FileOutcome::NoSpace);
    }
    file.close();
    return FileOutcome();
}

FileOutcome StagedWrite::commit(Existing existing)
{
    if (!state || state->temporary.isEmpty())
        return FileOutcome(FileOutcome::IoError);
    if (existing == Existing::Keep) {
        // Without MOVEFILE_REPLACE_EXISTING a file that appeared stays.
        if (!MoveFileExW(nativePath(QDir::toNativeSeparators(state->temporary)),
                         nativePath(QDir::toNativeSeparators(state->target)), MOVEFILE_WRITE_THROUGH)) {
            const DWORD error = GetLastError();
            discard();
            return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? FileOutcome(FileOutcome::Exists)
                                                                               : FileOutcome(FileOutcome::IoError);
        }
        state->temporary.clear();
        state->folder->changed();
        state.reset();
        return FileOutcome();
    }
    // MoveFileEx with write-through replaces the old file in one step, its
    // directory entry included, so there is no folder to sync afterwards.
    const bool replaced = state->links == LinkPolicy::ReplaceLink ? renameOverFixedName(state->temporary, state->target)
                                                                  : renameReplacing(state->temporary, state->target);
    if (!replaced) {
        discard();
        return FileOutcome(FileOutcome::IoError);
    }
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
