/*
 * Builds one awkward kind of file target in a folder tree and judges what a program did to it.
 * make() empties root, then fills here/ and other/ with the target, some bystander files and a
 * locked temporary; it returns an empty string, or the reason why the case cannot be set up. The
 * caller takes a snapshot() before the program runs and hands it to verify(), which takes a second
 * one and compares them entry by entry. expected() gives the outcome for a role, and
 * writtenEntries() the entries that an accepted write may change.
 */
#include "support/HostileTarget.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;
// A colleague of the writer's, and their office's group, which the writer
// belongs to as well; numbers that no system user has.
constexpr uid_t Colleague = 4242;
constexpr gid_t Office = 4343;

// "Müll.dat" in Latin-1: not valid UTF-8, so a program that is handed the
// name sees U+FFFD where the ü was.
const QByteArray BadFileBytes("M\xfcll.dat");
const QByteArray BadFolderBytes("hier\xfc");

// Names of a user's own files beside a target, of the kind that a clean-up
// of temporaries by pattern or age takes for its own.
const char *const Bystanders[] = {".sommer", ".BACKUP", ".201603", ".2016v1", "-backup"};

// Another writer's temporary that is still being written: its anchor
// locked, as TemporaryFiles.h describes, and one temporary of it.
const QByteArray LiveAnchor(".tauvo~livewriter");
const QByteArray LiveTemporary(".tauvo~livewriter.1");

// Linux file systems commonly allow 255 bytes for a name, so this one is valid but leaves room for
// only five more, too few for most suffixes.
constexpr int LongNameBytes = 250;

// Sets both times two minutes back, so that the file looks left over to a clean-up that goes by
// age.
bool backdate(const QByteArray &path)
{
    const struct timespec twoMinutesAgo[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
    return ::utimensat(AT_FDCWD, path.constData(), twoMinutesAgo, AT_SYMLINK_NOFOLLOW) == 0;
}

// A group of the ordinary user other than his own, or -1.
gid_t secondGroup()
{
    gid_t groups[64];
    // With more than 64 groups getgroups() returns -1; the loop then does not run and the answer
    // is the same as for no second group.
    const int n = ::getgroups(64, groups);
    for (int i = 0; i < n; ++i) {
        if (groups[i] != ::getegid())
            return groups[i];
    }
    return gid_t(-1);
}

// Meant for names whose only byte beyond ASCII is 0xfc: Latin-1 decoding turns it into U+00FC,
// which is then swapped for U+FFFD, so the bytes of "hier\xfc" become "hier" and U+FFFD.
QString withReplacement(const QByteArray &latin1)
{
    return QString::fromLatin1(latin1).replace(QChar(0xfc), QChar(QChar::ReplacementCharacter));
}

// Takes the path as raw bytes, since a name such as BadFileBytes does not survive the way through
// a QString. A short write or a failing close counts as failure.
bool writeRaw(const QByteArray &path, const QByteArray &data)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, data.constData(), size_t(data.size())) == ssize_t(data.size());
    return ::close(fd) == 0 && written;
}

