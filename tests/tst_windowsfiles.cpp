// The file layer on Windows: what a technician's PC holds beside the
// files this program writes (backups, a card file in the wrong case, a
// read-only copy, a file another program holds open) and the names a
// German user gives (umlauts, a drive root). Built for Windows only.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "params/CardFilePath.h"
#include "params/SafeFileAccess.h"
#include "params/WindowsNames.h"
#include "support/FileBytes.h"

#include <qt_windows.h>

namespace {

const QByteArray OldContent(512, 'o');
const QByteArray NewContent(512, 'n');

const wchar_t *native(const QString &path)
{
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

bool setReadOnly(const QString &path)
{
    const QString name = QDir::toNativeSeparators(path);
    return SetFileAttributesW(native(name), GetFileAttributesW(native(name)) | FILE_ATTRIBUTE_READONLY) != 0;
}

bool isReadOnly(const QString &path)
{
    const DWORD attributes = GetFileAttributesW(native(QDir::toNativeSeparators(path)));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

// A user's own files, named the way people name backups, some of them
// close to this program's temporaries.
const QStringList UsersFiles = {QStringLiteral("TAUVOSET.DAT.BAK"), QStringLiteral("TAUVOSET.201603"),
                                QStringLiteral("küche.dat.sommer"), QStringLiteral("küche.dat.a1B2c3"),
                                QStringLiteral("~küche.dat"),       QStringLiteral(".tauvo~"),
                                QStringLiteral(".tauvo~backup.1"),  QStringLiteral("Kopie von küche.dat")};

void putUsersFiles(const QString &folder)
{
    for (const QString &name : UsersFiles)
        QVERIFY(writeBytes(QDir(folder).filePath(name), name.toUtf8()));
}

void checkUsersFiles(const QString &folder)
{
    for (const QString &name : UsersFiles)
        QCOMPARE(readBytes(QDir(folder).filePath(name)), name.toUtf8());
}

} // namespace

class TestWindowsFiles : public QObject
{
    Q_OBJECT

private slots:
    void writes_data();
    void writes();
    void namesWindowsCannotTake_data();
    void namesWindowsCannotTake();
    void fileHeldOpenKeepsTheOldContent_data();
    void fileHeldOpenKeepsTheOldContent();
    void pathsBeyond260Characters();
    void namesThatReachOneFile();
    void devicesAreNoFiles();
    void cardFileAtADriveRoot_data();
    void cardFileAtADriveRoot();
};

void TestWindowsFiles::writes_data()
{
    QTest::addColumn<QString>("folder");   // below the test folder
    QTest::addColumn<QString>("name");     // as the program is given it
    QTest::addColumn<QString>("standing"); // what stands there before, if anything
    QTest::addColumn<bool>("readOnly");    // the standing file is marked read-only
    QTest::addColumn<bool>("fixedName");   // the card file rather than a chosen name
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("entryAfter"); // the file's name in the folder afterwards

    QTest::newRow("new project in a folder with umlauts")
        << "Wohnung Müller"
        << "küche.dat" << QString() << false << false << true << "küche.dat";
    QTest::newRow("project replaced") << "Wohnung Müller"
                                      << "küche.dat"
                                      << "küche.dat" << false << false << true << "küche.dat";
    QTest::newRow("name beyond the ANSI code page")
        << "Łódź"
        << "ΣΤΟΑ ğış.dat" << QString() << false << false << true << "ΣΤΟΑ ğış.dat";
    QTest::newRow("read-only project is left alone") << "Projekte"
                                                     << "küche.dat"
                                                     << "küche.dat" << true << false << false << "küche.dat";
    QTest::newRow("card file replaced") << "E"
                                        << "TAUVOSET.DAT"
                                        << "TAUVOSET.DAT" << false << true << true << "TAUVOSET.DAT";
    QTest::newRow("card file in lower case replaced, no second entry")
        << "E"
        << "TAUVOSET.DAT"
        << "tauvoset.dat" << false << true << true << QString();
    QTest::newRow("read-only card file replaced") << "E"
                                                  << "TAUVOSET.DAT"
                                                  << "TAUVOSET.DAT" << true << true << true << "TAUVOSET.DAT";
}

// A write replaces its target in one step, or leaves it as it was; either
// way the user's files beside it stay, and no temporary is left.
void TestWindowsFiles::writes()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, standing);
    QFETCH(bool, readOnly);
    QFETCH(bool, fixedName);
    QFETCH(bool, written);
    QFETCH(QString, entryAfter);

    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(folder));
    const QString dir = root.filePath(folder);
    putUsersFiles(dir);
    if (!standing.isEmpty()) {
        QVERIFY(writeBytes(QDir(dir).filePath(standing), OldContent));
        if (readOnly)
            QVERIFY(setReadOnly(QDir(dir).filePath(standing)));
    }
    const QStringList before = folderEntries(dir);

    const QString path = QDir(dir).filePath(name);
    const FileOutcome outcome = fixedName ? writeFileReplacingLinks(path, NewContent)
                                          : writeFileAtomically(path, NewContent);
    QCOMPARE(bool(outcome), written);
    QCOMPARE(readBytes(path), written ? NewContent : OldContent);
    checkUsersFiles(dir);

    QStringList expected = before;
    if (!entryAfter.isEmpty() && !expected.contains(entryAfter, Qt::CaseInsensitive)) {
        expected.append(entryAfter);
        expected.sort();
    }
    QStringList after = folderEntries(dir);
    QCOMPARE(after.size(), expected.size());
    if (!entryAfter.isEmpty())
        QVERIFY2(after.contains(entryAfter), qPrintable(after.join(QLatin1Char('|'))));
    if (readOnly && written)
        QVERIFY2(!isReadOnly(path), "the new card file carries the old one's read-only mark");
    if (readOnly)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

