#ifndef SHEETPRINTER_H
#define SHEETPRINTER_H

#include <QByteArray>
#include <QString>
#include <QtPlugin>

#include <functional>

class QPainter;
class QPrinter;
class QSize;
class QWidget;

// What the program asks of Qt's print support: the preview, the printer
// and the PDF writer. They live in a module of their own (PrintModule),
// loaded when the user first asks for a preview, since loading Qt's print
// support weighs on every start and most starts never print. The module
// knows nothing of the sheet: the program hands it the painting, and takes
// back a finished PDF to put in place with its own safe writing.
class SheetPrinter
{
public:
    // Paints the sheet on a painter whose printable area has this size.
    using Painting = std::function<void(QPainter &painter, const QSize &printable)>;

    // What painting on a printer came to.
    struct Outcome
    {
        bool painted = false; // the painter began and ended on the device
        // Set when the printer makes a PDF file: where that file is to go
        // and what it holds. The module never writes the file itself.
        QString pdfFile;
        QByteArray pdf;
    };

    virtual ~SheetPrinter() = default;

    // Shows the preview, modal to window, for the native printer (pdfFile
    // empty) or for a PDF file. The preview asks window's paintSlot, a
    // SLOT() taking a QPrinter *, to paint.
    virtual void preview(QWidget *window, const QString &pdfFile, const QString &title, const QString &icon,
                         const char *paintSlot) = 0;

    // Paints on printer. A PDF meant for a file is made in a scratch folder
    // and handed back in the outcome rather than written to its place.
    virtual Outcome print(QPrinter *printer, const Painting &paint) = 0;

    // Paints one page after another into a PDF for pdfFile, made as the
    // PDF preview's printer makes it, without any window; handed back as
    // print() hands it back.
    using PagePainting = std::function<void(QPainter &painter, const QSize &printable, int page)>;
    virtual Outcome printPdf(const QString &pdfFile, int pages, const PagePainting &paint) = 0;
};

#define SheetPrinter_iid "de.velmor.ParameterTAUVO.SheetPrinter/2"
Q_DECLARE_INTERFACE(SheetPrinter, SheetPrinter_iid)

#endif // SHEETPRINTER_H
