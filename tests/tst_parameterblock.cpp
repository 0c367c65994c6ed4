// The 512-byte parameter block on its own: layout, BCD, text fields and
// the legacy card variant, checked byte by byte.

#include <QtTest>

#include "params/ParameterBlock.h"
#include "support/TestEnvironment.h"

namespace {

// fromHex skips characters that are not hex digits, so a literal may hold spaces between its
// groups, as the limits in expectedDefaultBlock do.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The built-in block written out field by field, independent of the code
// that builds it.
QByteArray expectedDefaultBlock()
{
    // Bytes that no replace below touches stay zero, and that is part of the expectation.
    // Replacing a run by one of equal length keeps the block at 512 bytes; a literal of another
    // length would shift the fields behind it.
    QByteArray b(ParameterBlock::Size, '\0');
    b.replace(0, 11, "TAUVOSETV30");
    b.replace(12, 4, hex("33557799"));
    // Year, month, day, hour and minute take one BCD byte apiece: 15 12 15 15 17 reads as 15
    // December 2015, 15:17.
    b.replace(20, 5, hex("1512151517"));
    // Five limits in hundredths, low byte first: f4 01 is 0x01F4 = 500, so 5; 0c fe is 0xFE0C, as
    // a signed number -500, so -5.
    b.replace(32, 10, hex("f401c4099411 7c15 0cfe"));
    b.replace(48, 2, hex("bc02"));
    b.replace(52, 2, hex("6400"));
    b.replace(56, 2, hex("0807"));
    b.replace(58, 2, hex("0000"));
    // The text is Latin-1, so the a umlaut is the single byte E4; the t after it is no hex digit
    // and ends the escape. The name field has 48 bytes and ends where the place begins, at 496.
    b.replace(448, 15, QByteArray("TAUVO Testger\xe4t"));
    b.replace(496, 11, "Velmor GmbH");
    return b;
}

// Base record for tests that vary a field or two. It leaves timeError, name and place alone; a
// test that depends on them sets them itself.
ParameterValues someValues()
{
    ParameterValues v;
    v.year = 2024;
    v.month = 3;
    v.day = 9;
    v.hour = 7;
    v.minute = 5;
    v.interval = 60;
    v.minTemp = 18;
    v.maxTemp = 22;
    v.minHumid = 40;
    v.maxHumid = 60;
    v.iceTemp = 2;
    v.hystHumid = 3;
    v.hystTemp = 4;
    return v;
}

} // namespace

// QtTest runs the private slots in the order of their declaration. A slot ending in _data fills a
// table first, and the slot of the same name then runs once per row, fetching its inputs with
// QFETCH and its expectation with QTEST.
class TestParameterBlock : public QObject
{
    Q_OBJECT

public:
    // The main macro at the end calls this from outside the class, before it creates the
    // application object, so it has to stay public and static.
    static void initMain() { prepareTestEnvironment(); }

private slots:
    void defaultBlockBytes();
    void defaultBlockDecodes();
    void legacyVariantOfDefault();
    void legacyVariantKeepsEverythingElse();

    void toBcd_data();
    void toBcd();
    void fromBcd_data();
    void fromBcd();
    void years_data();
    void years();

    void signedFields_data();
    void signedFields();
    void limitsReadBack();

    void texts_data();
    void texts();
    void fullNameDoesNotRunIntoPlace();

    void magic_data();
    void magic();
};

void TestParameterBlock::defaultBlockBytes()
{
    const QByteArray actual = ParameterBlock::defaultBlock().toByteArray();
    QCOMPARE(actual.size(), 512);
    // Compared as spaced hex so that a failure prints legible bytes instead of raw binary.
    QCOMPARE(actual.toHex(' '), expectedDefaultBlock().toHex(' '));
}

void TestParameterBlock::defaultBlockDecodes()
{
    const ParameterValues v = ParameterBlock::defaultBlock().decode();
    QCOMPARE(QList<int>({v.year, v.month, v.day, v.hour, v.minute}), QList<int>({2015, 12, 15, 15, 17}));
    QCOMPARE(v.timeError, 0);
    QCOMPARE(v.interval, 1800);
    QCOMPARE(QList<int>({v.minTemp, v.maxTemp, v.minHumid, v.maxHumid, v.iceTemp}), QList<int>({5, 25, 45, 55, -5}));
    // The two hystereses are scaled differently: 700 in the block is 7 here (hundreds), while 100
    // is 10 for the temperature (tens).
    QCOMPARE(v.hystHumid, 7);
    QCOMPARE(v.hystTemp, 10);
    QCOMPARE(v.name, QStringLiteral("TAUVO Testgerät"));
    QCOMPARE(v.place, QStringLiteral("Velmor GmbH"));
}

