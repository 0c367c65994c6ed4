// What the system does to a write that no folder of the test can show by
// itself: a folder sync that fails, a file that another program makes
// while a batch runs, a Ctrl+C in the middle, locks as NFS grants them, a
// process with few descriptors. The failures come from support/FaultShim,
// which runs inside this test and the card tool it starts (LD_PRELOAD)
// and does nothing until a test sets its variable.

#include <QtTest>

#include <QAction>
#include <QProcess>
#include <QTemporaryDir>

#include "app/MainWindow.h"
#include "params/FileOutcome.h"
#include "params/TemporaryFiles.h"
#include "support/ModalDriver.h"
#include "support/SkipOrFail.h"
#include "support/TestEnvironment.h"
#include "support/WindowFixture.h"

#include <csignal>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Tool = QStringLiteral(TAUVO_CARD_PATH);
constexpr int ProcessDeadlineMs = 20000;

// Sets a variable of the fault shim for as long as it lives.
class Fault
{
public:
    Fault(const char *name, const QByteArray &value)
        : variable(name)
    {
        qputenv(variable, value);
    }
    ~Fault() { qunsetenv(variable); }
    Fault(const Fault &) = delete;
    Fault &operator=(const Fault &) = delete;

private:
    const char *variable;
};

struct Run
{
    bool finished = false;
    QProcess::ExitStatus status = QProcess::NormalExit;
    int exitCode = -1;
    QString err;
};

