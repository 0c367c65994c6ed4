#include "params/SafeFileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "params/TemporaryFiles.h"

#include <io.h>
#include <qt_windows.h>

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

} // namespace

struct StagedWrite::State
{
    std::shared_ptr<TemporaryFolder> folder;
    QString target;    // where the content goes, a followed link resolved
    QString temporary; // the staged file beside it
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
    if (!sameFileKeys)
        return FileOutcome();
    // Windows drives fold case: the resolved path in one case names the file.
    const QString resolved = links == LinkPolicy::FollowToRegularFile && entry.isSymLink() ? entry.symLinkTarget()
                                                                                           : entry.absoluteFilePath();
    const QFileInfo target(resolved);
    QString folder = target.absoluteDir().canonicalPath();
    if (folder.isEmpty())
        folder = target.absolutePath();
    *sameFileKeys = QStringList{QStringLiteral("name %1/%2").arg(folder, target.fileName()).toCaseFolded()};
    return FileOutcome();
}

bool renameReplacing(const QString &from, const QString &to)
{
    return MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(to).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
           != 0;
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

FileOutcome StagedWrite::commit()
{
    if (!state || state->temporary.isEmpty())
        return FileOutcome(FileOutcome::IoError);
    // MoveFileEx with write-through replaces the old file in one step, its
    // directory entry included, so there is no folder to sync afterwards.
    if (!renameReplacing(state->temporary, state->target)) {
        discard();
        return FileOutcome(FileOutcome::IoError);
    }
    state->temporary.clear();
    state->folder->changed();
    state.reset();
    return FileOutcome();
}