bool makeSocket(const QByteArray &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a small fixed array, 108 bytes on Linux; >= rather than > keeps room for the
    // null that qstrcpy() adds. A long root path can therefore make this case fail.
    if (size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    qstrcpy(address.sun_path, path.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // bind() creates the entry in the file system, and the entry stays when the descriptor is
    // closed, with nobody listening behind it.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

// Every extended attribute of a file, the access control list among them,
// as "name=hex" in order.
QString attributesOf(const QByteArray &path)
{
    char names[4096];
    // The names arrive as one run of null-terminated strings, so the split below yields an empty
    // last piece, which the loop skips. A file without attributes and a failing call both give an
    // empty text.
    const ssize_t n = ::llistxattr(path.constData(), names, sizeof(names));
    if (n <= 0)
        return QString();
    QStringList shown;
    for (const QByteArray &name : QByteArray(names, int(n)).split('\0')) {
        if (name.isEmpty())
            continue;
        char value[4096];
        const ssize_t size = ::lgetxattr(path.constData(), name.constData(), value, sizeof(value));
        // Only the value is turned into hex: user.DOSATTRIB with the value "0x21" reads
        // user.DOSATTRIB=30783231. A value that cannot be read is shown as empty.
        shown << QString::fromLatin1(name + '=' + QByteArray(value, int(qMax(ssize_t(0), size))).toHex());
    }
    // The system promises no order for the names; sorted, equal sets give equal text in both
    // snapshots.
    shown.sort();
    return QLatin1Char(' ') + shown.join(QLatin1Char(' '));
}

// The raw form of an access control list, as setfacl stores it: owner
// rw-, the colleague rw-, group r--, mask rw-, others ---.
QByteArray colleagueAcl()
{
    QByteArray acl;
    // Lowest byte first, whatever the machine's own order: 4242 is 0x1092 and goes in as 92 10 00
    // 00.
    auto add32 = [&acl](quint32 v) {
        for (int i = 0; i < 4; ++i)
            acl += char((v >> (8 * i)) & 0xff);
    };
    // Each entry takes 8 bytes, two for the tag, two for the permissions and four for the id; with
    // the version in front, the five entries make 44 bytes.
    auto entry = [&](quint16 tag, quint16 permissions, quint32 id) {
        acl += char(tag & 0xff);
        acl += char(tag >> 8);
        acl += char(permissions & 0xff);
        acl += char(permissions >> 8);
        add32(id);
    };
    add32(2); // version
    // The entries must stand in this order of tags or the kernel refuses the list. 0xffffffff
    // fills the id where the tag alone says who is meant, and a list that names a single user must
    // have a mask.
    entry(0x01, 6, 0xffffffff);
    entry(0x02, 6, Colleague);
    entry(0x04, 4, 0xffffffff);
    entry(0x10, 6, 0xffffffff);
    entry(0x20, 0, 0xffffffff);
    return acl;
}

// Puts an entry into one text with its parts set apart by bars: the type, the owner with mode and
// attributes, then a link's target or a file's content in hex. A file of Nobody's with mode 0644,
// no attributes and the content "ab" gives "file|65534:65534 0644|6162". verify() splits at the
// same bars, so a change of this form must be made there too.
QString describe(const QByteArray &path)
{
    struct stat info;
    if (::lstat(path.constData(), &info) != 0)
        return QStringLiteral("gone");
    // The mask 07777 keeps the set-user, set-group and sticky bits, so losing one of them shows as
    // a change: 2775 against 0775.
    QString owner =
        QStringLiteral("%1:%2 %3").arg(info.st_uid).arg(info.st_gid).arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
    if (S_ISREG(info.st_mode))
        owner += attributesOf(path);
    if (S_ISLNK(info.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(path.constData(), target, sizeof(target));
        return QStringLiteral("link|%1|%2").arg(owner, QString::fromLocal8Bit(target, int(qMax(ssize_t(0), n))));
    }
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("folder|") + owner;
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("pipe|") + owner;
    if (S_ISSOCK(info.st_mode))
        return QStringLiteral("socket|") + owner;
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return QStringLiteral("device|") + owner;
    // Read as root; an ordinary user owns the files of the case and lets
    // himself read an unreadable one for a moment.
    QByteArray content;
    // The mode in owner was read before any chmod, so lending the read bit does not show: 0200
    // becomes 0600 for the open and is put back right after it.
    int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == EACCES && info.st_uid == ::geteuid()
        && ::chmod(path.constData(), (info.st_mode & 07777) | 0400) == 0) {
        fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ::chmod(path.constData(), info.st_mode & 07777);
    }
    if (fd >= 0) {
        char buffer[1024];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof(buffer))) > 0)
            content.append(buffer, int(n));
        ::close(fd);
    } else {
        content = "<unreadable to the test>";
    }
    return QStringLiteral("file|%1|%2").arg(owner, QString::fromLatin1(content.toHex()));
}

