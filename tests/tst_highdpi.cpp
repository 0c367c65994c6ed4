// High-DPI screens: every picture has a twice-size file drawn from the
// same source, the windows use it at a scale of 2, the lights still sit in
// the sockets of the device picture, and the advice text keeps each
// reading on one line. Runs at a scale factor of 2.

#include <QtTest>

#include <QAction>
#include <QDirIterator>
#include <QImageReader>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSlider>
#include <QTextBlock>

#include "app/HighDpi.h"
#include "app/MainWindow.h"
#include "dialogs/AboutDialogClass.h"
#include "dialogs/HelpDialogClass.h"
#include "dialogs/HiddenDialogClass.h"
#include "simulation/SimulationClass.h"
#include "support/ModalDriver.h"
#include "support/Named.h"
#include "support/TestEnvironment.h"

namespace {

constexpr int Scale = 2;
const QString ResourceFolder = QStringLiteral(":/res/resources");

QString twiceSizePath(const QString &path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
}

// Mean difference per colour channel, 0 to 255.
double meanDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q))
                   + qAbs(qAlpha(p) - qAlpha(q));
        }
    }
    return sum / (4.0 * x.width() * x.height());
}

// The middle of the light-grey socket inside rect: the centroid of its
// pixels, which stand out against the dark bezel around them.
QPointF socketCentre(const QImage &image, const QRect &rect)
{
    double x = 0;
    double y = 0;
    int count = 0;
    for (int row = rect.top(); row <= rect.bottom(); ++row) {
        for (int col = rect.left(); col <= rect.right(); ++col) {
            if (qGray(image.pixel(col, row)) > 90) {
                x += col + 0.5;
                y += row + 0.5;
                ++count;
            }
        }
    }
    return count ? QPointF(x / count, y / count) : QPointF(-1, -1);
}

} // namespace

class TestHighDpi : public QObject
{
    Q_OBJECT

public:
    static void initMain()
    {
        prepareTestEnvironment();
        useScreenHeight(600 / Scale);
        enableHighDpi();
    }

private slots:
    void initTestCase();
    void windowsFitTheScreen_data();
    void windowsFitTheScreen();
    void everyPictureHasATwiceSizeFile();
    void windowsUseTheTwiceSizeFiles();
    void dialogsUseTheTwiceSizeFiles_data();
    void dialogsUseTheTwiceSizeFiles();
    void lightsSitInTheirSockets();
    void readingLinesFitTheBuiltInSize_data();
    void readingLinesFitTheBuiltInSize();
};

void TestHighDpi::initTestCase()
{
    QCOMPARE(qApp->devicePixelRatio(), qreal(Scale));
}

void TestHighDpi::windowsFitTheScreen_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << "main";
    QTest::newRow("simulation window") << "simulation";
    QTest::newRow("help") << "help";
    QTest::newRow("about") << "about";
}

// At a scale of 2 the screen is 400 x 300: every window is larger than
// that, and must still lie on it whole, scrolling its content.
void TestHighDpi::windowsFitTheScreen()
{
    QFETCH(QString, window);
    clearTestSettings();
    MainWindow main;
    main.show();
    main.loadSettings();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();

    QRect frame;
    if (window == QLatin1String("main")) {
        frame = main.frameGeometry();
    } else if (window == QLatin1String("simulation")) {
        frame = main.findChild<SimulationClass *>()->frameGeometry();
    } else {
        ModalDriver driver;
        driver.then([&frame](QWidget *dialog) {
            frame = dialog->frameGeometry();
            ModalDriver::pressOk()(dialog);
        });
        if (window == QLatin1String("help"))
            delete new HelpDialogClass(&main);
        else
            delete new AboutDialogClass(&main);
        QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));
    }
    QVERIFY2(
        screen.contains(frame),
        qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
}

