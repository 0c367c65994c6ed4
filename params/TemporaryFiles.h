#ifndef TEMPORARYFILES_H
#define TEMPORARYFILES_H

#include <QByteArray>
#include <QString>

#include <memory>

// How this program names the temporary files it writes beside a target,
// and how it tells its own abandoned ones from everything else in a folder.
//
// A process that writes into a folder first makes one empty "anchor" there,
// named ".tauvo~" and ten random letters or digits, and holds a lock on it
// for as long as it has temporaries in that folder; each temporary is the
// anchor's name, a dot and a number. No person names a file like that, and
// the name is equally short whatever the target is called, so it fits
// wherever the target's name fits. A writer that was killed leaves its
// anchor without a lock: only then are the anchor and its temporaries
// removed, by the next process that writes into the folder. That clean-up
// runs after the write it follows, on a thread of its own and for a
// bounded time, so a folder full of left-overs never delays a save; what
// it leaves for lack of time goes at a later write. Nothing else in a
// folder is ever removed.
namespace TemporaryNames {

constexpr char Marker[] = ".tauvo~";
constexpr int KeyLength = 10;

// A new anchor name with a random key.
QByteArray randomAnchor();
// The serial-th temporary of an anchor.
QByteArray member(const QByteArray &anchor, quint32 serial);
// The anchor a name of this program's temporaries belongs to (the name
// itself for an anchor); empty for every other name.
QByteArray anchorOf(const QByteArray &name);

} // namespace TemporaryNames

// This process's temporaries in one folder. Every write into the folder
// that is going on shares the one instance; when the last of them is done
// the anchor goes and the folder's entries are synced once.
class TemporaryFolder
{
public:
    // The instance for folder, made (and the folder cleaned up) at the
    // first write there in this run. Null with errno set when the folder
    // cannot be opened.
    static std::shared_ptr<TemporaryFolder> of(const QString &folder);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;

    QString path() const { return folderPath; }
#ifdef Q_OS_WIN
    // A new temporary's full path, created empty and closed; empty with
    // Windows' reason (a Win32 error code) in *error when the folder
    // takes no new entries.
    QString create(quint32 *error);
#else
    // The folder, open for the *at calls: names are relative to it, so a
    // long path needs no more room than its folder.
    int descriptor() const
    {
        return folderFd;
    }
    // A new temporary, open for writing, and its name in *name; -1 with
    // errno set when the folder takes no new entries.
    int create(QByteArray *name);
    // The serial number of a temporary create() named, and its name again
    // from the number: a batch of many keeps the number alone.
    quint32 serialOf(const QByteArray &name) const
    {
        return name.mid(anchor.size() + 1).toUInt();
    }
    QByteArray member(quint32 serial) const
    {
        return TemporaryNames::member(anchor, serial);
    }
#endif
    // A temporary was renamed into place: the folder is synced at the end.
    void changed()
    {
        renamed = true;
    }
    // Makes the renamed entries durable, once for all writes into the
    // folder. False, with errno set, where the system reports that it
    // failed; a folder or file system that cannot be synced at all (a
    // folder that may only be entered, FAT through FUSE) is no failure.
    bool syncRenamed();

    // Waits for the clean-ups that finished writes have started: before a
    // program exits, or where a caller needs the folder tidy now.
    static void waitForCleanUps();

private:
    explicit TemporaryFolder(const QString &folder);
#ifdef Q_OS_WIN
    bool makeAnchor(quint32 *error);
    void removeAbandoned();
#else
    bool makeAnchor();
#endif

    QString folderPath;
    QByteArray anchor; // empty until the first temporary
    quint32 serial = 0;
    bool renamed = false;
#ifdef Q_OS_WIN
    void *anchorHandle = nullptr; // held open: no other process can remove the anchor
#else
    int folderFd = -1;
    int anchorFd = -1;
#endif
};

#endif // TEMPORARYFILES_H
