// Windows on small screens: the built-in places are made for a large
// screen, and a laptop's 1366 x 768 or 1280 x 720 must still show both
// windows whole. Runs on a screen 810 pixels high (1080 x 810): about as
// much room as 1366 x 768 at 125 % (1092 x 614) has beside the form.

#include <QtTest>

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include "app/DefaultGeometry.h"
#include "app/MainWindow.h"
#include "simulation/SimulationClass.h"
#include "support/TestEnvironment.h"
#include "widgets/WindowPlacement.h"

namespace {

using Areas = QVector<QRect>;

const QRect Laptop(0, 0, 1366, 768);
const QRect SmallLaptop(0, 0, 1280, 720);

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The screen is emulated with a fractional scale factor (600 / 810), so a
// place can be one pixel off after rounding to the device's pixels.
bool onScreen(const QRect &frame)
{
    return available().adjusted(-1, -1, 1, 1).contains(frame);
}

bool near(const QPoint &a, const QPoint &b)
{
    return qAbs(a.x() - b.x()) <= 1 && qAbs(a.y() - b.y()) <= 1;
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

Q_DECLARE_METATYPE(Areas)

namespace {

// A screen as Qt gives it to the windows: its size in pixels divided by
// the scale factor.
QRect scaled(const QSize &pixels, double scale)
{
    return QRect(0, 0, int(pixels.width() / scale), int(pixels.height() / scale));
}

// The built-in frames of the two windows on a desktop without a window
// manager (frame = client area), as Xvfb shows them.
const QSize MainFrame(440, 657);
const QSize SimFrame(557, 464);
constexpr int DockGap = 16;

// The dock point: the main window's frame position moved right by its
// client width and the gap, and down by the gap; the built-in places put
// the frame at (112, 114) with a client 414 wide, the dock at (542, 130).
QPoint dockPointOf(const QRect &mainFrame)
{
    return mainFrame.topLeft() + QPoint(mainFrame.width() + DockGap, DockGap);
}

QSettings testSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmor GmbH"),
                     QStringLiteral("ParameterTAUVO"));
}

} // namespace

class TestSmallScreen : public QObject
{
    Q_OBJECT

public:
    static void initMain()
    {
        prepareTestEnvironment();
        useScreenHeight(810);
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fittedFrame_data();
    void fittedFrame();
    void firstStartShowsBothWindowsWhole();
    void restoredPlace_data();
    void restoredPlace();
    void dockedWindowStaysOnScreen_data();
    void dockedWindowStaysOnScreen();
    void dockedBeside_data();
    void dockedBeside();
    void roomBeside_data();
    void roomBeside();
    void bothWindowsAtStart_data();
    void bothWindowsAtStart();
    void dockedOverTheFormCanBeMoved();
    void oversizedWindowShrinks_data();
    void oversizedWindowShrinks();

private:
    void start();

    MainWindow *window = nullptr;
    SimulationClass *simulation = nullptr;
};

void TestSmallScreen::init()
{
    clearTestSettings();
}

// The font Qt gives widgets on a Linux desktop (Sans Serif, 9 points); the
// offscreen platform's own 12 points would make both windows too wide to
// stand side by side on this screen.
void TestSmallScreen::initTestCase()
{
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
}

void TestSmallScreen::cleanup()
{
    delete window;
    window = nullptr;
    simulation = nullptr;
}

void TestSmallScreen::start()
{
    window = new MainWindow;
    window->show();
    window->loadSettings();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    settle();
    simulation = window->findChild<SimulationClass *>();
}

void TestSmallScreen::fittedFrame_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<Areas>("areas");
    QTest::addColumn<QRect>("expected");

