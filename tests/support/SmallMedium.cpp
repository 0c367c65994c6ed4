/*
 * Runs the system's mount and umount commands and waits for each; the exit code of the first mount
 * decides whether the destructor unmounts.
 */
#include "support/SmallMedium.h"

#include <QDir>
#include <QFile>
#include <QProcess>

SmallMedium::SmallMedium(const QString &mountPoint)
    : path(mountPoint)
{
    QDir().mkpath(path);
    mounted = QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=64k", "tmpfs", path}) == 0;
}

SmallMedium::~SmallMedium()
{
    if (mounted)
        QProcess::execute(QStringLiteral("umount"), {path});
}

bool SmallMedium::makeReadOnly()
{
    return QProcess::execute(QStringLiteral("mount"), {"-o", "remount,ro", path}) == 0;
}

void SmallMedium::fill()
{
    QFile filler(path + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray chunk(4096, 'f');
    // Unbuffered writes meet the limit directly: whole chunks go in until one fails or falls
    // short, then single bytes take up any remainder.
    while (filler.write(chunk) == chunk.size()) { }
    while (filler.write("f", 1) == 1) { }
}
