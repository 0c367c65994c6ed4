#include "params/FileBatch.h"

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
    for (Entry &entry : entries) {
        const FileOutcome committed = entry.write.commit();
        if (!committed)
            return fail(entry, committed, RenameFailed);
        placedPaths << entry.path;
    }
    return Ok;
}

FileBatch::Outcome FileBatch::write(const Progress &progress)
{
    const Outcome prepared = prepare(progress);
    return prepared == Ok ? commit() : prepared;
}
