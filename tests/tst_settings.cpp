// Settings that survive a restart: every case starts a real main window
// against a settings file in a temporary folder, closes it the way a user
// does and starts it again.

#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QDataStream>
#include <QDateEdit>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimeEdit>

#include <limits>

#include <sys/stat.h>

#include "app/DefaultGeometry.h"
#include "app/MainWindow.h"
#include "app/SettingsFileRepair.h"
#include "params/ParameterBlock.h"
#include "simulation/SimulationClass.h"
#include "support/Named.h"
#include "support/PipeWatch.h"
#include "support/TestEnvironment.h"
#include "support/WindowFixture.h"
#include "widgets/WindowPlacement.h"

namespace {

QSettings *openStore()
{
    return new QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmor GmbH"),
                         QStringLiteral("ParameterTAUVO"));
}

void store(const QString &key, const QVariant &value)
{
    QScopedPointer<QSettings> s(openStore());
    s->setValue(key, value);
}

QVariant stored(const QString &key)
{
    QScopedPointer<QSettings> s(openStore());
    return s->value(key);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray record(const QRect &client)
{
    return geometryRecord(client, client, 0, false, false, QGuiApplication::primaryScreen()->geometry().width());
}

// A record as Qt 5.15 writes it: version 3, with the client area as a third
// rectangle, from which Qt restores the window.
QByteArray recordWithClientArea(const QRect &frame, const QRect &client)
{
    QByteArray result = record(frame);
    result[5] = 3; // major version, big-endian at offset 4
    QDataStream out(&result, QIODevice::WriteOnly | QIODevice::Append);
    out.setVersion(QDataStream::Qt_4_0);
    out << client;
    return result;
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

public:
    static void initMain() { prepareTestEnvironment(); }

private slots:
    void init() { clearTestSettings(); }
    void cleanup()
    {
        fixture.stop();
        window = nullptr;
    }

    void defaultRecordsHoldTheirFields();
    void firstStartUsesDefaults();
    void keysWrittenOnClose();
    void editsComeBackAfterRestart();
    void simVRecordsVisibilityNotCheckMark();
    void hiddenButDocked();
    void undockedKeepsStoredPlace();
    void dockPositionOnlyAfterRestore();

    void storedBlock_data();
    void storedBlock();
    void storedIntervalZeroIsSettled();
    void limitsAFreshFormShowsAreShown();
    void damagedGeometry_data();
    void damagedGeometry();
    void unwritableStore();
    void serialisedVariantsDropped_data();
    void serialisedVariantsDropped();
    void dropsWhatQtDecodes_data();
    void dropsWhatQtDecodes();
    void unfinishedVariantTextSurvivesStart();
    void damagedSettingsFile_data();
    void damagedSettingsFile();
    void unreadableSettingsFileMovedAside();

private:
    void start()
    {
        window = fixture.start(WindowFixture::KeepSettings);
        simulation = window->findChild<SimulationClass *>();
        QVERIFY(simulation);
    }
    void restart()
    {
        window->close();
        start();
    }
    template<typename T>
    T *child(const char *name) const
    {
        return named<T>(window, name);
    }
    // The test screen (800 x 600) is smaller than the form, so the windows
    // land where they fit rather than exactly at the places asked for.
    static QPoint placedFrame(const QWidget *w, const QPoint &framePos)
    {
        const QRect asked(framePos, w->frameGeometry().size());
        return WindowPlacement::fittedFrame(asked, WindowPlacement::availableAreas()).topLeft();
    }
    static QPoint placed(const QWidget *w, const QPoint &clientTopLeft)
    {
        const QPoint frameOffset = w->geometry().topLeft() - w->frameGeometry().topLeft();
        return placedFrame(w, clientTopLeft - frameOffset) + frameOffset;
    }
    // Right of the main window's client width and 16 pixels down from its
    // frame position, as far as the screen allows.
    QPoint dockPoint() const { return placedFrame(simulation, window->pos() + QPoint(window->width() + 16, 16)); }

    WindowFixture fixture;
    MainWindow *window = nullptr; // the fixture's, or one a case starts by hand
    SimulationClass *simulation = nullptr;
};

void TestSettings::defaultRecordsHoldTheirFields()
{
    // Decoded with a reader of the saveGeometry layout, not with Qt.
    const QByteArray main = defaultMainWindowGeometry();
    QCOMPARE(main.size(), 50);
    QDataStream in(main);
    quint32 magic;
    quint16 major, minor;
    qint32 fl, ft, fr, fb, nl, nt, nr, nb, screen, width;
    quint8 maximized, fullScreen;
    in >> magic >> major >> minor >> fl >> ft >> fr >> fb >> nl >> nt >> nr >> nb >> screen >> maximized >> fullScreen
        >> width;
    QCOMPARE(magic, 0x01D9D0CBu);
    QCOMPARE(major, quint16(2));
    QCOMPARE(minor, quint16(0));
    QCOMPARE((QList<int>{fl, ft, fr, fb}), (QList<int>{112, 114, 541, 735}));
    QCOMPARE((QList<int>{nl, nt, nr, nb}), (QList<int>{120, 144, 533, 727}));
    QCOMPARE(screen, 0);
    QCOMPARE(maximized, quint8(0));
    QCOMPARE(fullScreen, quint8(0));
    QCOMPARE(defaultSimulationGeometry().size(), 50);
    QCOMPARE(defaultSimulationGeometry().mid(8, 16).toHex(), QByteArray("0000021e000000820000045a00000277"));
}

void TestSettings::firstStartUsesDefaults()
{
    start();
    // Client areas as the built-in records give them; a window whose form
    // needs more room with the current fonts keeps its minimum size.
    // Qt 6 applies the form's final minimum size through a posted layout
    // request, so the size may settle one event-loop turn later.
    QTRY_COMPARE(window->size(), QSize(414, 584).expandedTo(window->minimumSizeHint()));
    // The test screen, 800 pixels wide, has no room for both windows side
    // by side: on a first start the main window stands against its left
    // edge, so that the docked window covers as little of it as it can.
    QCOMPARE(window->frameGeometry().left(), 0);
    QCOMPARE(window->geometry().top(), placed(window, QPoint(120, 144)).y());
    QVERIFY(child<QAction>("actionSimulation")->isChecked());
    QVERIFY(child<QAction>("actionDock")->isChecked());
    QVERIFY(simulation->isVisible());
    QCOMPARE(simulation->size(), QSize(557, 464).expandedTo(simulation->minimumSizeHint()));
    QCOMPARE(simulation->pos(), dockPoint());

    QCOMPARE(child<QSlider>("slideMinTemp")->value(), 5);
    QCOMPARE(child<QSlider>("slideMaxHumid")->value(), 55);
    QCOMPARE(child<QLineEdit>("editName")->text(), QStringLiteral("TAUVO Testgerät"));
    QCOMPARE(child<QDateEdit>("editDate")->date(), QDate::currentDate());
    QVERIFY(qAbs(child<QTimeEdit>("editTime")->time().secsTo(QTime::currentTime())) < 60);
    QVERIFY(!child<QCheckBox>("checkRev")->isChecked());
}

void TestSettings::keysWrittenOnClose()
{
    start();
    child<QAction>("actionExit")->trigger();
    QVERIFY(!window->isVisible());

    QCOMPARE(stored("Version").toInt(), 200);
    QVERIFY(!stored("AppPos").toByteArray().isEmpty());
    QVERIFY(stored("AppState").userType() == QMetaType::QByteArray);
    QVERIFY(!stored("SimPos").toByteArray().isEmpty());
    QCOMPARE(stored("SimV").toBool(), true);
    QCOMPARE(stored("SimD").toBool(), true);
    QCOMPARE(stored("ProjectDir").toString(), testHomeDir());

    // The stored block is the form, with the clock of the moment.
    const QByteArray block = stored("Settings").toByteArray();
    QCOMPARE(block.size(), 512);
    ParameterValues expected = ParameterBlock::defaultBlock().decode();
    const ParameterValues actual = ParameterBlock::fromBytes(block).decode();
    QCOMPARE(actual.interval, expected.interval);
    QCOMPARE(actual.name, expected.name);
    QCOMPARE(actual.year, child<QDateEdit>("editDate")->date().year());
    QCOMPARE(block.left(11), QByteArray("TAUVOSETV30"));

    // The INI file keeps the raw bytes in QSettings' own encoding.
    QFile ini(testSettingsFile());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(ini.readAll().contains("Settings=@ByteArray(TAUVOSETV30"));
}

void TestSettings::editsComeBackAfterRestart()
{
    start();
    child<QSlider>("slideMinTemp")->setValue(12);
    child<QSlider>("slideHystHumid")->setValue(15);
    child<QSpinBox>("spinTimeError")->setValue(-3);
    child<QSpinBox>("spinMinute")->setValue(5);
    child<QLineEdit>("editPlace")->setText(QStringLiteral("Kühlraum"));
    child<QCheckBox>("checkRev")->setChecked(true);
    child<QDateEdit>("editDate")->setDate(QDate(2020, 1, 2));
    window->move(200, 100);
    restart();

    QCOMPARE(child<QSlider>("slideMinTemp")->value(), 12);
    QCOMPARE(child<QSlider>("slideHystHumid")->value(), 15);
    QCOMPARE(child<QSpinBox>("spinTimeError")->value(), -3);
    QCOMPARE(child<QSpinBox>("spinMinute")->value(), 5);
    QCOMPARE(child<QLineEdit>("editPlace")->text(), QStringLiteral("Kühlraum"));
    QVERIFY(!child<QCheckBox>("checkRev")->isChecked());
    QCOMPARE(child<QDateEdit>("editDate")->date(), QDate::currentDate());
    QCOMPARE(window->pos(), placedFrame(window, QPoint(200, 100)));
    QCOMPARE(simulation->pos(), dockPoint());
}

void TestSettings::simVRecordsVisibilityNotCheckMark()
{
    start();
    simulation->hide(); // the menu still carries its check mark
    QVERIFY(child<QAction>("actionSimulation")->isChecked());
    window->close();
    QCOMPARE(stored("SimV").toBool(), false);

    start();
    QVERIFY(!child<QAction>("actionSimulation")->isChecked());
    QVERIFY(!simulation->isVisible());

    // Closed with its own close button: unchecked, and stays hidden.
    child<QAction>("actionSimulation")->setChecked(true);
    QVERIFY(simulation->isVisible());
    simulation->close();
    QVERIFY(!child<QAction>("actionSimulation")->isChecked());
    restart();
    QVERIFY(!simulation->isVisible());
}

void TestSettings::hiddenButDocked()
{
    store("SimV", false);
    store("SimD", true);
    start();
    QVERIFY(!simulation->isVisible());
    QVERIFY(child<QAction>("actionDock")->isChecked());
    window->move(300, 200);
    child<QAction>("actionSimulation")->setChecked(true);
    QVERIFY(simulation->isVisible());
    QCOMPARE(simulation->pos(), dockPoint());
}

void TestSettings::undockedKeepsStoredPlace()
{
    store("SimD", false);
    store("SimPos", record(QRect(250, 300, 500, 400)));
    start();
    QVERIFY(simulation->isVisible());
    QVERIFY(!child<QAction>("actionDock")->isChecked());
    QCOMPARE(simulation->geometry().topLeft(), placed(simulation, QPoint(250, 300)));
    window->move(10, 20);
    QCOMPARE(simulation->geometry().topLeft(), placed(simulation, QPoint(250, 300)));
}

void TestSettings::dockPositionOnlyAfterRestore()
{
    // Before the settings are restored, moving the main window hands no
    // dock position to the simulation window.
    QScopedPointer<MainWindow> byHand(new MainWindow);
    window = byHand.data();
    window->show();
    simulation = window->findChild<SimulationClass *>();
    child<QAction>("actionDock")->setChecked(true);
    const QPoint before = simulation->pos();
    window->move(222, 111);
    QCOMPARE(simulation->pos(), before);
    window->loadSettings();
    QCOMPARE(simulation->pos(), dockPoint());
}

void TestSettings::storedBlock_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("minTemp");
    QTest::addColumn<QString>("name");

    ParameterValues custom = ParameterBlock::defaultBlock().decode();
    custom.minTemp = 17;
    custom.name = QStringLiteral("Lager");
    const QByteArray customBlock = ParameterBlock::encode(custom).toByteArray();
    QByteArray wrongMagic = customBlock;
    wrongMagic.replace(0, 11, "GARBAGE!!!!");

    QTest::newRow("too short: defaults") << QVariant(customBlock.left(100)) << 5 << "TAUVO Testgerät";
    QTest::newRow("empty: defaults") << QVariant(QByteArray()) << 5 << "TAUVO Testgerät";
    QTest::newRow("too long: first 512 bytes") << QVariant(customBlock + QByteArray(88, 'z')) << 17 << "Lager";
    QTest::newRow("text instead of bytes: defaults") << QVariant(QStringLiteral("hello")) << 5 << "TAUVO Testgerät";
    QTest::newRow("number instead of bytes: defaults") << QVariant(42) << 5 << "TAUVO Testgerät";
    QTest::newRow("wrong magic is loaded all the same") << QVariant(wrongMagic) << 17 << "Lager";
    QTest::newRow("all 0xFF: clamped") << QVariant(QByteArray(512, '\xff')) << 39 << QString(48, QChar(0xFF));
}

