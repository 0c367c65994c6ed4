// The parameter sheet: what it prints and where, read back from real PDF
// output, and the preview dialogs with their PDF export.

#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QImage>
#include <QLCDNumber>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTimeEdit>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>

#include "app/MainWindow.h"
#include "report/ParameterSheet.h"
#include "report/SheetPrinterLoader.h"
#include "support/FileSizeLimit.h"
#include "support/ModalDriver.h"
#include "support/SkipOrFail.h"
#include "support/SmallMedium.h"
#include "support/TestEnvironment.h"
#include "support/WindowFixture.h"

namespace {

// Dots per inch for the test PDFs. printToPdf sets it on the printer and ReportFrame calculates
// with it, so both must use the same number. previewDialogs also expects it from the program's own
// preview printer.
constexpr int Resolution = 600;
constexpr qreal PointsPerInch = 72.0;

struct Word
{
    QString text;
    QRectF box; // PDF points, y downwards
};

using Line = QVector<Word>;

// Reads the words of a one-page PDF with their boxes through poppler.
QVector<Line> readPdf(const QString &path)
{
    QProcess tool;
    // -bbox-layout makes the tool write XML in which line elements hold word elements with their
    // coordinates, and the last "-" sends it to standard output instead of a file.
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), path, QStringLiteral("-")});
    // A tool that does not start, runs past 30 seconds or returns an error gives an empty result.
    // Callers then fail because their text is not found.
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return {};

    QVector<Line> lines;
    QXmlStreamReader xml(tool.readAllStandardOutput());
    // Malformed XML also makes atEnd() true, so the loop ends with the words read so far.
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("line")) {
            lines.append(Line());
        } else if (xml.name() == QLatin1String("word") && !lines.isEmpty()) {
            // The attributes must be taken before readElementText(), which moves the reader on to
            // the word's end tag.
            const QXmlStreamAttributes a = xml.attributes();
            const QPointF topLeft(a.value("xMin").toDouble(), a.value("yMin").toDouble());
            const QPointF bottomRight(a.value("xMax").toDouble(), a.value("yMax").toDouble());
            lines.last().append({xml.readElementText(), QRectF(topLeft, bottomRight)});
        }
    }
    return lines;
}

// Maps PDF points back to report units for the page the printer had.
class ReportFrame
{
public:
    // The printer must already have the page size, orientation and margins that the PDF was
    // printed with, because the frame is worked out from its current layout.
    explicit ReportFrame(const QPrinter &printer)
    {
        const QRect area = printer.pageLayout().paintRectPixels(Resolution);
        // Report units have their zero point in the middle of the printable area. The integer
        // division drops half a pixel when a side is odd.
        origin = QPointF(area.left() + area.width() / 2, area.top() + area.height() / 2);
        // Pixels per report unit. The smaller ratio wins, so the whole design box fits and the
        // other direction keeps spare room.
        unit = std::min(area.width() / qreal(ParameterSheet::DesignWidth),
                        area.height() / qreal(ParameterSheet::DesignHeight));
    }

    // Only the corner is shifted by the origin; the size is just scaled. With an origin at pixel
    // 2400 and 2 pixels per unit, x = 144 points is pixel 1200 and becomes (1200 - 2400) / 2 =
    // -600 units.
    QRectF toUnits(const QRectF &points) const
    {
        const qreal pixels = Resolution / PointsPerInch;
        return QRectF((points.topLeft() * pixels - origin) / unit, points.size() * pixels / unit);
    }

private:
    QPointF origin;
    qreal unit;
};

// Where a text stands on the sheet, in report units: the box from its first
// to its last word.
struct Placement
{
    // While this is false the box is empty and says nothing about the sheet.
    bool found = false;
    QRectF box;
};

// Looks for the words of text in a row near the baseline y; only the
// placement nearest to x counts.
Placement locate(const QVector<Line> &lines, const ReportFrame &frame, const QString &text, qreal x, qreal y)
{
    // The PDF is read word by word, so "18 °C" has to be compared as "18" followed by "°C". Whole
    // words must be equal: "5 °C" does not match a printed "-5 °C".
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    Placement best;
    for (const Line &line : lines) {
        // Words must follow each other within one line. A line shorter than the text gives no
        // start position and is passed over.
        for (int start = 0; start + words.size() <= line.size(); ++start) {
            bool match = true;
            for (int i = 0; i < words.size() && match; ++i)
                match = line.at(start + i).text == words.at(i);
            if (!match)
                continue;
            const QRectF box =
                frame.toUnits(line.at(start).box).united(frame.toUnits(line.at(start + words.size() - 1).box));
            // The baseline has to run through the box. Table rows stand 64 units apart and body
            // text is about 33 high, so the same text in a neighbouring row is not taken.
            if (y < box.top() || y > box.bottom())
                continue;
            // Distance is measured from the left edge, since x is where a text begins. On a tie
            // the earlier find stays.
            if (!best.found || qAbs(box.left() - x) < qAbs(best.box.left() - x))
                best = {true, box};
        }
    }
    return best;
}

