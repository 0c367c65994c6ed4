/*
 * Starts the window program and the card tool as child processes and judges them by exit code,
 * standard output and standard error. The tests go through run(), which strips the display
 * settings and collects the result. For the PDF tests projectNamed() first has the card tool write
 * project files into a temporary folder, then the window program turns them into one PDF.
 * Successful output is read back page by page with pdftotext; refused calls must leave an existing
 * PDF untouched.
 */
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "params/ProgramVersion.h"
#include "support/FileBytes.h"
#include "support/SkipOrFail.h"

// --help and --version of both programs, run as a user would from a
// terminal: without a display. Were the window program to build its
// window, the toolkit would find no display and end it with an error.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void sameVersionEverywhere();
    void sheetsIntoOnePdf();
    void sheetsRefused_data();
    void sheetsRefused();

private:
    struct Run
    {
        // Stays -1 unless the child ended normally, so a timeout or a crash cannot pass for exit
        // code 0.
        int exitCode = -1;
        QString out;
        QString err;
    };
    static Run run(const QString &program, const QStringList &arguments, const QString &folder = QString());
    static QString projectNamed(const QTemporaryDir &dir, const QString &file, const QString &deviceName);
};

// Blocks until the child ends or 30 s have passed. An empty folder keeps the test's own working
// directory; otherwise relative names in the arguments refer to the given folder.
TestCommandLine::Run TestCommandLine::run(const QString &program, const QStringList &arguments, const QString &folder)
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    // setProcessEnvironment() replaces the child's whole environment, so it starts from a copy of
    // the current one to keep PATH and the rest.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: set to "offscreen", for example, it would let a window be built
    // without a display and hide the mistake.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    Run result;
    if (!process.waitForFinished(30000)) {
        process.kill();
        // kill() only asks for the end; this waits for it, so the QProcess is not destroyed while
        // its child still runs.
        process.waitForFinished();
        result.err = QStringLiteral("still running after 30 s");
        return result;
    }
    // exitCode() means something only after a normal exit.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void TestCommandLine::answers_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Lines that must all be in the answer.
    QTest::addColumn<QStringList>("expected");

    // The line end belongs to the expected text: without it, a version 1.2 would also be found in
    // an answer of 1.2.3.
    const QString versionLine = QStringLiteral("ParameterTAUVO ") + programVersion() + QLatin1Char('\n');
    // TAUVO_PROGRAM_PATH is a string literal joined at compile time, so the usage line must show
    // the path the program was started with. The entries are searched for one by one; their order
    // in the output is not checked.
    const QStringList help = {
        QStringLiteral("Aufruf: " TAUVO_PROGRAM_PATH " [Optionen] [Datei]\n"),
        QString::fromUtf8("Bearbeitet die Einstellungen eines TAUVO Raumklimageräts.\n"),
        QStringLiteral("Optionen:\n"),
        QStringLiteral("-h, --help"),
        QStringLiteral("-v, --version"),
        QStringLiteral("Argumente:\n"),
        QStringLiteral("--pdf <pdf-datei>"),
        QString::fromUtf8("Datei              TAUVO Parameter Datei, die beim Start geöffnet wird.\n"),
    };

    QTest::newRow("--version") << QStringList{"--version"} << QStringList{versionLine};
    QTest::newRow("-v") << QStringList{"-v"} << QStringList{versionLine};
    QTest::newRow("--help") << QStringList{"--help"} << help;
    QTest::newRow("-h") << QStringList{"-h"} << help;
    QTest::newRow("help wins over version") << QStringList{"--version", "--help"} << help;
    // Whatever else stands on the line, a file or a toolkit option, the
    // question is answered and no window opens.
    QTest::newRow("with a file") << QStringList{"office.dat", "--help"} << help;
    QTest::newRow("with a toolkit option") << QStringList{"-platform", "xcb", "--version"} << QStringList{versionLine};
}

void TestCommandLine::answers()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);

    const Run result = run(QStringLiteral(TAUVO_PROGRAM_PATH), arguments);
    // Checked first and with standard error in the message, so a timeout shows up as such and not
    // as a missing line.
    QVERIFY2(result.exitCode == 0, qPrintable(QStringLiteral("exit code %1: %2").arg(result.exitCode).arg(result.err)));
    for (const QString &line : expected)
        QVERIFY2(result.out.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + result.out));
    // Even a mere warning on standard error fails the row.
    QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
}

// The card tool and the window program are one release: the same version
// from the same place.
void TestCommandLine::sameVersionEverywhere()
{
    const Run window = run(QStringLiteral(TAUVO_PROGRAM_PATH), {QStringLiteral("--version")});
    const Run card = run(QStringLiteral(TAUVO_CARD_PATH), {QStringLiteral("--version")});
    QCOMPARE(window.exitCode, 0);
    QCOMPARE(card.exitCode, 0);
    // Whole outputs are compared here, and both against the version compiled into this test, so
    // all three must agree.
    QCOMPARE(window.out, QStringLiteral("ParameterTAUVO ") + programVersion() + QLatin1Char('\n'));
    QCOMPARE(card.out, QStringLiteral("tauvo-card ") + programVersion() + QLatin1Char('\n'));
}

// Creates a QCoreApplication, so the test itself needs no display either.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"

// A project file with the given device name, made by the card tool.
QString TestCommandLine::projectNamed(const QTemporaryDir &dir, const QString &file, const QString &deviceName)
{
    const Run made = run(QStringLiteral(TAUVO_CARD_PATH),
                         {QStringLiteral("new"), QStringLiteral("--name"), deviceName, dir.filePath(file)});
    // An empty string tells the caller that the card tool failed; callers must check it before
    // they use the path.
    return made.exitCode == 0 ? dir.filePath(file) : QString();
}