    const QRect builtIn(112, 114, 430, 622);
    QTest::newRow("built-in place on 1366x768: kept") << builtIn << Areas{Laptop} << builtIn;
    QTest::newRow("taller form on 1366x768: moved up")
        << QRect(112, 114, 464, 683) << Areas{Laptop} << QRect(112, 85, 464, 683);
    QTest::newRow("built-in place on 1280x720: moved up") << builtIn << Areas{SmallLaptop} << QRect(112, 98, 430, 622);
    QTest::newRow("off the right edge: moved left")
        << QRect(900, 130, 573, 502) << Areas{Laptop} << QRect(793, 130, 573, 502);
    QTest::newRow("above and left of the screen: moved in")
        << QRect(-50, -20, 400, 300) << Areas{Laptop} << QRect(0, 0, 400, 300);
    QTest::newRow("touching the corner: kept")
        << QRect(966, 468, 400, 300) << Areas{Laptop} << QRect(966, 468, 400, 300);
    QTest::newRow("one pixel over: moved") << QRect(967, 468, 400, 300) << Areas{Laptop} << QRect(966, 468, 400, 300);
    QTest::newRow("taller than the screen: top edge on it")
        << QRect(100, 50, 400, 900) << Areas{Laptop} << QRect(100, 0, 400, 900);
    QTest::newRow("larger both ways: top-left corner on it")
        << QRect(300, 200, 1500, 900) << Areas{SmallLaptop} << QRect(0, 0, 1500, 900);
    QTest::newRow("under a top panel: moved below it")
        << QRect(100, 10, 400, 300) << Areas{QRect(0, 32, 1366, 736)} << QRect(100, 32, 400, 300);

    const Areas twoScreens{Laptop, QRect(1366, 0, 1920, 1080)};
    QTest::newRow("across two screens: kept") << QRect(1200, 100, 400, 300) << twoScreens << QRect(1200, 100, 400, 300);
    QTest::newRow("partly off both: onto the one it overlaps most")
        << QRect(1300, 700, 400, 300) << twoScreens << QRect(1366, 700, 400, 300);
    QTest::newRow("off every screen: onto the first")
        << QRect(5000, 5000, 400, 300) << twoScreens << QRect(966, 468, 400, 300);
    QTest::newRow("no screens known: kept") << QRect(5000, 5000, 400, 300) << Areas{} << QRect(5000, 5000, 400, 300);
}

void TestSmallScreen::fittedFrame()
{
    QFETCH(QRect, frame);
    QFETCH(Areas, areas);
    QFETCH(QRect, expected);
    QCOMPARE(WindowPlacement::fittedFrame(frame, areas), expected);
}

void TestSmallScreen::firstStartShowsBothWindowsWhole()
{
    QCOMPARE(available().size(), QSize(1080, 810));
    start();
    QVERIFY(simulation->isVisible());
    QVERIFY2(onScreen(window->frameGeometry()), qPrintable(describe(window->frameGeometry())));
    QVERIFY2(onScreen(simulation->frameGeometry()), qPrintable(describe(simulation->frameGeometry())));
    // Only moved, as far as needed: up to the bottom edge, and sideways
    // only to make room for the docked window beside it.
    QVERIFY2(qAbs(window->frameGeometry().bottom() - available().bottom()) <= 1
                 || qAbs(window->geometry().top() - 144) <= 1,
             qPrintable(describe(window->frameGeometry())));
    QVERIFY(!window->frameGeometry().intersects(simulation->frameGeometry()));
    QVERIFY(qAbs(simulation->frameGeometry().right() - available().right()) <= 1);
}

void TestSmallScreen::restoredPlace_data()
{
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<bool>("kept");

    // The undocked simulation window's client area.
    QTest::newRow("on the screen: kept") << QRect(10, 30, 560, 460) << true;
    QTest::newRow("from a larger screen, off the right edge") << QRect(900, 30, 560, 460) << false;
    QTest::newRow("from a taller screen, below the bottom") << QRect(20, 500, 560, 460) << false;
}