// Text for failure messages, so that a failed check shows how far off the text stood.
QString describe(const Placement &p)
{
    if (!p.found)
        return QStringLiteral("not found in its row");
    return QStringLiteral("found at x %1, y %2 .. %3").arg(p.box.left()).arg(p.box.top()).arg(p.box.bottom());
}

// One expected text of the sheet: x is its left edge and y its baseline, both in report units.
// heading selects which of the two font sizes it is measured against.
struct Item
{
    QString text;
    int x;
    int y;
    bool heading;
};

// How the preview's own print action is found: by Qt's text, translated as
// the program's window shows it.
QAction *previewPrintAction(QWidget *preview)
{
    // Asking for the translation with Qt's own context and source text keeps the search working in
    // whatever language the window runs. Without a translation this is the English text itself.
    const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    const QList<QAction *> actions = preview->findChildren<QAction *>();
    const auto it = std::find_if(actions.cbegin(), actions.cend(), [&](QAction *a) { return a->text() == print; });
    return it == actions.cend() ? nullptr : *it;
}

// Answers the preview by triggering its print action. If the action is missing, the preview is
// rejected, so the test fails on its checks instead of hanging in the modal dialog.
ModalDriver::Answer pressPreviewPrint()
{
    return [](QWidget *w) {
        if (QAction *print = previewPrintAction(w))
            print->trigger();
        else
            QMetaObject::invokeMethod(w, "reject");
    };
}

// Presses OK in Qt's print dialog, which checks the output file first.
ModalDriver::Answer pressPrintDialogOk()
{
    return [](QWidget *w) {
        // Looking at direct children only finds the dialog's own button row and not one that
        // belongs to a widget nested inside it.
        auto *buttons = w->findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly);
        if (buttons && buttons->button(QDialogButtonBox::Ok))
            buttons->button(QDialogButtonBox::Ok)->click();
        else
            QMetaObject::invokeMethod(w, "reject");
    };
}

} // namespace

// Qt Test calls init() and cleanup() around each data row, so a row starts with a fresh window and
// no control values from the one before. outDir, in contrast, is shared by the whole run, which is
// why tests that need a folder use different names in it.
class TestReport : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls this before it constructs the application object, so the environment is
    // prepared before Qt starts up.
    static void initMain() { prepareTestEnvironment(); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void sheetLayout_data();
    void sheetLayout();
    void valueFormatting_data();
    void valueFormatting();
    void emptyTextsKeepTheirLabels();
    void hysteresesComeFromTheSliders();
    void designBoxScaling_data();
    void designBoxScaling();

    void printModuleLoading_data();
    void printModuleLoading();
    void previewDialogs_data();
    void previewDialogs();
    void exportPdfThroughPreview();
    void exportPdfFailureIsReported();
    void pdfOnFullMediumKeepsOlderOne();

private:
    void setControl(const char *name, int value);
    void setText(const char *name, const QString &text);
    QString printToPdf(QPrinter &printer);
    void startWindow(const QString &projectDir);

    // Deleted with its contents when the test object goes away.
    QTemporaryDir outDir;
    WindowFixture fixture;
    // Comes from fixture.start() and is set to null after fixture.stop(). A pointer kept from
    // before a startWindow() call must not be used after it.
    MainWindow *window = nullptr;
    // Set once in initTestCase(). Tests that read a PDF back check it first, because readPdf()
    // cannot tell a missing tool from a failed one.
    bool havePdfToText = false;
};

// German writes a decimal comma, so a value formatted with the default locale would print as "1,5
// K" and miss the expected "1.5 K".
void TestReport::initTestCase()
{
    // Number formatting must not follow the user's locale.
    QLocale::setDefault(QLocale(QLocale::German));
    havePdfToText = !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
    QVERIFY(outDir.isValid());
}

void TestReport::cleanupTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void TestReport::init()
{
    // An empty folder means that no ProjectDir entry is written. Tests that need one call
    // startWindow() again, which replaces this window.
    startWindow(QString());
}

void TestReport::cleanup()
{
    fixture.stop();
    window = nullptr;
}

