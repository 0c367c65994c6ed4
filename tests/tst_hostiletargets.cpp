// Every read and write path of both programs against the one table of
// hostile files in support/HostileTarget: the window through its real
// menus and dialogs, the card tool as a process. Each row must answer at
// once (a watch on every pipe, a deadline on every process), say what the
// table says, and leave everything it did not write byte for byte as it
// was.

#include <QtTest>

#include <QAction>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

#include "app/MainWindow.h"
#include "params/TemporaryFiles.h"
#include "support/FatMedium.h"
#include "support/FileSizeLimit.h"
#include "support/HostileTarget.h"
#include "support/ModalDriver.h"
#include "support/PipeWatch.h"
#include "support/SkipOrFail.h"
#include "support/TestEnvironment.h"
#include "support/UnprivilegedUser.h"
#include "support/WindowFixture.h"

#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(HostileTarget::Case)
Q_DECLARE_METATYPE(HostileTarget::Role)

namespace {

const QString Tool = QStringLiteral(TAUVO_CARD_PATH);
const QString NotAProject = QStringLiteral("Datei ist keine TAUVO Parameter Datei !");
const QString WriteFailed = QStringLiteral("Fehler beim Schreiben der Datei !");
// A process that has not answered by then is stuck, not slow.
constexpr int ProcessDeadlineMs = 10000;

// The built-in project, put together by hand: magic, pattern, clock
// 15.12.2015 15:17, the limits and the names.
QByteArray project()
{
    QByteArray b(512, '\0');
    b.replace(0, 11, "TAUVOSETV30");
    const unsigned char fixed[][2] = {{12, 0x33}, {13, 0x55}, {14, 0x77}, {15, 0x99}, {20, 0x15}, {21, 0x12},
                                      {22, 0x15}, {23, 0x15}, {24, 0x17}, {32, 0xf4}, {33, 0x01}, {34, 0xc4},
                                      {35, 0x09}, {36, 0x94}, {37, 0x11}, {38, 0x7c}, {39, 0x15}, {40, 0x0c},
                                      {41, 0xfe}, {48, 0xbc}, {49, 0x02}, {52, 0x64}, {56, 0x08}, {57, 0x07}};
    for (const auto &f : fixed)
        b[f[0]] = char(f[1]);
    b.replace(448, 15, "TAUVO Testger\xe4t");
    b.replace(496, 11, "Velmor GmbH");
    return b;
}

bool writeFile(const QString &path, const QByteArray &data, int mode = 0644)
{
    QFile f(path);
    // A mode below 0 leaves the mode as made, for FAT, which keeps none.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size() && f.flush()
           && (mode < 0 || ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
}

struct Run
{
    bool answered = false;
    QString pipeOpened; // what the program did with a watched pipe
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the tool as the case needs: as "nobody" when the tests run as
// root, and with a file size limit of 0 (SIGXFSZ ignored) for a full
// medium. A run past the deadline is killed and reported as unanswered.
// The pipe of a case, watched while the program runs; nothing otherwise.
std::unique_ptr<PipeWatch> watchIfPipe(const HostileTarget &target)
{
    if (target.which() != HostileTarget::Pipe)
        return nullptr;
    return std::make_unique<PipeWatch>(target.path());
}

QString pipeVerdict(const std::unique_ptr<PipeWatch> &watch)
{
    if (watch && watch->readerWaited())
        return QStringLiteral("the program opened the pipe for reading");
    if (watch && watch->writerWaited())
        return QStringLiteral("the program opened the pipe for writing");
    return QString();
}

Run runTool(const QStringList &arguments, bool ordinaryUser, bool fullMedium, const HostileTarget *target = nullptr)
{
    // A member of the case's shared group, as a colleague in the office is.
    const int group = target ? target->sharedGroup() : -1;
    QString program = Tool;
    QStringList args = arguments;
    if (fullMedium) {
        args =
            QStringList{QStringLiteral("-c"), QStringLiteral("trap '' XFSZ; ulimit -f 0; exec \"$0\" \"$@\""), program}
            + args;
        program = QStringLiteral("/bin/sh");
    }
    if (ordinaryUser && ::geteuid() == 0) {
        args = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                           group < 0 ? QStringLiteral("--clear-groups") : QStringLiteral("--groups=%1").arg(group),
                           program}
               + args;
        program = QStringLiteral("setpriv");
    }
    QProcess process;
    process.start(program, args);
    Run run;
    // Watched only once the process runs: a child forked while the watch
    // holds the pipe open would hold it too, and look like a reader.
    process.waitForStarted(ProcessDeadlineMs);
    const auto watch = target ? watchIfPipe(*target) : nullptr;
    const bool finished = process.waitForFinished(ProcessDeadlineMs);
    run.pipeOpened = pipeVerdict(watch);
    if (!finished) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.answered = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

class TestHostileTargets : public QObject
{
    Q_OBJECT

public:
    static void initMain() { prepareTestEnvironment(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void toolReads_data();
    void toolReads();
    void toolWrites_data();
    void toolWrites();

    void windowOpens_data();
    void windowOpens();
    void windowWrites_data();
    void windowWrites();

    void abandonedTemporariesOnly_data();
    void abandonedTemporariesOnly();
    void batchRowsReachingOneFile_data();
    void batchRowsReachingOneFile();
    void batchIntoFolderThatTakesNoNewFiles();
    void replaceOnFat();
    void toolAnswersTruly_data();
    void toolAnswersTruly();
    void toolOutputThatCannotBeWritten_data();
    void toolOutputThatCannotBeWritten();

private:
    void addRows(const QStringList &commands, HostileTarget::Role role);
    void trigger(const char *action) { window->findChild<QAction *>(QLatin1String(action))->trigger(); }

    QTemporaryDir cases;      // the hostile cases, one at a time
    QTemporaryDir scratch;    // good inputs and outputs beside them
    QTemporaryDir rowFolders; // a folder for each row that must be new to the window's run
    WindowFixture fixture;
    MainWindow *window = nullptr;
};

void TestHostileTargets::initTestCase()
{
    QVERIFY(cases.isValid());
    QVERIFY(scratch.isValid());
    // The ordinary user's runs must reach both.
    QCOMPARE(::chmod(QFile::encodeName(scratch.path()).constData(), 0777), 0);
    QVERIFY(writeFile(scratch.filePath(QStringLiteral("good.dat")), project()));
    QVERIFY(writeFile(scratch.filePath(QStringLiteral("rows.csv")), "file\nrow.dat\n"));
}

void TestHostileTargets::init()
{
    for (const QString &name : QDir(scratch.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (name != QLatin1String("good.dat") && name != QLatin1String("rows.csv"))
            QDir(scratch.filePath(name)).exists() ? QDir(scratch.filePath(name)).removeRecursively()
                                                  : QFile::remove(scratch.filePath(name));
    }
    QVERIFY(QDir(scratch.path()).mkdir(QStringLiteral("out")));
    QCOMPARE(::chmod(QFile::encodeName(scratch.filePath(QStringLiteral("out"))).constData(), 0777), 0);
}

void TestHostileTargets::cleanup()
{
    fixture.stop();
    window = nullptr;
}

void TestHostileTargets::addRows(const QStringList &commands, HostileTarget::Role role)
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<HostileTarget::Case>("hostile");
    QTest::addColumn<HostileTarget::Role>("role");
    for (const QString &command : commands) {
        for (HostileTarget::Case c : HostileTarget::all()) {
            const QByteArray row = command.toUtf8() + ": " + HostileTarget::name(c);
            QTest::newRow(row.constData()) << command << c << role;
        }
    }
}

// --- The card tool ------------------------------------------------------------

void TestHostileTargets::toolReads_data()
{
    addRows({"show", "check", "set", "card", "batch --template", "batch CSV"}, HostileTarget::Read);
}

void TestHostileTargets::toolReads()
{
    QFETCH(QString, command);
    QFETCH(HostileTarget::Case, hostile);
    const bool csv = command == QLatin1String("batch CSV");
    if (csv
        && (hostile == HostileTarget::Empty || hostile == HostileTarget::Short511 || hostile == HostileTarget::Long513
            || hostile == HostileTarget::LongInReadOnlyFolder))
        QSKIP("a CSV file has no fixed size: the rows with other sizes read a project file");

    HostileTarget target(hostile, cases.path(), QStringLiteral("p.dat"));
    const QString skip = target.make(csv ? QByteArray("file\nrow.dat\n") : project());
    if (!skip.isEmpty())
        SKIP_OR_FAIL(qPrintable(skip));
    const QMap<QString, QString> before = target.snapshot();

    const QString p = target.path();
    const QString out = scratch.filePath(QStringLiteral("out"));
    QStringList args;
    if (command == QLatin1String("show") || command == QLatin1String("check"))
        args = QStringList{command, p};
    else if (command == QLatin1String("set"))
        args = QStringList{"set", p, "--min-temp", "7", "-o", out + "/set.dat"};
    else if (command == QLatin1String("card"))
        args = QStringList{"card", p, out};
    else if (csv)
        args = QStringList{"batch", p, "--template", scratch.filePath("good.dat"), "--out-dir", out};
    else
        args = QStringList{"batch", scratch.filePath("rows.csv"), "--template", p, "--out-dir", out};

    const Run run = runTool(args, target.asOrdinaryUser(), false, &target);
    QVERIFY2(run.pipeOpened.isEmpty(), qPrintable(run.pipeOpened));
    QVERIFY2(run.answered, "no answer before the deadline");

    const HostileTarget::Expectation expected = HostileTarget::expected(hostile, HostileTarget::Read);
    const QString said = command == QLatin1String("check") ? run.out : run.err;
    if (expected.accepted) {
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    } else if (expected.reason.isEmpty()) {
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(said.contains(p + QStringLiteral(": abgelehnt: ")), qPrintable(said));
    } else {
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(said.contains(p + QStringLiteral(": nicht lesbar: ") + expected.reason), qPrintable(said));
    }
    const QString changed = target.verify(HostileTarget::Read, expected.accepted, before);
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
}

void TestHostileTargets::toolWrites_data()
{
    addRows({"new", "set -o", "batch"}, HostileTarget::WriteChosen);
    addRows({"card"}, HostileTarget::WriteCard);
}

void TestHostileTargets::toolWrites()
{
    QFETCH(QString, command);
    QFETCH(HostileTarget::Case, hostile);
    QFETCH(HostileTarget::Role, role);

    if (command == QLatin1String("batch") && hostile == HostileTarget::BadName)
        QSKIP("a batch file's names are text in the file's encoding, and every text is a name the system can carry");
    const bool card = role == HostileTarget::WriteCard;
    if (card && hostile == HostileTarget::LongName)
        QSKIP("the card file's name is fixed: long names are written by the other commands' rows");
    HostileTarget target(hostile, cases.path(), card ? QStringLiteral("TAUVOSET.DAT") : QStringLiteral("p.dat"));
    const QString skip = target.make(project());
    if (!skip.isEmpty())
        SKIP_OR_FAIL(qPrintable(skip));
    const QMap<QString, QString> before = target.snapshot();

    const QString p = target.path();
    const QString good = scratch.filePath(QStringLiteral("good.dat"));
    QStringList args;
    QString named = p; // the name the tool's message starts with
    if (command == QLatin1String("new")) {
        args = QStringList{"new", p};
    } else if (command == QLatin1String("set -o")) {
        args = QStringList{"set", good, "--min-temp", "7", "-o", p};
    } else if (command == QLatin1String("batch")) {
        // The file's name as the CSV gives it, in the case's folder.
        const QString rows = scratch.filePath(QStringLiteral("hostile.csv"));
        const QByteArray name = hostile == HostileTarget::BadName ? QByteArray("M\xfcll.dat")
                                                                  : QFileInfo(p).fileName().toUtf8();
        QVERIFY(writeFile(rows, "file\n" + name + "\n"));
        // Each case stands where the row's file goes: replacing it is asked for.
        args = QStringList{"batch",  rows, "--template", good, "--out-dir", cases.path() + QStringLiteral("/here"),
                           "--force"};
    } else {
        args = QStringList{"card", good, target.folder(), "--rev02"};
        named = hostile == HostileTarget::BadName ? target.folder() : p;
    }

    const Run run = runTool(args, target.asOrdinaryUser(), target.onFullMedium(), &target);
    QVERIFY2(run.pipeOpened.isEmpty(), qPrintable(run.pipeOpened));
    QVERIFY2(run.answered, "no answer before the deadline");

    const HostileTarget::Expectation expected = HostileTarget::expected(hostile, role);
    if (expected.accepted) {
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    } else {
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(named + QStringLiteral(": nicht geschrieben: ") + expected.reason),
                 qPrintable(run.err));
    }
    const QString changed = target.verify(role, expected.accepted, before);
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
}

// --- The window -----------------------------------------------------------------

void TestHostileTargets::windowOpens_data()
{
    addRows({"open"}, HostileTarget::Read);
}

void TestHostileTargets::windowOpens()
{
    QFETCH(HostileTarget::Case, hostile);
    HostileTarget target(hostile, cases.path(), QStringLiteral("p.dat"));
    const QString skip = target.make(project());
    if (!skip.isEmpty())
        SKIP_OR_FAIL(qPrintable(skip));
    const QMap<QString, QString> before = target.snapshot();
    const QFileInfo chosen(target.path());
    // Qt's open dialog itself answers a name that is not there, or opens
    // a folder instead of returning it; the program never sees those.
    const bool dialogWarns = !chosen.exists();
    const bool dialogEnters = chosen.isDir();
    const HostileTarget::Expectation expected = HostileTarget::expected(hostile, HostileTarget::Read);

    window = fixture.start();
    ModalDriver driver;
    QPointer<QWidget> fileDialog;
    driver.then([&](QWidget *w) {
        fileDialog = w;
        ModalDriver::chooseFile(target.path())(w);
        if (dialogEnters)
            QTimer::singleShot(100, w, [w] { qobject_cast<QDialog *>(w)->reject(); });
    });
    if (dialogWarns) {
        driver.then([&](QWidget *box) {
            ModalDriver::pressOk()(box);
            QTimer::singleShot(0, this, [&] {
                if (fileDialog)
                    qobject_cast<QDialog *>(fileDialog.data())->reject();
            });
        });
    } else if (!expected.accepted && !dialogEnters) {
        driver.then(ModalDriver::pressOk());
    }
    {
        const auto watch = watchIfPipe(target);
        // As root unless the case needs an ordinary user, so that an
        // accepted write also shows whether another user's file stays his.
        std::unique_ptr<UnprivilegedUser> nobody;
        if (target.asOrdinaryUser()) {
            nobody = std::make_unique<UnprivilegedUser>();
            if (!nobody->isActive())
                SKIP_OR_FAIL("cannot run as an ordinary user here");
        }
        trigger("actionLoad");
        QVERIFY2(pipeVerdict(watch).isEmpty(), qPrintable(pipeVerdict(watch)));
    }
    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));

    QStringList boxes;
    for (const ModalDriver::Seen &seen : driver.seen()) {
        if (seen.className == QLatin1String("QMessageBox"))
            boxes << seen.text;
    }
    if (dialogWarns)
        QCOMPARE(boxes.size(), 1); // Qt's own "not found"
    else if (expected.accepted || dialogEnters)
        QCOMPARE(boxes, QStringList());
    else
        QCOMPARE(boxes, QStringList{NotAProject});
    const QString changed = target.verify(HostileTarget::Read, false, before);
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
}

void TestHostileTargets::windowWrites_data()
{
    addRows({"save as", "save", "PDF"}, HostileTarget::WriteChosen);
    addRows({"export"}, HostileTarget::WriteCard);
}

void TestHostileTargets::windowWrites()
{
    QFETCH(QString, command);
    QFETCH(HostileTarget::Case, hostile);
    QFETCH(HostileTarget::Role, role);
    const bool saveAs = command == QLatin1String("save as");
    const bool save = command == QLatin1String("save");
    const bool pdf = command == QLatin1String("PDF");
    const bool card = role == HostileTarget::WriteCard;
    if (card && hostile == HostileTarget::LongName)
        QSKIP("the card file's name is fixed: long names are written by the other commands' rows");

    HostileTarget target(hostile, cases.path(),
                         card  ? QStringLiteral("TAUVOSET.DAT")
                         : pdf ? QStringLiteral("print.pdf")
                               : QStringLiteral("p.dat"));
    const HostileTarget::Expectation expected = HostileTarget::expected(hostile, role);
    window = fixture.start();

    if (save) {
        // Ctrl+S writes to the name of the last "save as", whatever
        // stands there now.
        ModalDriver naming;
        naming.then(ModalDriver::chooseFile(target.path()));
        if (hostile == HostileTarget::BadName)
            naming.then(ModalDriver::pressOk());
        HostileTarget nothingThere(HostileTarget::Missing, cases.path(), QStringLiteral("p.dat"));
        QVERIFY(nothingThere.make(QByteArray()).isEmpty());
        trigger("actionSaveAs");
        QVERIFY2(naming.allAnswered(), qPrintable(naming.failure()));
    }
    const QString skip = target.make(pdf ? QByteArray("%PDF-1.4\n% an older sheet\n%%EOF\n") : project());
    if (!skip.isEmpty())
        SKIP_OR_FAIL(qPrintable(skip));
    const QMap<QString, QString> before = target.snapshot();
    if (saveAs && QFileInfo(target.path()).isDir())
        QSKIP("Qt's save dialog opens a folder instead of returning it");
    if (card && hostile == HostileTarget::BadName)
        QSKIP("Qt's folder dialog returns only folders that exist");

    const bool askedToReplace = saveAs && QFileInfo::exists(target.path());
    ModalDriver driver(10000);
    if (saveAs) {
        driver.then(ModalDriver::chooseFile(target.path()));
        // Qt's save dialog asks before it names an existing entry.
        if (askedToReplace) {
            driver.then([](QWidget *box) {
                if (auto *question = qobject_cast<QMessageBox *>(box))
                    question->button(QMessageBox::Yes)->click();
            });
        }
    } else if (card) {
        driver.then(ModalDriver::chooseFile(target.folder()));
    } else if (pdf) {
        const QString output = target.path();
        driver
            .then([output](QWidget *w) {
                auto *preview = qobject_cast<QPrintPreviewDialog *>(w);
                preview->printer()->setOutputFileName(output);
                const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
                for (QAction *a : preview->findChildren<QAction *>()) {
                    if (a->text() == print) {
                        a->trigger();
                        return;
                    }
                }
                preview->reject();
            })
            .then([](QWidget *printDialog) { QMetaObject::invokeMethod(printDialog, "accept"); });
    }
    if (!expected.accepted)
        driver.then(ModalDriver::pressOk());
    {
        const auto watch = watchIfPipe(target);
        // As root unless the case needs an ordinary user, so that an
        // accepted write also shows whether another user's file stays his.
        std::unique_ptr<UnprivilegedUser> nobody;
        if (target.asOrdinaryUser()) {
            nobody = std::make_unique<UnprivilegedUser>(target.sharedGroup());
            if (!nobody->isActive())
                SKIP_OR_FAIL("cannot run as an ordinary user here");
        }
        std::unique_ptr<FileSizeLimit> full;
        if (target.onFullMedium())
            full = std::make_unique<FileSizeLimit>();
        if (pdf)
            QMetaObject::invokeMethod(window, "s_exportPDF");
        else
            trigger(saveAs ? "actionSaveAs" : save ? "actionSave" : "actionExport");
        QVERIFY2(pipeVerdict(watch).isEmpty(), qPrintable(pipeVerdict(watch)));
    }
    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));

