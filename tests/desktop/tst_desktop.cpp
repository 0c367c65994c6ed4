// The windows on a desktop as users have one: a window manager that frames
// every window with a title bar and borders, and a panel that takes a strip
// of the screen. Run by desktop-session.sh, which starts both on an X
// server of its own at a given screen size and scale. Each window is
// checked twice: by what the X server and the window manager say
// (xwininfo, _NET_FRAME_EXTENTS, _NET_WORKAREA, xdotool) and by what Qt
// says. Keys and clicks go through the X server, as a user's do.

#include <QtTest>

#include <QAbstractSlider>
#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLCDNumber>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QWindow>

#include "app/DefaultGeometry.h"
#include "app/HighDpi.h"
#include "app/MainWindow.h"
#include "simulation/SimulationClass.h"
#include "support/ModalDriver.h"
#include "support/Named.h"
#include "support/TestEnvironment.h"
#include "support/WindowFixture.h"

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The numbers after the "=" or "#" of an xprop line.
QVector<qint64> propertyNumbers(const QString &line)
{
    QVector<qint64> numbers;
    const int start = qMax(line.indexOf(QLatin1Char('=')), line.indexOf(QLatin1Char('#')));
    if (start < 0)
        return numbers;
    const QStringList parts = line.mid(start + 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        bool ok = false;
        const qint64 n = part.trimmed().toLongLong(&ok, 0);
        if (ok)
            numbers.append(n);
    }
    return numbers;
}

QVector<qint64> rootProperty(const char *name)
{
    return propertyNumbers(run(QStringLiteral("xprop"), {QStringLiteral("-root"), QLatin1String(name)}));
}

// The area the window manager offers to windows: the screen without the
// panel's strip.
QRect workArea()
{
    const QVector<qint64> n = rootProperty("_NET_WORKAREA");
    return n.size() >= 4 ? QRect(int(n[0]), int(n[1]), int(n[2]), int(n[3])) : QRect();
}

// Where a window's frame lies in screen pixels, from the window manager's
// account: the client area where the X server has it, grown by the frame
// extents. Invalid while the window is not framed.
QRect frameOnScreen(const QWidget *window)
{
    const QString id = QString::number(window->winId());
    const QVector<qint64> extents = propertyNumbers(
        run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")}));
    if (extents.size() != 4)
        return QRect();
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    const auto field = [&info](const QString &name) {
        const QRegularExpression pattern(QRegularExpression::escape(name) + QStringLiteral(":\\s*(-?\\d+)"));
        return pattern.match(info).captured(1).toInt();
    };
    const QRect client(field(QStringLiteral("Absolute upper-left X")), field(QStringLiteral("Absolute upper-left Y")),
                       field(QStringLiteral("Width")), field(QStringLiteral("Height")));
    return client.adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
}

QPoint clientOnScreen(const QWidget *window)
{
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window->winId())});
    const auto field = [&info](const QString &name) {
        const QRegularExpression pattern(QRegularExpression::escape(name) + QStringLiteral(":\\s*(-?\\d+)"));
        return pattern.match(info).captured(1).toInt();
    };
    return QPoint(field(QStringLiteral("Absolute upper-left X")), field(QStringLiteral("Absolute upper-left Y")));
}

WId activeWindow()
{
    return run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed().toULongLong();
}

// The windows the window manager manages, bottom to top.
QVector<qint64> stackingOrder()
{
    return rootProperty("_NET_CLIENT_LIST_STACKING");
}

