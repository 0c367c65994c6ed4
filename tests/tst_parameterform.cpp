// The main window's frame and its parameter form: menus and actions, the
// limit interlocks and the recording-interval rules, driven through the
// real controls.

#include <QtTest>

#include <QAction>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSlider>
#include <QSpinBox>

#include "app/MainWindow.h"
#include "support/Named.h"
#include "support/TestEnvironment.h"
#include "support/WindowFixture.h"

namespace {

// Whether an icon answers every request a menu or the window system makes
// as the reference icon does: its sizes, and its pictures in each mode at
// sizes below, at and above those of the file, handed out and painted.
bool sameIcon(const QIcon &icon, const QIcon &reference)
{
    // The sizes are compared first, since an icon built from another file can still look alike at
    // one extent.
    if (icon.availableSizes() != reference.availableSizes())
        return false;
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        for (const int extent : {16, 22, 32, 48}) {
            const QSize size(extent, extent);
            // The size an icon reports decides how much room a menu or button gives it, so it must
            // agree even where the pictures do.
            if (icon.actualSize(size, mode) != reference.actualSize(size, mode))
                return false;
            const QPixmap a = icon.pixmap(size, mode);
            const QPixmap b = reference.pixmap(size, mode);
            // The pixel ratio is compared by itself: equal pixels with another ratio would be
            // drawn at another size.
            if (a.devicePixelRatio() != b.devicePixelRatio() || a.toImage() != b.toImage())
                return false;
            // 60 pixels hold the largest case, 48 plus the offset of 5 = 53, so nothing is clipped
            // away before the comparison.
            QImage paintedA(QSize(60, 60), QImage::Format_ARGB32_Premultiplied);
            QImage paintedB(paintedA.size(), paintedA.format());
            // A new QImage has undefined contents; without the fill the untouched border would
            // make the comparison random.
            paintedA.fill(Qt::transparent);
            paintedB.fill(Qt::transparent);
            QPainter painterA(&paintedA);
            QPainter painterB(&paintedB);
            // Painting away from the origin and in a square target also shows differences in
            // alignment and position, which the pixmaps alone cannot.
            icon.paint(&painterA, QRect(QPoint(3, 5), size), Qt::AlignCenter, mode);
            reference.paint(&painterB, QRect(QPoint(3, 5), size), Qt::AlignCenter, mode);
            // Both painters have to be finished before their images are read.
            painterA.end();
            painterB.end();
            if (paintedA != paintedB)
                return false;
        }
    }
    return true;
}

} // namespace

// init gives each test function, and each row of a table, a window of its own, and cleanup takes
// it down again, so no slider position carries over. The tests set the controls by their object
// names and read back the partner controls, LCDs and hint label, which ties them to the names in
// the form.
class TestParameterForm : public QObject
{
    Q_OBJECT

public:
    static void initMain() { prepareTestEnvironment(); }

private slots:
    void init();
    void cleanup();

    void windowFrame();
    void actions_data();
    void actions();
    void menus();
    void focusOrder();

    void interlocks_data();
    void interlocks();
    void partnerSlotRunsFirst();
    void iceTempHasNoInterlock();
    void hysteresisShowsTenths();
    void timeErrorSpecialText();
    void textLengthsAreLimited();

    void intervalRules_data();
    void intervalRules();
    void intervalFromKeyboard();

private:
    // Looks in the window of the running test, so it may be called only between init and cleanup.
    template<typename T>
    T *child(const char *name) const
    {
        return named<T>(window, name);
    }

    WindowFixture fixture;
    // Borrowed from the fixture: set by init, cleared by cleanup and not deleted here.
    MainWindow *window = nullptr;
};

void TestParameterForm::init()
{
    window = fixture.start();
}

// QtTest calls this after a failed test too, so the next one starts with a new window in any case.
void TestParameterForm::cleanup()
{
    fixture.stop();
    window = nullptr;
}

