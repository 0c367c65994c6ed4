#ifndef PARAMETERSHEET_H
#define PARAMETERSHEET_H

#include <QCoreApplication>
#include <QString>

#include "params/BlockLayout.h"

class QPainter;
class QSize;

// The one-page parameter sheet. It is laid out in a design box of
// 2048 x 3072 units around the centre of the printable area and scaled
// uniformly to the largest size that fits, so any page size or
// orientation gets the same sheet.
class ParameterSheet
{
    // The sheet's texts share the main window's translation context.
    Q_DECLARE_TR_FUNCTIONS(MainWindow)

public:
    static constexpr int DesignWidth = 2048;
    static constexpr int DesignHeight = 3072;

    // The form's values as they stand when the sheet is painted: every
    // field as the block would be built from it (numbers in the controls'
    // steps, the interval in seconds), the clock as the editors display it.
    struct Values
    {
        ParameterValues fields;
        QString date;
        QString time;
    };

    explicit ParameterSheet(const Values &values);

    // Paints the sheet with the painter's origin at the top left of the
    // printable area of the given size (device pixels).
    void paint(QPainter &painter, const QSize &printableArea) const;

private:
    void paintTitle(QPainter &painter) const;
    void paintSections(QPainter &painter) const;
    void paintLines(QPainter &painter) const;
    void paintCredit(QPainter &painter) const;
    QString shown(FormField field) const;

    Values v;
};

#endif // PARAMETERSHEET_H
