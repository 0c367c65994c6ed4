#ifndef PARAMETERSHEET_H
#define PARAMETERSHEET_H

#include <QCoreApplication>
#include <QString>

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

    // The form's values as they stand when the sheet is painted.
    struct Values
    {
        QString name;
        QString place;
        QString date;      // as the date editor displays it
        QString time;      // as the time editor displays it
        int timeError = 0; // minutes per day
        int hour = 0;
        int minute = 0;
        int second = 0;
        int minTemp = 0;
        int maxTemp = 0;
        int iceTemp = 0;
        int minHumid = 0;
        int maxHumid = 0;
        double hystTemp = 0.0;
        double hystHumid = 0.0;
    };

    explicit ParameterSheet(const Values &values);

    // Paints the sheet with the painter's origin at the top left of the
    // printable area of the given size (device pixels).
    void paint(QPainter &painter, const QSize &printableArea) const;

private:
    void paintTitle(QPainter &painter) const;
    void paintRecording(QPainter &painter) const;
    void paintLimits(QPainter &painter) const;
    void paintHysteresis(QPainter &painter) const;
    void paintCredit(QPainter &painter) const;

    Values v;
};

#endif // PARAMETERSHEET_H