    QStringList boxes;
    for (const ModalDriver::Seen &seen : driver.seen()) {
        if (seen.className == QLatin1String("QMessageBox"))
            boxes << seen.text;
    }
    if (askedToReplace && !boxes.isEmpty())
        boxes.removeFirst(); // Qt's own question
    // The one message, and below it the card tool's words for the reason.
    // A sheet that Qt could not paint into its scratch file (the medium
    // there is full as well) has no reason from the system to show.
    const bool notPainted = pdf && target.onFullMedium();
    QCOMPARE(boxes, expected.accepted ? QStringList()
                    : notPainted
                        ? QStringList{WriteFailed}
                        : QStringList{WriteFailed + QStringLiteral("\nnicht geschrieben: ") + expected.reason});
    const QString changed = target.verify(role, expected.accepted, before, pdf ? "%PDF-" : "TAUVOSETV");
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
}

// --- What interrupted writes leave behind ----------------------------------------

void TestHostileTargets::abandonedTemporariesOnly_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cleansUp");
    QTest::newRow("card tool new") << "new"
                                   << "p.dat" << true;
    QTest::newRow("card tool set") << "set"
                                   << "p.dat" << true;
    QTest::newRow("card tool set -o") << "set -o"
                                      << "p.dat" << true;
    QTest::newRow("card tool card") << "card"
                                    << "TAUVOSET.DAT" << true;
    QTest::newRow("card tool batch") << "batch"
                                     << "p.dat" << true;
    QTest::newRow("window export") << "export"
                                   << "TAUVOSET.DAT" << true;
    // Its "save as" into the folder came first and cleaned up there; a
    // window that runs for days cleans a folder again at a later write.
    QTest::newRow("window save") << "save"
                                 << "p.dat" << true;
}

