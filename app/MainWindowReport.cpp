// Print preview, printing and PDF export of the parameter sheet: the main
// window's slots, which hand the form's values to report/ (the sheet and
// the print module); report/ knows nothing of the window.

#include "app/MainWindow.h"

#include <QDir>
#include <QVector>

#include "params/BlockAcceptance.h"
#include "params/ParameterBlock.h"
#include "params/SafeFileAccess.h"
#include "report/ParameterSheet.h"
#include "report/SheetPrinter.h"
#include "report/SheetPrinterLoader.h"

namespace {

// The sheet shows what the form shows, not the last block built from it:
// the values the block would be built from now, and the date and time as
// the editors display them.
ParameterSheet::Values sheetValues(const Ui::MainDialog &form, const ParameterValues &v)
{
    return ParameterSheet::Values{v, form.editDate->text(), form.editTime->text()};
}

// Every PDF file ends with this marker; a file cut short by a full medium
// does not.
bool isCompletePdf(const QByteArray &pdf)
{
    return pdf.startsWith("%PDF-") && pdf.trimmed().endsWith("%%EOF");
}

} // namespace

// Qt's print support is loaded with the first preview (SheetPrinter).
void MainWindow::s_printProject()
{
    showPreview(QString(), tr("ParameterTAUVO Druckvorschau"), QStringLiteral(":/res/resources/print.png"));
}

void MainWindow::s_exportPDF()
{
    // The project folder ends in "/" after a file was opened or saved under
    // a new name; QDir joins without doubling it.
    showPreview(QDir(projectDir).filePath(QStringLiteral("print.pdf")), tr("ParameterTAUVO PDF Vorschau"),
                QStringLiteral(":/res/resources/exportpdf.png"));
}

// The print module, or nullptr after telling the user why it is missing
// (an installation with files lost).
SheetPrinter *MainWindow::printModule()
{
    QString why;
    SheetPrinter *printing = sheetPrinter(&why);
    if (!printing)
        showError(tr("Drucken und PDF-Export sind nicht möglich:\n%1").arg(why));
    return printing;
}

void MainWindow::showPreview(const QString &pdfFile, const QString &title, const QString &icon)
{
    if (SheetPrinter *printing = printModule())
        printing->preview(this, pdfFile, title, icon, SLOT(s_printDocument(QPrinter *)));
}

void MainWindow::s_printDocument(QPrinter *printer)
{
    SheetPrinter *printing = printModule();
    if (!printing)
        return;
    const ParameterSheet::Values values = sheetValues(ui, formValues());
    const SheetPrinter::Outcome outcome = printing->print(
        printer,
        [&values](QPainter &painter, const QSize &printable) { ParameterSheet(values).paint(painter, printable); });
    if (outcome.pdfFile.isEmpty()) {
        if (!outcome.painted)
            showError(tr("Fehler beim Schreiben der Datei !"));
        return;
    }
    // The PDF comes back finished and is put in place by the same safe
    // write as the project files, or not at all.
    if (!outcome.painted || !isCompletePdf(outcome.pdf)) {
        showError(tr("Fehler beim Schreiben der Datei !"));
        return;
    }
    const FileOutcome written = writeFileAtomically(outcome.pdfFile, outcome.pdf);
    if (!written)
        showError(tr("Fehler beim Schreiben der Datei !") + QLatin1Char('\n') + written.writeFailure());
}

QString MainWindow::exportSheets(const QString &pdfFile, const QStringList &projects)
{
    // Every file is judged before anything is opened, so that a wrong one
    // among many stops the whole before a page is painted.
    for (const QString &project : projects) {
        const QByteArray content = readFileOfExactSize(project, ParameterBlock::Size);
        if (content.size() != ParameterBlock::Size || !BlockAcceptance::judge(content).isAccepted())
            return QDir::toNativeSeparators(project) + QStringLiteral(": ")
                   + tr("Datei ist keine TAUVO Parameter Datei !");
    }
    QVector<ParameterSheet::Values> sheets;
    for (const QString &project : projects) {
        if (!openProject(project))
            return QDir::toNativeSeparators(project) + QStringLiteral(": ")
                   + tr("Datei ist keine TAUVO Parameter Datei !");
        sheets.append(sheetValues(ui, formValues()));
    }

    QString why;
    SheetPrinter *printing = sheetPrinter(&why);
    if (!printing)
        return tr("Drucken und PDF-Export sind nicht möglich:\n%1").arg(why);
    const SheetPrinter::Outcome outcome =
        printing->printPdf(pdfFile, sheets.size(), [&sheets](QPainter &painter, const QSize &printable, int page) {
            ParameterSheet(sheets.at(page)).paint(painter, printable);
        });
    if (!outcome.painted || !isCompletePdf(outcome.pdf))
        return tr("Fehler beim Schreiben der Datei !");
    const FileOutcome written = writeFileAtomically(outcome.pdfFile, outcome.pdf);
    if (!written)
        return tr("Fehler beim Schreiben der Datei !") + QLatin1Char('\n') + written.writeFailure();
    return QString();
}
