// Print preview, printing and PDF export of the parameter sheet.

#include "app/MainWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QKeySequence>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "report/ParameterSheet.h"

namespace {

constexpr int ReportResolution = 600;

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
    // The on-screen preview always lets the painter begin; only the real
    // output can fail, so the message appears once, when the user prints.
    QPainter painter;
    if (!painter.begin(printer)) {
        showError(tr("Fehler beim Schreiben der Datei !"));
        return;
    }
    const QSize printable = printer->pageLayout().paintRectPixels(printer->resolution()).size();
    ParameterSheet(valuesFromForm(ui)).paint(painter, printable);
}