// A write killed between its temporary and the rename leaves the
// temporary behind, on a card without O_TMPFILE. Every write path takes
// such left-overs whose writer is gone, and nothing else: not a user's
// files named like temporaries, however old, nor a temporary that another
// process is still writing.
void TestHostileTargets::abandonedTemporariesOnly()
{
    QFETCH(QString, program);
    QFETCH(QString, name);
    QFETCH(bool, cleansUp);
    // A folder of its own for each row, kept to the end, so that the
    // window's run never meets a folder it has cleaned up before.
    const QString folder = rowFolders.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
    QVERIFY(QDir().mkpath(folder));
    const QByteArray dir = QFile::encodeName(folder) + '/';
    const QString target = folder + QLatin1Char('/') + name;

    window = program == QLatin1String("export") || program == QLatin1String("save") ? fixture.start() : nullptr;
    if (program == QLatin1String("save")) {
        ModalDriver naming;
        naming.then(ModalDriver::chooseFile(target));
        trigger("actionSaveAs");
        QVERIFY2(naming.allAnswered(), qPrintable(naming.failure()));
    } else if (program == QLatin1String("set")) {
        QVERIFY(writeFile(target, project()));
    }

    const QList<QByteArray> abandoned{".tauvo~abandoned1", ".tauvo~abandoned1.3", ".tauvo~orphan0000.7"};
    const QList<QByteArray> kept{name.toUtf8() + ".sommer", name.toUtf8() + ".BACKUP", name.toUtf8() + ".201603",
                                 name.toUtf8() + "-backup", name.toUtf8() + ".AbC123", ".tauvo~ABANDONED1",
                                 ".tauvo~abandoned1.03",    ".tauvo~abandoned1x",      ".tauvo~livewriter",
                                 ".tauvo~livewriter.1"};
    for (const QByteArray &entry : abandoned + kept)
        QVERIFY(writeFile(QFile::decodeName(dir + entry), "a file of its own: " + entry));
    QCOMPARE(::mkdir((dir + ".tauvo~folder0000.1").constData(), 0755), 0);
    QCOMPARE(::symlink("elsewhere", (dir + ".tauvo~linkxxxxxx.1").constData()), 0);
    for (const QByteArray &entry : abandoned + kept) {
        const struct timespec twoMinutesAgo[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, (dir + entry).constData(), twoMinutesAgo, 0), 0);
    }
    // The other writer, still at work.
    const int live = ::open((dir + ".tauvo~livewriter").constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(live >= 0);
    QCOMPARE(::flock(live, LOCK_EX | LOCK_NB), 0);

    const QString good = scratch.filePath(QStringLiteral("good.dat"));
    if (window) {
        ModalDriver driver;
        if (program == QLatin1String("export"))
            driver.then(ModalDriver::chooseFile(folder));
        trigger(program == QLatin1String("export") ? "actionExport" : "actionSave");
        QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));
        // The clean-up follows the write on a thread of its own.
        TemporaryFolder::waitForCleanUps();
    } else {
        QStringList args;
        if (program == QLatin1String("new"))
            args = QStringList{"new", target};
        else if (program == QLatin1String("set"))
            args = QStringList{"set", target, "--min-temp", "8"};
        else if (program == QLatin1String("set -o"))
            args = QStringList{"set", good, "--min-temp", "8", "-o", target};
        else if (program == QLatin1String("card"))
            args = QStringList{"card", good, folder};
        else {
            const QString rows = scratch.filePath(QStringLiteral("rows-here.csv"));
            QVERIFY(writeFile(rows, "file\n" + name.toUtf8() + "\n"));
            args = QStringList{"batch", rows, "--template", good, "--out-dir", folder};
        }
        const Run run = runTool(args, false, false);
        QVERIFY2(run.answered && run.exitCode == 0, qPrintable(run.err));
    }
    ::close(live);

    QCOMPARE(QFileInfo(target).size(), qint64(512));
    struct stat info;
    for (const QByteArray &entry : abandoned)
        QVERIFY2((::lstat((dir + entry).constData(), &info) != 0) == cleansUp, entry.constData());
    for (const QByteArray &entry : kept) {
        QFile file(QFile::decodeName(dir + entry));
        QVERIFY2(file.open(QIODevice::ReadOnly), entry.constData());
        QCOMPARE(file.readAll(), "a file of its own: " + entry);
    }
    QVERIFY(::lstat((dir + ".tauvo~folder0000.1").constData(), &info) == 0 && S_ISDIR(info.st_mode));
    QVERIFY(::lstat((dir + ".tauvo~linkxxxxxx.1").constData(), &info) == 0 && S_ISLNK(info.st_mode));
    // Nor is anything of this write's own left behind.
    const QStringList left =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QCOMPARE(left.size(), kept.size() + 3 + (cleansUp ? 0 : abandoned.size()));
}

