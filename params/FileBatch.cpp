#include "params/FileBatch.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

struct FileBatch::Entry
{
    QString path; // as given, for messages
    QByteArray data;
    StagedWrite write;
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

void FileBatch::discard()
{
    for (Entry &entry : entries)
        entry.write.discard();
}

FileBatch::Outcome FileBatch::fail(const Entry &entry, const FileOutcome &outcome, Outcome kind)
{
    failed = entry.path;
    failure = outcome;
    discard();
    return kind;
}

FileBatch::Outcome FileBatch::prepare(const Progress &progress)
{
    failed.clear();
    clashing.clear();
    failure = FileOutcome();
    placedPaths.clear();
    // Every target first, so that a folder or pipe in the last row is
    // found before anything is written.
    QHash<QString, QString> reached; // each key of checkFileTarget(), by the target that has it
    for (const Entry &entry : entries) {
        QStringList keys;
        const FileOutcome checked = checkFileTarget(entry.path, LinkPolicy::FollowToRegularFile, &keys);
        if (!checked)
            return fail(entry, checked, TargetNotRegular);
        for (const QString &key : qAsConst(keys)) {
            const auto earlier = reached.constFind(key);
            if (earlier != reached.constEnd()) {
                clashing = earlier.value();
                return fail(entry, FileOutcome(), SameFile);
            }
            reached.insert(key, entry.path);
        }
    }
    const int total = int(entries.size());
    int done = 0;
    for (Entry &entry : entries) {
        if (stopping()) {
            discard();
            return Stopped;
        }
        const FileOutcome staged = entry.write.stage(entry.path, entry.data, LinkPolicy::FollowToRegularFile);
        if (!staged) {
            const bool refused = staged.kind() == FileOutcome::IsFolder || staged.kind() == FileOutcome::NotRegular;
            return fail(entry, staged, refused ? TargetNotRegular : WriteFailed);
        }
        if (progress)
            progress(++done, total);
    }
    return Ok;
}

FileBatch::Outcome FileBatch::commit()
{
    failed.clear();
    failure = FileOutcome();
    placedPaths.clear();
    appearedPaths.clear();
    const StagedWrite::Existing existing = mayReplace ? StagedWrite::Existing::Replace : StagedWrite::Existing::Keep;
    FileOutcome unconfirmed;
    QString unconfirmedPath;
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        if (stopping()) {
            discard();
            takeBackPlaced();
            return Stopped;
        }
        const FileOutcome committed = entry->write.commit(existing);
        if (committed.kind() == FileOutcome::Exists) {
            // This one and any other that has appeared meanwhile.
            for (auto rest = entry; rest != entries.end(); ++rest) {
                if (rest == entry || QFileInfo::exists(rest->path) || QFileInfo(rest->path).isSymLink())
                    appearedPaths << rest->path;
            }
            failed = entry->path;
            failure = committed;
            discard();
            takeBackPlaced();
            return Appeared;
        }
        if (committed.kind() == FileOutcome::Unconfirmed) {
            unconfirmed = committed;
            unconfirmedPath = entry->path;
        } else if (!committed) {
            return fail(*entry, committed, RenameFailed);
        }
        placedPaths << entry->path;
    }
    if (!unconfirmed.isOk()) {
        failed = unconfirmedPath;
        failure = unconfirmed;
        return Unconfirmed;
    }
    return Ok;
}

// A batch that may not replace put only new files in place: removing them
// again leaves the folders as they were. A file that is no longer what
// this batch wrote there is somebody else's now and stays.
void FileBatch::takeBackPlaced()
{
    if (mayReplace)
        return;
    QStringList kept;
    // Files are put in place in the order added.
    for (int i = 0; i < placedPaths.size(); ++i) {
        const Entry &entry = entries.at(size_t(i));
        QByteArray content;
        if (readRegularFile(entry.path, entry.data.size(), &content) && content == entry.data
            && QFile::remove(entry.path))
            continue;
        kept << entry.path;
    }
    placedPaths = kept;
}

FileBatch::Outcome FileBatch::write(const Progress &progress)
{
    const Outcome prepared = prepare(progress);
    return prepared == Ok ? commit() : prepared;
}