void xdotool(const QStringList &arguments)
{
    run(QStringLiteral("xdotool"), arguments);
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Every value the user can change in both windows, in a fixed order.
QStringList fieldValues(const QWidget *window)
{
    QStringList values;
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (const QWidget *w : widgets) {
        QString value;
        if (auto *edit = qobject_cast<const QDateTimeEdit *>(w))
            value = edit->dateTime().toString(Qt::ISODate);
        else if (auto *spin = qobject_cast<const QSpinBox *>(w))
            value = QString::number(spin->value());
        else if (auto *line = qobject_cast<const QLineEdit *>(w))
            value = line->text();
        else if (auto *slider = qobject_cast<const QAbstractSlider *>(w))
            value = QString::number(slider->value());
        else if (auto *check = qobject_cast<const QCheckBox *>(w))
            value = check->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
        else if (auto *text = qobject_cast<const QPlainTextEdit *>(w))
            value = text->toPlainText();
        else
            continue;
        values.append(w->objectName() + QLatin1Char('=') + value);
    }
    return values;
}

QSettings testSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmor GmbH"),
                     QStringLiteral("ParameterTAUVO"));
}

} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT

public:
    static void initMain()
    {
        prepareTestEnvironment();
        enableHighDpi();
    }

private slots:
    void initTestCase();
    void cleanup();

    void framesOnScreen_data();
    void framesOnScreen();
    void mainWindowActiveAtStart();
    void readoutClickFocusesSlider_data();
    void readoutClickFocusesSlider();

private:
    void start();
    bool settle();
    void checkFrames(const char *when);

    WindowFixture fixture;
    MainWindow *window = nullptr;
    SimulationClass *simulation = nullptr;
};

void TestDesktop::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "runs on an X desktop only");
    QVERIFY2(workArea().isValid(), "no window manager");
    const QScreen *screen = QGuiApplication::primaryScreen();
    qInfo("screen %s, available %s, scale %g, work area %s", qPrintable(describe(screen->geometry())),
          qPrintable(describe(screen->availableGeometry())), screen->devicePixelRatio(),
          qPrintable(describe(workArea())));
}

void TestDesktop::cleanup()
{
    fixture.stop();
    window = nullptr;
    simulation = nullptr;
    clearTestSettings();
}

void TestDesktop::start()
{
    window = fixture.start(WindowFixture::KeepSettings);
    simulation = window->findChild<SimulationClass *>();
    QVERIFY(simulation);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY2(settle(), "the windows did not come to rest");
}

// Waits until the window manager has framed every shown window and nothing
// has moved for half a second.
bool TestDesktop::settle()
{
    QVector<QRect> last;
    int still = 0;
    for (int round = 0; round < 100; ++round) {
        QTest::qWait(100);
        QVector<QRect> now;
        for (const QWidget *w : {static_cast<QWidget *>(window), static_cast<QWidget *>(simulation)}) {
            if (w->isVisible())
                now.append(frameOnScreen(w));
        }
        const bool framed = std::all_of(now.cbegin(), now.cend(), [](const QRect &r) { return r.isValid(); });
        still = framed && now == last ? still + 1 : 0;
        last = now;
        if (still >= 5)
            return true;
    }
    return false;
}

// Every shown window's frame, title bar and borders included, lies wholly
// in the area the panel leaves, as the window manager and as Qt see it;
// where the area is wide enough for both frames, the docked window does not
// cover the form.
void TestDesktop::checkFrames(const char *when)
{
    const QRect area = workArea();
    const QRect qtArea = QGuiApplication::primaryScreen()->availableGeometry();
    QVector<QRect> frames;
    for (const QWidget *w : {static_cast<QWidget *>(window), static_cast<QWidget *>(simulation)}) {
        if (!w->isVisible())
            continue;
        const QRect frame = frameOnScreen(w);
        const QByteArray what = QByteArray(when) + ", " + w->metaObject()->className();
        QVERIFY2(area.contains(frame),
                 qPrintable(QStringLiteral("%1: frame %2, work area %3")
                                .arg(QString::fromLatin1(what), describe(frame), describe(area))));
        QVERIFY2(qtArea.contains(w->frameGeometry()),
                 qPrintable(QStringLiteral("%1: Qt's frame %2, available %3")
                                .arg(QString::fromLatin1(what), describe(w->frameGeometry()), describe(qtArea))));
        // Qt and the window manager agree on the frame (in screen pixels,
        // to a pixel of rounding).
        const qreal ratio = w->devicePixelRatioF();
        const QRect qtFrame = w->frameGeometry();
        const QRect inPixels(qRound(qtFrame.x() * ratio), qRound(qtFrame.y() * ratio), qRound(qtFrame.width() * ratio),
                             qRound(qtFrame.height() * ratio));
        const int slack = qCeil(ratio);
        QVERIFY2(qAbs(inPixels.top() - frame.top()) <= slack && qAbs(inPixels.left() - frame.left()) <= slack
                     && qAbs(inPixels.height() - frame.height()) <= 2 * slack,
                 qPrintable(QStringLiteral("%1: Qt's frame %2 at scale %3, the window manager's %4")
                                .arg(QString::fromLatin1(what), describe(qtFrame))
                                .arg(ratio)
                                .arg(describe(frame))));
        frames.append(frame);
    }
    // An undocked window stays where the user put it, over the form or not.
    const bool docked = named<QAction>(window, "actionDock")->isChecked();
    if (docked && frames.size() == 2 && frames[0].width() + frames[1].width() + 2 <= area.width()) {
        QVERIFY2(!frames[0].intersects(frames[1]), qPrintable(QStringLiteral("%1: %2 and %3 overlap on %4")
                                                                  .arg(QString::fromLatin1(when), describe(frames[0]),
                                                                       describe(frames[1]), describe(area))));
    }
}