// --- Batch rows that are one file ------------------------------------------------

// Names and contents of the entries of a folder, links as their targets.
QMap<QString, QByteArray> folderContent(const QString &folder)
{
    QMap<QString, QByteArray> content;
    for (const QFileInfo &entry :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        QFile file(entry.filePath());
        content.insert(entry.fileName(), entry.isSymLink() ? "-> " + QFile::encodeName(entry.symLinkTarget())
                                         : file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                          : QByteArray("?"));
    }
    return content;
}

void TestHostileTargets::batchRowsReachingOneFile_data()
{
    QTest::addColumn<bool>("fat");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("existing"); // a file there before, a link "name>target", a hard link "name=file"

    QTest::newRow("link to an earlier row's file") << false << "a.dat"
                                                   << "l.dat"
                                                   << "l.dat>a.dat";
    QTest::newRow("link to a later row's file") << false << "l.dat"
                                                << "a.dat"
                                                << "l.dat>a.dat";
    QTest::newRow("hard link to an earlier row's file") << false << "a.dat"
                                                        << "h.dat"
                                                        << "h.dat=a.dat";
    QTest::newRow("case-only twin, neither there") << false << "a.dat"
                                                   << "A.DAT" << QString();
    QTest::newRow("case-only twin, one there") << false << "A.DAT"
                                               << "a.dat"
                                               << "a.dat";
    QTest::newRow("case-only twin on FAT, neither there") << true << "a.dat"
                                                          << "A.DAT" << QString();
    QTest::newRow("case-only twin on FAT, one there") << true << "a.dat"
                                                      << "A.Dat"
                                                      << "A.DAT";
    // "ä" as one character (Windows, Linux) and as "a" with a combining
    // mark (a Mac): two files on Linux that look like one name.
    const QString composed = QStringLiteral("K\u00e4lte.dat");
    const QString decomposed = QStringLiteral("Ka\u0308lte.dat");
    QTest::newRow("composed and decomposed twin, neither there") << false << composed << decomposed << QString();
    QTest::newRow("composed and decomposed twin, one there") << false << decomposed << composed << composed;
}