void TestSmallScreen::restoredPlace()
{
    QFETCH(QRect, stored);
    QFETCH(bool, kept);
    {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmor GmbH"),
                           QStringLiteral("ParameterTAUVO"));
        const int width = QGuiApplication::primaryScreen()->geometry().width();
        settings.setValue(QStringLiteral("SimD"), false);
        settings.setValue(QStringLiteral("SimPos"), geometryRecord(stored, stored, 0, false, false, width));
    }
    start();
    const QRect frame = simulation->frameGeometry();
    QVERIFY2(onScreen(frame), qPrintable(describe(frame)));
    if (kept)
        QVERIFY2(near(simulation->geometry().topLeft(), stored.topLeft()),
                 qPrintable(describe(simulation->geometry())));
    else
        QVERIFY(!near(simulation->geometry().topLeft(), stored.topLeft()));
    QVERIFY2(onScreen(window->frameGeometry()), qPrintable(describe(window->frameGeometry())));
}

void TestSmallScreen::dockedWindowStaysOnScreen_data()
{
    QTest::addColumn<QPoint>("dock");
    QTest::addColumn<bool>("exact");

    QTest::newRow("dock place on the screen: docks there") << QPoint(100, 90) << true;
    QTest::newRow("dock place off the right edge: stays where it fits") << QPoint(700, 90) << false;
    QTest::newRow("dock place below the bottom: stays where it fits") << QPoint(100, 500) << false;
}

void TestSmallScreen::dockedWindowStaysOnScreen()
{
    QFETCH(QPoint, dock);
    QFETCH(bool, exact);

    SimulationClass sim(nullptr);
    sim.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sim));
    sim.s_dock(true);
    sim.setDockPosition(dock);
    settle();

    const QRect frame = sim.frameGeometry();
    QVERIFY2(onScreen(frame), qPrintable(describe(frame)));
    if (exact) {
        QVERIFY(near(sim.pos(), dock));
    } else {
        // As near to the dock place as the screen allows.
        const QPoint off = dock - sim.pos();
        QVERIFY(qAbs(off.x()) <= 1 || qAbs(frame.right() - available().right()) <= 1);
        QVERIFY(qAbs(off.y()) <= 1 || qAbs(frame.bottom() - available().bottom()) <= 1);
        QVERIFY(!near(sim.pos(), dock));
    }

    // Dragged away, it stays where the user put it; placed anew, it goes
    // back to the same place.
    const QPoint place = sim.pos();
    sim.move(10, 20);
    settle();
    QCOMPARE(sim.pos(), QPoint(10, 20));
    sim.dockAgain();
    settle();
    QCOMPARE(sim.pos(), place);
}

void TestSmallScreen::dockedBeside_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("mainPlace");
    QTest::addColumn<QString>("side");

    const QSize full(1920, 1080);
    const QSize laptop(1366, 768);
    const QSize small(1280, 720);
    QTest::newRow("1920x1080 at 100 %, built-in place: right") << full << 1.0 << QPoint(112, 114) << "right";
    QTest::newRow("1366x768 at 100 %, main window at the right edge: left")
        << laptop << 1.0 << QPoint(900, 50) << "left";
    QTest::newRow("1366x768 at 125 %, main window at the left edge: right")
        << laptop << 1.25 << QPoint(0, 0) << "right";
    QTest::newRow("1366x768 at 125 %, main window at the right edge: left")
        << laptop << 1.25 << QPoint(640, 0) << "left";
    QTest::newRow("1366x768 at 125 %, built-in place: no room either side")
        << laptop << 1.25 << QPoint(112, 0) << "over";
    QTest::newRow("1280x720 at 125 %, at the left edge: right, closing the gap")
        << small << 1.25 << QPoint(0, 0) << "right";
    QTest::newRow("1366x768 at 150 %: too narrow for both") << laptop << 1.5 << QPoint(0, 0) << "over";
    QTest::newRow("1280x720 at 200 %: too narrow for both") << small << 2.0 << QPoint(0, 0) << "over";
}