// Restarts the window with known settings. The order matters: the old window is stopped first, so
// that nothing it may still store outlives the clearing, and the folder is written before the new
// window starts.
void TestReport::startWindow(const QString &projectDir)
{
    fixture.stop();
    clearTestSettings();
    if (!projectDir.isEmpty()) {
        // The organisation and application names must be those the program itself uses, or it
        // would not see the entry. The object ends with this block, which writes the file before
        // the window is started.
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmor GmbH"),
                           QStringLiteral("ParameterTAUVO"));
        settings.setValue(QStringLiteral("ProjectDir"), projectDir);
    }
    // The fixture has to leave the settings alone here, or the folder just written would be lost.
    // previewDialogs() checks that it arrives as the folder of print.pdf.
    window = fixture.start(WindowFixture::KeepSettings);
}

// Setting the value through the property system lets one helper serve spin boxes and sliders
// alike. A failed check returns from this helper only; the test goes on, already marked as failed.
void TestReport::setControl(const char *name, int value)
{
    QWidget *control = window->findChild<QWidget *>(QLatin1String(name));
    QVERIFY2(control, name);
    control->setProperty("value", value);
    // Reading the value back catches one that the control clamped to its range, which would
    // otherwise show up later as a puzzling wrong text on paper.
    QCOMPARE(control->property("value").toInt(), value);
}

void TestReport::setText(const char *name, const QString &text)
{
    auto *edit = window->findChild<QLineEdit *>(QLatin1String(name));
    QVERIFY2(edit, name);
    edit->setText(text);
}

// Prints through the window's own slot and returns the path of the PDF. Page size and orientation
// are the caller's to set beforehand; the same printer can then be given to ReportFrame.
QString TestReport::printToPdf(QPrinter &printer)
{
    // A new number for each call gives sheet1.pdf, sheet2.pdf and so on. A print that fails
    // therefore cannot leave a test reading an earlier sheet.
    static int serial = 0;
    const QString path = outDir.filePath(QStringLiteral("sheet%1.pdf").arg(++serial));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setResolution(Resolution);
    // The slot is called by name, so it need not be public. The call is direct, as the window
    // lives in this thread, and the printing slot has returned before the path is handed back.
    QMetaObject::invokeMethod(window, "s_printDocument", Q_ARG(QPrinter *, &printer));
    return path;
}

void TestReport::sheetLayout_data()
{
    QTest::addColumn<QPageSize::PageSizeId>("pageSize");
    QTest::addColumn<QPageLayout::Orientation>("orientation");

    QTest::newRow("A4 portrait: width limits, spare room top and bottom") << QPageSize::A4 << QPageLayout::Portrait;
    QTest::newRow("A4 landscape: height limits, spare room left and right") << QPageSize::A4 << QPageLayout::Landscape;
    QTest::newRow("Letter portrait") << QPageSize::Letter << QPageLayout::Portrait;
}

