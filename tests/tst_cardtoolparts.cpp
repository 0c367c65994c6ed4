// The card tool's parts called directly: decoding and splitting CSV files,
// reading option values, escaping text for the terminal. Input bytes and
// expected characters are written here by hand.

#include <QtTest>

#include "cardtool/CsvReader.h"
#include "cardtool/ParameterText.h"
#include "cardtool/ValueOptions.h"

using Records = QVector<CsvReader::Record>;
Q_DECLARE_METATYPE(CsvReader::Encoding)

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
        QTest::newRow("quoted line break with CR only counts a line")
            << "file,name\rx,\"a\rb\"\ry,c" << QStringList{"1|file|name", "2|x|a\nb", "4|y|c"};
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

    // Values as the options and the cells of a batch file give them.
    void values_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("parsed"); // number, h:m:s or the clock

        QTest::newRow("tenths with a point") << "hyst-temp"
                                             << "1.5" << true << "15";
        QTest::newRow("tenths with a decimal comma") << "hyst-humid"
                                                     << "0,7" << true << "7";
        QTest::newRow("negative with a comma") << "hyst-temp"
                                               << "-1,5" << true << "-15";
        QTest::newRow("two decimals with a comma") << "hyst-temp"
                                                   << "1,25" << false << "";
        QTest::newRow("a comma alone") << "hyst-temp"
                                       << "1," << false << "";
        QTest::newRow("whole numbers take no comma") << "min-temp"
                                                     << "1,5" << false << "";
        QTest::newRow("60 s is one minute") << "interval"
                                            << "60s" << true << "0:1:0";
        QTest::newRow("seconds box at 59") << "interval"
                                           << "0:00:59" << true << "0:0:59";
        QTest::newRow("seconds box at 60 is refused") << "interval"
                                                      << "0:00:60" << false << "";
        QTest::newRow("minutes box at 60 is refused") << "interval"
                                                      << "0:60:00" << false << "";
        QTest::newRow("3661 s") << "interval"
                                << "3661s" << true << "1:1:1";
        QTest::newRow("596524 h stays positive") << "interval"
                                                 << "596524h" << true << "596524:0:0";
        QTest::newRow("more hours than an int holds are capped") << "interval"
                                                                 << "99999999999999999999h" << true << "1000000:0:0";
        QTest::newRow("a huge hours box is capped") << "interval"
                                                    << "4294967296:00:00" << true << "1000000:0:0";
        QTest::newRow("clock with T") << "clock"
                                      << "2024-03-01T08:30" << true << "2024-03-01 08:30";
        QTest::newRow("clock with a space") << "clock"
                                            << "2024-03-01 08:30" << true << "2024-03-01 08:30";
        QTest::newRow("clock with seconds") << "clock"
                                            << "2024-03-01T08:30:59" << true << "2024-03-01 08:30";
        QTest::newRow("clock with a space and seconds") << "clock"
                                                        << "2024-03-01 23:59:00" << true << "2024-03-01 23:59";
        QTest::newRow("clock second 60") << "clock"
                                         << "2024-03-01T08:30:60" << false << "";
        QTest::newRow("clock with two spaces") << "clock"
                                               << "2024-03-01  08:30" << false << "";
        QTest::newRow("clock 30 February") << "clock"
                                           << "2024-02-30 08:30" << false << "";
    }

    void values()
    {
        QFETCH(QString, option);
        QFETCH(QString, value);
        QFETCH(bool, ok);
        QFETCH(QString, parsed);
        ValueOptions::Change change;
        QString error;
        QCOMPARE(ValueOptions::parse(option, value, &change, &error), ok);
        if (!ok) {
            QVERIFY2(error.startsWith("--" + option + ": \"" + value.trimmed() + "\" ist kein gültiger Wert"),
                     qPrintable(error));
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

    void hugeIntervalMessage()
    {
        // The message names the value as given, not a wrapped number.
        FormModel form;
        ValueOptions::Change change;
        QString error;
        QVERIFY(ValueOptions::parse("interval", "596524h", &change, &error));
        QCOMPARE(ValueOptions::apply(form, change),
                 QStringList{"Intervall: 596524:00:00 → 02:00:00 (außerhalb des Bereichs, begrenzt)"});
        QCOMPARE(form.interval().total(), 7200);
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