void TestParameterBlock::legacyVariantOfDefault()
{
    const QByteArray legacy = ParameterBlock::defaultBlock().legacyCardVariant().toByteArray();
    // The length is given because the literal contains a zero byte, at which the plain constructor
    // would stop.
    QCOMPARE(legacy.left(12), QByteArray("TAUVOSETV20\0", 12));
    QCOMPARE(legacy.mid(12, 4).toHex(), QByteArray("33557799"));
    QCOMPARE(legacy.mid(32, 10).toHex(' '), QByteArray("01 f4 09 c4 11 94 15 7c fe 0c"));
    QCOMPARE(legacy.mid(48, 2).toHex(' '), QByteArray("02 bc"));
    QCOMPARE(legacy.mid(52, 2).toHex(' '), QByteArray("00 64"));
    QCOMPARE(legacy.mid(56, 2).toHex(' '), QByteArray("07 08"));
    QCOMPARE(legacy.mid(58, 2).toHex(' '), QByteArray("00 00"));
}

// Goes over the block byte by byte, so that a swap too many is noticed as well as one left out.
// The two bytes of the eight swapped fields differ for these values, for example 18 degrees = 1800
// = 0x0708, so an omitted swap cannot pass by chance.
void TestParameterBlock::legacyVariantKeepsEverythingElse()
{
    ParameterValues v = someValues();
    v.timeError = -2; // stays little-endian: fe ff
    v.name = QStringLiteral("Keller Süd");
    const QByteArray current = ParameterBlock::encode(v).toByteArray();
    const QByteArray legacy = ParameterBlock::encode(v).legacyCardVariant().toByteArray();

    // Start offsets of the two-byte fields that the legacy card holds high byte first. Offset 58,
    // the time error, is left out on purpose.
    const QList<int> swapped = {32, 34, 36, 38, 40, 48, 52, 56};
    for (int i = 0; i < ParameterBlock::Size; ++i) {
        // The eleven bytes of the magic differ between the variants and are covered by the test
        // before this one.
        if (i < 11)
            continue;
        // Rounds down to the even start of the field: offset 33 belongs to 32, and its partner is
        // 32; the partner of 32 is 33.
        const int field = i - (i % 2);
        if (swapped.contains(field)) {
            const int partner = (i % 2) ? i - 1 : i + 1;
            QCOMPARE(legacy.at(i), current.at(partner));
        } else {
            QVERIFY2(legacy.at(i) == current.at(i), qPrintable(QStringLiteral("offset %1").arg(i)));
        }
    }
    QCOMPARE(legacy.mid(58, 2).toHex(), QByteArray("feff"));
}

void TestParameterBlock::toBcd_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("byte");
    QTest::newRow("0") << 0 << 0x00;
    QTest::newRow("9") << 9 << 0x09;
    QTest::newRow("25") << 25 << 0x25;
    QTest::newRow("99") << 99 << 0x99;
    // One byte has room for two decimal digits, so larger numbers give the marker 0xFF.
    QTest::newRow("100 has no BCD form") << 100 << 0xFF;
    QTest::newRow("255") << 255 << 0xFF;
}

void TestParameterBlock::toBcd()
{
    QFETCH(int, n);
    // The leading colons reach the global function, which the slot of the same name hides here.
    // The cast gives QTEST the int type of the column.
    QTEST(int(::toBcd(n)), "byte");
}

void TestParameterBlock::fromBcd_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("n");
    QTest::newRow("0x00") << 0x00 << 0;
    QTest::newRow("0x25") << 0x25 << 25;
    QTest::newRow("0x99") << 0x99 << 99;
    // A nibble above 9 is no decimal digit; the result is then 255, a value that two valid digits
    // cannot produce.
    QTest::newRow("low nibble A") << 0x1A << 255;
    QTest::newRow("high nibble A") << 0xA1 << 255;
    QTest::newRow("0xFF") << 0xFF << 255;
}

void TestParameterBlock::fromBcd()
{
    QFETCH(int, byte);
    QTEST(::fromBcd(quint8(byte)), "n");
}

