#ifndef XLSXSHEET_H
#define XLSXSHEET_H

#include <QCoreApplication>
#include <QString>
#include <QVector>

#include "cardtool/CsvReader.h"

class ZipArchive;

// The first sheet of an Excel workbook (.xlsx), as rows of cell texts:
// the workbook names its sheets in order, its relationships where each
// sheet's XML is; texts are kept once in the shared strings, and the
// styles tell a number from a time or a date.
//
// A cell reads as the batch's columns take it: a number as its value
// ("18", "0.7"); a number with a time format (a fraction of a day) as
// "00:15:00", with a date format as "2024-03-01 08:30:00"; a percentage as
// "60 %"; a truth value as WAHR or FALSCH; texts, rich or not, as written.
class XlsxSheet
{
    Q_DECLARE_TR_FUNCTIONS(XlsxSheet)

public:
    static bool read(const ZipArchive &zip, QVector<CsvReader::Record> *records, QString *error);
};

#endif // XLSXSHEET_H
