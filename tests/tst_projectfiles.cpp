// Project files and the SD-card file, through the real menus, file
// dialogs and message boxes, checked byte by byte on disk.

#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimeEdit>

#include "app/MainWindow.h"
#include "app/StartUp.h"
#include "params/ParameterBlock.h"
#include "params/SafeFileAccess.h"
#include "support/FileSizeLimit.h"
#include "support/ModalDriver.h"
#include "support/Named.h"
#include "support/PipeWatch.h"
#include "support/SkipOrFail.h"
#include "support/SmallMedium.h"
#include "support/TestEnvironment.h"
#include "support/UnprivilegedUser.h"
#include "support/WindowFixture.h"

#include <memory>

#include <sys/stat.h>

namespace {

// The texts must match the program's message boxes to the letter, including the space before the
// exclamation mark.
const QString NotAProject = QStringLiteral("Datei ist keine TAUVO Parameter Datei !");
// First line of the box after a failed write; the tests append a second line with the reason.
const QString WriteFailed = QStringLiteral("Fehler beim Schreiben der Datei !");

// A file that cannot be opened gives an empty array, just as an empty file does. Comparing with
// the expected bytes therefore also fails when the file was not written.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Replaces existing content. The file is closed when the function returns, so the program under
// test can open it right away.
bool writeRaw(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Overwrites bytes in a copy and leaves the caller's block as it was. The size stays the same as
// long as the new bytes end within the block; withBytes(base, 56, ...) with two bytes changes
// offsets 56 and 57.
QByteArray withBytes(QByteArray block, int offset, const QByteArray &bytes)
{
    return block.replace(offset, bytes.size(), bytes);
}

} // namespace

// Each test has a window and a temporary folder of its own. It queues answers in a ModalDriver,
// triggers a menu action, and the driver answers the dialogs while the action is still running;
// then the test compares the files on disk and the list of dialogs seen. The answers therefore
// have to be queued before the action, in the order in which the dialogs appear.
class TestProjectFiles : public QObject
{
    Q_OBJECT

public:
    static void initMain() { prepareTestEnvironment(); }

private slots:
    void init();
    void cleanup();

    void saveAsWritesDefaultBlockExactly();
    void saveWithoutFileAsksAndCancelWritesNothing();
    void saveAfterOpenWritesWithoutAsking();
    void saveAsNames_data();
    void saveAsNames();
    void saveAsAddedExtensionAsksBeforeReplacing_data();
    void saveAsAddedExtensionAsksBeforeReplacing();

    void openFillsForm_data();
    void openFillsForm();
    void openRejects_data();
    void openRejects();
    void rejectedFileIsNotTheSaveTarget();
    void openNamedPipeFailsAtOnce();

    void exportVariants_data();
    void exportVariants();
    void exportToDriveRootAndFolder();
    void saveAfterExportKeepsCardVariant_data();
    void saveAfterExportKeepsCardVariant();
    void olderCardSavesBackIdentical();
    void exportReplacesPlantedLink_data();
    void exportReplacesPlantedLink();
    void projectSaveFollowsLink();

    void failedWritesKeepOldFile_data();
    void failedWritesKeepOldFile();
    void fullOrReadOnlyCardKeepsOldFile_data();
    void fullOrReadOnlyCardKeepsOldFile();
    void folderModes_data();
    void folderModes();
    void boundedRead_data();
    void boundedRead();

    void openFromCommandLine_data();
    void openFromCommandLine();
    void droppedFileOpens_data();
    void droppedFileOpens();

private:
    template<typename T>
    T *child(const char *name) const
    {
        return named<T>(window, name);
    }
    // Returns only when the action is finished, including the dialogs it runs modally.
    void trigger(const char *action) { child<QAction>(action)->trigger(); }
    // The form starts with today's date, so tests that compare a whole written block set both
    // parts first.
    void setClock(const QDate &date, const QTime &time)
    {
        child<QDateEdit>("editDate")->setDate(date);
        child<QTimeEdit>("editTime")->setTime(time);
    }
    // Builds a name inside the test's folder and does not create anything.
    QString path(const QString &name) const { return dir->filePath(name); }
    // Notes the folder in which the file dialog opens and then chooses the file. The folder is
    // read first because choosing may move or close the dialog. The string behind the pointer must
    // outlive the answer; it stays empty if something other than a file dialog appears, and the
    // comparison then fails.
    ModalDriver::Answer chooseRecordingFolder(const QString &file, QString *folder)
    {
        return [file, folder](QWidget *w) {
            if (auto *dialog = qobject_cast<QFileDialog *>(w))
                *folder = dialog->directory().absolutePath();
            ModalDriver::chooseFile(file)(w);
        };
    }

    // Like the one above, but closes the dialog without a choice, for tests that want nothing
    // except the start folder.
    static ModalDriver::Answer recordFolderAndCancel(QString *folder)
    {
        return [folder](QWidget *w) {
            if (auto *dialog = qobject_cast<QFileDialog *>(w))
                *folder = dialog->directory().absolutePath();
            ModalDriver::cancel()(w);
        };
    }

    WindowFixture fixture;
    // Borrowed from the fixture between init and cleanup.
    MainWindow *window = nullptr;
    // Owned here; deleting it removes the folder with its contents.
    QTemporaryDir *dir = nullptr;
};

void TestProjectFiles::init()
{
    dir = new QTemporaryDir;
    window = fixture.start();
}

void TestProjectFiles::cleanup()
{
    // The window goes first, so that nothing still uses the folder when it is deleted.
    fixture.stop();
    window = nullptr;
    delete dir;
    dir = nullptr;
}

void TestProjectFiles::saveAsWritesDefaultBlockExactly()
{
    // The 42 seconds have no place in the block and must leave no trace in the file; date, hour
    // and minute are those of the default block.
    setClock(QDate(2015, 12, 15), QTime(15, 17, 42));
    ModalDriver driver;
    QString startFolder;
    driver.then(chooseRecordingFolder(path("a.dat"), &startFolder));
    trigger("actionSaveAs");
    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));
    QCOMPARE(driver.seen().at(0).title, QStringLiteral("Datei speichern"));
    // Without a project opened or saved before, the dialog starts in the home folder, which here
    // is the one of the test environment.
    QCOMPARE(startFolder, testHomeDir());
    QCOMPARE(readAll(path("a.dat")).toHex(' '), ParameterBlock::defaultBlock().toByteArray().toHex(' '));
}