void TestDesktop::framesOnScreen_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("later");

    QTest::newRow("first start") << QString() << QString();
    QTest::newRow("main window stored at the top edge") << QStringLiteral("mainTop") << QString();
    QTest::newRow("main window stored at the bottom edge") << QStringLiteral("mainBottom") << QString();
    QTest::newRow("simulation stored off the right edge, undocked") << QStringLiteral("simRight") << QString();
    QTest::newRow("simulation stored below its minimum size") << QStringLiteral("simSmall") << QString();
    QTest::newRow("simulation hidden, shown later") << QStringLiteral("simHidden") << QStringLiteral("show");
    QTest::newRow("undocked at the top edge, docked later") << QStringLiteral("simTop") << QStringLiteral("dock");
}

void TestDesktop::framesOnScreen()
{
    QFETCH(QString, setup);
    QFETCH(QString, later);

    // Places in Qt's coordinates on this screen, as a start on it (or on a
    // larger one) would have stored them.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize mainSize(qMin(414, screen.width() / 2), qMin(584, screen.height() - 60));
    // The simulation window's built-in size: on a small screen at a large
    // scale it is taller than the screen, which placement must mend.
    const QSize simSize(557, 464);
    {
        QSettings settings = testSettings();
        const auto store = [&](const char *key, const QRect &client) {
            settings.setValue(QLatin1String(key), geometryRecord(client, client, 0, false, false, screen.width()));
        };
        if (setup == QLatin1String("mainTop"))
            store("AppPos", QRect(QPoint(40, 0), mainSize));
        if (setup == QLatin1String("mainBottom"))
            store("AppPos", QRect(QPoint(40, screen.height() - mainSize.height()), mainSize));
        if (setup == QLatin1String("simRight")) {
            settings.setValue(QStringLiteral("SimD"), false);
            store("SimPos", QRect(QPoint(screen.width() - simSize.width() / 2, 40), simSize));
        }
        // Stored on a screen at a smaller scale (or by a user who shrank
        // it there): Qt enlarges it to its minimum size, which on a small
        // screen at a large scale is again taller than the screen.
        if (setup == QLatin1String("simSmall")) {
            settings.setValue(QStringLiteral("SimD"), false);
            store("SimPos", QRect(QPoint(40, 40), QSize(341, 324)));
        }
        if (setup == QLatin1String("simHidden"))
            settings.setValue(QStringLiteral("SimV"), false);
        if (setup == QLatin1String("simTop")) {
            settings.setValue(QStringLiteral("SimD"), false);
            store("SimPos", QRect(QPoint(0, 0), simSize));
        }
    }

    start();
    checkFrames("after start");

    if (later.isEmpty())
        return;
    named<QAction>(window, later == QLatin1String("show") ? "actionSimulation" : "actionDock")->setChecked(true);
    QVERIFY(simulation->isVisible());
    QVERIFY2(settle(), "the windows did not come to rest");
    checkFrames(later == QLatin1String("show") ? "after showing the simulation" : "after docking");
}

