/*
 * Builds a FAT image and mounts it by running command-line tools, then takes both away when the
 * object is destroyed. The constructor goes through its checks and steps in one chain; the first
 * that fails stores its reason in whyNotMounted and skips the rest, so an empty reason means
 * mounted.
 */
#include "support/FatMedium.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

namespace {

// Runs a helper quietly: fusefat describes the medium on standard output.
int quietly(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    // A program that cannot be started also ends up here, so it gives -1 just as one still running
    // after 30 seconds does; callers take only 0 for success.
    if (!process.waitForFinished(30000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

FatMedium::FatMedium(const QString &mountPoint)
    : path(mountPoint)
{
    const QString image = mountPoint + QStringLiteral(".img");
    QDir().mkpath(path);
    if (QStandardPaths::findExecutable(QStringLiteral("fusefat")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("mkfs.fat"), {"/usr/sbin", "/sbin"}).isEmpty())
        whyNotMounted = QStringLiteral("fusefat or mkfs.fat is not installed (scripts/install-deps installs both)");
    else if (::access("/dev/fuse", R_OK | W_OK) != 0)
        whyNotMounted = QStringLiteral("FUSE is not open to this user (/dev/fuse)");
    else if (quietly(QStringLiteral("/bin/sh"),
                     {"-c", "PATH=$PATH:/usr/sbin:/sbin; mkfs.fat -C \"$0\" 2048 >/dev/null", image})
             != 0)
        whyNotMounted = QStringLiteral("mkfs.fat could not make an image");
    else if (quietly(QStringLiteral("fusefat"), {"-o", "rw+", image, path}) != 0)
        whyNotMounted = QStringLiteral("fusefat could not mount the image (FUSE may not be allowed here)");
}

FatMedium::~FatMedium()
{
    if (isMounted())
        quietly(QStringLiteral("fusermount"), {"-u", path});
    // The image backs the mount, so it goes only after the unmount.
    QFile::remove(path + QStringLiteral(".img"));
}
