#include "params/SafeFileAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

bool syncFile(QSaveFile &file)
{
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    Q_UNUSED(file)
    return true;
#endif
}

bool syncFolderOf(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#else
    Q_UNUSED(path)
    return true;
#endif
}

} // namespace

bool writeFileAtomically(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;

    // QSaveFile buffers; a full medium only shows at the flush, and
    // commit() alone would then still replace the old file. So the data
    // must be flushed and synced before the rename is allowed.
    if (file.write(data) != data.size() || !file.flush() || !syncFile(file)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    return syncFolderOf(path);
}

QByteArray readFileOfExactSize(const QString &path, int expectedSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential() || file.size() != expectedSize)
        return QByteArray();
    // Read one byte more than wanted to notice a file that grew meanwhile.
    const QByteArray content = file.read(expectedSize + 1);
    if (content.size() != expectedSize)
        return QByteArray();
    return content;
}
