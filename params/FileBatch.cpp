#include "params/FileBatch.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include "params/PlatformFile.h"

struct FileBatch::Entry
{
    QString path;   // as given, for messages
    QString target; // a link's target, where the rename goes
    QByteArray data;
    std::unique_ptr<QTemporaryFile> temporary;
};

FileBatch::FileBatch() = default;

FileBatch::~FileBatch()
{
    discard();
}

void FileBatch::add(const QString &path, const QByteArray &data)
{
    Entry entry;
    entry.path = path;
    entry.data = data;
    entries.push_back(std::move(entry));
}

bool FileBatch::isWritableTarget(const QString &path)
{
    // QFileInfo follows a link; a dangling link counts as free, as
    // writing through it would create its target.
    const QFileInfo info(path);
    return !info.exists() || info.isFile();
}

void FileBatch::discard()
{
    // QTemporaryFile removes what it still owns.
    for (Entry &entry : entries)
        entry.temporary.reset();
}

FileBatch::Outcome FileBatch::prepare(const Progress &progress)
{
    failed.clear();
    placedPaths.clear();
    for (const Entry &entry : entries) {
        if (!isWritableTarget(entry.path)) {
            failed = entry.path;
            return TargetNotRegular;
        }
    }
    const int total = int(entries.size());
    int done = 0;
    for (Entry &entry : entries) {
        const QFileInfo info(entry.path);
        entry.target = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
        const QFileInfo target(entry.target);
        entry.temporary = std::make_unique<QTemporaryFile>(entry.target + QStringLiteral(".XXXXXX"));
        QTemporaryFile &file = *entry.temporary;
        // Asking for the name gives the temporary its entry in the folder
        // now: Qt may start it as an unnamed file and name it only when
        // asked, which could fail later, between the renames.
        bool written = file.open() && QFileInfo::exists(file.fileName());
        if (written) {
            // A temporary is private to its owner; the result should read
            // like the file it replaces, or like any new file.
            file.setPermissions(target.isFile()
                                    ? target.permissions()
                                    : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                          | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
            // Flushed and synced before any rename: a full medium shows
            // only at the flush.
            written = file.write(entry.data) == entry.data.size() && file.flush() && syncFileToMedium(file);
            file.close();
        }
        if (!written) {
            failed = entry.path;
            discard();
            return WriteFailed;
        }
        if (progress)
            progress(++done, total);
    }
    return Ok;
}

FileBatch::Outcome FileBatch::commit()
{
    failed.clear();
    placedPaths.clear();
    for (Entry &entry : entries) {
        if (!entry.temporary || !renameReplacing(entry.temporary->fileName(), entry.target)) {
            failed = entry.path;
            discard();
            return RenameFailed;
        }
        entry.temporary->setAutoRemove(false);
        entry.temporary.reset();
        placedPaths << entry.path;
    }
    // The renames survive a card pulled without ejecting only once their
    // folders are synced; the files themselves are complete either way.
    QStringList folders;
    for (const Entry &entry : entries) {
        const QString folder = QFileInfo(entry.target).absolutePath();
        if (!folders.contains(folder)) {
            folders << folder;
            syncFolder(folder);
        }
    }
    return Ok;
}

FileBatch::Outcome FileBatch::write(const Progress &progress)
{
    const Outcome prepared = prepare(progress);
    return prepared == Ok ? commit() : prepared;
}
