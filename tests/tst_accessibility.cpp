// What a screen reader gets from the windows: a name for every control that
// takes the focus, the hystereses with their real value and unit, and the
// light of the simulation in words.

#include <QtTest>

#include <QAccessible>
#include <QGroupBox>
#include <QLCDNumber>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSlider>

#include "app/MainWindow.h"
#include "dialogs/AboutDialogClass.h"
#include "dialogs/HelpDialogClass.h"
#include "dialogs/HiddenDialogClass.h"
#include "simulation/SimulationClass.h"
#include "support/ModalDriver.h"
#include "support/Named.h"
#include "support/TestEnvironment.h"

namespace {

struct Walk
{
    QStringList unnamed;
    QMap<QString, QStringList> byName; // name -> controls that carry it
    int focusable = 0;
};

QString describe(QAccessibleInterface *iface)
{
    const QObject *object = iface->object();
    return object ? QStringLiteral("%1 %2").arg(QLatin1String(object->metaObject()->className()), object->objectName())
                  : QStringLiteral("role %1").arg(iface->role());
}

// Qt names a control that no label names after its group box; that says
// nothing about the control itself.
QString groupTitle(const QObject *object)
{
    for (const QObject *o = object ? object->parent() : nullptr; o; o = o->parent()) {
        if (auto *group = qobject_cast<const QGroupBox *>(o))
            return group->title();
    }
    return QString();
}

// Walks the accessible tree below iface and records every interface that
// takes the focus, by its name.
void collect(QAccessibleInterface *iface, Walk *walk)
{
    if (!iface || !iface->isValid())
        return;
    if (iface->state().focusable && !iface->state().invisible) {
        ++walk->focusable;
        const QString name = iface->text(QAccessible::Name).trimmed();
        if (name.isEmpty() || name == groupTitle(iface->object()))
            walk->unnamed << describe(iface);
        else
            walk->byName[name] << describe(iface);
    }
    for (int i = 0; i < iface->childCount(); ++i)
        collect(iface->child(i), walk);
}

// Names that several controls share tell a listener nothing.
QStringList shared(const Walk &walk)
{
    QStringList result;
    for (auto it = walk.byName.cbegin(); it != walk.byName.cend(); ++it) {
        if (it.value().size() > 1)
            result << QStringLiteral("\"%1\": %2").arg(it.key(), it.value().join(QStringLiteral(", ")));
    }
    return result;
}

// Qt builds the accessible interfaces on request whether or not an
// assistive technology is listening (the offscreen platform has none, and
// QAccessible::setActive does not switch one on), so the walk sees what a
// screen reader would be given.
Walk walk(QWidget *window)
{
    Walk result;
    collect(QAccessible::queryAccessibleInterface(window), &result);
    return result;
}

QString accessibleText(QWidget *widget, QAccessible::Text which)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(which) : QString();
}

void setReadings(QWidget *sim, int tempIn, int humidIn, int tempOut, int humidOut)
{
    named<QSlider>(sim, "sliderTempIn")->setValue(tempIn);
    named<QSlider>(sim, "sliderHumidIn")->setValue(humidIn);
    named<QSlider>(sim, "sliderTempOut")->setValue(tempOut);
    named<QSlider>(sim, "sliderHumidOut")->setValue(humidOut);
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

public:
    static void initMain() { prepareTestEnvironment(); }

private slots:
    void init();
    void cleanup();

    void windowsNameEveryControl_data();
    void windowsNameEveryControl();
    void dialogsNameEveryControl_data();
    void dialogsNameEveryControl();
    void readingsCarryTheirMeaning();
    void hysteresisDescriptions_data();
    void hysteresisDescriptions();
    void lightsInWords_data();
    void lightsInWords();
    void hysteresisValues_data();
    void hysteresisValues();
    void firstFieldHasTheFocus();
    void focusedScrewShows_data();
    void focusedScrewShows();

private:
    MainWindow *window = nullptr;
    SimulationClass *simulation = nullptr;
};

void TestAccessibility::init()
{
    clearTestSettings();
    window = new MainWindow;
    window->show();
    window->loadSettings();
    simulation = window->findChild<SimulationClass *>();
    QVERIFY(simulation && simulation->isVisible());
}

void TestAccessibility::cleanup()
{
    QLocale::setDefault(QLocale::c());
    window->close();
    delete window;
    window = nullptr;
}