// Entries under a folder by their raw names, deepest first, without
// following links: a name that is not valid UTF-8 must be found too.
QList<QByteArray> entriesBelow(const QByteArray &folder)
{
    QList<QByteArray> found;
    // A folder that cannot be opened counts as empty, so what lies in it appears in no snapshot.
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return found;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray full = folder + '/' + name;
        struct stat info;
        // lstat() looks at a link itself, so a link to a folder is listed but not entered. The
        // content of a folder is added before the folder, which removeBelow() needs, as rmdir()
        // takes only empty folders.
        if (::lstat(full.constData(), &info) == 0 && S_ISDIR(info.st_mode))
            found += entriesBelow(full);
        found.append(full);
    }
    ::closedir(dir);
    return found;
}

// Empties the folder but leaves the folder itself. Failures are not reported; make() notices a
// leftover here/ or other/ when its mkdir() fails.
void removeBelow(const QByteArray &folder)
{
    for (const QByteArray &entry : entriesBelow(folder)) {
        struct stat info;
        if (::lstat(entry.constData(), &info) == 0 && S_ISDIR(info.st_mode)) {
            ::chmod(entry.constData(), 0755);
            ::rmdir(entry.constData());
        } else {
            ::unlink(entry.constData());
        }
    }
}

} // namespace

// Kept by hand: a new case must be added here as well as in name(), expected() and make(), or a
// loop over this list passes it by.
QVector<HostileTarget::Case> HostileTarget::all()
{
    return {Missing,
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
            LongName,
            ForeignGroup,
            LongInReadOnlyFolder,
            ReadOnlyFile,
            WithAcl,
            WithAttribute,
            HardLink,
            ColleaguesFile,
            ColleaguesFileSticky};
}

const char *HostileTarget::name(Case c)
{
    switch (c) {
    case Missing:
        return "missing";
    case Folder:
        return "folder";
    case Pipe:
        return "named pipe";
    case Socket:
        return "socket";
    case Device:
        return "device node";
    case LinkToFile:
        return "link to a file";
    case DanglingLink:
        return "dangling link";
    case LinkIntoOtherFolder:
        return "link into another folder";
    case Empty:
        return "0 bytes";
    case Short511:
        return "511 bytes";
    case Long513:
        return "513 bytes";
    case Unreadable:
        return "unreadable file";
    case ReadOnlyFolder:
        return "writable file in a read-only folder";
    case FullMedium:
        return "full medium";
    case ReadOnlyFolderOnFullMedium:
        return "writable file in a read-only folder on a full medium";
    case BadName:
        return "name not valid UTF-8";
    case LongName:
        return "250-byte name";
    case ForeignGroup:
        return "own file of another group";
    case LongInReadOnlyFolder:
        return "1000-byte file in a read-only folder";
    case ReadOnlyFile:
        return "own read-only file";
    case WithAcl:
        return "file with an access control list";
    case WithAttribute:
        return "file with an extended attribute";
    case HardLink:
        return "file with a second name";
    case ColleaguesFile:
        return "colleague's file in a group folder";
    case ColleaguesFileSticky:
        return "colleague's file in a sticky folder";
    }
    // The switch has no default label, so that a compiler can warn about a case left out; this
    // line serves values outside it.
    return "?";
}

// A refusal carries the German text that goes with it; where the text is left empty, only the
// refusal itself is laid down.
HostileTarget::Expectation HostileTarget::expected(Case c, Role role)
{
    const QString notFound = QStringLiteral("Datei nicht gefunden");
    const QString folder = QStringLiteral("ist ein Ordner");
    const QString notRegular = QStringLiteral("ist keine normale Datei");
    const QString denied = QStringLiteral("keine Berechtigung");
    const QString noSpace = QStringLiteral("kein Platz auf dem Datenträger");
    const QString badName = QStringLiteral("der Dateiname ist im Zeichensatz des Systems nicht gültig");
    const QString writeProtected = QStringLiteral("die Datei ist schreibgeschützt");
    const Expectation ok{true, QString()};

    switch (c) {
    case Missing:
        return role == Read ? Expectation{false, notFound} : ok;
    case Folder:
        return {false, folder};
    case Pipe:
    case Socket:
    case Device:
    case DanglingLink:
        // The card file's fixed name replaces whatever stands there.
        return role == WriteCard ? ok : Expectation{false, notRegular};
    case LinkToFile:
    case LinkIntoOtherFolder:
    case ReadOnlyFolder:
    case LongName:
    case ForeignGroup:
    case WithAcl:
    case WithAttribute:
    case HardLink:
    case ColleaguesFile:
    case ColleaguesFileSticky:
        return ok;
    case ReadOnlyFile:
        // As cp refuses it; the card is written for the device whatever
        // its mark.
        return role == WriteChosen ? Expectation{false, writeProtected} : ok;
    // With a content of 512 bytes, make() gives these files 0, 511, 513 and 1000 bytes. The wrong
    // length stops a reader, but not a writer, who puts new content in its place.
    case Empty:
    case Short511:
    case Long513:
    case LongInReadOnlyFolder:
        return role == Read ? Expectation{false, QString()} : ok;
    case Unreadable:
        // The mode is 0200, which bars the owner from reading but still lets him write.
        return role == Read ? Expectation{false, denied} : ok;
    case FullMedium:
    case ReadOnlyFolderOnFullMedium:
        // Reading takes no room, so the full medium matters to the two writing roles only.
        return role == Read ? ok : Expectation{false, noSpace};
    case BadName:
        return {false, badName};
    }
    return {};
}