void TestReport::sheetLayout()
{
    if (!havePdfToText)
        SKIP_OR_FAIL("pdftotext (poppler-utils) is needed to read the PDF back");
    QFETCH(QPageSize::PageSizeId, pageSize);
    QFETCH(QPageLayout::Orientation, orientation);

    // The umlauts check that the text survives the PDF's font encoding, and the ampersand that it
    // survives the escaping in the tool's XML output.
    setText("editName", QStringLiteral("Lager Müller & Söhne"));
    setText("editPlace", QStringLiteral("Keller Süd"));
    setControl("spinTimeError", 3);
    setControl("spinHour", 0);
    setControl("spinSecond", 0);
    setControl("spinMinute", 10);
    setControl("slideMaxTemp", 24);
    setControl("slideMinTemp", 18);
    setControl("slideMaxHumid", 60);
    setControl("slideMinHumid", 40);
    setControl("slideIceTemp", 3);
    // The hysteresis sliders count in tenths: 10 is expected on paper as 1.0 K, and 5 on the
    // humidity slider as 0.5 g/kg.
    setControl("slideHystTemp", 10);
    setControl("slideHystHumid", 5);
    // Date and time are whatever the window shows, so the expected text is put together from its
    // fields instead of being fixed.
    const QString dateTime = window->findChild<QDateEdit *>(QStringLiteral("editDate"))->text() + QStringLiteral(" / ")
                             + window->findChild<QTimeEdit *>(QStringLiteral("editTime"))->text();

    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(pageSize));
    printer.setPageOrientation(orientation);
    const QVector<Line> lines = readPdf(printToPdf(printer));
    QVERIFY(!lines.isEmpty());
    // Made after printing, from the same printer, so that it describes the page the PDF really
    // has.
    const ReportFrame frame(printer);

    // The sheet has four columns: labels at -880 and 100, their values at -400 and 580. Rows in a
    // block are 64 units apart, and the first stands 128 below its heading, as with -880 and -752,
    // -340 and -212, 136 and 264.
    const QVector<Item> items = {
        {QStringLiteral("Datenaufzeichnung"), -880, -880, true},
        {QStringLiteral("Gerätename:"), -880, -752, false},
        {QStringLiteral("Lager Müller & Söhne"), -400, -752, false},
        {QStringLiteral("Installationsort:"), -880, -688, false},
        {QStringLiteral("Keller Süd"), -400, -688, false},
        {QStringLiteral("Datum/Uhrzeit:"), -880, -624, false},
        {dateTime, -400, -624, false},
        {QStringLiteral("Zeitkorrektur:"), 100, -624, false},
        {QStringLiteral("3 Min/Tag"), 580, -624, false},
        {QStringLiteral("Intervall:"), -880, -560, false},
        {QStringLiteral("00:10:00"), -400, -560, false},
        {QStringLiteral("Grenzwerte"), -880, -340, true},
        {QStringLiteral("min. Raumtemperatur:"), -880, -212, false},
        {QStringLiteral("18 °C"), -400, -212, false},
        {QStringLiteral("min. Luftfeuchte:"), 100, -212, false},
        {QStringLiteral("40 %"), 580, -212, false},
        {QStringLiteral("max. Raumtemperatur:"), -880, -148, false},
        {QStringLiteral("24 °C"), -400, -148, false},
        {QStringLiteral("max. Luftfeuchte:"), 100, -148, false},
        {QStringLiteral("60 %"), 580, -148, false},
        {QStringLiteral("Frostschutztemperatur:"), -880, -84, false},
        {QStringLiteral("3 °C"), -400, -84, false},
        {QStringLiteral("Hysterese"), -880, 136, true},
        {QStringLiteral("Hysterese Temperatur:"), -880, 264, false},
        {QStringLiteral("1.0 K"), -400, 264, false},
        {QStringLiteral("Hysterese Feuchte:"), 100, 264, false},
        {QStringLiteral("0.5 g/kg"), 580, 264, false},
        {QStringLiteral("Erstellt mit ParameterTAUVO – Velmor GmbH"), -880, 1400, false},
    };

    // Texts of one font stand at the same height above their baseline, so
    // the top of every box lies the same distance from its design y.
    qreal bodyRise = 0;
    // Zero means not measured yet. A real rise is negative, because y runs downwards and a box
    // begins above its baseline.
    qreal headingRise = 0;
    for (const Item &item : items) {
        const Placement p = locate(lines, frame, item.text, item.x, item.y);
        const QString where = item.text + QStringLiteral(": ") + describe(p);
        QVERIFY2(p.found, qPrintable(where));
        QVERIFY2(qAbs(p.box.left() - item.x) < 3, qPrintable(where));
        qreal &rise = item.heading ? headingRise : bodyRise;
        // The first text of each font sets the reference and the later ones are held to it. If the
        // first body box begins at -782 for y = -752, the rise is -30, and a row at -688 must
        // begin within 1.5 units of -718.
        if (rise == 0)
            rise = p.box.top() - item.y;
        QVERIFY2(qAbs(p.box.top() - item.y - rise) < 1.5, qPrintable(where));
    }
    // A 4-point font: its box is about as high as the em, 33 units.
    QVERIFY2(bodyRise < -20 && bodyRise > -40, qPrintable(QString::number(bodyRise)));

    // The title is checked by its centre, not by its left edge and baseline: it must be centred on
    // x = 0, with its middle near y = -1150.
    const Placement title = locate(lines, frame, QStringLiteral("ParameterTAUVO Einstellungen"), 0, -1150);
    QVERIFY2(title.found, qPrintable(describe(title)));
    QVERIFY2(qAbs(title.box.center().x()) < 10, qPrintable(describe(title)));
    QVERIFY2(qAbs(title.box.center().y() + 1150) < 20, qPrintable(describe(title)));
    // The 6-point title is half as high again as the 4-point body text.
    QVERIFY2(title.box.height() > -bodyRise * 1.3, qPrintable(describe(title)));
}

void TestReport::valueFormatting_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("printed");
    // x and y name the cell the value belongs in, with the same coordinates as the table in
    // sheetLayout(); 580, -624 is the time correction, for example.
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");

    QTest::newRow("time correction at its minimum prints the number, not \"keine\"")
        << QByteArray("spinTimeError") << -199 << QStringLiteral("-199 Min/Tag") << 580 << -624;
    QTest::newRow("time correction at its maximum")
        << QByteArray("spinTimeError") << 199 << QStringLiteral("199 Min/Tag") << 580 << -624;
    QTest::newRow("negative frost-protection temperature")
        << QByteArray("slideIceTemp") << -5 << QStringLiteral("-5 °C") << -400 << -84;
    QTest::newRow("temperature hysteresis 1.5 with a point under a German locale")
        << QByteArray("slideHystTemp") << 15 << QStringLiteral("1.5 K") << -400 << 264;
    QTest::newRow("temperature hysteresis 2 keeps one decimal")
        << QByteArray("slideHystTemp") << 20 << QStringLiteral("2.0 K") << -400 << 264;
    QTest::newRow("humidity hysteresis in g/kg")
        << QByteArray("slideHystHumid") << 7 << QStringLiteral("0.7 g/kg") << 580 << 264;
    QTest::newRow("humidity hysteresis at its maximum")
        << QByteArray("slideHystHumid") << 50 << QStringLiteral("5.0 g/kg") << 580 << 264;
    // Only the minutes are set by this row. The hour comes from the 01:00:00 that
    // valueFormatting() sets first, which makes 01:05:00.
    QTest::newRow("interval of 1 h 5 min")
        << QByteArray("spinMinute") << 5 << QStringLiteral("01:05:00") << -400 << -560;
    QTest::newRow("interval of 2 h") << QByteArray("spinHour") << 2 << QStringLiteral("02:00:00") << -400 << -560;
}