void TestSettings::storedBlock()
{
    QFETCH(QVariant, value);
    store("Settings", value);
    start();
    QTEST(child<QSlider>("slideMinTemp")->value(), "minTemp");
    QTEST(child<QLineEdit>("editName")->text(), "name");
    QVERIFY(child<QSlider>("slideMinTemp")->value() < child<QSlider>("slideMaxTemp")->value());
    window->close();
    QCOMPARE(stored("Settings").toByteArray().size(), 512);
}

// A fresh form's interval boxes show 0:00:00, so a stored interval of 0
// changes no box; the fill must still end in an allowed interval, show its
// hint and store it.
void TestSettings::storedIntervalZeroIsSettled()
{
    ParameterValues values = ParameterBlock::defaultBlock().decode();
    values.interval = 0;
    store("Settings", ParameterBlock::encode(values).toByteArray());
    start();
    QCOMPARE(child<QSpinBox>("spinHour")->value(), 0);
    QCOMPARE(child<QSpinBox>("spinMinute")->value(), 0);
    QCOMPARE(child<QSpinBox>("spinSecond")->value(), 1);
    const QString hint = child<QLabel>("labelHintA")->text();
    QVERIFY2(hint.endsWith(QStringLiteral("ca. 18 Stunden erreicht!")), qPrintable(hint));
    window->close();
    QCOMPARE(ParameterBlock::fromBytes(stored("Settings").toByteArray()).uint16At(ParameterBlock::IntervalOffset),
             quint16(1));
}

