#ifndef SAFEFILEACCESS_H
#define SAFEFILEACCESS_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

#include "params/FileOutcome.h"

// The one way this program reads and writes a user's files. Every call
// answers at once whatever stands at the path (a named pipe never makes it
// wait), and says what became of it.

// Reads a regular file. At most limit + 1 bytes land in *content, so a
// caller notices a file longer than it accepts without reading all of it;
// *size, if given, receives the file's length, or -1 where the system
// states none (as in /proc) and the content goes past the limit. Folders, pipes, sockets and
// devices are refused before a byte is read.
FileOutcome readRegularFile(const QString &path, qint64 limit, QByteArray *content, qint64 *size = nullptr);

// The content of a regular file of exactly expectedSize bytes; an empty
// array for anything else.
QByteArray readFileOfExactSize(const QString &path, int expectedSize);

// Replaces the file at path with data, or leaves it untouched. The new
// content goes to a temporary file beside it first and is only renamed over
// the old one once it is completely on the medium; the folder is synced
// afterwards so that the rename itself survives a card being pulled without
// ejecting (a failed sync is Unconfirmed: the file is there, but not
// surely on the medium). Temporaries are named and cleaned up as
// TemporaryFiles.h says: a file this program did not make is never removed.
//
// A file in a shared folder stays what it was to everyone else. The
// replacement gets the old file's owner, group, mode, access control list
// and every extended attribute; where any of that cannot be given to a
// new file (another user's file, an attribute this user may not set, a
// second name by a hard link) or the folder refuses the rename (a sticky
// folder, a folder that takes no new files), the file is rewritten in
// place instead: its old content is first copied aside, and put back
// should the rewrite fail.
//
// For a name the user chose: a symbolic link to a regular file is followed
// and its target replaced; anything else that exists and is no regular
// file (a folder, pipe, device, socket or a link that leads nowhere) is
// refused and left alone, and so is a file this user may not write
// (WriteProtected), as cp refuses it.
FileOutcome writeFileAtomically(const QString &path, const QByteArray &data);

// The same for a file whose name is fixed rather than chosen by the user:
// whatever stands at path (a symbolic link, a pipe, a device, a second
// name of another file) is replaced by a regular file, and a link's target
// is never touched. A write-protected file is replaced as well: the card
// file is written for the device, whatever its mark. Only a folder is
// refused.
FileOutcome writeFileReplacingLinks(const QString &path, const QByteArray &data);

// How a write treats a symbolic link at its path.
enum class LinkPolicy {
    FollowToRegularFile, // a name the user chose: the link's target file is replaced
    ReplaceLink          // a fixed name: the link itself is replaced, its target never touched
};

// Whether a write to path could go ahead, judged as the writers judge it,
// without writing anything: for checking many targets before the first
// is written. *sameFileKeys, if given, receives the names under which
// two paths reach one file, for refusing a second write to it: the file's
// identity where it exists, and its folder's with its name folded to one
// case, since a FAT card or a Windows drive takes "a.dat" and "A.DAT" for
// the same file. Two paths that share any key lead to one file.
FileOutcome checkFileTarget(const QString &path, LinkPolicy links, QStringList *sameFileKeys = nullptr);

// Renames from to to, replacing whatever entry stands at to: a symbolic
// link there is replaced itself, not followed.
bool renameReplacing(const QString &from, const QString &to);

// One file write in two steps, for several files that must change
// together: stage() puts the new content completely on the medium beside
// its target (or, for a file that is rewritten in place, opens it for
// writing once, which proves that it can be), commit() puts it in place.
// A staged write holds no open file between the steps, so a batch of any
// length needs a few descriptors only. A staged write that is never
// committed leaves nothing behind. writeFileAtomically() and writeFileReplacingLinks() are stage()
// and commit() in one.
class StagedWrite
{
public:
    StagedWrite();
    ~StagedWrite();
    StagedWrite(StagedWrite &&other) noexcept;
    StagedWrite &operator=(StagedWrite &&other) noexcept;
    StagedWrite(const StagedWrite &) = delete;
    StagedWrite &operator=(const StagedWrite &) = delete;

    // Whether commit() may replace a file that stands at the target then.
    enum class Existing {
        Replace,
        Keep // a file that appeared after the targets were checked stays, and Exists is returned
    };

    FileOutcome stage(const QString &path, const QByteArray &data, LinkPolicy links);
    FileOutcome commit(Existing existing = Existing::Replace);
    // Removes a staged temporary; nothing changes at the target.
    void discard();

    // What one look at the target found, for the platform's writer.
    struct Look;

private:
    friend class StagedWrites;
#ifndef Q_OS_WIN
    FileOutcome stageLooked(Look &look, const QByteArray &data, LinkPolicy links);
    FileOutcome stageInPlace();
    FileOutcome commitInPlace();
    FileOutcome finishCommit();
#endif
    struct State; // what the platform's writer keeps between the steps
    struct StateDeleter
    {
        void operator()(State *state) const;
    };
    std::unique_ptr<State, StateDeleter> state;
};

// The staged writes of a batch of many files, in little memory: a batch
// of a hundred thousand files holds for each its name and a few numbers,
// not its content (but for a file that can only be rewritten in place,
// whose content waits for the commit). Each target is looked at once:
// look() judges it as checkFileTarget() does and keeps what it found for
// the stage() that follows, which does not look again.
class StagedWrites
{
public:
    explicit StagedWrites(LinkPolicy links);
    // Whatever is staged and not committed is discarded.
    ~StagedWrites();
    StagedWrites(const StagedWrites &) = delete;
    StagedWrites &operator=(const StagedWrites &) = delete;

    // Room for this many writes, where the number is known beforehand.
    void reserve(int count);
    // Looks at the target of path. *present tells whether anything
    // stands at the name; *sameFileKeys, if given, receives the keys
    // checkFileTarget() gives.
    FileOutcome look(const QString &path, bool *present, QStringList *sameFileKeys = nullptr);
    // Stages data for the target of the last successful look(); on
    // success it is the write at index size() - 1.
    FileOutcome stage(const QByteArray &data);
    int size() const;
    // The path given to look() for the write at index.
    QString path(int index) const;
    // Puts the write at index in place; each once, in any order.
    FileOutcome commit(int index, StagedWrite::Existing existing);
    // Removes every staged temporary not yet committed.
    void discardAll();

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// False for a name that does not survive the trip to the file system and
// back, as a command-line argument with bytes that are not valid in the
// system's encoding: such a file would be made under another name.
bool isValidFileName(const QString &path);

#endif // SAFEFILEACCESS_H
