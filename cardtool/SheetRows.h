#ifndef SHEETROWS_H
#define SHEETROWS_H

#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include "cardtool/CsvReader.h"

// The cells of a workbook's sheet as the batch reads a CSV file: each
// row's cells as texts, numbered as the sheet numbers them. What a sheet
// saved as CSV would hold is what comes out: every row as wide as the
// widest, empty rows left out. Only filled cells take memory, so the
// millions of empty cells a sheet may declare at its end cost nothing.
class SheetRows
{
    Q_DECLARE_TR_FUNCTIONS(SheetRows)

public:
    // The size of a sheet in Excel and LibreOffice.
    static constexpr qint64 LastRow = 1048576;
    static constexpr qint64 Columns = 16384;

    // Sets a cell; row counts from 1, column from 0. Empty texts are
    // skipped. False with the reason for a cell outside the sheet or one
    // too many.
    bool set(qint64 row, qint64 column, const QString &text, QString *error);

    // The filled rows in order, each as wide as the widest.
    bool records(QVector<CsvReader::Record> *records, QString *error) const;

    // The texts of cell values as the batch's columns read them.
    // A number with a decimal point and no more than the digits a double
    // holds for sure ("18", "0.7", "-5"), so that a sheet's 0.1 + 0.2
    // reads as 0.3 and not with its binary tail.
    static QString number(double value);
    // A duration as hours, minutes and seconds ("00:15:00", "26:00:00").
    static QString interval(qint64 seconds);

private:
    QMap<qint64, QStringList> rows;
    qint64 cells = 0;
    int width = 0;
};

#endif // SHEETROWS_H