void TestProjectFiles::saveWithoutFileAsksAndCancelWritesNothing()
{
    ModalDriver driver;
    driver.then(ModalDriver::cancel());
    trigger("actionSave");
    QVERIFY(driver.allAnswered());
    // One dialog and no message: cancelling is not an error.
    QCOMPARE(driver.seen().size(), 1);
    QCOMPARE(driver.seen().at(0).title, QStringLiteral("Datei speichern"));
    // The home folder is where the dialog would have put a file, so it must still have none.
    QCOMPARE(QDir(testHomeDir()).entryList(QDir::Files), QStringList());
}

// The open dialog lists only "*.dat": a name without an extension gets
// one, a name with any extension keeps it.
void TestProjectFiles::saveAsNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");

    QTest::newRow("no extension") << QStringLiteral("meine-wohnung") << QStringLiteral("meine-wohnung.dat");
    QTest::newRow(".dat") << QStringLiteral("keller.dat") << QStringLiteral("keller.dat");
    QTest::newRow(".DAT") << QStringLiteral("KARTE.DAT") << QStringLiteral("KARTE.DAT");
    // What follows the dot counts as an extension even if it is no known one, so nothing is added.
    QTest::newRow("other extension") << QStringLiteral("meine.wohnung") << QStringLiteral("meine.wohnung");
    // The name's last part decides, whatever the folders are called.
    QTest::newRow("no extension in a folder with a dot")
        << QStringLiteral("max.mustermann/ohne") << QStringLiteral("max.mustermann/ohne.dat");
}

// Saves twice: first through the dialog with the typed name, then with the plain save, which must
// go to the completed name and not to the typed one.
void TestProjectFiles::saveAsNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    const QString folder = QFileInfo(path(written)).path();
    // The folder has to exist already, since saving does not create one; see the row about the
    // parent folder in failedWritesKeepOldFile.
    QVERIFY(QDir().mkpath(folder));

    ModalDriver driver;
    driver.then(ModalDriver::chooseFile(path(typed)));
    trigger("actionSaveAs");
    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));
    // Comparing the list of files shows that no second file exists under the typed name.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(written).fileName()});
    QCOMPARE(readAll(path(written)).size(), ParameterBlock::Size);

    // "Speichern" afterwards writes the same file.
    child<QSlider>("slideMaxTemp")->setValue(31);
    trigger("actionSave");
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(written).fileName()});
    // 31 differs from the default of 25, so reading it back shows that the second save did reach
    // this file.
    QCOMPARE(ParameterBlock::fromBytes(readAll(path(written))).decode().maxTemp, 31);
}

// The file to be replaced is the one with the added extension, so the
// question comes before it is lost.
void TestProjectFiles::saveAsAddedExtensionAsksBeforeReplacing_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain folder") << QString();
    QTest::newRow("folder with a dot") << QStringLiteral("max.mustermann/");
}

void TestProjectFiles::saveAsAddedExtensionAsksBeforeReplacing()
{
    QFETCH(QString, folder);
    QVERIFY(QDir().mkpath(path(folder)));
    // Filled with x, so that the magic at the start of the file later shows whether it was
    // replaced.
    QVERIFY(writeRaw(path(folder + "alt.dat"), QByteArray(ParameterBlock::Size, 'x')));
    ModalDriver driver;
    // The file dialog is given the name without extension, for which no file exists, so the
    // question has to come from the program itself once it has added the extension. The second
    // answer presses Yes.
    driver.then(ModalDriver::chooseFile(path(folder + "alt"))).then([](QWidget *w) {
        if (auto *box = qobject_cast<QMessageBox *>(w))
            box->button(QMessageBox::Yes)->click();
    });
    trigger("actionSaveAs");
    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));
    // Exactly two: the file dialog and one question, not a second one for the same file.
    QCOMPARE(driver.seen().size(), 2);
    QCOMPARE(driver.seen().at(1).className, QStringLiteral("QMessageBox"));
    // The question must name the file that will be lost, not the name as it was typed.
    QVERIFY2(driver.seen().at(1).text.contains(QStringLiteral("alt.dat")), qPrintable(driver.seen().at(1).text));
    QVERIFY(readAll(path(folder + "alt.dat")).startsWith("TAUVOSETV30"));
    QCOMPARE(QDir(path(folder)).entryList(QDir::Files), QStringList{QStringLiteral("alt.dat")});
}

void TestProjectFiles::saveAfterOpenWritesWithoutAsking()
{
    QVERIFY(writeRaw(path("p.dat"), ParameterBlock::defaultBlock().toByteArray()));
    {
        // The inner block ends this driver before the save, so a dialog there would not be
        // answered by it.
        ModalDriver driver;
        driver.then(ModalDriver::chooseFile(path("p.dat")));
        trigger("actionLoad");
        QVERIFY(driver.allAnswered());
    }
    child<QSlider>("slideMaxTemp")->setValue(30);
    trigger("actionSave"); // no dialog may appear
    QCOMPARE(ParameterBlock::fromBytes(readAll(path("p.dat"))).decode().maxTemp, 30);

    // Save as changes the folder of the next dialog; the file goes there.
    QDir(dir->path()).mkdir(QStringLiteral("sub"));
    ModalDriver driver;
    QString folder;
    // The first answer belongs to the save, the second to the open dialog, whose start folder
    // shows what the save has left behind.
    driver.then(ModalDriver::chooseFile(path("sub/q.dat"))).then(chooseRecordingFolder(path("p.dat"), &folder));
    trigger("actionSaveAs");
    trigger("actionLoad");
    QVERIFY(driver.allAnswered());
    QCOMPARE(folder, dir->filePath(QStringLiteral("sub")));
    QVERIFY(QFile::exists(path("sub/q.dat")));
}

