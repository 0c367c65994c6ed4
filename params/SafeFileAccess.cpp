#include "params/SafeFileAccess.h"

#include <QFile>

// What the writers of every platform share; the platforms' own halves are
// in SafeFileAccessPosix.cpp and SafeFileAccessWindows.cpp.

bool isValidFileName(const QString &path)
{
    // Bytes that were not valid in the system's encoding arrive as U+FFFD.
    if (path.contains(QChar(QChar::ReplacementCharacter)))
        return false;
#ifdef Q_OS_WIN
    // Windows names files in UTF-16 and Qt hands them over as they are;
    // the ANSI code page that QFile::encodeName goes through there would
    // refuse every name beyond it (Polish, Greek, Turkish letters).
    return true;
#else
    return QFile::decodeName(QFile::encodeName(path)) == path;
#endif
}

QByteArray readFileOfExactSize(const QString &path, int expectedSize)
{
    QByteArray content;
    if (!readRegularFile(path, expectedSize, &content) || content.size() != expectedSize)
        return QByteArray();
    return content;
}

namespace {

FileOutcome stageAndCommit(const QString &path, const QByteArray &data, LinkPolicy links)
{
    StagedWrite write;
    const FileOutcome staged = write.stage(path, data, links);
    return staged ? write.commit() : staged;
}

} // namespace

FileOutcome writeFileAtomically(const QString &path, const QByteArray &data)
{
    return stageAndCommit(path, data, LinkPolicy::FollowToRegularFile);
}

FileOutcome writeFileReplacingLinks(const QString &path, const QByteArray &data)
{
    return stageAndCommit(path, data, LinkPolicy::ReplaceLink);
}

StagedWrite::StagedWrite() = default;

StagedWrite::~StagedWrite()
{
    discard();
}

StagedWrite::StagedWrite(StagedWrite &&other) noexcept = default;

StagedWrite &StagedWrite::operator=(StagedWrite &&other) noexcept
{
    if (this != &other) {
        discard();
        state = std::move(other.state);
    }
    return *this;
}