// The landlord's overview: the sheets of many flats in one PDF, one per
// page in the order given, written without a display.
void TestCommandLine::sheetsIntoOnePdf()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        SKIP_OR_FAIL("pdftotext (poppler-utils) is needed to read the PDF back");
    QTemporaryDir dir;
    // Deliberately not in alphabetical order: a program that sorted by device name would put "Whg
    // 01" on page 1 and fail below. The ü and ß must also survive the way into the PDF and back.
    const QStringList names = {QString::fromUtf8("Whg 03 - Müller"), QString::fromUtf8("Whg 01 - Weiß"),
                               QStringLiteral("Whg 02 - Kaya")};
    QStringList files;
    for (int i = 0; i < names.size(); ++i) {
        files << projectNamed(dir, QStringLiteral("whg%1.dat").arg(i), names.at(i));
        QVERIFY(!files.last().isEmpty());
    }

    // The PDF name is relative and resolved against the working folder, while the projects are
    // given by full path. The success line must name the PDF by its full path.
    const Run result = run(QStringLiteral(TAUVO_PROGRAM_PATH),
                           QStringList{QStringLiteral("--pdf"), QString::fromUtf8("Übersicht.pdf")} + files,
                           dir.path());
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QCOMPARE(result.out, dir.filePath(QString::fromUtf8("Übersicht.pdf")) + QStringLiteral(": 3 Seiten geschrieben\n"));

    // Page by page, each flat's name on its own page.
    for (int page = 1; page <= names.size(); ++page) {
        QProcess text;
        const QString n = QString::number(page);
        // Equal -f and -l limit the output to one page, and "-" sends it to standard output.
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-f"), n, QStringLiteral("-l"), n, dir.filePath(QString::fromUtf8("Übersicht.pdf")),
                    QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        QCOMPARE(text.exitCode(), 0);
        const QString shown = QString::fromUtf8(text.readAllStandardOutput());
        // Compares two truth values: name i must be on page i + 1 and missing from the others. On
        // page 2 only names.at(1), "Whg 01 - Weiß", may appear.
        for (int i = 0; i < names.size(); ++i)
            QVERIFY2(shown.contains(names.at(i)) == (i == page - 1),
                     qPrintable(QStringLiteral("page %1:\n").arg(page) + shown));
    }
    // There is no fourth page.
    QProcess beyond;
    beyond.start(QStringLiteral("pdftotext"),
                 {QStringLiteral("-f"), QStringLiteral("4"), QStringLiteral("-l"), QStringLiteral("4"),
                  dir.filePath(QString::fromUtf8("Übersicht.pdf")), QStringLiteral("-")});
    QVERIFY(beyond.waitForFinished(30000));
    // trimmed() also drops line ends and form feeds, so only real text counts.
    QVERIFY(QString::fromUtf8(beyond.readAllStandardOutput()).trimmed().isEmpty());
}

void TestCommandLine::sheetsRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    // 1 stands for a file that cannot be used, 2 for an incomplete command line.
    QTest::addColumn<int>("exitCode");
    // %1 stands for the temporary folder, which does not exist yet when the rows are built.
    QTest::addColumn<QString>("message");

    // "good.dat" is a project file, "notes.txt" a text of 512 bytes.
    QTest::newRow("a text among the projects")
        << QStringList{"--pdf", "out.pdf", "good.dat", "notes.txt"} << 1
        << QString::fromUtf8("ParameterTAUVO: %1/notes.txt: Datei ist keine TAUVO Parameter Datei !\n");
    // The bad file comes first here and last in the row above, so a good project on either side
    // must not rescue the call.
    QTest::newRow("a missing project") << QStringList{"--pdf", "out.pdf", "gone.dat", "good.dat"} << 1
                                       << QString::fromUtf8(
                                              "ParameterTAUVO: %1/gone.dat: Datei ist keine TAUVO Parameter Datei !\n");
    QTest::newRow("no project") << QStringList{"--pdf", "out.pdf"} << 2
                                << QString::fromUtf8("ParameterTAUVO: --pdf braucht den Namen der PDF-Datei und "
                                                     "mindestens eine Parameterdatei, etwa: --pdf Übersicht.pdf "
                                                     "projekte/*.dat\n");
    QTest::newRow("no PDF name") << QStringList{"--pdf"} << 2
                                 << QString::fromUtf8("ParameterTAUVO: --pdf braucht den Namen der PDF-Datei und "
                                                      "mindestens eine Parameterdatei, etwa: --pdf Übersicht.pdf "
                                                      "projekte/*.dat\n");
}

// Nothing is written where one file is wrong: an older overview of the
// same name stays as it was.
void TestCommandLine::sheetsRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(!projectNamed(dir, QStringLiteral("good.dat"), QStringLiteral("Whg 01")).isEmpty());
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("notes.txt")), QByteArray(512, 'x')));
    // Need not be a valid PDF; the bytes only have to be recognisable afterwards.
    const QByteArray older("%PDF-1.4 an older overview");
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("out.pdf")), older));

    const Run result = run(QStringLiteral(TAUVO_PROGRAM_PATH), arguments, dir.path());
    QCOMPARE(result.exitCode, exitCode);
    // The usage messages have no %1, and arg() would print a warning for a text without a place
    // marker.
    const QString expected = message.contains(QLatin1String("%1")) ? message.arg(dir.path()) : message;
    // Only the end is compared, so other output may come before the message but not after it.
    QVERIFY2(result.err.endsWith(expected), qPrintable(result.err));
    QVERIFY(result.out.isEmpty());
    // Read after the child has ended and compared byte for byte, so truncating the file before the
    // projects are checked would be noticed.
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("out.pdf"))), older);
}
