// The card tool's parts called directly: decoding and splitting CSV files,
// inflating and reading workbooks, reading option values, escaping text
// for the terminal. Input bytes and expected characters are written here
// by hand.

#include <QtTest>

#include "cardtool/CardTool.h"
#include "cardtool/CsvReader.h"
#include "cardtool/Inflater.h"
#include "cardtool/OdsSheet.h"
#include "cardtool/ParameterText.h"
#include "cardtool/ValueOptions.h"
#include "cardtool/Workbook.h"

using Records = QVector<CsvReader::Record>;
// Test columns store their values in a QVariant, so each enum used as a column type has to be
// known to Qt's meta type system. The macro specialises a Qt template and therefore has to stand
// at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(CsvReader::Encoding)
Q_DECLARE_METATYPE(ValueOptions::Verdict)
Q_DECLARE_METATYPE(Inflater::Outcome)

namespace {

// Records as "line|field|field".
QStringList flat(const Records &records)
{
    QStringList lines;
    for (const CsvReader::Record &r : records)
        lines << QString::number(r.line) + '|' + r.fields.join('|');
    return lines;
}

// CRC-32 bit by bit, only to build archives for the readers to open.
quint32 crcOf(const QByteArray &data)
{
    // The register starts with all bits set and is complemented at the end, as the CRC-32 of zip
    // archives demands. Empty data gives 0, the complement of the untouched start value.
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : data) {
        // The cast matters where char is signed: a byte such as 0xFC would otherwise widen to
        // 0xFFFFFFFC and disturb the upper 24 bits of the register as well.
        c ^= uchar(byte);
        // The lowest bit is taken first. Each step shifts it out and, if it was 1, folds in the
        // polynomial, whose bits are written in the matching mirrored order.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (c & 1 ? 0xEDB88320u : 0);
    }
    return ~c;
}

// Gives the lowest bytes of a value, least significant first, the byte order of all numbers in a
// zip archive. le(20, 2) is 14 00, and le(0x04034b50, 4) is 50 4b 03 04, the "PK" mark that opens
// a local header. Bits above the requested width are dropped.
QByteArray le(quint32 value, int bytes)
{
    QByteArray b;
    for (int i = 0; i < bytes; ++i)
        b += char((value >> (8 * i)) & 0xFF);
    return b;
}

// A zip archive of stored entries: local headers, central directory, end.
QByteArray storedZip(const QList<QPair<QByteArray, QByteArray>> &entries)
{
    // The two parts grow side by side because each directory entry has to name the offset of its
    // local header. They are joined only at the end, when both sizes are known.
    QByteArray local;
    QByteArray central;
    for (const auto &e : entries) {
        // The fields that the local header and the directory entry share, in the same order:
        // version needed (2.0), flags, method 0 for stored, time and date, CRC, packed size, plain
        // size, name length, length of the extra field. Both sizes are equal because nothing is
        // compressed.
        const QByteArray common = le(20, 2) + le(0, 2) + le(0, 2) + le(0, 4) + le(crcOf(e.second), 4)
                                  + le(e.second.size(), 4) + le(e.second.size(), 4) + le(e.first.size(), 2) + le(0, 2);
        // Here local.size() is still the length before this entry is added, which is the offset of
        // its local header. This line therefore has to run before local grows: the first entry
        // gets 0, and after "a.txt" holding "Hallo" a second one would get 30 + 5 + 5 = 40.
        central += le(0x02014b50, 4) + le(20, 2) + common + le(0, 2) + le(0, 2) + le(0, 2) + le(0, 4)
                   + le(local.size(), 4) + e.first;
        local += le(0x04034b50, 4) + common + e.first + e.second;
    }
    // The end record gives the entry count twice, for this disk and for the whole archive, then
    // the size of the directory and where it starts. It starts right behind the local part, so its
    // offset is local.size(). The last two bytes say that no archive comment follows.
    return local + central + le(0x06054b50, 4) + le(0, 2) + le(0, 2) + le(entries.size(), 2) + le(entries.size(), 2)
           + le(central.size(), 4) + le(local.size(), 4) + le(0, 2);
}

// content.xml of an .ods with one table's rows.
QByteArray odsContent(const QByteArray &rows, const QByteArray &more = QByteArray())
{
    // The three prefixes have to be bound here, or a parser that knows namespaces refuses the
    // document. The rows go inside table A after its column declaration, while the second argument
    // lands behind the closed table, so a test can add another one there.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
           "<table:table table:name=\"A\"><table:table-column table:number-columns-repeated=\"1024\"/>"
           + rows + "</table:table>" + more + "</office:spreadsheet></office:body></office:document-content>";
}

// An .xlsx of one sheet, its shared strings and its cell styles' number
// formats (built-in ids, or custom ones from 164 on).
QByteArray xlsx(const QByteArray &sheetData, const QByteArray &strings, const QList<QByteArray> &formats,
                const QByteArray &workbookPr = QByteArray())
{
    // Every part of the workbook that is read by element name puts its elements in this default
    // namespace; only the relationships part has one of its own.
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    QByteArray numFmts;
    QByteArray xfs;
    for (int i = 0; i < formats.size(); ++i) {
        // A format that reads as a whole number is taken as a built-in id, anything else as a
        // format code. "14" becomes numFmtId 14, while "0%" does not convert and gets a custom id.
        bool builtIn = false;
        const int id = formats.at(i).toInt(&builtIn);
        if (builtIn) {
            xfs += "<xf numFmtId=\"" + QByteArray::number(id) + "\"/>";
        } else {
            // The custom id is 164 plus the place in the list, so ids have gaps where a built-in
            // format stands between: with "14" at place 5, id 169 is not declared. The code is
            // pasted in as it is, so quotes in it have to come as &quot; already.
            numFmts += "<numFmt numFmtId=\"" + QByteArray::number(164 + i) + "\" formatCode=\"" + formats.at(i)
                       + "\"/>";
            // One xf is written per list entry, in either branch, so the s attribute of a cell is
            // simply the index of its format in the list.
            xfs += "<xf numFmtId=\"" + QByteArray::number(164 + i) + "\"/>";
        }
    }
    // The parts are arranged so that shortcuts go wrong. The first sheet in workbook order is
    // "Liste", yet it has the higher sheetId, its relationship comes second and its file is not
    // sheet1.xml, which holds "falsche Tabelle". One target is absolute, the others are relative
    // to xl/. The xf in cellStyleXfs would shift each style index by one if it were counted along
    // with those in cellXfs.
    return storedZip({
        {"[Content_Types].xml", "<Types/>"},
        {"xl/workbook.xml", "<workbook " + ns
                                + " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                                + workbookPr
                                + "<sheets><sheet name=\"Liste\" sheetId=\"2\" r:id=\"rId7\"/>"
                                  "<sheet name=\"Alt\" sheetId=\"1\" r:id=\"rId8\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId8\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "worksheet\" Target=\"/xl/worksheets/liste.xml\"/>"
         "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "sharedStrings\" Target=\"strings.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", "<worksheet " + ns
                                         + "><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\">"
                                           "<is><t>falsche Tabelle</t></is></c></row></sheetData></worksheet>"},
        {"xl/worksheets/liste.xml", "<worksheet " + ns + "><sheetData>" + sheetData + "</sheetData></worksheet>"},
        {"xl/strings.xml", "<sst " + ns + ">" + strings + "</sst>"},
        {"xl/styles.xml", "<styleSheet " + ns + "><numFmts>" + numFmts
                              + "</numFmts><cellStyleXfs><xf numFmtId=\"20\"/></cellStyleXfs><cellXfs>" + xfs
                              + "</cellXfs></styleSheet>"},
    });
}

} // namespace