// Two rows that reach one file would both be "written" and the later
// would win: refused, naming both, with nothing written.
void TestHostileTargets::batchRowsReachingOneFile()
{
    QFETCH(bool, fat);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, existing);

    const QString out = scratch.filePath(QStringLiteral("out"));
    std::unique_ptr<FatMedium> medium;
    if (fat) {
        medium = std::make_unique<FatMedium>(scratch.filePath(QStringLiteral("fat")));
        if (!medium->isMounted())
            SKIP_OR_FAIL(
                qPrintable(medium->whyNot() + QStringLiteral("; the case-only rows on the test folder still run")));
    }
    const QString folder = fat ? scratch.filePath(QStringLiteral("fat")) : out;
    if (existing.contains(QLatin1Char('='))) {
        const QStringList link = existing.split(QLatin1Char('='));
        QVERIFY(writeFile(folder + QLatin1Char('/') + link.at(1), project()));
        QCOMPARE(::link(QFile::encodeName(folder + QLatin1Char('/') + link.at(1)).constData(),
                        QFile::encodeName(folder + QLatin1Char('/') + link.at(0)).constData()),
                 0);
    } else if (existing.contains(QLatin1Char('>'))) {
        const QStringList link = existing.split(QLatin1Char('>'));
        QVERIFY(writeFile(folder + QLatin1Char('/') + link.at(1), project(), fat ? -1 : 0644));
        QVERIFY(QFile::link(link.at(1), folder + QLatin1Char('/') + link.at(0)));
    } else if (!existing.isEmpty()) {
        QVERIFY(writeFile(folder + QLatin1Char('/') + existing, project(), fat ? -1 : 0644));
    }
    const QMap<QString, QByteArray> before = folderContent(folder);
    const QString rows = scratch.filePath(QStringLiteral("twins.csv"));
    QVERIFY(writeFile(rows, ("file;min-temp\n" + first + ";8\n" + second + ";9\n").toUtf8()));

    const Run run =
        // --force: a row's file that is there already is what these rows
        // are about, not a hand edit to keep.
        runTool({"batch", rows, "--template", scratch.filePath("good.dat"), "--out-dir", folder, "--force"}, false,
                false);
    QVERIFY2(run.answered, "no answer before the deadline");
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(folder + QLatin1Char('/') + second
                              + QStringLiteral(": nicht geschrieben: dieselbe Datei wie ") + folder + QLatin1Char('/')
                              + first),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("Keine Datei geschrieben.")), qPrintable(run.err));
    QCOMPARE(folderContent(folder), before);
}