// Limits equal to what a fresh form's sliders show change no slider and
// run no slot; the LCDs must show them all the same.
void TestSettings::limitsAFreshFormShowsAreShown()
{
    ParameterValues values = ParameterBlock::defaultBlock().decode();
    values.minTemp = 0;
    values.maxTemp = 1;
    values.minHumid = 10;
    values.maxHumid = 11;
    values.iceTemp = 0;
    values.hystTemp = 0;
    values.hystHumid = 0;
    store("Settings", ParameterBlock::encode(values).toByteArray());
    start();
    QCOMPARE(child<QLCDNumber>("lcdMaxTemp")->intValue(), 1);
    QCOMPARE(child<QLCDNumber>("lcdMinHumid")->intValue(), 10);
    QCOMPARE(child<QLCDNumber>("lcdMaxHumid")->intValue(), 11);
}

void TestSettings::damagedGeometry_data()
{
    QTest::addColumn<QByteArray>("appPos");
    QTest::addColumn<QRect>("expected");

    const QRect builtIn(120, 144, 414, 584);
    const QRect asItWas; // the size a fresh window shows before restoring
    const QByteArray good = record(QRect(50, 60, 400, 500));
    QTest::newRow("good record") << good << QRect(50, 60, 400, 500);
    QTest::newRow("truncated") << good.left(30) << builtIn;
    QTest::newRow("absurd size") << record(QRect(0, 0, 100000, 100000)) << builtIn;
    QTest::newRow("far off-screen") << record(QRect(2147480000, 2147480000, 400, 500)) << builtIn;
    QTest::newRow("negative size") << record(QRect(QPoint(300, 300), QPoint(100, 100))) << builtIn;
    QByteArray newerToolkit = good;
    newerToolkit[5] = 4; // major version 4, which no Qt here reads
    QTest::newRow("record of a newer toolkit") << newerToolkit << builtIn;
    QTest::newRow("version 3 with a sane client area")
        << recordWithClientArea(QRect(50, 60, 400, 500), QRect(50, 60, 400, 500)) << QRect(50, 60, 400, 500);
    QTest::newRow("version 3 with a huge client area behind a sane frame")
        << recordWithClientArea(QRect(50, 60, 400, 500), QRect(50, 60, 200000, 16842752)) << builtIn;
    QTest::newRow("version 3 with a client area off every screen")
        << recordWithClientArea(QRect(50, 60, 400, 500), QRect(-5000, -5000, 400, 500)) << builtIn;
    constexpr int Least = std::numeric_limits<int>::min();
    constexpr int Most = std::numeric_limits<int>::max();
    QTest::newRow("rectangle spanning the whole integer range across")
        << record(QRect(QPoint(Least, 60), QPoint(Most, 559))) << builtIn;
    QTest::newRow("rectangle spanning the whole integer range both ways")
        << record(QRect(QPoint(Least, Least), QPoint(Most, Most))) << builtIn;
    QTest::newRow("wrong magic: left as it was") << QByteArray(50, '\x01') << asItWas;
    QTest::newRow("too short for Qt: left as it was") << QByteArray("ab") << asItWas;
}