// Qt Test finds the private slots by name and runs them in the order they are declared. A slot
// ending in _data fills a table, and the slot without that ending then runs once for each row,
// fetching the columns by the names given to addColumn. Name and type in QFETCH therefore have to
// match the column. The object holds no state, so no test depends on another.
class TestCardToolParts : public QObject
{
    Q_OBJECT

private slots:
    void decode_data()
    {
        // Each row gives the raw bytes, whether decoding succeeds, the encoding to be reported and
        // the text. The encoding counts for failing rows too, since decode() names it even when it
        // returns false.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<CsvReader::Encoding>("encoding");
        QTest::addColumn<QString>("text"); // or the error

        // The literal is split because "\xbcche" would not end after two hex digits: c is a hex
        // digit too and would be drawn into the escape. The same split appears wherever a letter
        // from a to f follows such a byte.
        QTest::newRow("UTF-8 without a mark")
            << QByteArray("K\xc3\xbc"
                          "che")
            << true << CsvReader::Utf8 << QString(QStringLiteral("K") + QChar(0xFC) + QStringLiteral("che"));
        QTest::newRow("UTF-8 mark is dropped")
            << QByteArray("\xef\xbb\xbf"
                          "a\xe2\x82\xac")
            << true << CsvReader::Utf8 << QString(QStringLiteral("a") + QChar(0x20AC));
        // A lone 0xFC cannot occur in UTF-8, so the whole file is read as Windows-1252, where the
        // byte stands for the same letter as in Latin-1.
        QTest::newRow("Windows-1252 umlaut is Latin-1")
            << QByteArray("K\xfc"
                          "che")
            << true << CsvReader::Windows1252 << QString(QStringLiteral("K") + QChar(0xFC) + QStringLiteral("che"));
        // Windows-1252 departs from Latin-1 in the range 0x80 to 0x9F. Decoding these bytes as
        // Latin-1 would yield control characters in place of the three expected here.
        QTest::newRow("Windows-1252 0x80 is the euro sign, 0x9F Y diaeresis")
            << QByteArray("\x80\x9f\x8a") << true << CsvReader::Windows1252
            << QString(QString(QChar(0x20AC)) + QChar(0x178) + QChar(0x160));
        QTest::newRow("Windows-1252 undefined 0x81 is a replacement")
            << QByteArray("\x81") << true << CsvReader::Windows1252 << QString(QChar(0xFFFD));
        // 0xC3 opens a two-byte sequence, but the data ends there. An incomplete sequence counts
        // as not being UTF-8 and is no error: the byte is read again as U+00C3.
        QTest::newRow("UTF-8 cut in the middle of a letter falls back")
            << QByteArray("a\xc3") << true << CsvReader::Windows1252 << QString(QStringLiteral("a") + QChar(0xC3));
        // The explicit length is needed because the text holds zero bytes; without it QByteArray
        // would stop at the first one, after ff fe 4b. The byte order mark ff fe is not part of
        // the result.
        QTest::newRow("UTF-16 little endian") << QByteArray("\xff\xfeK\x00\xfc\x00", 6) << true << CsvReader::Utf16
                                              << QString(QStringLiteral("K") + QChar(0xFC));
        QTest::newRow("UTF-16 big endian") << QByteArray("\xfe\xff\x00K\x20\xac", 6) << true << CsvReader::Utf16
                                           << QString(QStringLiteral("K") + QChar(0x20AC));
        // After the mark and the two bytes of K a single byte is left, which cannot form a UTF-16
        // unit. This is refused, unlike cut UTF-8, which has another encoding to fall back to.
        QTest::newRow("UTF-16 with half a letter at the end")
            << QByteArray("\xff\xfeK\x00\x00", 5) << false << CsvReader::Utf16
            << "Zeile 1: UTF-16 endet mit einem halben Zeichen";
        QTest::newRow("NUL in UTF-8 on line 3 after CR LF")
            << QByteArray("a\r\nb\r\nc\0d\n", 9) << false << CsvReader::Utf8
            << "Zeile 3: enthält ein Nullbyte, keine Textdatei";
        QTest::newRow("NUL after CR-only lines counts them") << QByteArray("a\rb\r\0", 5) << false << CsvReader::Utf8
                                                             << "Zeile 3: enthält ein Nullbyte, keine Textdatei";
        // The fallback to Windows-1252 is settled by the 0xFC before the zero byte is reported, so
        // the row expects both that encoding and the error.
        QTest::newRow("NUL in Windows-1252") << QByteArray("\xfc\n\0", 3) << false << CsvReader::Windows1252
                                             << "Zeile 2: enthält ein Nullbyte, keine Textdatei";
        QTest::newRow("NUL in UTF-16") << QByteArray("\xff\xfe\n\x00\x00\x00", 6) << false << CsvReader::Utf16
                                       << "Zeile 2: enthält ein Nullbyte, keine Textdatei";
        // Old Mac spreadsheets: MacRoman with a lone CR ending each line.
        QTest::newRow("MacRoman with CR line ends")
            << QByteArray("Ger\x8atename\rK\x9f"
                          "che \x80\x85\x86 \x8a\x9a\x9f\xa7 \xdb \xd0 Bad\r")
            << true << CsvReader::MacRoman << QString::fromUtf8("Gerätename\rKüche ÄÖÜ äöüß € – Bad\r");
        // The leading CR is what makes the reader take these bytes for MacRoman. They are places
        // where the table is easily wrong: 0xCA is the no-break space, 0xD8 is U+00FF, and 0xF0
        // maps to U+F8FF in the private use area.
        QTest::newRow("MacRoman's upper half")
            << QByteArray("\r\xa0\xca\xd8\xf0\xf5\xff") << true << CsvReader::MacRoman
            << QString(QStringLiteral("\r") + QChar(0x2020) + QChar(0xA0) + QChar(0xFF) + QChar(0xF8FF) + QChar(0x131)
                       + QChar(0x2C7));
        // The byte 0x9F tells the two encodings apart: it is U+00FC in MacRoman, as in the CR-only
        // row above, and U+0178 in Windows-1252. A single LF is enough to rule MacRoman out.
        QTest::newRow("one LF among the CRs is Windows-1252")
            << QByteArray("\x9f\r\x9f\n") << true << CsvReader::Windows1252
            << QString(QString(QChar(0x178)) + QLatin1Char('\r') + QChar(0x178) + QLatin1Char('\n'));
        // Valid UTF-8 wins over the rule about CR line ends; MacRoman is considered only for bytes
        // that fail as UTF-8.
        QTest::newRow("UTF-8 with CR line ends stays UTF-8")
            << QByteArray("K\xc3\xbc\r") << true << CsvReader::Utf8 << QString::fromUtf8("Kü\r");
    }

    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(CsvReader::Encoding, encoding);
        QFETCH(QString, text);
        QString got;
        QString error;
        CsvReader::Encoding gotEncoding = CsvReader::Utf8;
        // The return value is compared first. A wrong one stops the row here, so the last
        // comparison can rely on the expected flag to choose between text and error message.
        QCOMPARE(CsvReader::decode(bytes, &got, &gotEncoding, &error), ok);
        QCOMPARE(gotEncoding, encoding);
        QCOMPARE(ok ? got : error, text);
    }

    void parse_data()
    {
        // The text is already decoded, so these rows concern only line counting, the choice of the
        // separator and quoting.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("records"); // fields joined by '|', line number first

        QTest::newRow("LF") << "file,a\nx,1\n" << QStringList{"1|file|a", "2|x|1"};
        QTest::newRow("CR LF") << "file,a\r\nx,1\r\n" << QStringList{"1|file|a", "2|x|1"};
        QTest::newRow("CR only") << "file;a\rx;1\r\ry;2" << QStringList{"1|file|a", "2|x|1", "4|y|2"};
        // The header holds only semicolons, so the comma in "1,5" stays part of the field and can
        // later be read as a decimal comma.
        QTest::newRow("semicolons keep the decimal comma") << "file;hyst-temp\nx;1,5\n"
                                                           << QStringList{"1|file|hyst-temp", "2|x|1,5"};
        // Rows as the spreadsheet counts them: a quoted line break makes
        // no row, an empty row is one.
        QTest::newRow("quoted line break with CR only makes no row")
            << "file,name\rx,\"a\rb\"\ry,c" << QStringList{"1|file|name", "2|x|a\nb", "3|y|c"};
        // The named separator wins over counting: the header has one semicolon and one comma, and
        // is split at the comma. The header gets number 1, as the sep= line is left out of the
        // count.
        QTest::newRow("Excel's sep= line names the separator and is no row")
            << "sep=,\r\nfile;name,place\r\nx;1,2\r\n"
            << QStringList{"1|file;name|place", "2|x;1|2"};
        QTest::newRow("quoted sep= line") << "\"sep=;\"\nfile,a;b\n" << QStringList{"1|file,a|b"};
        QTest::newRow("sep= naming the tab") << "sep=\t\r\nfile;x\ta\r\n" << QStringList{"1|file;x|a"};
        // The extra semicolons are what remains when a spreadsheet writes the line back as a row
        // with empty cells. The line still names the semicolon, and "file,x" stays one field.
        QTest::newRow("sep= line saved again as a row of cells") << "sep=;;;\nfile,x;a;b\n"
                                                                 << QStringList{"1|file,x|a|b"};
        QTest::newRow("a first cell that only starts with sep= is a row") << "sep=;x\nfile;a\n"
                                                                          << QStringList{"1|sep=|x", "2|file|a"};
        QTest::newRow("blank and title rows above the header decide no separator")
            << "\nListe 2024\nfile;name;place\nx;a,b;c\n"
            << QStringList{"2|Liste 2024", "3|file|name|place", "4|x|a,b|c"};
        // A quote has its special meaning only as the first character of a field. In a""b both
        // quotes stay, while the field that opens with a quote loses its outer pair and has the
        // doubled one reduced to one.
        QTest::newRow("quotes inside an unquoted field are text")
            << "file;name\nx;5\" Zoll\ny;a\"\"b\nz;\"q\"\"r\"\n"
            << QStringList{"1|file|name", "2|x|5\" Zoll", "3|y|a\"\"b", "4|z|q\"r"};
        QTest::newRow("tabs as Unicode-Text has them") << "Datei\tName\r\nx\t1,5\r\n"
                                                       << QStringList{"1|Datei|Name", "2|x|1,5"};
        // The header has two semicolons and one comma, so the comma belongs to the field
        // "place,x". Later rows have no say: the comma in "b,c" is left alone too.
        QTest::newRow("the separator the header uses most") << "file;name;place,x\na;b,c;d\n"
                                                            << QStringList{"1|file|name|place,x", "2|a|b,c|d"};
        // Outside the quotes the header has one comma and no semicolon. The semicolon within the
        // quotes is plain text of the first field.
        QTest::newRow("a comma on a tie, and none counted inside quotes") << "\"a;b\",c\nx,y\n"
                                                                          << QStringList{"1|a;b|c", "2|x|y"};
        QTest::newRow("rows of nothing but separators are skipped") << "file;a\n;\nx;1\n ; \n\"\";\n;;\n"
                                                                    << QStringList{"1|file|a", "3|x|1"};
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, records);
        Records got;
        QString error;
        // All rows of this table are expected to parse, so there is no column for a failure; an
        // unexpected one ends the row here.
        QVERIFY(CsvReader::parse(text, &got, &error));
        // The list hides the function flat() of the same name for the rest of this method, which
        // is why the loop builds the lines itself.
        QStringList flat;
        for (const CsvReader::Record &r : got)
            flat << QString::number(r.line) + '|' + r.fields.join('|');
        QCOMPARE(flat, records);
    }

    // A batch file is read from its bytes and decoded a piece of 64 KiB
    // at a time: a character, a line end or a doubled quote that the end
    // of a piece cuts reads as a whole, and a byte that is not UTF-8
    // after the first piece still makes the file Windows-1252.
    void readerAcrossPieces_data()
    {
        // The cut is the number of bytes of the row that still fit into the first piece. With
        // "y;K\xc3\xbc" and a cut of 4 the first piece ends on 0xC3 and the second begins with
        // 0xBC.
        QTest::addColumn<QByteArray>("row"); // begins this many bytes before the first piece ends:
        QTest::addColumn<int>("cut");
        QTest::addColumn<CsvReader::Encoding>("encoding");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("UTF-8 character") << QByteArray("y;K\xc3\xbc"
                                                       "che\n")
                                         << 4 << CsvReader::Utf8 << QStringList{"y", "K\u00fcche"};
        QTest::newRow("CR LF") << QByteArray("y;a\r\n") << 4 << CsvReader::Utf8 << QStringList{"y", "a"};
        // The five bytes y;"q" end the first piece. Seen alone, the last quote would close the
        // field; only the next piece shows that it is the first half of a doubled quote.
        QTest::newRow("doubled quote") << QByteArray("y;\"q\"\"r\"\n") << 5 << CsvReader::Utf8
                                       << QStringList{"y", "q\"r"};
        QTest::newRow("quoted line break CR LF")
            << QByteArray("y;\"a\r\nb\"\n") << 5 << CsvReader::Utf8 << QStringList{"y", "a\nb"};
        // With a cut of 2 only "y;" lies in the first piece, which is then pure ASCII and fits
        // both encodings. The byte that decides comes in the second piece, and open() already has
        // to report Windows-1252.
        QTest::newRow("Windows-1252 in the second piece")
            << QByteArray("y;K\xfc"
                          "che\n")
            << 2 << CsvReader::Windows1252 << QStringList{"y", "K\u00fcche"};
    }

    void readerAcrossPieces()
    {
        QFETCH(QByteArray, row);
        QFETCH(int, cut);
        QFETCH(CsvReader::Encoding, encoding);
        QFETCH(QStringList, fields);
        // The header, then rows of filler up to where the row begins.
        QByteArray bytes("file;a\n");
        // The filler has to end exactly cut bytes before the 64 KiB mark, so the length of the
        // header is taken off as well. For a cut of 4 this is 65536 - 4 - 7 = 65525 bytes.
        const int fill = 64 * 1024 - cut - bytes.size();
        // All filler rows but the last are four bytes long, and the last takes up the remainder
        // with four to seven bytes. For 65525 bytes there are 16380 short rows and a last one of 5
        // bytes, 16381 in all.
        const int fillers = (fill - 4) / 4 + 1;
        bytes += QByteArray("x;1\n").repeated(fillers - 1);
        // The 3 stands for "x;" and the line feed. Since the last row has at least four bytes, at
        // least one digit is left for its second field; in the example there are two: "x;11".
        bytes += "x;" + QByteArray(fill - 4 * (fillers - 1) - 3, '1') + "\n";
        // Guards the arithmetic above. If the filler were off by one byte the cut would fall
        // elsewhere, and the rows could pass without testing what their names say.
        QCOMPARE(bytes.size(), 64 * 1024 - cut);
        // The row z;2 shows that the reader is in step again after the cut, with the right line
        // number and no bytes lost or read twice.
        bytes += row + "z;2\n";

        CsvReader::Reader reader;
        // Starts with a value that no row of the table expects, so the comparison below also shows
        // that open() has set it.
        CsvReader::Encoding got = CsvReader::Utf16;
        QString error;
        QVERIFY(reader.open(bytes, &got, &error));
        QCOMPARE(got, encoding);
        QStringList flat;
        CsvReader::Record record;
        // The bytes are opened once and read to the end twice, with the records of both passes
        // gathered in one list.
        for (int pass = 0; pass < 2; ++pass) {
            int count = 0;
            while (reader.next(&record)) {
                // Skips the header and the filler rows, which are fillers + 1 records, and keeps
                // only the row at the cut and the one behind it.
                if (++count > fillers + 1)
                    flat << QString::number(record.line) + '|' + record.fields.join('|');
            }
            // next() returns false when the data ends; the empty error text is what shows that
            // reading did not stop early for another reason.
            QCOMPARE(reader.error(), QString());
            reader.rewind();
        }
        // Twice: the second pass after rewind() reads the same.
        const QString at = QString::number(fillers + 2);
        const QString next = QString::number(fillers + 3);
        QCOMPARE(flat,
                 (QStringList{at + '|' + fields.join('|'), next + "|z|2", at + '|' + fields.join('|'), next + "|z|2"}));
    }

    // Raw DEFLATE streams as a zip entry holds them, made once by another
    // compressor.
    void inflate_data()
    {
        // The limit is the greatest number of bytes the output may have. The text is meant only
        // for rows that end with Done; the others leave it empty.
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<Inflater::Outcome>("outcome");
        QTest::addColumn<QByteArray>("text");

        // Builds the text that the dynamic stream below unpacks to, byte for byte. The first line
        // is "whg01.dat;OG rechts;16", from place[1 % 3] and 15 + 1 % 7. The stream is fixed, so
        // any change to this loop makes that row fail.
        QByteArray rows;
        for (int i = 1; i <= 30; ++i) {
            const char *place[] = {"EG links", "OG rechts", "DG Mitte"};
            rows += QStringLiteral("whg%1.dat;%2;%3\n")
                        .arg(i, 2, 10, QLatin1Char('0'))
                        .arg(QLatin1String(place[i % 3]))
                        .arg(15 + i % 7)
                        .toLatin1();
        }
        const QByteArray dynamic(
            "\x6d\x91\x4b\x0a\xc2\x40\x10\x05\xf7\x9e\x22\x27\x90\xe9\x9e\xcc\x8f\x6c\x95\xac\xc4\x33\x88\x06\x23\x8a"
            "\x0b\x1d\xc8\xf5\x0d\x6f\x56\x79\xf6\xb6\x68\x8a\xa2\xdf\x32\xdf\x9d\xec\x6f\x97\x3a\x9c\xc7\xee\x33\x5d"
            "\xe7\xfa\x1d\x24\xee\x96\x15\x2b\xf0\x61\xec\x4e\x8f\x5a\xa7\x41\x12\xa8\x07\x3d\x8e\xdd\xeb\xf1\x7e\xae"
            "\xb7\x19\xb4\x67\x45\x01\x0e\x5b\x85\x3a\xd0\xb8\x55\xa8\x80\x26\x56\x04\xe0\x4c\x15\xad\xad\x50\x05\xda"
            "\xc4\xb1\x02\x71\x22\xa4\x40\x9b\x28\x55\xa0\x4d\x3c\x29\x5a\x9c\xf4\xa4\x40\x9b\x04\xaa\x40\x9b\x44\xae"
            "\x68\x71\x89\x14\xad\x2d\x93\xa2\xb5\x15\xae\x40\x9c\x3a\x7a\x27\xda\x54\x48\x81\x36\x55\x73\x54\xf5\xd6"
            "\xa8\xda\x5b\xa3\x6a\x30\x47\xd5\x68\x8d\xaa\xc9\x1a\x55\xb3\x39\xaa\x16\x6b\x54\xef\xfe\x46\xfd\x01",
            181);
        // The length is given because the stream ends in a zero byte, which a plain string literal
        // would not carry over.
        const QByteArray run("\x4b\x4c\x1c\x05\xa3\x60\x14\x0c\x77\x00\x00", 11); // "a" 1000 times
        // One MiB, far above the length of the outputs here, so the limit plays no part in the
        // rows that use it.
        const qint64 big = 1 << 20;

        QTest::newRow("fixed codes with a match") << QByteArray("\xf3\x48\xcc\xc9\xc9\x57\xf0\x40\x90\x00", 10) << big
                                                  << Inflater::Done << QByteArray("Hallo Hallo Hallo");
        QTest::newRow("dynamic codes") << dynamic << big << Inflater::Done << rows;
        // The first byte marks the last block and type 0, stored. The length 05 00 follows, then
        // its complement fa ff, then the five bytes themselves.
        QTest::newRow("stored block") << QByteArray("\x01\x05\x00\xfa\xff"
                                                    "Hallo",
                                                    10)
                                      << big << Inflater::Done << QByteArray("Hallo");
        // A match may be longer than its distance and then reads bytes it has itself just written.
        // Such a copy has to go byte by byte from the front; a block copy of the source would pick
        // up bytes not yet there.
        QTest::newRow("a match overlapping what it writes") << run << big << Inflater::Done << QByteArray(1000, 'a');
        // The output would be 1000 bytes, one more than allowed. Together with the next row this
        // pins the limit as inclusive.
        QTest::newRow("no more than the limit") << run << qint64(999) << Inflater::TooLarge << QByteArray();
        QTest::newRow("exactly the limit") << run << qint64(1000) << Inflater::Done << QByteArray(1000, 'a');
        // Keeps 120 of the 181 bytes. The stream stops without having reached its end, which is
        // reported as Corrupt and not as a shorter text.
        QTest::newRow("cut off before its last block") << dynamic.left(120) << big << Inflater::Corrupt << QByteArray();
        // The complement of 0x0005 is 0xFFFA, stored as fa ff. Here the last byte is fe, so the
        // block is refused although all five bytes of its text are present.
        QTest::newRow("stored length and its complement disagree") << QByteArray("\x01\x05\x00\xfa\xfe"
                                                                                 "Hallo",
                                                                                 10)
                                                                   << big << Inflater::Corrupt << QByteArray();
        // The length says five bytes but only three follow, so a copy that trusted the length
        // would read past the end of the input.
        QTest::newRow("stored block longer than the stream")
            << QByteArray("\x01\x05\x00\xfa\xffHal", 8) << big << Inflater::Corrupt << QByteArray();
        // The bits of 0x07 are read from the lowest: 1 for the last block, then 11 for type 3,
        // which DEFLATE reserves as an error.
        QTest::newRow("block type 3") << QByteArray("\x07\x00", 2) << big << Inflater::Corrupt << QByteArray();
        // Fixed codes: literal 'a', then length 3 at distance 2, with one
        // byte written so far.
        QTest::newRow("a distance before the start")
            << QByteArray("\x4b\x04\x42\x00", 4) << big << Inflater::Corrupt << QByteArray();
        // A stream needs at least one block, even for an empty text, so no input at all is damaged
        // data and not an empty result.
        QTest::newRow("empty") << QByteArray() << big << Inflater::Corrupt << QByteArray();
    }

    void inflate()
    {
        QFETCH(QByteArray, stream);
        QFETCH(qint64, limit);
        QFETCH(Inflater::Outcome, outcome);
        QFETCH(QByteArray, text);
        QByteArray got;
        QCOMPARE(Inflater::inflate(stream, limit, &got), outcome);
        // After a failure only the outcome is checked; what the output holds then is left open.
        if (outcome == Inflater::Done)
            QCOMPARE(got, text);
    }

    // The first table of an .ods as rows, cells read as the batch's
    // columns take them.
    void odsSheet_data()
    {
        // Each row is a whole content.xml. Where reading should fail, the list has a single entry,
        // which is the start of the error message.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("records"); // or the error

        QTest::newRow("repeated cells and rows, empty ones only counted")
            << odsContent("<table:table-row><table:table-cell office:value-type=\"string\"><text:p>Datei</text:p>"
                          "</table:table-cell><table:table-cell table:number-columns-repeated=\"2\"/>"
                          "<table:table-cell><text:p>x</text:p></table:table-cell>"
                          "<table:table-cell table:number-columns-repeated=\"16380\"/></table:table-row>"
                          "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell "
                          "table:number-columns-repeated=\"2\"><text:p>a</text:p></table:table-cell>"
                          "</table:table-row>"
                          "<table:table-row table:number-rows-repeated=\"1048570\"><table:table-cell "
                          "table:number-columns-repeated=\"16384\"/></table:table-row>")
            << QStringList{"1|Datei|||x", "2|a|a||", "3|a|a||"};
        // A float cell gives its stored value in short form: 18 without the shown unit, 0.3 for
        // 0.30000000000000004, -0.25 for the exponent form. Percentage and boolean cells keep the
        // text the sheet shows.
        QTest::newRow("numbers by their value, the shown text otherwise")
            << odsContent("<table:table-row>"
                          "<table:table-cell office:value-type=\"float\" office:value=\"18\"><text:p>18,0 °C</text:p>"
                          "</table:table-cell>"
                          "<table:table-cell office:value-type=\"float\" office:value=\"0.30000000000000004\">"
                          "<text:p>0,3</text:p></table:table-cell>"
                          "<table:table-cell office:value-type=\"float\" office:value=\"-2.5E-1\"><text:p>x</text:p>"
                          "</table:table-cell>"
                          "<table:table-cell office:value-type=\"percentage\" office:value=\"0.6\">"
                          "<text:p>60 %</text:p></table:table-cell>"
                          "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\">"
                          "<text:p>WAHR</text:p></table:table-cell>"
                          "</table:table-row>")
            << QStringList{"1|18|0.3|-0.25|60 %|WAHR"};
        // The stored value is used, not the shown text. 14 min 59.9999 s is rounded to 00:15:00,
        // 36 hours are not wrapped at a day, and the date keeps its time of day although the cell
        // shows only the date.
        QTest::newRow("times as intervals, dates for the clock")
            << odsContent("<table:table-row>"
                          "<table:table-cell office:value-type=\"time\" office:time-value=\"PT00H15M00S\">"
                          "<text:p>00:15</text:p></table:table-cell>"
                          "<table:table-cell office:value-type=\"time\" office:time-value=\"PT00H14M59.9999S\">"
                          "<text:p>00:15</text:p></table:table-cell>"
                          "<table:table-cell office:value-type=\"time\" office:time-value=\"PT36H00M00S\">"
                          "<text:p>36:00</text:p></table:table-cell>"
                          "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-03-01T08:30:00\">"
                          "<text:p>01.03.24</text:p></table:table-cell>"
                          "</table:table-row>")
            << QStringList{"1|00:15:00|00:15:00|36:00:00|2024-03-01 08:30:00"};
        // A text:s element without a count is one space, with text:c="2" it is two. Paragraphs are
        // joined by a line feed and spans run on in the text. The covered cell has no content but
        // still takes up a column, so b is the third field.
        QTest::newRow("paragraphs, spaces, tabs; a comment is no text")
            << odsContent("<table:table-row><table:table-cell office:value-type=\"string\">"
                          "<office:annotation><text:p>Notiz</text:p></office:annotation>"
                          "<text:p><text:s/>Whg<text:s text:c=\"2\"/>1<text:tab/>EG</text:p>"
                          "<text:p>links <text:span>hinten</text:span></text:p></table:table-cell>"
                          "<table:covered-table-cell/><table:table-cell><text:p>b</text:p></table:table-cell>"
                          "</table:table-row>")
            << QStringList{"1| Whg  1\tEG\nlinks hinten||b"};
        QTest::newRow("the first table only, rows numbered across groups")
            << odsContent("<table:table-header-rows><table:table-row><table:table-cell><text:p>Datei</text:p>"
                          "</table:table-cell></table:table-row></table:table-header-rows>"
                          "<table:table-row table:number-rows-repeated=\"3\"><table:table-cell/></table:table-row>"
                          "<table:table-row-group><table:table-row><table:table-cell><text:p>a.dat</text:p>"
                          "</table:table-cell></table:table-row></table:table-row-group>",
                          "<table:table table:name=\"B\"><table:table-row><table:table-cell><text:p>B</text:p>"
                          "</table:table-cell></table:table-row></table:table>")
            << QStringList{"1|Datei", "5|a.dat"};
        // A sheet ends at row 1048576. The repeat count is one more, and as the cell is filled it
        // cannot be passed over like the empty rows above; the error names the first place
        // outside.
        QTest::newRow("a filled row repeated past the sheet's end")
            << odsContent("<table:table-row table:number-rows-repeated=\"1048577\"><table:table-cell>"
                          "<text:p>x</text:p></table:table-cell></table:table-row>")
            << QStringList{"Zelle außerhalb der Tabelle (Zeile 1048577, Spalte 1)"};
        // The root element uses an unbound prefix and is not closed. Only the start of the message
        // is expected, since what follows the line number is the detail of what went wrong there.
        QTest::newRow("no XML") << QByteArray("<office:document-content>")
                                << QStringList{"Arbeitsmappe beschädigt: content.xml, Zeile 1: "};
        QTest::newRow("entities declared") << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x \"y\">]><a/>")
                                           << QStringList{"Arbeitsmappe beschädigt: content.xml, Zeile 1: DTD"};
    }

    void odsSheet()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, records);
        Records got;
        QString error;
        // An error needs only to begin with the expected entry. The size check keeps a table of
        // several rows from matching, and also an empty list, for which value(0) would be an empty
        // string that any text starts with.
        if (OdsSheet::read(content, &got, &error))
            QCOMPARE(flat(got), records);
        else
            QVERIFY2(error.startsWith(records.value(0)) && records.size() == 1, qPrintable(error));
    }

    // The first sheet of an .xlsx as rows: through the workbook and its
    // relationships to the sheet, shared strings and number formats.
    void xlsxSheet_data()
    {
        QTest::addColumn<QByteArray>("workbook");
        QTest::addColumn<QStringList>("records"); // or the error

        // Index 0 is plain, 1 consists of two formatted runs that join to "Whg 1", and 2 carries
        // an escaped line feed, _x000A_. The text in rPh is a reading aid and must not appear in
        // the cell.
        const QByteArray strings = "<si><t>Datei</t></si><si><r><t>Whg </t></r><r><rPr><b/></rPr><t>1</t></r>"
                                   "<rPh><t>x</t></rPh></si><si><t>Zeile_x000A_zwei</t></si>";
        // B2 and D2 leave columns A and C empty. In row 5 the second cell has no reference and so
        // follows the one before it, in column C. The row is then padded to the four columns of
        // the first record, and both keep the numbers the sheet gives them.
        QTest::newRow("shared and rich strings, inline strings, gaps in the references")
            << xlsx("<row r=\"2\"><c r=\"B2\" t=\"s\"><v>0</v></c><c r=\"D2\" t=\"inlineStr\"><is><t>Ort</t></is></c>"
                    "</row><row r=\"5\"><c r=\"B5\" t=\"s\"><v>1</v></c><c t=\"s\"><v>2</v></c></row>",
                    strings, {})
            << QStringList{"2||Datei||Ort", "5||Whg 1|Zeile\nzwei|"};
        // Numbers count days: 1.0416666666666666E-2 of a day is 15 minutes, 1.5 is 36 hours, and
        // .354166666664 of a day is 08:30. 0.02083333 falls just short of half an hour and is
        // rounded to it. The format of H1 contains a d in [Red], which must not turn -5 into a
        // date.
        QTest::newRow("numbers, times and dates by their number format")
            << xlsx("<row r=\"1\"><c r=\"A1\"><v>18</v></c><c r=\"B1\" s=\"0\"><v>0.30000000000000004</v></c>"
                    "<c r=\"C1\" s=\"1\"><v>1.0416666666666666E-2</v></c><c r=\"D1\" s=\"2\"><v>1.5</v></c>"
                    "<c r=\"E1\" s=\"3\"><v>0.6</v></c><c r=\"F1\" s=\"4\"><v>45352.354166666664</v></c>"
                    "<c r=\"G1\" s=\"5\"><v>45352</v></c><c r=\"H1\" s=\"6\"><v>-5</v></c>"
                    "<c r=\"I1\" s=\"7\"><v>0.02083333</v></c></row>",
                    "",
                    {"General", "hh:mm", "[h]:mm", "0%", "dd.mm.yyyy hh:mm", "14", "0.0\\ &quot;°C&quot;;[Red]-0.0",
                     "20"})
            << QStringList{"1|18|0.3|00:15:00|36:00:00|60 %|2024-03-01 08:30:00|2024-03-01|-5|00:30:00"};
        // For a formula the stored result in v is used, not the formula text. Truth values come
        // out as the German words, and an error cell gives its error text as an ordinary field.
        QTest::newRow("truth values, formula texts, errors")
            << xlsx("<row r=\"1\"><c r=\"A1\" t=\"b\"><v>1</v></c><c r=\"B1\" t=\"b\"><v>0</v></c>"
                    "<c r=\"C1\" t=\"str\"><f>A2&amp;\"x\"</f><v>Whg x</v></c><c r=\"D1\" t=\"e\"><v>#DIV/0!</v></c>"
                    "</row>",
                    "", {})
            << QStringList{"1|WAHR|FALSCH|Whg x|#DIV/0!"};
        // With date1904 set, day 0 is 1 January 1904, so the same number means another date than
        // in a workbook without it.
        QTest::newRow("dates counted from 1904")
            << xlsx("<row r=\"1\"><c r=\"A1\" s=\"0\"><v>0</v></c></row>", "", {"14"}, "<workbookPr date1904=\"1\"/>")
            << QStringList{"1|1904-01-01"};
        // The table has three strings, with indexes 0 to 2. Index 3 has to be reported with the
        // name of the cell, not read as an empty one.
        QTest::newRow("a shared string that is not there")
            << xlsx("<row r=\"1\"><c r=\"C1\" t=\"s\"><v>3</v></c></row>", strings, {})
            << QStringList{"Arbeitsmappe beschädigt: Zelle C1 verweist auf keinen Text"};
        // The last column is XFD, number 16384. The letters of XFE give 24 * 676 + 6 * 26 + 5 =
        // 16385.
        QTest::newRow("a cell past the last column")
            << xlsx("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>", "", {})
            << QStringList{"Zelle außerhalb der Tabelle (Zeile 1, Spalte 16385)"};
        // This archive and the next one are sound zip files, so it is their contents that get them
        // refused, with a message that says what was found.
        QTest::newRow("a zip archive of something else")
            << storedZip({{"a.txt", "Hallo"}})
            << QStringList{"ist ein ZIP-Archiv, aber keine Tabelle (.ods oder .xlsx)"};
        QTest::newRow("an OpenDocument text")
            << storedZip({{"mimetype", "application/vnd.oasis.opendocument.text"}})
            << QStringList{"ist ein OpenDocument, aber keine Tabelle (application/vnd.oasis.opendocument.text)"};
    }

    void xlsxSheet()
    {
        QFETCH(QByteArray, workbook);
        QFETCH(QStringList, records);
        Records got;
        QString error;
        // Checked for every row, the refused archives included: isZip() goes by the container and
        // does not promise that a table is inside.
        QVERIFY(Workbook::isZip(workbook));
        // The error is compared as a whole here, unlike in odsSheet(), where only its start is
        // given.
        if (Workbook::read(workbook, &got, &error))
            QCOMPARE(flat(got), records);
        else
            QCOMPARE(QStringList{error}, records);
    }

    // Values as the options and the cells of a batch file give them.
    void values_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("value");
        QTest::addColumn<ValueOptions::Verdict>("verdict");
        QTest::addColumn<QString>("parsed"); // number, h:m:s or the clock; the error when refused
        // Short names for the three verdicts keep the rows readable. Malformed means the text is
        // no value of the option's form, OutOfRange that it has the form but lies beyond the
        // limits.
        const auto ok = ValueOptions::Accepted;
        const auto bad = ValueOptions::Malformed;
        const auto outside = ValueOptions::OutOfRange;

        // Options with tenths are kept as whole numbers of tenths: 1.5 is expected as 15, and 0,7
        // in the next row as 7.
        QTest::newRow("tenths with a point") << "hyst-temp"
                                             << "1.5" << ok << "15";
        QTest::newRow("tenths with a decimal comma") << "hyst-humid"
                                                     << "0,7" << ok << "7";
        QTest::newRow("negative with a comma") << "frost"
                                               << "-1,0" << ok << "-1";
        // A second decimal is allowed only if it is zero. 1,25 would have to be rounded and is
        // refused, while "1,50 K" further down gives 15.
        QTest::newRow("two decimals with a comma") << "hyst-temp"
                                                   << "1,25" << bad << "";
        QTest::newRow("a comma alone") << "hyst-temp"
                                       << "1," << bad << "";
        QTest::newRow("whole numbers take no comma") << "min-temp"
                                                     << "1,5" << bad << "";
        // Seconds given with a unit are spread over hours, minutes and seconds, so 60s becomes
        // 0:1:0. With colons, each box after the first has to stay below 60, as the rows on 59 and
        // 60 show.
        QTest::newRow("60 s is one minute") << "interval"
                                            << "60s" << ok << "0:1:0";
        QTest::newRow("seconds box at 59") << "interval"
                                           << "0:00:59" << ok << "0:0:59";
        QTest::newRow("seconds box at 60 is refused") << "interval"
                                                      << "0:00:60" << bad << "";
        QTest::newRow("minutes box at 60 is refused") << "interval"
                                                      << "0:60:00" << bad << "";
        QTest::newRow("3661 s") << "interval"
                                << "3661s" << ok << "1:1:1";
        // 596524 hours are 2147486400 seconds, just above 2147483647, the largest 32-bit signed
        // value. Computed in an int this would overflow, and the verdict could rest on a wrong
        // number.
        QTest::newRow("596524 h is out of range, not wrapped")
            << "interval"
            << "596524h" << outside << "--interval: \"596524h\" liegt außerhalb des Bereichs 00:00:01 bis 02:00:00";
        // The digits alone do not fit any built-in integer here, yet the text has the right form.
        // The verdict is therefore out of range, and not malformed as a failed conversion might
        // suggest.
        QTest::newRow("more hours than an int holds") << "interval"
                                                      << "99999999999999999999h" << outside
                                                      << "--interval: \"99999999999999999999h\" liegt außerhalb des "
                                                         "Bereichs 00:00:01 bis 02:00:00";
        // 4294967296 is 2 to the power of 32. Cut down to 32 bits it would be 0 hours, so the
        // message has to come from the full value.
        QTest::newRow("a huge hours box") << "interval"
                                          << "4294967296:00:00" << outside
                                          << "--interval: \"4294967296:00:00\" liegt außerhalb des Bereichs "
                                             "00:00:01 bis 02:00:00";
        // Two boxes mean hours and minutes: 00:15 is a quarter of an hour and not 15 seconds.
        QTest::newRow("interval as H:MM") << "interval"
                                          << "00:15" << ok << "0:15:0";
        QTest::newRow("interval as H:MM past an hour") << "interval"
                                                       << "1:30" << ok << "1:30:0";
        QTest::newRow("interval H:MM with 60 minutes") << "interval"
                                                       << "0:60" << bad << "";
        QTest::newRow("interval of 2:00:01") << "interval"
                                             << "2:00:01" << outside
                                             << "--interval: \"2:00:01\" liegt außerhalb des Bereichs 00:00:01 bis "
                                                "02:00:00";
        // A fraction of zeros does not change a whole number and is accepted with comma or point.
        // "1,5" for the same option is refused above.
        QTest::newRow("whole number with a zero fraction") << "min-temp"
                                                           << "18,0" << ok << "18";
        QTest::newRow("whole number with two zeros and a point") << "min-temp"
                                                                 << "18.00" << ok << "18";
        QTest::newRow("whole number with a plus") << "min-temp"
                                                  << "+18" << ok << "18";
        QTest::newRow("a point alone after a whole number") << "min-temp"
                                                            << "18." << bad << "";
        QTest::newRow("a sign alone") << "frost"
                                      << "-" << bad << "";
        QTest::newRow("two signs") << "frost"
                                   << "--5" << bad << "";
        // Up to six digits are read as a number and then measured against the range; the next row
        // shows that a seventh digit makes the text malformed instead.
        QTest::newRow("six digits are a number, out of range")
            << "min-temp"
            << "123456" << outside << "--min-temp: \"123456\" liegt außerhalb des Bereichs 0 bis 39 (ganze Grad)";
        QTest::newRow("seven digits are none") << "min-temp"
                                               << "1234567" << bad << "";
        // The unit is accepted only when it belongs to the option. "18 °C" is fine for a
        // temperature, while "18 %" is refused below for the same option, and so is a unit without
        // a number.
        QTest::newRow("whole number followed by its unit") << "min-temp"
                                                           << "18 °C" << ok << "18";
        QTest::newRow("humidity with its unit, no space") << "max-humid"
                                                          << "45%" << ok << "45";
        QTest::newRow("tenths with a comma and their unit") << "hyst-humid"
                                                            << " 0,7 g/kg " << ok << "7";
        QTest::newRow("tenths with a second zero") << "hyst-temp"
                                                   << "1,50 K" << ok << "15";
        QTest::newRow("correction with its unit") << "correction"
                                                  << "-5 Min/Tag" << ok << "-5";
        QTest::newRow("another field's unit") << "min-temp"
                                              << "18 %" << bad << "";
        QTest::newRow("a unit alone") << "min-temp"
                                      << "°C" << bad << "";
        QTest::newRow("temperature past its range")
            << "min-temp"
            << "45" << outside << "--min-temp: \"45\" liegt außerhalb des Bereichs 0 bis 39 (ganze Grad)";
        QTest::newRow("frost below its range")
            << "frost"
            << "-25 °C" << outside << "--frost: \"-25 °C\" liegt außerhalb des Bereichs -20 bis 20 (ganze Grad)";
        // For a malformed value the last column may hold the full message. In this case values()
        // compares all of it, with the hint on what is expected, and not just its beginning.
        QTest::newRow("decimals where whole degrees are wanted")
            << "min-temp"
            << "18,5 °C" << bad << "--min-temp: \"18,5 °C\" ist kein gültiger Wert (erwartet: ganze Grad, 0 bis 39 °C)";
        QTest::newRow("decimals where whole percent are wanted")
            << "max-humid"
            << "55.5" << bad << "--max-humid: \"55.5\" ist kein gültiger Wert (erwartet: ganze Prozent, 11 bis 90 %)";
        QTest::newRow("humidity past its range")
            << "min-humid"
            << "95 %" << outside << "--min-humid: \"95 %\" liegt außerhalb des Bereichs 10 bis 89 (ganze Prozent)";
        // The message ends after the range. The note on whole units in the rows above belongs only
        // to options that take no decimals.
        QTest::newRow("hysteresis past its range says no whole units")
            << "hyst-temp"
            << "9" << outside << "--hyst-temp: \"9\" liegt außerhalb des Bereichs 0.0 bis 5.0";
        QTest::newRow("both ends of a range are in it") << "max-temp"
                                                        << "40" << ok << "40";
        QTest::newRow("hysteresis past 5.0")
            << "hyst-temp"
            << "5,1" << outside << "--hyst-temp: \"5,1\" liegt außerhalb des Bereichs 0.0 bis 5.0";
        // The value keep is accepted and yields a change of kind Clock whose date is not set.
        // values() turns that into an empty string, which is what the last column expects.
        QTest::newRow("clock keep") << "clock"
                                    << "keep" << ok << "";
        QTest::newRow("clock in 2100")
            << "clock"
            << "2100-01-01T00:00" << outside
            << "--clock: \"2100-01-01T00:00\" liegt außerhalb des Bereichs Jahr 2000 bis 2099";
        QTest::newRow("clock with T") << "clock"
                                      << "2024-03-01T08:30" << ok << "2024-03-01 08:30";
        QTest::newRow("clock with a space") << "clock"
                                            << "2024-03-01 08:30" << ok << "2024-03-01 08:30";
        // The result is compared to the minute, so seconds do not show in the last column. They
        // are still checked for their range: 60 is refused below.
        QTest::newRow("clock with seconds") << "clock"
                                            << "2024-03-01T08:30:59" << ok << "2024-03-01 08:30";
        QTest::newRow("clock with a space and seconds") << "clock"
                                                        << "2024-03-01 23:59:00" << ok << "2024-03-01 23:59";
        QTest::newRow("clock second 60") << "clock"
                                         << "2024-03-01T08:30:60" << bad << "";
        QTest::newRow("clock with two spaces") << "clock"
                                               << "2024-03-01  08:30" << bad << "";
        // The date has the right form but does not exist, since February 2024 has 29 days. It
        // counts as malformed, not as out of range.
        QTest::newRow("clock 30 February") << "clock"
                                           << "2024-02-30 08:30" << bad << "";
    }

    void values()
    {
        QFETCH(QString, option);
        QFETCH(QString, value);
        QFETCH(ValueOptions::Verdict, verdict);
        QFETCH(QString, parsed);
        ValueOptions::Change change;
        QString error;
        QCOMPARE(ValueOptions::parse(option, value, &change, &error), verdict);
        if (verdict == ValueOptions::Malformed) {
            // The message quotes the value without the spaces around it, so the expected start is
            // built from the trimmed value.
            QVERIFY2(error.startsWith("--" + option + ": \"" + value.trimmed() + "\" ist kein gültiger Wert"),
                     qPrintable(error));
            // Where the row gives the whole reason, it is the reason.
            if (!parsed.isEmpty())
                QCOMPARE(error, parsed);
            // A refused value leaves nothing to look at in the change, so both refusals return
            // before it is read.
            return;
        }
        if (verdict == ValueOptions::OutOfRange) {
            QCOMPARE(error, parsed);
            return;
        }
        QString got;
        // The kind decides which member of the change carries the value: the interval's three
        // parts, the clock, or the plain number for the remaining rows.
        if (change.kind == ValueOptions::Interval)
            got = QStringLiteral("%1:%2:%3")
                      .arg(change.interval.hours)
                      .arg(change.interval.minutes)
                      .arg(change.interval.seconds);
        else if (change.kind == ValueOptions::Clock)
            got = change.clock.toString("yyyy-MM-dd HH:mm");
        else
            got = QString::number(change.number);
        QCOMPARE(got, parsed);
    }

    // Column titles of a batch file: the option names and the labels
    // "show" prints, regardless of case.
    void titles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("option"); // empty for none
        // The titles are what people type or copy into a header row, so option names and labels
        // both lead to the same option.
        QTest::newRow("option name") << "min-temp"
                                     << "min-temp";
        QTest::newRow("option name in capitals") << "MIN-TEMP"
                                                 << "min-temp";
        QTest::newRow("label") << "min. Raumtemperatur"
                               << "min-temp";
        QTest::newRow("label in capitals, umlaut too") << "GERÄTENAME"
                                                       << "name";
        // The label may come with the colon at its end, as it does when a line printed by "show"
        // is copied.
        QTest::newRow("label with the colon show prints") << "Hysterese Feuchte:"
                                                          << "hyst-humid";
        QTest::newRow("the sheet's clock label") << "Datum/Uhrzeit"
                                                 << "clock";
        QTest::newRow("Standort beside Installationsort") << "standort"
                                                          << "place";
        QTest::newRow("padded") << " Intervall "
                                << "interval";
        // A time without a date would not be enough to set the clock, so this part of the label
        // "Datum/Uhrzeit" names no option.
        QTest::newRow("the time alone sets no clock") << "Uhrzeit" << QString();
        QTest::newRow("unknown") << "Farbe" << QString();
        QTest::newRow("the file column is the batch's own") << "Datei" << QString();
    }

    void titles()
    {
        QFETCH(QString, title);
        QFETCH(QString, option);
        QCOMPARE(ValueOptions::optionForTitle(title), option);
    }

    void clockWarning_data()
    {
        QTest::addColumn<int>("hoursFromNow");
        QTest::addColumn<bool>("warned");
        // The rows lie an hour on either side of one day, in both directions, so the sign of the
        // difference must not matter. What happens at exactly 24 hours is not fixed here.
        QTest::newRow("23 h ahead") << 23 << false;
        QTest::newRow("23 h behind") << -23 << false;
        QTest::newRow("25 h ahead") << 25 << true;
        QTest::newRow("25 h behind") << -25 << true;
    }

    void clockWarning()
    {
        QFETCH(int, hoursFromNow);
        QFETCH(bool, warned);
        // The present is passed in as a fixed moment, which makes the result independent of when
        // the tests run.
        const QDateTime now(QDate(2026, 3, 1), QTime(12, 0));
        const QDateTime clock = now.addSecs(hoursFromNow * 3600);
        const QString warning = ValueOptions::clockWarning(clock, now);
        // No warning is an empty string. Where one is due, it has to name the clock's time in the
        // German form: 25 h ahead of this noon is "02.03.2026 13:00".
        QCOMPARE(warning.isEmpty(), !warned);
        if (warned)
            QVERIFY2(warning.contains(clock.toString("dd.MM.yyyy HH:mm")), qPrintable(warning));
    }

    // Paths as the tool prints them: a crafted name can neither start a
    // line of its own nor reach the terminal as a control sequence. On
    // Windows they read as Windows writes them, with backslashes, which
    // no name there contains.
    void shownPath_data()
    {
        // Both spellings stand in each row, and shownPath() compares the one for the platform the
        // test was built on.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("shownOnWindows");
        QTest::newRow("plain path with umlauts")
            << QString("/media/sd/K\u00fcche.dat") << QString("/media/sd/K\u00fcche.dat")
            << QString("\\media\\sd\\K\u00fcche.dat");
        // The control characters come out as the visible text \x1b and \x07. On Windows only the
        // slashes are turned into backslashes; the ones that belong to the escapes look the same
        // there.
        QTest::newRow("ESC in a folder's name")
            << QString("/tmp/\x1b]2;x\x07/a.dat") << QString("/tmp/\\x1b]2;x\\x07/a.dat")
            << QString("\\tmp\\\\x1b]2;x\\x07\\a.dat");
        QTest::newRow("line break in a name") << QString("a\nb.dat") << QString("a\\nb.dat") << QString("a\\nb.dat");
        // Elsewhere a backslash can be part of a name and is doubled, so that it cannot be
        // mistaken for the start of an escape. On Windows it is the separator and stays single.
        QTest::newRow("backslash of a Windows path")
            << QString("E:\\TAUVOSET.DAT") << QString("E:\\\\TAUVOSET.DAT") << QString("E:\\TAUVOSET.DAT");
        QTest::newRow("card file as the folder dialog gives it")
            << QString("E:/TAUVOSET.DAT") << QString("E:/TAUVOSET.DAT") << QString("E:\\TAUVOSET.DAT");
    }

    void shownPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, shown);
        QFETCH(QString, shownOnWindows);
