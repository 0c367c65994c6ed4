#include "cardtool/CsvReader.h"

#include <QRegularExpression>
#include <QtEndian>

namespace {

// Windows-1252 is Latin-1 but for 0x80 to 0x9F, where it has printable
// characters instead of control codes. The five bytes it leaves undefined
// become the replacement character.
const char16_t Windows1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

QString fromWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (int i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes.at(i));
        text[i] = b >= 0x80 && b < 0xA0 ? QChar(Windows1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

// Mac OS Roman, the character set of Macs before OS X, for 0x80 to 0xFF
// after Apple's mapping (0xDB is the euro sign since Mac OS 8.5; 0xF0 the
// Apple logo, in Unicode's private area).
const char16_t MacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

QString fromMacRoman(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (int i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes.at(i));
        text[i] = b >= 0x80 ? QChar(MacRomanHigh[b - 0x80]) : QChar(b);
    }
    return text;
}

QString fromUtf16(const QByteArray &bytes, bool littleEndian)
{
    QString text;
    text.reserve(bytes.size() / 2);
    for (int i = 0; i + 1 < bytes.size(); i += 2) {
        const uchar *p = reinterpret_cast<const uchar *>(bytes.constData()) + i;
        text += QChar(littleEndian ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p));
    }
    return text;
}

// Lines as parse() counts them: LF, CR LF and a lone CR each end one.
int lineOf(const QString &text, int index)
{
    int line = 1;
    for (int i = 0; i < index; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n')
            || (c == QLatin1Char('\r') && (i + 1 >= text.size() || text.at(i + 1) != QLatin1Char('\n'))))
            ++line;
    }
    return line;
}

// The separator the header uses most, outside quotes; a comma on a tie,
// so a header of one column reads as before. The first line that holds
// any of them decides, so that blank lines or a title without
// separators above the header do not.
QChar separatorOf(const QString &text)
{
    int commas = 0;
    int semicolons = 0;
    int tabs = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char(','))
            ++commas;
        else if (c == QLatin1Char(';'))
            ++semicolons;
        else if (c == QLatin1Char('\t'))
            ++tabs;
        else if (c == QLatin1Char('\n') && commas + semicolons + tabs > 0)
            break;
    }
    if (tabs > commas && tabs > semicolons)
        return QLatin1Char('\t');
    return semicolons > commas ? QLatin1Char(';') : QLatin1Char(',');
}

} // namespace

bool CsvReader::decode(const QByteArray &bytes, QString *text, Encoding *encoding, QString *error)
{
    const bool utf16le = bytes.startsWith("\xFF\xFE");
    if (utf16le || bytes.startsWith("\xFE\xFF")) {
        *encoding = Utf16;
        *text = fromUtf16(bytes.mid(2), utf16le);
        if (bytes.size() % 2 != 0) {
            *error = tr("Zeile %1: UTF-16 endet mit einem halben Zeichen").arg(lineOf(*text, text->size()));
            return false;
        }
    } else {
        // Every leading byte order mark goes: a program that adds one to a
        // file that had one already leaves two.
        QByteArray body = bytes;
        while (body.startsWith("\xEF\xBB\xBF"))
            body = body.mid(3);
        // Valid UTF-8 comes back byte for byte; anything else does not,
        // since the decoder puts a replacement character in its place.
        // Given its size, the decoder reads past a NUL, which is refused
        // below with its line.
        *text = QString::fromUtf8(body.constData(), body.size());
        *encoding = Utf8;
        if (text->toUtf8() != body) {
            // Lines that end in CR alone were saved on a Mac before OS X;
            // Windows programs end them in CR LF. Neither is sure, and
            // the caller says which was taken.
            if (body.contains('\r') && !body.contains('\n')) {
                *text = fromMacRoman(body);
                *encoding = MacRoman;
            } else {
                *text = fromWindows1252(body);
                *encoding = Windows1252;
            }
        }
    }
    const int nul = text->indexOf(QChar(0));
    if (nul >= 0) {
        *error = tr("Zeile %1: enthält ein Nullbyte, keine Textdatei").arg(lineOf(*text, nul));
        return false;
    }
    return true;
}

bool CsvReader::Record::blank() const
{
    for (const QString &f : fields) {
        if (!f.trimmed().isEmpty())
            return false;
    }
    return true;
}

bool CsvReader::parse(const QString &given, QVector<Record> *records, QString *error)
{
    // One line end from here on; a CR inside quotes is a line end too.
    QString text = given;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    // Excel's "sep=;" first line names the separator; Excel shows no row
    // for it, so it counts as none.
    QChar separator;
    const int firstEnd = text.indexOf(QLatin1Char('\n'));
    const QString first = text.left(firstEnd < 0 ? text.size() : firstEnd);
    // Not trimmed: the separator may be a tab. A sheet saved again by a
    // program that read the line as a cell repeats the separator after it.
    static const QRegularExpression sepLine(QStringLiteral("^\"?sep=(.)\"?(.*)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = sepLine.match(first);
    if (m.hasMatch()) {
        const QChar named = m.captured(1).at(0);
        QString rest = m.captured(2);
        rest.remove(named);
        if (rest.trimmed().isEmpty()) {
            separator = named;
            text = firstEnd < 0 ? QString() : text.mid(firstEnd + 1);
        }
    }
    if (separator.isNull())
        separator = separatorOf(text);

    Record record;
    record.line = 1;
    QString field;
    bool quoted = false;
    bool fieldStart = true; // a quote opens a quoted field only here
    int quoteRow = 0;

    auto endRecord = [&]() {
        record.fields << field;
        if (!record.blank())
            records->append(record);
        const int next = record.line + 1;
        record = Record();
        record.line = next;
        field.clear();
        fieldStart = true;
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
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && fieldStart) {
            quoted = true;
            fieldStart = false;
            quoteRow = record.line;
        } else if (c == separator) {
            record.fields << field;
            field.clear();
            fieldStart = true;
        } else if (c == QLatin1Char('\n')) {
            endRecord();
        } else {
            // A quote inside a field that did not start with one is part
            // of the text (5" Zoll), as spreadsheet programs read it.
            field += c;
            fieldStart = false;
        }
    }
    if (quoted) {
        *error = tr("Zeile %1: Anführungszeichen nicht geschlossen").arg(quoteRow);
        return false;
    }
    if (!field.isEmpty() || !record.fields.isEmpty())
        endRecord();
    return true;
}