// Only stores its arguments; nothing on disk is touched until make(), while the destructor empties
// root in any case.
HostileTarget::HostileTarget(Case c, const QString &root, const QString &fileName)
    : kind(c),
      root(root),
      fileName(fileName)
{ }

HostileTarget::~HostileTarget()
{
    releaseLiveTemporary();
    // Let the temporary folder be removed by whoever runs the test.
    removeBelow(QFile::encodeName(root));
}

void HostileTarget::releaseLiveTemporary()
{
    // Closing the descriptor gives up the lock that make() took through it. The -1 set afterwards
    // turns a repeated call into nothing, as make() and the destructor both come here.
    if (liveTemporaryLock >= 0)
        ::close(liveTemporaryLock);
    liveTemporaryLock = -1;
}

QString HostileTarget::entryName() const
{
    if (kind == BadName)
        return withReplacement(BadFileBytes);
    if (kind == LongName) {
        // Padded before the extension, which stays what the program expects.
        const int dot = fileName.lastIndexOf(QLatin1Char('.'));
        // "card.dat" has 8 characters, so 242 x go in after "card" and the whole comes to 250.
        // Without a dot the padding goes at the end. The sum counts characters, which equals bytes
        // only for an ASCII name.
        const int stem = dot < 0 ? fileName.size() : dot;
        return fileName.left(stem) + QString(LongNameBytes - fileName.size(), QLatin1Char('x')) + fileName.mid(stem);
    }
    return fileName;
}

QString HostileTarget::folder() const
{
    // For BadName this is the badly named folder that make() puts beside here/, not the folder
    // that holds the target.
    return root + QLatin1Char('/') + (kind == BadName ? withReplacement(BadFolderBytes) : QStringLiteral("here"));
}

QString HostileTarget::path() const
{
    return root + QStringLiteral("/here/") + entryName();
}

bool HostileTarget::asOrdinaryUser() const
{
    // These cases rest on permission bits or on who owns the file. Root is not held back by
    // either, so run as root they would show nothing.
    return kind == Unreadable || kind == ReadOnlyFolder || kind == ReadOnlyFolderOnFullMedium
           || kind == LongInReadOnlyFolder || kind == ReadOnlyFile || kind == ColleaguesFile
           || kind == ColleaguesFileSticky;
}

int HostileTarget::sharedGroup() const
{
    // The colleague's file has mode 0664, so a writer who is not its owner needs this group to be
    // let in; -1 stands for no such group.
    return kind == ColleaguesFile || kind == ColleaguesFileSticky ? int(Office) : -1;
}

bool HostileTarget::onFullMedium() const
{
    // Only reports the wish: make() writes these files like ordinary ones, and the shortage of
    // space has to come from the caller.
    return kind == FullMedium || kind == ReadOnlyFolderOnFullMedium;
}

