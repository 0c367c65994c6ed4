// Print preview, printing and PDF export of the parameter sheet.

#include "app/MainWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QKeySequence>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include "params/BlockLayout.h"
#include "params/SafeFileAccess.h"
#include "report/ParameterSheet.h"

namespace {

constexpr int ReportResolution = 600;
// The one-page sheet is some ten kilobytes; anything near this is broken.
constexpr qint64 LargestSheet = 64 * 1024 * 1024;

// The sheet shows what the form shows, not the last block built from it:
// the values the block would be built from now, with the hystereses in
// their unit (the sliders count tenths), and the date and time as the
// editors display them.
ParameterSheet::Values sheetValues(const Ui::MainDialog &form, const ParameterValues &v)
{
    ParameterSheet::Values values;
    values.name = v.name;
    values.place = v.place;
    values.date = form.editDate->text();
    values.time = form.editTime->text();
    values.timeError = v.timeError;
    const FormModel::Interval interval = FormModel::Interval::of(v.interval);
    values.hour = interval.hours;
    values.minute = interval.minutes;
    values.second = interval.seconds;
    values.minTemp = v.minTemp;
    values.maxTemp = v.maxTemp;
    values.iceTemp = v.iceTemp;
    values.minHumid = v.minHumid;
    values.maxHumid = v.maxHumid;
    values.hystTemp = BlockLayout::inUnits(FormField::HystTemp, v.hystTemp);
    values.hystHumid = BlockLayout::inUnits(FormField::HystHumid, v.hystHumid);
    return values;
}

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
bool paintSheet(QPrinter *printer, const ParameterSheet::Values &values)
{
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const QSize printable = printer->pageLayout().paintRectPixels(printer->resolution()).size();
    ParameterSheet(values).paint(painter, printable);
    return painter.end();
}

// Every PDF file ends with this marker; a file cut short by a full medium
// does not.
bool isCompletePdf(const QByteArray &pdf)
{
    return pdf.startsWith("%PDF-") && pdf.trimmed().endsWith("%%EOF");
}

// The print and the PDF preview differ only in the printer behind them and
// in title and icon. A printer without a file name prints natively.
void showPreview(MainWindow *window, const QString &pdfFile, const QString &title, const QString &icon)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(pdfFile.isEmpty() ? QPrinter::NativeFormat : QPrinter::PdfFormat);
    if (!pdfFile.isEmpty())
        printer.setOutputFileName(pdfFile);
    printer.setResolution(ReportResolution);

    QPrintPreviewDialog preview(&printer, window);
    QObject::connect(&preview, SIGNAL(paintRequested(QPrinter *)), window, SLOT(s_printDocument(QPrinter *)));
    preview.setWindowTitle(title);
    preview.setWindowIcon(QIcon(icon));
    givePrintShortcut(preview);
    preview.exec();
}

} // namespace

void MainWindow::s_printProject()
{
    showPreview(this, QString(), tr("ParameterTAUVO Druckvorschau"), QStringLiteral(":/res/resources/print.png"));
}

void MainWindow::s_exportPDF()
{
    // The project folder ends in "/" after a file was opened or saved under
    // a new name; QDir joins without doubling it.
    showPreview(this, QDir(projectDir).filePath(QStringLiteral("print.pdf")), tr("ParameterTAUVO PDF Vorschau"),
                QStringLiteral(":/res/resources/exportpdf.png"));
}

void MainWindow::s_printDocument(QPrinter *printer)
{
    // Qt's PDF engine writes straight into the chosen file and ignores
    // failed writes: on a full medium the older PDF would be gone and a
    // broken one in its place, without a word. So the final PDF is made in
    // a scratch folder, checked, and only then put in place by the same
    // safe write as the project files. The preview paints into pictures and
    // goes straight to the printer.
    const bool toPdfFile = printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()
                           && printer->paintEngine() && printer->paintEngine()->type() == QPaintEngine::Pdf;
    const ParameterSheet::Values values = sheetValues(ui, formValues());
    if (!toPdfFile) {
        if (!paintSheet(printer, values))
            showError(tr("Fehler beim Schreiben der Datei !"));
        return;
    }

    const QString target = printer->outputFileName();
    const QTemporaryDir scratch;
    const QString draft = scratch.path() + QStringLiteral("/sheet.pdf");
    printer->setOutputFileName(draft);
    const bool painted = scratch.isValid() && paintSheet(printer, values);
    printer->setOutputFileName(target);

    QByteArray pdf;
    if (!painted || !readRegularFile(draft, LargestSheet, &pdf) || pdf.size() > LargestSheet)
        pdf.clear();
    if (!isCompletePdf(pdf) || !writeFileAtomically(target, pdf))
        showError(tr("Fehler beim Schreiben der Datei !"));
}
