#ifndef HOSTILETARGET_H
#define HOSTILETARGET_H

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// The table of hostile files that every read and write path of both
// programs is run against: what stands at the path, and what must become
// of it. Each case is made in a folder of its own:
//   <root>/here/<name>   the path the program is given (or here/ for a card)
//   <root>/other/        a second folder that links may lead into
// Made as root, every entry belongs to the user "nobody", so a write by
// root that is accepted also shows whether the owner was kept.
//
// Beside the target every case has a user's own files named the way
// careless clean-ups take for temporaries (backdated, "p.dat.sommer",
// "TAUVOSET.DAT.BACKUP", "p.dat-backup") and a temporary of another
// process that is still writing there: all of them must stay as they are.
class HostileTarget
{
public:
    enum Case {
        Missing,
        Folder,
        Pipe,
        Socket,
        Device,
        LinkToFile,
        DanglingLink,
        LinkIntoOtherFolder,
        Empty,
        Short511,
        Long513,
        Unreadable,
        ReadOnlyFolder,
        FullMedium,
        ReadOnlyFolderOnFullMedium,
        BadName,
        LongName,             // 250 bytes: the most a temporary's name may not exceed
        ForeignGroup,         // the writer's own file, of another group
        LongInReadOnlyFolder, // 1000 bytes in a folder that takes no new files
        ReadOnlyFile,         // the writer's own file, mode 0444
        WithAcl,              // 0640 with an access control list entry for another user
        WithAttribute,        // a user.* attribute, as Samba keeps DOS attributes
        HardLink,             // a second name in the other folder
        ColleaguesFile,       // another user's g+w file in the group's 2775 folder, written by a member
        ColleaguesFileSticky, // the same in a sticky 1777 folder
    };

    enum Role {
        Read,        // opening a project, a template or a CSV file
        WriteChosen, // a name the user chose: project files, PDFs
        WriteCard,   // the card file in a chosen folder
    };

    struct Expectation
    {
        bool accepted = false;
        // What the card tool says after "nicht lesbar: " or "nicht
        // geschrieben: "; empty for a file of the wrong size, which is
        // refused with its size.
        QString reason;
    };

    static QVector<Case> all();
    static const char *name(Case c);
    static Expectation expected(Case c, Role role);

    // Only decides the paths; make() puts the case on disk.
    HostileTarget(Case c, const QString &root, const QString &fileName);
    ~HostileTarget();
    HostileTarget(const HostileTarget &) = delete;
    HostileTarget &operator=(const HostileTarget &) = delete;

    // Makes the case, with content wherever it holds a file. Returns why
    // it cannot be made here, or an empty string.
    QString make(const QByteArray &content);

    Case which() const { return kind; }
    // The path handed to the program.
    QString path() const;
    // The folder of path(), as a card's drive.
    QString folder() const;
    // The program must run as an ordinary user for the case to mean
    // anything, and with a file size limit of 0 for a full medium.
    bool asOrdinaryUser() const;
    // A group the ordinary user must be a member of besides his own, or -1.
    int sharedGroup() const;
    bool onFullMedium() const;

    // Every entry under the root: its type, owner, mode and content.
    QMap<QString, QString> snapshot() const;
    // The entries (relative to the root) that an accepted write changes:
    // one, or both names of a hard link.
    QStringList writtenEntries(Role role) const;
    // Checks after a run: refused and read cases changed nothing; an
    // accepted write changed only writtenEntries(), into a 512-byte project
    // or card file that kept the owner, group, mode, access control list
    // and extended attributes of a regular file before it. A PDF is checked by its start. Returns what differs, or an
    // empty string.
    QString verify(Role role, bool accepted, const QMap<QString, QString> &before,
                   const QByteArray &writtenStart = "TAUVOSETV") const;

private:
    QString entryName() const;
    void releaseLiveTemporary();

    Case kind;
    QString root;
    QString fileName;
    int liveTemporaryLock = -1; // held while the case lives, as by a writer at work
};

#endif // HOSTILETARGET_H