Run runTool(const QStringList &arguments, const QString &shellPrefix = QString())
{
    QProcess process;
    if (shellPrefix.isEmpty())
        process.start(Tool, arguments);
    else
        process.start(QStringLiteral("/bin/sh"),
                      QStringList{QStringLiteral("-c"), shellPrefix + QStringLiteral("; exec \"$0\" \"$@\""), Tool}
                          + arguments);
    Run run;
    run.finished = process.waitForFinished(ProcessDeadlineMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.status = process.exitStatus();
    run.exitCode = process.exitCode();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.flush();
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The rows of a batch: name;min-temp, one per file.
QByteArray rows(int count, int minTemp = 8)
{
    QByteArray csv("file;min-temp\n");
    for (int i = 0; i < count; ++i)
        csv += QByteArray("f") + QByteArray::number(i).rightJustified(4, '0') + ".dat;" + QByteArray::number(minTemp)
               + '\n';
    return csv;
}

} // namespace

class TestSharedFolders : public QObject
{
    Q_OBJECT

public:
    static void initMain() { prepareTestEnvironment(); }

private slots:
    void init();
    void cleanup();

    void folderSyncFollowsEveryRename_data();
    void folderSyncFollowsEveryRename();
    void failedFolderSyncIsReported_data();
    void failedFolderSyncIsReported();
    void batchKeepsFilesThatAppeared();
    void stopSignalLeavesNothingBehind_data();
    void stopSignalLeavesNothingBehind();
    void locksAsNfsGrantsThem();
    void inPlaceBatchNeedsFewDescriptors();
    void brokenRewriteInPlacePutsOldContentBack();
    void systemErrorsInWords_data();
    void systemErrorsInWords();

private:
    // Runs a write of the window or the tool into folder; the window's
    // message boxes are answered and returned.
    QStringList write(const QString &how, const QString &folder, Run *run);
    void trigger(const char *action) { window->findChild<QAction *>(QLatin1String(action))->trigger(); }

    QTemporaryDir scratch;
    WindowFixture fixture;
    MainWindow *window = nullptr;
    QString log;
};

void TestSharedFolders::init()
{
    QVERIFY(scratch.isValid());
    QVERIFY(qEnvironmentVariableIsSet("LD_PRELOAD"));
    // A folder of its own for every row.
    QDir(scratch.path()).removeRecursively();
    QVERIFY(QDir().mkpath(scratch.path() + QStringLiteral("/out")));
    QVERIFY(writeFile(scratch.filePath(QStringLiteral("good.dat")), QByteArray()));
    QVERIFY(runTool({"new", scratch.filePath(QStringLiteral("good.dat"))}).exitCode == 0);
    log = scratch.filePath(QStringLiteral("fault.log"));
}

void TestSharedFolders::cleanup()
{
    fixture.stop();
    window = nullptr;
    TemporaryFolder::waitForCleanUps();
}

QStringList TestSharedFolders::write(const QString &how, const QString &folder, Run *run)
{
    const QString good = scratch.filePath(QStringLiteral("good.dat"));
    const QString target = folder + QStringLiteral("/p.dat");
    if (how.startsWith(QLatin1String("tool "))) {
        QStringList args;
        if (how == QLatin1String("tool new")) {
            args = QStringList{"new", target};
        } else if (how == QLatin1String("tool set")) {
            if (!writeFile(target, readAll(good)))
                return {};
            args = QStringList{"set", target, "--min-temp", "9"};
        } else if (how == QLatin1String("tool card")) {
            args = QStringList{"card", good, folder};
        } else {
            const QString csv = scratch.filePath(QStringLiteral("rows.csv"));
            if (!writeFile(csv, "file\np.dat\nq.dat\n"))
                return {};
            args = QStringList{"batch", csv, "--template", good, "--out-dir", folder};
        }
        *run = runTool(args);
        return {};
    }
    window = fixture.start();
    ModalDriver driver;
    if (how == QLatin1String("window export"))
        driver.then(ModalDriver::chooseFile(folder));
    else
        driver.then(ModalDriver::chooseFile(target));
    driver.then(ModalDriver::pressOk()); // a message, where one comes
    trigger(how == QLatin1String("window export") ? "actionExport" : "actionSaveAs");
    QStringList boxes;
    for (const ModalDriver::Seen &seen : driver.seen()) {
        if (seen.className == QLatin1String("QMessageBox"))
            boxes << seen.text;
    }
    run->finished = true;
    run->exitCode = boxes.isEmpty() ? 0 : 2;
    return boxes;
}

// --- The folder's sync -------------------------------------------------------------

void TestSharedFolders::folderSyncFollowsEveryRename_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("expected");
    const QString synced = QStringLiteral("fsync-folder");
    QTest::newRow("tool new") << "tool new" << QStringList{"rename p.dat", synced};
    QTest::newRow("tool set") << "tool set" << QStringList{"rename p.dat", synced};
    QTest::newRow("tool card") << "tool card" << QStringList{"rename TAUVOSET.DAT", synced};
    // Once for the batch, after its last rename.
    QTest::newRow("tool batch") << "tool batch" << QStringList{"rename p.dat", "rename q.dat", synced};
    QTest::newRow("window save as") << "window save as" << QStringList{"rename p.dat", synced};
    QTest::newRow("window export") << "window export" << QStringList{"rename TAUVOSET.DAT", synced};
}

// A file renamed into place is on the card only once its folder is
// synced: a card pulled without ejecting keeps the old entry otherwise.
void TestSharedFolders::folderSyncFollowsEveryRename()
{
    QFETCH(QString, how);
    QFETCH(QStringList, expected);
    const QString folder = scratch.filePath(QStringLiteral("out"));
    Run run;
    {
        Fault watch("TAUVO_FAULT_LOG", QFile::encodeName(log));
        const QStringList boxes = write(how, folder, &run);
        QCOMPARE(boxes, QStringList());
    }
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.err));
    QStringList seen;
    for (const QString &line : QString::fromUtf8(readAll(log)).split(QLatin1Char('\n'))) {
        // The folder's own entries, not the settings file's rename.
        if (line == QLatin1String("fsync-folder")
            || (line.startsWith(QLatin1String("rename ")) && !line.contains(QLatin1Char('/'))))
            seen << line;
    }
    QCOMPARE(seen, expected);
}