void TestWindowsFiles::namesWindowsCannotTake_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason"); // as the card tool and the window say it

    // A spreadsheet's file column may hold any of these.
    const QString reserved = QStringLiteral("ist unter Windows als Dateiname nicht erlaubt");
    QTest::newRow("colon (a stream of Küche)") << "Küche: EG.dat" << reserved;
    QTest::newRow("question mark") << "Küche?.dat" << reserved;
    QTest::newRow("trailing dot") << "Küche." << reserved;
    QTest::newRow("trailing space") << "Küche.dat " << reserved;
    QTest::newRow("device name with extension") << "con.dat" << reserved;
    QTest::newRow("256 characters") << QString(256, QLatin1Char('n')) << "Name zu lang";
}

// Refused when the target is checked, before a byte is written: in a
// batch that is before the first file is replaced.
void TestWindowsFiles::namesWindowsCannotTake()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);

    QTemporaryDir root;
    QVERIFY(writeBytes(root.filePath("Küche"), OldContent));
    putUsersFiles(root.path());
    const QStringList before = folderEntries(root.path());

    const QString path = root.filePath(name);
    QCOMPARE(checkFileTarget(path, LinkPolicy::FollowToRegularFile).reason(), reason);
    QCOMPARE(writeFileAtomically(path, NewContent).writeFailure(), QStringLiteral("nicht geschrieben: ") + reason);
    QCOMPARE(writeFileReplacingLinks(path, NewContent).reason(), reason);
    QCOMPARE(folderEntries(root.path()), before);
    QCOMPARE(readBytes(root.filePath("Küche")), OldContent);
    checkUsersFiles(root.path());
}

void TestWindowsFiles::fileHeldOpenKeepsTheOldContent_data()
{
    QTest::addColumn<quint32>("access");  // what the other program opened the file for
    QTest::addColumn<quint32>("sharing"); // what it lets others do meanwhile
    QTest::addColumn<bool>("readable");

    QTest::newRow("held for itself alone") << quint32(GENERIC_READ) << quint32(0) << false;
    QTest::newRow("open for editing, others may read (as a spreadsheet program holds it)")
        << quint32(GENERIC_READ | GENERIC_WRITE) << quint32(FILE_SHARE_READ) << true;
}

