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

bool CsvReader::parse(const QString &text, QVector<Record> *records, QString *error)
{
    Reader reader;
    reader.openText(text);
    Record record;
    while (reader.next(&record))
        records->append(record);
    if (!reader.error().isEmpty()) {
        *error = reader.error();
        return false;
    }
    return true;
}

namespace {

// A piece of decoded text at a time: large enough that the pieces cost
// nothing, small enough that a sheet is never decoded whole.
constexpr int ChunkBytes = 64 * 1024;

// Excel's "sep=;" first line names the separator; Excel shows no row for
// it, so it counts as none. Not trimmed: the separator may be a tab. A
// sheet saved again by a program that read the line as a cell repeats
// the separator after it.
QChar namedSeparator(const QString &first)
{
    static const QRegularExpression sepLine(QStringLiteral("^\"?sep=(.)\"?(.*)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = sepLine.match(first);
    if (!m.hasMatch())
        return QChar();
    const QChar named = m.captured(1).at(0);
    QString rest = m.captured(2);
    rest.remove(named);
    return rest.trimmed().isEmpty() ? named : QChar();
}

bool isLineEnd(int unit)
{
    return unit == '\n' || unit == '\r';
}

} // namespace

bool CsvReader::Reader::open(const QByteArray &given, Encoding *encoding, QString *error)
{
    failure.clear();
    const bool utf16le = given.startsWith("\xFF\xFE");
    if (utf16le || given.startsWith("\xFE\xFF")) {
        // Rare, and as long as its text: decoded whole.
        QString decoded;
        if (!decode(given, &decoded, encoding, error))
            return false;
        openText(decoded);
        return true;
    }
    bytes = given;
    text.clear();
    records.clear();
    size = bytes.size();
    // Every leading byte order mark goes: a program that adds one to a
    // file that had one already leaves two.
    int body = 0;
    while (bytes.mid(body, 3) == "\xEF\xBB\xBF")
        body += 3;
    // Valid UTF-8 comes back byte for byte, piece by piece; anything else
    // does not, since the decoder puts a replacement character in its
    // place. Pieces end before a byte that starts a character.
    kind = Utf8Bytes;
    begin = body;
    for (int from = body; from < size;) {
        const int to = chunkEndFrom(from);
        const QByteArray piece = QByteArray::fromRawData(bytes.constData() + from, to - from);
        if (QString::fromUtf8(piece).toUtf8() != piece) {
            kind = Windows1252Bytes;
            break;
        }
        from = to;
    }
    // Lines that end in CR alone were saved on a Mac before OS X;
    // Windows programs end them in CR LF. Neither is sure, and the caller
    // says which was taken.
    if (kind == Windows1252Bytes && bytes.indexOf('\r', body) >= 0 && bytes.indexOf('\n', body) < 0)
        kind = MacRomanBytes;
    *encoding = kind == Utf8Bytes ? Utf8 : kind == MacRomanBytes ? MacRoman : Windows1252;
    const int nul = bytes.indexOf('\0', body);
    if (nul >= 0) {
        // Lines as parse() counts them: LF, CR LF and a lone CR each end one.
        int lineOfNul = 1;
        for (int i = body; i < nul; ++i) {
            const char c = bytes.at(i);
            if (c == '\n' || (c == '\r' && bytes.at(i + 1) != '\n'))
                ++lineOfNul;
        }
        *error = tr("Zeile %1: enthält ein Nullbyte, keine Textdatei").arg(lineOfNul);
        bytes.clear();
        return false;
    }
    start();
    return true;
}

void CsvReader::Reader::openRecords(const QVector<Record> &given)
{
    failure.clear();
    kind = Records;
    bytes.clear();
    text.clear();
    records = given;
    next_ = 0;
}

void CsvReader::Reader::openText(const QString &given)
{
    failure.clear();
    records.clear();
    kind = Text;
    bytes.clear();
    text = given;
    size = text.size();
    begin = 0;
    start();
}

// The sep= line and the separator, then the reading position at the
// first record.
void CsvReader::Reader::start()
{
    int firstEnd = begin;
    while (firstEnd < size && !isLineEnd(unitAt(firstEnd)))
        ++firstEnd;
    separator = namedSeparator(decodeUnits(begin, firstEnd));
    if (!separator.isNull()) {
        begin = firstEnd;
        if (begin < size)
            begin += unitAt(begin) == '\r' && begin + 1 < size && unitAt(begin + 1) == '\n' ? 2 : 1;
    }
    rewind();
    if (separator.isNull()) {
        // The separator the header uses most, outside quotes; a comma on
        // a tie, so a header of one column reads as before. The first
        // line that holds any of them decides, so that blank lines or a
        // title without separators above the header do not.
        int commas = 0;
        int semicolons = 0;
        int tabs = 0;
        bool quoted = false;
        QChar c;
        while (get(&c)) {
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
            separator = QLatin1Char('\t');
        else
            separator = semicolons > commas ? QLatin1Char(';') : QLatin1Char(',');
        rewind();
    }
}

void CsvReader::Reader::rewind()
{
    next_ = 0;
    chunk.clear();
    chunkEnd = begin;
    pos = 0;
    line = 1;
    failure.clear();
}

int CsvReader::Reader::unitAt(int index) const
{
    return kind == Text ? text.at(index).unicode() : uchar(bytes.at(index));
}

QString CsvReader::Reader::decodeUnits(int from, int to) const
{
    switch (kind) {
    case Text:
        return from == 0 && to == size ? text : text.mid(from, to - from);
    case Utf8Bytes:
        return QString::fromUtf8(bytes.constData() + from, to - from);
    case Windows1252Bytes:
        return fromWindows1252(QByteArray::fromRawData(bytes.constData() + from, to - from));
    case MacRomanBytes:
        return fromMacRoman(QByteArray::fromRawData(bytes.constData() + from, to - from));
    case Records:
        break;
    }
    return QString();
}

int CsvReader::Reader::chunkEndFrom(int from) const
{
    if (kind == Text)
        return size;
    int to = qMin(size, from + ChunkBytes);
    // Not inside a character of UTF-8: a piece ends before a byte that
    // starts one (a run of more than three continuation bytes is invalid
    // wherever it is cut).
    for (int back = 0; back < 3 && to < size && to > from + 1 && (uchar(bytes.at(to)) & 0xC0) == 0x80; ++back)
        --to;
    return to;
}

bool CsvReader::Reader::fill()
{
    while (pos >= chunk.size()) {
        if (chunkEnd >= size)
            return false;
        const int from = chunkEnd;
        chunkEnd = chunkEndFrom(from);
        chunk = decodeUnits(from, chunkEnd);
        pos = 0;
    }
    return true;
}

// The next character, with one line end for LF, CR LF and a lone CR; a
// CR inside quotes is a line end too.
bool CsvReader::Reader::get(QChar *c)
{
    if (!fill())
        return false;
    *c = chunk.at(pos++);
    if (*c == QLatin1Char('\r')) {
        if (fill() && chunk.at(pos) == QLatin1Char('\n'))
            ++pos;
        *c = QLatin1Char('\n');
    }
    return true;
}

bool CsvReader::Reader::next(Record *out)
{
    if (kind == Records) {
        if (next_ >= records.size())
            return false;
        *out = records.at(next_++);
        return true;
    }
    for (;;) {
        Record record;
        record.line = line;
        QString field;
        bool quoted = false;
        bool fieldStart = true; // a quote opens a quoted field only here
        int quoteRow = 0;
        bool ended = false;
        QChar c;
        while (get(&c)) {
            if (quoted) {
                if (c == QLatin1Char('"')) {
                    if (fill() && chunk.at(pos) == QLatin1Char('"')) {
                        field += c;
                        ++pos;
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
                ended = true;
                break;
            } else {
                // A quote inside a field that did not start with one is
                // part of the text (5" Zoll), as spreadsheet programs read it.
                // The plain characters after it in this piece go in at once.
                const int from = pos - 1;
                while (pos < chunk.size()) {
                    const QChar next = chunk.at(pos);
                    if (next == separator || next == QLatin1Char('\n') || next == QLatin1Char('\r')
                        || next == QLatin1Char('"'))
                        break;
                    ++pos;
                }
                field.append(chunk.constData() + from, pos - from);
                fieldStart = false;
            }
        }
        if (quoted) {
            failure = tr("Zeile %1: Anführungszeichen nicht geschlossen").arg(quoteRow);
            return false;
        }
        if (!ended && field.isEmpty() && record.fields.isEmpty())
            return false;
        record.fields << field;
        ++line;
        if (!record.blank()) {
            *out = record;
            return true;
        }
    }
}