void TestReport::valueFormatting()
{
    if (!havePdfToText)
        SKIP_OR_FAIL("pdftotext (poppler-utils) is needed to read the PDF back");
    QFETCH(QByteArray, control);
    QFETCH(int, value);
    QFETCH(QString, printed);
    QFETCH(int, x);
    QFETCH(int, y);

    // The interval rows start from one hour with no seconds.
    setControl("spinSecond", 0);
    setControl("spinMinute", 0);
    setControl("spinHour", 1);
    // Set last, so that it overrides the starting interval when the row is about minutes or hours.
    setControl(control.constData(), value);

    QPrinter printer(QPrinter::HighResolution);
    const QVector<Line> lines = readPdf(printToPdf(printer));
    const Placement p = locate(lines, ReportFrame(printer), printed, x, y);
    // The left edge is checked as well as the row, so a correct text in the wrong column still
    // fails.
    QVERIFY2(p.found && qAbs(p.box.left() - x) < 3, qPrintable(printed + QStringLiteral(": ") + describe(p)));
}

// The LCDs only display; the sheet prints the values the block is built
// from, so a display left behind (an LCD shows 0 until its slider first
// moves) never reaches paper.
void TestReport::hysteresesComeFromTheSliders()
{
    if (!havePdfToText)
        SKIP_OR_FAIL("pdftotext (poppler-utils) is needed to read the PDF back");
    setControl("slideHystTemp", 15);
    setControl("slideHystHumid", 7);
    // The displays are changed after the sliders, since moving a slider may update its display. If
    // the sheet read the displays, it would show 9.9 and 0 instead of 1.5 and 0.7.
    window->findChild<QLCDNumber *>(QStringLiteral("lcdHystTemp"))->display(9.9);
    window->findChild<QLCDNumber *>(QStringLiteral("lcdHystHumid"))->display(0);

    QPrinter printer(QPrinter::HighResolution);
    const QVector<Line> lines = readPdf(printToPdf(printer));
    const ReportFrame frame(printer);
    QVERIFY(locate(lines, frame, QStringLiteral("1.5 K"), -400, 264).found);
    QVERIFY(locate(lines, frame, QStringLiteral("0.7 g/kg"), 580, 264).found);
}

void TestReport::emptyTextsKeepTheirLabels()
{
    if (!havePdfToText)
        SKIP_OR_FAIL("pdftotext (poppler-utils) is needed to read the PDF back");
    setText("editName", QString());
    setText("editPlace", QString());

    QPrinter printer(QPrinter::HighResolution);
    const QVector<Line> lines = readPdf(printToPdf(printer));
    const ReportFrame frame(printer);

    // The labels must stay even though there is nothing to print beside them.
    QVERIFY(locate(lines, frame, QStringLiteral("Gerätename:"), -880, -752).found);
    QVERIFY(locate(lines, frame, QStringLiteral("Installationsort:"), -880, -688).found);
    for (const Line &line : lines) {
        for (const Word &word : line) {
            const QRectF box = frame.toUnits(word.box);
            // A word belongs to one of the two rows if that row's baseline runs through its box.
            const bool inEmptyRow = (box.top() < -752 && box.bottom() > -752)
                                    || (box.top() < -688 && box.bottom() > -688);
            // Labels begin at -880 and values at -400, so a word starting right of -500 in these
            // rows stands where the empty value should have left blank paper.
            QVERIFY2(!(inEmptyRow && box.left() > -500), qPrintable(word.text));
        }
    }
}

void TestReport::designBoxScaling_data()
{
    QTest::addColumn<QSize>("area");

    QTest::newRow("2048 x 3072 gives one pixel per unit") << QSize(2048, 3072);
    QTest::newRow("4096 x 3072: height limits, 1024 spare each side") << QSize(4096, 3072);
    QTest::newRow("2048 x 6144: width limits, centred vertically") << QSize(2048, 6144);
}