void TestSharedFolders::failedFolderSyncIsReported_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("file");
    const QString unconfirmed =
        QStringLiteral("geschrieben, aber nicht sicher auf dem Datenträger: Ein-/Ausgabefehler");
    QTest::newRow("tool new") << "tool new"
                              << "p.dat";
    QTest::newRow("tool card") << "tool card"
                               << "TAUVOSET.DAT";
    QTest::newRow("tool batch") << "tool batch"
                                << "q.dat";
    QTest::newRow("window save as") << "window save as"
                                    << "p.dat";
    QTest::newRow("window export") << "window export"
                                   << "TAUVOSET.DAT";
}

// A failed sync of the folder leaves the new file in its place, but not
// surely on the medium: said as such, never as success.
void TestSharedFolders::failedFolderSyncIsReported()
{
    QFETCH(QString, how);
    QFETCH(QString, file);
    const QString folder = scratch.filePath(QStringLiteral("out"));
    const QString unconfirmed =
        QStringLiteral("geschrieben, aber nicht sicher auf dem Datenträger: Ein-/Ausgabefehler");
    Run run;
    QStringList boxes;
    {
        Fault failing("TAUVO_FAULT_FOLDER_FSYNC", QByteArray::number(EIO));
        boxes = write(how, folder, &run);
    }
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 2);
    if (how.startsWith(QLatin1String("window")))
        QCOMPARE(boxes, QStringList{QStringLiteral("Fehler beim Schreiben der Datei !\n") + unconfirmed});
    else
        QVERIFY2(run.err.contains(folder + QLatin1Char('/') + file + QStringLiteral(": ") + unconfirmed),
                 qPrintable(run.err));
    // The file is there all the same, and nothing beside it.
    QCOMPARE(readAll(folder + QLatin1Char('/') + file).size(), 512);
    QVERIFY(!entries(folder).join(QLatin1Char(' ')).contains(QLatin1String(".tauvo~")));
}

// --- Batches --------------------------------------------------------------------------

// Without --force a batch writes only files that were missing when it
// checked. Another batch into the same folder may make one meanwhile: it
// stays, and this batch takes back what it had put in place.
void TestSharedFolders::batchKeepsFilesThatAppeared()
{
    const QString folder = scratch.filePath(QStringLiteral("out"));
    const QString csv = scratch.filePath(QStringLiteral("rows.csv"));
    QVERIFY(writeFile(csv, rows(5)));
    Run run;
    {
        Fault appearing("TAUVO_FAULT_APPEAR_AT_RENAME", "f0002.dat");
        run = runTool({"batch", csv, "--template", scratch.filePath(QStringLiteral("good.dat")), "--out-dir", folder});
    }
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(folder
                              + QStringLiteral("/f0002.dat: nicht geschrieben: besteht inzwischen, von einem anderen "
                                               "Programm angelegt")),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("Keine Datei geschrieben.")), qPrintable(run.err));
    QCOMPARE(entries(folder), QStringList{QStringLiteral("f0002.dat")});
    QCOMPARE(readAll(folder + QStringLiteral("/f0002.dat")), QByteArray("appeared\n"));
}

void TestSharedFolders::stopSignalLeavesNothingBehind_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("force");
    QTest::newRow("Ctrl+C, new files") << int(SIGINT) << false;
    QTest::newRow("SIGTERM, new files") << int(SIGTERM) << false;
    QTest::newRow("terminal closed, new files") << int(SIGHUP) << false;
    QTest::newRow("Ctrl+C, replacing with --force") << int(SIGINT) << true;
}

