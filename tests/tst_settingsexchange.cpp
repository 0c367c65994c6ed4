// A settings file written by the program built with one Qt version is read
// by the program built with the other: users who move between the Qt 5 and
// the Qt 6 build keep their parameter set, their project folder and the
// simulation window's state, and both windows land on the screen.
//
// tests/data/settings-qt5.ini and settings-qt6.ini were written by the real
// program of each build on the offscreen platform (scaled to a 1600 x 1200
// screen, as below): the form was changed,
// the simulation window undocked and both windows moved, then the main
// window was closed (the project folder was then set through QSettings).
// To write them again with the build at hand:
//
//   TAUVO_WRITE_SETTINGS=tests/data/settings-qt6.ini build-qt6/tests/tst_settingsexchange writeSettings

#include <QtTest>

#include <QAction>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>

#include "app/MainWindow.h"
#include "app/SettingsStore.h"
#include "simulation/SimulationClass.h"
#include "support/Named.h"
#include "support/TestEnvironment.h"
#include "support/WindowFixture.h"

namespace {

// What the files hold, as the user set it.
const QString DeviceName = QStringLiteral("Kühlraum Süd");
const QString DevicePlace = QStringLiteral("Halle 3");
const QString ProjectFolder = QStringLiteral("/srv/projekte/Kühlräume/");
const QPoint MainPlace(40, 30);
const QPoint SimulationPlace(300, 120);

struct SliderValue
{
    const char *name;
    int value;
};
const SliderValue Sliders[] = {
    {"slideMinTemp", 12}, {"slideMaxTemp", 22},  {"slideMinHumid", 40},  {"slideMaxHumid", 60},
    {"slideIceTemp", -3}, {"slideHystTemp", 15}, {"slideHystHumid", 12},
};

QVariant stored(const QString &key)
{
    return SettingsStore().value(key);
}

} // namespace

class TestSettingsExchange : public QObject
{
    Q_OBJECT

public:
    static void initMain()
    {
        prepareTestEnvironment();
        // A screen that holds both windows at their places in any font.
        useScreenHeight(1200);
    }

private slots:
    void cleanup() { fixture.stop(); }

    void writeSettings();
    void readSettings_data();
    void readSettings();

private:
    void start(WindowFixture::Start how)
    {
        window = fixture.start(how);
        simulation = window->findChild<SimulationClass *>();
        QVERIFY(simulation);
    }
    template<typename T>
    T *child(const char *name) const
    {
        return named<T>(window, name);
    }

    WindowFixture fixture;
    MainWindow *window = nullptr;
    SimulationClass *simulation = nullptr;
};

void TestSettingsExchange::writeSettings()
{
    const QString target = qEnvironmentVariable("TAUVO_WRITE_SETTINGS");
    if (target.isEmpty())
        QSKIP("writes the settings fixture only when TAUVO_WRITE_SETTINGS names its path");

    start(WindowFixture::FirstStart);
    child<QLineEdit>("editName")->setText(DeviceName);
    child<QLineEdit>("editPlace")->setText(DevicePlace);
    child<QSpinBox>("spinTimeError")->setValue(-7);
    child<QSpinBox>("spinHour")->setValue(0);
    child<QSpinBox>("spinMinute")->setValue(15);
    child<QSpinBox>("spinSecond")->setValue(0);
    for (const SliderValue &s : Sliders)
        child<QSlider>(s.name)->setValue(s.value);
    child<QAction>("actionDock")->setChecked(false);
    window->move(MainPlace);
    simulation->move(SimulationPlace);
    QTRY_COMPARE(window->pos(), MainPlace);
    QTRY_COMPARE(simulation->pos(), SimulationPlace);
    window->close();
    {
        // The project folder follows the last file dialog; set here through
        // the same build's QSettings instead of a dialog.
        SettingsStore().setValue(QStringLiteral("ProjectDir"), ProjectFolder);
    }
    QFile::remove(target);
    QVERIFY(QFile::copy(testSettingsFile(), target));
}

void TestSettingsExchange::readSettings_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("written by the Qt 5 build") << QStringLiteral(TAUVO_TEST_DATA "/settings-qt5.ini");
    // Before the store kept texts as UTF-8, Qt 5 escaped every non-ASCII
    // character ("\xfc"); users upgrading bring such files along. This one
    // is settings-qt5.ini with its one non-ASCII text escaped that way.
    QTest::newRow("written by an earlier Qt 5 build") << QStringLiteral(TAUVO_TEST_DATA "/settings-qt5-escaped.ini");
    QTest::newRow("written by the Qt 6 build") << QStringLiteral(TAUVO_TEST_DATA "/settings-qt6.ini");
}

void TestSettingsExchange::readSettings()
{
    QFETCH(QString, file);
    QVERIFY(!file.isEmpty());
    clearTestSettings();
    QDir().mkpath(QFileInfo(testSettingsFile()).path());
    QVERIFY(QFile::copy(file, testSettingsFile()));
    QFile::setPermissions(testSettingsFile(), QFile::ReadOwner | QFile::WriteOwner);

    start(WindowFixture::KeepSettings);

    QCOMPARE(child<QLineEdit>("editName")->text(), DeviceName);
    QCOMPARE(child<QLineEdit>("editPlace")->text(), DevicePlace);
    QCOMPARE(child<QSpinBox>("spinTimeError")->value(), -7);
    QCOMPARE(child<QSpinBox>("spinHour")->value(), 0);
    QCOMPARE(child<QSpinBox>("spinMinute")->value(), 15);
    QCOMPARE(child<QSpinBox>("spinSecond")->value(), 0);
    for (const SliderValue &s : Sliders)
        QCOMPARE(child<QSlider>(s.name)->value(), s.value);

    QVERIFY(simulation->isVisible());
    QVERIFY(child<QAction>("actionSimulation")->isChecked());
    QVERIFY(!child<QAction>("actionDock")->isChecked());

    // Both places were stored on this same screen, so both come back.
    QCOMPARE(window->pos(), MainPlace);
    QCOMPARE(simulation->pos(), SimulationPlace);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(screen.intersects(window->frameGeometry()));
    QVERIFY(screen.intersects(simulation->frameGeometry()));

    window->close();
    QCOMPARE(stored(QStringLiteral("ProjectDir")).toString(), ProjectFolder);
}

QTEST_MAIN(TestSettingsExchange)
#include "tst_settingsexchange.moc"
