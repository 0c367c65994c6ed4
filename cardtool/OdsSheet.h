#ifndef ODSSHEET_H
#define ODSSHEET_H

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QVector>

#include "cardtool/CsvReader.h"

// The first table of an OpenDocument spreadsheet (.ods, LibreOffice),
// from its content.xml, as rows of cell texts.
//
// A cell reads as the batch's columns take it: a number as its exact
// value ("18", "0.7") rather than as its format shows it, so that "18,0 °C"
// and "18" are one value and a decimal hidden by the format is not
// rounded away; a duration (a time cell) as "00:15:00"; a date as
// "2024-03-01 08:30:00"; anything else (texts, percentages, currencies,
// truth values) as the cell shows it, its paragraphs joined by line breaks.
class OdsSheet
{
    Q_DECLARE_TR_FUNCTIONS(OdsSheet)

public:
    static bool read(const QByteArray &contentXml, QVector<CsvReader::Record> *records, QString *error);
};

#endif // ODSSHEET_H
