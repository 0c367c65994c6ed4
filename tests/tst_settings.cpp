// Settings that survive a restart: every case starts a real main window
// against a settings file in a temporary folder, closes it the way a user
// does and starts it again.

#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QDataStream>
#include <QScreen>
#include <QDateEdit>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTimeEdit>

#include "app/DefaultGeometry.h"
#include "app/MainWindow.h"
#include "params/ParameterBlock.h"
#include "simulation/SimulationClass.h"
#include "support/Named.h"
#include "support/TestEnvironment.h"
#include "support/WindowFixture.h"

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

QByteArray record(const QRect &client)
{
    return geometryRecord(client, client, 0, false, false, QGuiApplication::primaryScreen()->geometry().width());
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
    QPoint dockPoint() const
    {
        return QPoint(window->pos().x() + window->width() + 16, window->pos().y() + 16);
    }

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
    in >> magic >> major >> minor >> fl >> ft >> fr >> fb >> nl >> nt >> nr >> nb >> screen >> maximized
        >> fullScreen >> width;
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
    QCOMPARE(window->geometry().topLeft(), QPoint(120, 144));
    QCOMPARE(window->size(), QSize(414, 584).expandedTo(window->minimumSizeHint()));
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
    QCOMPARE(window->pos(), QPoint(200, 100));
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
    QCOMPARE(simulation->geometry().topLeft(), QPoint(250, 300));
    window->move(10, 20);
    QCOMPARE(simulation->geometry().topLeft(), QPoint(250, 300));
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
    QCOMPARE(window->size(), expected.size().expandedTo(window->minimumSize()));
    if (!expected.topLeft().isNull())
        QCOMPARE(window->geometry().topLeft(), expected.topLeft());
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

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