void TestSettings::damagedGeometry()
{
    QFETCH(QByteArray, appPos);
    QFETCH(QRect, expected);
    if (expected.isNull()) {
        MainWindow fresh;
        fresh.show();
        expected = QRect(QPoint(), fresh.size());
    }
    store("AppPos", appPos);
    store("SimPos", appPos);
    start();
    QVERIFY(window->isVisible());
    // Never larger than the screen, whose room the form then scrolls in.
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size()
                       - (window->frameGeometry().size() - window->size());
    QCOMPARE(window->size(), expected.size().expandedTo(window->minimumSize()).boundedTo(room));
    if (!expected.topLeft().isNull())
        QCOMPARE(window->geometry().topLeft(), placed(window, expected.topLeft()));
    QVERIFY(simulation->isVisible());
    QVERIFY(simulation->width() < 10000);
}

void TestSettings::unwritableStore()
{
    // The folder the store would live in is taken by a file: nothing can
    // be written, and the program still starts and closes.
    const QString folder = QFileInfo(testSettingsFile()).absolutePath();
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    start();
    QVERIFY(window->isVisible());
    child<QSlider>("slideMinTemp")->setValue(9);
    window->close();
    QVERIFY(!window->isVisible());
    start();
    QCOMPARE(child<QSlider>("slideMinTemp")->value(), 5);

    QFile::remove(folder);
}