// Where the screen has room beside the main window, the docked window
// lies wholly on the screen and off the main window; where it has none,
// it still lies on the screen as far as its size allows.
void TestSmallScreen::dockedBeside()
{
    QFETCH(QSize, screen);
    QFETCH(double, scale);
    QFETCH(QPoint, mainPlace);
    QFETCH(QString, side);

    const QRect area = scaled(screen, scale);
    const QRect mainFrame(mainPlace, MainFrame.boundedTo(area.size()));
    const WindowPlacement::DockPlace place =
        WindowPlacement::dockedFrame(mainFrame, dockPointOf(mainFrame), SimFrame, Areas{area});
    const QString where = describe(place.frame);
    QCOMPARE(place.frame.size(), SimFrame);
    if (side == QLatin1String("over")) {
        QVERIFY(!place.beside);
        // As much of it on the screen as its size allows, its title bar first.
        QVERIFY2(area.contains(place.frame.topLeft()), qPrintable(where));
        QVERIFY2(place.frame.right() <= area.right() || place.frame.left() == area.left(), qPrintable(where));
        return;
    }
    QVERIFY(place.beside);
    QVERIFY2(area.contains(place.frame), qPrintable(where));
    QVERIFY2(!place.frame.intersects(mainFrame), qPrintable(where));
    if (side == QLatin1String("right"))
        QVERIFY2(place.frame.left() > mainFrame.right(), qPrintable(where));
    else
        QVERIFY2(place.frame.right() < mainFrame.left(), qPrintable(where));
}

void TestSmallScreen::roomBeside_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("mainFrame");
    QTest::addColumn<QRect>("expectedMain");
    QTest::addColumn<QRect>("expectedDock");

    // Frames as GNOME draws them (no side borders; the main window with its
    // scroll bar on a low screen), the simulation window 557 x 464.
    QTest::newRow("1366x768, no room either side: moved left by the width it lacks")
        << QRect(0, 32, 1366, 736) << QRect(400, 50, 464, 657) << QRect(329, 50, 464, 657) << QRect(809, 66, 557, 464);
    QTest::newRow("1366x768, at the right edge: stays, docked on its left")
        << QRect(0, 32, 1366, 736) << QRect(900, 50, 464, 657) << QRect(900, 50, 464, 657) << QRect(327, 66, 557, 464);
    QTest::newRow("1366x768, room already: stays")
        << QRect(0, 32, 1366, 736) << QRect(100, 50, 464, 657) << QRect(100, 50, 464, 657) << QRect(580, 66, 557, 464);
    QTest::newRow("1024x600, no room for both: left edge, the dock at the right edge")
        << QRect(0, 32, 1024, 568) << QRect(120, 40, 478, 560) << QRect(0, 40, 478, 560) << QRect(467, 56, 557, 464);
    QTest::newRow("1024x600 right of a 1366 monitor: its own left edge")
        << QRect(1366, 0, 1024, 600) << QRect(1500, 10, 478, 560) << QRect(1366, 10, 478, 560)
        << QRect(1833, 26, 557, 464);
    QTest::newRow("screen lower than the simulation window: left alone")
        << QRect(0, 0, 1024, 400) << QRect(120, 0, 478, 400) << QRect(120, 0, 478, 400) << QRect(467, 0, 557, 464);
}

// Where the main window makes room for the docked window at start, at
// restore and when docking is switched on, and where the docked window
// then goes: frames written out as a window manager reports them.
void TestSmallScreen::roomBeside()
{
    QFETCH(QRect, area);
    QFETCH(QRect, mainFrame);
    QFETCH(QRect, expectedMain);
    QFETCH(QRect, expectedDock);

    const QSize sim(557, 464);
    // The dock point of a main window whose client is as wide as its frame.
    const auto dockOf = [](const QRect &frame) { return frame.topLeft() + QPoint(frame.width() + 16, 16); };
    const QRect moved = WindowPlacement::leastOverlap(
        WindowPlacement::roomBeside(mainFrame, dockOf(mainFrame), sim, Areas{area}), sim, Areas{area});
    QCOMPARE(moved, expectedMain);
    const QRect dock = WindowPlacement::dockedFrame(moved, dockOf(moved), sim, Areas{area}).frame;
    if (area.height() >= sim.height())
        QCOMPARE(dock, expectedDock);
}

