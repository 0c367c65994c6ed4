#include "cardtool/XlsxSheet.h"

#include <cmath>

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QLocale>
#include <QXmlStreamReader>

#include "cardtool/SheetRows.h"
#include "cardtool/ZipArchive.h"

namespace {

// What a cell's number format makes of its number.
enum class Shown { Number, Percent, Time, Date, DateTime };

// Excel's built-in formats, which the styles name by number only.
Shown builtInFormat(int id)
{
    if (id == 9 || id == 10)
        return Shown::Percent;
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return Shown::Date;
    if (id == 22)
        return Shown::DateTime;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 33) || (id >= 45 && id <= 47))
        return Shown::Time;
    return Shown::Number;
}

// A format code ("[h]:mm", "dd.mm.yyyy hh:mm", "0.0\" °C\"", "0%") by the
// letters left when quoted texts, escaped characters and colours or
// locales in brackets are taken out; an elapsed [h], [mm] or [ss] is a
// time. Only the format for positive numbers, before the first ";".
Shown customFormat(const QString &code)
{
    if (code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return Shown::Number;
    bool date = false;
    bool time = false;
    bool month = false;
    bool percent = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i).toLower();
        if (c == QLatin1Char(';')) {
            break;
        } else if (c == QLatin1Char('"')) {
            const int end = code.indexOf(QLatin1Char('"'), i + 1);
            i = end < 0 ? code.size() : end;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i; // an escaped character, a space as wide as one, a fill
        } else if (c == QLatin1Char('[')) {
            const int end = code.indexOf(QLatin1Char(']'), i + 1);
            const QString inside = code.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            if (!inside.isEmpty() && (inside.count(inside.at(0)) == inside.size())
                && (inside.at(0) == QLatin1Char('h') || inside.at(0) == QLatin1Char('m')
                    || inside.at(0) == QLatin1Char('s')))
                time = true;
            i = end < 0 ? code.size() : end;
        } else if (c == QLatin1Char('y') || c == QLatin1Char('d') || c == QLatin1Char('e')) {
            date = true;
        } else if (c == QLatin1Char('h') || c == QLatin1Char('s')) {
            time = true;
        } else if (c == QLatin1Char('m')) {
            month = true;
        } else if (c == QLatin1Char('%')) {
            percent = true;
        }
    }
    // "m" is the minute next to hours or seconds, the month otherwise.
    date = date || (month && !time);
    if (date)
        return time ? Shown::DateTime : Shown::Date;
    if (time)
        return Shown::Time;
    return percent ? Shown::Percent : Shown::Number;
}

// The number format of each cell style (the s attribute of a cell).
struct Styles
{
    QVector<Shown> shown;
};

