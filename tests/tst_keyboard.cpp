// The program without a mouse: from the start to a written PDF with keys
// alone, through the menu, the print preview and Qt's print dialog.

#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewDialog>

#include "app/MainWindow.h"
#include "support/ModalDriver.h"
#include "support/Named.h"
#include "support/TestEnvironment.h"
#include "support/WindowFixture.h"

namespace {

// The window that takes key presses now: an open menu, else the focus.
QWidget *keyTarget()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup;
    if (QWidget *focus = QApplication::focusWidget())
        return focus;
    return QApplication::activeWindow();
}

void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(keyTarget(), Qt::Key(key), modifiers);
}

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

public:
    static void initMain() { prepareTestEnvironment(); }

private slots:
    void pdfFromTheKeyboard_data();
    void pdfFromTheKeyboard();
    void tabReachesEverySlider();
};

// Tab from the first field goes through every control of the form and
// back: each limit slider is reached from the keyboard, none is left to
// the mouse.
void TestKeyboard::tabReachesEverySlider()
{
    WindowFixture fixture;
    MainWindow *window = fixture.start();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QWidget *first = named<QWidget>(window, "editDate");
    first->setFocus(Qt::TabFocusReason);
    // The date field takes Tab through its day, month and year first.
    QStringList chain;
    for (int step = 0; step < 80; ++step) {
        press(Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        if (focus == first) {
            if (!chain.isEmpty())
                break;
            continue;
        }
        chain << focus->objectName();
    }
    QVERIFY2(chain.size() < 80, "Tab never comes back to the first field");
    for (const char *slider : {"slideMinTemp", "slideMaxTemp", "slideIceTemp", "slideMinHumid", "slideMaxHumid",
                               "slideHystTemp", "slideHystHumid"})
        QVERIFY2(chain.contains(QLatin1String(slider)), qPrintable(slider + QStringLiteral(": ") + chain.join(' ')));
}

void TestKeyboard::pdfFromTheKeyboard_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("Return in the print dialog writes the PDF") << true;
    QTest::newRow("Escape in the print dialog writes nothing") << false;
}

void TestKeyboard::pdfFromTheKeyboard()
{
    QFETCH(bool, confirm);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    clearTestSettings();
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmor GmbH"),
                       QStringLiteral("ParameterTAUVO"));
    settings.setValue(QStringLiteral("ProjectDir"), folder.path());
    settings.setValue(QStringLiteral("SimV"), false);
    settings.sync();

    // Started as main() starts the program.
    MainWindow window;
    window.show();
    window.loadSettings();
    window.setFocus(Qt::OtherFocusReason);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    ModalDriver driver(10000);
    driver.then([](QWidget *) { press(Qt::Key_P, Qt::ControlModifier); }).then([confirm](QWidget *printDialog) {
        press(confirm ? Qt::Key_Return : Qt::Key_Escape);
        // Printing closes the preview; after a cancel it stays open
        // and Escape closes it.
        if (!confirm) {
            QPointer<QWidget> preview = printDialog->parentWidget();
            QTimer::singleShot(100, [preview]() {
                if (preview)
                    QTest::keyClick(preview, Qt::Key_Escape);
            });
        }
    });

    // Alt+D opens "&Datei"; the arrow keys walk down to "Exportiere PDF".
    press(Qt::Key_D, Qt::AltModifier);
    QMenu *fileMenu = named<QMenu>(&window, "menuText");
    QTRY_VERIFY(fileMenu->isVisible());
    QAction *exportPdf = named<QAction>(&window, "actionExportPDF");
    for (int step = 0; step < fileMenu->actions().size() && fileMenu->activeAction() != exportPdf; ++step)
        press(Qt::Key_Down);
    QCOMPARE(fileMenu->activeAction(), exportPdf);
    press(Qt::Key_Return);

    QTRY_VERIFY_WITH_TIMEOUT(driver.allAnswered() || !driver.failure().isEmpty(), 15000);
    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));
    QCOMPARE(driver.seen().size(), 2);
    QCOMPARE(driver.seen().at(0).className, QStringLiteral("QPrintPreviewDialog"));
    QCOMPARE(driver.seen().at(0).title, QStringLiteral("ParameterTAUVO PDF Vorschau"));
    QCOMPARE(driver.seen().at(1).className, QStringLiteral("QPrintDialog"));

    const QFileInfo pdf(folder.filePath(QStringLiteral("print.pdf")));
    QCOMPARE(pdf.exists(), confirm);
    if (confirm) {
        QFile file(pdf.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
    }
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