// The rows change a few bytes of the default block each. They show how the form treats values it
// cannot hold, since decode passes them on unlimited, and what a save then writes.
void TestProjectFiles::openFillsForm_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QList<int>>("interval");
    QTest::addColumn<QList<int>>("temps");     // min, max, ice
    QTest::addColumn<QByteArray>("savedBack"); // offset 56.. interval bytes after saving again

    const QByteArray base = ParameterBlock::defaultBlock().toByteArray();
    // An invalid date leaves the field alone, so it keeps the current day with which the form
    // started.
    const QDate before = QDate::currentDate();
    QTest::newRow("default block") << base << QDate(2015, 12, 15) << QTime(15, 17) << QList<int>{0, 30, 0}
                                   << QList<int>{5, 25, -5} << QByteArray("0807");
    QTest::newRow("time 12:34 reads back with seconds 0")
        << withBytes(base, 23, QByteArray::fromHex("1234")) << QDate(2015, 12, 15) << QTime(12, 34, 0)
        << QList<int>{0, 30, 0} << QList<int>{5, 25, -5} << QByteArray("0807");
    // Offset 21 is the month. 0x13 is valid BCD for 13, but there is no such month; the time is
    // taken over nevertheless.
    QTest::newRow("month 0x13 keeps the date")
        << withBytes(base, 21, QByteArray::fromHex("13")) << before << QTime(15, 17) << QList<int>{0, 30, 0}
        << QList<int>{5, 25, -5} << QByteArray("0807");
    // The nibble A is no decimal digit, so the month decodes as 255 and is refused in the same
    // way.
    QTest::newRow("month 0x1A keeps the date")
        << withBytes(base, 21, QByteArray::fromHex("1a")) << before << QTime(15, 17) << QList<int>{0, 30, 0}
        << QList<int>{5, 25, -5} << QByteArray("0807");
    // 0xFF decodes as 255, and 2000 + 255 is a year the date field accepts.
    QTest::newRow("year 0xFF reads as 2255")
        << withBytes(base, 20, QByteArray::fromHex("ff")) << QDate(2255, 12, 15) << QTime(15, 17)
        << QList<int>{0, 30, 0} << QList<int>{5, 25, -5} << QByteArray("0807");
    // 28 23 is 0x2328 = 9000 s, or 2 h 30 min. From 2 hours on the form clears the minutes, so
    // 7200 = 0x1C20 is saved as 20 1c.
    QTest::newRow("interval 9000 ends as 2 hours")
        << withBytes(base, 56, QByteArray::fromHex("2823")) << QDate(2015, 12, 15) << QTime(15, 17)
        << QList<int>{2, 0, 0} << QList<int>{5, 25, -5} << QByteArray("201c");
    // The form turns an interval of nothing into 1 second, so the file does not come back with 0.
    QTest::newRow("interval 0 ends as 1 second")
        << withBytes(base, 56, QByteArray::fromHex("0000")) << QDate(2015, 12, 15) << QTime(15, 17)
        << QList<int>{0, 0, 1} << QList<int>{5, 25, -5} << QByteArray("0100");
    // The file says minimum 30 and maximum 20. Setting the minimum pushes the maximum to 31;
    // setting the maximum to 20 then pulls the minimum to 19. Filling the sliders in the other
    // order would give another result.
    QTest::newRow("inverted limits end as 19 and 20")
        << withBytes(base, 32, QByteArray::fromHex("b80bd007")) << QDate(2015, 12, 15) << QTime(15, 17)
        << QList<int>{0, 30, 0} << QList<int>{19, 20, -5} << QByteArray("0807");
    // The bytes read as 65036 / 100 = 650. The slider stops at 39 and pushes the maximum to 40;
    // then the maximum is set to its 25 and pulls the minimum to 24.
    QTest::newRow("negative minimum clamps to 39, then the maximum pulls it to 24")
        << withBytes(base, 32, QByteArray::fromHex("0cfe")) << QDate(2015, 12, 15) << QTime(15, 17)
        << QList<int>{0, 30, 0} << QList<int>{24, 25, -5} << QByteArray("0807");
    // Written by hand as an older device's card holds it: magic V20, the
    // eight fields big-endian (12 °C = 04 B0, 60 s = 00 3C); saved back in
    // the same variant.
    QByteArray legacy = withBytes(base, 0, "TAUVOSETV20");
    legacy = withBytes(legacy, 32, QByteArray::fromHex("04b009c41194157cfe0c"));
    legacy = withBytes(legacy, 48, QByteArray::fromHex("02bc"));
    legacy = withBytes(legacy, 52, QByteArray::fromHex("0064"));
    legacy = withBytes(legacy, 56, QByteArray::fromHex("003c"));
    QTest::newRow("older card variant, fields turned back")
        << legacy << QDate(2015, 12, 15) << QTime(15, 17) << QList<int>{0, 1, 0} << QList<int>{12, 25, -5}
        << QByteArray("003c");
    // Fills bytes 12 to 15 and 100 to 399 with patterns; neither run may influence the form or
    // prevent the opening.
    QTest::newRow("reserved bytes and pattern are ignored")
        << withBytes(withBytes(base, 12, QByteArray(4, '\xAA')), 100, QByteArray(300, '\x55')) << QDate(2015, 12, 15)
        << QTime(15, 17) << QList<int>{0, 30, 0} << QList<int>{5, 25, -5} << QByteArray("0807");
}

void TestProjectFiles::openFillsForm()
{
    QFETCH(QByteArray, content);
    QVERIFY(writeRaw(path("in.dat"), content));

    ModalDriver driver;
    driver.then(ModalDriver::chooseFile(path("in.dat")));
    trigger("actionLoad");
    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));
    QCOMPARE(driver.seen().at(0).title, QStringLiteral("Datei Öffnen"));

    QTEST(child<QDateEdit>("editDate")->date(), "date");
    QTEST(child<QTimeEdit>("editTime")->time(), "time");
    // The extra parentheses keep the commas of the list from being read as further macro
    // arguments.
    QTEST((QList<int>{child<QSpinBox>("spinHour")->value(), child<QSpinBox>("spinMinute")->value(),
                      child<QSpinBox>("spinSecond")->value()}),
          "interval");
    QTEST((QList<int>{child<QSlider>("slideMinTemp")->value(), child<QSlider>("slideMaxTemp")->value(),
                      child<QSlider>("slideIceTemp")->value()}),
          "temps");
    QCOMPARE(child<QLineEdit>("editName")->text(), QStringLiteral("TAUVO Testgerät"));

    // Saving again writes the form, with reserved bytes cleared.
    trigger("actionSave");
    // No dialog was queued for this save: the opened file has become the current one.
    const QByteArray saved = readAll(path("in.dat"));
    QCOMPARE(saved.size(), 512);
    QTEST(saved.mid(56, 2).toHex(), "savedBack");
    QCOMPARE(saved.mid(12, 4).toHex(), QByteArray("33557799"));
    // From 60 up to the name at 448 there are 388 bytes; patterns read from the file must not be
    // written back.
    QCOMPARE(saved.mid(60, 388), QByteArray(388, '\0'));
}

