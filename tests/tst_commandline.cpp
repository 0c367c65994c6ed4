#include <QProcess>
#include <QtTest>

#include "params/ProgramVersion.h"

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

private:
    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };
    static Run run(const QString &program, const QStringList &arguments);
};

TestCommandLine::Run TestCommandLine::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    Run result;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        result.err = QStringLiteral("still running after 30 s");
        return result;
    }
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

    const QString versionLine = QStringLiteral("ParameterTAUVO ") + programVersion() + QLatin1Char('\n');
    const QStringList help = {
        QStringLiteral("Aufruf: " TAUVO_PROGRAM_PATH " [Optionen] [Datei]\n"),
        QString::fromUtf8("Bearbeitet die Einstellungen eines TAUVO Raumklimageräts.\n"),
        QStringLiteral("Optionen:\n"),
        QStringLiteral("-h, --help"),
        QStringLiteral("-v, --version"),
        QStringLiteral("Argumente:\n"),
        QString::fromUtf8("Datei          TAUVO Parameter Datei, die beim Start geöffnet wird.\n"),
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
    QVERIFY2(result.exitCode == 0, qPrintable(QStringLiteral("exit code %1: %2").arg(result.exitCode).arg(result.err)));
    for (const QString &line : expected)
        QVERIFY2(result.out.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + result.out));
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
    QCOMPARE(window.out, QStringLiteral("ParameterTAUVO ") + programVersion() + QLatin1Char('\n'));
    QCOMPARE(card.out, QStringLiteral("tauvo-card ") + programVersion() + QLatin1Char('\n'));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
