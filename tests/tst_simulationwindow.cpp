/*
 * Exercises the simulation window first on its own, built without a parent, and then together with
 * a main window that docks it and feeds it limits. A test moves sliders or sets limits and then
 * reads back the advice text, the number displays, the lights or the window position, finding the
 * form's objects by name. Blink ticks are fired by hand instead of waited for, and positions are
 * read only after settle(). Each test builds its own windows, so no outcome, blink phase or dock
 * position carries over from one to the next.
 */
#include <QAction>
#include <QLCDNumber>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QtTest>

#include "app/MainWindow.h"
#include "simulation/SimulationClass.h"
#include "support/TestEnvironment.h"
#include "support/WindowFixture.h"
#include "widgets/WindowPlacement.h"

namespace {

// The advice for the start readings, 15°C and 75% inside against 5°C and 85% outside. Tabs
// separate the fields, and the reason stands alone after the last line break, which adviceReason()
// relies on.
const QString WorkedExample = QStringLiteral("Innen:\tTemperatur: 15°C\trel. Feuchte: 75%\tabs. Feuchte: 7.90 g/kg\n"
                                             "Aussen:\tTemperatur: 5°C\trel. Feuchte: 85%\tabs. Feuchte: 4.56 g/kg\n\n"
                                             "Es sollte gelüftet werden!\n\n"
                                             "Lüften (Entfeuchten) würde Bedingungen innen verbessern.");

// Searches the whole tree below parent for an object with this type and name. Callers use the
// result at once without a check, so the warning leaves the missing name in the log when a form
// object has been renamed.
template<typename T>
T *child(const QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

QString adviceReason(const QObject *window)
{
    // Section -1 is the part after the last line break. For WorkedExample that is the sentence
    // beginning "Lüften (Entfeuchten)", so a test can check the reason without repeating the
    // computed humidities.
    return child<QPlainTextEdit>(window, "editHint")->toPlainText().section(QLatin1Char('\n'), -1);
}

// Which of the light images a light shows, by picture content.
QString lightState(const QObject *window, const char *name)
{
    // A label that was never given a picture returns a null pixmap and so a null image. That is
    // the state before the first blink tick, kept apart from "grey", which is a light switched
    // off.
    const QImage shown = child<QLabel>(window, name)->pixmap(Qt::ReturnByValue).toImage();
    if (shown.isNull())
        return QStringLiteral("none");
    for (const char *colour : {"grey", "red", "yellow", "green"}) {
        const QString path = QStringLiteral(":/res/resources/%1_small.png").arg(QLatin1String(colour));
        // The reference goes through QPixmap as the shown picture did, so both images have had the
        // same conversion before QImage compares them, format included.
        if (shown == QPixmap(path).toImage())
            return QLatin1String(colour);
    }
    return QStringLiteral("other");
}

// Red, yellow and green light from top to bottom.
QString lights(const QObject *window)
{
    return lightState(window, "lightRed") + QLatin1Char(' ') + lightState(window, "lightYellow") + QLatin1Char(' ')
           + lightState(window, "lightGreen");
}

// The sliders are set one after another, so the window passes through mixtures of old and new
// readings on the way. A slider that already holds its value emits nothing.
void setReadings(const QObject *window, int tempIn, int humidIn, int tempOut, int humidOut)
{
    child<QSlider>(window, "sliderTempIn")->setValue(tempIn);
    child<QSlider>(window, "sliderHumidIn")->setValue(humidIn);
    child<QSlider>(window, "sliderTempOut")->setValue(tempOut);
    child<QSlider>(window, "sliderHumidOut")->setValue(humidOut);
}

// Lets the platform's own notifications of a move arrive.
void settle()
{
    // Neither call waits for new events; together they drain what is queued now. Tests call this
    // after a move and before reading pos(), also where nothing should move, so that a late move
    // would still be noticed.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The advice the rules give for what both windows show now, computed
// afresh. The window's previous outcome only matters through the
// hystereses; a case where it would decide is refused, so the comparison
// never depends on which outcome came before.
QString freshAdvice(const QWidget &mainWindow, const QWidget &sim)
{
    // Readings and limits come from the sliders, not from the values a test stored or asked for,
    // because the form may move limits that cross each other. What counts is what the user sees.
    VentilationAdvice::Readings readings;
    readings.tempIn = child<QSlider>(&sim, "sliderTempIn")->value();
    readings.humidIn = child<QSlider>(&sim, "sliderHumidIn")->value();
    readings.tempOut = child<QSlider>(&sim, "sliderTempOut")->value();
    readings.humidOut = child<QSlider>(&sim, "sliderHumidOut")->value();
    VentilationAdvice::Limits limits;
    limits.minTemp = child<QSlider>(&mainWindow, "slideMinTemp")->value();
    limits.maxTemp = child<QSlider>(&mainWindow, "slideMaxTemp")->value();
    limits.iceTemp = child<QSlider>(&mainWindow, "slideIceTemp")->value();
    limits.minHumid = child<QSlider>(&mainWindow, "slideMinHumid")->value();
    limits.maxHumid = child<QSlider>(&mainWindow, "slideMaxHumid")->value();
    limits.hystTemp = child<QSlider>(&mainWindow, "slideHystTemp")->value();
    limits.hystHumid = child<QSlider>(&mainWindow, "slideHystHumid")->value();
    // The same case is judged twice, once as if airing had been possible before and once as if it
    // would have made things worse. Equal texts show that the hystereses do not decide it.
    const QString calm = VentilationAdvice::evaluate(readings, limits, CanAir).text;
    const QString sticky = VentilationAdvice::evaluate(readings, limits, WouldWorsen).text;
    if (calm != sticky)
        qWarning("the previous outcome decides this case");
    // An empty result cannot equal advice on display, so the caller's comparison fails on an
    // ambiguous case instead of passing by chance.
    return calm == sticky ? calm : QString();
}

// The main window's frame position moved right by its client width and 16
// pixels, and down by 16: with the built-in frame at (112, 114) and a
// client 414 wide, (542, 130).
QPoint dockPointOf(const QWidget &mainWindow)
{
    return mainWindow.pos() + QPoint(mainWindow.width() + 16, 16);
}

} // namespace

// Lets ParameterValues travel through QVariant as a test data column. The macro has to stand
// outside the unnamed namespace and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(ParameterValues)

class TestSimulationWindow : public QObject
{
    Q_OBJECT

public:
    // Docking by the usual rule needs a screen on which both windows fit.
    static void initMain()
    {
        // QTEST_MAIN calls initMain() before it creates the application object, so what is
        // prepared here is in place when the platform and its screen start up.
        prepareTestEnvironment();
        useScreenHeight(1200);
    }

private slots:
    // Without a parent no main window supplies limits, so the advice shown here rests on the
    // window's own start values.
    void startsHiddenWithReadingsAndAdvice()
    {
        SimulationClass sim(nullptr);

        QVERIFY(!sim.isVisible());
        QCOMPARE(sim.windowTitle(), QStringLiteral("Simulation"));
        QCOMPARE(sim.size(), QSize(604, 480));
        QVERIFY(!sim.windowIcon().isNull());
        QCOMPARE(child<QLCDNumber>(&sim, "lcdTempIn")->intValue(), 15);
        QCOMPARE(child<QLCDNumber>(&sim, "lcdHumidIn")->intValue(), 75);
        QCOMPARE(child<QLCDNumber>(&sim, "lcdTempOut")->intValue(), 5);
        QCOMPARE(child<QLCDNumber>(&sim, "lcdHumidOut")->intValue(), 85);
        QCOMPARE(child<QPlainTextEdit>(&sim, "editHint")->toPlainText(), WorkedExample);
        // No event loop has run since construction, so the timer has not ticked and the labels
        // hold no picture yet.
        QCOMPARE(lights(&sim), QStringLiteral("none none none"));

        // Only direct children are searched, so a timer deeper inside one of the widgets cannot be
        // mistaken for the window's own.
        const QTimer *timer = sim.findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        QVERIFY(!timer->isSingleShot());
        // One tick a second. As ticks alternate between dark and lit, a light comes on every
        // second tick, which makes a full blink two seconds long.
        QCOMPARE(timer->interval(), 1000);
    }

    // The device picture's light sockets must stay under the lights.
    void lightsSitInTheirSockets_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("initial size") << QSize(604, 480);
        QTest::newRow("large") << QSize(1200, 900);
        QTest::newRow("wide and low") << QSize(1000, 420);
        QTest::newRow("below the minimum") << QSize(200, 150);
    }

    void lightsSitInTheirSockets()
    {
        QFETCH(QSize, size);
        SimulationClass sim(nullptr);
        sim.resize(size);
        sim.show();
        // The layout gets its final geometry when the window is shown, so the rectangles below
        // mean nothing before that.
        QVERIFY(QTest::qWaitForWindowExposed(&sim));

        const QLabel *picture = child<QLabel>(&sim, "labelPic");
        // Geometry is relative to the parent. Picture and lights share one parent, so the fixed
        // rectangles can be compared directly and hold whatever the size of the window around
        // them.
        QCOMPARE(picture->parentWidget()->objectName(), QStringLiteral("widgetMiddle"));
        QCOMPARE(picture->geometry(), QRect(0, 0, 172, 300));
        // The lights are 12 pixels high and start 13 apart, at 57, 70 and 83, which leaves one
        // pixel between neighbours. Moving one means checking it against the sockets drawn in the
        // picture.
        QCOMPARE(child<QLabel>(&sim, "lightRed")->geometry(), QRect(91, 57, 12, 12));
        QCOMPARE(child<QLabel>(&sim, "lightYellow")->geometry(), QRect(91, 70, 12, 12));
        QCOMPARE(child<QLabel>(&sim, "lightGreen")->geometry(), QRect(91, 83, 12, 12));
        for (const char *light : {"lightRed", "lightYellow", "lightGreen"})
            QCOMPARE(child<QLabel>(&sim, light)->parentWidget(), picture->parentWidget());
    }

    void slidersReachTheirEnds_data()
    {
        // Slider and display are named per row, and value is the end of the slider's range. The
        // last column is the piece of advice text that has to show the same number.
        QTest::addColumn<QString>("slider");
        QTest::addColumn<QString>("lcd");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("shown");

        QTest::newRow("indoor temperature 0") << "sliderTempIn"
                                              << "lcdTempIn" << 0 << "Temperatur: 0°C";
        QTest::newRow("indoor temperature 40") << "sliderTempIn"
                                               << "lcdTempIn" << 40 << "Temperatur: 40°C";
        QTest::newRow("indoor humidity 0") << "sliderHumidIn"
                                           << "lcdHumidIn" << 0 << "rel. Feuchte: 0%";
        QTest::newRow("indoor humidity 100") << "sliderHumidIn"
                                             << "lcdHumidIn" << 100 << "rel. Feuchte: 100%";
        QTest::newRow("outdoor temperature -30") << "sliderTempOut"
                                                 << "lcdTempOut" << -30 << "Temperatur: -30°C";
        QTest::newRow("outdoor temperature 40") << "sliderTempOut"
                                                << "lcdTempOut" << 40 << "Temperatur: 40°C";
        QTest::newRow("outdoor humidity 0") << "sliderHumidOut"
                                            << "lcdHumidOut" << 0 << "rel. Feuchte: 0%";
        QTest::newRow("outdoor humidity 100") << "sliderHumidOut"
                                              << "lcdHumidOut" << 100 << "rel. Feuchte: 100%";
    }

    void slidersReachTheirEnds()
    {
        QFETCH(QString, slider);
        QFETCH(QString, lcd);
        QFETCH(int, value);
        QFETCH(QString, shown);

        SimulationClass sim(nullptr);
        auto *control = sim.findChild<QSlider *>(slider);
        auto *display = sim.findChild<QLCDNumber *>(lcd);
        // QLCDNumber emits overflow() when a number needs more digits than it has. The rows with
        // -30 and 100 need three places, so they are the ones to watch if the digit count changes.
        QSignalSpy overflow(display, SIGNAL(overflow()));

        // One step beyond the end must be held at the end.
        control->setValue(value + (value > 0 ? 1 : -1));
        // The step beyond was -1 for 0, 41 for 40 and -31 for -30, and the slider has to hold each
        // at its end.
        QCOMPARE(control->value(), value);
        QCOMPARE(display->intValue(), value);
        QVERIFY(overflow.isEmpty());

        const QStringList lines = child<QPlainTextEdit>(&sim, "editHint")->toPlainText().split(QLatin1Char('\n'));
        // The first line describes the room and the second the outside, chosen by the ending of
        // the display's name. The label in the expected text matters too: "rel. Feuchte: 0%" is
        // not found in "rel. Feuchte: 100%", while "0%" alone would be.
        const QString line = lcd.endsWith(QLatin1String("In")) ? lines.at(0) : lines.at(1);
        QVERIFY2(line.contains(shown), qPrintable(line));
    }

    void limitsReachTheAdvice_data()
    {
        // Held as int, not LimitKind, so that a row can also carry a code that names no limit.
        // Each value is picked against the start readings: 20 is above the room's 15°C, 80 above
        // its 75%, and 6 above the 5°C outside.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("reason");

        QTest::newRow("MinTemp above the room") << int(MinTemp) << 20 << "Innen ist es schon jetzt zu kalt.";
        QTest::newRow("MaxHumid above the room") << int(MaxHumid) << 80 << "Messwerte im Raum sind optimal.";
        QTest::newRow("IceTemp above outside") << int(IceTemp) << 6 << "Aussentemperatur niedriger als Frostschutz.";
        QTest::newRow("MinHumid above the room")
            << int(MinHumid) << 80 << "Lüften würde Bedingungen innen noch verschlechtern.";
        QTest::newRow("unknown code keeps the limits")
            << 7 << 80 << "Lüften (Entfeuchten) würde Bedingungen innen verbessern.";
    }

    // Every limit is evaluated at once, and an evaluation replaces text the
    // user typed.
    void limitsReachTheAdvice()
    {
        QFETCH(int, kind);
        QFETCH(int, value);
        QFETCH(QString, reason);

        SimulationClass sim(nullptr);
        auto *edit = child<QPlainTextEdit>(&sim, "editHint");
        edit->setPlainText(QStringLiteral("Notiz"));
        // Called by name in the same thread, the slot runs before invokeMethod returns. A blink
        // tick must leave the note alone, since it does not evaluate anything.
        QMetaObject::invokeMethod(&sim, "s_timerEvent");
        QCOMPARE(edit->toPlainText(), QStringLiteral("Notiz"));

        sim.setLimit(LimitKind(kind), value);
        // The row with the unknown code needs the note replaced as well: the limits stay as they
        // were, but the advice is still laid out again. Otherwise the last line would still read
        // "Notiz".
        QCOMPARE(adviceReason(&sim), reason);
    }

    void hysteresisChangeAppliesAtOnce()
    {
        SimulationClass sim(nullptr);
        // Outside air at 12°C and 95% would make the room worse, and this outcome becomes the
        // previous one for the next evaluation.
        setReadings(&sim, 15, 75, 12, 95);
        QCOMPARE(adviceReason(&sim), QStringLiteral("Lüften würde Bedingungen innen noch verschlechtern."));
        // At 90% airing would already help, as the last check of this test shows, but the humidity
        // hysteresis holds the earlier verdict.
        child<QSlider>(&sim, "sliderHumidOut")->setValue(90);
        QCOMPARE(adviceReason(&sim), QStringLiteral("Lüften würde Bedingungen innen noch verschlechtern."));

        // No reading changes here. Taking the hysteresis away is enough to turn the advice, so
        // setLimit() has to evaluate without waiting for a slider.
        sim.setLimit(HystHumid, 0);
        QCOMPARE(adviceReason(&sim), QStringLiteral("Lüften (Entfeuchten) würde Bedingungen innen verbessern."));
    }

    void blink_data()
    {
        // The indoor temperature stays at 15°C in all rows. The expected lights are listed red,
        // yellow, green, as lights() returns them.
        QTest::addColumn<int>("humidIn");
        QTest::addColumn<int>("tempOut");
        QTest::addColumn<int>("humidOut");
        QTest::addColumn<QString>("lit");

        QTest::newRow("ShouldAir lights green") << 75 << 5 << 85 << "grey grey green";
        QTest::newRow("CanAir lights yellow") << 50 << 5 << 85 << "grey yellow grey";
        QTest::newRow("WouldWorsen lights red") << 75 << 12 << 95 << "red grey grey";
        QTest::newRow("FrostOutside lights red") << 75 << -30 << 85 << "red grey grey";
    }

    void blink()
    {
        QFETCH(int, humidIn);
        QFETCH(int, tempOut);
        QFETCH(int, humidOut);
        QFETCH(QString, lit);

        SimulationClass sim(nullptr);
        QTimer *timer = sim.findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
        setReadings(&sim, 15, humidIn, tempOut, humidOut);
        // New readings change the outcome but touch no light; only a tick does.
        QCOMPARE(lights(&sim), QStringLiteral("none none none"));

        const QString dark = QStringLiteral("grey grey grey");
        // The first tick is a dark one, then lit and dark alternate. Going round twice shows that
        // the phase keeps changing and the same light returns.
        for (const QString &expected : {dark, lit, dark, lit}) {
            // Emitting the timer's own signal tests its connection as well as the slot. It also
            // works after the first tick has put the timer of this hidden window to sleep.
            QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
            QCOMPARE(lights(&sim), expected);
        }
    }

    // Nobody sees the lights of a hidden window: its timer sleeps from the
    // first tick that finds it hidden, or from hiding it, until it is shown.
    void blinkTimerSleepsWhileHidden()
    {
        SimulationClass sim(nullptr);
        QTimer *timer = sim.findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
        // The timer runs from construction, although the window has never been shown; the tick
        // below is what finds it hidden.
        QVERIFY(timer->isActive());
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
        QVERIFY(!timer->isActive());

        sim.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sim));
        QVERIFY(timer->isActive());
        // The same tick that stopped the timer of the hidden window must keep it running now.
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
        QVERIFY(timer->isActive());

