#ifndef CSVREADER_H
#define CSVREADER_H

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVector>

// Comma-separated values as spreadsheet programs write them: fields in
// double quotes may hold separators, line breaks and doubled quotes; a
// header line that uses semicolons and no commas makes the semicolon the
// separator, as German spreadsheets save it.
class CsvReader
{
    Q_DECLARE_TR_FUNCTIONS(CsvReader)

public:
    struct Record
    {
        int line = 0; // where the record starts, counted from 1
        QStringList fields;
    };

    // Splits text into records, skipping empty lines. On a quote left
    // open returns false with the line where the field started.
    static bool parse(const QString &text, QVector<Record> *records, QString *error);
};

#endif // CSVREADER_H
