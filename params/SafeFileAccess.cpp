#include "params/SafeFileAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include "params/PlatformFile.h"

namespace {

// Buffers are flushed and synced before anything is renamed: a full medium
// only shows at the flush, and a rename before it would put a short file in
// place of the old one.
bool writeAndSync(QFileDevice &file, const QByteArray &data)
{
    return file.write(data) == data.size() && file.flush() && syncFileToMedium(file);
}

// A regular file that the user may write, in a folder that takes no new
// entries: no temporary file can be made beside it, but the plain rewrite
// still works.
bool onlyRewritableInPlace(const QFileInfo &target)
{
    return target.isFile() && target.isWritable() && !QFileInfo(target.absolutePath()).isWritable();
}

bool rewriteInPlace(const QString &path, const QByteArray &data, LinkHandling links)
{
    QFile file;
    if (!openRegularFileForRewriting(file, path, links))
        return false;
    const bool written = writeAndSync(file, data);
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

} // namespace

bool writeFileAtomically(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        // QSaveFile writes beside a link's target, so the same goes here.
        const QFileInfo entry(path);
        const QFileInfo target(entry.exists() ? entry.canonicalFilePath() : path);
        return onlyRewritableInPlace(target) && rewriteInPlace(target.filePath(), data, LinkHandling::Follow);
    }

    if (!writeAndSync(file, data)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    // The new content is complete and in place; a folder that cannot be
    // synced (unreadable, or on a file system without folder syncs) does
    // not make it less so.
    const QFileInfo entry(path);
    syncFolder(QFileInfo(entry.canonicalFilePath()).absolutePath());
    return true;
}

bool writeFileReplacingLinks(const QString &path, const QByteArray &data)
{
    const QFileInfo entry(path);
    const QString folder = entry.absolutePath();
    QTemporaryFile file(folder + QLatin1Char('/') + entry.fileName() + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return !entry.isSymLink() && onlyRewritableInPlace(entry) && rewriteInPlace(path, data, LinkHandling::Refuse);

    // A temporary file is private to its owner; the result should read like
    // the file it replaces, or like any new file.
    const bool replacesRegularFile = entry.isFile() && !entry.isSymLink();
    file.setPermissions(replacesRegularFile
                            ? entry.permissions()
                            : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                  | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (!writeAndSync(file, data))
        return false;
    file.close();
    if (!renameReplacing(file.fileName(), path))
        return false;
    file.setAutoRemove(false);
    syncFolder(folder);
    return true;
}

QByteArray readFileOfExactSize(const QString &path, int expectedSize)
{
    QFile file;
    if (!openRegularFileForReading(file, path) || file.size() != expectedSize)
        return QByteArray();
    // Read one byte more than wanted to notice a file that grew meanwhile.
    const QByteArray content = file.read(expectedSize + 1);
    if (content.size() != expectedSize)
        return QByteArray();
    return content;
}