void TestAccessibility::windowsNameEveryControl_data()
{
    QTest::addColumn<bool>("mainWindow");
    QTest::addColumn<int>("controls");
    // Seven sliders, four spin boxes, the date and time fields, two text
    // fields and the check box; four sliders and the advice field.
    QTest::newRow("main window") << true << 16;
    QTest::newRow("simulation window") << false << 5;
}

void TestAccessibility::windowsNameEveryControl()
{
    QFETCH(bool, mainWindow);
    QFETCH(int, controls);
    const Walk found = walk(mainWindow ? static_cast<QWidget *>(window) : simulation);
    QVERIFY2(found.unnamed.isEmpty(), qPrintable(found.unnamed.join(QStringLiteral(", "))));
    QVERIFY2(shared(found).isEmpty(), qPrintable(shared(found).join(QStringLiteral("; "))));
    // A walk that finds fewer controls has lost part of the tree.
    QVERIFY2(found.focusable >= controls, qPrintable(QString::number(found.focusable)));
}

void TestAccessibility::dialogsNameEveryControl_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("about") << "about";
    QTest::newRow("help") << "help";
    QTest::newRow("hidden") << "hidden";
}

void TestAccessibility::dialogsNameEveryControl()
{
    QFETCH(QString, dialog);
    Walk found;
    ModalDriver driver;
    driver.then([&found](QWidget *shown) {
        found = walk(shown);
        ModalDriver::pressOk()(shown);
    });
    // Each dialog runs modally inside its constructor.
    if (dialog == QLatin1String("about"))
        delete new AboutDialogClass(window);
    else if (dialog == QLatin1String("help"))
        delete new HelpDialogClass(window);
    else
        delete new HiddenDialogClass(window);

    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));
    QVERIFY(found.focusable > 0);
    QVERIFY2(found.unnamed.isEmpty(), qPrintable(found.unnamed.join(QStringLiteral(", "))));
    QVERIFY2(shared(found).isEmpty(), qPrintable(shared(found).join(QStringLiteral("; "))));
}

// The LCDs are read by value; their description says what the value is.
void TestAccessibility::readingsCarryTheirMeaning()
{
    // The simulation window's four are the main window's children too.
    const QList<QLCDNumber *> lcds = window->findChildren<QLCDNumber *>();
    QCOMPARE(lcds.size(), 11);
    for (QLCDNumber *lcd : lcds) {
        QCOMPARE(accessibleText(lcd, QAccessible::Name), QString::number(lcd->value()));
        QVERIFY2(!accessibleText(lcd, QAccessible::Description).isEmpty(), qPrintable(lcd->objectName()));
    }
}

void TestAccessibility::hysteresisDescriptions_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<QString>("lcd");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("description");

    QTest::newRow("temperature 15 tenths") << "slideHystTemp"
                                           << "lcdHystTemp" << 15 << false << "1.5 K";
    QTest::newRow("humidity 7 tenths") << "slideHystHumid"
                                       << "lcdHystHumid" << 7 << false << "0.7 g/m³";
    QTest::newRow("whole kelvin as the LCD shows it") << "slideHystTemp"
                                                      << "lcdHystTemp" << 20 << false << "2 K";
    QTest::newRow("zero") << "slideHystHumid"
                          << "lcdHystHumid" << 0 << false << "0 g/m³";
    QTest::newRow("German locale keeps the point") << "slideHystTemp"
                                                   << "lcdHystTemp" << 37 << true << "3.7 K";
}

void TestAccessibility::hysteresisDescriptions()
{
    QFETCH(QString, slider);
    QFETCH(QString, lcd);
    QFETCH(int, value);
    QFETCH(bool, german);
    QFETCH(QString, description);

    if (german)
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto *control = named<QSlider>(window, qPrintable(slider));
    // Away and back, so the value is really set by this row.
    control->setValue(value == control->maximum() ? 0 : control->maximum());
    control->setValue(value);

    QCOMPARE(accessibleText(control, QAccessible::Description), description);
    // The LCD beside the slider reads the same number.
    QCOMPARE(accessibleText(named<QLCDNumber>(window, qPrintable(lcd)), QAccessible::Name),
             description.section(QLatin1Char(' '), 0, 0));
}