// The size is judged before the magic: a file of the wrong length leaves the dialog's start folder
// as it was, one of the right length with a wrong magic has already moved it.
void TestProjectFiles::openRejects_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("folderChanges");

    const QByteArray base = ParameterBlock::defaultBlock().toByteArray();
    QTest::newRow("511 bytes") << base.left(511) << false;
    QTest::newRow("513 bytes") << base + 'x' << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("lower-case magic") << withBytes(base, 0, "tauvosetv30") << true;
    // The comparison of the magic respects case for the older variant too.
    QTest::newRow("older magic in lower case") << withBytes(base, 0, "tauvosetv20") << true;
    QTest::newRow("neither variant's magic") << withBytes(base, 0, "TAUVOSETV21") << true;
}

void TestProjectFiles::openRejects()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, folderChanges);
    QDir(dir->path()).mkdir(QStringLiteral("bad"));
    const QString bad = path("bad/x.dat");
    QVERIFY(writeRaw(bad, content));
    // Moves a slider off its default of 45, so that both a reset form and one filled from the
    // rejected file would be noticed.
    child<QSlider>("slideMinHumid")->setValue(20);

    ModalDriver driver;
    QString nextFolder;
    // Three answers: the file, the message box, and the second dialog, which serves to read its
    // start folder.
    driver.then(ModalDriver::chooseFile(bad)).then(ModalDriver::pressOk()).then(recordFolderAndCancel(&nextFolder));
    trigger("actionLoad");
    trigger("actionLoad"); // only to see where the dialog opens now
    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));

    QCOMPARE(driver.seen().size(), 3);
    const ModalDriver::Seen box = driver.seen().at(1);
    QCOMPARE(box.className, QStringLiteral("QMessageBox"));
    QCOMPARE(box.title, QStringLiteral("Fehler"));
    QCOMPARE(box.text, NotAProject);
    QCOMPARE(box.buttonCount, 1);

    QCOMPARE(child<QSlider>("slideMinHumid")->value(), 20);
    // A rejected file must not be touched either.
    QCOMPARE(readAll(bad), content);
    // Before the first accepted folder the dialog opens in the home folder.
    QCOMPARE(nextFolder, folderChanges ? dir->filePath(QStringLiteral("bad")) : testHomeDir());
}

void TestProjectFiles::rejectedFileIsNotTheSaveTarget()
{
    // A good project first, then a file that is rejected: Ctrl+S must go
    // on writing the good project, not the rejected file.
    QVERIFY(writeRaw(path("good.dat"), ParameterBlock::defaultBlock().toByteArray()));
    // Right length but unknown magic, so the file is refused at a late stage, after its folder has
    // already been taken over.
    const QByteArray legacy = withBytes(ParameterBlock::defaultBlock().toByteArray(), 0, "TAUVOSETV10");
    QVERIFY(writeRaw(path("card.dat"), legacy));

    ModalDriver driver;
    driver.then(ModalDriver::chooseFile(path("good.dat")))
        .then(ModalDriver::chooseFile(path("card.dat")))
        .then(ModalDriver::pressOk());
    trigger("actionLoad");
    trigger("actionLoad");
    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));

    // 3 differs from the -5 in both files, so the changed value tells which of them was written.
    child<QSlider>("slideIceTemp")->setValue(3);
    trigger("actionSave");
    QCOMPARE(readAll(path("card.dat")), legacy);
    QCOMPARE(ParameterBlock::fromBytes(readAll(path("good.dat"))).decode().iceTemp, 3);
}

void TestProjectFiles::exportVariants_data()
{
    QTest::addColumn<bool>("rev02");
    QTest::newRow("older firmware") << false;
    QTest::newRow("Rev. 02") << true;
}

// The user chooses a folder; the program adds the fixed file name and takes the byte order from
// the Rev. 02 box.
void TestProjectFiles::exportVariants()
{
    QFETCH(bool, rev02);
    // The clock goes into the file, so it is set to the time of the default block before the bytes
    // are compared.
    setClock(QDate(2015, 12, 15), QTime(15, 17));
    child<QCheckBox>("checkRev")->setChecked(rev02);
    QDir(dir->path()).mkdir(QStringLiteral("card"));

    ModalDriver driver;
    driver.then(ModalDriver::chooseFile(path("card")));
    trigger("actionExport");
    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));
    QCOMPARE(driver.seen().at(0).title, QStringLiteral("Laufwerk wählen"));

    const ParameterBlock current = ParameterBlock::defaultBlock();
    const QByteArray expected = rev02 ? current.toByteArray() : current.legacyCardVariant().toByteArray();
    QCOMPARE(readAll(path("card/TAUVOSET.DAT")).toHex(' '), expected.toHex(' '));
    // This name would result if the folder and the file name were joined without a separator.
    QVERIFY(!QFile::exists(path("cardTAUVOSET.DAT")));
}

void TestProjectFiles::exportToDriveRootAndFolder()
{
    // A root path as the dialog returns it for a drive keeps its separator
    // and gets the name appended directly.
    QDir(dir->path()).mkdir(QStringLiteral("drive"));
    ModalDriver driver;
    // The trailing slash imitates the way a drive's root path ends.
    driver.then(ModalDriver::chooseFile(path("drive") + QLatin1Char('/')));
    trigger("actionExport");
    QVERIFY(driver.allAnswered());
    QVERIFY(QFile::exists(path("drive/TAUVOSET.DAT")));
    QVERIFY(!QFile::exists(path("drive//TAUVOSET.DAT").replace(QLatin1String("//"), QLatin1String("/x"))));
}

void TestProjectFiles::saveAfterExportKeepsCardVariant_data()
{
    QTest::addColumn<bool>("rev02");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("older firmware") << false << QByteArray("TAUVOSETV20");
    QTest::newRow("Rev. 02") << true << QByteArray("TAUVOSETV30");
}