// As an ordinary user: a folder that takes no new files, with a file that
// may be written and one that may not. The second is found while the rows
// are checked, before the first is touched.
void TestHostileTargets::batchIntoFolderThatTakesNoNewFiles()
{
    const QString folder = scratch.filePath(QStringLiteral("closed"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + QStringLiteral("/a.dat"), project(), 0644));
    QVERIFY(writeFile(folder + QStringLiteral("/b.dat"), project(), 0444));
    if (::geteuid() == 0) {
        for (const QString &name : {folder, folder + QStringLiteral("/a.dat"), folder + QStringLiteral("/b.dat")})
            QCOMPARE(::chown(QFile::encodeName(name).constData(), 65534, 65534), 0);
    }
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    const QMap<QString, QByteArray> before = folderContent(folder);
    const QString rows = scratch.filePath(QStringLiteral("closed.csv"));
    QVERIFY(writeFile(rows, "file;min-temp\na.dat;8\nb.dat;9\n"));

    const Run run = runTool({"batch", rows, "--template", scratch.filePath("good.dat"), "--out-dir", folder, "--force"},
                            true, false);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    QVERIFY2(run.answered, "no answer before the deadline");
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(folder + QStringLiteral("/b.dat: nicht geschrieben: die Datei ist schreibgeschützt")),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("Keine Datei geschrieben.")), qPrintable(run.err));
    QCOMPARE(folderContent(folder), before);
}