// Another program (an editor, a spreadsheet, a virus scanner) holding the
// file open without letting others write it: the write fails, says why in
// Windows users' words, and the file keeps its old content. Reading goes
// on where the other program lets others read.
void TestWindowsFiles::fileHeldOpenKeepsTheOldContent()
{
    QFETCH(quint32, access);
    QFETCH(quint32, sharing);
    QFETCH(bool, readable);

    QTemporaryDir root;
    const QString path = root.filePath("küche.dat");
    QVERIFY(writeBytes(path, OldContent));
    putUsersFiles(root.path());
    const QStringList before = folderEntries(root.path());

    HANDLE held = CreateFileW(native(QDir::toNativeSeparators(path)), access, sharing, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(held != INVALID_HANDLE_VALUE);
    const FileOutcome written = writeFileAtomically(path, NewContent);
    const FileOutcome card = writeFileReplacingLinks(path, NewContent);
    QByteArray content;
    const FileOutcome read = readRegularFile(path, 512, &content);
    CloseHandle(held);

    const QString inUse = QStringLiteral("wird von einem anderen Programm verwendet");
    QCOMPARE(written.writeFailure(), QStringLiteral("nicht geschrieben: ") + inUse);
    QCOMPARE(card.reason(), inUse);
    if (readable) {
        QVERIFY(read);
        QCOMPARE(content, OldContent);
    } else {
        QCOMPARE(read.reason(), inUse);
    }
    QCOMPARE(readBytes(path), OldContent);
    checkUsersFiles(root.path());
    QCOMPARE(folderEntries(root.path()), before);
}

// A project deep in a tree of folders, beyond the 260 characters of
// Windows' old limit: written, replaced, kept read-only and read back,
// with every call of the file layer's own.
void TestWindowsFiles::pathsBeyond260Characters()
{
    QTemporaryDir root;
    const QString folder = QStringLiteral("Wohnanlage Lindenstraße 12-14");
    const QString deep = root.filePath(QString(folder + QLatin1Char('/')).repeated(10) + QStringLiteral("Küche"));
    QVERIFY(QDir().mkpath(deep));
    const QString path = deep + QStringLiteral("/küche.dat");
    QVERIFY2(path.size() > 300, qPrintable(QString::number(path.size())));

    QVERIFY(writeFileAtomically(path, OldContent));
    QVERIFY(writeFileAtomically(path, NewContent));
    QByteArray content;
    QVERIFY(readRegularFile(path, 512, &content));
    QCOMPARE(content, NewContent);
    QCOMPARE(folderEntries(deep), QStringList{"küche.dat"});

    // The read-only mark is read and, for the card file, taken off there too.
    QVERIFY(setReadOnly(WindowsNames::extendedLengthPath(path)));
    QCOMPARE(writeFileAtomically(path, OldContent).kind(), FileOutcome::WriteProtected);
    const QString card = cardFilePath(deep);
    QVERIFY(writeFileAtomically(card, OldContent));
    QVERIFY(setReadOnly(WindowsNames::extendedLengthPath(card)));
    QVERIFY(writeFileReplacingLinks(card, NewContent));
    QVERIFY(readRegularFile(card, 512, &content));
    QCOMPARE(content, NewContent);
    QCOMPARE(folderEntries(deep), (QStringList{"TAUVOSET.DAT", "küche.dat"}));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

// A Windows drive folds case: "a.dat" and "A.DAT" are one file, and a
// batch must not write it twice.
void TestWindowsFiles::namesThatReachOneFile()
{
    QTemporaryDir root;
    QVERIFY(writeBytes(root.filePath("Küche.dat"), OldContent));
    QStringList upper;
    QStringList lower;
    QStringList other;
    QVERIFY(checkFileTarget(root.filePath("KÜCHE.DAT"), LinkPolicy::FollowToRegularFile, &upper));
    QVERIFY(
        checkFileTarget(QDir::toNativeSeparators(root.filePath("küche.dat")), LinkPolicy::FollowToRegularFile, &lower));
    QVERIFY(checkFileTarget(root.filePath("bad.dat"), LinkPolicy::FollowToRegularFile, &other));
    const auto share = [](const QStringList &a, const QStringList &b) {
        for (const QString &key : a) {
            if (b.contains(key))
                return true;
        }
        return false;
    };
    QVERIFY(share(upper, lower));
    QVERIFY(!share(upper, other));
}

// The names of the console and the null device exist in every folder; they
// are no project files.
void TestWindowsFiles::devicesAreNoFiles()
{
    QTemporaryDir root;
    QByteArray content;
    for (const char *name : {"NUL", "CON", "nul.dat"}) {
        const FileOutcome outcome = readRegularFile(root.filePath(QLatin1String(name)), 512, &content);
        QVERIFY2(!outcome, name);
        QVERIFY(content.isEmpty());
    }
}

void TestWindowsFiles::cardFileAtADriveRoot_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("path");

    QTest::newRow("folder dialog") << "E:/"
                                   << "E:/TAUVOSET.DAT";
    QTest::newRow("backslash") << "E:\\"
                               << "E:/TAUVOSET.DAT";
    QTest::newRow("drive letter alone") << "E:"
                                        << "E:/TAUVOSET.DAT";
    QTest::newRow("folder on the card") << "E:\\Geräte\\"
                                        << "E:/Geräte/TAUVOSET.DAT";
}

void TestWindowsFiles::cardFileAtADriveRoot()
{
    QFETCH(QString, typed);
    QFETCH(QString, path);
    QCOMPARE(cardFilePath(typed), path);
}

QTEST_GUILESS_MAIN(TestWindowsFiles)
#include "tst_windowsfiles.moc"
