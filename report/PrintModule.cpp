#include "report/PrintModule.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QKeySequence>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include "params/SafeFileAccess.h"

namespace {

constexpr int ReportResolution = 600;
// The one-page sheet is some ten kilobytes; anything near this is broken.
constexpr qint64 LargestSheet = 64 * 1024 * 1024;

// Qt's preview has no key for its print button, so printing or writing the
// PDF would need the mouse. Its actions carry no object names; the print
// action is the one with Qt's own text in the installed language.
void givePrintShortcut(QPrintPreviewDialog &preview)
{
    const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    const QList<QAction *> actions = preview.findChildren<QAction *>();
    for (QAction *action : actions) {
        if (action->text() == print && action->shortcut().isEmpty())
            action->setShortcut(QKeySequence::Print);
    }
}

// The on-screen preview always lets the painter begin; only the real
// output can fail.
bool paintOn(QPrinter *printer, const SheetPrinter::Painting &paint)
{
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    paint(painter, printer->pageLayout().paintRectPixels(printer->resolution()).size());
    return painter.end();
}

// The printer of the previews and of the PDF of many sheets alike.
void setUp(QPrinter &printer, const QString &pdfFile)
{
    printer.setOutputFormat(pdfFile.isEmpty() ? QPrinter::NativeFormat : QPrinter::PdfFormat);
    if (!pdfFile.isEmpty())
        printer.setOutputFileName(pdfFile);
    printer.setResolution(ReportResolution);
}

} // namespace

// The print and the PDF preview differ only in the printer behind them and
// in title and icon. A printer without a file name prints natively.
void PrintModule::preview(QWidget *window, const QString &pdfFile, const QString &title, const QString &icon,
                          const char *paintSlot)
{
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer, pdfFile);
    QPrintPreviewDialog preview(&printer, window);
    QObject::connect(&preview, SIGNAL(paintRequested(QPrinter *)), window, paintSlot);
    preview.setWindowTitle(title);
    preview.setWindowIcon(QIcon(icon));
    givePrintShortcut(preview);
    preview.exec();
}

SheetPrinter::Outcome PrintModule::print(QPrinter *printer, const Painting &paint)
{
    // A PDF file is made in a scratch folder (printToScratch). The preview
    // paints into pictures and goes straight to the printer.
    Outcome outcome;
    const bool toPdfFile = printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()
                           && printer->paintEngine() && printer->paintEngine()->type() == QPaintEngine::Pdf;
    if (!toPdfFile) {
        outcome.painted = paintOn(printer, paint);
        return outcome;
    }

    return printToScratch(printer, [&](QPrinter *scratchPrinter) { return paintOn(scratchPrinter, paint); });
}

SheetPrinter::Outcome PrintModule::printPdf(const QString &pdfFile, int pages, const PagePainting &paint)
{
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer, pdfFile);
    return printToScratch(&printer, [&](QPrinter *scratchPrinter) {
        QPainter painter;
        if (!painter.begin(scratchPrinter))
            return false;
        const QSize printable = scratchPrinter->pageLayout().paintRectPixels(scratchPrinter->resolution()).size();
        for (int page = 0; page < pages; ++page) {
            if (page > 0 && !scratchPrinter->newPage())
                return false;
            painter.save();
            paint(painter, printable, page);
            painter.restore();
        }
        return painter.end();
    });
}

// Qt's PDF engine writes straight into the chosen file and ignores failed
// writes: on a full medium the older PDF would be gone and a broken one in
// its place, without a word. So the final PDF is made in a scratch folder
// and handed back, for the program to check and put in place.
SheetPrinter::Outcome PrintModule::printToScratch(QPrinter *printer, const std::function<bool(QPrinter *)> &paint)
{
    Outcome outcome;
    outcome.pdfFile = printer->outputFileName();
    const QTemporaryDir scratch;
    const QString draft = scratch.path() + QStringLiteral("/sheet.pdf");
    printer->setOutputFileName(draft);
    outcome.painted = scratch.isValid() && paint(printer);
    printer->setOutputFileName(outcome.pdfFile);
    if (!outcome.painted)
        return outcome;

    // The scratch folder is ours alone (mode 0700), so the draft is what
    // the engine wrote; it is still read the one way this program reads
    // files.
    if (!readRegularFile(draft, LargestSheet, &outcome.pdf) || outcome.pdf.size() > LargestSheet)
        outcome.pdf.clear();
    return outcome;
}