// FAT through FUSE cannot keep a mode: replacing a file there keeps the
// data all the same.
void TestHostileTargets::replaceOnFat()
{
    FatMedium medium(scratch.filePath(QStringLiteral("fat")));
    if (!medium.isMounted())
        SKIP_OR_FAIL(
            qPrintable(medium.whyNot() + QStringLiteral("; replacing on other file systems runs in the table rows")));
    const QString p = scratch.filePath(QStringLiteral("fat/p.dat"));
    Run run = runTool({"new", p}, false, false);
    QVERIFY2(run.answered && run.exitCode == 0, qPrintable(run.err));
    run = runTool({"set", p, "--min-temp", "8"}, false, false);
    QVERIFY2(run.answered && run.exitCode == 0, qPrintable(run.err));
    run = runTool({"card", p, scratch.filePath(QStringLiteral("fat"))}, false, false);
    QVERIFY2(run.answered && run.exitCode == 0, qPrintable(run.err));
    run = runTool({"card", p, scratch.filePath(QStringLiteral("fat")), "--rev02"}, false, false);
    QVERIFY2(run.answered && run.exitCode == 0, qPrintable(run.err));
    run = runTool({"show", p}, false, false);
    QVERIFY2(run.out.contains(QStringLiteral("8")), qPrintable(run.out));
    QCOMPARE(QFileInfo(p).size(), qint64(512));
    QCOMPARE(QFileInfo(scratch.filePath(QStringLiteral("fat/TAUVOSET.DAT"))).size(), qint64(512));
}