void TestParameterBlock::years_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("readBack");
    QTest::newRow("2000") << 2000 << 0x00 << 2000;
    QTest::newRow("2015") << 2015 << 0x15 << 2015;
    QTest::newRow("2099") << 2099 << 0x99 << 2099;
    // 2100 - 2000 = 100 has no BCD form and is stored as 0xFF, which reads back as 255 and so as
    // 2255. An unstorable year thus comes back changed, not refused.
    QTest::newRow("2100") << 2100 << 0xFF << 2255;
    QTest::newRow("1999") << 1999 << 0xFF << 2255;
    // 1843 - 2000 = -157, which wrapped to eight bits would be 99 and look like a valid 2099. The
    // expected 0xFF shows that the sign must be dealt with before such a wrap.
    QTest::newRow("1843, where the modulo would give 0x99") << 1843 << 0xFF << 2255;
    QTest::newRow("1800, where the modulo would give 0x56") << 1800 << 0xFF << 2255;
    QTest::newRow("1752, the date editor's first year") << 1752 << 0xFF << 2255;
    // Above the range the difference does wrap: 2256 - 2000 = 256, which is 0 in eight bits.
    QTest::newRow("2256 wraps") << 2256 << 0x00 << 2000;
}

void TestParameterBlock::years()
{
    QFETCH(int, year);
    ParameterValues v = someValues();
    v.year = year;
    const ParameterBlock block = ParameterBlock::encode(v);
    QTEST(int(block.byteAt(ParameterBlock::ClockYearOffset)), "stored");
    QTEST(block.decode().year, "readBack");
}

void TestParameterBlock::signedFields_data()
{
    QTest::addColumn<int>("timeError");
    QTest::addColumn<int>("iceTemp");
    QTest::addColumn<QByteArray>("timeErrorBytes");
    QTest::addColumn<QByteArray>("iceTempBytes");
    // Two's complement, low byte first: -199 is 0xFF39, and -20 degrees is -2000 = 0xF830. The
    // time error is stored unscaled, the ice temperature in hundredths.
    QTest::newRow("negative") << -199 << -20 << QByteArray("39ff") << QByteArray("30f8");
    QTest::newRow("positive") << 199 << 20 << QByteArray("c700") << QByteArray("d007");
    QTest::newRow("zero") << 0 << 0 << QByteArray("0000") << QByteArray("0000");
}

void TestParameterBlock::signedFields()
{
    QFETCH(int, timeError);
    QFETCH(int, iceTemp);
    ParameterValues v = someValues();
    v.timeError = timeError;
    v.iceTemp = iceTemp;
    const ParameterBlock block = ParameterBlock::encode(v);
    QTEST(block.toByteArray().mid(ParameterBlock::TimeErrorOffset, 2).toHex(), "timeErrorBytes");
    QTEST(block.toByteArray().mid(ParameterBlock::IceTempOffset, 2).toHex(), "iceTempBytes");
    QCOMPARE(block.decode().timeError, timeError);
    QCOMPARE(block.decode().iceTemp, iceTemp);
}

void TestParameterBlock::limitsReadBack()
{
    // Values written by another tool: hundredths that are not whole
    // degrees, and a negative minimum read as unsigned.
    QByteArray raw = ParameterBlock::defaultBlock().toByteArray();
    raw.replace(ParameterBlock::MinTempOffset, 2, hex("0cfe"));   // 0xFE0C
    raw.replace(ParameterBlock::IceTempOffset, 2, hex("9dff"));   // -99 -> 0 (toward zero)
    raw.replace(ParameterBlock::HystTempOffset, 2, hex("0f00"));  // 15 -> 1
    raw.replace(ParameterBlock::HystHumidOffset, 2, hex("c700")); // 199 -> 1
    const ParameterValues v = ParameterBlock::fromBytes(raw).decode();
    // 0xFE0C read as unsigned is 65036, and 65036 / 100 is cut to 650. decode passes such a value
    // on without limiting it, so its caller has to cope.
    QCOMPARE(v.minTemp, 650);
    QCOMPARE(v.iceTemp, 0);
    QCOMPARE(v.hystTemp, 1);
    QCOMPARE(v.hystHumid, 1);
}