void TestSettings::serialisedVariantsDropped_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QByteArray>("kept");

    QTest::newRow("plain") << QByteArray("[General]\na=@Variant(\\0\\0\\0\\t)\nb=1\n")
                           << QByteArray("[General]\nb=1\n");
    QTest::newRow("date-time form") << QByteArray("a=@DateTime(\\0)\nb=1\n") << QByteArray("b=1\n");
    QTest::newRow("after spaces") << QByteArray("a = \t @Variant(x)\nb=1\n") << QByteArray("b=1\n");
    QTest::newRow("in quotes") << QByteArray("a=\"@Variant(x)\"\nb=1\n") << QByteArray("b=1\n");
    QTest::newRow("at sign as a hex escape") << QByteArray("a=\\x40Variant(x)\nb=1\n") << QByteArray("b=1\n");
    QTest::newRow("at sign as an octal escape") << QByteArray("a=\\100Variant(x)\nb=1\n") << QByteArray("b=1\n");
    QTest::newRow("second element of a list") << QByteArray("a=x, @Variant(x)\nb=1\n") << QByteArray("b=1\n");
    QTest::newRow("list quoted over a line break")
        << QByteArray("a=\"x\ny\", @Variant(x)\nb=1\n") << QByteArray("b=1\n");
    QTest::newRow("list continued after a backslash")
        << QByteArray("a=x\\\n, @Variant(x)\nb=1\n") << QByteArray("b=1\n");
    QTest::newRow("in every section") << QByteArray("[A]\na=@Variant(x)\n[B]\nb=@Variant(y)\nc=1\n")
                                      << QByteArray("[A]\n[B]\nc=1\n");
    QTest::newRow("comment after the entry stays")
        << QByteArray("a=@Variant(x) ;note\nb=1\n") << QByteArray(";note\nb=1\n");
    QTest::newRow("line breaks of Windows") << QByteArray("a=@Variant(x)\r\nb=1\r\n") << QByteArray("b=1\r\n");
    QTest::newRow("after a byte order mark") << QByteArray("\xEF\xBB\xBF"
                                                           "a=@Variant(x)\nb=1\n")
                                             << QByteArray("\xEF\xBB\xBF"
                                                           "b=1\n");

    const struct
    {
        const char *name;
        QByteArray ini;
    } unchanged[] = {
        {"escaped at sign: plain text", "a=@@Variant(x)\n"},
        {"quoted space before the at sign", "a=\" @Variant(x)\"\n"},
        {"comment line", "; a=@Variant(x)\n"},
        {"only the key looks like one", "@Variant(x)=1\n"},
        {"not at the start of the value", "a=x@Variant(y)\n"},
    };
    for (const auto &row : unchanged)
        QTest::newRow(row.name) << row.ini << row.ini;

    // Whatever Qt writes for the program's own keys, even texts that
    // contain a variant's spelling, stays as it is.
    QTemporaryDir scratch;
    const QString file = scratch.filePath(QStringLiteral("own.ini"));
    {
        QSettings own(file, QSettings::IniFormat);
        own.setValue(QStringLiteral("Version"), 200);
        own.setValue(QStringLiteral("AppPos"), defaultMainWindowGeometry());
        own.setValue(QStringLiteral("SimV"), true);
        own.setValue(QStringLiteral("Settings"), QByteArray("TAUVOSETV30\0@Variant(\0\0\0\t)", 27));
        own.setValue(QStringLiteral("ProjectDir"), QStringLiteral("@Variant(x)/"));
        own.setValue(QStringLiteral("Other"), QStringLiteral("/a, @Variant(x)"));
    }
    const QByteArray own = readAll(file);
    QVERIFY(own.contains("ProjectDir=@@Variant"));
    QTest::newRow("the program's own entries") << own << own;
}