#ifdef Q_OS_WIN
        QCOMPARE(CardTool::shownPath(path), shownOnWindows);
#else
        QCOMPARE(CardTool::shownPath(path), shown);
#endif
    }

    void escaped_data()
    {
        // Printable characters pass unchanged, the rest becomes a backslash form. A short one
        // exists for line feed, tab and carriage return, and two hex digits serve the other
        // controls.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain Latin-1 stays") << QString("K\u00fchlraum \u00b0") << QString("K\u00fchlraum \u00b0");
        QTest::newRow("ESC of a colour") << QString("\x1b[31mrot") << QString("\\x1b[31mrot");
        QTest::newRow("line break and tab") << QString("a\nb\tc\rd") << QString("a\\nb\\tc\\rd");
        // The input is a, a backslash and the letter n. Doubling the backslash keeps it distinct
        // from a real line break, which is shown as a\n in the row above.
        QTest::newRow("backslash doubled") << QString("a\\n") << QString("a\\\\n");
        // U+009B lies outside ASCII but can open a control sequence just like ESC followed by a
        // bracket, so it has to be escaped although other characters above 0x7F stay.
        QTest::newRow("DEL and C1 controls") << QString("\x7f") + QChar(0x9B) << QString("\\x7f\\x9b");
        // Built from a QChar because a string literal would end at the zero and give an empty
        // text, leaving nothing to escape.
        QTest::newRow("NUL") << QString(QChar(0)) << QString("\\x00");
    }

    void escaped()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(ParameterText::escaped(text), shown);
    }

    // Every value option in the order the help lists them, with the value
    // name and the sentence the help prints for it, range included.
    void optionHelp()
    {
        // Each option becomes one line of names, value name and description. Joining all names
        // means that an added alias would show up as a difference.
        QStringList got;
        for (const QCommandLineOption &o : ValueOptions::options())
            got << o.names().join(',') + " <" + o.valueName() + "> " + o.description();
        // The comparison covers order and number of entries as well as the wording, so a new
        // option, a changed limit or a reworded help text has to be entered here too.
        const QStringList expected{
            "name <Text> Gerätename (bis 48 Zeichen, Latin-1).",
            "place <Text> Installationsort (bis 16 Zeichen, Latin-1).",
            "clock <now|YYYY-MM-DDTHH:MM[:SS]> Datum und Uhrzeit für die Uhr des Geräts, now für jetzt; T oder "
            "Leerzeichen zwischen Datum und Uhrzeit, Sekunden werden nicht gespeichert.",
            "correction <N|none> Zeitkorrektur in Min/Tag, none für keine. Bereich -199 bis 199.",
            "interval <H:MM:SS> Aufzeichnungsintervall, auch als 90s, 15m oder 2h.",
            "min-temp <°C> minimale Raumtemperatur. Bereich 0 bis 39.",
            "max-temp <°C> maximale Raumtemperatur. Bereich 1 bis 40.",
            "frost <°C> Frostschutztemperatur. Bereich -20 bis 20.",
            "min-humid <%> minimale Luftfeuchte. Bereich 10 bis 89.",
            "max-humid <%> maximale Luftfeuchte. Bereich 11 bis 90.",
            "hyst-temp <X.Y> Hysterese Temperatur in K, auch mit Komma. Bereich 0.0 bis 5.0.",
            "hyst-humid <X.Y> Hysterese Feuchte in g/kg, auch mit Komma. Bereich 0.0 bis 5.0.",
        };
        QCOMPARE(got, expected);
    }
};

// The generated main() creates a QCoreApplication, so the tests run without a display. The class
// is defined in a .cpp file, which is why the moc output has to be included after it; without it
// the Q_OBJECT parts would not link.
QTEST_GUILESS_MAIN(TestCardToolParts)
#include "tst_cardtoolparts.moc"