void TestHighDpi::everyPictureHasATwiceSizeFile()
{
    int pictures = 0;
    QDirIterator it(ResourceFolder, {QStringLiteral("*.png"), QStringLiteral("*.jpg")}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QLatin1String("@2x")))
            continue;
        ++pictures;
        const QString twice = twiceSizePath(path);
        QVERIFY2(QFile::exists(twice), qPrintable(twice + QStringLiteral(" is missing")));

        const QImage normal(path);
        const QImage large(twice);
        QCOMPARE(large.size(), normal.size() * Scale);
        // Drawn from the same source: shrunk back, it looks like the 1x one.
        const QImage shrunk = large.scaled(normal.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double difference = meanDifference(shrunk, normal);
        QVERIFY2(difference < 12, qPrintable(QStringLiteral("%1 differs by %2").arg(twice).arg(difference)));
    }
    QCOMPARE(pictures, 25);
}

void TestHighDpi::windowsUseTheTwiceSizeFiles()
{
    clearTestSettings();
    MainWindow window;
    window.show();
    window.loadSettings();
    auto *simulation = window.findChild<SimulationClass *>();
    QVERIFY(simulation);

    // Pictures of the form and the lights: twice the pixels, same size on
    // the screen.
    const struct
    {
        const char *label;
        QSize size;
    } pictures[] = {{"labelPic", QSize(172, 300)},  {"labelInsideP", QSize(30, 30)}, {"labelOutsideP", QSize(30, 30)},
                    {"labelTempIn", QSize(25, 50)}, {"labelTempOut", QSize(25, 50)}, {"labelHumidIn", QSize(50, 50)}};
    for (const auto &picture : pictures) {
        const QPixmap shown = named<QLabel>(simulation, picture.label)->pixmap(Qt::ReturnByValue);
        QVERIFY2(shown.devicePixelRatio() == Scale, picture.label);
        QCOMPARE(shown.size(), picture.size * Scale);
    }
    for (int tick = 0; tick < 2; ++tick)
        QMetaObject::invokeMethod(simulation, "s_timerEvent");
    const QPixmap light = named<QLabel>(simulation, "lightGreen")->pixmap(Qt::ReturnByValue);
    QCOMPARE(light.devicePixelRatio(), qreal(Scale));
    QCOMPARE(light.size(), QSize(12, 12) * Scale);

    // Menu icons come from their 2x file, not from the enlarged 1x one.
    QAction *open = named<QAction>(&window, "actionLoad");
    const QImage icon = open->icon().pixmap(QSize(32, 32)).toImage();
    QCOMPARE(icon.size(), QSize(32, 32) * Scale);
    QVERIFY(meanDifference(icon, QImage(ResourceFolder + QStringLiteral("/open@2x.png"))) < 1);
}

void TestHighDpi::dialogsUseTheTwiceSizeFiles_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("picture");
    QTest::newRow("about: SD card") << "about"
                                    << "labelVelmor"
                                    << "SD";
    QTest::newRow("about: logo") << "about"
                                 << "label_2"
                                 << "velmor";
    QTest::newRow("about: Qt logo") << "about"
                                    << "label_3"
                                    << "qtlogo";
    QTest::newRow("help: logo") << "help"
                                << "label_2"
                                << "velmor";
    QTest::newRow("hidden: beetle") << "hidden"
                                    << "label_2"
                                    << "bug";
}

// Each picture of the information dialogs is drawn from its twice-size
// file: twice the pixels of the 1x file, the 1x file's size on the screen.
void TestHighDpi::dialogsUseTheTwiceSizeFiles()
{
    QFETCH(QString, dialog);
    QFETCH(QString, label);
    QFETCH(QString, picture);
    QPixmap shown;
    ModalDriver driver;
    driver.then([&](QWidget *open) {
        shown = named<QLabel>(open, qPrintable(label))->pixmap(Qt::ReturnByValue);
        ModalDriver::pressOk()(open);
    });
    QWidget parent;
    if (dialog == QLatin1String("about"))
        delete new AboutDialogClass(&parent);
    else if (dialog == QLatin1String("help"))
        delete new HelpDialogClass(&parent);
    else
        delete new HiddenDialogClass(&parent);
    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));

    const QString path = ResourceFolder + QLatin1Char('/') + picture + QStringLiteral(".png");
    QCOMPARE(shown.devicePixelRatio(), qreal(Scale));
    QCOMPARE(shown.size(), QImageReader(path).size() * Scale);
    QVERIFY(meanDifference(shown.toImage(), QImage(twiceSizePath(path))) < 1);
}

