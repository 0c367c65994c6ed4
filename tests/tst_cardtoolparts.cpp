// The card tool's parts called directly: decoding and splitting CSV files,
// reading option values, escaping text for the terminal. Input bytes and
// expected characters are written here by hand.

#include <QtTest>

#include "cardtool/CardTool.h"
#include "cardtool/CsvReader.h"
#include "cardtool/ParameterText.h"
#include "cardtool/ValueOptions.h"

using Records = QVector<CsvReader::Record>;
Q_DECLARE_METATYPE(CsvReader::Encoding)
Q_DECLARE_METATYPE(ValueOptions::Verdict)

class TestCardToolParts : public QObject
{
    Q_OBJECT

private slots:
    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<CsvReader::Encoding>("encoding");
        QTest::addColumn<QString>("text"); // or the error

        QTest::newRow("UTF-8 without a mark")
            << QByteArray("K\xc3\xbc"
                          "che")
            << true << CsvReader::Utf8 << QString(QStringLiteral("K") + QChar(0xFC) + QStringLiteral("che"));
        QTest::newRow("UTF-8 mark is dropped")
            << QByteArray("\xef\xbb\xbf"
                          "a\xe2\x82\xac")
            << true << CsvReader::Utf8 << QString(QStringLiteral("a") + QChar(0x20AC));
        QTest::newRow("Windows-1252 umlaut is Latin-1")
            << QByteArray("K\xfc"
                          "che")
            << true << CsvReader::Windows1252 << QString(QStringLiteral("K") + QChar(0xFC) + QStringLiteral("che"));
        QTest::newRow("Windows-1252 0x80 is the euro sign, 0x9F Y diaeresis")
            << QByteArray("\x80\x9f\x8a") << true << CsvReader::Windows1252
            << QString(QString(QChar(0x20AC)) + QChar(0x178) + QChar(0x160));
        QTest::newRow("Windows-1252 undefined 0x81 is a replacement")
            << QByteArray("\x81") << true << CsvReader::Windows1252 << QString(QChar(0xFFFD));
        QTest::newRow("UTF-8 cut in the middle of a letter falls back")
            << QByteArray("a\xc3") << true << CsvReader::Windows1252 << QString(QStringLiteral("a") + QChar(0xC3));
        QTest::newRow("UTF-16 little endian") << QByteArray("\xff\xfeK\x00\xfc\x00", 6) << true << CsvReader::Utf16
                                              << QString(QStringLiteral("K") + QChar(0xFC));
        QTest::newRow("UTF-16 big endian") << QByteArray("\xfe\xff\x00K\x20\xac", 6) << true << CsvReader::Utf16
                                           << QString(QStringLiteral("K") + QChar(0x20AC));
        QTest::newRow("UTF-16 with half a letter at the end")
            << QByteArray("\xff\xfeK\x00\x00", 5) << false << CsvReader::Utf16
            << "Zeile 1: UTF-16 endet mit einem halben Zeichen";
        QTest::newRow("NUL in UTF-8 on line 3 after CR LF")
            << QByteArray("a\r\nb\r\nc\0d\n", 9) << false << CsvReader::Utf8
            << "Zeile 3: enthält ein Nullbyte, keine Textdatei";
        QTest::newRow("NUL after CR-only lines counts them") << QByteArray("a\rb\r\0", 5) << false << CsvReader::Utf8
                                                             << "Zeile 3: enthält ein Nullbyte, keine Textdatei";
        QTest::newRow("NUL in Windows-1252") << QByteArray("\xfc\n\0", 3) << false << CsvReader::Windows1252
                                             << "Zeile 2: enthält ein Nullbyte, keine Textdatei";
        QTest::newRow("NUL in UTF-16") << QByteArray("\xff\xfe\n\x00\x00\x00", 6) << false << CsvReader::Utf16
                                       << "Zeile 2: enthält ein Nullbyte, keine Textdatei";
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
        QCOMPARE(CsvReader::decode(bytes, &got, &gotEncoding, &error), ok);
        QCOMPARE(gotEncoding, encoding);
        QCOMPARE(ok ? got : error, text);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("records"); // fields joined by '|', line number first

