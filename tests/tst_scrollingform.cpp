// The windows' forms scroll only where the screen is too small for them.
// Runs on a screen 1200 pixels high, where both windows fit with room to
// spare; a field made too tall for it crowds a window while it is shown.

#include <QtTest>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QScrollBar>

#include "app/MainWindow.h"
#include "simulation/SimulationClass.h"
#include "support/Named.h"
#include "support/TestEnvironment.h"
#include "support/WindowFixture.h"
#include "widgets/FormScrollArea.h"

class TestScrollingForm : public QObject
{
    Q_OBJECT

public:
    static void initMain()
    {
        prepareTestEnvironment();
        useScreenHeight(1200);
    }

private slots:
    void initTestCase();
    void plainWhereTheScreenHasRoom();
    void crowdedLaterScrolls_data();
    void crowdedLaterScrolls();

private:
    WindowFixture fixture;
};

// The font Qt gives widgets on a Linux desktop, as the other window tests.
void TestScrollingForm::initTestCase()
{
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
}

void TestScrollingForm::plainWhereTheScreenHasRoom()
{
    MainWindow *window = fixture.start();
    auto *simulation = window->findChild<SimulationClass *>();
    QVERIFY(simulation);
    QTRY_VERIFY(simulation->isVisible());
    QVERIFY(window->findChildren<FormScrollArea *>().isEmpty());
    QVERIFY(simulation->findChildren<FormScrollArea *>().isEmpty());
    QCOMPARE(window->centralWidget()->objectName(), QStringLiteral("centralWidget"));
}

void TestScrollingForm::crowdedLaterScrolls_data()
{
    QTest::addColumn<bool>("simulationWindow");
    QTest::addColumn<QByteArray>("grows");
    QTest::addColumn<QByteArray>("focused");

    QTest::newRow("main window") << false << QByteArray("labelHint") << QByteArray("editName");
    QTest::newRow("simulation window") << true << QByteArray("labelInside") << QByteArray("editHint");
}

void TestScrollingForm::crowdedLaterScrolls()
{
    QFETCH(bool, simulationWindow);
    QFETCH(QByteArray, grows);
    QFETCH(QByteArray, focused);

    MainWindow *window = fixture.start();
    QWidget *top = window;
    if (simulationWindow) {
        top = window->findChild<SimulationClass *>();
        QTRY_VERIFY(top->isVisible());
    }
    QVERIFY(top->findChildren<FormScrollArea *>().isEmpty());
    QWidget *field = named<QWidget>(top, focused.constData());
    top->activateWindow();
    field->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(top->focusWidget(), field);

    const QRect room = top->screen()->availableGeometry();
    named<QWidget>(top, grows.constData())->setMinimumHeight(room.height() + 200);
    QTRY_COMPARE(top->findChildren<FormScrollArea *>().size(), 1);

    auto *area = top->findChild<FormScrollArea *>();
    QTRY_VERIFY(area->isVisible());
    QVERIFY(area->isAncestorOf(field));
    QVERIFY(field->isVisible());
    QCOMPARE(top->focusWidget(), field);
    // The window takes the room there is and the form scrolls in it.
    QTRY_VERIFY2(top->frameGeometry().height() <= room.height(),
                 qPrintable(QStringLiteral("%1 px high in %2").arg(top->frameGeometry().height()).arg(room.height())));
    QVERIFY(area->verticalScrollBar()->maximum() > 0);
}

QTEST_MAIN(TestScrollingForm)
#include "tst_scrollingform.moc"