// The two rules are the only lines on the sheet; their ends show where the
// design box landed.
void TestReport::designBoxScaling()
{
    QFETCH(QSize, area);

    QImage page(area, QImage::Format_RGB32);
    // A new QImage has undefined contents, and leftover dark pixels could pass for a rule.
    page.fill(Qt::white);
    {
        // The painter must be finished before the pixels are read, hence the block of its own.
        QPainter painter(&page);
        ParameterSheet(ParameterSheet::Values()).paint(painter, area);
    }

    // The design size is written out here instead of taken from ParameterSheet, so a change of its
    // constants shows up as a failure. For 4096 x 3072 the factor is min(2, 1) = 1 and the origin
    // (2048, 1536), which puts x = -876 at pixel 1172.
    const qreal s = std::min(area.width() / 2048.0, area.height() / 3072.0);
    const QPointF origin(area.width() / 2, area.height() / 2);
    const auto inked = [&](int x, int y) {
        const QPoint p = (origin + QPointF(x, y) * s).toPoint();
        // The rows directly above and below count too, because rounding may place a thin line one
        // pixel away from the calculated position.
        for (int dy = -1; dy <= 1; ++dy) {
            if (qGray(page.pixel(p.x(), p.y() + dy)) < 128)
                return true;
        }
        return false;
    };

    // Ink at 876 and none at 900, on both sides, pins the ends of the rules between those two
    // values. A wrong scale or an off-centre box breaks at least one of the checks.
    for (const int ruleY : {-468, 8}) {
        const QByteArray row = QByteArray::number(ruleY);
        QVERIFY2(inked(-876, ruleY), row);
        QVERIFY2(inked(0, ruleY), row);
        QVERIFY2(inked(876, ruleY), row);
        QVERIFY2(!inked(-900, ruleY), row);
        QVERIFY2(!inked(900, ruleY), row);
    }
}

// The print module is looked for in a list of folders and taken from the
// first that holds it; a folder without it, or with something else under
// its name, gives a reason instead of a crash.
void TestReport::printModuleLoading_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<bool>("loads");

    // Only paths are put together here. The empty and impostor folders are created by
    // printModuleLoading() itself, before it calls the loader.
    const QString own = QCoreApplication::applicationDirPath();
    const QString empty = outDir.filePath(QStringLiteral("empty"));
    const QString impostor = outDir.filePath(QStringLiteral("impostor"));
    QTest::newRow("beside the program") << QStringList{own} << true;
    QTest::newRow("in a later folder") << QStringList{empty, own} << true;
    QTest::newRow("missing") << QStringList{empty} << false;
    QTest::newRow("a file of another kind under its name") << QStringList{impostor} << false;
    QTest::newRow("no folder") << QStringList() << false;
}

void TestReport::printModuleLoading()
{
    QFETCH(QStringList, folders);
    QFETCH(bool, loads);

    // mkpath() also succeeds for a folder that already exists, so the rows can repeat this in any
    // order.
    QVERIFY(QDir().mkpath(outDir.filePath(QStringLiteral("empty"))));
    QVERIFY(QDir().mkpath(outDir.filePath(QStringLiteral("impostor"))));
#ifdef Q_OS_WIN
    // The name must be the one the loader looks for on this platform; with another name the
    // impostor row would merely repeat the case of a missing module.
    const QString impostorName = QStringLiteral("tauvo-print.dll");
#else
    const QString impostorName = QStringLiteral("libtauvo-print.so");
#endif
    QFile impostor(outDir.filePath(QStringLiteral("impostor/") + impostorName));
    QVERIFY(impostor.open(QIODevice::WriteOnly));
    impostor.write("not a module\n");
    impostor.close();

    // A marker that tells "not written" from "written as empty": success must leave the caller's
    // text alone, and failure must replace it with a reason.
    QString error = QStringLiteral("untouched");
    SheetPrinter *printer = loadSheetPrinter(folders, &error);
    QCOMPARE(printer != nullptr, loads);
    if (loads) {
        QCOMPARE(error, QStringLiteral("untouched"));
    } else {
        QVERIFY2(!error.isEmpty() && error != QStringLiteral("untouched"), qPrintable(error));
        // The reason has to name each folder that was searched, in the platform's notation. With
        // an empty list the loop does nothing, and a non-empty reason is enough.
        for (const QString &folder : folders)
            QVERIFY2(error.contains(QDir::toNativeSeparators(folder)), qPrintable(error));
    }
}