// After an export the card file is what the plain save writes to. Follows that through a save, an
// open dialog and a change to a project file.
void TestProjectFiles::saveAfterExportKeepsCardVariant()
{
    QFETCH(bool, rev02);
    QFETCH(QByteArray, magic);
    child<QCheckBox>("checkRev")->setChecked(rev02);
    QDir(dir->path()).mkdir(QStringLiteral("card"));
    ModalDriver driver;
    QString folderAfterExport;
    driver.then(ModalDriver::chooseFile(path("card"))).then(recordFolderAndCancel(&folderAfterExport));
    trigger("actionExport");
    QCOMPARE(readAll(path("card/TAUVOSET.DAT")).left(11), magic);

    // The card is for the same device as before, so Ctrl+S must not
    // change its variant; the new value arrives in the card's byte order.
    child<QSlider>("slideMinTemp")->setValue(12);
    trigger("actionSave");
    const QByteArray saved = readAll(path("card/TAUVOSET.DAT"));
    QCOMPARE(saved.left(11), magic);
    // 12 degrees is 1200 = 0x04B0: low byte first for the current variant, high byte first for the
    // older one.
    QCOMPARE(saved.mid(32, 2).toHex(), QByteArray(rev02 ? "b004" : "04b0"));

    // The export did not move the start folder of the next dialog.
    trigger("actionLoad");
    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));
    QCOMPARE(folderAfterExport, testHomeDir());

    // A project saved afterwards is a project file again: current variant.
    QVERIFY(window->saveProject(path("p.dat")));
    trigger("actionSave");
    QCOMPARE(readAll(path("p.dat")).left(11), QByteArray("TAUVOSETV30"));
    // The card still has the bytes of the save before, which proves that the target has moved.
    QCOMPARE(readAll(path("card/TAUVOSET.DAT")), saved);
}

// An older device's card opens with "Rev. 02" unticked, becomes the save
// target, and is written back exactly as it was.
void TestProjectFiles::olderCardSavesBackIdentical()
{
    QByteArray card = withBytes(ParameterBlock::defaultBlock().toByteArray(), 0, "TAUVOSETV20");
    card = withBytes(card, 20, QByteArray::fromHex("2403091042"));           // 9.3.2024 10:42
    card = withBytes(card, 32, QByteArray::fromHex("0514096007d0157cf830")); // 13/24 °C, 20/55 %, -20 °C
    card = withBytes(card, 48, QByteArray::fromHex("04b0"));                 // 1.2
    card = withBytes(card, 52, QByteArray::fromHex("001e"));                 // 3.0 K
    card = withBytes(card, 56, QByteArray::fromHex("0e10feff"));             // 1 h, correction -2
    QVERIFY(writeRaw(path("TAUVOSET.DAT"), card));
    // Ticked beforehand, so that it is the opening of the older card that has to clear it.
    child<QCheckBox>("checkRev")->setChecked(true);

    QVERIFY(window->openProject(path("TAUVOSET.DAT")));
    QVERIFY(!child<QCheckBox>("checkRev")->isChecked());
    QCOMPARE(child<QSlider>("slideMinTemp")->value(), 13);
    QCOMPARE(child<QSlider>("slideMaxHumid")->value(), 55);
    QCOMPARE(child<QSlider>("slideIceTemp")->value(), -20);
    QCOMPARE(child<QSpinBox>("spinHour")->value(), 1);
    // Stored as fe ff, low byte first even on the older card; turned round like its neighbours it
    // would read 0xFEFF = -257.
    QCOMPARE(child<QSpinBox>("spinTimeError")->value(), -2);

    // With the file gone, the comparison below can only succeed if the save has written it anew.
    QVERIFY(QFile::remove(path("TAUVOSET.DAT")));
    trigger("actionSave"); // no dialog: the card is the current file
    QCOMPARE(readAll(path("TAUVOSET.DAT")).toHex(' '), card.toHex(' '));

    // Ticked, "Rev. 02" selects the current variant for the same card.
    child<QCheckBox>("checkRev")->setChecked(true);
    trigger("actionSave");
    QCOMPARE(readAll(path("TAUVOSET.DAT")).mid(0, 12), QByteArray("TAUVOSETV30\0", 12));
    // The same 13 degrees, 1300 = 0x0514, now low byte first.
    QCOMPARE(readAll(path("TAUVOSET.DAT")).mid(32, 2).toHex(), QByteArray("1405"));
}

// Opening a pipe for reading normally blocks until somebody opens it for writing, which would
// freeze the window. The program has to refuse it at once, with the same message as for a foreign
// file.
void TestProjectFiles::openNamedPipeFailsAtOnce()
{
    const QString fifo = path("pipe.dat");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    child<QSlider>("slideMinHumid")->setValue(20);

    // Has to be watching before the open is triggered, so that a waiting reader is noticed.
    PipeWatch watch(fifo);
    ModalDriver driver;
    driver.then(ModalDriver::chooseFile(fifo)).then(ModalDriver::pressOk());
    trigger("actionLoad");
    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));
    QVERIFY2(!watch.readerWaited(), "the program waited in open() for a writer");
    QCOMPARE(driver.seen().size(), 2);
    QCOMPARE(driver.seen().at(1).text, NotAProject);
    // The form keeps what the user had set.
    QCOMPARE(child<QSlider>("slideMinHumid")->value(), 20);
}

void TestProjectFiles::exportReplacesPlantedLink_data()
{
    QTest::addColumn<bool>("dangling");
    QTest::newRow("link to a dot-file in the home folder") << false;
    QTest::newRow("dangling link") << true;
}

// The card's file name is fixed, so a link found under it is not the user's choice. The export
// must put a regular file in its place and leave the file it points to untouched, or not create it
// if the link leads nowhere.
void TestProjectFiles::exportReplacesPlantedLink()
{
    QFETCH(bool, dangling);
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("card")));
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("home")));
    const QString target = path("home/.profile");
    const QByteArray original("export PATH=$HOME/bin:$PATH\n");
    if (!dangling)
        QVERIFY(writeRaw(target, original));
    const QString cardFile = path("card/TAUVOSET.DAT");
    // The first argument is where the link points, the second is the link itself.
    QVERIFY(QFile::link(target, cardFile));

    setClock(QDate(2015, 12, 15), QTime(15, 17));
    child<QCheckBox>("checkRev")->setChecked(true);
    ModalDriver driver;
    driver.then(ModalDriver::chooseFile(path("card")));
    trigger("actionExport");
    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));
    // One dialog: the link is replaced without a question or an error.
    QCOMPARE(driver.seen().size(), 1);

    QVERIFY(!QFileInfo(cardFile).isSymLink());
    QCOMPARE(readAll(cardFile).toHex(' '), ParameterBlock::defaultBlock().toByteArray().toHex(' '));
    // Writing through the dangling link would have created this file.
    if (dangling)
        QVERIFY(!QFileInfo::exists(target));
    else
        QCOMPARE(readAll(target), original);
    // Hidden and System also list dot-files and broken links, so a leftover temporary file would
    // show up.
    QCOMPARE(QDir(path("card")).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("TAUVOSET.DAT")});
}

