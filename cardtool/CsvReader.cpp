#include "cardtool/CsvReader.h"

bool CsvReader::parse(const QString &text, QVector<Record> *records, QString *error)
{
    const int headerEnd = text.indexOf(QLatin1Char('\n'));
    const QString header = text.left(headerEnd < 0 ? text.size() : headerEnd);
    const QChar separator = header.contains(QLatin1Char(';')) && !header.contains(QLatin1Char(',')) ? QLatin1Char(';')
                                                                                                    : QLatin1Char(',');

    int line = 1;
    Record record;
    record.line = line;
    QString field;
    bool quoted = false;
    int quoteLine = 0;
    bool recordHasContent = false;

    auto endRecord = [&]() {
        if (recordHasContent || !field.isEmpty() || !record.fields.isEmpty()) {
            record.fields << field;
            records->append(record);
        }
        record = Record();
        field.clear();
        recordHasContent = false;
    };

    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            quoteLine = line;
            recordHasContent = true;
        } else if (c == separator) {
            record.fields << field;
            field.clear();
            recordHasContent = true;
        } else if (c == QLatin1Char('\r')) {
            // Line ends of Windows programs.
        } else if (c == QLatin1Char('\n')) {
            endRecord();
            ++line;
            record.line = line;
        } else {
            field += c;
        }
    }
    if (quoted) {
        *error = tr("Zeile %1: Anführungszeichen nicht geschlossen").arg(quoteLine);
        return false;
    }
    endRecord();
    return true;
}