void TestReport::previewDialogs_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("pdf");
    // How the project folder ends: opening or saving a file under a new
    // name leaves it with a "/".
    QTest::addColumn<QString>("folderEnd");

    QTest::newRow("print") << QByteArray("s_printProject") << QStringLiteral("ParameterTAUVO Druckvorschau")
                           << QStringLiteral(":/res/resources/print.png") << false << QString();
    QTest::newRow("PDF") << QByteArray("s_exportPDF") << QStringLiteral("ParameterTAUVO PDF Vorschau")
                         << QStringLiteral(":/res/resources/exportpdf.png") << true << QString();
    QTest::newRow("PDF, folder ending in /")
        << QByteArray("s_exportPDF") << QStringLiteral("ParameterTAUVO PDF Vorschau")
        << QStringLiteral(":/res/resources/exportpdf.png") << true << QStringLiteral("/");
}

void TestReport::previewDialogs()
{
    QFETCH(QByteArray, slot);
    QFETCH(QString, title);
    QFETCH(QString, icon);
    QFETCH(bool, pdf);
    QFETCH(QString, folderEnd);

    const QString projectDir = outDir.filePath(QStringLiteral("project"));
    // Replaces the window from init() by one that knows the project folder. The folder itself need
    // not exist, because the preview is cancelled before anything is written to it.
    startWindow(projectDir + folderEnd);

    // The answer below runs while the dialog is open and copies what it sees into these variables,
    // since the dialog may be gone by the time the checks run.
    QImage shownIcon;
    QWidget *parent = nullptr;
    int resolution = 0;
    QString fileName;
    QPrinter::OutputFormat format = QPrinter::NativeFormat;
    ModalDriver driver;
    driver.then([&](QWidget *w) {
        shownIcon = w->windowIcon().pixmap(32).toImage();
        parent = w->parentWidget();
        // With another kind of dialog the resolution stays 0, so the later comparison cannot pass
        // by accident.
        if (auto *preview = qobject_cast<QPrintPreviewDialog *>(w)) {
            resolution = preview->printer()->resolution();
            fileName = preview->printer()->outputFileName();
            format = preview->printer()->outputFormat();
        }
        QMetaObject::invokeMethod(w, "reject");
    });
    // Does not return until the modal dialog is closed, so the driver has to be given its answers
    // beforehand. The result is false if the window has no slot of that name.
    QVERIFY(QMetaObject::invokeMethod(window, slot.constData()));

    // Checked before seen() is indexed, as there might be no entry to look at.
    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));
    QCOMPARE(driver.seen().size(), 1);
    QCOMPARE(driver.seen().at(0).className, QStringLiteral("QPrintPreviewDialog"));
    QCOMPARE(driver.seen().at(0).title, title);
    QCOMPARE(parent, window);
    // Two images that both failed to load would compare equal, so the icon must be shown not to be
    // null first.
    QVERIFY(!shownIcon.isNull());
    QCOMPARE(shownIcon, QIcon(icon).pixmap(32).toImage());
    QCOMPARE(resolution, Resolution);
    if (pdf) {
        QCOMPARE(format, QPrinter::PdfFormat);
        // A folder with or without the final "/" must give the same path, with exactly one
        // separator before print.pdf.
        QCOMPARE(fileName, projectDir + QStringLiteral("/print.pdf"));
    }
}

// After a project was opened the folder ends in "/"; the PDF still goes to
// print.pdf in that folder.
void TestReport::exportPdfThroughPreview()
{
    if (!havePdfToText)
        SKIP_OR_FAIL("pdftotext (poppler-utils) is needed to read the PDF back");
    const QString folder = outDir.filePath(QStringLiteral("export"));
    // The folder must exist, because the print dialog checks the output file when OK is pressed.
    QVERIFY(QDir().mkpath(folder));
    startWindow(folder + QLatin1Char('/'));
    // A value set just for this test, so that finding it in the PDF proves the export came from
    // this window's data.
    setControl("slideIceTemp", -5);

    ModalDriver driver;
    // Answers are used in the order in which the dialogs open: first the preview, then the print
    // dialog on top of it.
    driver.then(pressPreviewPrint()).then(pressPrintDialogOk());
    QMetaObject::invokeMethod(window, "s_exportPDF");

    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));
    QCOMPARE(driver.seen().size(), 2);
    QCOMPARE(driver.seen().at(1).className, QStringLiteral("QPrintDialog"));
    const QString written = folder + QStringLiteral("/print.pdf");
    QVERIFY(QFileInfo::exists(written));

    // Nothing is printed with this printer. It only supplies the default page layout from which
    // ReportFrame works out where the exported sheet's texts belong.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(Resolution);
    const QVector<Line> lines = readPdf(written);
    QVERIFY(locate(lines, ReportFrame(printer), QStringLiteral("-5 °C"), -400, -84).found);
}