        QTest::newRow("LF") << "file,a\nx,1\n" << QStringList{"1|file|a", "2|x|1"};
        QTest::newRow("CR LF") << "file,a\r\nx,1\r\n" << QStringList{"1|file|a", "2|x|1"};
        QTest::newRow("CR only") << "file;a\rx;1\r\ry;2" << QStringList{"1|file|a", "2|x|1", "4|y|2"};
        QTest::newRow("semicolons keep the decimal comma") << "file;hyst-temp\nx;1,5\n"
                                                           << QStringList{"1|file|hyst-temp", "2|x|1,5"};
        // Rows as the spreadsheet counts them: a quoted line break makes
        // no row, an empty row is one.
        QTest::newRow("quoted line break with CR only makes no row")
            << "file,name\rx,\"a\rb\"\ry,c" << QStringList{"1|file|name", "2|x|a\nb", "3|y|c"};
        QTest::newRow("Excel's sep= line names the separator and is no row")
            << "sep=,\r\nfile;name,place\r\nx;1,2\r\n"
            << QStringList{"1|file;name|place", "2|x;1|2"};
        QTest::newRow("quoted sep= line") << "\"sep=;\"\nfile,a;b\n" << QStringList{"1|file,a|b"};
        QTest::newRow("sep= naming the tab") << "sep=\t\r\nfile;x\ta\r\n" << QStringList{"1|file;x|a"};
        QTest::newRow("sep= line saved again as a row of cells") << "sep=;;;\nfile,x;a;b\n"
                                                                 << QStringList{"1|file,x|a|b"};
        QTest::newRow("a first cell that only starts with sep= is a row") << "sep=;x\nfile;a\n"
                                                                          << QStringList{"1|sep=|x", "2|file|a"};
        QTest::newRow("blank and title rows above the header decide no separator")
            << "\nListe 2024\nfile;name;place\nx;a,b;c\n"
            << QStringList{"2|Liste 2024", "3|file|name|place", "4|x|a,b|c"};
        QTest::newRow("quotes inside an unquoted field are text")
            << "file;name\nx;5\" Zoll\ny;a\"\"b\nz;\"q\"\"r\"\n"
            << QStringList{"1|file|name", "2|x|5\" Zoll", "3|y|a\"\"b", "4|z|q\"r"};
        QTest::newRow("tabs as Unicode-Text has them") << "Datei\tName\r\nx\t1,5\r\n"
                                                       << QStringList{"1|Datei|Name", "2|x|1,5"};
        QTest::newRow("the separator the header uses most") << "file;name;place,x\na;b,c;d\n"
                                                            << QStringList{"1|file|name|place,x", "2|a|b,c|d"};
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
        QVERIFY(CsvReader::parse(text, &got, &error));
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
        QTest::addColumn<QByteArray>("row"); // begins this many bytes before the first piece ends:
        QTest::addColumn<int>("cut");
        QTest::addColumn<CsvReader::Encoding>("encoding");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("UTF-8 character") << QByteArray("y;K\xc3\xbc"
                                                       "che\n")
                                         << 4 << CsvReader::Utf8 << QStringList{"y", "K\u00fcche"};
        QTest::newRow("CR LF") << QByteArray("y;a\r\n") << 4 << CsvReader::Utf8 << QStringList{"y", "a"};
        QTest::newRow("doubled quote") << QByteArray("y;\"q\"\"r\"\n") << 5 << CsvReader::Utf8
                                       << QStringList{"y", "q\"r"};
        QTest::newRow("quoted line break CR LF")
            << QByteArray("y;\"a\r\nb\"\n") << 5 << CsvReader::Utf8 << QStringList{"y", "a\nb"};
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
        const int fill = 64 * 1024 - cut - bytes.size();
        const int fillers = (fill - 4) / 4 + 1;
        bytes += QByteArray("x;1\n").repeated(fillers - 1);
        bytes += "x;" + QByteArray(fill - 4 * (fillers - 1) - 3, '1') + "\n";
        QCOMPARE(bytes.size(), 64 * 1024 - cut);
        bytes += row + "z;2\n";