// A batch stopped while it writes its temporaries removes them, and its
// anchor, before it ends by the signal; the targets stay as they were and
// a folder it made for them goes again.
void TestSharedFolders::stopSignalLeavesNothingBehind()
{
    QFETCH(int, signal);
    QFETCH(bool, force);
    const int count = 300;
    const QString csv = scratch.filePath(QStringLiteral("rows.csv"));
    QVERIFY(writeFile(csv, rows(count)));
    const QString folder = scratch.filePath(force ? QStringLiteral("out") : QStringLiteral("new"));
    QMap<QString, QByteArray> before;
    if (force) {
        for (int i = 0; i < count; i += 7) {
            const QString name = QStringLiteral("f%1.dat").arg(i, 4, 10, QLatin1Char('0'));
            QVERIFY(writeFile(folder + QLatin1Char('/') + name, "a user's file " + name.toUtf8()));
            before.insert(name, readAll(folder + QLatin1Char('/') + name));
        }
    }
    QStringList args{"batch", csv, "--template", scratch.filePath(QStringLiteral("good.dat")), "--out-dir", folder};
    if (force)
        args << QStringLiteral("--force");

    Fault slow("TAUVO_FAULT_FSYNC_DELAY_MS", "20");
    QProcess process;
    process.start(Tool, args);
    QVERIFY(process.waitForStarted());
    // Stopped once it has temporaries in the folder.
    QDeadlineTimer deadline(ProcessDeadlineMs);
    while (!entries(folder).join(QLatin1Char(' ')).contains(QLatin1String(".tauvo~")) && !deadline.hasExpired())
        QThread::msleep(5);
    QVERIFY2(!deadline.hasExpired(), "the batch made no temporary");
    QCOMPARE(::kill(pid_t(process.processId()), signal), 0);
    QVERIFY(process.waitForFinished(ProcessDeadlineMs));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // Ended by the signal, as the shell expects of a stopped command.
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    QVERIFY2(err.contains(QStringLiteral("Abgebrochen; keine Datei geschrieben.")), qPrintable(err));

    if (!force) {
        QVERIFY2(!QFileInfo::exists(folder), qPrintable(entries(folder).join(QLatin1Char(' '))));
        return;
    }
    QMap<QString, QByteArray> after;
    for (const QString &name : entries(folder))
        after.insert(name, readAll(folder + QLatin1Char('/') + name));
    QCOMPARE(after, before);
}

// NFS grants an exclusive lock only on a descriptor opened for writing: a
// clean-up that opened the anchor of a killed writer for reading would
// never take it, and its left-overs would stay for ever.
void TestSharedFolders::locksAsNfsGrantsThem()
{
    const QString folder = scratch.filePath(QStringLiteral("out"));
    const QStringList abandoned{".tauvo~abandoned1", ".tauvo~abandoned1.4"};
    for (const QString &name : abandoned)
        QVERIFY(writeFile(folder + QLatin1Char('/') + name, "left by a killed writer"));
    Run run;
    {
        Fault nfs("TAUVO_FAULT_FLOCK_NEEDS_WRITE", "1");
        run = runTool({"new", folder + QStringLiteral("/p.dat")});
    }
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(entries(folder), QStringList{QStringLiteral("p.dat")});
}

// A batch that rewrites files in place (a folder that takes no new files)
// holds no file open from one row to the next: a thousand rows fit in a
// process allowed 64 descriptors.
void TestSharedFolders::inPlaceBatchNeedsFewDescriptors()
{
    const int count = 1000;
    const QString folder = scratch.filePath(QStringLiteral("out"));
    const QByteArray old = readAll(scratch.filePath(QStringLiteral("good.dat")));
    for (int i = 0; i < count; ++i)
        QVERIFY(writeFile(folder + QStringLiteral("/f%1.dat").arg(i, 4, 10, QLatin1Char('0')), old));
    const QString csv = scratch.filePath(QStringLiteral("rows.csv"));
    QVERIFY(writeFile(csv, rows(count, 9)));
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    // Root may make files in any folder; the closed folder is closed to
    // the ordinary user only.
    const QString asUser = ::geteuid() == 0
                               ? QStringLiteral("exec setpriv --reuid=65534 --regid=65534 --clear-groups "
                                                "/bin/sh -c 'ulimit -n 64; exec \"$0\" \"$@\"' \"$0\" \"$@\"")
                               : QStringLiteral("ulimit -n 64");
    if (::geteuid() == 0) {
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        for (const QString &name : entries(folder))
            QCOMPARE(::chown(QFile::encodeName(folder + QLatin1Char('/') + name).constData(), 65534, 65534), 0);
    }
    const Run run = runTool(
        {"batch", csv, "--template", scratch.filePath(QStringLiteral("good.dat")), "--out-dir", folder, "--force"},
        asUser);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.err.left(2000)));
    QCOMPARE(entries(folder).size(), count);
    for (const QString &name : entries(folder))
        QVERIFY2(readAll(folder + QLatin1Char('/') + name) != old, qPrintable(name));
}

