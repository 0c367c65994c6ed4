#ifndef FILEOUTCOME_H
#define FILEOUTCOME_H

#include <QCoreApplication>
#include <QString>

// What became of reading or writing a user's file, and why: a kind that
// callers can act on, plus the system's error code behind it. The window
// shows its one message for every failure; the card tool says the reason.
class FileOutcome
{
    Q_DECLARE_TR_FUNCTIONS(FileOutcome)

public:
    enum Kind {
        Ok,
        NotFound,       // no such file, or a folder on the way is missing
        NoFolder,       // the folder to write into is missing
        IsFolder,       // a folder stands where a file was meant
        NotRegular,     // a pipe, socket, device or a link that leads nowhere
        WrongSize,      // a regular file of the wrong length
        Denied,         // the system's permissions refuse it
        NoSpace,        // the medium (or the file size the process may write) is full
        ReadOnly,       // the medium is mounted read-only
        WriteProtected, // the file itself may not be written by this user
        Exists,         // a file appeared where none was when the targets were checked
        BadName,        // a name that the system's encoding cannot carry
        ReservedName,   // a name Windows does not allow (a reserved character or device name)
        IoError,        // anything else the system reports
        // The new content was written, but the system could not confirm
        // that it reached the medium; the error behind it is kept.
        Unconfirmed,
    };

    FileOutcome() = default;
    FileOutcome(Kind kind, int systemError = 0)
        : outcomeKind(kind),
          error(systemError)
    { }
    // The kind that a failed call's errno stands for.
    static FileOutcome fromErrno(int systemError);
    // A Win32 error that no errno stands for (WindowsNames::fromError()
    // maps those that do): its number is kept for the message.
    static FileOutcome fromUnmappedWindowsError(quint32 windowsError);

    Kind kind() const { return outcomeKind; }
    int systemError() const { return error; }
    bool isOk() const { return outcomeKind == Ok; }
    explicit operator bool() const { return isOk(); }

    // Why, in German and the same under every toolkit version: Qt's own
    // error strings come from the system in Qt 5 and from Qt's catalogue
    // in Qt 6, so they are not used.
    QString reason() const;
    // The line that reports a failed write: "nicht geschrieben: " and the
    // reason, or, where the new content is in place but the system could
    // not confirm it on the medium, that it was written all the same. The
    // card tool prints it after the path, the window below its message.
    QString writeFailure() const;

private:
    static QString systemReason(int systemError);

    Kind outcomeKind = Ok;
    int error = 0;
    quint32 unmappedWindowsError = 0;
};

#endif // FILEOUTCOME_H
