#include "params/FileBatch.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

// A 64-bit hash, eight bytes at a time: a batch keeps the hash of each
// content and of each same-file key, not the bytes or the text.
quint64 hash64(const void *data, size_t size)
{
    const auto *bytes = static_cast<const unsigned char *>(data);
    quint64 hash = 0x9E3779B97F4A7C15ULL ^ size;
    auto mix = [&hash](quint64 word) {
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDULL;
        hash ^= hash >> 32;
    };
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, bytes + i, 8);
        mix(word);
    }
    quint64 tail = 0;
    for (size_t shift = 0; i < size; ++i, shift += 8)
        tail |= quint64(bytes[i]) << shift;
    mix(tail);
    return hash;
}

quint64 hashOf(const QString &key)
{
    return hash64(key.constData(), size_t(key.size()) * sizeof(QChar));
}

quint64 hashOf(const QByteArray &content)
{
    return hash64(content.constData(), size_t(content.size()));
}

} // namespace

struct FileBatch::Data
{
    StagedWrites writes{LinkPolicy::FollowToRegularFile};
    // Per staged file: its content's length and hash, so that a file put
    // in place is taken back only while it still holds what was written.
    struct Content
    {
        quint64 hash;
        qint32 size;
    };
    std::vector<Content> contents;
    // Every same-file key of every staged file, by hash, with the file.
    std::vector<std::pair<quint64, int>> keys;
    QStringList lookedKeys;
    QString lookedPath;
    bool looked = false;
    bool broken = false; // a stage failed: the batch takes no more
    // Files add()ed, written by prepare().
    std::vector<std::pair<QString, QByteArray>> added;
};

FileBatch::FileBatch()
    : d(new Data)
{ }

FileBatch::~FileBatch()
{
    discard();
}

void FileBatch::reserve(int count)
{
    d->writes.reserve(count);
    d->contents.reserve(size_t(count));
    d->keys.reserve(size_t(count));
}

void FileBatch::discard()
{
    d->writes.discardAll();
}

FileBatch::Outcome FileBatch::fail(const QString &path, const FileOutcome &outcome, Outcome kind)
{
    failed = path;
    failure = outcome;
    d->broken = true;
    discard();
    return kind;
}

FileBatch::Outcome FileBatch::look(const QString &path, bool *present)
{
    d->looked = false;
    const FileOutcome looked = d->writes.look(path, present, &d->lookedKeys);
    if (!looked) {
        failed = path;
        failure = looked;
        return TargetNotRegular;
    }
    d->looked = !d->broken;
    d->lookedPath = path;
    return Ok;
}

FileBatch::Outcome FileBatch::stage(const QByteArray &data)
{
    if (!d->looked)
        return WriteFailed;
    d->looked = false;
    if (stopping()) {
        d->broken = true;
        discard();
        return Stopped;
    }
    const FileOutcome staged = d->writes.stage(data);
    if (!staged) {
        const bool refused = staged.kind() == FileOutcome::IsFolder || staged.kind() == FileOutcome::NotRegular;
        return fail(d->lookedPath, staged, refused ? TargetNotRegular : WriteFailed);
    }
    const int index = d->writes.size() - 1;
    d->contents.push_back({hashOf(data), qint32(data.size())});
    for (const QString &key : qAsConst(d->lookedKeys))
        d->keys.emplace_back(hashOf(key), index);
    return Ok;
}

int FileBatch::stagedCount() const
{
    return d->writes.size();
}

void FileBatch::add(const QString &path, const QByteArray &data)
{
    d->added.emplace_back(path, data);
}

FileBatch::Outcome FileBatch::prepare(const Progress &progress)
{
    failed.clear();
    clashing.clear();
    failure = FileOutcome();
    const int total = int(d->added.size());
    reserve(total);
    int done = 0;
    for (const auto &file : d->added) {
        bool present = false;
        const Outcome looked = look(file.first, &present);
        if (looked != Ok) {
            d->broken = true;
            discard();
            return looked;
        }
        const Outcome staged = stage(file.second);
        if (staged != Ok)
            return staged;
        if (progress)
            progress(++done, total);
    }
    d->added.clear();
    const Outcome same = findSameFile();
    d->keys = {};
    return same;
}