// Qt's print dialog on this platform checks the file name when OK is
// pressed; elsewhere (a save-file dialog, a printer that fails to start)
// nothing checks ahead. Accepting the dialog directly leaves the check to
// the sheet's painting, as it is there.
void TestReport::exportPdfFailureIsReported()
{
    // Never created, so there is no folder to write print.pdf into.
    const QString missing = outDir.filePath(QStringLiteral("missing/folder"));
    startWindow(missing);

    ModalDriver driver;
    driver
        .then([](QWidget *preview) {
            // Re-rendering in landscape must not report anything.
            const QString landscape = QCoreApplication::translate("QPrintPreviewDialog", "Landscape");
            for (QAction *a : preview->findChildren<QAction *>()) {
                if (a->text() == landscape)
                    a->trigger();
            }
            // pressPreviewPrint() returns a function, which is called at once on the same preview
            // after the change of orientation.
            pressPreviewPrint()(preview);
        })
        .then([](QWidget *printDialog) { QMetaObject::invokeMethod(printDialog, "accept"); })
        .then(ModalDriver::pressOk());
    QMetaObject::invokeMethod(window, "s_exportPDF");

    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));
    // Exactly the preview, the print dialog and one message box. A report caused by the
    // re-rendering would come as an additional dialog and upset this count.
    QCOMPARE(driver.seen().size(), 3);
    const ModalDriver::Seen &box = driver.seen().at(2);
    QCOMPARE(box.className, QStringLiteral("QMessageBox"));
    QCOMPARE(box.title, QStringLiteral("Fehler"));
    QCOMPARE(box.text, QStringLiteral("Fehler beim Schreiben der Datei !\nnicht geschrieben: Ordner nicht gefunden"));
    QCOMPARE(box.buttonCount, 1);
    QVERIFY(!QFileInfo::exists(missing + QStringLiteral("/print.pdf")));
    // Once the message is confirmed, the preview must have closed as well and not be left blocking
    // the window.
    QVERIFY(!QApplication::activeModalWidget());
}

// Qt's PDF engine does not notice writes that fail; the sheet must not
// replace an older PDF with a broken one, and the user must hear of it.
void TestReport::pdfOnFullMediumKeepsOlderOne()
{
    const QString folder = outDir.filePath(QStringLiteral("full"));
    // Set up before the older PDF is written, since mounting over the folder afterwards would hide
    // that file.
    SmallMedium medium(folder);
    // Without a medium of its own, a file size limit stands in for the
    // full one below; a run that may not skip wants the real medium.
    if (!medium.isMounted() && testsMustNotSkip())
        SKIP_OR_FAIL("mounting a small tmpfs is not allowed here");
    const QString pdf = folder + QStringLiteral("/print.pdf");
    // Never opened as a PDF; its bytes just have to be recognisable, to show afterwards that the
    // file was left untouched.
    const QByteArray older = "%PDF-1.4\n% an older parameter sheet\n%%EOF\n";
    {
        // The block closes the file, so its bytes are written out before the medium is filled.
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(older), qint64(older.size()));
    }
    if (medium.isMounted())
        medium.fill();
    startWindow(folder);

    ModalDriver driver;
    driver.then(pressPreviewPrint())
        .then([](QWidget *printDialog) { QMetaObject::invokeMethod(printDialog, "accept"); })
        .then(ModalDriver::pressOk());
    {
        // Without a medium of its own, a file size limit of 0 fails every
        // write as a full medium does, for any user.
        std::unique_ptr<FileSizeLimit> full;
        // The limit lasts just for the export. It is lifted at the end of the block, before the
        // results are checked.
        if (!medium.isMounted())
            full = std::make_unique<FileSizeLimit>();
        QMetaObject::invokeMethod(window, "s_exportPDF");
    }

    QVERIFY2(driver.allAnswered(), qPrintable(driver.failure()));
    QCOMPARE(driver.seen().size(), 3);
    QCOMPARE(driver.seen().at(2).className, QStringLiteral("QMessageBox"));
    // On the full medium the finished sheet cannot be put in place, and the
    // box says why. Under the file size limit Qt cannot even paint its
    // scratch copy, and no reason from the system comes with that.
    QCOMPARE(driver.seen().at(2).text,
             medium.isMounted() ? QStringLiteral(
                 "Fehler beim Schreiben der Datei !\nnicht geschrieben: kein Platz auf dem Datenträger")
                                : QStringLiteral("Fehler beim Schreiben der Datei !"));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), older);
    // Hidden files are listed too, so that a scratch copy left behind under a dotted name is
    // noticed.
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // The file that takes up the space on the medium. Under the file size limit there is none, and
    // removing it from the list changes nothing.
    left.removeAll(QStringLiteral("filler"));
    QCOMPARE(left, QStringList{QStringLiteral("print.pdf")});
}

// The moc output is included below because the class with Q_OBJECT is defined in a source file and
// not in a header.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
