#ifndef FILEBATCH_H
#define FILEBATCH_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "params/SafeFileAccess.h"

// Several files written as one: every new content goes to a temporary file
// beside its target and onto the medium first, and only when all of them
// are complete are they renamed into place. A failure while writing leaves
// every target as it was. A rename can still fail after others succeeded
// (the medium pulled, a folder made at a target meanwhile); then the files
// already in place are named, since they cannot be taken back.
//
// A batch of many files is staged as it goes: look() at each target once,
// then stage() its content, which is on the medium beside the target when
// the call returns and no longer held in memory. What the batch keeps per
// file is its name and a few numbers, so a hundred thousand files need a
// few megabytes. A few files are simply add()ed and written together.
class FileBatch
{
public:
    enum Outcome {
        Ok,
        TargetNotRegular, // a target exists and is a folder, pipe, device, ...
        SameFile,         // two targets reach one file (a link, a case-only twin): nothing changed
        WriteFailed,      // a temporary could not be made or written: nothing changed
        RenameFailed,     // some files are in place, see placed()
        // Without replacing: a file appeared at a target after the check
        // (another batch into the same folder); the files this batch had
        // put in place are taken back, nothing changed. See appeared().
        Appeared,
        // A stop was requested (Ctrl+C): nothing changed, or, where the
        // files in place could not be taken back, placed() lists them.
        Stopped,
        // Every file is in place, but the folder of failedPath() could not
        // be synced: they may not survive a power cut.
        Unconfirmed,
    };

    // done of total files, for a progress display.
    using Progress = std::function<void(int done, int total)>;

    FileBatch();
    ~FileBatch();
    FileBatch(const FileBatch &) = delete;
    FileBatch &operator=(const FileBatch &) = delete;

    // Whether a file that stands at a target when it is put in place may
    // be replaced. Without (the default is with), the batch stands for
    // files that were all missing when checked, and a file that appears
    // meanwhile is never replaced: Appeared.
    void setReplacing(bool replacing) { mayReplace = replacing; }
    // Asked before each file is staged and before each is put in place;
    // true stops the batch (Stopped).
    void setStopRequest(const std::function<bool()> &request) { stopRequested = request; }

    // --- A batch staged as it goes ---

    // Room for this many files, where the number is known beforehand.
    void reserve(int count);
    // Looks at the target of path, judged as the writers judge it: Ok, or
    // TargetNotRegular with the reason in failedOutcome(). *present tells
    // whether anything stands at the name. Nothing is written.
    Outcome look(const QString &path, bool *present);
    // Writes data to a temporary beside the target of the last look() that
    // was Ok. On any failure (WriteFailed, TargetNotRegular, Stopped) every
    // temporary is gone again and the batch takes no more.
    Outcome stage(const QByteArray &data);
    // The files staged so far.
    int stagedCount() const;

    // --- A few files at once ---

    void add(const QString &path, const QByteArray &data);
    // Checks every target added and writes every temporary; nothing is in
    // place yet. On failure all temporaries are gone again. Two targets
    // that reach one file are refused: the later would silently win.
    Outcome prepare(const Progress &progress = Progress());
    // prepare() and then commit().
    Outcome write(const Progress &progress = Progress());

    // Renames the staged temporaries into place, in the order staged;
    // first refuses two targets that reach one file (SameFile, nothing
    // changed).
    Outcome commit();
    // Removes every temporary; nothing changes at the targets.
    void discard();

    // The target that failed and why, for the message.
    QString failedPath() const { return failed; }
    FileOutcome failedOutcome() const { return failure; }
    // For SameFile: the earlier target that failedPath() reaches too.
    QString clashingPath() const { return clashing; }
    // The targets replaced before a rename failed, in the order staged.
    QStringList placed() const;
    // For Appeared: the targets that stand where nothing stood at the check.
    QStringList appeared() const { return appearedPaths; }

private:
    struct Data;
    Outcome fail(const QString &path, const FileOutcome &outcome, Outcome kind);
    bool stopping() const { return stopRequested && stopRequested(); }
    Outcome findSameFile();
    void takeBackPlaced();

    std::unique_ptr<Data> d;
    QString failed;
    QString clashing;
    FileOutcome failure;
    QStringList appearedPaths;
    int placedCount = 0;   // the first files staged are in place
    QStringList keptPaths; // ... or, after taking them back, these
    bool takenBack = false;
    bool mayReplace = true;
    std::function<bool()> stopRequested;
};

#endif // FILEBATCH_H
