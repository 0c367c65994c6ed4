#include "cardtool/OdsSheet.h"

#include <cmath>

#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "cardtool/SheetRows.h"

namespace {

const QString TableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString OfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString TextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

// A run of spaces is one element with a count; a hostile count must not
// make a text of gigabytes.
constexpr int MostSpaces = 1000;

bool isElement(const QXmlStreamReader &xml, const QString &ns, const char *name)
{
    return xml.namespaceUri() == ns && xml.name() == QLatin1String(name);
}

// A repeat count of rows or cells; at least one.
qint64 repeatOf(const QXmlStreamAttributes &attributes, const char *name)
{
    bool ok = false;
    const qint64 n = attributes.value(TableNs, QLatin1String(name)).toString().toLongLong(&ok);
    return ok && n > 0 ? n : 1;
}

// An ISO 8601 duration as LibreOffice writes a time cell's value
// ("PT00H15M00S", "PT36H00M00S", "P1DT2H"); empty for anything else.
QString durationText(const QString &value)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(-)?P(?:([0-9]{1,6})D)?T(?:([0-9]{1,9})H)?(?:([0-9]{1,9})M)?(?:([0-9]{1,9}(?:\\.[0-9]*)?)S)?$"));
    const QRegularExpressionMatch m = pattern.match(value);
    if (!m.hasMatch())
        return QString();
    // The value a time cell keeps is a fraction of a day: 00:15 may come
    // as 00:14:59.999999.
    const qint64 seconds = m.captured(2).toLongLong() * 86400 + m.captured(3).toLongLong() * 3600
                           + m.captured(4).toLongLong() * 60 + qRound64(QLocale::c().toDouble(m.captured(5)));
    return SheetRows::interval(m.captured(1).isEmpty() ? seconds : -seconds);
}

// A date cell's value ("2024-03-01" or "2024-03-01T08:30:00.5") as the
// clock column reads it, seconds kept and their fraction not.
QString dateText(const QString &value)
{
    QString text = value;
    text.replace(QLatin1Char('T'), QLatin1Char(' '));
    const int fraction = text.indexOf(QLatin1Char('.'));
    return fraction >= 0 ? text.left(fraction) : text;
}

// Reads one text:p (the reader on its start) to its end: text:s, text:tab
// and text:line-break as the characters they stand for, spans and links
// by their text, notes left out.
QString paragraph(QXmlStreamReader &xml)
{
    QString text;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (isElement(xml, TextNs, "s")) {
                bool ok = false;
                const int count = xml.attributes().value(TextNs, QLatin1String("c")).toString().toInt(&ok);
                text += QString(ok ? qBound(1, count, MostSpaces) : 1, QLatin1Char(' '));
                xml.skipCurrentElement();
            } else if (isElement(xml, TextNs, "tab")) {
                text += QLatin1Char('\t');
                xml.skipCurrentElement();
            } else if (isElement(xml, TextNs, "line-break")) {
                text += QLatin1Char('\n');
                xml.skipCurrentElement();
            } else if (isElement(xml, TextNs, "note") || isElement(xml, OfficeNs, "annotation")) {
                xml.skipCurrentElement();
            } else {
                ++depth;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            text += xml.text();
            break;
        default:
            break;
        }
    }
    return text;
}

// Reads one cell (the reader on its start) to its end and returns its text.
QString cell(QXmlStreamReader &xml)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    const QString type = attributes.value(OfficeNs, QLatin1String("value-type")).toString();
    QStringList paragraphs;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            // A comment on the cell, a picture in it: not its text.
            if (depth == 1 && isElement(xml, TextNs, "p"))
                paragraphs << paragraph(xml);
            else
                xml.skipCurrentElement();
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    if (type == QLatin1String("float")) {
        bool ok = false;
        const double value = QLocale::c().toDouble(attributes.value(OfficeNs, QLatin1String("value")).toString(), &ok);
        if (ok)
            return SheetRows::number(value);
    } else if (type == QLatin1String("time")) {
        const QString text = durationText(attributes.value(OfficeNs, QLatin1String("time-value")).toString());
        if (!text.isEmpty())
            return text;
    } else if (type == QLatin1String("date")) {
        const QString value = attributes.value(OfficeNs, QLatin1String("date-value")).toString();
        if (!value.isEmpty())
            return dateText(value);
    }
    return paragraphs.join(QLatin1Char('\n'));
}

} // namespace

bool OdsSheet::read(const QByteArray &contentXml, QVector<CsvReader::Record> *records, QString *error)
{
    QXmlStreamReader xml(contentXml);
    SheetRows rows;
    bool inTable = false;
    qint64 row = 1;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::DTD) {
            // A workbook's XML has none; one here could only declare
            // entities to blow up.
            xml.raiseError(tr("DTD nicht erlaubt"));
            break;
        }
        if (token == QXmlStreamReader::EndElement && inTable && isElement(xml, TableNs, "table"))
            break; // the first table only
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (!inTable) {
            inTable = isElement(xml, TableNs, "table");
            continue;
        }
        if (!isElement(xml, TableNs, "table-row"))
            continue;
        // One row, maybe repeated: the empty rows at a sheet's end come as
        // one row repeated a million times, and are only counted.
        const qint64 repeatRows = repeatOf(xml.attributes(), "number-rows-repeated");
        QVector<QPair<qint64, QString>> cells;
        qint64 column = 0;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType t = xml.readNext();
            if (t == QXmlStreamReader::EndElement && isElement(xml, TableNs, "table-row"))
                break;
            if (t != QXmlStreamReader::StartElement)
                continue;
            if (isElement(xml, TableNs, "table-cell") || isElement(xml, TableNs, "covered-table-cell")) {
                const qint64 repeat = repeatOf(xml.attributes(), "number-columns-repeated");
                const QString text = cell(xml);
                if (!text.isEmpty()) {
                    for (qint64 i = 0; i < repeat && column + i < SheetRows::Columns + 1; ++i)
                        cells.append({column + i, text});
                }
                column += qMin(repeat, SheetRows::Columns + 1);
            } else {
                xml.skipCurrentElement();
            }
        }
        if (!cells.isEmpty()) {
            for (qint64 r = 0; r < repeatRows; ++r) {
                for (const auto &c : qAsConst(cells)) {
                    if (!rows.set(row + r, c.first, c.second, error))
                        return false;
                }
            }
        }
        row += qMin(repeatRows, SheetRows::LastRow + 1);
    }
    if (xml.hasError()) {
        *error = tr("Arbeitsmappe beschädigt: content.xml, Zeile %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
        return false;
    }
    return rows.records(records, error);
}
