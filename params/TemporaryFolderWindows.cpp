#include "params/TemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSet>

// On Windows a file that a process holds open cannot be removed by
// another: the anchor is held open, and a clean-up that manages to remove
// an anchor has proved its writer gone.

namespace {

QMutex registryLock;
QHash<QString, std::weak_ptr<TemporaryFolder>> live;
QSet<QString> cleaned;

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
    if (anchorFile) {
        anchorFile->close();
        anchorFile->remove();
    }
}

bool TemporaryFolder::makeAnchor()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = TemporaryNames::randomAnchor();
        auto file = std::make_unique<QFile>(QDir(folderPath).filePath(QString::fromLatin1(name)));
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            anchor = name;
            anchorFile = std::move(file);
            return true;
        }
        if (file->exists())
            continue;
        return false;
    }
    return false;
}

QString TemporaryFolder::create(QString *error)
{
    if (!anchorFile && !makeAnchor()) {
        *error = QStringLiteral("anchor");
        return QString();
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate =
            QDir(folderPath).filePath(QString::fromLatin1(TemporaryNames::member(anchor, ++serial)));
        QFile file(candidate);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return candidate;
        if (!file.exists()) {
            *error = file.errorString();
            return QString();
        }
    }
    *error = QStringLiteral("exists");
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