void TestSmallScreen::bothWindowsAtStart_data()
{
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<int>("storedScreenWidth");

    // The main window's client area as stored; this screen is 1080 x 810,
    // room for both windows side by side.
    QTest::newRow("first start") << QRect() << 0;
    QTest::newRow("stored at (1900, 700) on a 2560 x 1440 screen") << QRect(1908, 730, 440, 657) << 2560;
    QTest::newRow("stored partly below the screen") << QRect(108, 330, 440, 657) << 1080;
    QTest::newRow("stored at the right edge") << QRect(630, 20, 440, 657) << 1080;
    QTest::newRow("stored in the middle, no room either side") << QRect(300, 20, 440, 657) << 1080;
}

// Started as a user starts it, with the main window where it was left:
// both windows lie wholly on the screen, side by side.
void TestSmallScreen::bothWindowsAtStart()
{
    QFETCH(QRect, stored);
    QFETCH(int, storedScreenWidth);
    if (stored.isValid()) {
        QSettings settings = testSettings();
        settings.setValue(QStringLiteral("AppPos"), geometryRecord(stored, stored, 0, false, false, storedScreenWidth));
    }
    start();
    QVERIFY(simulation->isVisible());
    const QRect mainFrame = window->frameGeometry();
    const QRect simFrame = simulation->frameGeometry();
    const QString both = describe(mainFrame) + QStringLiteral(" / ") + describe(simFrame);
    QVERIFY2(mainFrame.width() + simFrame.width() <= available().width(), qPrintable(both));
    QVERIFY2(onScreen(mainFrame), qPrintable(both));
    QVERIFY2(onScreen(simFrame), qPrintable(both));
    QVERIFY2(!mainFrame.intersects(simFrame), qPrintable(both));
}

// Where neither side has room, the docked window covers part of the form;
// the user can drag it away, and it stays where it was put.
void TestSmallScreen::dockedOverTheFormCanBeMoved()
{
    {
        QSettings settings = testSettings();
        // Wider than half the screen, so no room either side.
        const QRect wide(300, 20, 700, 657);
        settings.setValue(QStringLiteral("AppPos"), geometryRecord(wide, wide, 0, false, false, 1080));
    }
    start();
    const QRect mainFrame = window->frameGeometry();
    QVERIFY2(mainFrame.width() > available().width() - SimFrame.width() - DockGap, qPrintable(describe(mainFrame)));
    QVERIFY(simulation->frameGeometry().intersects(mainFrame));

    simulation->move(0, 300);
    settle();
    QVERIFY2(near(simulation->pos(), QPoint(0, 300)), qPrintable(describe(simulation->frameGeometry())));
}

void TestSmallScreen::oversizedWindowShrinks_data()
{
    QTest::addColumn<bool>("mainWindow");
    QTest::addColumn<QRect>("frame");

    QTest::newRow("main window taller than the screen, at its top") << true << QRect(0, 0, 440, 1200);
    QTest::newRow("main window taller than the screen, below its top") << true << QRect(100, 200, 440, 1200);
    QTest::newRow("main window larger both ways") << true << QRect(0, 0, 1400, 1000);
    QTest::newRow("simulation window taller than the screen") << false << QRect(0, 0, 557, 1000);
}

// A window larger than its screen is made small enough to lie on it whole;
// the main window's form then scrolls.
void TestSmallScreen::oversizedWindowShrinks()
{
    QFETCH(bool, mainWindow);
    QFETCH(QRect, frame);
    start();
    QWidget *shown = mainWindow ? static_cast<QWidget *>(window) : simulation;
    // Checked before the events run: a window that leaves the screen by
    // no doing of the user's is soon placed again by the window itself.
    shown->setGeometry(frame);
    QVERIFY2(!onScreen(shown->frameGeometry()), qPrintable(describe(shown->frameGeometry())));

    WindowPlacement::keepOnScreen(shown);
    settle();
    QVERIFY2(onScreen(shown->frameGeometry()), qPrintable(describe(shown->frameGeometry())));
}

QTEST_MAIN(TestSmallScreen)
#include "tst_smallscreen.moc"