// A project file's name is the user's choice: a link there is followed.
void TestProjectFiles::projectSaveFollowsLink()
{
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("real")));
    QVERIFY(writeRaw(path("real/p.dat"), ParameterBlock::defaultBlock().toByteArray()));
    QVERIFY(QFile::link(path("real/p.dat"), path("p.dat")));

    ModalDriver driver;
    driver.then(ModalDriver::chooseFile(path("p.dat")));
    trigger("actionLoad");
    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));
    child<QSlider>("slideMaxTemp")->setValue(30);
    trigger("actionSave");

    // The link itself has to survive; the new contents go to the file it points to.
    QVERIFY(QFileInfo(path("p.dat")).isSymLink());
    QCOMPARE(ParameterBlock::fromBytes(readAll(path("real/p.dat"))).decode().maxTemp, 30);
}

// chosen is what the dialog gets, target is the file the program would write. They differ for the
// export, where a folder is chosen.
void TestProjectFiles::failedWritesKeepOldFile_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    // clang-format off
    QTest::newRow("card file name taken by a folder") << "actionExport" << "card" << "card/TAUVOSET.DAT"
                                                      << "ist ein Ordner";
    // Saving does not create folders, so this name cannot be written.
    QTest::newRow("missing parent folder") << "actionSaveAs" << "missing/p.dat" << "missing/p.dat"
                                           << "Ordner nicht gefunden";
    // clang-format on
}

void TestProjectFiles::failedWritesKeepOldFile()
{
    QFETCH(QString, action);
    QFETCH(QString, chosen);
    QFETCH(QString, target);
    QFETCH(QString, reason);
    // Puts a folder where the card file would go. It is made for both rows, so the checks at the
    // end hold for both.
    QVERIFY(QDir().mkpath(path("card/TAUVOSET.DAT")));

    ModalDriver driver;
    driver.then(ModalDriver::chooseFile(path(chosen))).then(ModalDriver::pressOk());
    // The name comes from the row as a QString, while the trigger helper takes a plain literal.
    window->findChild<QAction *>(action)->trigger();
    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));
    QCOMPARE(driver.seen().at(1).title, QStringLiteral("Fehler"));
    // The one message, and below it why.
    QCOMPARE(driver.seen().at(1).text, WriteFailed + "\nnicht geschrieben: " + reason);
    QCOMPARE(driver.seen().at(1).buttonCount, 1);
    // The folder in the way must be neither removed nor replaced.
    QVERIFY(QFileInfo(path("card/TAUVOSET.DAT")).isDir());
    QVERIFY(!QFileInfo(path(target)).isFile());
    // No temporary files are left behind next to the target.
    QCOMPARE(QDir(path("card")).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestProjectFiles::fullOrReadOnlyCardKeepsOldFile_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason");
    QTest::newRow("card full to the last byte") << false << "kein Platz auf dem Datenträger";
    QTest::newRow("write-protected card") << true << "der Datenträger ist schreibgeschützt";
}

// The old contents must survive a write that fails half way or cannot begin. The old file has the
// older variant and the export uses the current one, so the two differ from the magic on.
void TestProjectFiles::fullOrReadOnlyCardKeepsOldFile()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    // Holds the small medium for the whole test, as the old file is read back from it at the end.
    SmallMedium card(path("tmpfs"));
    // Without a medium of its own, a file size limit of 0 fails every
    // write as a full medium does, for any user; a run that may not skip
    // wants the real medium for both rows.
    if (!card.isMounted() && (readOnly || testsMustNotSkip()))
        SKIP_OR_FAIL("mounting a small tmpfs is not allowed here");
    const QString cardFile = path("tmpfs/TAUVOSET.DAT");
    const QByteArray old = ParameterBlock::defaultBlock().legacyCardVariant().toByteArray();
    // The old file has to be in place before the medium is filled up or protected.
    QVERIFY(writeRaw(cardFile, old));
    if (readOnly)
        QVERIFY(card.makeReadOnly());
    else if (card.isMounted())
        card.fill();

    child<QCheckBox>("checkRev")->setChecked(true);
    ModalDriver driver;
    driver.then(ModalDriver::chooseFile(path("tmpfs"))).then(ModalDriver::pressOk());
    {
        // Exists only where there is no medium, and ends with this block, so that the limit covers
        // the export and none of the checks after it.
        std::unique_ptr<FileSizeLimit> full;
        if (!card.isMounted())
            full = std::make_unique<FileSizeLimit>();
        trigger("actionExport");
    }
    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));
    QCOMPARE(driver.seen().size(), 2);
    QCOMPARE(driver.seen().at(1).text, WriteFailed + "\nnicht geschrieben: " + reason);
    QCOMPARE(readAll(cardFile), old);
    // The filler that used up the space is taken off the list; what is left must be the card file
    // alone, without a temporary file.
    QStringList left = QDir(path("tmpfs")).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(QStringLiteral("filler"));
    QCOMPARE(left, QStringList{QStringLiteral("TAUVOSET.DAT")});
}