void TestParameterBlock::texts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("stored"); // the whole 48-byte field
    QTest::addColumn<QString>("readBack");

    // Fills up with zeros to the whole field, so a row also fixes what follows the text.
    const auto padded = [](const QByteArray &b) { return b + QByteArray(48 - b.size(), '\0'); };
    QTest::newRow("empty") << QString() << QByteArray(48, '\0') << QString();
    // The literal is split before the d because a hex escape takes in as many hex digits as
    // follow.
    QTest::newRow("umlauts as single bytes") << QStringLiteral("Büro Süd ß")
                                             << padded("B\xfcro S\xfc"
                                                       "d \xdf")
                                             << QStringLiteral("Büro Süd ß");
    // Typographic characters as office programs set them are stored as
    // their plain equivalents; only what has none becomes "?".
    QTest::newRow("euro sign stored as EUR") << QStringLiteral("5 €") << padded("5 EUR") << QStringLiteral("5 EUR");
    QTest::newRow("en dash from autocorrect")
        << QStringLiteral("Whg 01 – Müller") << padded("Whg 01 - M\xfcller") << QStringLiteral("Whg 01 - Müller");
    QTest::newRow("dashes and the minus sign")
        << QStringLiteral("a‐b‑c‒d—e―f−g") << padded("a-b-c-d-e-f-g") << QStringLiteral("a-b-c-d-e-f-g");
    QTest::newRow("curly and low quotes") << QStringLiteral("„Süd“ ‚A‘ “B” ’s")
                                          << padded("\"S\xfc"
                                                    "d\" 'A' \"B\" 's")
                                          << QStringLiteral("\"Süd\" 'A' \"B\" 's");
    QTest::newRow("ellipsis and narrow space")
        << QStringLiteral("1\u202F000 …") << padded("1 000 ...") << QStringLiteral("1 000 ...");
    QTest::newRow("Latin-1 guillemets and signs stay") << QStringLiteral("«A» ° ½ ©")
                                                       << padded("\xab"
                                                                 "A\xbb \xb0 \xbd \xa9")
                                                       << QStringLiteral("«A» ° ½ ©");
    QTest::newRow("a character without equivalent becomes ?")
        << QStringLiteral("5 Ω") << padded("5 ?") << QStringLiteral("5 ?");
    // Replacement comes before cutting: 46 characters plus EUR make 49, and the cut at 48 leaves
    // EU. Cutting first would let the text outgrow the field.
    QTest::newRow("the plain text is cut to the field")
        << QString(46, QLatin1Char('x')) + QStringLiteral("€") << QByteArray(46, 'x') + "EU"
        << QString(46, QLatin1Char('x')) + QStringLiteral("EU");
    // The emoji occupies two UTF-16 units in the QString, so replacing unit by unit would give two
    // question marks.
    QTest::newRow("character outside the BMP is one ?")
        << QStringLiteral("a\U0001F600b") << padded("a?b") << QStringLiteral("a?b");
    // A full field has no zero byte at its end; reading must stop at the field length as well as
    // at a zero.
    QTest::newRow("exactly 48 without terminator")
        << QString(48, QLatin1Char('x')) << QByteArray(48, 'x') << QString(48, QLatin1Char('x'));
    QTest::newRow("longer text is cut") << QString(60, QLatin1Char('y')) << QByteArray(48, 'y')
                                        << QString(48, QLatin1Char('y'));
}

void TestParameterBlock::texts()
{
    QFETCH(QString, name);
    ParameterValues v = someValues();
    v.name = name;
    const ParameterBlock block = ParameterBlock::encode(v);
    QTEST(block.toByteArray().mid(ParameterBlock::NameOffset, ParameterBlock::NameLength), "stored");
    QTEST(block.decode().name, "readBack");
}

// The name ends at offset 495 and the place starts at 496 with no zero between them, so a reader
// that looked for a terminator would return both as one text.
void TestParameterBlock::fullNameDoesNotRunIntoPlace()
{
    ParameterValues v = someValues();
    v.name = QString(48, QLatin1Char('N'));
    v.place = QString(16, QLatin1Char('P'));
    const ParameterBlock block = ParameterBlock::encode(v);
    QCOMPARE(block.decode().name, QString(48, QLatin1Char('N')));
    QCOMPARE(block.decode().place, QString(16, QLatin1Char('P')));
    QCOMPARE(block.toByteArray().size(), 512);
}

void TestParameterBlock::magic_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("current") << QByteArray("TAUVOSETV30") << true;
    // Eleven bytes decide; what stands in the twelfth does not matter.
    QTest::newRow("current, other twelfth byte") << QByteArray("TAUVOSETV30X") << true;
    QTest::newRow("legacy card") << QByteArray("TAUVOSETV20") << false;
    QTest::newRow("lower case") << QByteArray("tauvosetv30") << false;
    // Input shorter than the magic has to be refused, not read past its end.
    QTest::newRow("too short") << QByteArray("TAUVOSET") << false;
}

void TestParameterBlock::magic()
{
    QFETCH(QByteArray, start);
    QTEST(ParameterBlock::hasCurrentMagic(start), "accepted");
}

// The block needs no widgets, so this main creates a plain core application and runs without a
// display.
QTEST_GUILESS_MAIN(TestParameterBlock)
#include "tst_parameterblock.moc"
