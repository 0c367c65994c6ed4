/*
 * Shows the main window, loads its settings, and requires it to be visible after that.
 */
#include <QtTest>
#include "app/MainWindow.h"
#include "support/TestEnvironment.h"
class TestSmoke : public QObject { Q_OBJECT
public: static void initMain() { prepareTestEnvironment(); }
private slots: void starts() { MainWindow w; w.show(); w.loadSettings(); QVERIFY(w.isVisible()); }
};
QTEST_MAIN(TestSmoke)
#include "tst_smoke.moc"
