#ifndef SAFEFILEACCESS_H
#define SAFEFILEACCESS_H

#include <QByteArray>
#include <QString>

#include "params/FileOutcome.h"

// The one way this program reads and writes a user's files. Every call
// answers at once whatever stands at the path (a named pipe never makes it
// wait), and says what became of it.

// Reads a regular file. At most limit + 1 bytes land in *content, so a
// caller notices a file longer than it accepts without reading all of it;
// *size, if given, receives the file's length. Folders, pipes, sockets and
// devices are refused before a byte is read.
FileOutcome readRegularFile(const QString &path, qint64 limit, QByteArray *content, qint64 *size = nullptr);

// The content of a regular file of exactly expectedSize bytes; an empty
// array for anything else.
QByteArray readFileOfExactSize(const QString &path, int expectedSize);

// Replaces the file at path with data, or leaves it untouched. The new
// content goes to a temporary file beside it first and is only renamed over
// the old one once it is completely on the medium; the folder is synced
// afterwards so that the rename itself survives a card being pulled without
// ejecting. The replacement keeps the old file's mode, owner and group
// (the owner where the system allows it). Left-overs of earlier interrupted
// writes of the same file are removed.
//
// For a name the user chose: a symbolic link to a regular file is followed
// and its target replaced; anything else that exists and is no regular
// file (a folder, pipe, device, socket or a link that leads nowhere) is
// refused and left alone. A file the user may write in a folder that takes
// no new files is rewritten in place.
FileOutcome writeFileAtomically(const QString &path, const QByteArray &data);

// The same for a file whose name is fixed rather than chosen by the user:
// whatever stands at path (a symbolic link, a pipe, a device) is replaced
// by a regular file, and a link's target is never touched. Only a folder
// is refused.
FileOutcome writeFileReplacingLinks(const QString &path, const QByteArray &data);

// How a write treats a symbolic link at its path.
enum class LinkPolicy {
    FollowToRegularFile, // a name the user chose: the link's target file is replaced
    ReplaceLink          // a fixed name: the link itself is replaced, its target never touched
};

// Whether a write to path could go ahead, judged as the writers judge it,
// without writing anything: for checking many targets before the first
// is written.
FileOutcome checkFileTarget(const QString &path, LinkPolicy links);

// One file write in two steps, for several files that must change
// together: stage() puts the new content completely on the medium beside
// its target (or, for a file in a folder that takes no new entries, only
// checks it), commit() puts it in place. A staged write that is never
// committed leaves nothing behind. writeFileAtomically() and
// writeFileReplacingLinks() are stage() and commit() in one.
class StagedWrite
{
public:
    StagedWrite() = default;
    ~StagedWrite();
    StagedWrite(StagedWrite &&other) noexcept;
    StagedWrite &operator=(StagedWrite &&other) noexcept;
    StagedWrite(const StagedWrite &) = delete;
    StagedWrite &operator=(const StagedWrite &) = delete;

    FileOutcome stage(const QString &path, const QByteArray &data, LinkPolicy links);
    FileOutcome commit();
    // Removes a staged temporary; nothing changes at the target.
    void discard();

private:
    QByteArray target;    // where the content goes, a followed link resolved
    QByteArray temporary; // the staged file beside it, empty when none
    QByteArray inPlace;   // the content to write over target in place
    bool inPlaceStaged = false;
    bool followLinks = true;
};

// False for a name that does not survive the trip to the file system and
// back, as a command-line argument with bytes that are not valid in the
// system's encoding: such a file would be made under another name.
bool isValidFileName(const QString &path);

#endif // SAFEFILEACCESS_H