        CsvReader::Reader reader;
        CsvReader::Encoding got = CsvReader::Utf16;
        QString error;
        QVERIFY(reader.open(bytes, &got, &error));
        QCOMPARE(got, encoding);
        QStringList flat;
        CsvReader::Record record;
        for (int pass = 0; pass < 2; ++pass) {
            int count = 0;
            while (reader.next(&record)) {
                if (++count > fillers + 1)
                    flat << QString::number(record.line) + '|' + record.fields.join('|');
            }
            QCOMPARE(reader.error(), QString());
            reader.rewind();
        }
        // Twice: the second pass after rewind() reads the same.
        const QString at = QString::number(fillers + 2);
        const QString next = QString::number(fillers + 3);
        QCOMPARE(flat,
                 (QStringList{at + '|' + fields.join('|'), next + "|z|2", at + '|' + fields.join('|'), next + "|z|2"}));
    }

    // Values as the options and the cells of a batch file give them.
    void values_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("value");
        QTest::addColumn<ValueOptions::Verdict>("verdict");
        QTest::addColumn<QString>("parsed"); // number, h:m:s or the clock; the error when refused
        const auto ok = ValueOptions::Accepted;
        const auto bad = ValueOptions::Malformed;
        const auto outside = ValueOptions::OutOfRange;

        QTest::newRow("tenths with a point") << "hyst-temp"
                                             << "1.5" << ok << "15";
        QTest::newRow("tenths with a decimal comma") << "hyst-humid"
                                                     << "0,7" << ok << "7";
        QTest::newRow("negative with a comma") << "frost"
                                               << "-1,0" << ok << "-1";
        QTest::newRow("two decimals with a comma") << "hyst-temp"
                                                   << "1,25" << bad << "";
        QTest::newRow("a comma alone") << "hyst-temp"
                                       << "1," << bad << "";
        QTest::newRow("whole numbers take no comma") << "min-temp"
                                                     << "1,5" << bad << "";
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
        QTest::newRow("596524 h is out of range, not wrapped")
            << "interval"
            << "596524h" << outside << "--interval: \"596524h\" liegt außerhalb des Bereichs 00:00:01 bis 02:00:00";
        QTest::newRow("more hours than an int holds") << "interval"
                                                      << "99999999999999999999h" << outside
                                                      << "--interval: \"99999999999999999999h\" liegt außerhalb des "
                                                         "Bereichs 00:00:01 bis 02:00:00";
        QTest::newRow("a huge hours box") << "interval"
                                          << "4294967296:00:00" << outside
                                          << "--interval: \"4294967296:00:00\" liegt außerhalb des Bereichs "
                                             "00:00:01 bis 02:00:00";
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
        QTest::newRow("six digits are a number, out of range")
            << "min-temp"
            << "123456" << outside << "--min-temp: \"123456\" liegt außerhalb des Bereichs 0 bis 39 (ganze Grad)";
        QTest::newRow("seven digits are none") << "min-temp"
                                               << "1234567" << bad << "";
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
        QTest::newRow("decimals where whole degrees are wanted")
            << "min-temp"
            << "18,5 °C" << bad << "--min-temp: \"18,5 °C\" ist kein gültiger Wert (erwartet: ganze Grad, 0 bis 39 °C)";
        QTest::newRow("decimals where whole percent are wanted")
            << "max-humid"
            << "55.5" << bad << "--max-humid: \"55.5\" ist kein gültiger Wert (erwartet: ganze Prozent, 11 bis 90 %)";
        QTest::newRow("humidity past its range")
            << "min-humid"
            << "95 %" << outside << "--min-humid: \"95 %\" liegt außerhalb des Bereichs 10 bis 89 (ganze Prozent)";
        QTest::newRow("hysteresis past its range says no whole units")
            << "hyst-temp"
            << "9" << outside << "--hyst-temp: \"9\" liegt außerhalb des Bereichs 0.0 bis 5.0";
        QTest::newRow("both ends of a range are in it") << "max-temp"
                                                        << "40" << ok << "40";
        QTest::newRow("hysteresis past 5.0")
            << "hyst-temp"
            << "5,1" << outside << "--hyst-temp: \"5,1\" liegt außerhalb des Bereichs 0.0 bis 5.0";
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
        QTest::newRow("clock with seconds") << "clock"
                                            << "2024-03-01T08:30:59" << ok << "2024-03-01 08:30";
        QTest::newRow("clock with a space and seconds") << "clock"
                                                        << "2024-03-01 23:59:00" << ok << "2024-03-01 23:59";
        QTest::newRow("clock second 60") << "clock"
                                         << "2024-03-01T08:30:60" << bad << "";
        QTest::newRow("clock with two spaces") << "clock"
                                               << "2024-03-01  08:30" << bad << "";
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
            QVERIFY2(error.startsWith("--" + option + ": \"" + value.trimmed() + "\" ist kein gültiger Wert"),
                     qPrintable(error));
            // Where the row gives the whole reason, it is the reason.
            if (!parsed.isEmpty())
                QCOMPARE(error, parsed);
            return;
        }
        if (verdict == ValueOptions::OutOfRange) {
            QCOMPARE(error, parsed);
            return;
        }
        QString got;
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
        QTest::newRow("option name") << "min-temp"
                                     << "min-temp";
        QTest::newRow("option name in capitals") << "MIN-TEMP"
                                                 << "min-temp";
        QTest::newRow("label") << "min. Raumtemperatur"
                               << "min-temp";
        QTest::newRow("label in capitals, umlaut too") << "GERÄTENAME"
                                                       << "name";
        QTest::newRow("label with the colon show prints") << "Hysterese Feuchte:"
                                                          << "hyst-humid";
        QTest::newRow("the sheet's clock label") << "Datum/Uhrzeit"
                                                 << "clock";
        QTest::newRow("Standort beside Installationsort") << "standort"
                                                          << "place";
        QTest::newRow("padded") << " Intervall "
                                << "interval";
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
        QTest::newRow("23 h ahead") << 23 << false;
        QTest::newRow("23 h behind") << -23 << false;
        QTest::newRow("25 h ahead") << 25 << true;
        QTest::newRow("25 h behind") << -25 << true;
    }

    void clockWarning()
    {
        QFETCH(int, hoursFromNow);
        QFETCH(bool, warned);
        const QDateTime now(QDate(2026, 3, 1), QTime(12, 0));
        const QDateTime clock = now.addSecs(hoursFromNow * 3600);
        const QString warning = ValueOptions::clockWarning(clock, now);
        QCOMPARE(warning.isEmpty(), !warned);
        if (warned)
            QVERIFY2(warning.contains(clock.toString("dd.MM.yyyy HH:mm")), qPrintable(warning));
    }

    // Paths as the tool prints them: a crafted name can neither start a
    // line of its own nor reach the terminal as a control sequence.
    void shownPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain path with umlauts")
            << QString("/media/sd/K\u00fcche.dat") << QString("/media/sd/K\u00fcche.dat");
        QTest::newRow("ESC in a folder's name")
            << QString("/tmp/\x1b]2;x\x07/a.dat") << QString("/tmp/\\x1b]2;x\\x07/a.dat");
        QTest::newRow("line break in a name") << QString("a\nb.dat") << QString("a\\nb.dat");
        QTest::newRow("backslash of a Windows path") << QString("E:\\TAUVOSET.DAT") << QString("E:\\\\TAUVOSET.DAT");
    }

    void shownPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, shown);
        QCOMPARE(CardTool::shownPath(path), shown);
    }

    void escaped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain Latin-1 stays") << QString("K\u00fchlraum \u00b0") << QString("K\u00fchlraum \u00b0");
        QTest::newRow("ESC of a colour") << QString("\x1b[31mrot") << QString("\\x1b[31mrot");
        QTest::newRow("line break and tab") << QString("a\nb\tc\rd") << QString("a\\nb\\tc\\rd");
        QTest::newRow("backslash doubled") << QString("a\\n") << QString("a\\\\n");
        QTest::newRow("DEL and C1 controls") << QString("\x7f") + QChar(0x9B) << QString("\\x7f\\x9b");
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
        QStringList got;
        for (const QCommandLineOption &o : ValueOptions::options())
            got << o.names().join(',') + " <" + o.valueName() + "> " + o.description();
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

QTEST_GUILESS_MAIN(TestCardToolParts)
#include "tst_cardtoolparts.moc"