// --- What the tool says ----------------------------------------------------------

void TestHostileTargets::toolAnswersTruly_data()
{
    QTest::addColumn<QString>("script"); // $0 is the tool, $GOOD a project, $DIR a folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");    // on standard error
    QTest::addColumn<QString>("notSaid"); // nor this, if given

    QTest::newRow("/dev/zero on standard input")
        << "exec \"$0\" show - </dev/zero" << 1
        << "-: abgelehnt: mehr als 512 Bytes statt 512, keine TAUVO Parameter Datei" << QString();
    QTest::newRow("three blocks on standard input")
        << "cat \"$GOOD\" \"$GOOD\" \"$GOOD\" | \"$0\" check -" << 1 << QString() << "1536";
    QTest::newRow("a file in /proc that says 0 bytes")
        << "exec \"$0\" show /proc/self/status" << 1 << "/proc/self/status: abgelehnt: mehr als 512 Bytes statt 512"
        << "1 Bytes";
    QTest::newRow("empty name") << "exec \"$0\" show ''" << 2 << ": nicht lesbar: Datei nicht gefunden"
                                << "Zeichensatz";
    QTest::newRow("--version to a full disk")
        << "exec \"$0\" --version >/dev/full" << 2 << "Standardausgabe nicht geschrieben: kein Platz" << QString();
    QTest::newRow("card folder with a line break")
        << "exec \"$0\" card \"$GOOD\" \"$DIR/a\nb\"" << 2 << "/a\\nb: Ordner fehlt" << QString();
    QTest::newRow("batch CSV with a line break in its name")
        << "exec \"$0\" batch \"$DIR/a\nb.csv\" --template \"$GOOD\" --out-dir \"$DIR\"" << 2
        << "/a\\nb.csv: nicht lesbar: Datei nicht gefunden" << QString();
    QTest::newRow("batch out-dir with a line break")
        << "exec \"$0\" batch \"$DIR/rows.csv\" --template \"$GOOD\" --out-dir \"$DIR/a\nb/c\"" << 2
        << "/a\\nb/c: Ordner fehlt" << QString();
    QTest::newRow("UTF-8 CSV with two byte order marks")
        << "printf '\\357\\273\\277\\357\\273\\277file\\n\\303\\274.dat\\n' >\"$DIR/bom.csv\"; "
           "exec \"$0\" batch \"$DIR/bom.csv\" --template \"$GOOD\" --out-dir \"$DIR\""
        << 0 << QString() << "Windows-1252";
    QTest::newRow("a name cell of megabytes")
        << "{ echo file; head -c 15000000 /dev/zero | tr '\\0' x; echo /.dat; } >\"$DIR/big.csv\"; "
           "exec \"$0\" batch \"$DIR/big.csv\" --template \"$GOOD\" --out-dir \"$DIR\""
        << 1 << "ist kein Dateiname im Ausgabeordner" << QString(5000, QLatin1Char('x'));
}

void TestHostileTargets::toolAnswersTruly()
{
    QFETCH(QString, script);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QFETCH(QString, notSaid);

    const QString dir = scratch.filePath(QStringLiteral("out"));
    QVERIFY(writeFile(dir + QStringLiteral("/rows.csv"), "file\nrow.dat\n"));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GOOD"), scratch.filePath(QStringLiteral("good.dat")));
    environment.insert(QStringLiteral("DIR"), dir);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, Tool});
    const bool finished = process.waitForFinished(ProcessDeadlineMs);
    if (!finished)
        process.kill();
    QVERIFY2(finished, "no answer before the deadline");
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == exitCode, qPrintable(err.left(2000)));
    QVERIFY2(err.contains(said), qPrintable(err.left(2000)));
    if (!notSaid.isEmpty())
        QVERIFY2(!err.contains(notSaid) && !QString::fromUtf8(process.readAllStandardOutput()).contains(notSaid),
                 qPrintable(err.left(2000)));
}

// --- Standard output -------------------------------------------------------------

void TestHostileTargets::toolOutputThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("show") << "show";
    QTest::newRow("check") << "check";
}

// As md5sum: output that never arrived is a failed run, not a success.
void TestHostileTargets::toolOutputThatCannotBeWritten()
{
    QFETCH(QString, command);
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        SKIP_OR_FAIL("no /dev/full here");
    QProcess process;
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\" >/dev/full"),
                                              Tool, command, scratch.filePath(QStringLiteral("good.dat"))});
    QVERIFY(process.waitForFinished(ProcessDeadlineMs));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             QStringLiteral("Standardausgabe nicht geschrieben: kein Platz auf dem Datenträger\n"));
}

QTEST_MAIN(TestHostileTargets)
#include "tst_hostiletargets.moc"
