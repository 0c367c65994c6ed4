#ifndef PRINTMODULE_H
#define PRINTMODULE_H

#include <QObject>

#include "report/SheetPrinter.h"

// The print module's one object: the preview, printing and the PDF writer
// on top of Qt's print support.
class PrintModule : public QObject, public SheetPrinter
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID SheetPrinter_iid)
    Q_INTERFACES(SheetPrinter)

public:
    void preview(QWidget *window, const QString &pdfFile, const QString &title, const QString &icon,
                 const char *paintSlot) override;
    Outcome print(QPrinter *printer, const Painting &paint) override;
    Outcome printPdf(const QString &pdfFile, int pages, const PagePainting &paint) override;

private:
    // Lets paint make the PDF in a scratch folder and reads it back.
    static Outcome printToScratch(QPrinter *printer, const std::function<bool(QPrinter *)> &paint);
};

#endif // PRINTMODULE_H
