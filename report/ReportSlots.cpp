// Print preview, printing and PDF export of the parameter sheet.

#include "app/MainWindow.h"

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
#include "report/ParameterSheet.h"

namespace {

constexpr int ReportResolution = 600;
// The one-page sheet is some ten kilobytes; anything near this is broken.
constexpr qint64 LargestSheet = 64 * 1024 * 1024;

// The sheet shows what the form shows, not the last block built from it.
ParameterSheet::Values valuesFromForm(const Ui::MainDialog &form)
{
    ParameterSheet::Values values;
    values.name = form.editName->text();
    values.place = form.editPlace->text();
    values.date = form.editDate->text();
    values.time = form.editTime->text();
    values.timeError = form.spinTimeError->value();
    values.hour = form.spinHour->value();
    values.minute = form.spinMinute->value();
    values.second = form.spinSecond->value();
    values.minTemp = form.slideMinTemp->value();
    values.maxTemp = form.slideMaxTemp->value();
    values.iceTemp = form.slideIceTemp->value();
    values.minHumid = form.slideMinHumid->value();
    values.maxHumid = form.slideMaxHumid->value();
    values.hystTemp = form.lcdHystTemp->value();
    values.hystHumid = form.lcdHystHumid->value();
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
bool paintSheet(QPrinter *printer, const Ui::MainDialog &form)
{
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const QSize printable = printer->pageLayout().paintRectPixels(printer->resolution()).size();
    ParameterSheet(valuesFromForm(form)).paint(painter, printable);
    return painter.end();
}

// Every PDF file ends with this marker; a file cut short by a full medium
// does not.
bool isCompletePdf(const QByteArray &pdf)
{
    return pdf.startsWith("%PDF-") && pdf.trimmed().endsWith("%%EOF");
}

} // namespace

void MainWindow::s_printProject()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setResolution(ReportResolution);

    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, SIGNAL(paintRequested(QPrinter *)), this, SLOT(s_printDocument(QPrinter *)));
    preview.setWindowTitle(tr("ParameterTAUVO Druckvorschau"));
    preview.setWindowIcon(QIcon(QStringLiteral(":/res/resources/print.png")));
    givePrintShortcut(preview);
    preview.exec();
}

void MainWindow::s_exportPDF()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(projectDir + QStringLiteral("/print.pdf"));
    printer.setResolution(ReportResolution);

    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, SIGNAL(paintRequested(QPrinter *)), this, SLOT(s_printDocument(QPrinter *)));
    preview.setWindowTitle(tr("ParameterTAUVO PDF Vorschau"));
    preview.setWindowIcon(QIcon(QStringLiteral(":/res/resources/exportpdf.png")));
    givePrintShortcut(preview);
    preview.exec();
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
    if (!toPdfFile) {
        if (!paintSheet(printer, ui))
            showError(tr("Fehler beim Schreiben der Datei !"));
        return;
    }

    const QString target = printer->outputFileName();
    const QTemporaryDir scratch;
    const QString draft = scratch.path() + QStringLiteral("/sheet.pdf");
    printer->setOutputFileName(draft);
    const bool painted = scratch.isValid() && paintSheet(printer, ui);
    printer->setOutputFileName(target);

    QByteArray pdf;
    if (!painted || !readRegularFile(draft, LargestSheet, &pdf) || pdf.size() > LargestSheet)
        pdf.clear();
    if (!isCompletePdf(pdf) || !writeFileAtomically(target, pdf))
        showError(tr("Fehler beim Schreiben der Datei !"));
}