void TestAccessibility::lightsInWords_data()
{
    QTest::addColumn<QList<int>>("readings");
    QTest::addColumn<QString>("text");

    QTest::newRow("green: should air") << QList<int>{15, 75, 5, 85}
                                       << QString::fromUtf8("Anzeige: grün – Es sollte gelüftet werden");
    QTest::newRow("yellow: can air") << QList<int>{20, 50, 15, 50}
                                     << QString::fromUtf8("Anzeige: gelb – Es kann gelüftet werden");
    QTest::newRow("red: would worsen") << QList<int>{20, 70, 25, 90}
                                       << QString::fromUtf8("Anzeige: rot – Es sollte nicht gelüftet werden");
    QTest::newRow("red: frost outside") << QList<int>{15, 75, -10, 85}
                                        << QString::fromUtf8("Anzeige: rot – Es sollte nicht gelüftet werden");
}

void TestAccessibility::lightsInWords()
{
    QFETCH(QList<int>, readings);
    QFETCH(QString, text);

    setReadings(simulation, readings.at(0), readings.at(1), readings.at(2), readings.at(3));
    auto *picture = named<QLabel>(simulation, "labelPic");
    QCOMPARE(accessibleText(picture, QAccessible::Name), text);

    // The blink changes the lights' pictures, not the words.
    for (int tick = 0; tick < 3; ++tick) {
        QMetaObject::invokeMethod(simulation, "s_timerEvent");
        QCOMPARE(accessibleText(picture, QAccessible::Name), text);
    }
}

void TestAccessibility::hysteresisValues_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("german");
    QTest::addColumn<double>("shown");
    QTest::addColumn<QString>("text");

    QTest::newRow("humidity 7 tenths") << "slideHystHumid" << 7 << false << 0.7 << "0.7 g/m³";
    QTest::newRow("temperature 15 tenths") << "slideHystTemp" << 15 << false << 1.5 << "1.5 K";
    QTest::newRow("whole kelvin") << "slideHystTemp" << 20 << false << 2.0 << "2 K";
    QTest::newRow("German locale keeps the point") << "slideHystHumid" << 13 << true << 1.3 << "1.3 g/m³";
}

// A screen reader reads a slider through its value interface: the number
// the LCD shows, not the tenths the slider counts.
void TestAccessibility::hysteresisValues()
{
    QFETCH(QString, slider);
    QFETCH(int, value);
    QFETCH(bool, german);
    QFETCH(double, shown);
    QFETCH(QString, text);

    if (german)
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto *control = named<QSlider>(window, qPrintable(slider));
    control->setValue(value);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
    QVERIFY(iface && iface->valueInterface());
    QCOMPARE(iface->role(), QAccessible::Slider);
    QCOMPARE(iface->valueInterface()->currentValue().toDouble(), shown);
    QCOMPARE(iface->text(QAccessible::Value), text);
    QCOMPARE(iface->valueInterface()->minimumValue().toDouble(), control->minimum() / 10.0);
    QCOMPARE(iface->valueInterface()->maximumValue().toDouble(), control->maximum() / 10.0);

    // Set through the interface, as a screen reader's user may.
    iface->valueInterface()->setCurrentValue(shown + 0.1);
    QCOMPARE(control->value(), value + 1);
}

void TestAccessibility::firstFieldHasTheFocus()
{
    QCOMPARE(window->focusWidget(), named<QWidget>(window, "editDate"));
}

void TestAccessibility::focusedScrewShows_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("raised");
    QTest::newRow("reached with Tab: raised") << int(Qt::TabFocusReason) << true;
    QTest::newRow("reached with Shift+Tab: raised") << int(Qt::BacktabFocusReason) << true;
    QTest::newRow("clicked: stays flat") << int(Qt::MouseFocusReason) << false;
}

// The screws are flat buttons, which show no focus; one that has the focus
// from the keyboard is drawn raised, and flat again when it loses it.
void TestAccessibility::focusedScrewShows()
{
    QFETCH(int, reason);
    QFETCH(bool, raised);

    bool flatWithFocus = true;
    bool flatAfter = false;
    ModalDriver driver;
    driver.then([&](QWidget *about) {
        auto *screw = named<QPushButton>(about, "hiddenButtonB");
        screw->setFocus(Qt::FocusReason(reason));
        flatWithFocus = screw->isFlat();
        named<QPushButton>(about, "buttonOK")->setFocus(Qt::TabFocusReason);
        flatAfter = screw->isFlat();
        ModalDriver::pressOk()(about);
    });
    delete new AboutDialogClass(window);
    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));
    QCOMPARE(flatWithFocus, !raised);
    QVERIFY(flatAfter);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
