#include "params/TemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>

#include "params/WindowsNames.h"

#include <qt_windows.h>

// On Windows a file that a process holds open cannot be removed by
// another: the anchor is held open, and a clean-up that manages to remove
// an anchor has proved its writer gone.

namespace {

QMutex registryLock;
QHash<QString, std::weak_ptr<TemporaryFolder>> live;
QSet<QString> cleaned;

// This file's own Win32 calls take the extended-length form of the
// absolute path, as Qt's do: a folder deep in a project tree may be
// beyond 260 characters.
QString win32Path(const QString &path)
{
    return WindowsNames::extendedLengthPath(QFileInfo(path).absoluteFilePath());
}

const wchar_t *wide(const QString &path)
{
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

} // namespace

std::shared_ptr<TemporaryFolder> TemporaryFolder::of(const QString &folder)
{
    QMutexLocker locked(&registryLock);
    std::shared_ptr<TemporaryFolder> known = live.value(folder).lock();
    if (known)
        return known;
    if (!QDir(folder).exists())
        return nullptr;
    std::shared_ptr<TemporaryFolder> made(new TemporaryFolder(folder));
    const QString id = QDir(folder).canonicalPath().toCaseFolded();
    if (!cleaned.contains(id)) {
        cleaned.insert(id);
        made->removeAbandoned();
    }
    live.insert(folder, made);
    return made;
}

TemporaryFolder::TemporaryFolder(const QString &folder)
    : folderPath(folder)
{ }

// MoveFileEx with write-through has put the entry on the medium already.
bool TemporaryFolder::syncRenamed()
{
    renamed = false;
    return true;
}

// The clean-up runs before the first write into a folder, on the writer's
// thread: nothing is left running.
void TemporaryFolder::waitForCleanUps() { }

TemporaryFolder::~TemporaryFolder()
{
    if (anchorHandle) {
        CloseHandle(anchorHandle);
        DeleteFileW(wide(win32Path(QDir(folderPath).filePath(QString::fromLatin1(anchor)))));
    }
}

bool TemporaryFolder::makeAnchor(quint32 *error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = TemporaryNames::randomAnchor();
        // Shared for reading and writing, never for removal: that is what
        // tells a clean-up that this process is still at work.
        const HANDLE handle = CreateFileW(wide(win32Path(QDir(folderPath).filePath(QString::fromLatin1(name)))),
                                          GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            anchor = name;
            anchorHandle = handle;
            return true;
        }
        const DWORD reason = GetLastError();
        if (reason == ERROR_FILE_EXISTS || reason == ERROR_ALREADY_EXISTS)
            continue;
        *error = reason;
        return false;
    }
    *error = ERROR_FILE_EXISTS;
    return false;
}

QString TemporaryFolder::create(quint32 *error)
{
    if (!anchorHandle && !makeAnchor(error))
        return QString();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate =
            QDir(folderPath).filePath(QString::fromLatin1(TemporaryNames::member(anchor, ++serial)));
        const HANDLE handle = CreateFileW(wide(win32Path(candidate)), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
            return candidate;
        }
        const DWORD reason = GetLastError();
        if (reason != ERROR_FILE_EXISTS && reason != ERROR_ALREADY_EXISTS) {
            *error = reason;
            return QString();
        }
    }
    *error = ERROR_FILE_EXISTS;
    return QString();
}

void TemporaryFolder::removeAbandoned()
{
    const QDir dir(folderPath);
    QHash<QByteArray, QList<QByteArray>> byAnchor;
    const QStringList names =
        dir.entryList({QString::fromLatin1(TemporaryNames::Marker) + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    for (const QString &entry : names) {
        const QByteArray name = entry.toLatin1();
        const QByteArray owner = TemporaryNames::anchorOf(name);
        if (owner.isEmpty())
            continue;
        QList<QByteArray> &members = byAnchor[owner];
        if (name != owner)
            members.append(name);
    }
    for (auto group = byAnchor.cbegin(); group != byAnchor.cend(); ++group) {
        const QString owner = dir.filePath(QString::fromLatin1(group.key()));
        if (QFile::exists(owner) && !QFile::remove(owner))
            continue; // held open by a writer that is still at work
        for (const QByteArray &name : group.value())
            QFile::remove(dir.filePath(QString::fromLatin1(name)));
    }
}