// A project is written back to a known file, a card is exported into a folder. In a folder of mode
// 0555 an ordinary user cannot create or rename files, so there the existing file has to be
// written in place.
void TestProjectFiles::folderModes_data()
{
    QTest::addColumn<bool>("card");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("reason"); // of a refusal

    // 0333 allows entering and creating files but not listing them, so saving must not depend on
    // reading the folder.
    QTest::newRow("project in a folder that refuses reading") << false << 0333 << 0666 << true << "";
    QTest::newRow("card in a folder that refuses reading") << true << 0333 << 0666 << true << "";
    QTest::newRow("writable project in a read-only folder") << false << 0555 << 0666 << true << "";
    QTest::newRow("writable card in a read-only folder") << true << 0555 << 0666 << true << "";
    // The user's own protection, as cp keeps it.
    QTest::newRow("read-only project in a writable folder")
        << false << 0777 << 0444 << false << "die Datei ist schreibgeschützt";
    QTest::newRow("read-only project in a read-only folder")
        << false << 0555 << 0444 << false << "die Datei ist schreibgeschützt";
    // The card is written for the device, whatever its mark, where the
    // folder lets it be replaced.
    QTest::newRow("read-only card in a writable folder") << true << 0777 << 0444 << true << "";
    // Neither way is open: the folder forbids replacing the file and the file forbids writing into
    // it.
    QTest::newRow("read-only card in a read-only folder") << true << 0555 << 0444 << false << "keine Berechtigung";
}

// Folder and file modes as an ordinary user meets them: the tests run as
// "nobody" while the program writes.
void TestProjectFiles::folderModes()
{
    QFETCH(bool, card);
    QFETCH(int, folderMode);
    QFETCH(int, fileMode);
    QFETCH(bool, written);
    QFETCH(QString, reason);

    // QTemporaryDir makes its folder accessible to its owner alone; the other user has to be able
    // to pass through it.
    QVERIFY(::chmod(QFile::encodeName(dir->path()).constData(), 0755) == 0);
    const QString folder = path("f");
    QVERIFY(QDir().mkpath(folder));
    const QString name = card ? QStringLiteral("TAUVOSET.DAT") : QStringLiteral("p.dat");
    const QString file = folder + QLatin1Char('/') + name;
    const QByteArray old = ParameterBlock::defaultBlock().toByteArray();
    QVERIFY(writeRaw(file, old));
    // A project save needs a current file, so it is opened while the modes still permit it and
    // before the user changes.
    if (!card) {
        ModalDriver opener;
        opener.then(ModalDriver::chooseFile(file));
        trigger("actionLoad");
        QVERIFY2(opener.allAnswered(), qPrintable(opener.failure()));
    }
    child<QCheckBox>("checkRev")->setChecked(true);
    // 30 instead of the default 25 tells a written file from the old one.
    child<QSlider>("slideMaxTemp")->setValue(30);
    // The modes are set after the file has been created and opened, as they would hinder both.
    QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(fileMode)) == 0);
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)) == 0);

    ModalDriver driver;
    {
        // The change of user lasts until the end of this block, so the preparations and the checks
        // run as the original user.
        UnprivilegedUser nobody;
        if (!nobody.isActive())
            SKIP_OR_FAIL("cannot run as an ordinary user here");
        // The export asks for a folder; the save of an opened project asks for nothing. A refusal
        // adds a message box in either case.
        if (card)
            driver.then(ModalDriver::chooseFile(folder));
        if (!written)
            driver.then(ModalDriver::pressOk());
        trigger(card ? "actionExport" : "actionSave");
    }
    // Restored before the checks, so that the folder can be listed below and removed at the end
    // even if a check fails.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);

    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));
    // Collects message boxes alone, since the card rows also have the folder dialog in the list.
    QStringList boxes;
    for (const ModalDriver::Seen &seen : driver.seen()) {
        if (seen.className == QLatin1String("QMessageBox"))
            boxes << seen.text;
    }
    QCOMPARE(boxes, written ? QStringList() : QStringList{WriteFailed + "\nnicht geschrieben: " + reason});
    if (written)
        QCOMPARE(ParameterBlock::fromBytes(readAll(file)).decode().maxTemp, 30);
    else
        QCOMPARE(readAll(file), old);
    // Exactly one name, so neither success nor refusal may leave a temporary file.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{name});
}

void TestProjectFiles::boundedRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size"); // -1: a folder
    QTest::addColumn<bool>("read");
    QTest::newRow("exact") << "a" << 512 << true;
    QTest::newRow("short") << "b" << 100 << false;
    QTest::newRow("large") << "c" << 1 << false; // grown below to 1 MB without reading it
    QTest::newRow("folder") << "d" << -1 << false;
    // -2 creates nothing, so the name stays unused.
    QTest::newRow("missing") << "e" << -2 << false;
}

void TestProjectFiles::boundedRead()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    const QString file = path(name);
    if (size == -1)
        QVERIFY(QDir().mkpath(file));
    else if (size >= 0)
        QVERIFY(writeRaw(file, QByteArray(size, 'x')));
    // resize sets the length without writing the data, which makes a large file cheaply; 1 << 20
    // is 1048576 bytes.
    if (name == QLatin1String("c"))
        QVERIFY(QFile(file).resize(1 << 20));
    // The size of the result is the signal: 512 bytes for a file of just that length, something
    // else for the rest.
    QTEST(readFileOfExactSize(file, 512).size() == 512, "read");
}

void TestProjectFiles::openFromCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's name; names inside the test folder
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("refused");    // the message box appears
    QTest::addColumn<QString>("current"); // the file Ctrl+S then writes

    // clang-format off
    QTest::newRow("project file") << QStringList{"good.dat"} << true << false << "good.dat";
    QTest::newRow("older card file") << QStringList{"old.dat"} << true << false << "old.dat";
    QTest::newRow("no parameter file") << QStringList{"bad.dat"} << false << true << "";
    QTest::newRow("missing file") << QStringList{"gone.dat"} << false << true << "";
    // The first name counts; bad.dat would bring up a message if it were opened as well.
    QTest::newRow("second file is ignored") << QStringList{"good.dat", "bad.dat"} << true << false << "good.dat";
    QTest::newRow("options are ignored") << QStringList{"--fullscreen", "-x", "good.dat"} << true << false
                                         << "good.dat";
    // After a bare double dash a leading hyphen no longer marks an option.
    QTest::newRow("name after --") << QStringList{"--", "-good.dat"} << true << false << "-good.dat";
    // Without a name the program starts with its defaults and shows no message.
    QTest::newRow("no file") << QStringList{"--verbose"} << false << false << "";
    // clang-format on
}