// The order of the steps matters: entries are made first, then given their owners, then the anchor
// is locked, and a read-only folder loses its write permission last. An early return leaves a
// half-made tree, which the next make() or the destructor clears.
QString HostileTarget::make(const QByteArray &content)
{
    const QByteArray top = QFile::encodeName(root);
    const QByteArray here = top + "/here";
    const QByteArray other = top + "/other";
    // make() may be called again on the same object: the old lock goes first, and here/, which a
    // read-only case leaves at 0555, must be writable before an ordinary user can unlink what is
    // in it.
    releaseLiveTemporary();
    ::chmod(here.constData(), 0755);
    removeBelow(top);
    // root has to exist already, or this chmod fails. Mode 0755 lets other users pass through it,
    // which a private temporary folder would not.
    if (::chmod(top.constData(), 0755) != 0 || ::mkdir(here.constData(), 0755) != 0
        || ::mkdir(other.constData(), 0755) != 0)
        return QStringLiteral("cannot make the folders");
    gid_t group = gid_t(-1);
    // For root, group stays -1 and is not used; the file goes to NoGroup further down.
    if (kind == ForeignGroup && ::geteuid() != 0 && (group = secondGroup()) == gid_t(-1))
        return QStringLiteral(
            "the user belongs to no second group; keeping the group is checked when the tests run as root");
    if ((kind == ColleaguesFile || kind == ColleaguesFileSticky) && ::geteuid() != 0)
        return QStringLiteral("making another user's file needs root; the root run writes it as a member "
                              "of its group");

    // For BadName this is the encoded form of the name with U+FFFD, which is not made on disk;
    // that case writes to BadFileBytes instead.
    const QByteArray target = here + '/' + QFile::encodeName(entryName());
    bool made = true;
    switch (kind) {
    case Missing:
        break;
    case Folder:
        made = ::mkdir(target.constData(), 0755) == 0;
        break;
    case Pipe:
        made = ::mkfifo(target.constData(), 0644) == 0;
        break;
    case Socket:
        made = makeSocket(target);
        break;
    case Device:
        if (::geteuid() != 0)
            return QStringLiteral("making a device node needs root");
        // The numbers of /dev/null: harmless if a faulty program writes.
        made = ::mknod(target.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
        break;
    case LinkToFile:
        made = writeRaw(here + "/real.dat", content) && ::symlink("real.dat", target.constData()) == 0;
        break;
    case DanglingLink:
        // Nothing makes gone.dat, so the link leads nowhere. A program that writes through it
        // creates other/gone.dat, which verify() reports as a change from "gone".
        made = ::symlink((other + "/gone.dat").constData(), target.constData()) == 0;
        break;
    case LinkIntoOtherFolder: {
        const QByteArray elsewhere = other + '/' + QFile::encodeName(fileName);
        made = writeRaw(elsewhere, content) && ::symlink(elsewhere.constData(), target.constData()) == 0;
        break;
    }
    case Empty:
        made = writeRaw(target, QByteArray());
        break;
    case Short511:
        // Both this length and the 513 of the next case hold only if the caller passes 512 bytes
        // of content.
        made = writeRaw(target, content.left(511));
        break;
    case Long513:
        made = writeRaw(target, content + 'x');
        break;
    case Unreadable:
        made = writeRaw(target, content) && ::chmod(target.constData(), 0200) == 0;
        break;
    case ReadOnlyFolder:
    case FullMedium:
    case ReadOnlyFolderOnFullMedium:
    case LongName:
    case ForeignGroup:
    case ColleaguesFile:
    case ColleaguesFileSticky:
        made = writeRaw(target, content);
        break;
    case ReadOnlyFile:
        // The mode is lowered after the writing, as writeRaw() creates the file with write
        // permission for its owner.
        made = writeRaw(target, content) && ::chmod(target.constData(), 0444) == 0;
        break;
    case WithAcl: {
        const QByteArray acl = colleagueAcl();
        // Setting the list also changes the mode, whose group bits then show the mask: 0640
        // becomes 0660 in lstat() and so in the snapshots.
        made = writeRaw(target, content) && ::chmod(target.constData(), 0640) == 0;
        if (made
            && ::setxattr(target.constData(), "system.posix_acl_access", acl.constData(), size_t(acl.size()), 0) != 0)
            return QStringLiteral("this file system keeps no access control lists: %1")
                .arg(QString::fromLocal8Bit(strerror(errno)));
        break;
    }
    case WithAttribute:
        made = writeRaw(target, content);
        // The 4 is the length of "0x21" without its closing null.
        if (made && ::setxattr(target.constData(), "user.DOSATTRIB", "0x21", 4, 0) != 0)
            return QStringLiteral("this file system keeps no user attributes: %1")
                .arg(QString::fromLocal8Bit(strerror(errno)));
        break;
    case HardLink:
        // One file under two names: writing in place shows under both, while renaming a new file
        // over one of them parts them, which verify() finds by comparing the two.
        made = writeRaw(target, content)
               && ::link(target.constData(), (other + '/' + QFile::encodeName(fileName)).constData()) == 0;
        break;
    case LongInReadOnlyFolder:
        // A content of 512 bytes gets 488 x; it must not be longer than 1000.
        made = writeRaw(target, content + QByteArray(1000 - content.size(), 'x'));
        break;
    case BadName:
        made = writeRaw(here + '/' + BadFileBytes, content)
               && ::mkdir((top + '/' + BadFolderBytes).constData(), 0755) == 0;
        break;
    }
    for (const QByteArray &folder : {here, other}) {
        for (const char *suffix : Bystanders) {
            // Built on fileName, not on the padded name of LongName: ".BACKUP" would bring its 250
            // bytes to 257, over the usual limit of 255.
            const QByteArray name = QFile::encodeName(fileName) + suffix;
            // Once made is false, && skips the remaining files, so that later calls do not
            // overwrite the errno reported below.
            made = made && writeRaw(folder + '/' + name, "a user's own file: " + name) && backdate(folder + '/' + name);
        }
    }
    // The temporary is backdated so that its age speaks for removal; only the lock on the anchor,
    // taken further down, shows that its writer is still at work.
    made = made && writeRaw(here + '/' + LiveAnchor, QByteArray())
           && writeRaw(here + '/' + LiveTemporary, "half written") && backdate(here + '/' + LiveTemporary);
    if (!made)
        return QStringLiteral("cannot make the case: %1").arg(QString::fromLocal8Bit(strerror(errno)));

    // Entries made by root would be closed to an ordinary user, so they go to Nobody first and the
    // special owners follow. lchown() changes a link itself, not what it points to.
    if (::geteuid() == 0) {
        for (const QByteArray &entry : entriesBelow(top))
            (void)::lchown(entry.constData(), Nobody, NoGroup);
        // Root's own file, of a group that is not root's.
        if (kind == ForeignGroup && ::chown(target.constData(), 0, NoGroup) != 0)
            return QStringLiteral("cannot give the file to root");
        // The colleague's file, group-writable, in the office's folder:
        // set-group so that new files there belong to the office, or
        // sticky, where only a file's owner may replace it.
        if (kind == ColleaguesFile || kind == ColleaguesFileSticky) {
            // In both folders the group bits of 0664 let a member of Office write into the file.
            // With 02775 he may also create and rename beside it; with 01777 and root as the
            // folder's owner he may create, but not rename over the colleague's file.
            const bool sticky = kind == ColleaguesFileSticky;
            if (::chown(target.constData(), Colleague, Office) != 0 || ::chmod(target.constData(), 0664) != 0
                || ::chown(here.constData(), sticky ? 0 : Colleague, sticky ? 0 : Office) != 0
                || ::chmod(here.constData(), sticky ? 01777 : 02775) != 0)
                return QStringLiteral("cannot give the file to the colleague");
        }
    } else if (kind == ForeignGroup && ::chown(target.constData(), uid_t(-1), group) != 0) {
        return QStringLiteral("cannot give the file to the second group");
    }
    // The lock lasts as long as this descriptor, so it is kept in the member. O_CLOEXEC keeps
    // programs started by the test from inheriting it, and LOCK_NB makes a lock held elsewhere an
    // error instead of a wait.
    liveTemporaryLock = ::open((here + '/' + LiveAnchor).constData(), O_RDONLY | O_CLOEXEC);
    if (liveTemporaryLock < 0 || ::flock(liveTemporaryLock, LOCK_EX | LOCK_NB) != 0)
        return QStringLiteral("cannot lock the other writer's temporary");
    // Comes last, since an ordinary user can create nothing in here/ once it is 0555. The target
    // keeps its own mode and can still be written in place.
    if (kind == ReadOnlyFolder || kind == ReadOnlyFolderOnFullMedium || kind == LongInReadOnlyFolder)
        ::chmod(here.constData(), 0555);
    return QString();
}

QMap<QString, QString> HostileTarget::snapshot() const
{
    QMap<QString, QString> entries;
    const QByteArray top = QFile::encodeName(root);
    // Keys are paths relative to root, such as "here/real.dat"; the + 1 drops the slash. Latin-1
    // gives each byte its own character, so a name that is not valid UTF-8 still has a distinct
    // key. writtenEntries() starts from a QString, so its names match these keys for ASCII names.
    for (const QByteArray &full : entriesBelow(top))
        entries.insert(QString::fromLatin1(full.mid(top.size() + 1)), describe(full));
    return entries;
}

QStringList HostileTarget::writtenEntries(Role role) const
{
    // A chosen file is written through its link, so the link is not listed and has to stay as it
    // was. For the card the link itself gives way to a file, and the last line applies.
    if (role == WriteChosen && kind == LinkToFile)
        return {QStringLiteral("here/real.dat")};
    if (role == WriteChosen && kind == LinkIntoOtherFolder)
        return {QStringLiteral("other/") + fileName};
    // Both names show the new content; the card file's fixed name is a
    // file of its own and leaves the other name as it was.
    if (role == WriteChosen && kind == HardLink)
        return {QStringLiteral("here/") + entryName(), QStringLiteral("other/") + fileName};
    return {QStringLiteral("here/") + entryName()};
}

// Returns an empty string if everything is as it should be, otherwise the first difference found.
QString HostileTarget::verify(Role role, bool accepted, const QMap<QString, QString> &before,
                              const QByteArray &writtenStart) const
{
    const QMap<QString, QString> after = snapshot();
    // After a refusal or a read the list of written entries is empty, so every entry has to be
    // unchanged.
    const bool wrote = accepted && role != Read;
    const QStringList written = wrote ? writtenEntries(role) : QStringList();
    // Names from both snapshots are needed: one that vanished is only in before, and one that
    // appeared, such as a leftover temporary, only in after. Either side lacking it reads "gone".
    QStringList keys = before.keys() + after.keys();
    keys.removeDuplicates();
    for (const QString &key : qAsConst(keys)) {
        const QString was = before.value(key, QStringLiteral("gone"));
        const QString is = after.value(key, QStringLiteral("gone"));
        if (!written.contains(key)) {
            if (was != is)
                return QStringLiteral("%1 changed from %2 to %3").arg(key, was.left(120), is.left(120));
            continue;
        }
        const QStringList parts = is.split(QLatin1Char('|'));
        const QByteArray bytes = QByteArray::fromHex(parts.value(2).toLatin1());
        // The length of 512 is asked only of content with this mark; other content is checked by
        // its beginning alone.
        const bool block = writtenStart.startsWith("TAUVOSET");
        if (parts.value(0) != QLatin1String("file") || (block && bytes.size() != 512)
            || !bytes.startsWith(writtenStart))
            return QStringLiteral("%1 is no written block: %2").arg(key, is.left(120));
        const QStringList old = was.split(QLatin1Char('|'));
        // This part holds the attributes too, so a lost access control list is caught as well as a
        // mode gone from 0644 to 0600. A target that was missing or a link before has nothing to
        // compare.
        if (old.value(0) == QLatin1String("file") && old.value(1) != parts.value(1))
            return QStringLiteral("%1 changed owner or mode from %2 to %3").arg(key, old.value(1), parts.value(1));
    }
    // A name absent both before and after is not among the keys above, so an accepted write that
    // made no file in the Missing case is caught only here.
    for (const QString &entry : written) {
        if (!after.contains(entry))
            return QStringLiteral("%1 was not written").arg(entry);
        // The names of one file show one content.
        if (after.value(entry) != after.value(written.first()))
            return QStringLiteral("%1 and %2 differ now: %3").arg(written.first(), entry, after.value(entry).left(120));
    }
    return QString();
}
