#ifndef WORKBOOK_H
#define WORKBOOK_H

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QVector>

#include "cardtool/CsvReader.h"

// A workbook given as batch file: an OpenDocument spreadsheet (.ods) or an
// Excel workbook (.xlsx), both zip archives, read as the rows of its first
// table or sheet, for the same steps as a CSV file's records.
class Workbook
{
    Q_DECLARE_TR_FUNCTIONS(Workbook)

public:
    // Whether bytes start as a zip archive does, as both kinds do.
    static bool isZip(const QByteArray &bytes);

    // The filled rows of the first table, numbered as the sheet numbers
    // them; false with the reason, in German.
    static bool read(const QByteArray &bytes, QVector<CsvReader::Record> *records, QString *error);
};

#endif // WORKBOOK_H