// Excel writes characters XML cannot hold as _xHHHH_ (a line break
// _x000A_, a literal "_x" as _x005F_x).
QString unescaped(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('_') && i + 6 < text.size() && text.at(i + 1) == QLatin1Char('x')
            && text.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

// The XML of a part, read with the errors a workbook gives.
class Part
{
public:
    Part(const ZipArchive &zip, const QString &name)
        : name(name),
          ok(zip.read(name, &bytes, &readError)),
          xml(bytes)
    { }

    QString name;
    QString readError;
    QByteArray bytes;
    bool ok;
    QXmlStreamReader xml;

    // The next start element, false at the end; a DTD ends the part as
    // an error, since a workbook's XML has none.
    bool nextStart()
    {
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType t = xml.readNext();
            if (t == QXmlStreamReader::DTD) {
                xml.raiseError(XlsxSheet::tr("DTD nicht erlaubt"));
                return false;
            }
            if (t == QXmlStreamReader::StartElement)
                return true;
        }
        return false;
    }

    bool is(const char *local) const { return xml.name() == QLatin1String(local); }

    QString attribute(const char *local) const { return xml.attributes().value(QLatin1String(local)).toString(); }

    // The text of t elements below the current element (a shared string,
    // an inline string), runs of rich text joined, phonetic guides left out.
    QString texts()
    {
        QString text;
        int depth = 1;
        while (depth > 0 && !xml.atEnd()) {
            const QXmlStreamReader::TokenType t = xml.readNext();
            if (t == QXmlStreamReader::StartElement) {
                if (is("rPh"))
                    xml.skipCurrentElement();
                else if (is("t"))
                    text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                else
                    ++depth;
            } else if (t == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        return unescaped(text);
    }

    bool failed(QString *error) const
    {
        if (!ok) {
            *error = readError;
            return true;
        }
        if (xml.hasError()) {
            *error = XlsxSheet::tr("Arbeitsmappe beschädigt: %1, Zeile %2: %3")
                         .arg(name)
                         .arg(xml.lineNumber())
                         .arg(xml.errorString());
            return true;
        }
        return false;
    }
};

// A relationship's target as the name of a part: relative to xl/, or
// from the archive's root with a leading slash.
QString partName(const QString &target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    return QDir::cleanPath(QStringLiteral("xl/") + target);
}

// "C5" as column 2 and row 5; false for anything else.
bool cellReference(const QString &ref, qint64 *column, qint64 *row)
{
    int i = 0;
    qint64 c = 0;
    while (i < ref.size() && i < 4 && ref.at(i).isLetter() && ref.at(i).unicode() < 128) {
        c = c * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        ++i;
    }
    bool ok = false;
    const qint64 r = ref.mid(i).toLongLong(&ok);
    if (i == 0 || !ok || r < 1)
        return false;
    *column = c - 1;
    *row = r;
    return true;
}

// A serial number of days as a date and a time to the second.
QString dateText(double serial, bool date1904, bool withTime)
{
    const QDateTime epoch(date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    const qint64 seconds = qRound64(serial * 86400);
    const QDateTime moment = epoch.addSecs(seconds);
    return moment.toString(withTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
}

QString numberText(const QString &value, Shown shown, bool date1904)
{
    bool ok = false;
    const double number = QLocale::c().toDouble(value, &ok);
    if (!ok)
        return value;
    switch (shown) {
    case Shown::Number:
        break;
    case Shown::Percent:
        return SheetRows::number(number * 100) + QStringLiteral(" %");
    case Shown::Time:
        // A fraction of a day; over a day with [h].
        if (std::fabs(number) < 1e9)
            return SheetRows::interval(qRound64(number * 86400));
        break;
    case Shown::Date:
    case Shown::DateTime:
        if (number >= 0 && number < 2958466) // up to the year 9999, as Excel
            return dateText(number, date1904, shown == Shown::DateTime);
        break;
    }
    return SheetRows::number(number);
}

} // namespace

bool XlsxSheet::read(const ZipArchive &zip, QVector<CsvReader::Record> *records, QString *error)
{
    // The first sheet in the workbook's order, which is the first tab.
    QString sheetId;
    bool date1904 = false;
    {
        Part workbook(zip, QStringLiteral("xl/workbook.xml"));
        while (workbook.ok && workbook.nextStart()) {
            if (workbook.is("workbookPr")) {
                const QString d = workbook.attribute("date1904");
                date1904 = d == QLatin1String("1") || d == QLatin1String("true");
            } else if (workbook.is("sheet") && sheetId.isEmpty()) {
                // r:id, in the namespace of relationships (transitional or
                // strict), whatever its prefix.
                for (const QXmlStreamAttribute &a : workbook.xml.attributes()) {
                    if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                        sheetId = a.value().toString();
                }
            }
        }
        if (workbook.failed(error))
            return false;
    }
    QString sheetName;
    QString stringsName = QStringLiteral("xl/sharedStrings.xml");
    QString stylesName = QStringLiteral("xl/styles.xml");
    {
        Part relations(zip, QStringLiteral("xl/_rels/workbook.xml.rels"));
        while (relations.ok && relations.nextStart()) {
            if (!relations.is("Relationship"))
                continue;
            const QString type = relations.attribute("Type");
            const QString target = partName(relations.attribute("Target"));
            if (relations.attribute("Id") == sheetId && !sheetId.isEmpty())
                sheetName = target;
            else if (type.endsWith(QLatin1String("/sharedStrings")))
                stringsName = target;
            else if (type.endsWith(QLatin1String("/styles")))
                stylesName = target;
        }
        if (relations.failed(error))
            return false;
    }
    if (sheetName.isEmpty()) {
        *error = tr("Arbeitsmappe unvollständig: keine Tabelle darin");
        return false;
    }

    // A workbook of numbers alone has no shared strings, one made by some
    // programs no styles.
    QStringList strings;
    if (zip.contains(stringsName)) {
        Part part(zip, stringsName);
        while (part.ok && part.nextStart()) {
            if (part.is("si"))
                strings << part.texts();
        }
        if (part.failed(error))
            return false;
    }
    Styles styles;
    if (zip.contains(stylesName)) {
        Part part(zip, stylesName);
        QHash<int, Shown> formats;
        bool inCellStyles = false;
        while (part.ok && !part.xml.atEnd()) {
            const QXmlStreamReader::TokenType t = part.xml.readNext();
            if (t == QXmlStreamReader::DTD) {
                part.xml.raiseError(tr("DTD nicht erlaubt"));
                break;
            }
            if (t == QXmlStreamReader::EndElement && part.is("cellXfs"))
                inCellStyles = false;
            if (t != QXmlStreamReader::StartElement)
                continue;
            if (part.is("numFmt")) {
                formats.insert(part.attribute("numFmtId").toInt(), customFormat(part.attribute("formatCode")));
            } else if (part.is("cellXfs")) {
                inCellStyles = true;
            } else if (inCellStyles && part.is("xf")) {
                const int id = part.attribute("numFmtId").toInt();
                styles.shown.append(formats.value(id, builtInFormat(id)));
            }
        }
        if (part.failed(error))
            return false;
    }

    Part sheet(zip, sheetName);
    SheetRows rows;
    qint64 row = 0;
    while (sheet.ok && sheet.nextStart()) {
        if (sheet.is("row")) {
            // Rows and cells name their place; a program that leaves it
            // out means the next one.
            bool ok = false;
            const qint64 r = sheet.attribute("r").toLongLong(&ok);
            row = ok ? r : row + 1;
            qint64 column = -1;
            while (!sheet.xml.atEnd()) {
                const QXmlStreamReader::TokenType token = sheet.xml.readNext();
                if (token == QXmlStreamReader::EndElement && sheet.is("row"))
                    break;
                if (token != QXmlStreamReader::StartElement)
                    continue;
                if (!sheet.is("c")) {
                    sheet.xml.skipCurrentElement();
                    continue;
                }
                const QString reference = sheet.attribute("r");
                qint64 refRow = row;
                if (!cellReference(reference, &column, &refRow))
                    ++column;
                const QString type = sheet.attribute("t");
                const int style = sheet.attribute("s").toInt();
                QString value;
                QString inlineText;
                int depth = 1;
                while (depth > 0 && !sheet.xml.atEnd()) {
                    const QXmlStreamReader::TokenType t = sheet.xml.readNext();
                    if (t == QXmlStreamReader::StartElement) {
                        if (sheet.is("v"))
                            value = sheet.xml.readElementText(QXmlStreamReader::IncludeChildElements);
                        else if (sheet.is("is"))
                            inlineText = sheet.texts();
                        else
                            sheet.xml.skipCurrentElement(); // the formula
                    } else if (t == QXmlStreamReader::EndElement) {
                        --depth;
                    }
                }
                QString text;
                if (type == QLatin1String("s")) {
                    bool known = false;
                    const int index = value.toInt(&known);
                    if (!known || index < 0 || index >= strings.size()) {
                        *error = tr("Arbeitsmappe beschädigt: Zelle %1 verweist auf keinen Text").arg(reference);
                        return false;
                    }
                    text = strings.at(index);
                } else if (type == QLatin1String("inlineStr")) {
                    text = inlineText;
                } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                    text = unescaped(value); // a formula's text, an error (#DIV/0!)
                } else if (type == QLatin1String("b")) {
                    text = value.isEmpty() ? QString() : value == QLatin1String("1") ? tr("WAHR") : tr("FALSCH");
                } else if (type == QLatin1String("d")) {
                    text = value.replace(QLatin1Char('T'), QLatin1Char(' ')).section(QLatin1Char('.'), 0, 0);
                } else if (!value.isEmpty()) {
                    const Shown shown = style >= 0 && style < styles.shown.size() ? styles.shown.at(style)
                                                                                  : Shown::Number;
                    text = numberText(value, shown, date1904);
                }
                if (!rows.set(row, column, text, error))
                    return false;
            }
        }
    }
    if (sheet.failed(error))
        return false;
    return rows.records(records, error);
}