// Two staged files that share a key reach one file: the later would
// silently win. The first such pair in the order staged is named. Keys
// are compared by their hashes, and a match is confirmed by looking at
// both targets again.
FileBatch::Outcome FileBatch::findSameFile()
{
    std::vector<std::pair<quint64, int>> &keys = d->keys;
    std::sort(keys.begin(), keys.end());
    int later = -1;
    int earlier = -1;
    for (size_t i = 0; i < keys.size();) {
        size_t end = i + 1;
        while (end < keys.size() && keys[end].first == keys[i].first)
            ++end;
        for (size_t b = i + 1; b < end; ++b) {
            if (keys[b].second == keys[i].second || (later >= 0 && keys[b].second >= later))
                continue;
            // The earliest file of the group that truly shares a key with this one.
            QStringList bKeys;
            (void)checkFileTarget(d->writes.path(keys[b].second), LinkPolicy::FollowToRegularFile, &bKeys);
            for (size_t a = i; a < b; ++a) {
                if (keys[a].second == keys[b].second)
                    continue;
                QStringList aKeys;
                (void)checkFileTarget(d->writes.path(keys[a].second), LinkPolicy::FollowToRegularFile, &aKeys);
                const bool shared =
                    std::any_of(aKeys.cbegin(), aKeys.cend(), [&](const QString &key) { return bKeys.contains(key); });
                if (shared) {
                    later = keys[b].second;
                    earlier = keys[a].second;
                    break;
                }
            }
        }
        i = end;
    }
    if (later < 0)
        return Ok;
    clashing = d->writes.path(earlier);
    return fail(d->writes.path(later), FileOutcome(), SameFile);
}

FileBatch::Outcome FileBatch::commit()
{
    failed.clear();
    failure = FileOutcome();
    placedCount = 0;
    keptPaths.clear();
    takenBack = false;
    appearedPaths.clear();
    if (d->broken)
        return WriteFailed;
    if (!d->keys.empty()) {
        const Outcome same = findSameFile();
        d->keys = {};
        if (same != Ok)
            return same;
    }
    const StagedWrite::Existing existing = mayReplace ? StagedWrite::Existing::Replace : StagedWrite::Existing::Keep;
    FileOutcome unconfirmed;
    QString unconfirmedPath;
    const int count = d->writes.size();
    for (int i = 0; i < count; ++i) {
        if (stopping()) {
            discard();
            takeBackPlaced();
            return Stopped;
        }
        const FileOutcome committed = d->writes.commit(i, existing);
        if (committed.kind() == FileOutcome::Exists) {
            // This one and any other that has appeared meanwhile.
            for (int rest = i; rest < count; ++rest) {
                const QString path = d->writes.path(rest);
                if (rest == i || QFileInfo::exists(path) || QFileInfo(path).isSymLink())
                    appearedPaths << path;
            }
            failed = d->writes.path(i);
            failure = committed;
            discard();
            takeBackPlaced();
            return Appeared;
        }
        if (committed.kind() == FileOutcome::Unconfirmed) {
            unconfirmed = committed;
            unconfirmedPath = d->writes.path(i);
        } else if (!committed) {
            return fail(d->writes.path(i), committed, RenameFailed);
        }
        ++placedCount;
    }
    if (!unconfirmed.isOk()) {
        failed = unconfirmedPath;
        failure = unconfirmed;
        return Unconfirmed;
    }
    return Ok;
}

QStringList FileBatch::placed() const
{
    if (takenBack)
        return keptPaths;
    QStringList paths;
    for (int i = 0; i < placedCount; ++i)
        paths << d->writes.path(i);
    return paths;
}

// A batch that may not replace put only new files in place: removing them
// again leaves the folders as they were. A file that is no longer what
// this batch wrote there is somebody else's now and stays.
void FileBatch::takeBackPlaced()
{
    if (mayReplace)
        return;
    // Files are put in place in the order staged.
    for (int i = 0; i < placedCount; ++i) {
        const QString path = d->writes.path(i);
        const Data::Content &written = d->contents[size_t(i)];
        QByteArray content;
        if (readRegularFile(path, written.size, &content) && content.size() == written.size
            && hashOf(content) == written.hash && QFile::remove(path))
            continue;
        keptPaths << path;
    }
    takenBack = true;
}

FileBatch::Outcome FileBatch::write(const Progress &progress)
{
    const Outcome prepared = prepare(progress);
    return prepared == Ok ? commit() : prepared;
}
