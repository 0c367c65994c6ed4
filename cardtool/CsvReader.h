#ifndef CSVREADER_H
#define CSVREADER_H

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVector>

// Comma-separated values as spreadsheet programs write them: fields in
// double quotes may hold separators, line breaks and doubled quotes; a
// quote inside a field that does not start with one is text. The
// separator is the one an Excel "sep=" first line names, else the one of
// comma, semicolon (German spreadsheets) and tab ("Unicode-Text") that the
// first line holding any of them uses most, a comma on a tie. Lines may
// end in LF, CR LF or a lone CR (older Mac programs).
class CsvReader
{
    Q_DECLARE_TR_FUNCTIONS(CsvReader)

public:
    struct Record
    {
        // The spreadsheet's row: records counted from 1, empty ones
        // included, the "sep=" line not (a quoted line break makes no row).
        int line = 0;
        QStringList fields;

        // Nothing but spaces in every field: a sheet's empty row, which
        // the batch passes over.
        bool blank() const;
    };

    enum Encoding { Utf8, Windows1252, MacRoman, Utf16 };

    // The text of a CSV file as spreadsheet programs save it: UTF-16 when
    // it starts with a byte order mark, UTF-8 (with or without a mark) when
    // it is valid UTF-8. Otherwise MacRoman when its lines end in a lone CR
    // and never in LF, as the spreadsheets of Macs before OS X saved it;
    // else Windows-1252, the ANSI code page of German Windows. A NUL
    // character makes it no text file: returns false with the line it is
    // in.
    static bool decode(const QByteArray &bytes, QString *text, Encoding *encoding, QString *error);

    // Splits text into records, skipping lines that hold nothing but
    // separators (a sheet's empty rows). On a quote left open returns
    // false with the line where the field started.
    static bool parse(const QString &text, QVector<Record> *records, QString *error);

    // The records one at a time, as parse() splits them, from the file's
    // bytes as read: a sheet of many rows is held once, as its bytes,
    // and never as text or as a list of every row's fields. Text in UTF-8
    // or Windows-1252 is decoded piece by piece as the records are read.
    class Reader
    {
    public:
        // The bytes of a batch file, checked as decode() checks them:
        // false with the same error where decode() refuses them.
        bool open(const QByteArray &bytes, Encoding *encoding, QString *error);
        // Text already decoded.
        void openText(const QString &text);
        // Records read already, as a workbook's table gives them.
        void openRecords(const QVector<Record> &records);
        // The next record that holds anything. False at the end, and at a
        // quote left open, with error() set.
        bool next(Record *record);
        QString error() const { return failure; }
        // Back before the first record.
        void rewind();

    private:
        enum Kind { Text, Utf8Bytes, Windows1252Bytes, MacRomanBytes, Records };
        int unitAt(int index) const;
        QString decodeUnits(int from, int to) const;
        int chunkEndFrom(int from) const;
        bool fill();
        bool get(QChar *c);
        void start();

        Kind kind = Text;
        QByteArray bytes;
        QString text;
        int size = 0;  // units: bytes, or characters of text
        int begin = 0; // where the records start: after byte order marks and the sep= line
        QChar separator;
        QString chunk; // the decoded piece being read
        int chunkEnd = 0;
        int pos = 0;
        int line = 1;
        QString failure;
        QVector<Record> records; // for Records
        int next_ = 0;
    };
};

#endif // CSVREADER_H