void TestSettings::serialisedVariantsDropped()
{
    QFETCH(QByteArray, ini);
    QTEST(withoutSerialisedVariants(ini), "kept");
}

// Each value twice: Qt's own reader says whether it decodes it, and the
// repair must drop exactly those. The payloads are harmless ("x" decodes to
// an invalid value), so Qt may read them here.
void TestSettings::dropsWhatQtDecodes_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("decoded");

    // clang-format off
    QTest::newRow("variant") << QByteArray("@Variant(x)") << true;
    QTest::newRow("empty variant") << QByteArray("@Variant()") << true;
    QTest::newRow("date-time") << QByteArray("@DateTime(x)") << true;
    QTest::newRow("variant without its closing parenthesis") << QByteArray("@Variant(draft") << false;
    QTest::newRow("date-time without its closing parenthesis") << QByteArray("@DateTime(draft") << false;
    QTest::newRow("trailing spaces and tabs are trimmed") << QByteArray("@Variant(x) \t ") << true;
    QTest::newRow("comment after the value") << QByteArray("@Variant(x)  ;note") << true;
    QTest::newRow("quoted trailing space stays") << QByteArray("\"@Variant(x) \"") << false;
    QTest::newRow("quote closed before the parenthesis") << QByteArray("\"@Variant(x\" )") << true;
    QTest::newRow("empty quotes before it") << QByteArray("\"\" @Variant(x)") << true;
    QTest::newRow("escaped space at the end") << QByteArray("@Variant(x)\\x20") << false;
    QTest::newRow("escaped tab at the end") << QByteArray("@Variant(x)\\t") << false;
    QTest::newRow("space before an unknown escape") << QByteArray("@Variant(x) \\q") << false;
    QTest::newRow("space before an empty hex escape") << QByteArray("@Variant(x) \\x") << false;
    QTest::newRow("unknown escape at the end is dropped") << QByteArray("@Variant(x)\\q") << true;
    QTest::newRow("escaped parenthesis") << QByteArray("@Variant(x\\)") << false;
    QTest::newRow("parenthesis as a hex escape") << QByteArray("@Variant(x\\x29") << true;
    QTest::newRow("parenthesis as an octal escape") << QByteArray("@Variant(x\\051 ") << true;
    QTest::newRow("lower case") << QByteArray("@variant(x)") << false;
    QTest::newRow("list element without parenthesis") << QByteArray("x, @Variant(y") << false;
    QTest::newRow("list element") << QByteArray("x, @Variant(y) ") << true;
    QTest::newRow("first list element, spaces before the comma") << QByteArray("@Variant(x) , y") << true;
    QTest::newRow("escaped line break continues the value") << QByteArray("@Variant(x)\\\nb=1") << false;
    // clang-format on
}