// After start the main window is the active one and lies above the
// simulation window, with the focus on the form's first field; a shortcut
// works at once.
void TestDesktop::mainWindowActiveAtStart()
{
    start();
    QVERIFY(simulation->isVisible());

    QCOMPARE(activeWindow(), window->winId());
    const QVector<qint64> stack = stackingOrder();
    const int mainAt = stack.indexOf(qint64(window->winId()));
    const int simAt = stack.indexOf(qint64(simulation->winId()));
    QVERIFY2(mainAt > simAt && simAt >= 0, "the main window is not above the simulation window");
    QTRY_COMPARE(QApplication::activeWindow(), window);
    QCOMPARE(QApplication::focusWidget(), named<QWidget>(window, "editDate"));

    ModalDriver driver;
    driver.then(ModalDriver::cancel());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+o")});
    QTRY_VERIFY_WITH_TIMEOUT(!driver.seen().isEmpty(), 6000);
    QCOMPARE(driver.seen().at(0).title, QStringLiteral("Datei Öffnen"));
}

void TestDesktop::readoutClickFocusesSlider_data()
{
    QTest::addColumn<QByteArray>("readout");
    QTest::addColumn<QByteArray>("slider");

    // The top and the bottom of the form (scrolled to where it scrolls),
    // and both sides of the simulation window.
    QTest::newRow("lcdMinTemp") << QByteArray("lcdMinTemp") << QByteArray("slideMinTemp");
    QTest::newRow("lcdHystHumid") << QByteArray("lcdHystHumid") << QByteArray("slideHystHumid");
    QTest::newRow("lcdTempIn") << QByteArray("lcdTempIn") << QByteArray("sliderTempIn");
    QTest::newRow("lcdHumidOut") << QByteArray("lcdHumidOut") << QByteArray("sliderHumidOut");
}

// A click on an LCD number gives the focus to its slider: digits typed
// next change no field (the clock had the focus before), and the arrow
// keys move that slider.
void TestDesktop::readoutClickFocusesSlider()
{
    QFETCH(QByteArray, readout);
    QFETCH(QByteArray, slider);

    start();
    auto *lcd = named<QLCDNumber>(window, readout.constData());
    auto *target = named<QAbstractSlider>(window, slider.constData());
    QTRY_COMPARE(QApplication::focusWidget(), named<QWidget>(window, "editDate"));

    // Where the form scrolls, the user scrolls to the LCD first.
    for (QWidget *w = lcd->parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(w))
            scroll->ensureWidgetVisible(lcd);
    }
    QTest::qWait(100);
    QWidget *top = lcd->window();
    if (top != window) {
        // The main window lies on top after start: the user brings the
        // simulation window up first and, say, reads the advice text, a
        // field the digits must not reach either.
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(top->winId())});
        QTRY_COMPARE(QApplication::activeWindow(), top);
        named<QWidget>(top, "editHint")->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), named<QWidget>(top, "editHint"));
    }
    const QPoint inWindow = lcd->mapTo(top, lcd->rect().center());
    const qreal ratio = top->devicePixelRatioF();
    const QPoint onScreen = clientOnScreen(top) + QPoint(qRound(inWindow.x() * ratio), qRound(inWindow.y() * ratio));

    const QStringList before = fieldValues(window);
    xdotool({QStringLiteral("mousemove"), QString::number(onScreen.x()), QString::number(onScreen.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("20")});
    QTest::qWait(300);
    QCOMPARE(fieldValues(window), before);
    QCOMPARE(QApplication::focusWidget(), target);

    const int value = target->value();
    const bool up = value < target->maximum();
    xdotool({QStringLiteral("key"), up ? QStringLiteral("Up") : QStringLiteral("Down")});
    QTRY_COMPARE(target->value(), value + (up ? target->singleStep() : -target->singleStep()));
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