        // Closing stops the timer at once, without another tick. The second show() starts it again
        // before the window is exposed, so the check needs no wait.
        sim.close();
        QVERIFY(!timer->isActive());
        sim.show();
        QVERIFY(timer->isActive());
    }

    // The timer only reads the outcome, so a new one shows on the next tick
    // that lights anything.
    void changedOutcomeShowsOnNextLitTick()
    {
        SimulationClass sim(nullptr);
        QMetaObject::invokeMethod(&sim, "s_timerEvent");
        QMetaObject::invokeMethod(&sim, "s_timerEvent");
        QCOMPARE(lights(&sim), QStringLiteral("grey grey green"));

        // At 50% the outcome changes from ShouldAir to CanAir. The green light stays through the
        // change, the third tick is dark and the fourth shows yellow.
        child<QSlider>(&sim, "sliderHumidIn")->setValue(50);
        QCOMPARE(lights(&sim), QStringLiteral("grey grey green"));
        QMetaObject::invokeMethod(&sim, "s_timerEvent");
        QCOMPARE(lights(&sim), QStringLiteral("grey grey grey"));
        QMetaObject::invokeMethod(&sim, "s_timerEvent");
        QCOMPARE(lights(&sim), QStringLiteral("grey yellow grey"));
    }

    void docking()
    {
        SimulationClass sim(nullptr);
        sim.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sim));
        sim.move(300, 200);
        settle();
        QCOMPARE(sim.pos(), QPoint(300, 200));

        // Without a dock position from the main window, docking goes to (0, 0).
        sim.s_dock(true);
        settle();
        QCOMPARE(sim.pos(), QPoint(0, 0));
        sim.s_dock(false);
        sim.move(300, 200);
        settle();
        QCOMPARE(sim.pos(), QPoint(300, 200));

        // Undocked, a dock position is only recorded ...
        sim.setDockPosition(QPoint(700, 100));
        settle();
        QCOMPARE(sim.pos(), QPoint(300, 200));
        // ... and docking moves there.
        sim.s_dock(true);
        settle();
        QCOMPARE(sim.pos(), QPoint(700, 100));

        // While docked, a new dock position moves the window at once, with no further call to
        // s_dock().
        sim.setDockPosition(QPoint(720, 130));
        settle();
        QCOMPARE(sim.pos(), QPoint(720, 130));

        // A docked window the user drags away stays where it was put, until
        // the main window moves again or is placed anew.
        sim.move(50, 60);
        settle();
        QCOMPARE(sim.pos(), QPoint(50, 60));
        sim.setDockPosition(QPoint(740, 150));
        settle();
        QCOMPARE(sim.pos(), QPoint(740, 150));
        // The window is dragged away a second time, and no new dock position follows. dockAgain()
        // has to bring it back to the last one recorded, (740, 150).
        sim.move(50, 60);
        settle();
        sim.dockAgain();
        settle();
        QCOMPARE(sim.pos(), QPoint(740, 150));

        // Undocking leaves the window where it is; it does not return to a place it had before
        // docking. From then on it can be moved freely.
        sim.s_dock(false);
        settle();
        QCOMPARE(sim.pos(), QPoint(740, 150));
        sim.move(50, 60);
        settle();
        QCOMPARE(sim.pos(), QPoint(50, 60));
    }

    void closingHidesAndKeepsState_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("title-bar close") << false;
        QTest::newRow("Escape key") << true;
    }

    void closingHidesAndKeepsState()
    {
        QFETCH(bool, byEscape);

        SimulationClass sim(nullptr);
        sim.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sim));
        // All four readings differ from the start values 15, 75, 5 and 85, so a window that reset
        // itself on closing or showing would be caught below.
        setReadings(&sim, 22, 60, -12, 70);
        auto *edit = child<QPlainTextEdit>(&sim, "editHint");
        const QString text = edit->toPlainText();
        // The key goes to the advice field, not to the window, so Escape has to get past the
        // editor as well. Either way of closing must report exactly once.
        QSignalSpy closed(&sim, SIGNAL(simulationClosed()));

        if (byEscape)
            QTest::keyClick(edit, Qt::Key_Escape);
        else
            QVERIFY(sim.close());

        QCOMPARE(closed.count(), 1);
        QVERIFY(!sim.isVisible());

        sim.show();
        QVERIFY(sim.isVisible());
        // Showing the window again is not a close, so the count stays at one.
        QCOMPARE(closed.count(), 1);
        QCOMPARE(child<QLCDNumber>(&sim, "lcdTempIn")->intValue(), 22);
        QCOMPARE(child<QLCDNumber>(&sim, "lcdHumidIn")->intValue(), 60);
        QCOMPARE(child<QLCDNumber>(&sim, "lcdTempOut")->intValue(), -12);
        QCOMPARE(child<QLCDNumber>(&sim, "lcdHumidOut")->intValue(), 70);
        QCOMPARE(edit->toPlainText(), text);
    }

    // First start: the main window shows and docks the simulation window
    // and keeps it at its right edge.
    void followsTheMainWindow()
    {
        WindowFixture fixture;
        MainWindow &w = *fixture.start();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        settle();

        auto *sim = w.findChild<SimulationClass *>();
        QVERIFY(sim);
        QVERIFY(sim->isVisible());
        QCOMPARE(sim->pos(), dockPointOf(w));
        QCOMPARE(child<QPlainTextEdit>(sim, "editHint")->toPlainText(), WorkedExample);

        // Each step takes the present position as its new start, so an expected offset covers just
        // the one change made after it.
        QPoint before = sim->pos();
        w.move(w.pos() + QPoint(30, 20));
        settle();
        QCOMPARE(sim->pos(), before + QPoint(30, 20));

        before = sim->pos();
        // The dock point contains the main window's width, so 40 pixels more move the simulation
        // window 40 to the right.
        w.resize(w.width() + 40, w.height());
        settle();
        QCOMPARE(sim->pos(), before + QPoint(40, 0));

        before = sim->pos();
        // The height does not enter the dock point, so a taller main window moves nothing. This
        // leaves "before" valid for the undocked check further down.
        w.resize(w.width(), w.height() + 50);
        settle();
        QCOMPARE(sim->pos(), before);

        auto *actionDock = child<QAction>(&w, "actionDock");
        actionDock->setChecked(false);
        w.move(w.pos() + QPoint(-25, 10));
        settle();
        QCOMPARE(sim->pos(), before);

        // The main window moved while undocked. Docking again has to use its present place, not
        // the one from when the dock was released.
        actionDock->setChecked(true);
        settle();
        QCOMPARE(sim->pos(), dockPointOf(w));

        // The form's limits reach the window.
        child<QSlider>(&w, "slideMaxHumid")->setValue(80);
        QCOMPARE(adviceReason(sim), QStringLiteral("Messwerte im Raum sind optimal."));
    }

    // The advice is laid out once per batch of changes (a fill of the form
    // changes the limits a dozen times), yet what the window shows is always
    // what the rules give for what both windows show, at start and after
    // every single change.
    void adviceAlwaysMatchesTheReadingsAndLimits_data()
    {
        QTest::addColumn<ParameterValues>("stored");
        // Every row starts from a fresh copy of the built-in values, so it differs from them only
        // in the fields it names.
        const ParameterValues base = ParameterBlock::defaultBlock().decode();
        QTest::newRow("built-in block") << base;
        ParameterValues v = base;
        v.maxHumid = 80;
        QTest::newRow("wide humidity band: can air") << v;
        v = base;
        v.minTemp = 30;
        v.maxTemp = 20;
        v.minHumid = 70;
        v.maxHumid = 60;
        QTest::newRow("crossed limits moved by the fill") << v;
        v = base;
        v.iceTemp = 10;
        QTest::newRow("frost protection above the outdoor reading") << v;
        // On its way the fill passes a band around the room's humidity
        // (45 to 81 %: can air) before the band ends above it.
        v = base;
        // The band ends at 80 to 90%, above the room's 75%, so the final advice must not keep a
        // verdict from the passing state.
        v.minHumid = 80;
        v.maxHumid = 90;
        QTest::newRow("humidity band passes the reading on its way") << v;
    }

    void adviceAlwaysMatchesTheReadingsAndLimits()
    {
        QFETCH(ParameterValues, stored);
        clearTestSettings();
        {
            // The inner block ends the life of this QSettings, which writes the file before the
            // main window reads it. Organisation and application name must match those the program
            // uses, or loadSettings() would not find the block.
            QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmor GmbH"),
                               QStringLiteral("ParameterTAUVO"));
            settings.setValue(QStringLiteral("Settings"), ParameterBlock::encode(stored).toByteArray());
        }
        // As the program starts (WindowFixture does the same), with the
        // advice watched from before the stored block fills the form.
        MainWindow w;
        auto *sim = w.findChild<SimulationClass *>();
        QVERIFY(sim);
        auto *edit = child<QPlainTextEdit>(sim, "editHint");
        QCOMPARE(edit->toPlainText(), WorkedExample);
        QSignalSpy laidOut(edit, &QPlainTextEdit::textChanged);
        w.show();
        w.loadSettings();
        // Zero is accepted too, as a stored block may lead to the very text already shown. More
        // than one would mean that states in the middle of the fill were laid out.
        QVERIFY2(laidOut.count() <= 1, qPrintable(QString::number(laidOut.count())));
        QCOMPARE(edit->toPlainText(), freshAdvice(w, *sim));

        // One change at a time, in either window.
        const struct
        {
            // The changes build on one another and nothing is reset between them, so their order
            // is part of the test. A minimum humidity of 85 after a maximum of 80, for instance,
            // asks for crossed limits.
            const QWidget *window;
            const char *slider;
            int value;
        } changes[] = {
            {&w, "slideMaxHumid", 80},  {&w, "slideMinHumid", 85},  {sim, "sliderHumidIn", 20},
            {&w, "slideMinTemp", 25},   {sim, "sliderTempOut", 30}, {sim, "sliderHumidOut", 95},
            {&w, "slideIceTemp", 20},   {&w, "slideMaxTemp", 12},   {sim, "sliderTempIn", 2},
            {&w, "slideHystHumid", 50}, {sim, "sliderHumidIn", 50},
        };
        for (const auto &change : changes) {
            // No events are processed between the change and the comparison, so a single change
            // has to reach the advice text before setValue() returns. The slider's name is the
            // failure message and tells which step broke.
            child<QSlider>(change.window, change.slider)->setValue(change.value);
            QVERIFY2(edit->toPlainText() == freshAdvice(w, *sim), change.slider);
        }
    }

    void tabLeavesTheAdviceField_data()
    {
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<QString>("next");
        // The window's own order: advice, then the four sliders.
        QTest::newRow("Tab") << false << "sliderTempIn";
        // The advice field comes first in the order, so going backwards wraps round to the last
        // slider.
        QTest::newRow("Shift+Tab") << true << "sliderHumidOut";
    }

    // A keyboard user must not be caught in the advice field: a tab in the
    // advice text means nothing, so Tab moves on, the field stays editable.
    void tabLeavesTheAdviceField()
    {
        QFETCH(bool, backwards);
        QFETCH(QString, next);

        SimulationClass window(nullptr);
        SimulationClass *sim = &window;
        sim->show();
        QVERIFY(QTest::qWaitForWindowExposed(sim));
        // Only the active window has a focus widget, so without this wait the focus checks below
        // would find none.
        sim->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(sim));
        auto *hint = child<QPlainTextEdit>(sim, "editHint");
        hint->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), hint);
        const QString advice = hint->toPlainText();

        // QWidget takes Tab with Shift held as a step backwards, so one key serves both rows.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
        // An unchanged text shows that the key moved the focus and did not also put a tab into the
        // advice.
        QCOMPARE(hint->toPlainText(), advice);
        QVERIFY(!hint->isReadOnly());
    }

    void closingUnchecksTheMenuAction_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("title-bar close") << false;
        QTest::newRow("Escape key") << true;
    }

    void closingUnchecksTheMenuAction()
    {
        QFETCH(bool, byEscape);

        WindowFixture fixture;
        MainWindow &w = *fixture.start();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *sim = w.findChild<SimulationClass *>();
        auto *actionSimulation = child<QAction>(&w, "actionSimulation");
        QVERIFY(actionSimulation->isChecked());

        if (byEscape)
            QTest::keyClick(child<QPlainTextEdit>(sim, "editHint"), Qt::Key_Escape);
        else
            QVERIFY(sim->close());
        // Checked without settle(): the action has to be unchecked by the time the closing call
        // returns, or the menu would offer to hide a window that is already gone.
        QVERIFY(!actionSimulation->isChecked());
        QVERIFY(!sim->isVisible());

        // The main window moves while the simulation window is hidden. Checking the action again
        // must show it beside the new place, not where it was closed.
        w.move(w.pos() + QPoint(15, 5));
        actionSimulation->setChecked(true);
        settle();
        QVERIFY(sim->isVisible());
        QCOMPARE(sim->pos(), dockPointOf(w));
    }
};

// Creates the application and runs the private slots as tests. The generated moc code is included
// after it because the Q_OBJECT class is defined in this source and has no header of its own.
QTEST_MAIN(TestSimulationWindow)
#include "tst_simulationwindow.moc"