void TestSettings::dropsWhatQtDecodes()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, decoded);
    const QByteArray ini = "[General]\na=" + value + "\nc=1\n";

    QTemporaryDir scratch;
    const QString file = scratch.filePath(QStringLiteral("t.ini"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(ini), qint64(ini.size()));
    out.close();
    const QVariant read = QSettings(file, QSettings::IniFormat).value(QStringLiteral("a"));
    // Qt hands a plain text back as a string; a list of plain texts as
    // strings too, every element of it.
    QVariantList elements = read.toList();
    if (read.userType() == QMetaType::QString)
        elements = QVariantList{read};
    bool plain = !elements.isEmpty();
    for (const QVariant &element : elements)
        plain = plain && element.userType() == QMetaType::QString;
    QCOMPARE(!plain, decoded);

    const QByteArray repaired = withoutSerialisedVariants(ini);
    QCOMPARE(!repaired.contains("\na="), decoded);
    QVERIFY(repaired.endsWith("\nc=1\n"));
}

// An entry that only looks like a variant is the user's text; it lives
// through a start and a close.
void TestSettings::unfinishedVariantTextSurvivesStart()
{
    start();
    window->close();
    QByteArray ini = readAll(testSettingsFile());
    ini += "Note=@Variant(draft\n";
    QFile file(testSettingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(ini), qint64(ini.size()));
    file.close();

    start();
    window->close();
    QCOMPARE(stored(QStringLiteral("Note")), QVariant(QStringLiteral("@Variant(draft")));
}

void TestSettings::damagedSettingsFile_data()
{
    QTest::addColumn<QByteArray>("replacedKey"); // the program's own entry that gives way
    QTest::addColumn<QByteArray>("added");

    // Lists nested deeper than the stack reaches; QDataStream's reader
    // recurses once per level.
    QByteArray nested = "@Variant(";
    for (int level = 0; level < 100000; ++level)
        nested += QByteArray("\0\0\0\x09\0\0\0\x01", 8);
    nested += QByteArray("\0\0\0\x02\0\0\0\x05", 8) + ")";
    // A list that claims 2^31 - 1 entries; reserving them aborts.
    const QByteArray hugeList = "@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)";

    QTest::newRow("nested lists under a key the program never reads") << QByteArray() << "Unknown=" + nested + "\n";
    QTest::newRow("list of 2^31 - 1 entries as the main window's place")
        << QByteArray("AppPos") << "AppPos=" + hugeList + "\n";
    QTest::newRow("list of 2^31 - 1 entries in a section the program never reads")
        << QByteArray() << "[Extra]\nlist=" + hugeList + "\n";
}

// Each case starts the program, closes it (saving parses every section)
// and starts it again; the parameter set written by the program survives.
void TestSettings::damagedSettingsFile()
{
    QFETCH(QByteArray, replacedKey);
    QFETCH(QByteArray, added);

    start();
    child<QSlider>("slideMinTemp")->setValue(17);
    window->close();
    QByteArray ini = readAll(testSettingsFile());
    if (!replacedKey.isEmpty()) {
        const int from = ini.indexOf("\n" + replacedKey + "=") + 1;
        QVERIFY(from > 0);
        ini.remove(from, ini.indexOf('\n', from) + 1 - from);
    }
    ini += added;
    QFile file(testSettingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(ini), qint64(ini.size()));
    file.close();

    start();
    QVERIFY(window->isVisible());
    QVERIFY(simulation->isVisible());
    QCOMPARE(child<QSlider>("slideMinTemp")->value(), 17);
    restart();
    QCOMPARE(child<QSlider>("slideMinTemp")->value(), 17);
    QVERIFY(!readAll(testSettingsFile()).contains("@Variant("));
    QVERIFY(!QFileInfo::exists(testSettingsFile() + QStringLiteral(".damaged")));
}

void TestSettings::unreadableSettingsFileMovedAside()
{
    const QString path = testSettingsFile();
    const QString aside = path + QStringLiteral(".damaged");
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);

    {
        PipeWatch watch(path);
        start();
        QVERIFY2(!watch.readerWaited(), "the start waited for a writer to the settings file");
    }
    QVERIFY(window->isVisible());
    QCOMPARE(child<QSlider>("slideMinTemp")->value(), 5);
    QVERIFY(QFileInfo(aside).exists() && !QFileInfo(aside).isFile());

    child<QSlider>("slideMinTemp")->setValue(9);
    restart();
    QCOMPARE(child<QSlider>("slideMinTemp")->value(), 9);
    QFile::remove(aside);
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