// The start-up that main runs, with the arguments it would pass; names
// are relative to the working folder, as a file manager may give them.
void TestProjectFiles::openFromCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, opened);
    QFETCH(bool, refused);
    // A minimum of 12 degrees, 1200 = 0x04B0, against the default of 5, shows in the form whether
    // the file was read.
    const QByteArray good = withBytes(ParameterBlock::defaultBlock().toByteArray(), 32, QByteArray::fromHex("b004"));
    QVERIFY(writeRaw(path("good.dat"), good));
    QVERIFY(writeRaw(path("-good.dat"), good));
    // The same 12 degrees in the older variant, high byte first.
    QVERIFY(writeRaw(path("old.dat"), withBytes(ParameterBlock::defaultBlock().legacyCardVariant().toByteArray(), 32,
                                                QByteArray::fromHex("04b0"))));
    QVERIFY(writeRaw(path("bad.dat"), QByteArray(512, 'x')));
    // This test starts its own main window, so the fixture's goes first. cleanup calls stop again
    // afterwards, so it has to bear a second call.
    fixture.stop();
    const QString workingFolder = QDir::currentPath();
    // Relative names are resolved against the working folder. It belongs to the whole process, so
    // it is put back right after the start, before a failing check could leave this function.
    QVERIFY(QDir::setCurrent(dir->path()));

    // Refuses any dialog until the folder check below, which has its own.
    auto driver = std::make_unique<ModalDriver>();
    if (refused)
        driver->then(ModalDriver::pressOk());
    MainWindow started;
    // The list begins with the program's name, as the arguments of main do.
    startMainWindow(started, QStringList{QStringLiteral("ParameterTAUVO")} + arguments);
    QDir::setCurrent(workingFolder);
    QVERIFY2(driver->allAnswered(), qPrintable(driver->failure()));
    QCOMPARE(driver->seen().size(), refused ? 1 : 0);
    if (refused)
        QCOMPARE(driver->seen().at(0).text, NotAProject);
    QCOMPARE(named<QSlider>(&started, "slideMinTemp")->value(), opened ? 12 : 5);

    // The opened file is the current file, and its folder the project folder.
    if (opened) {
        QFETCH(QString, current);
        // Removed first, so that the file can only be there again if the save wrote it under the
        // right name.
        QVERIFY(QFile::remove(path(current)));
        named<QAction>(&started, "actionSave")->trigger(); // the driver refuses any dialog
        QCOMPARE(driver->seen().size(), 0);
        QCOMPARE(readAll(path(current)).size(), 512);
        // Ends the first driver before the next one takes over, as their answers differ.
        driver.reset();
        QString nextFolder;
        ModalDriver next;
        next.then(recordFolderAndCancel(&nextFolder));
        named<QAction>(&started, "actionLoad")->trigger();
        QVERIFY2(next.allAnswered(), qPrintable(next.failure()));
        QCOMPARE(nextFolder, dir->path());
    }

    // Closing stores what the form shows, the file's values included.
    started.close();
    // Organisation, application and format must match those of the program, or the value would be
    // looked up in another file.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmor GmbH"),
                       QStringLiteral("ParameterTAUVO"));
    const QByteArray stored = settings.value(QStringLiteral("Settings")).toByteArray();
    QCOMPARE(ParameterBlock::fromBytes(stored).decode().minTemp, opened ? 12 : 5);
}

// taken is the window's reply to the drag and opened the outcome of the drop; a single file with
// wrong contents is taken first and refused later.
void TestProjectFiles::droppedFileOpens_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("taken"); // the window accepts the drag
    QTest::addColumn<bool>("opened");

    // clang-format off
    QTest::newRow("project file") << QStringList{"good.dat"} << true << true;
    QTest::newRow("older card file") << QStringList{"old.dat"} << true << true;
    QTest::newRow("no parameter file: message") << QStringList{"bad.dat"} << true << false;
    QTest::newRow("two files are not taken") << QStringList{"good.dat", "old.dat"} << false << false;
    // Has the right extension but is no local file.
    QTest::newRow("a web address is not taken") << QStringList{"https://example.org/good.dat"} << false << false;
    // clang-format on
}

void TestProjectFiles::droppedFileOpens()
{
    QFETCH(QStringList, files);
    QFETCH(bool, taken);
    QFETCH(bool, opened);
    QVERIFY(writeRaw(path("good.dat"),
                     withBytes(ParameterBlock::defaultBlock().toByteArray(), 32, QByteArray::fromHex("b004"))));
    QVERIFY(writeRaw(path("old.dat"), withBytes(ParameterBlock::defaultBlock().legacyCardVariant().toByteArray(), 32,
                                                QByteArray::fromHex("04b0"))));
    QVERIFY(writeRaw(path("bad.dat"), QByteArray(512, 'x')));

    QList<QUrl> urls;
    // A colon marks the row that is an address already; the other names are turned into local file
    // addresses in the test folder.
    for (const QString &file : files)
        urls << (file.contains(QLatin1Char(':')) ? QUrl(file) : QUrl::fromLocalFile(path(file)));
    QMimeData data;
    data.setUrls(urls);
    const QPoint inside = window->rect().center();
    // The events are built by hand and sent straight to the window, so no real drag by the window
    // system is needed. The same data object serves both and has to outlive them.
    QDragEnterEvent enter(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QCOMPARE(enter.isAccepted(), taken);

    ModalDriver driver;
    // A message is due only for a file that was accepted and then could not be used; a drag that
    // is not taken ends silently.
    const bool refused = taken && !opened;
    if (refused)
        driver.then(ModalDriver::pressOk());
    QDropEvent drop(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    QCOMPARE(drop.isAccepted(), taken);
    // The outcome may follow after the drop event has returned, so these checks keep the event
    // loop running until it appears. Where nothing should happen, a short wait gives a late
    // reaction the chance to show.
    if (opened)
        QTRY_COMPARE(child<QSlider>("slideMinTemp")->value(), 12);
    else if (refused)
        QTRY_COMPARE(driver.seen().size(), 1);
    else
        QTest::qWait(50);
    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));
    if (refused)
        QCOMPARE(driver.seen().at(0).text, NotAProject);
    // The default minimum must still stand, after a refusal as well as after a drag that was not
    // taken.
    if (!opened)
        QCOMPARE(child<QSlider>("slideMinTemp")->value(), 5);
}

// File dialogs, message boxes and drops need a full QApplication, which this main creates.
QTEST_MAIN(TestProjectFiles)
#include "tst_projectfiles.moc"
