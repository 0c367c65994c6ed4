// Several files written as one: nothing in place before all are complete,
// and a rename that fails halfway names what was already replaced.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "params/FileBatch.h"
#include "support/FileBytes.h"

class TestFileBatch : public QObject
{
    Q_OBJECT

private slots:
    void writesAllAndKeepsTheMode()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath("a.dat");
        const QString b = dir.filePath("b.dat");
        QVERIFY(writeBytes(b, "old"));
        QVERIFY(QFile::setPermissions(b, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        FileBatch batch;
        batch.add(a, "one");
        batch.add(b, "two");
        QList<int> done;
        QCOMPARE(batch.write([&done](int n, int total) { done << n * 10 + total; }), FileBatch::Ok);
        QCOMPARE(done, (QList<int>{12, 22}));
        QCOMPARE(readBytes(a), QByteArray("one"));
        QCOMPARE(readBytes(b), QByteArray("two"));
#ifndef Q_OS_WIN // Windows files have no mode for group and others
        QCOMPARE(QFile::permissions(b) & 0x0FFF,
                 QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup);
#endif
        QCOMPARE(folderEntries(dir.path()), (QStringList{"a.dat", "b.dat"}));
        QCOMPARE(batch.placed(), (QStringList{a, b}));
    }

    void targetThatIsNoFileWritesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << "folder";
#ifndef Q_OS_WIN // no named pipes in a folder, and a link is a shortcut file
        QTest::newRow("named pipe") << "pipe";
        QTest::newRow("link to a folder") << "link";
#endif
    }

    void targetThatIsNoFileWritesNothing()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString a = dir.filePath("a.dat");
        const QString bad = dir.filePath("bad");
        if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("bad"));
        } else if (kind == "pipe") {
            QCOMPARE(QProcess::execute("mkfifo", {bad}), 0);
        } else {
            QVERIFY(QDir(dir.path()).mkdir("sub"));
            QVERIFY(QFile::link(dir.filePath("sub"), bad));
        }
        const QStringList before = folderEntries(dir.path());
        FileBatch batch;
        batch.add(a, "one");
        batch.add(bad, "two");
        QCOMPARE(batch.write(), FileBatch::TargetNotRegular);
        QCOMPARE(batch.failedPath(), bad);
        QCOMPARE(folderEntries(dir.path()), before);
    }

    void writeFailureLeavesEverythingAsItWas_data()
    {
        QTest::addColumn<QString>("missing"); // in the test folder
        QTest::newRow("a file") << "gone/b.dat";
        QTest::newRow("a name that can only be a folder") << "gone/.";
    }

    void writeFailureLeavesEverythingAsItWas()
    {
        // The second target's folder is gone by the time its temporary is
        // made, after the first was written in full.
        QFETCH(QString, missing);
        QTemporaryDir dir;
        const QString a = dir.filePath("a.dat");
        const QString c = dir.filePath("c.dat");
        const QString inMissingFolder = dir.filePath(missing);
        QVERIFY(writeBytes(c, "old"));
        FileBatch batch;
        batch.add(a, "one");
        batch.add(inMissingFolder, "two");
        batch.add(c, "three");
        QCOMPARE(batch.write(), FileBatch::WriteFailed);
        QCOMPARE(batch.failedPath(), inMissingFolder);
        QVERIFY(batch.placed().isEmpty());
        QCOMPARE(folderEntries(dir.path()), QStringList{"c.dat"});
        QCOMPARE(readBytes(c), QByteArray("old"));
    }

    void renameFailingHalfwayNamesWhatIsInPlace()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath("a.dat");
        const QString b = dir.filePath("b.dat");
        const QString c = dir.filePath("c.dat");
        QVERIFY(writeBytes(c, "old"));
        FileBatch batch;
        batch.add(a, "one");
        batch.add(b, "two");
        batch.add(c, "three");
        QCOMPARE(batch.prepare(), FileBatch::Ok);
        // Nothing in place yet, the temporaries beside their targets, and
        // the anchor that marks them as a running writer's.
        QVERIFY(!QFile::exists(a));
        QCOMPARE(folderEntries(dir.path()).size(), 5);
        // A folder appears where the second file goes.
        QVERIFY(QDir(dir.path()).mkdir("b.dat"));
        QCOMPARE(batch.commit(), FileBatch::RenameFailed);
        QCOMPARE(batch.failedPath(), b);
        QCOMPARE(batch.placed(), QStringList{a});
        QCOMPARE(readBytes(a), QByteArray("one"));
        QCOMPARE(readBytes(c), QByteArray("old"));
        // No temporary is left behind.
        QCOMPARE(folderEntries(dir.path()), (QStringList{"a.dat", "b.dat", "c.dat"}));
    }

    // A batch that may not replace takes its new files back when a file
    // appears at a later target; a file of its own that somebody changed
    // in between is theirs now, and stays.
    void takingBackKeepsWhatOthersChanged()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath("a.dat");
        const QString b = dir.filePath("b.dat");
        const QString c = dir.filePath("c.dat");
        FileBatch batch;
        batch.setReplacing(false);
        batch.add(a, "one");
        batch.add(b, "two");
        batch.add(c, "three");
        // Asked before each file is staged and before each is put in
        // place: a and b are in place when c's turn comes.
        int asked = 0;
        batch.setStopRequest([&] {
            if (++asked == 6) {
                writeBytes(a, "won"); // as long as what the batch wrote
                writeBytes(c, "theirs");
            }
            return false;
        });
        QCOMPARE(batch.write(), FileBatch::Appeared);
        QCOMPARE(batch.appeared(), QStringList{c});
        QCOMPARE(batch.placed(), QStringList{a});
        QCOMPARE(readBytes(a), QByteArray("won"));
        QCOMPARE(readBytes(c), QByteArray("theirs"));
        QCOMPARE(folderEntries(dir.path()), (QStringList{"a.dat", "c.dat"}));
    }
};

QTEST_GUILESS_MAIN(TestFileBatch)
#include "tst_filebatch.moc"