// A colleague's file is rewritten in place (its owner cannot be given to
// a new file). A write that breaks off in the middle leaves the old
// content, put back from the copy made beside it first.
void TestSharedFolders::brokenRewriteInPlacePutsOldContentBack()
{
    if (::geteuid() != 0)
        SKIP_OR_FAIL("making a colleague's file needs root; the hostile targets' rows write it when run as root");
    const QString folder = scratch.filePath(QStringLiteral("out"));
    const QString file = folder + QStringLiteral("/p.dat");
    const QByteArray old = QByteArray("a colleague's project, not 512 bytes long").repeated(20);
    QVERIFY(writeFile(file, old));
    QCOMPARE(::chown(QFile::encodeName(folder).constData(), 4242, 4343), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 02775), 0);
    QCOMPARE(::chown(QFile::encodeName(file).constData(), 4242, 4343), 0);
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0664), 0);
    Run run;
    {
        Fault breaking("TAUVO_FAULT_WRITE_BREAKS", "/p.dat");
        run = runTool({"new", file},
                      QStringLiteral("exec setpriv --reuid=65534 --regid=65534 --groups=4343 \"$0\" \"$@\""));
    }
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(file + QStringLiteral(": nicht geschrieben: Ein-/Ausgabefehler")), qPrintable(run.err));
    QCOMPARE(readAll(file), old);
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &info), 0);
    QCOMPARE(info.st_uid, uid_t(4242));
    QCOMPARE(info.st_gid, gid_t(4343));
    QCOMPARE(entries(folder), QStringList{QStringLiteral("p.dat")});
}

// --- Words ----------------------------------------------------------------------------

void TestSharedFolders::systemErrorsInWords_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    // The numbers of Linux on x86, as a user's strace shows them.
    QTest::newRow("24 too many open files") << 24 << "zu viele offene Dateien";
    QTest::newRow("23 too many open files in the system") << 23 << "zu viele offene Dateien";
    QTest::newRow("36 name too long") << 36 << "Name zu lang";
    QTest::newRow("103 network share gone") << 103 << "Verbindung zum Netzlaufwerk unterbrochen";
    QTest::newRow("116 stale network file") << 116 << "wurde inzwischen auf dem Netzlaufwerk ersetzt oder entfernt";
    QTest::newRow("28 medium full") << 28 << "kein Platz auf dem Datenträger";
    QTest::newRow("122 quota exceeded") << 122 << "kein Platz auf dem Datenträger";
    QTest::newRow("30 read-only medium") << 30 << "der Datenträger ist schreibgeschützt";
    QTest::newRow("26 file in use") << 26 << "wird von einem anderen Programm verwendet";
    QTest::newRow("5 input/output error") << 5 << "Ein-/Ausgabefehler";
    QTest::newRow("an error nobody has met") << 133 << "Ein-/Ausgabefehler (Fehlernummer 133)";
}

void TestSharedFolders::systemErrorsInWords()
{
    QFETCH(int, error);
    QFETCH(QString, reason);
    QCOMPARE(FileOutcome::fromErrno(error).reason(), reason);
}

QTEST_MAIN(TestSharedFolders)
#include "tst_sharedfolders.moc"