void TestParameterForm::windowFrame()
{
    // A window straight from its constructor, neither shown nor taken from the fixture, so the
    // size is the one it gives itself.
    MainWindow fresh;
    QCOMPARE(fresh.objectName(), QStringLiteral("MainDialog"));
    QCOMPARE(fresh.windowTitle(), QStringLiteral("Parameter TAUVO V 2.0"));
    QCOMPARE(fresh.size(), QSize(478, 664));
    QVERIFY(!fresh.windowIcon().isNull());
    QCOMPARE(fresh.sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(fresh.sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
}

// The rows fix the German texts with their mnemonics, since a moved ampersand changes the key that
// reaches the entry. An empty shortcut or icon means that the action must have none.
void TestParameterForm::actions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("icon"); // its resource file; empty for none
    QTest::addColumn<bool>("checkable");

    // Rows of texts read best one to a line.
    // clang-format off
    QTest::newRow("load") << "actionLoad" << "Ö&ffnen" << "Ctrl+O" << "Öffnen" << ":/res/resources/open.png" << false;
    QTest::newRow("save") << "actionSave" << "&Speichern" << "Ctrl+S" << "Speichern" << ":/res/resources/save.png" << false;
    QTest::newRow("save as") << "actionSaveAs" << "Speichern &unter" << "" << "Speichern unter" << ":/res/resources/saveas.png" << false;
    QTest::newRow("print") << "actionPrint" << "Drucken" << "Ctrl+P" << "&Drucken" << ":/res/resources/print.png" << false;
    QTest::newRow("pdf") << "actionExportPDF" << "Exportiere PDF" << "" << "Exportiere PDF" << ":/res/resources/exportpdf.png" << false;
    QTest::newRow("export") << "actionExport" << "&Exportiere auf SD-Karte" << ""
                            << "Exportiere auf SD-Karte" << ":/res/resources/export.png" << false;
    QTest::newRow("exit") << "actionExit" << "&Beenden" << "Alt+X" << "Beenden" << ":/res/resources/exit.png" << false;
    QTest::newRow("simulation") << "actionSimulation" << "S&imulation anzeigen" << ""
                                << "Simulation anzeigen" << "" << true;
    QTest::newRow("dock") << "actionDock" << "An&docken" << "" << "Andocken" << "" << true;
    QTest::newRow("help") << "actionHelp" << "&Hilfe" << "F1" << "Hilfe" << ":/res/resources/help.png" << false;
    QTest::newRow("about") << "actionAbout" << "Über" << "" << "Über" << ":/res/resources/about.png" << false;
    // clang-format on
}

void TestParameterForm::actions()
{
    QFETCH(QString, name);
    // Initial states are checked further down, so the actions come from a window that nothing has
    // operated yet.
    MainWindow fresh;
    auto *action = fresh.findChild<QAction *>(name);
    QVERIFY(action);
    QTEST(action->text(), "text");
    // The portable form spells the keys the same on each platform and in each language.
    QTEST(action->shortcut().toString(QKeySequence::PortableText), "shortcut");
    QTEST(action->toolTip(), "toolTip");
    QFETCH(QString, icon);
    // Checks both directions: an icon where the row names one, and none where the column is empty.
    QCOMPARE(action->icon().isNull(), icon.isEmpty());
    if (!icon.isEmpty())
        QVERIFY2(sameIcon(action->icon(), QIcon(icon)), qPrintable(icon));
    QTEST(action->isCheckable(), "checkable");
    // Applies to the checkable actions as well: at the start neither the simulation nor the
    // docking is switched on.
    QVERIFY(action->isEnabled());
    QVERIFY(!action->isChecked());
}

void TestParameterForm::menus()
{
    const QList<QAction *> bar = child<QMenuBar>("menuBar")->actions();
    QCOMPARE(bar.size(), 3);
    QCOMPARE(bar.at(0)->text(), QStringLiteral("&Datei"));
    QCOMPARE(bar.at(1)->text(), QStringLiteral("Simulation"));
    QCOMPARE(bar.at(2)->text(), QStringLiteral("&Hilfe"));

    // Turns a menu into a list of object names with a dash for a separator, so that one comparison
    // covers order, grouping and surplus entries.
    auto entries = [](QMenu *menu) {
        QStringList names;
        for (QAction *a : menu->actions())
            names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        return names;
    };
    QCOMPARE(entries(child<QMenu>("menuText")),
             QStringList({"actionLoad", "actionSave", "actionSaveAs", "-", "actionPrint", "actionExportPDF", "-",
                          "actionExport", "-", "actionExit"}));
    QCOMPARE(entries(child<QMenu>("menuSimulation")), QStringList({"actionSimulation", "actionDock"}));
    QCOMPARE(entries(child<QMenu>("menuHelp")), QStringList({"actionHelp", "actionAbout"}));
}

// Collects the named controls in the order in which the chain reaches them. A control that is out
// of place or not in the chain makes the two lists differ.
void TestParameterForm::focusOrder()
{
    const QStringList expected = {"editDate",     "editTime",      "spinTimeError", "editName",      "editPlace",
                                  "spinHour",     "spinMinute",    "spinSecond",    "slideMinTemp",  "slideMinHumid",
                                  "slideMaxTemp", "slideMaxHumid", "slideIceTemp",  "slideHystTemp", "slideHystHumid"};
    // The chain also holds labels and the editors' inner line edits; only
    // the order in which the named controls come matters.
    QStringList seen;
    QWidget *w = child<QWidget>("editDate");
    // The focus chain is a ring, so the walk ends when it is back at the date. The test stands at
    // the bottom because the first widget is also the last.
    do {
        if (expected.contains(w->objectName()) && !seen.contains(w->objectName()))
            seen << w->objectName();
        w = w->nextInFocusChain();
    } while (w != child<QWidget>("editDate"));
    QCOMPARE(seen, expected);
}

// The rule is that a minimum stays at least one below its maximum: the slider being moved keeps
// its value, and the partner gives way to one above or one below it. The rows start from the
// form's defaults, 5 and 25 degrees, 45 and 55 percent.
void TestParameterForm::interlocks_data()
{
    QTest::addColumn<QString>("moved");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<int>("partnerBefore");
    QTest::addColumn<int>("partnerAfter");

    QTest::newRow("min temp above max pushes max") << "MinTemp" << 30 << "MaxTemp" << 25 << 31;
    // Equality already counts as a conflict: 25 against 25 moves the maximum to 26.
    QTest::newRow("min temp equal to max pushes max") << "MinTemp" << 25 << "MaxTemp" << 25 << 26;
    QTest::newRow("min temp below max leaves it") << "MinTemp" << 24 << "MaxTemp" << 25 << 25;
    // The ranges are offset by one, so the partner has room even at the end: the minimum stops at
    // 39 and the maximum can still go to 40.
    QTest::newRow("min temp at its top") << "MinTemp" << 39 << "MaxTemp" << 25 << 40;
    QTest::newRow("max temp at its bottom") << "MaxTemp" << 1 << "MinTemp" << 5 << 0;
    QTest::newRow("max humid onto min pulls min") << "MaxHumid" << 45 << "MinHumid" << 45 << 44;
    QTest::newRow("min humid over max pushes max") << "MinHumid" << 89 << "MaxHumid" << 55 << 90;
    QTest::newRow("max humid at its bottom") << "MaxHumid" << 11 << "MinHumid" << 45 << 10;
}

void TestParameterForm::interlocks()
{
    QFETCH(QString, moved);
    QFETCH(int, value);
    QFETCH(QString, partner);
    QFETCH(int, partnerBefore);

    auto *partnerSlider = window->findChild<QSlider *>(QStringLiteral("slide") + partner);
    auto *movedSlider = window->findChild<QSlider *>(QStringLiteral("slide") + moved);
    // Makes sure that the defaults are those the row assumes; otherwise a partner that did not
    // move could be taken for one that did.
    QCOMPARE(partnerSlider->value(), partnerBefore);

    movedSlider->setValue(value);
    // The moved slider must not be pushed back by the partner's own interlock.
    QCOMPARE(movedSlider->value(), value);
    QTEST(partnerSlider->value(), "partnerAfter");
    QCOMPARE(window->findChild<QLCDNumber *>(QStringLiteral("lcd") + moved)->intValue(), value);
    QTEST(window->findChild<QLCDNumber *>(QStringLiteral("lcd") + partner)->intValue(), "partnerAfter");
}

void TestParameterForm::partnerSlotRunsFirst()
{
    // The partner's slot runs to its end, LCD included, before the moved
    // slider's own LCD changes.
    auto *minTemp = child<QSlider>("slideMinTemp");
    auto *maxTemp = child<QSlider>("slideMaxTemp");
    auto *lcdMin = child<QLCDNumber>("lcdMinTemp");
    auto *lcdMax = child<QLCDNumber>("lcdMaxTemp");
    QCOMPARE(lcdMin->intValue(), 5);

    // -1 is shown by neither display here and so reveals that the lambda did not run.
    int minLcdWhenMaxDone = -1;
    int maxLcdWhenMaxDone = -1;
    // Slots run in the order in which they were connected. The form connected its own when it was
    // built, so this lambda comes after it and sees the maximum's LCD already updated.
    connect(maxTemp, &QSlider::valueChanged, this, [&](int) {
        minLcdWhenMaxDone = lcdMin->intValue();
        maxLcdWhenMaxDone = lcdMax->intValue();
    });
    // The call nests: 30 on the minimum sets the maximum to 31, whose slot shows 31 and then calls
    // the lambda while the minimum's LCD still reads 5. Only after that does the minimum's slot go
    // on and show 30.
    minTemp->setValue(30);
    QCOMPARE(maxLcdWhenMaxDone, 31);
    QCOMPARE(minLcdWhenMaxDone, 5);
    QCOMPARE(lcdMin->intValue(), 30);
}

void TestParameterForm::iceTempHasNoInterlock()
{
    // 20 lies above the minimum of 5, which would push a limit if the ice temperature took part in
    // the interlock.
    child<QSlider>("slideIceTemp")->setValue(20);
    QCOMPARE(child<QSlider>("slideMinTemp")->value(), 5);
    QCOMPARE(child<QSlider>("slideMaxTemp")->value(), 25);
    QCOMPARE(child<QLCDNumber>("lcdIceTemp")->intValue(), 20);
    child<QSlider>("slideIceTemp")->setValue(-20);
    QCOMPARE(child<QLCDNumber>("lcdIceTemp")->intValue(), -20);
}

void TestParameterForm::hysteresisShowsTenths()
{
    auto *slider = child<QSlider>("slideHystHumid");
    auto *lcd = child<QLCDNumber>("lcdHystHumid");
    slider->setValue(7);
    // The slider counts in tenths, so 7 is shown as 0.7. QCOMPARE allows doubles a tiny relative
    // difference, which the division needs.
    QCOMPARE(lcd->value(), 0.7);
    slider->setValue(50);
    QCOMPARE(lcd->value(), 5.0);
    child<QSlider>("slideHystTemp")->setValue(15);
    QCOMPARE(child<QLCDNumber>("lcdHystTemp")->value(), 1.5);
}

// The lowest value, -199, is shown as a word instead of a number; one step above it the digits are
// back. Values outside the range are clamped, so 500 ends as 199.
void TestParameterForm::timeErrorSpecialText()
{
    auto *spin = child<QSpinBox>("spinTimeError");
    spin->setValue(-199);
    QCOMPARE(spin->text(), QStringLiteral("keine"));
    spin->setValue(-198);
    QCOMPARE(spin->text(), QStringLiteral("-198"));
    spin->setValue(500);
    QCOMPARE(spin->value(), 199);
}

void TestParameterForm::textLengthsAreLimited()
{
    auto *name = child<QLineEdit>("editName");
    auto *place = child<QLineEdit>("editPlace");
    name->clear();
    place->clear();
    name->setFocus();
    // Typed key by key because the length limit acts on input by the user. 48 and 16 are the sizes
    // of the two text fields in the parameter block.
    QTest::keyClicks(name, QString(60, QLatin1Char('n')));
    QCOMPARE(name->text().size(), 48);
    QTest::keyClicks(place, QString(20, QLatin1Char('p')));
    QCOMPARE(place->text().size(), 16);
}

// Three rules meet here: from 2 hours on minutes and seconds are cleared, seconds are dropped
// while minutes are set, and an interval of nothing becomes 1 second. The durations in the hints
// fit about 65536 recordings and years of 365 days: 65536 times 300 s is 227 days and 13 hours.
void TestParameterForm::intervalRules_data()
{
    QTest::addColumn<QList<int>>("start"); // hours, minutes, seconds
    QTest::addColumn<QString>("box");      // the box the user changes
    QTest::addColumn<int>("value");
    QTest::addColumn<QList<int>>("result");
    QTest::addColumn<QString>("hintEnd");

    QTest::newRow("minutes to 0 leaves 1 second")
        << QList<int>{0, 1, 0} << "spinMinute" << 0 << QList<int>{0, 0, 1} << "ca. 18 Stunden erreicht!";
    QTest::newRow("seconds with minutes snap back")
        << QList<int>{0, 5, 0} << "spinSecond" << 30 << QList<int>{0, 5, 0} << "ca. 227 Tagen und 13 Stunden erreicht!";
    // Seconds give way to minutes, not to hours, so a single hour may carry them.
    QTest::newRow("1 h 30 s is allowed") << QList<int>{1, 0, 0} << "spinSecond" << 30 << QList<int>{1, 0, 30}
                                         << "ca. 7 Jahren und 198 Tagen erreicht!";
    QTest::newRow("2 h clears minutes") << QList<int>{0, 30, 0} << "spinHour" << 2 << QList<int>{2, 0, 0}
                                        << "ca. 14 Jahren und 351 Tagen erreicht!";
    QTest::newRow("2 h clears seconds") << QList<int>{0, 0, 45} << "spinHour" << 2 << QList<int>{2, 0, 0}
                                        << "ca. 14 Jahren und 351 Tagen erreicht!";
    QTest::newRow("seconds alone") << QList<int>{0, 0, 1} << "spinSecond" << 15 << QList<int>{0, 0, 15}
                                   << "ca. 11 Tagen und 9 Stunden erreicht!";
    // With the hour gone all three boxes would be 0, and the seconds step in with 1.
    QTest::newRow("hour back to 0 with nothing else")
        << QList<int>{1, 0, 0} << "spinHour" << 0 << QList<int>{0, 0, 1} << "ca. 18 Stunden erreicht!";
}

void TestParameterForm::intervalRules()
{
    QFETCH(QList<int>, start);
    QFETCH(QString, box);
    QFETCH(int, value);
    QFETCH(QList<int>, result);
    QFETCH(QString, hintEnd);

    auto *hour = child<QSpinBox>("spinHour");
    auto *minute = child<QSpinBox>("spinMinute");
    auto *second = child<QSpinBox>("spinSecond");
    // Reach the start state through allowed steps.
    hour->setValue(start.at(0));
    // Minutes come before seconds: from the default 0:30:0 the seconds would snap back to 0. For a
    // start of 0:0:45 the minutes go to 0, which forces 1 second, and then 45 is accepted.
    minute->setValue(start.at(1));
    second->setValue(start.at(2));
    hour->setValue(start.at(0));
    // Confirms that the rules left the start state alone. The extra parentheses keep the commas of
    // the braces from splitting the macro's arguments.
    QCOMPARE((QList<int>{hour->value(), minute->value(), second->value()}), start);

    window->findChild<QSpinBox *>(box)->setValue(value);
    QCOMPARE((QList<int>{hour->value(), minute->value(), second->value()}), result);
    const QString hint = child<QLabel>("labelHintA")->text();
    // Compares the end alone, because the label says more than the duration.
    QVERIFY2(hint.endsWith(hintEnd), qPrintable(hint));
}

void TestParameterForm::intervalFromKeyboard()
{
    // The default 30 minutes; typing 2 hours clears the minutes.
    auto *hour = child<QSpinBox>("spinHour");
    QCOMPARE(child<QSpinBox>("spinMinute")->value(), 30);
    QVERIFY(child<QLabel>("labelHintA")->text().endsWith(QStringLiteral("ca. 3 Jahren und 270 Tagen erreicht!")));
    hour->setFocus();
    // Two steps of the Up key go through 1 hour to 2, where the minutes are cleared, as setValue
    // does in the table above.
    QTest::keyClick(hour, Qt::Key_Up);
    QTest::keyClick(hour, Qt::Key_Up);
    QCOMPARE(hour->value(), 2);
    QCOMPARE(child<QSpinBox>("spinMinute")->value(), 0);
    // 22 kB is 0.02 MB, which one decimal shows as 0.0.
    QVERIFY(child<QLabel>("labelHintA")->text().contains(QStringLiteral("ca. 22 kB (0.0 MB)")));
}

// These tests need widgets, so this main creates a full QApplication.
QTEST_MAIN(TestParameterForm)
#include "tst_parameterform.moc"