// The sockets are drawn into the device picture; the lights are labels at
// fixed places over it. Before the first blink the lights are empty, so the
// window's own rendering shows the sockets where the lights will be.
void TestHighDpi::lightsSitInTheirSockets()
{
    SimulationClass sim(nullptr);
    sim.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sim));
    auto *middle = named<QWidget>(&sim, "widgetMiddle");
    const QImage shown = middle->grab().toImage();
    QCOMPARE(shown.size(), middle->size() * Scale);

    for (const char *name : {"lightRed", "lightYellow", "lightGreen"}) {
        const QRect light = named<QLabel>(&sim, name)->geometry();
        QCOMPARE(light.size(), QSize(12, 12));
        const QRect device(light.topLeft() * Scale, light.size() * Scale);
        const QPointF expected = QRectF(device).center();
        const QPointF found = socketCentre(shown, device);
        QVERIFY2(QLineF(found, expected).length() <= 0.75,
                 qPrintable(QStringLiteral("%1: socket at %2,%3, light centred at %4,%5")
                                .arg(QLatin1String(name))
                                .arg(found.x())
                                .arg(found.y())
                                .arg(expected.x())
                                .arg(expected.y())));
    }
}

void TestHighDpi::readingLinesFitTheBuiltInSize_data()
{
    QTest::addColumn<QList<int>>("readings");
    QTest::newRow("start readings") << QList<int>{15, 75, 5, 85};
    QTest::newRow("widest values") << QList<int>{40, 100, -30, 100};
    QTest::newRow("narrowest values") << QList<int>{0, 0, 0, 0};
}

// With the font Qt gives widgets on a Linux desktop (Sans Serif, 9 points);
// the offscreen platform's own default of 12 points is larger than any
// desktop's and would not fit the built-in size with or without tabs.
void TestHighDpi::readingLinesFitTheBuiltInSize()
{
    QFETCH(QList<int>, readings);
    const QFont platformFont = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    const auto restoreFont = qScopeGuard([&platformFont]() { QApplication::setFont(platformFont); });
    SimulationClass sim(nullptr);
    sim.resize(557, 464);
    sim.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sim));
    const char *sliders[] = {"sliderTempIn", "sliderHumidIn", "sliderTempOut", "sliderHumidOut"};
    for (int i = 0; i < 4; ++i)
        named<QSlider>(&sim, sliders[i])->setValue(readings.at(i));

    auto *edit = named<QPlainTextEdit>(&sim, "editHint");
    QCoreApplication::processEvents();
    QTextDocument *text = edit->document();
    for (int line = 0; line < 2; ++line) {
        const QTextBlock block = text->findBlockByNumber(line);
        QVERIFY(block.text().contains(QLatin1Char('\t')));
        text->documentLayout()->blockBoundingRect(block); // lays the block out
        QVERIFY2(block.layout()->lineCount() == 1, qPrintable(block.text()));
    }

    // The two lines' columns start at the same places.
    const QTextLine first = text->findBlockByNumber(0).layout()->lineAt(0);
    const QTextLine second = text->findBlockByNumber(1).layout()->lineAt(0);
    const QString a = text->findBlockByNumber(0).text();
    const QString b = text->findBlockByNumber(1).text();
    int ia = 0;
    int ib = 0;
    for (int column = 0; column < 3; ++column) {
        ia = a.indexOf(QLatin1Char('\t'), ia) + 1;
        ib = b.indexOf(QLatin1Char('\t'), ib) + 1;
        QCOMPARE(first.cursorToX(ia), second.cursorToX(ib));
    }
}

QTEST_MAIN(TestHighDpi)
#include "tst_highdpi.moc"
