// tauvo-card driven as a process, on files the tests write byte by byte.
// The expected blocks are put together here from the layout of the block
// (offsets, little-endian numbers, BCD clock), never by the program's own
// encoder, so a fault shared by the encoder and the tool still shows.

#include <cerrno>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "support/FileBytes.h"
#include "support/SkipOrFail.h"

#ifdef Q_OS_WIN
#include <QThread>

#include <qt_windows.h>
#endif

namespace {

// The path is fixed by a macro when the tests are compiled. They see the tool from outside, by its
// exit code, its two output streams and the files it leaves, so these are all that a case can
// compare.
const QString Tool = QStringLiteral(TAUVO_CARD_PATH);

// --- Blocks written by hand -------------------------------------------------

void put8(QByteArray &b, int offset, int value)
{
    // The mask takes the low eight bits first, so a byte above 0x7F such as 0x99 keeps its bit
    // pattern in a signed char. The array must already reach past offset; the callers here pass
    // whole 512-byte blocks.
    b[offset] = char(value & 0xFF);
}

// Splits the value by shifting, so the order in the block doesn't depend on the machine. A
// negative value goes in as two's complement: -500 is 0xFE0C, stored as 0C at offset and FE after
// it. The same two bytes read back as unsigned are 65036, which several cases below rely on.
void put16(QByteArray &b, int offset, int value)
{
    b[offset] = char(value & 0xFF);
    b[offset + 1] = char((value >> 8) & 0xFF);
}

// Fills the whole field, text first and zeros after it, so nothing of an earlier text remains. A
// text as long as the field leaves no zero at its end, and a longer one is cut at width. With
// width 11 at offset 0, byte 11 is left alone.
void putText(QByteArray &b, int offset, int width, const QByteArray &latin1)
{
    for (int i = 0; i < width; ++i)
        b[offset + i] = i < latin1.size() ? latin1.at(i) : '\0';
}

// The built-in block: 15.12.2015 15:17, correction 0, 1800 s, 5..25 °C,
// 45..55 %, frost -5 °C, hystereses 1.0 and 0.7.
QByteArray defaultBlock()
{
    // Starting from zeros makes each byte not set below an expected zero. A comparison of whole
    // blocks therefore also notices anything the tool leaves in the gaps between the fields.
    QByteArray b(512, '\0');
    putText(b, 0, 11, "TAUVOSETV30");
    put8(b, 12, 0x33);
    put8(b, 13, 0x55);
    put8(b, 14, 0x77);
    put8(b, 15, 0x99);
    // Five BCD bytes hold year, month, day, hour and minute. The hex digits read as the decimal
    // ones, so 0x15 is 15 and not 21. None of the five holds seconds.
    put8(b, 20, 0x15);
    put8(b, 21, 0x12);
    put8(b, 22, 0x15);
    put8(b, 23, 0x15);
    put8(b, 24, 0x17);
    // Temperatures and humidities count hundredths of their unit, so 500 is 5 °C and 4500 is 45 %.
    // Each minimum stands before its maximum, at 32 and 34 for temperature and at 36 and 38 for
    // humidity.
    put16(b, 32, 500);
    put16(b, 34, 2500);
    put16(b, 36, 4500);
    put16(b, 38, 5500);
    put16(b, 40, -500);
    // The two hystereses differ in scale: humidity counts thousandths, so 700 is 0.7, and
    // temperature counts hundredths, so 100 is 1.0. Mixing them up in a new case gives a value ten
    // times off.
    put16(b, 48, 700);
    put16(b, 52, 100);
    put16(b, 56, 1800);
    put16(b, 58, 0);
    // The name takes 48 bytes from 448 and the place 16 from 496, which ends exactly at 512. The ä
    // is written as its Latin-1 byte 0xE4, since the block stores one byte per character, unlike
    // the UTF-8 of this source.
    putText(b, 448, 48, "TAUVO Testger\xe4t");
    putText(b, 496, 16, "Velmor GmbH");
    return b;
}

// The default block with some 16-bit fields changed: {offset, value}, ...
QByteArray with16(std::initializer_list<std::pair<int, int>> fields, QByteArray b = defaultBlock())
{
    // Pairs are applied in order to a copy, so a repeated offset keeps its last value and the
    // default block stays as it is for the next case. With {32, 3000} the result differs from the
    // default in bytes 32 and 33 alone.
    for (const auto &f : fields)
        put16(b, f.first, f.second);
    return b;
}

// The variant for single bytes, needed for BCD fields that put16() would write in pairs. Calls
// nest: with8() around with16() sets clock bytes and numbers in one block, as the raw JSON case
// does.
QByteArray with8(std::initializer_list<std::pair<int, int>> fields, QByteArray b = defaultBlock())
{
    for (const auto &f : fields)
        put8(b, f.first, f.second);
    return b;
}

// The clock bytes of a moment: BCD year - 2000, month, day, hour, minute.
QByteArray clockOf(const QDateTime &t)
{
    // The tens digit goes into the high four bits and the units into the low four, so 37 gives
    // 0x37. This holds for 0 to 99, so the year must lie between 2000 and 2099.
    auto bcd = [](int n) { return char(((n / 10) << 4) | (n % 10)); };
    return QByteArray() + bcd(t.date().year() - 2000) + bcd(t.date().month()) + bcd(t.date().day())
           + bcd(t.time().hour()) + bcd(t.time().minute());
}

QByteArray withClock(QByteArray b, const QByteArray &clock)
{
    // Five bytes are taken out, so the block keeps its length only if clock has five bytes too, as
    // clockOf() returns them.
    b.replace(20, 5, clock);
    return b;
}

// The card file for firmware before Rev. 02, swapped by hand.
QByteArray legacyOf(QByteArray b)
{
    // The magic differs in one digit, V20 for V30, and tells a reader which byte order the numbers
    // have. Changing it without the swap below would give a block whose numbers read with their
    // bytes exchanged.
    putText(b, 0, 11, "TAUVOSETV20");
    // Offset 58 is not in the list: the correction keeps its low byte first in both variants. For
    // the others the two bytes change places, so 1800, stored as 08 07, becomes 07 08.
    for (int offset : {32, 34, 36, 38, 40, 48, 52, 56}) {
        const char low = b.at(offset);
        b[offset] = b.at(offset + 1);
        b[offset + 1] = low;
    }
    return b;
}

// --- Running the tool ---------------------------------------------------------

struct Result
{
    // -1 stays when the tool didn't end normally within the time limit. No case expects it, so a
    // crash or a hang fails the exit code comparison rather than passing for an empty output.
    int exitCode = -1;
    QStringList out;
    QStringList err;
};

QStringList linesOf(const QByteArray &bytes)
{
    // Splitting "a\nb\n" gives "a", "b" and an empty last piece, which is dropped as the end of
    // the last line. No output at all splits into one empty piece and so becomes an empty list.
    // Just one piece is dropped, so an extra blank line at the end still shows.
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A path as the tool names it in its messages: in the system's own form,
// with backslashes on Windows.
QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

Result runTool(const QStringList &arguments)
{
    // The arguments are handed over as a list, so blanks, quotes and umlauts need no shell
    // quoting. waitForFinished() keeps collecting both streams while it waits, so a long output
    // can't block the tool, and they are read once it has ended.
    QProcess process;
    process.setProgram(Tool);
    process.setArguments(arguments);
    process.start();
    Result r;
    // A run past 30 seconds or a crash returns the Result as it was made, with exitCode -1 and
    // both lists empty. A tool that is still running is killed when the process object goes out of
    // scope.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = process.exitCode();
    r.out = linesOf(process.readAllStandardOutput());
    r.err = linesOf(process.readAllStandardError());
    return r;
}

// The tool with bytes on its standard input; its standard output as it is.
QByteArray runToolWithInput(const QStringList &arguments, const QByteArray &input, int *exitCode,
                            QStringList *err = nullptr)
{
    QProcess process;
    // The output comes back as bytes and not as lines, because a block written to standard output
    // may hold zeros and line feeds as data. After a timeout or a crash err keeps whatever the
    // caller had in it, so the exit code has to be looked at as well.
    process.start(Tool, arguments);
    process.write(input);
    // Closing the channel is what the tool sees as the end of its input. Without it a command
    // reading "-" would wait for more and the run would end in the timeout.
    process.closeWriteChannel();
    *exitCode = -1;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return QByteArray();
    *exitCode = process.exitCode();
    if (err)
        *err = linesOf(process.readAllStandardError());
    return process.readAllStandardOutput();
}

// Latin-1 bytes as UTF-16 little endian with its byte order mark, as Excel
// saves "Unicode-Text".
QByteArray utf16le(const QByteArray &latin1)
{
    // A Latin-1 byte has the same number as its Unicode character, so a zero after it makes the
    // two-byte unit, low byte first: ü, 0xFC, becomes FC 00. Characters outside Latin-1, such as
    // the en dash, can't be made this way.
    QByteArray bytes("\xff\xfe");
    for (const char c : latin1)
        bytes += QByteArray(1, c) + '\0';
    return bytes;
}

// A zip archive of one entry as written, with the CRC-32, sizes, method
// and flags it claims: the archives a damaged or hostile workbook is.
QByteArray zipOf(const QByteArray &name, const QByteArray &data, quint32 crc, quint32 size, int method = 0,
                 int flags = 0)
{
    // Writes the lowest byte first for as many bytes as asked, so le(20, 2) gives 14 00. Zip
    // archives keep their numbers in this order, and writing them by hand lets a case put in a
    // size or checksum that doesn't fit the data.
    auto le = [](quint32 value, int bytes) {
        QByteArray b;
        for (int i = 0; i < bytes; ++i)
            b += char((value >> (8 * i)) & 0xFF);
        return b;
    };
    // The fields that the local header and the central directory share, in the same order:
    // version, flags, method, time and date, CRC-32, packed size, unpacked size, name length,
    // extra length. The packed size is the true one; the CRC and the unpacked size are whatever
    // the caller claims.
    const QByteArray common = le(20, 2) + le(flags, 2) + le(method, 2) + le(0, 4) + le(crc, 4) + le(data.size(), 4)
                              + le(size, 4) + le(name.size(), 2) + le(0, 2);
    // The local header takes 30 bytes before the name, so for "mimetype" the data starts at offset
    // 38. The central entry gives 0 as the offset of its local header, which holds because the
    // archive begins with it.
    const QByteArray local = le(0x04034b50, 4) + common + name + data;
    const QByteArray central = le(0x02014b50, 4) + le(20, 2) + common + le(0, 6) + le(0, 4) + le(0, 4) + name;
    // The end record gives one entry, the directory's size and its offset, which is the length of
    // the local part. A reader finds the directory through this record, so an archive without it
    // has no list of entries.
    return local + central + le(0x06054b50, 4) + le(0, 4) + le(1, 2) + le(1, 2) + le(central.size(), 4)
           + le(local.size(), 4) + le(0, 2);
}

const QByteArray OdsType = "application/vnd.oasis.opendocument.spreadsheet";
// Text and number have to change together, since nothing computes one from the other. The case of
// a wrong checksum flips one bit of it; those about encryption, packing and missing content pass
// it unchanged, so the checksum isn't what stops them.
constexpr quint32 OdsTypeCrc = 0x8a396c85; // of OdsType

// The first offset where two blocks differ, for a readable failure.
QString firstDifference(const QByteArray &got, const QByteArray &want)
{
    // Sizes are compared first, since bytes can be paired up only in blocks of one length. A file
    // that came out short is reported by its size and not by a byte.
    if (got.size() != want.size())
        return QStringLiteral("size %1, expected %2").arg(got.size()).arg(want.size());
    for (int i = 0; i < got.size(); ++i) {
        // Stops at the first byte that differs and gives both in hex. A minimum temperature of
        // 3000 where 500 was wanted reads "offset 32: b8, expected f4". The quint8 casts keep
        // bytes above 0x7F from being taken as negative numbers.
        if (got.at(i) != want.at(i)) {
            return QStringLiteral("offset %1: %2, expected %3")
                .arg(i)
                .arg(quint8(got.at(i)), 2, 16, QLatin1Char('0'))
                .arg(quint8(want.at(i)), 2, 16, QLatin1Char('0'));
        }
    }
    return QString();
}

} // namespace

// A slot with a partner ending in _data runs once per row of it; QtTest pairs them by name and
// runs the slots in the order of their declaration. Throughout the cases exit code 0 means done, 1
// that a file or value was refused or has findings, and 2 a faulty command line or a file that
// can't be read or written.
class TestCardTool : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole run and goes away with the object. Names such as rows.csv and
    // project.dat are used by many cases, so a case has to write its inputs before running the
    // tool and can't count on what is there. Cases that list a folder's files make one of their
    // own.
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }

private slots:
    void initTestCase()
    {
        // A failure here keeps the other tests from running. Without the folder or the tool they
        // would fail one by one, each with a message that hides the real cause.
        QVERIFY(dir.isValid());
        QVERIFY2(QFileInfo(Tool).isExecutable(), qPrintable(Tool));
    }

    void usage_data()
    {
        // An empty text in outContains or errContains means that the stream isn't looked at. The
        // rows split by exit code: 2 for a command line that can't be understood, 0 for help and
        // version, which answer on standard output.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("outContains");
        QTest::addColumn<QString>("errContains");

        QTest::newRow("no command is a usage error") << QStringList() << 2 << QString() << "Kein Befehl";
        QTest::newRow("unknown command") << QStringList{"copy"} << 2 << QString() << "Unbekannter Befehl \"copy\"";
        // Qt's own parser message, in German from the compiled-in catalogue.
        QTest::newRow("unknown option") << QStringList{"show", "x.dat", "--yaml"} << 2 << QString()
                                        << "Unbekannte Option 'yaml'";
        QTest::newRow("missing file argument") << QStringList{"show"} << 2 << QString() << "Argumenten";
        QTest::newRow("version") << QStringList{"--version"} << 0 << "tauvo-card 2." << QString();
        QTest::newRow("help lists the commands") << QStringList{"--help"} << 0 << "batch CSV --out-dir" << QString();
        QTest::newRow("help of a command lists its options")
            << QStringList{"set", "--help"} << 0 << "--hyst-humid" << QString();
        QTest::newRow("value that is no number") << QStringList{"new", "x.dat", "--min-temp", "warm"} << 2 << QString()
                                                 << "--min-temp: \"warm\" ist kein gültiger Wert";
        // The places of H:MM:SS are held to their bounds: 75 minutes aren't carried over into
        // 1:15:00, and the next row does the same for 60 seconds. Both are usage errors with exit
        // code 2, unlike a well-formed interval outside its range, which gives 1.
        QTest::newRow("interval minutes past 59")
            << QStringList{"new", "x.dat", "--interval", "0:75:00"} << 2 << QString() << "--interval";
        QTest::newRow("interval seconds box at 60")
            << QStringList{"new", "x.dat", "--interval", "0:00:60"} << 2 << QString() << "--interval: \"0:00:60\"";
        QTest::newRow("usage line names the program, not its path")
            << QStringList{"--help"} << 0 << "Aufruf: tauvo-card [Optionen] BEFEHL\n"
            << QString();
        QTest::newRow("usage line of a command")
            << QStringList{"check", "--help"} << 0 << "Aufruf: tauvo-card [Optionen] check DATEI...\n"
            << QString();
        QTest::newRow("batch help says how options and cells combine")
            << QStringList{"batch", "--help"} << 0 << "dann gelten die Werte-Optionen" << QString();
        // A hysteresis goes in steps of a tenth, so 0.25 falls between two of them and is refused
        // rather than rounded.
        QTest::newRow("hysteresis with two decimals")
            << QStringList{"new", "x.dat", "--hyst-temp", "0.25"} << 2 << QString() << "--hyst-temp";
        // The form of the text is right but February has no such day, so this shows that the value
        // is tested as a date and not just matched against a pattern.
        QTest::newRow("clock that is no date")
            << QStringList{"new", "x.dat", "--clock", "2024-02-30T10:00"} << 2 << QString() << "--clock";
        QTest::newRow("batch without an output folder")
            << QStringList{"batch", "rows.csv", "--template", "t.dat"} << 2 << QString() << "--out-dir";
    }

    void usage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, outContains);
        QFETCH(QString, errContains);
        // Some rows name x.dat without a folder, and the tool inherits the current directory.
        // Setting it to the temporary folder makes the last check of the test look where such a
        // file would land.
        QDir::setCurrent(dir.path());
        const Result r = runTool(arguments);
        QCOMPARE(r.exitCode, exitCode);
        if (!outContains.isEmpty())
            QVERIFY2(r.out.join('\n').contains(outContains), qPrintable(r.out.join('\n')));
        if (!errContains.isEmpty())
            QVERIFY2(r.err.join('\n').contains(errContains), qPrintable(r.err.join('\n')));
        // A refused command writes nothing.
        QVERIFY(!QFile::exists(path("x.dat")));
    }

    // A command's help lists that command's options, no others and not
    // the overview of all commands.
    void commandHelp_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("has");
        QTest::addColumn<QStringList>("lacks");
        // Added to the lacks column of each row, so no command's help may contain the general
        // overview. The entries of has and lacks are searched as plain parts of the text, so an
        // option named within a sentence counts too.
        const QStringList overview{"Befehle:", "--version", "--help-all"};
        QTest::newRow("show") << "show" << QStringList{"--json"} << overview + QStringList{"--min-temp", "--quiet"};
        QTest::newRow("check") << "check" << QStringList{"--json", "-q, --quiet"} << overview + QStringList{"--rev02"};
        QTest::newRow("card") << "card" << QStringList{"--rev02", "--clock"} << overview + QStringList{"--name"};
        QTest::newRow("batch") << "batch"
                               << QStringList{"--template", "--out-dir", "--hyst-humid", ".ods", ".xlsx", "MacRoman"}
                               << overview + QStringList{"--rev02", "--output"};
    }

    void commandHelp()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, has);
        QFETCH(QStringList, lacks);
        const Result r = runTool({command, "--help"});
        QCOMPARE(r.exitCode, 0);
        const QString text = r.out.join('\n');
        for (const QString &h : has)
            QVERIFY2(text.contains(h), qPrintable(h));
        for (const QString &l : lacks)
            QVERIFY2(!text.contains(l), qPrintable(l));
    }

    // What the window would refuse, and per field what it would change on
    // opening: stored value, value after opening.
    void check_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Each entry is one output line without the file's name, which check() puts in front, and
        // the order counts. In this table any line other than OK goes with exit code 1.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("exitCode");

        const QByteArray d = defaultBlock();
        QTest::newRow("default block") << d << QStringList{"OK"} << 0;
        // One byte short and, in the next row, one byte long, either side of the right size. The
        // size decides by itself: both blocks begin with the right magic and are still refused.
        QTest::newRow("511 bytes") << d.left(511)
                                   << QStringList{"abgelehnt: 511 Bytes statt 512, keine TAUVO Parameter Datei"} << 1;
        QTest::newRow("513 bytes") << d + 'x'
                                   << QStringList{"abgelehnt: 513 Bytes statt 512, keine TAUVO Parameter Datei"} << 1;
        QTest::newRow("empty file") << QByteArray()
                                    << QStringList{"abgelehnt: 0 Bytes statt 512, keine TAUVO Parameter Datei"} << 1;
        // The older card variant is taken as the window takes it, its
        // fields in their byte order.
        QTest::newRow("legacy card file") << legacyOf(d) << QStringList{"OK"} << 0;
        // Swapped, -500 stands as FE 0C. Read high byte first that is 65036, shown as 650.36 °C.
        // In the other order it would be 0x0CFE, which is 3326, so the figure in the message
        // proves which order was used.
        QTest::newRow("legacy card file, field read in its byte order")
            << legacyOf(with16({{32, -500}}))
            << QStringList{"min. Raumtemperatur: gespeichert 650.36 °C, nach dem Öffnen 24 °C"} << 1;
        QByteArray wrongMagic = d;
        // Index 10 is the last character of the magic, so V30 becomes V31, which is neither
        // variant. The next row changes the first letter to lower case; both are refused as no
        // parameter file.
        wrongMagic[10] = '1';
        QTest::newRow("wrong magic")
            << wrongMagic << QStringList{"abgelehnt: Kennung ist nicht TAUVOSETV30, keine TAUVO Parameter Datei"} << 1;
        QByteArray lowerMagic = d;
        lowerMagic[0] = 't';
        QTest::newRow("magic is case-sensitive") << lowerMagic
                                                 << QStringList{"abgelehnt: Kennung ist nicht TAUVOSETV30, keine TAUVO "
                                                                "Parameter Datei"}
                                                 << 1;
        QByteArray reserved = d;
        // Byte 11 follows the 11-byte magic, and 16 and 300 lie between fields. check passes over
        // them, though a save doesn't keep such bytes, as a case of setFile() shows for byte 300.
        reserved[11] = 'X';
        reserved[16] = 1;
        reserved[300] = 7;
        QTest::newRow("byte 11 and reserved bytes are not looked at") << reserved << QStringList{"OK"} << 0;

        // Every field at the ends of its control's range, and past them.
        QTest::newRow("limits at their range ends")
            << with16({{32, 0}, {34, 4000}, {36, 1000}, {38, 9000}, {40, -2000}, {52, 500}, {48, 5000}})
            << QStringList{"OK"} << 0;
        // Minimum and maximum must differ by at least one, which is why the minimum ends at 39 °C
        // and 89 % while the maximum goes on to 40 and 90. The row above has the minima at their
        // other ends, 0 and 10.
        QTest::newRow("limits at the other range ends")
            << with16({{32, 3900}, {34, 4000}, {36, 8900}, {38, 9000}, {40, 2000}, {52, 0}, {48, 0}})
            << QStringList{"OK"} << 0;
        // The field is read as unsigned, so the bytes of -500 mean 65036, or 650.36 °C. The form
        // doesn't end at the top of the range, 39, because the stored maximum of 25 °C holds the
        // minimum one degree lower, at 24.
        QTest::newRow("negative min temperature from another tool reads as 650")
            << with16({{32, -500}}) << QStringList{"min. Raumtemperatur: gespeichert 650.36 °C, nach dem Öffnen 24 °C"}
            << 1;
        // The fields go in one after the other, minimum first. 30 pushes the maximum up to 31;
        // then the stored maximum, 20, is set and pushes the minimum down to 19. The maximum ends
        // as stored, so it gets no line.
        QTest::newRow("min above max: interlocks in fill order")
            << with16({{32, 3000}, {34, 2000}})
            << QStringList{"min. Raumtemperatur: gespeichert 30 °C, nach dem Öffnen 19 °C"} << 1;
        QTest::newRow("max temperature past 40") << with16({{34, 4100}})
                                                 << QStringList{"max. Raumtemperatur: gespeichert 41 °C, nach dem "
                                                                "Öffnen 40 °C"}
                                                 << 1;
        // 550 hundredths are 5.5 °C, and the form holds whole degrees, so the half is cut off. The
        // message gives the stored value with its fraction, which shows what is lost.
        QTest::newRow("remainder below a degree is dropped")
            << with16({{32, 550}}) << QStringList{"min. Raumtemperatur: gespeichert 5.5 °C, nach dem Öffnen 5 °C"} << 1;
        // Two fields out of range give two lines. 9 goes up to the low end, 10, and 91 goes down
        // to the high end, 90.
        QTest::newRow("humidity below 10 and above 90")
            << with16({{36, 900}, {38, 9100}})
            << QStringList{"min. Luftfeuchte: gespeichert 9 %, nach dem Öffnen 10 %",
                           "max. Luftfeuchte: gespeichert 91 %, nach dem Öffnen 90 %"}
            << 1;
        QTest::newRow("frost below -20") << with16({{40, -2100}})
                                         << QStringList{"Frostschutztemperatur: gespeichert -21 °C, nach dem Öffnen "
                                                        "-20 °C"}
                                         << 1;
        // Frost is read as signed, unlike the minimum temperature above. 32767 is 327.67 °C and is
        // cut to 20; with one more, the same 16 bits would mean -327.68 °C.
        QTest::newRow("frost at the largest signed number")
            << with16({{40, 32767}})
            << QStringList{"Frostschutztemperatur: gespeichert 327.67 °C, nach dem Öffnen 20 °C"} << 1;
        // -5.5 becomes -5 and not -6. The fraction is dropped toward zero, as C++ integer division
        // does it: -550 / 100 is -5.
        QTest::newRow("negative frost truncates toward zero")
            << with16({{40, -550}}) << QStringList{"Frostschutztemperatur: gespeichert -5.5 °C, nach dem Öffnen -5 °C"}
            << 1;
        // Both hystereses end at 5.0 but are stored as 500 and 5000. One step more in each, 510
        // and 5100, reads as 5.1 and comes back to 5.0.
        QTest::newRow("hystereses past 5.0")
            << with16({{52, 510}, {48, 5100}})
            << QStringList{"Hysterese Temperatur: gespeichert 5.1 K, nach dem Öffnen 5.0 K",
                           "Hysterese Feuchte: gespeichert 5.1 g/kg, nach dem Öffnen 5.0 g/kg"}
            << 1;
        // A step is a tenth, so the stored numbers must be multiples of 10 for temperature and of
        // 100 for humidity. 105 is cut to 100 and 750 to 700; neither is rounded up.
        QTest::newRow("hystereses between steps")
            << with16({{52, 105}, {48, 750}})
            << QStringList{"Hysterese Temperatur: gespeichert 1.05 K, nach dem Öffnen 1.0 K",
                           "Hysterese Feuchte: gespeichert 0.75 g/kg, nach dem Öffnen 0.7 g/kg"}
            << 1;
        QTest::newRow("correction at both ends") << with16({{58, 199}}) << QStringList{"OK"} << 0;
        // The lowest value, -199, doubles as "no correction". It lies within the range, so opening
        // leaves it as it is; for a new file the option value none stores it.
        QTest::newRow("correction none") << with16({{58, -199}}) << QStringList{"OK"} << 0;
        QTest::newRow("correction past 199")
            << with16({{58, 200}}) << QStringList{"Zeitkorrektur: gespeichert 200 Min/Tag, nach dem Öffnen 199 Min/Tag"}
            << 1;
        // A value below the range ends at its bottom, and the bottom means none, so -32768 comes
        // out as "keine" and not as -199 minutes a day.
        QTest::newRow("correction at the smallest signed number")
            << with16({{58, -32768}}) << QStringList{"Zeitkorrektur: gespeichert -32768 Min/Tag, nach dem Öffnen keine"}
            << 1;
        QTest::newRow("interval 1 s") << with16({{56, 1}}) << QStringList{"OK"} << 0;
        QTest::newRow("interval 2 h") << with16({{56, 7200}}) << QStringList{"OK"} << 0;
        // An hour with seconds and no minutes is allowed: 3600 + 30. The interval rule concerns
        // minutes and seconds together, as the row with 90 s shows.
        QTest::newRow("interval 1 h 30 s") << with16({{56, 3630}}) << QStringList{"OK"} << 0;
        // The range is one second to two hours. Zero is raised to its lower end; two rows on,
        // 9000, which is 2 h 30 min, is lowered to its upper end.
        QTest::newRow("interval 0 becomes 1 s")
            << with16({{56, 0}}) << QStringList{"Intervall: gespeichert 00:00:00, nach dem Öffnen 00:00:01"} << 1;
        // Minutes and seconds can't both be set. 90 s is one minute and 30 seconds; the minute
        // stays and the seconds go to zero, which leaves 60 s.
        QTest::newRow("interval minutes and seconds keep the minutes")
            << with16({{56, 90}}) << QStringList{"Intervall: gespeichert 00:01:30, nach dem Öffnen 00:01:00"} << 1;
        QTest::newRow("interval 9000 becomes 2 h")
            << with16({{56, 9000}}) << QStringList{"Intervall: gespeichert 02:30:00, nach dem Öffnen 02:00:00"} << 1;
        // 65535 shows that the interval is read as unsigned: 18 h 12 min 15 s is 64800 + 720 + 15.
        // Read as signed it would be -1, below the range instead of above it.
        QTest::newRow("interval at the largest number")
            << with16({{56, 65535}}) << QStringList{"Intervall: gespeichert 18:12:15, nach dem Öffnen 02:00:00"} << 1;

        QTest::newRow("clock 01.01.2000 00:00")
            << with8({{20, 0x00}, {21, 0x01}, {22, 0x01}, {23, 0x00}, {24, 0x00}}) << QStringList{"OK"} << 0;
        QTest::newRow("clock 31.12.2099 23:59")
            << with8({{20, 0x99}, {21, 0x12}, {22, 0x31}, {23, 0x23}, {24, 0x59}}) << QStringList{"OK"} << 0;
        // FF is no BCD number. It reads as 255, which gives the year 2255, and 255 is written back
        // as FF, so opening and saving change nothing and there is nothing to report.
        QTest::newRow("year byte FF reads 2255 and stays") << with8({{20, 0xFF}}) << QStringList{"OK"} << 0;
        // A isn't a decimal digit, so A0 reads as 255 as well. As dates both sides of the message
        // are equal; the bytes differ, A0 before and FF after, so it adds them in hex.
        QTest::newRow("year byte A0 reads 2255 and is written FF")
            << with8({{20, 0xA0}})
            << QStringList{"Datum: gespeichert 15.12.2255 (BCD Jahr/Monat/Tag A0 12 15), nach dem Öffnen "
                           "15.12.2255 (BCD Jahr/Monat/Tag FF 12 15)"}
            << 1;
        // 0x13 is good BCD for 13 but no month. An invalid date has no nearest value to move to,
        // so the form keeps the one it had, and the message says so instead of naming a date.
        QTest::newRow("month 13 keeps the date")
            << with8({{21, 0x13}})
            << QStringList{"Datum: gespeichert 15.13.2015, nach dem Öffnen ungültig, das Formular behält seinen "
                           "bisherigen Wert"}
            << 1;
        // One bad digit spoils the whole byte: 1A reads as 255 and not as 20. The message adds the
        // raw bytes, because 255 doesn't tell what stood in the file.
        QTest::newRow("month 1A is no BCD")
            << with8({{21, 0x1A}})
            << QStringList{"Datum: gespeichert 15.255.2015 (BCD Jahr/Monat/Tag 15 1A 15), nach dem Öffnen ungültig, "
                           "das Formular behält seinen bisherigen Wert"}
            << 1;
        // Month and day are each within their usual bounds and fail only together. Date and time
        // are judged apart: this row loses the date, and the next one, with hour 24, loses the
        // time.
        QTest::newRow("30 February") << with8({{21, 0x02}, {22, 0x30}})
                                     << QStringList{"Datum: gespeichert 30.02.2015, nach dem Öffnen ungültig, das "
                                                    "Formular behält seinen bisherigen Wert"}
                                     << 1;
        QTest::newRow("hour 24 keeps the time")
            << with8({{23, 0x24}})
            << QStringList{"Uhrzeit: gespeichert 24:17, nach dem Öffnen ungültig, das Formular behält seinen "
                           "bisherigen Wert"}
            << 1;

        QByteArray fullName = d;
        // With 48 and 16 characters the fields hold no zero at all, so the end of a text is also
        // given by the field's width. Reading on to the next zero would run from the name straight
        // into the place.
        putText(fullName, 448, 48, QByteArray(48, 'N'));
        putText(fullName, 496, 16, QByteArray(16, 'P'));
        QTest::newRow("name and place fill their fields") << fullName << QStringList{"OK"} << 0;
        QByteArray latin1 = d;
        // 0xFF is the last Latin-1 character. Taken for UTF-8, these bytes would be invalid and
        // come back changed, and check would report a difference.
        putText(latin1, 448, 48, "K\xfchlraum \xb0\xff");
        QTest::newRow("Latin-1 letters stay") << latin1 << QStringList{"OK"} << 0;
        QByteArray afterZero = d;
        // The place has 11 characters, so byte 11 of its field is the zero that ends it, and the X
        // stands behind that at 12. The text alone looks the same before and after, so the message
        // lists the 16 bytes of the field.
        afterZero[496 + 12] = 'X';
        QTest::newRow("bytes after the zero of a text are lost")
            << afterZero
            << QStringList{"Installationsort: gespeichert \"Velmor GmbH\" (und Bytes nach dem Nullbyte: 56 65 6C 6D "
                           "6F 72 20 47 6D 62 48 00 58 00 00 00), nach dem Öffnen \"Velmor GmbH\""}
            << 1;
    }

    void check()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, lines);
        QFETCH(int, exitCode);
        const QString file = path(QStringLiteral("check.dat"));
        QVERIFY(writeBytes(file, content));
        const Result r = runTool({"check", file});
        // The table leaves out the file's path since it depends on the temporary folder; here it
        // goes in front of each line. The lists are compared as a whole, so an extra finding fails
        // a row as well as a missing one.
        QStringList expected;
        for (const QString &line : lines)
            expected << shown(file) + QStringLiteral(": ") + line;
        QCOMPARE(r.out, expected);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY(r.err.isEmpty());
        // Checking never changes the file.
        QCOMPARE(readBytes(file), content);
    }

    void checkManyFiles_data()
    {
        QTest::addColumn<QStringList>("files");
        // The worst outcome decides: 2 for a file that can't be read, else 1 for a finding, else
        // 0. The third row puts the missing file first and a good one last, so a code that merely
        // kept the last result would come out as 0.
        QTest::addColumn<int>("exitCode");
        QTest::newRow("all fine") << QStringList{"a.dat", "b.dat"} << 0;
        QTest::newRow("a finding makes 1") << QStringList{"a.dat", "bad.dat", "b.dat"} << 1;
        QTest::newRow("a missing file makes 2 whatever comes after")
            << QStringList{"missing.dat", "bad.dat", "a.dat"} << 2;
        QTest::newRow("a folder cannot be read") << QStringList{"a.dat", "folder"} << 2;
    }

    void checkManyFiles()
    {
        QFETCH(QStringList, files);
        QFETCH(int, exitCode);
        QVERIFY(writeBytes(path("a.dat"), defaultBlock()));
        QVERIFY(writeBytes(path("b.dat"), with16({{58, 5}})));
        QVERIFY(writeBytes(path("bad.dat"), with16({{56, 0}})));
        QVERIFY(QDir(dir.path()).mkpath("folder"));
        // The folder outlives the single row, so a file of this name is removed rather than
        // assumed to be absent.
        QFile::remove(path("missing.dat"));

        QStringList arguments{"check"};
        for (const QString &f : files)
            arguments << path(f);
        const Result r = runTool(arguments);
        QCOMPARE(r.exitCode, exitCode);
        // One answer per file, in the order given.
        QCOMPARE(r.out.size(), files.size());
        // Each of these files produces exactly one line, be it OK, a finding or an error, so lines
        // and files can be matched by position.
        for (int i = 0; i < files.size(); ++i)
            QVERIFY2(r.out.at(i).startsWith(shown(path(files.at(i))) + ": "), qPrintable(r.out.at(i)));
        if (files.contains("missing.dat"))
            QVERIFY(r.out.contains(shown(path("missing.dat")) + ": nicht lesbar: Datei nicht gefunden"));
        if (files.contains("folder"))
            QVERIFY(r.out.contains(shown(path("folder")) + ": nicht lesbar: ist ein Ordner"));
    }

    void showText_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("variant");
        const QString current = QStringLiteral("Variante: aktuell (TAUVOSETV30)");
        QTest::newRow("project file") << defaultBlock() << current;
        // The settings expected below are the same for both rows. Read in the wrong order, the
        // minimum of 5 °C, stored as 01 F4 here, would be 0xF401 and give another line.
        QTest::newRow("legacy card file is read with its byte order")
            << legacyOf(defaultBlock())
            << QStringLiteral("Variante: alt, SD-Karten-Datei für Firmware vor Rev. 02 (TAUVOSETV20)");
    }

    void showText()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, variant);
        const QString file = path("show.dat");
        QVERIFY(writeBytes(file, content));
        const Result r = runTool({"show", file});
        QCOMPARE(r.exitCode, 0);
        // The variant, twelve lines of settings and four of the estimate make 17. At 1800 s, 65536
        // records last 65536 × 1800 / 86400 = 1365 days, which is 3 years of 365 days and 270 days
        // more.
        const QStringList expected{
            variant,
            "Gerätename: TAUVO Testgerät",
            "Installationsort: Velmor GmbH",
            "Datum/Uhrzeit: 15.12.2015 / 15:17",
            "Zeitkorrektur: 0 Min/Tag",
            "Intervall: 00:30:00",
            "min. Raumtemperatur: 5 °C",
            "max. Raumtemperatur: 25 °C",
            "Frostschutztemperatur: -5 °C",
            "min. Luftfeuchte: 45 %",
            "max. Luftfeuchte: 55 %",
            "Hysterese Temperatur: 1.0 K",
            "Hysterese Feuchte: 0.7 g/kg",
            "Hinweis:",
            "Es werden pro Monat ca. 90 kB (0.1 MB) auf die Karte geschrieben.",
            "Ältere Programme wie Excel 2007 können nur 65536 Datensätze anzeigen.",
            "Diese Grenze wäre nach ca. 3 Jahren und 270 Tagen erreicht!",
        };
        QCOMPARE(r.out, expected);
    }

    void showEstimateForTheFormsInterval()
    {
        // 9000 s is 2 h 30 min in the file; the form shows 2 h and the
        // estimate for 7200 s.
        const QString file = path("show.dat");
        // At 7200 s, 65536 records last 5461 days, which is 14 years of 365 days and 351 days. The
        // file's own 9000 s would give 6826 days and another line, so the figures show which
        // interval the estimate uses.
        QVERIFY(writeBytes(file, with16({{56, 9000}})));
        const Result r = runTool({"show", file});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains("Intervall: 02:30:00"));
        QVERIFY(r.out.contains("(für das Intervall 02:00:00, das das Formular daraus macht)"));
        QVERIFY(r.out.contains("Diese Grenze wäre nach ca. 14 Jahren und 351 Tagen erreicht!"));
    }

    void showJson_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("expected");

        // The numbers are in the form's units: whole degrees and percent, seconds, minutes a day
        // and, for the two hystereses, tenths, so 1.0 K is 10. raw is empty because no stored
        // number loses anything in these units.
        QTest::newRow("default block")
            << defaultBlock()
            << QByteArray(R"({"variant":"current","clock":{"year":2015,"month":12,"day":15,"hour":15,"minute":17},
                "timeError":0,"interval":1800,"minTemp":5,"maxTemp":25,"iceTemp":-5,"minHumid":45,"maxHumid":55,
                "hystTemp":10,"hystHumid":7,"name":"TAUVO Testgerät","place":"Velmor GmbH","raw":{},"formatVersion":1})");
        // Apart from the variant the document has the same shape as for a current file. 1200 and
        // 60 went through the byte swap and come out as 12 and 60.
        QTest::newRow("legacy variant")
            << legacyOf(with16({{32, 1200}, {56, 60}}))
            << QByteArray(R"({"variant":"legacy","clock":{"year":2015,"month":12,"day":15,"hour":15,"minute":17},
                "timeError":0,"interval":60,"minTemp":12,"maxTemp":25,"iceTemp":-5,"minHumid":45,"maxHumid":55,
                "hystTemp":10,"hystHumid":7,"name":"TAUVO Testgerät","place":"Velmor GmbH","raw":{},"formatVersion":1})");
        // The top level gives the number cut to the form's units and raw the stored one: 2550 is
        // 25 above and 2550 below. Values past their range get an entry as well, such as 900 for 9
        // %, while maxHumid, a plain 55, has none. The raw clock lists its bytes as numbers, so
        // 0x15 is 21 and 0x1A is 26.
        QTest::newRow("numbers the form cannot show are kept under raw")
            << with8(
                   {{21, 0x1A}},
                   with16(
                       {{32, -500}, {34, 2550}, {40, -2100}, {48, 750}, {52, 105}, {56, 9000}, {58, -300}, {36, 900}}))
            << QByteArray(R"({"variant":"current","clock":{"year":2015,"month":255,"day":15,"hour":15,"minute":17},
                "timeError":-300,"interval":9000,"minTemp":650,"maxTemp":25,"iceTemp":-21,"minHumid":9,
                "maxHumid":55,"hystTemp":10,"hystHumid":7,"name":"TAUVO Testgerät","place":"Velmor GmbH",
                "raw":{"clock":{"year":21,"month":26,"day":21,"hour":21,"minute":23},"minTemp":65036,
                "maxTemp":2550,"iceTemp":-2100,"minHumid":900,"hystTemp":105,"hystHumid":750,
                "interval":9000,"timeError":-300},"formatVersion":1})");
    }

    void showJson()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, expected);
        const QString file = path("show.dat");
        QVERIFY(writeBytes(file, content));
        QProcess process;
        process.start(Tool, {"show", file, "--json"});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        QJsonParseError error;
        const QJsonDocument got = QJsonDocument::fromJson(process.readAllStandardOutput(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonDocument want = QJsonDocument::fromJson(expected, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        // Comparing parsed objects ignores the order of the keys and the white space, so the
        // expected text can be wrapped freely. The layout itself is checked by
        // severalFilesJsonByteForByte().
        QCOMPARE(got.object(), want.object());
    }

    void showRefused_data()
    {
        // An empty name stands for a file that isn't there. That gives 2, being unreadable, while
        // files that were read and then refused give 1.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("short file") << "short.dat" << defaultBlock().left(100) << 1;
        QTest::newRow("other file") << "other.dat" << QByteArray(512, 'x') << 1;
        QTest::newRow("missing file") << "" << QByteArray() << 2;
    }

    void showRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, exitCode);
        QString file = path("does-not-exist.dat");
        if (!name.isEmpty()) {
            file = path(name);
            QVERIFY(writeBytes(file, content));
        }
        const Result r = runTool({"show", file});
        QCOMPARE(r.exitCode, exitCode);
        // A refusal is one line on standard error and nothing on standard output, so a script
        // reading the output gets no half answer.
        QVERIFY(r.out.isEmpty());
        QCOMPARE(r.err.size(), 1);
        QVERIFY(r.err.first().startsWith(shown(file) + ": "));
    }

    // "new" from the built-in block: the values in the order given, as a
    // user would move the controls, every adjustment on standard error.
    void newFile_data()
    {
        QTest::addColumn<QStringList>("options");
        // The expected blocks hold the built-in clock; newFile() puts in the clock of the run
        // before comparing. messages has to match standard error completely, so an empty list
        // demands silence.
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QStringList>("messages");

        QTest::newRow("no options give the built-in block") << QStringList() << defaultBlock() << QStringList();
        // The maximum has to stay at least one degree above the minimum. 30 is over the built-in
        // 25, so the maximum goes to 31. No maximum was given, so no wish is overridden, and the
        // file is written with a note.
        QTest::newRow("min temperature pushes max")
            << QStringList{"--min-temp", "30"} << with16({{32, 3000}, {34, 3100}})
            << QStringList{"--min-temp: max. Raumtemperatur: 25 °C → 31 °C (vom Partnerwert verschoben)"};
        // --adjust carries the options out one by one. 10 leaves the built-in minimum of 5 alone,
        // then 20 pushes the maximum from 10 to 21. The next row gives the same values the other
        // way round and ends at 9 and 10.
        QTest::newRow("--adjust: max first, then min: min pushes max")
            << QStringList{"--adjust", "--max-temp", "10", "--min-temp", "20"} << with16({{32, 2000}, {34, 2100}})
            << QStringList{"--min-temp: max. Raumtemperatur: 10 °C → 21 °C (vom Partnerwert verschoben)"};
        QTest::newRow("--adjust: min first, then max: max pushes min")
            << QStringList{"--min-temp", "20", "--max-temp", "10", "--adjust"} << with16({{32, 900}, {34, 1000}})
            << QStringList{"--max-temp: min. Raumtemperatur: 20 °C → 9 °C (vom Partnerwert verschoben)"};
        // Taken by itself, a minimum of 60 would push the maximum from 55 to 61 before 70 is set.
        // In the end both values stand as given, so the step between isn't reported.
        QTest::newRow("several values are one statement: no moves on the way")
            << QStringList{"--min-humid", "60", "--max-humid", "70"} << with16({{36, 6000}, {38, 7000}})
            << QStringList();
        QTest::newRow("humidity at the ends of its range") << QStringList{"--min-humid", "10", "--max-humid", "90"}
                                                           << with16({{36, 1000}, {38, 9000}}) << QStringList();
        QTest::newRow("frost at both ends") << QStringList{"--frost", "-20"} << with16({{40, -2000}}) << QStringList();
        // The two scales again: 0.7 is stored as 70 for temperature and 5 as 5000 for humidity. A
        // whole number needs no decimal point.
        QTest::newRow("hystereses in tenths") << QStringList{"--hyst-temp", "0.7", "--hyst-humid", "5"}
                                              << with16({{52, 70}, {48, 5000}}) << QStringList();
        QTest::newRow("correction none") << QStringList{"--correction", "none"} << with16({{58, -199}})
                                         << QStringList();
        QTest::newRow("correction at its top")
            << QStringList{"--correction", "199"} << with16({{58, 199}}) << QStringList();
        QTest::newRow("interval as H:MM:SS")
            << QStringList{"--interval", "1:00:30"} << with16({{56, 3630}}) << QStringList();
        QTest::newRow("interval in seconds below a minute")
            << QStringList{"--interval", "45s"} << with16({{56, 45}}) << QStringList();
        QTest::newRow("interval in minutes")
            << QStringList{"--interval", "15m"} << with16({{56, 900}}) << QStringList();
        QTest::newRow("interval in hours") << QStringList{"--interval", "2h"} << with16({{56, 7200}}) << QStringList();
        // Without --adjust this value is refused, as contradictingValues_data() shows. With it the
        // interval rule drops the 30 seconds, and the change is reported on standard error.
        QTest::newRow("--adjust: 90 s keeps the minute")
            << QStringList{"--adjust", "--interval", "90s"} << with16({{56, 60}})
            << QStringList{"--interval: Intervall: 00:01:30 → 00:01:00 (Intervallregel)"};
        // 1:30:15 is 5415 s, and without its 15 seconds 5400. The hour has no part in the rule and
        // stays.
        QTest::newRow("--adjust: 1 h 30 min 15 s keeps the minutes")
            << QStringList{"--adjust", "--interval", "1:30:15"} << with16({{56, 5400}})
            << QStringList{"--interval: Intervall: 01:30:15 → 01:30:00 (Intervallregel)"};
        QTest::newRow("60 s is one minute") << QStringList{"--interval", "60s"} << with16({{56, 60}}) << QStringList();
        // Two parts mean hours and minutes, so this is 15 × 60 = 900 s. Read as minutes and
        // seconds it would be 15 s.
        QTest::newRow("interval as a spreadsheet's H:MM")
            << QStringList{"--interval", "00:15"} << with16({{56, 900}}) << QStringList();
        QTest::newRow("decimal comma") << QStringList{"--hyst-temp", "1,5", "--hyst-humid", "0,3"}
                                       << with16({{52, 150}, {48, 300}}) << QStringList();
        // The 2 h given first are gone without a message: the later 10 s replace them as if they
        // had been given alone. The frost option between the two isn't affected.
        QTest::newRow("the last of a repeated option wins")
            << QStringList{"--interval", "2h", "--frost", "3", "--interval", "10s"} << with16({{56, 10}, {40, 300}})
            << QStringList();

        QByteArray names = defaultBlock();
        // The text arrives as Unicode and is stored as one Latin-1 byte per character, ü as 0xFC.
        // Zeros fill the rest of the field, so nothing of the longer built-in name may remain.
        putText(names, 448, 48, "K\xfchlraum 3");
        putText(names, 496, 16, "Halle B");
        QTest::newRow("Latin-1 texts") << QStringList{"--name", "Kühlraum 3", "--place", "Halle B"} << names
                                       << QStringList();
        QByteArray cut = defaultBlock();
        // Exactly 16 characters, so the field is full and has no zero at its end. G and H, the
        // 17th and 18th, are cut.
        putText(cut, 496, 16, "0123456789ABCDEF");
        QTest::newRow("--adjust: text cut to its field")
            << QStringList{"--adjust", "--place", "0123456789ABCDEFGH"} << cut
            << QStringList{"--place: Installationsort: \"0123456789ABCDEFGH\" → \"0123456789ABCDEF\" (auf die "
                           "Feldlänge gekürzt)"};
        QByteArray omega = defaultBlock();
        // Ω has no Latin-1 byte and no plain spelling, so a question mark takes its place. This
        // isn't treated as a contradiction: the file is written without --adjust too, with the
        // same bytes and the same message.
        putText(omega, 448, 48, "Preis ? 5");
        QTest::newRow("character without a plain equivalent becomes ?")
            << QStringList{"--name", "Preis Ω 5"} << omega
            << QStringList{"--name: Gerätename: \"Preis Ω 5\" → \"Preis ? 5\" (Zeichen außerhalb von Latin-1 werden "
                           "als \"?\" gespeichert)"};
        QTest::newRow("--adjust: character without a plain equivalent becomes ?")
            << QStringList{"--adjust", "--name", "Preis Ω 5"} << omega
            << QStringList{"--name: Gerätename: \"Preis Ω 5\" → \"Preis ? 5\" (Zeichen außerhalb von Latin-1 werden "
                           "als \"?\" gespeichert)"};
        QByteArray typographic = defaultBlock();
        // These characters have plain spellings: the dash becomes -, the quotes become straight
        // ones, the ellipsis three dots and the euro sign EUR. No message is expected. The stored
        // text can be longer than the typed one, and that counts against the field's width.
        putText(typographic, 448, 48, "Whg 01 - M\xfcller \"Nord\" ...");
        putText(typographic, 496, 16, "5 EUR");
        QTest::newRow("typographic characters stored plain, nothing said")
            << QStringList{"--name", "Whg 01 – Müller „Nord“ …", "--place", "5 €"} << typographic << QStringList();
    }

    void newFile()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, expected);
        QFETCH(QStringList, messages);
        const QString out = path("new.dat");
        // The result of the row before must not pass for this row's if the tool writes nothing.
        QFile::remove(out);
        // The tool takes the time itself, somewhere between these two readings. A run has at most
        // 30 seconds, so the minute can turn over once in that span, and either reading is
        // accepted.
        const QDateTime before = QDateTime::currentDateTime();
        const Result r = runTool(QStringList{"new", out} + options);
        const QDateTime after = QDateTime::currentDateTime();
        QCOMPARE(r.err, messages);
        QCOMPARE(r.exitCode, 0);
        // The built-in block with the clock of the moment it was made.
        const QByteArray got = readBytes(out);
        // Whichever reading matches the file's clock goes into the expected block, and then all
        // 512 bytes are compared at once. If neither matches, the earlier one is put in and the
        // comparison fails at the clock bytes.
        const QByteArray wanted =
            withClock(expected, got.mid(20, 5) == clockOf(after) ? clockOf(after) : clockOf(before));
        QVERIFY2(got == wanted, qPrintable(firstDifference(got, wanted)));
    }

    // The clock a device sets itself by: now for a new file and a card
    // unless told otherwise, the file's own for set; a clock far from now
    // on its way to a device gets one warning line.
    void clock_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("clock"); // yyyy-MM-dd HH:mm, or "now"
        QTest::addColumn<bool>("warned");

        const QString project = "2015-12-15 15:17";
        // Three hours ahead is well within the day that counts as near, at whatever time the run
        // starts. The option and the expected clock are made from this one moment, and both stop
        // at the minute, as the block does.
        const QDateTime soon = QDateTime::currentDateTime().addSecs(3 * 3600);
        const QString soonText = soon.toString("yyyy-MM-ddTHH:mm");
        QTest::newRow("card without --clock: now") << "card" << QStringList() << "now" << false;
        QTest::newRow("card --clock now") << "card" << QStringList{"--clock", "now"} << "now" << false;
        // keep takes the clock from the project, here the built-in one. It lies years away from
        // the present, so a warning is due.
        QTest::newRow("card --clock keep: the project's, with a warning")
            << "card" << QStringList{"--clock", "keep"} << project << true;
        QTest::newRow("card with a clock within a day")
            << "card" << QStringList{"--clock", soonText} << soon.toString("yyyy-MM-dd HH:mm") << false;
        QTest::newRow("card with a clock years away")
            << "card" << QStringList{"--clock", "2024-03-01T08:30"} << "2024-03-01 08:30" << true;
        QTest::newRow("new without --clock: now") << "new" << QStringList() << "now" << false;
        // new has no file from which it could keep a clock, so keep means the one in the built-in
        // block.
        QTest::newRow("new --clock keep: the built-in one")
            << "new" << QStringList{"--clock", "keep"} << project << true;
        // A blank may stand in place of the T. The 45 seconds are dropped, since the block has no
        // place for them.
        QTest::newRow("new with a space and seconds")
            << "new" << QStringList{"--clock", "2024-03-01 08:30:45"} << "2024-03-01 08:30" << true;
        // The same old clock as with new --clock keep, but no warning: set leaves a clock that it
        // wasn't told to change and says nothing about it.
        QTest::newRow("set keeps the file's clock") << "set" << QStringList() << project << false;
        QTest::newRow("set --clock now") << "set" << QStringList{"--clock", "now"} << "now" << false;
    }

    void clock()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, options);
        QFETCH(QString, clock);
        QFETCH(bool, warned);
        const QString project = path("clock.dat");
        QVERIFY(writeBytes(project, defaultBlock()));
        QTemporaryDir drive;
        QStringList arguments{command, project};
        if (command == "card")
            arguments << drive.path();
        // card writes a fixed name into the drive folder, while new and set write to the file
        // given. The project file exists beforehand for each command, so new has to replace it
        // here.
        const QString written = command == "card" ? drive.filePath("TAUVOSET.DAT") : project;
        const QDateTime before = QDateTime::currentDateTime();
        const Result r = runTool(arguments + options);
        const QDateTime after = QDateTime::currentDateTime();
        QCOMPARE(r.exitCode, 0);
        const QByteArray got = readBytes(written).mid(20, 5);
        // The present time can't be written down in the table, so either reading around the run
        // will do. The other rows compare hex, so a failure shows the five BCD bytes.
        if (clock == "now")
            QVERIFY(got == clockOf(before) || got == clockOf(after));
        else
            QCOMPARE(got.toHex(' '), clockOf(QDateTime::fromString(clock, "yyyy-MM-dd HH:mm")).toHex(' '));
        // For "now" the text doesn't parse and the line would have a gap in it. Those rows expect
        // no warning, so the list isn't used for them.
        const QStringList warning{"Warnung: die Uhr steht auf "
                                  + QDateTime::fromString(clock, "yyyy-MM-dd HH:mm").toString("dd.MM.yyyy HH:mm")
                                  + ", mehr als einen Tag von jetzt entfernt"};
        QCOMPARE(r.err, warned ? warning : QStringList());
    }

    // A value given explicitly outside its range is a typo: refused with
    // its range, exit 1, and nothing written.
    void outOfRange_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("options");
        // The start of the message is compared, so a row may leave off its end. Exit code 1 sets
        // these values apart from texts that are no value at all, which give 2.
        QTest::addColumn<QString>("error");

        QTest::newRow("minimum temperature 45")
            << "new" << QStringList{"--min-temp", "45"} << "--min-temp: \"45\" liegt außerhalb des Bereichs 0 bis 39";
        QTest::newRow("frost -25") << "new" << QStringList{"--frost", "-25"}
                                   << "--frost: \"-25\" liegt außerhalb des Bereichs -20 bis 20";
        // A unit may follow the number. The message repeats the text as it was given, unit
        // included.
        QTest::newRow("humidity below its range") << "new" << QStringList{"--min-humid", "5 %"}
                                                  << "--min-humid: \"5 %\" liegt außerhalb des Bereichs 10 bis 89";
        QTest::newRow("hysteresis past 5.0") << "new" << QStringList{"--hyst-temp", "6,5"}
                                             << "--hyst-temp: \"6,5\" liegt außerhalb des Bereichs 0.0 bis 5.0";
        QTest::newRow("correction 250") << "new" << QStringList{"--correction", "250"}
                                        << "--correction: \"250\" liegt außerhalb des Bereichs -199 bis 199";
        QTest::newRow("interval 2 h 30 min")
            << "new" << QStringList{"--interval", "150m"}
            << "--interval: \"150m\" liegt außerhalb des Bereichs 00:00:01 bis 02:00:00";
        QTest::newRow("interval zero") << "new" << QStringList{"--interval", "0:00:00"}
                                       << "--interval: \"0:00:00\" liegt außerhalb des Bereichs 00:00:01 bis 02:00:00";
        // The number is 2 to the 64th power, one more than 64 bits can hold. Wrapped it would be
        // 0, so the row demands that the overflow is noticed and reported with the text as given.
        QTest::newRow("hours past any number, not wrapped")
            << "new" << QStringList{"--interval", "18446744073709551616h"}
            << "--interval: \"18446744073709551616h\" liegt außerhalb des Bereichs";
        QTest::newRow("year beyond the card's") << "new" << QStringList{"--clock", "2100-01-01T00:00"}
                                                << "--clock: \"2100-01-01T00:00\" liegt außerhalb des Bereichs "
                                                   "Jahr 2000 bis 2099";
        QTest::newRow("set keeps the file")
            << "set" << QStringList{"--max-temp", "41"} << "--max-temp: \"41\" liegt außerhalb des Bereichs 1 bis 40";
        QTest::newRow("card writes no card") << "card" << QStringList{"--clock", "1999-12-31T23:59"}
                                             << "--clock: \"1999-12-31T23:59\" liegt außerhalb des Bereichs";
        // The sheet is fine and the option alone is out of range. The message starts with the
        // option and names no row, since the option belongs to the whole command.
        QTest::newRow("batch option") << "batch" << QStringList{"--frost", "21"}
                                      << "--frost: \"21\" liegt außerhalb des Bereichs -20 bis 20";
    }

    void outOfRange()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, options);
        QFETCH(QString, error);
        // A folder for each row, because the last check lists its files. new, card and batch would
        // write into it as well, so a file of theirs would show in that list.
        QTemporaryDir work;
        const QString project = work.filePath("project.dat");
        QVERIFY(writeBytes(project, defaultBlock()));
        QVERIFY(writeBytes(work.filePath("rows.csv"), "file\na.dat\n"));
        QStringList arguments{command};
        if (command == "new")
            arguments << work.filePath("new.dat");
        else if (command == "set")
            arguments << project;
        else if (command == "card")
            arguments << project << work.path();
        else
            arguments << work.filePath("rows.csv") << "--out-dir" << work.path();
        const Result r = runTool(arguments + options);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(!r.err.isEmpty() && r.err.first().startsWith(error), qPrintable(r.err.join('\n')));
        // Listing the folder catches a file under an unexpected name as well as the target. set
        // would write to the project itself, which is why its bytes are compared next.
        QCOMPARE(QDir(work.path()).entryList(QDir::Files), (QStringList{"project.dat", "rows.csv"}));
        QCOMPARE(readBytes(project), defaultBlock());
    }

    void setFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QStringList>("messages");

        // A correction of 12 isn't the built-in value, so the row also shows that set starts from
        // the file and not from the built-in block.
        QTest::newRow("one value changes one field") << with16({{58, 12}}) << QStringList{"--max-humid", "60"}
                                                     << with16({{58, 12}, {38, 6000}}) << QStringList();
        // The file is read in its own byte order and written back in it, with the V20 magic. 60 %
        // is 6000, or 0x1770, and stands as 17 70 in the result.
        QTest::newRow("legacy card file stays in its variant")
            << legacyOf(with16({{58, 12}})) << QStringList{"--max-humid", "60"}
            << legacyOf(with16({{58, 12}, {38, 6000}})) << QStringList();
        // 27 alone would push the maximum from 25 to 28, and 30 then replaces that. Both values
        // end as given, so standard error stays empty.
        QTest::newRow("several values are one statement: no moves on the way")
            << defaultBlock() << QStringList{"--min-temp", "27", "--max-temp", "30"} << with16({{32, 2700}, {34, 3000}})
            << QStringList();
        // The minimum of 5 °C came from the file and wasn't given, so moving it to 3 is no
        // contradiction: it is done, reported, and the file is written.
        QTest::newRow("the file's limit moved by a given one is said")
            << with16({{58, 12}}) << QStringList{"--max-temp", "4"} << with16({{58, 12}, {32, 300}, {34, 400}})
            << QStringList{"--max-temp: min. Raumtemperatur: 5 °C → 3 °C (vom Partnerwert verschoben)"};
        QByteArray reserved = defaultBlock();
        // This byte belongs to no field, so its value isn't carried over. The file is written with
        // zero there even though no option is given.
        reserved[300] = 9;
        QTest::newRow("reserved bytes are cleared like the window's save")
            << reserved << QStringList() << defaultBlock() << QStringList();
        // The file contradicts itself, with 30 over 20. Opening settles that first, to 19 and 20,
        // and the option then works on the result. The message starts with the file's name, since
        // no option caused the change.
        QTest::newRow("what opening changes is reported first")
            << with16({{32, 3000}, {34, 2000}}) << QStringList{"--frost", "2"}
            << with16({{32, 1900}, {34, 2000}, {40, 200}})
            << QStringList{"FILE: beim Öffnen: min. Raumtemperatur: gespeichert 30 °C, nach dem Öffnen 19 °C"};
        // The command line has no earlier form contents to fall back on, so the built-in date
        // takes the place of the invalid one, and the message names it.
        QTest::newRow("an invalid date keeps the built-in one")
            << with8({{21, 0x13}}) << QStringList() << defaultBlock()
            << QStringList{"FILE: beim Öffnen: Datum: gespeichert 15.13.2015, nach dem Öffnen ungültig, es bleibt "
                           "15.12.2015"};
    }

    void setFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, expected);
        QFETCH(QStringList, messages);
        const QString file = path("set.dat");
        QVERIFY(writeBytes(file, content));
        const Result r = runTool(QStringList{"set", file} + options);
        QCOMPARE(r.err, messages.replaceInStrings("FILE", shown(file)));
        QCOMPARE(r.exitCode, 0);
        const QByteArray got = readBytes(file);
        QVERIFY2(got == expected, qPrintable(firstDifference(got, expected)));
    }

    // Values given together that the form's rules would not keep as given
    // are refused, each with what it would become; nothing is written.
    void contradictingValues_data()
    {
        // NEW stands for a file that doesn't exist yet. Each given value that wouldn't be kept has
        // a line of its own, and the fixed last line says that nothing was written.
        QTest::addColumn<QStringList>("arguments"); // FILE: an existing project
        QTest::addColumn<QStringList>("messages");
        const QString refused = "Keine Datei geschrieben; --adjust übernimmt, was die Regeln des Formulars daraus "
                                "machen.";
        // Here the minimum of 20 would push a maximum that was itself given, from 10 to 21. That
        // separates this from the cases of newFile_data() in which a built-in limit moves and the
        // file is written.
        QTest::newRow("new: a maximum below the minimum given after it")
            << QStringList{"new", "NEW", "--max-temp", "10", "--min-temp", "20"}
            << QStringList{"--max-temp: 10 °C würde als 21 °C gespeichert (min. Raumtemperatur ist 20 °C)", refused};
        QTest::newRow("new: the interval rule")
            << QStringList{"new", "NEW", "--interval", "90s"}
            << QStringList{"--interval: 00:01:30 würde als 00:01:00 gespeichert (Intervallregel)", refused};
        QTest::newRow("new: a text longer than its field")
            << QStringList{"new", "NEW", "--place", "0123456789ABCDEFGH"}
            << QStringList{"--place: \"0123456789ABCDEFGH\" würde als \"0123456789ABCDEF\" gespeichert (auf die "
                           "Feldlänge gekürzt)",
                           refused};
        // As typed, the text has 15 characters and would fit into 16. The ellipsis becomes three
        // dots, which makes 17, so the last t is lost. The length has to be measured after the
        // replacement.
        QTest::newRow("new: a text whose plain form is longer than its field")
            << QStringList{"new", "NEW", "--place", "Haus 3 … Südost"}
            << QStringList{"--place: \"Haus 3 … Südost\" würde als \"Haus 3 ... Südos\" gespeichert (auf die "
                           "Feldlänge gekürzt)",
                           refused};
        // 80 pushes the maximum to 81, then 20 sets it back and pushes the minimum to 19. The
        // minimum is the value that isn't kept, so it has the line. The interval is a separate
        // problem, reported in the same run.
        QTest::newRow("set: humidity limits crossed, both named")
            << QStringList{"set", "FILE", "--min-humid", "80", "--max-humid", "20", "--interval", "1:30:15"}
            << QStringList{"--min-humid: 80 % würde als 19 % gespeichert (max. Luftfeuchte ist 20 %)",
                           "--interval: 01:30:15 würde als 01:30:00 gespeichert (Intervallregel)", refused};
        // min-temp counts at its last place, with 22 and after the maximum, so 20 is what gets
        // pushed, to 23. Had the 10 counted, both values could stand.
        QTest::newRow("set -o: the last of a repeated option is the one given")
            << QStringList{"set", "FILE", "-o", "NEW", "--min-temp", "10", "--max-temp", "20", "--min-temp", "22"}
            << QStringList{"--max-temp: 20 °C würde als 23 °C gespeichert (min. Raumtemperatur ist 22 °C)", refused};
    }

    void contradictingValues()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, messages);
        QTemporaryDir work;
        const QString project = work.filePath("project.dat");
        QVERIFY(writeBytes(project, defaultBlock()));
        arguments.replaceInStrings("FILE", project).replaceInStrings("NEW", work.filePath("new.dat"));
        const Result r = runTool(arguments);
        QCOMPARE(r.err, messages);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(QDir(work.path()).entryList(QDir::Files), QStringList{"project.dat"});
        QCOMPARE(readBytes(project), defaultBlock());
    }

    // A control character has no place in a name or place: refused with
    // the option, whatever else is given; nothing is written.
    void controlCharactersRefused_data()
    {
        QTest::addColumn<QStringList>("options");
        // The doubled backslashes make the expected text a backslash and a letter. The tool prints
        // the escape instead of the character, so a message stays on one line.
        QTest::addColumn<QString>("message");
        QTest::newRow("tab in a name") << QStringList{"--name", "a\tb"}
                                       << "--name: \"a\\tb\" enthält ein Steuerzeichen (\\t)";
        // --adjust accepts what the form's rules change, but it doesn't turn a control character
        // into something else, so the text is refused all the same.
        QTest::newRow("line break in a place, with --adjust")
            << QStringList{"--adjust", "--place", "EG\nlinks"}
            << "--place: \"EG\\nlinks\" enthält ein Steuerzeichen (\\n)";
        // 0x13 is the low byte of the en dash, U+2013. It is shown by its number in hex, where tab
        // and line break have a short escape.
        QTest::newRow("0x13 as a code page makes of a dash")
            << QStringList{"--name", "Whg 01 \x13 M"} << "--name: \"Whg 01 \\x13 M\" enthält ein Steuerzeichen (\\x13)";
        // The controls from 0x80 to 0x9F count as well. A QChar is used because the string literal
        // is read as UTF-8, in which the single byte 0x85 is no character.
        QTest::newRow("C1 control") << QStringList{"--name", QString("a") + QChar(0x85)}
                                    << "--name: \"a\\x85\" enthält ein Steuerzeichen (\\x85)";
    }

    void controlCharactersRefused()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        QTemporaryDir work;
        const Result r = runTool(QStringList{"new", work.filePath("new.dat")} + options);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(!r.err.isEmpty() && r.err.first() == message, qPrintable(r.err.join('\n')));
        QCOMPARE(QDir(work.path()).entryList(QDir::Files), QStringList());
    }

    // A control character that came from a file (an older tool wrote it)
    // reaches no written block: set and batch refuse to carry it on, and
    // a new name or place replaces it.
    void controlCharactersFromFiles()
    {
        QTemporaryDir work;
        QByteArray tab = defaultBlock();
        putText(tab, 448, 48, "a\tb");
        const QString project = work.filePath("tab.dat");
        QVERIFY(writeBytes(project, tab));

        // The option doesn't touch the name, so the tab would be carried into the new file. The
        // command is refused with 1, and the file keeps its bytes, the minimum temperature
        // included.
        const Result set = runTool({"set", project, "--min-temp", "7"});
        QCOMPARE(set.err, (QStringList{shown(project)
                                           + ": Gerätename \"a\\tb\" enthält ein Steuerzeichen (\\t); --name "
                                             "oder --place setzt einen neuen Text",
                                       "Keine Datei geschrieben."}));
        QCOMPARE(set.exitCode, 1);
        QCOMPARE(readBytes(project), tab);

        // Row 2 leaves the name empty and would take the template's text with its tab; row 3
        // brings a name of its own. So row 2 alone is reported, yet neither file is written.
        QVERIFY(writeBytes(work.filePath("rows.csv"), "file;min-temp;name\na.dat;7;\nb.dat;8;B\n"));
        const Result batch =
            runTool({"batch", work.filePath("rows.csv"), "--template", project, "--out-dir", work.filePath("out")});
        QCOMPARE(batch.err, (QStringList{shown(work.filePath("rows.csv"))
                                             + ": Zeile 2: aus der Vorlage: Gerätename \"a\\tb\" enthält ein "
                                               "Steuerzeichen (\\t)",
                                         "Keine Datei geschrieben."}));
        QCOMPARE(batch.exitCode, 1);
        QVERIFY(!QFileInfo::exists(work.filePath("out")));

        // The new name replaces the text with the tab, so there is nothing left to refuse. The
        // result has the built-in minimum of 5 °C and not 7, which shows again that the refused
        // command changed nothing.
        const Result renamed = runTool({"set", project, "--name", "Neu"});
        QCOMPARE(renamed.exitCode, 0);
        QByteArray expected = defaultBlock();
        putText(expected, 448, 48, "Neu");
        QCOMPARE(readBytes(project), expected);
    }

    void setToOtherFile()
    {
        const QString source = path("source.dat");
        const QString target = path("target.dat");
        QVERIFY(writeBytes(source, defaultBlock()));
        // -o sends the result elsewhere, so the source must keep its bytes. Both files are
        // compared, since a tool that wrote to both would pass a look at the target alone.
        const Result r = runTool({"set", source, "--min-temp", "7", "-o", target});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(readBytes(source), defaultBlock());
        QCOMPARE(readBytes(target), with16({{32, 700}}));
    }

    void setRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("exitCode");
        // The magic and its replacement are both 11 bytes long, so the block keeps its 512 bytes
        // and the refusal is due to the magic alone.
        QTest::newRow("magic of neither variant") << QByteArray("TAUVOSETV21") + defaultBlock().mid(11) << 1;
        QTest::newRow("513 bytes") << defaultBlock() + 'x' << 1;
    }

    void setRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, exitCode);
        const QString file = path("refused.dat");
        QVERIFY(writeBytes(file, content));
        const Result r = runTool({"set", file, "--min-temp", "7"});
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(readBytes(file), content);
    }

    void writeFailure()
    {
        // A folder that does not exist: nothing is written, exit 2.
        const QString out = path("no/such/folder/x.dat");
        const Result r = runTool({"new", out});
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.err, QStringList{shown(out) + ": nicht geschrieben: Ordner nicht gefunden"});
        QVERIFY(!QFile::exists(out));
    }

    // The card file as the window's export writes it.
    void card_data()
    {
        QTest::addColumn<QByteArray>("project");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("trailingSeparator");
        QTest::addColumn<QByteArray>("expected");

        // Without an option the card gets the swapped numbers and the V20 magic. --rev02 asks for
        // the other form, the one a project file has.
        QTest::newRow("legacy variant by default")
            << defaultBlock() << QStringList() << false << legacyOf(defaultBlock());
        QTest::newRow("Rev. 02 writes the project's bytes")
            << defaultBlock() << QStringList{"--rev02"} << false << defaultBlock();
        // The root of a drive ends in a separator already. Here the path handed over ends in one,
        // and the file must still land in that folder under its plain name.
        QTest::newRow("a drive root keeps its one separator")
            << defaultBlock() << QStringList{"--rev02"} << true << defaultBlock();
        // The project isn't merely copied: 9000 s becomes 7200, and 30 over 20 becomes 19 and 20,
        // as if it had been opened and saved. The numbers are swapped after that.
        QTest::newRow("the form's rules run on the way")
            << with16({{56, 9000}, {32, 3000}, {34, 2000}}) << QStringList() << false
            << legacyOf(with16({{56, 7200}, {32, 1900}, {34, 2000}}));
        // Reading goes by the magic and writing by the option. The swapped 1200 is read as 12 °C
        // and written with its low byte first.
        QTest::newRow("an older card as the project")
            << legacyOf(with16({{32, 1200}})) << QStringList{"--rev02"} << false << with16({{32, 1200}});
        // -2000 is 0xF830 and is written as F8 30. The correction, -199, isn't among the swapped
        // fields and keeps its low byte first, as 39 FF.
        QTest::newRow("negative fields swapped in the legacy variant")
            << with16({{40, -2000}, {58, -199}}) << QStringList() << false
            << legacyOf(with16({{40, -2000}, {58, -199}}));
    }

    void card()
    {
        QFETCH(QByteArray, project);
        QFETCH(QStringList, options);
        QFETCH(bool, trailingSeparator);
        QFETCH(QByteArray, expected);
        const QString file = path("project.dat");
        QVERIFY(writeBytes(file, project));
        QTemporaryDir drive;
        QVERIFY(drive.isValid());
        // --clock keep fixes the clock bytes. Without it card takes the present time, and the
        // expected block couldn't be written down beforehand.
        const Result r = runTool(
            QStringList{"card", file, drive.path() + (trailingSeparator ? "/" : ""), "--clock", "keep"} + options);
        QCOMPARE(r.exitCode, 0);
        // Hidden files are listed too, so a temporary file left beside the result would fail the
        // test.
        QCOMPARE(QDir(drive.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"TAUVOSET.DAT"});
        const QByteArray got = readBytes(drive.filePath("TAUVOSET.DAT"));
        QVERIFY2(got == expected, qPrintable(firstDifference(got, expected)));
        QCOMPARE(readBytes(file), project);
    }

    void cardLegacyExampleBytes()
    {
        // The swapped fields of the default block, byte by byte.
        const QString file = path("project.dat");
        QVERIFY(writeBytes(file, defaultBlock()));
        QTemporaryDir drive;
        // The clock isn't kept here, so bytes 20 to 24 depend on the time of the run, and the
        // checks below leave them out.
        QCOMPARE(runTool({"card", file, drive.path()}).exitCode, 0);
        const QByteArray got = readBytes(drive.filePath("TAUVOSET.DAT"));
        // The length is given because a zero would end the literal for QByteArray; byte 11, behind
        // the magic, has to be compared as well.
        QCOMPARE(got.left(12), QByteArray("TAUVOSETV20\0", 12));
        // Five numbers with the high byte first: 500 is 01F4, 2500 is 09C4, 4500 is 1194, 5500 is
        // 157C and -500 is FE0C. They are written out without legacyOf(), so an error in that
        // helper would show here.
        QCOMPARE(got.mid(32, 10).toHex(' '), QByteArray("01 f4 09 c4 11 94 15 7c fe 0c"));
        QCOMPARE(got.mid(48, 2).toHex(' '), QByteArray("02 bc"));
        QCOMPARE(got.mid(52, 2).toHex(' '), QByteArray("00 64"));
        // 1800 is 0708. The two bytes after it are the correction, which is zero in either order,
        // so this line can't tell its byte order; the case with -199 in card_data() does.
        QCOMPARE(got.mid(56, 4).toHex(' '), QByteArray("07 08 00 00"));
    }

    void cardRefused_data()
    {
        QTest::addColumn<QByteArray>("project");
        QTest::addColumn<bool>("driveExists");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("wrong magic as project") << QByteArray("TAUVOSETV21") + defaultBlock().mid(11) << true << 1;
        QTest::newRow("drive is no folder") << defaultBlock() << false << 2;
    }

    void cardRefused()
    {
        QFETCH(QByteArray, project);
        QFETCH(bool, driveExists);
        QFETCH(int, exitCode);
        const QString file = path("project.dat");
        QVERIFY(writeBytes(file, project));
        QTemporaryDir drive;
        // Nothing creates "gone", so the drive is missing, which is a failure to write and gives
        // 2. The other row has a drive but fails on its project and gives 1.
        const QString target = driveExists ? drive.path() : drive.filePath("gone");
        const Result r = runTool({"card", file, target});
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY(!QFile::exists(target + "/TAUVOSET.DAT"));
    }

#ifdef Q_OS_WIN
    // The tool shows its texts in UTF-8 in a console window, and gives the
    // window its code page back when it ends, by an error or by Ctrl+Break,
    // so that the next command in the window shows its umlauts rightly.
    void consoleCodePageRestored_data()
    {
        QTest::addColumn<bool>("interrupted");
        QTest::newRow("refused input") << false;
        QTest::newRow("Ctrl+Break") << true;
    }

    void consoleCodePageRestored()
    {
        QFETCH(bool, interrupted);
        // A console of the test's own, which the tool shares. Wine has
        // one only for a program started from a terminal.
        if (GetConsoleOutputCP() == 0 && !AllocConsole())
            SKIP_OR_FAIL("no console to share with the tool");
        // The window has to start with a code page other than UTF-8, or giving it back couldn't be
        // told from leaving it alone.
        constexpr UINT Western = 850; // the code page of a German console window
        QVERIFY(SetConsoleOutputCP(Western));

        QProcess tool;
        tool.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *arguments) {
            // In the test's console rather than none, and a process group
            // of its own, which Ctrl+Break can be sent to alone.
            arguments->flags &= ~DWORD(CREATE_NO_WINDOW);
            // Ctrl+Break is sent to a process group by number, which is the process id of the
            // program that leads it. Without a group of its own for the tool, the event would
            // reach the test as well.
            arguments->flags |= CREATE_NEW_PROCESS_GROUP;
        });
        // "show -" waits for standard input: the tool is running meanwhile.
        tool.start(Tool, {"show", "-"});
        QVERIFY(tool.waitForStarted());
        // The tool switches the code page some time after its start, so this looks every 10 ms, up
        // to 3000 times, which is about 30 seconds. It gives up early if the tool has ended. The
        // comparison after the loop decides.
        for (int i = 0; i < 3000 && GetConsoleOutputCP() != CP_UTF8 && tool.state() == QProcess::Running; ++i)
            QThread::msleep(10);
        QCOMPARE(GetConsoleOutputCP(), UINT(CP_UTF8));

        if (interrupted) {
            if (!GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, tool.processId())) {
                // Wine 8 sends no console event to a process group.
                tool.kill();
                tool.waitForFinished(30000);
                SKIP_OR_FAIL("no Ctrl+Break reaches the tool's process group here");
            }
        } else {
            // Closing standard input ends the wait with 0 bytes instead of 512, which the tool
            // refuses. This is the ordinary way out, beside the interrupted one.
            tool.closeWriteChannel();
        }
        // Interrupted, it still waits for its input: only the break ends it.
        QVERIFY(tool.waitForFinished(30000));
        if (!interrupted)
            QCOMPARE(tool.exitCode(), 1); // no parameter file on standard input
        // The code page belongs to the console and outlives the process, so it is read after the
        // tool has ended. A tool that didn't give it back would leave UTF-8 here.
        QCOMPARE(GetConsoleOutputCP(), Western);
    }
#endif

    // "-" is standard input for show and check, standard output for new
    // and set -o; messages stay on standard error.
    void standardStreams()
    {
        int exitCode = -1;
        // With the clock kept, new writes exactly the built-in block, so standard output can be
        // compared as a whole. A message mixed into it would break the comparison.
        QCOMPARE(runToolWithInput({"new", "-", "--clock", "keep"}, QByteArray(), &exitCode), defaultBlock());
        QCOMPARE(exitCode, 0);
        QVERIFY(!QFile::exists(path("-")));

        QStringList err;
        // The file isn't written until below, so this first run must fail with 2 and put nothing
        // into the pipe. A reader could otherwise take part of a block for the result.
        const QByteArray set =
            runToolWithInput({"set", path("stream.dat"), "--min-temp", "30", "-o", "-"}, QByteArray(), &exitCode, &err);
        QCOMPARE(exitCode, 2); // no such file yet
        QVERIFY(set.isEmpty());
        QVERIFY(writeBytes(path("stream.dat"), defaultBlock()));
        // The 512 bytes go to standard output and the note about the maximum to standard error, so
        // the next program in a pipe gets the block alone.
        QCOMPARE(
            runToolWithInput({"set", path("stream.dat"), "--min-temp", "30", "-o", "-"}, QByteArray(), &exitCode, &err),
            with16({{32, 3000}, {34, 3100}}));
        QCOMPARE(exitCode, 0);
        QCOMPARE(err, QStringList{"--min-temp: max. Raumtemperatur: 25 °C → 31 °C (vom Partnerwert verschoben)"});
        QCOMPARE(readBytes(path("stream.dat")), defaultBlock());

        const QByteArray shown = runToolWithInput({"show", "-"}, legacyOf(with16({{32, 1200}})), &exitCode);
        QCOMPARE(exitCode, 0);
        QVERIFY2(shown.startsWith("Variante: alt, SD-Karten-Datei für Firmware vor Rev. 02 (TAUVOSETV20)\n"
                                  "Gerätename: TAUVO Testgerät\n"),
                 shown.constData());
        QVERIFY(shown.contains("\nmin. Raumtemperatur: 12 °C\n"));

        // The dash stands where a file's name would be. The finding is on standard output with
        // exit code 1, just as for a file.
        const QByteArray checked = runToolWithInput({"check", "-"}, with16({{56, 0}}), &exitCode);
        QCOMPARE(exitCode, 1);
        QCOMPARE(checked, QByteArray("-: Intervall: gespeichert 00:00:00, nach dem Öffnen 00:00:01\n"));
        // Two good blocks in a row, 1024 bytes. For a stream the message says "more than 512"
        // instead of giving the count, unlike the one for a file.
        QCOMPARE(runToolWithInput({"check", "-"}, defaultBlock() + defaultBlock(), &exitCode),
                 QByteArray("-: abgelehnt: mehr als 512 Bytes statt 512, keine TAUVO Parameter Datei\n"));
        QCOMPARE(exitCode, 1);
    }

    void showSeveralFiles()
    {
        QVERIFY(writeBytes(path("one.dat"), defaultBlock()));
        QVERIFY(writeBytes(path("two.dat"), legacyOf(with16({{34, 3000}}))));
        const Result r = runTool({"show", path("one.dat"), path("two.dat")});
        QCOMPARE(r.exitCode, 0);
        // Each file under its name, its lines indented.
        QCOMPARE(r.out.size(), 2 * 18);
        QCOMPARE(r.out.at(0), shown(path("one.dat")) + ":");
        QCOMPARE(r.out.at(1), QString("  Variante: aktuell (TAUVOSETV30)"));
        QCOMPARE(r.out.at(18), shown(path("two.dat")) + ":");
        QCOMPARE(r.out.at(19), QString("  Variante: alt, SD-Karten-Datei für Firmware vor Rev. 02 (TAUVOSETV20)"));
        QCOMPARE(r.out.at(26), QString("  max. Raumtemperatur: 30 °C"));

        // A missing file in between: the others are still shown, exit 2.
        const Result missing = runTool({"show", path("one.dat"), path("none.dat"), path("two.dat")});
        // The missing file gets no heading, so the output is the same 36 lines as before. One
        // unreadable file outweighs the good ones in the exit code, as with check.
        QCOMPARE(missing.exitCode, 2);
        QCOMPARE(missing.out.size(), 2 * 18);
        QCOMPARE(missing.err, QStringList{shown(path("none.dat")) + ": nicht lesbar: Datei nicht gefunden"});

        // As JSON: one document with the format version and every file.
        QVERIFY(writeBytes(path("short.dat"), "x"));
        QProcess process;
        // The refused file stands in the middle, so the document is seen to go on after it. The
        // exit code is 1: the file could be read but is no parameter file.
        process.start(Tool, {"show", "--json", path("one.dat"), path("short.dat"), path("two.dat")});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 1);
        QJsonParseError error;
        const QJsonObject doc = QJsonDocument::fromJson(process.readAllStandardOutput(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(doc.keys(), (QStringList{"files", "formatVersion"}));
        QCOMPARE(doc.value("formatVersion").toInt(-1), 1);
        const QJsonArray files = doc.value("files").toArray();
        QCOMPARE(files.size(), 3);
        // In JSON the path stays as it was given, while the text output prints it in the system's
        // own form, which is why shown() isn't used here.
        QCOMPARE(files.at(0).toObject().value("file").toString(), path("one.dat"));
        QCOMPARE(files.at(0).toObject().value("minTemp").toInt(), 5);
        // A refused file keeps its place in the list, with an error in place of the values, so the
        // entries still match the arguments by position.
        QCOMPARE(files.at(1).toObject().value("error").toString(),
                 QString("abgelehnt: 1 Bytes statt 512, keine TAUVO Parameter Datei"));
        QCOMPARE(files.at(2).toObject().value("variant").toString(), QString("legacy"));
        QCOMPARE(files.at(2).toObject().value("maxTemp").toInt(), 30);
    }

    // show --json and check --json over several files: the document byte
    // for byte as the tool has always written it, whole at the end,
    // although it now goes out one file at a time.
    void severalFilesJsonByteForByte_data()
    {
        QTest::addColumn<QStringList>("arguments"); // files of the test folder, by name
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("expected");
        // Each level is indented by four blanks, the keys are in alphabetical order, and an empty
        // object or list is closed on a line of its own. A change of any of these fails the test,
        // even where a parser would see no difference.
        QTest::newRow("show, a refused file among them")
            << QStringList{"show", "--json", "Küche.dat", "short.dat"} << 1 << QByteArray(R"json({
    "files": [
        {
            "clock": {
                "day": 15,
                "hour": 15,
                "minute": 17,
                "month": 12,
                "year": 2015
            },
            "file": "Küche.dat",
            "hystHumid": 7,
            "hystTemp": 10,
            "iceTemp": -5,
            "interval": 1800,
            "maxHumid": 55,
            "maxTemp": 25,
            "minHumid": 45,
            "minTemp": 5,
            "name": "TAUVO Testgerät",
            "place": "Velmor GmbH",
            "raw": {
            },
            "timeError": 0,
            "variant": "current"
        },
        {
            "error": "abgelehnt: 1 Bytes statt 512, keine TAUVO Parameter Datei",
            "file": "short.dat"
        }
    ],
    "formatVersion": 1
}
)json");
        // The interval comes before the minimum, though it stands later in the block, at 56
        // against 32. Each status brings its own keys: findings for ok and finding, problem for
        // refused.
        QTest::newRow("check, every status")
            << QStringList{"check", "--json", "Küche.dat", "bad.dat", "short.dat"} << 1 << QByteArray(R"json({
    "files": [
        {
            "file": "Küche.dat",
            "findings": [
            ],
            "status": "ok"
        },
        {
            "file": "bad.dat",
            "findings": [
                {
                    "field": "interval",
                    "text": "Intervall: gespeichert 00:00:00, nach dem Öffnen 00:00:01"
                },
                {
                    "field": "minTemp",
                    "text": "min. Raumtemperatur: gespeichert 30 °C, nach dem Öffnen 19 °C"
                }
            ],
            "status": "finding"
        },
        {
            "file": "short.dat",
            "problem": "abgelehnt: 1 Bytes statt 512, keine TAUVO Parameter Datei",
            "status": "refused"
        }
    ],
    "formatVersion": 1
}
)json");
        // With -q both good files are left out. What remains is still a whole document with an
        // empty list, so a parser needs no special case for it.
        QTest::newRow("check -q, nothing to say")
            << QStringList{"check", "--json", "-q", "Küche.dat", "Küche.dat"} << 0 << QByteArray(R"json({
    "files": [
    ],
    "formatVersion": 1
}
)json");
    }

    void severalFilesJsonByteForByte()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, expected);
        QVERIFY(writeBytes(path("Küche.dat"), defaultBlock()));
        QVERIFY(writeBytes(path("bad.dat"), with16({{32, 3000}, {34, 2000}, {56, 0}})));
        QVERIFY(writeBytes(path("short.dat"), "x"));
        QProcess process;
        // The arguments are bare names, which the tool repeats in its output. Running in the test
        // folder makes them resolve and keeps the changing folder name out of the expected text.
        process.setWorkingDirectory(dir.path());
        process.start(Tool, arguments);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), exitCode);
        QCOMPARE(process.readAllStandardOutput(), expected);
    }

    // check --json: one document, held against its schema here; -q leaves
    // out files without findings in text and JSON.
    void checkJson_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("statuses"); // of ok.dat, bad.dat, short.dat, missing.dat
        QTest::newRow("every file") << QStringList{"--json"} << QStringList{"ok", "finding", "refused", "unreadable"};
        QTest::newRow("quiet leaves out the good ones")
            << QStringList{"--json", "-q"} << QStringList{"finding", "refused", "unreadable"};
    }

    void checkJson()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, statuses);
        QVERIFY(writeBytes(path("ok.dat"), defaultBlock()));
        QVERIFY(writeBytes(path("bad.dat"), with16({{32, 3000}, {34, 2000}, {56, 0}})));
        QVERIFY(writeBytes(path("short.dat"), "x"));
        QFile::remove(path("missing.dat"));
        QProcess process;
        process.start(Tool, QStringList{"check"} + options
                                + QStringList{path("ok.dat"), path("bad.dat"), path("short.dat"), path("missing.dat")});
        QVERIFY(process.waitForFinished(30000));
        // Both rows end with 2, because missing.dat can't be read. -q changes what is printed and
        // not the exit code.
        QCOMPARE(process.exitCode(), 2);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(process.readAllStandardOutput(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);

        // The schema: {formatVersion: 1, files: [{file, status, findings
        // [{field, text}] | problem}]}, no other keys.
        const QStringList fields{"clock",    "timeError", "interval", "minTemp",   "maxTemp", "minHumid",
                                 "maxHumid", "iceTemp",   "hystTemp", "hystHumid", "name",    "place"};
        QVERIFY(document.isObject());
        const QJsonObject top = document.object();
        // keys() returns the names sorted. Comparing with the exact list excludes extra keys as
        // well as missing ones.
        QCOMPARE(top.keys(), (QStringList{"files", "formatVersion"}));
        QVERIFY(top.value("formatVersion").isDouble());
        QCOMPARE(top.value("formatVersion").toDouble(), 1.0);
        QVERIFY(top.value("files").isArray());
        const QJsonArray files = top.value("files").toArray();
        QStringList gotStatuses;
        for (const QJsonValue &value : files) {
            QVERIFY(value.isObject());
            const QJsonObject file = value.toObject();
            QVERIFY(file.value("file").isString());
            QVERIFY(file.value("status").isString());
            const QString status = file.value("status").toString();
            gotStatuses << status;
            if (status == "ok" || status == "finding") {
                QCOMPARE(file.keys(), (QStringList{"file", "findings", "status"}));
                QVERIFY(file.value("findings").isArray());
                const QJsonArray findings = file.value("findings").toArray();
                // The key findings is there for both statuses; an empty list goes with ok and a
                // filled one with finding, never the other way round.
                QCOMPARE(findings.isEmpty(), status == "ok");
                for (const QJsonValue &f : findings) {
                    QCOMPARE(f.toObject().keys(), (QStringList{"field", "text"}));
                    QVERIFY2(fields.contains(f.toObject().value("field").toString()),
                             qPrintable(f.toObject().value("field").toString()));
                    QVERIFY(f.toObject().value("text").isString());
                }
            } else {
                // Any other status fails here. A file that was refused or couldn't be read has no
                // values to compare, so it gives one text, problem, in place of the list.
                QVERIFY2(status == "refused" || status == "unreadable", qPrintable(status));
                QCOMPARE(file.keys(), (QStringList{"file", "problem", "status"}));
                QVERIFY(file.value("problem").isString());
            }
        }
        QCOMPARE(gotStatuses, statuses);
        // The findings of bad.dat, by hand.
        const QJsonArray bad = files.at(statuses.indexOf("finding")).toObject().value("findings").toArray();
        // bad.dat is second of four, or first of three when -q leaves out the good file, hence the
        // search by status. It has an interval of 0 and a minimum of 30 over a maximum of 20. The
        // maximum isn't listed, as it stays at 20.
        QCOMPARE(bad.size(), 2);
        QCOMPARE(bad.at(0).toObject().value("field").toString(), QString("interval"));
        QCOMPARE(bad.at(0).toObject().value("text").toString(),
                 QString("Intervall: gespeichert 00:00:00, nach dem Öffnen 00:00:01"));
        QCOMPARE(bad.at(1).toObject().value("field").toString(), QString("minTemp"));
    }

    void checkQuietText()
    {
        QVERIFY(writeBytes(path("ok.dat"), defaultBlock()));
        QVERIFY(writeBytes(path("bad.dat"), with16({{56, 0}})));
        // The good file comes before and after, so both are seen to be left out around the one
        // line that stays. The finding still makes the exit code 1.
        const Result quiet = runTool({"check", "-q", path("ok.dat"), path("bad.dat"), path("ok.dat")});
        QCOMPARE(quiet.exitCode, 1);
        QCOMPARE(quiet.out,
                 QStringList{shown(path("bad.dat")) + ": Intervall: gespeichert 00:00:00, nach dem Öffnen 00:00:01"});
        const Result allGood = runTool({"check", "--quiet", path("ok.dat")});
        QCOMPARE(allGood.exitCode, 0);
        QVERIFY(allGood.out.isEmpty());
    }

    // Text from a file reaches the terminal with its control characters
    // escaped; JSON keeps them exactly.
    void controlCharactersInTexts()
    {
        QByteArray block = defaultBlock();
        // An escape sequence, a tab, a line break and a backslash. The backslash comes out
        // doubled, so a printed escape can be told from a backslash and a letter that really stood
        // in the file.
        putText(block, 448, 48, "Rot\x1b[31m\tX\nY\\");
        putText(block, 496, 16, "A\rB");
        QVERIFY(writeBytes(path("crafted.dat"), block));
        const Result r = runTool({"show", path("crafted.dat")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.at(1), QString("Gerätename: Rot\\x1b[31m\\tX\\nY\\\\"));
        QCOMPARE(r.out.at(2), QString("Installationsort: A\\rB"));
        // One file takes 17 lines. A line break printed as it is would split the name and make 18.
        QCOMPARE(r.out.size(), 17);

        QProcess process;
        process.start(Tool, {"show", path("crafted.dat"), "--json"});
        QVERIFY(process.waitForFinished(30000));
        const QJsonObject json = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        // JSON has escapes of its own, so the parser gives the text back exactly as it stood in
        // the block. If the tool escaped it for the terminal first, the data would be changed.
        QCOMPARE(json.value("name").toString(), QString("Rot\x1b[31m\tX\nY\\"));
        QCOMPARE(json.value("place").toString(), QString("A\rB"));

        // A name the form changes on opening, as check says it.
        QByteArray cut = defaultBlock();
        // The field holds one escape character and zeros, with a Z behind the first zero. The text
        // is the same before and after, so the 16 bytes are listed, and the text is escaped in
        // this message too.
        putText(cut, 496, 16, "\x1b");
        cut[496 + 5] = 'Z';
        QVERIFY(writeBytes(path("crafted.dat"), cut));
        const Result checked = runTool({"check", path("crafted.dat")});
        QCOMPARE(checked.out, QStringList{shown(path("crafted.dat"))
                                          + ": Installationsort: gespeichert \"\\x1b\" (und Bytes nach dem Nullbyte: "
                                            "1B 00 00 00 00 5A 00 00 00 00 00 00 00 00 00 00), nach dem Öffnen "
                                            "\"\\x1b\""});
    }

    void batch_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("files");
        // One block per file, in the order of files. The template is the default block and its
        // clock is kept, so an expected block states just what the options and the row change.
        QTest::addColumn<QList<QByteArray>>("expected");
        QTest::addColumn<QStringList>("messages"); // CSV stands for the batch file
        const QStringList none;

        QByteArray kitchen = with16({{32, 1800}, {56, 900}});
        // The literal is split because a hex escape takes in all hex digits that follow, and the c
        // of "che" is one. Written together it would be a number too large for a byte.
        putText(kitchen, 448, 48,
                "K\xfc"
                "che, Nord");
        // The comma within the quotes belongs to the name. An empty cell changes nothing, so
        // hall.dat keeps the template's name and temperature and gets the 7200 s alone.
        QTest::newRow("two rows") << QByteArray("file,name,min-temp,interval\n"
                                                "kitchen.dat,\"Küche, Nord\",18,15m\n"
                                                "hall.dat,,,2h\n")
                                  << none << QStringList{"kitchen.dat", "hall.dat"}
                                  << QList<QByteArray>{kitchen, with16({{56, 7200}})} << none;
        // No option names the separator; it is found from the sheet. The carriage returns belong
        // to the line ends and must not stick to the last cell, -20.
        QTest::newRow("semicolons and Windows line ends")
            << QByteArray("file;max-temp;frost\r\nwarm.dat;35;-20\r\n") << none << QStringList{"warm.dat"}
            << QList<QByteArray>{with16({{34, 3500}, {40, -2000}})} << none;
        // The order of the columns plays the part of the order of options: 10 for the maximum
        // first, then 20 for the minimum, which pushes it to 21. The file column may stand last.
        // The header is row 1, so the first file is in row 2.
        QTest::newRow("--adjust: columns apply left to right")
            << QByteArray("max-temp,min-temp,file\n10,20,a.dat\n") << QStringList{"--adjust"} << QStringList{"a.dat"}
            << QList<QByteArray>{with16({{32, 2000}, {34, 2100}})}
            << QStringList{"CSV: Zeile 2: min-temp: max. Raumtemperatur: 10 °C → 21 °C (vom Partnerwert verschoben)"};
        QByteArray padded = with16({{40, -300}});
        // All seven characters are stored, both blanks included. The file name and the number in
        // the same row are trimmed, so the file is called a.dat and the frost is -3.
        putText(padded, 496, 16, " Halle ");
        QTest::newRow("numbers may be padded, texts keep their spaces")
            << QByteArray("file,frost,place\n a.dat , -3 , Halle \n") << none << QStringList{"a.dat"}
            << QList<QByteArray>{padded} << none;
        QByteArray quoted = defaultBlock();
        // Two quotes within a quoted cell stand for one, and the outer pair isn't part of the
        // text, so the field holds one quote on either side of the A.
        putText(quoted, 496, 16, "Raum \"A\"");
        QTest::newRow("doubled quotes") << QByteArray("file,place\nq.dat,\"Raum \"\"A\"\"\"\n") << none
                                        << QStringList{"q.dat"} << QList<QByteArray>{quoted} << none;

        // Value options: after the template, before the row's cells, on
        // every row; what they adjust is said once.
        QTest::newRow("value options reach every row before its cells")
            << QByteArray("file,min-temp\na.dat,\nb.dat,10\n") << QStringList{"--min-temp", "30", "--interval", "2h"}
            << QStringList{"a.dat", "b.dat"}
            << QList<QByteArray>{with16({{32, 3000}, {34, 3100}, {56, 7200}}),
                                 with16({{32, 1000}, {34, 3100}, {56, 7200}})}
            << QStringList{"--min-temp: max. Raumtemperatur: 25 °C → 31 °C (vom Partnerwert verschoben)"};
        // The options follow the same order as with new: 10, then 20 pushes it to 21. The message
        // names no row, since it holds for the whole sheet.
        QTest::newRow("--adjust: options apply in the order given")
            << QByteArray("file\na.dat\n") << QStringList{"--max-temp", "10", "--min-temp", "20", "--adjust"}
            << QStringList{"a.dat"} << QList<QByteArray>{with16({{32, 2000}, {34, 2100}})}
            << QStringList{"--min-temp: max. Raumtemperatur: 10 °C → 21 °C (vom Partnerwert verschoben)"};

        // A row is one statement: what the rules change on the way to it
        // is not said, a limit only the template gave is.
        QTest::newRow("a row's humidity limits stored as given, no moves said")
            << QByteArray("Datei;min. Luftfeuchte;max. Luftfeuchte\nw.dat;60 %;70 %\n") << none << QStringList{"w.dat"}
            << QList<QByteArray>{with16({{36, 6000}, {38, 7000}})} << none;
        // 30 lies over the template's maximum of 25, so that goes to 31. Neither an option nor a
        // cell gave the maximum, so the row isn't refused. The cell is named by its column letter
        // and its title.
        QTest::newRow("the template's limit moved by a cell is said with the cell")
            << QByteArray("Datei;Gerätename;min. Raumtemperatur\nw.dat;W;30\n") << none << QStringList{"w.dat"}
            << QList<QByteArray>{[] {
                   QByteArray b = with16({{32, 3000}, {34, 3100}});
                   putText(b, 448, 48, "W");
                   return b;
               }()}
            << QStringList{"CSV: Zeile 2, Spalte C „min. Raumtemperatur“: max. Raumtemperatur: 25 °C → 31 °C (vom "
                           "Partnerwert verschoben)"};
        // The options are applied to the template first, and there 30 pushes the maximum to 31,
        // which is the message. The row then brings 10 and 20, and both are kept, so the option
        // leaves no trace in the file.
        QTest::newRow("a cell replaces an option of the same field")
            << QByteArray("file;min-temp;max-temp\nw.dat;10;20\n") << QStringList{"--min-temp", "30"}
            << QStringList{"w.dat"} << QList<QByteArray>{with16({{32, 1000}, {34, 2000}})}
            << QStringList{"--min-temp: max. Raumtemperatur: 25 °C → 31 °C (vom Partnerwert verschoben)"};

        // The en dash autocorrect puts into names, as each encoding saves it.
        QByteArray whg = defaultBlock();
        putText(whg, 448, 48, "Whg 01 - M\xfcller");
        // E2 80 93 is the en dash in UTF-8. It has a plain spelling, so no message is expected,
        // and valid UTF-8 gives none about the encoding either.
        QTest::newRow("en dash in UTF-8 stored as -")
            << QByteArray("Datei;Gerätename\nw.dat;Whg 01 \xe2\x80\x93 Müller\n") << none << QStringList{"w.dat"}
            << QList<QByteArray>{whg} << none;
        // 0x96 is the same dash in Windows-1252. Bytes such as 0xE4 before a t aren't valid UTF-8,
        // so the sheet is read in the other encoding, and that is reported.
        QTest::newRow("en dash in Windows-1252 stored as -")
            << QByteArray("Datei;Ger\xe4tename\r\nw.dat;Whg 01 \x96 M\xfcller\r\n") << none << QStringList{"w.dat"}
            << QList<QByteArray>{whg} << QStringList{"CSV: kein gültiges UTF-8, gelesen als Windows-1252"};
        QByteArray unstorable = defaultBlock();
        // Both Ω in the cell turn into question marks, and one message covers them, with the whole
        // text before and after.
        putText(unstorable, 448, 48, "? Raum ?");
        QTest::newRow("what has no equivalent is said once per cell")
            << QByteArray("Datei;Gerätename\nw.dat;Ω Raum Ω\n") << none << QStringList{"w.dat"}
            << QList<QByteArray>{unstorable}
            << QStringList{"CSV: Zeile 2, Spalte B „Gerätename“: Gerätename: \"Ω Raum Ω\" → \"? Raum ?\" (Zeichen "
                           "außerhalb von Latin-1 werden als \"?\" gespeichert)"};

        // Habits of the spreadsheets offices send: Excel's sep= line, a
        // title and blank rows above the header (said once), units in
        // titles, notes columns left out by --ignore-column or "#".
        QByteArray habits = with16({{32, 1800}, {56, 900}});
        putText(habits, 496, 16, "EG links");
        // The sep= line isn't counted as a row: the title is 1, the blank row 2 and the header 3.
        // A unit in brackets is dropped from a title. Mieter is left out by the option in spite of
        // its capital, and #intern by its sign. 00:15 is hours and minutes, 900 s.
        QTest::newRow("sep= line, title and blank rows, units in titles, notes columns")
            << QByteArray("sep=;\r\n"
                          "Wohnungen Haus 3;;;;;\r\n"
                          ";;;;;\r\n"
                          "Datei;Standort;min. Raumtemperatur (°C);Mieter;#intern;Intervall (hh:mm)\r\n"
                          "w1.dat;EG links;18;Müller;x;00:15\r\n")
            << QStringList{"--ignore-column", "mieter"} << QStringList{"w1.dat"} << QList<QByteArray>{habits}
            << QStringList{"CSV: Kopfzeile in Zeile 3; die Zeilen darüber übersprungen"};
        QByteArray inches = defaultBlock();
        // The cell doesn't begin with a quote, so the one inside is an ordinary character. Taken
        // as an opening quote it would swallow the line end.
        putText(inches, 448, 48, "Monitor 27\" Zoll");
        QTest::newRow("a quote inside an unquoted cell is kept")
            << QByteArray("file,name\nm.dat,Monitor 27\" Zoll\n") << none << QStringList{"m.dat"}
            << QList<QByteArray>{inches} << none;

        // The encodings spreadsheets save in; ü is 0xFC in the block.
        QByteArray kueche = defaultBlock();
        putText(kueche, 448, 48,
                "K\xfc"
                "che");
        QTest::newRow("Windows-1252 with semicolons")
            << QByteArray("file;name\r\nk.dat;K\xfc"
                          "che\r\n")
            << none << QStringList{"k.dat"} << QList<QByteArray>{kueche}
            << QStringList{"CSV: kein gültiges UTF-8, gelesen als Windows-1252"};
        // The mark must not become part of the first title, or the column file wouldn't be found.
        // The literal is split behind it because f is a hex digit.
        QTest::newRow("UTF-8 with a byte order mark")
            << QByteArray("\xef\xbb\xbf"
                          "file,name\nk.dat,K\xc3\xbc"
                          "che\n")
            << none << QStringList{"k.dat"} << QList<QByteArray>{kueche} << none;
        // The length is given because the text is full of zeros: 2 bytes for the mark and 21
        // characters of two bytes make 44.
        QTest::newRow("UTF-16 little endian with its mark")
            << QByteArray("\xff\xfe"
                          "f\0i\0l\0e\0;\0n\0a\0m\0e\0\n\0k\0.\0d\0a\0t\0;\0K\0\xfc\0c\0h\0e\0",
                          44)
            << none << QStringList{"k.dat"} << QList<QByteArray>{kueche} << QStringList{"CSV: gelesen als UTF-16"};
        // The same text with the high byte first and a single carriage return as line end. Read in
        // the other order the f would be U+6600, and no title would match.
        QTest::newRow("UTF-16 big endian with its mark")
            << QByteArray("\xfe\xff"
                          "\0f\0i\0l\0e\0;\0n\0a\0m\0e\0\r\0k\0.\0d\0a\0t\0;\0K\0\xfc\0c\0h\0e",
                          44)
            << none << QStringList{"k.dat"} << QList<QByteArray>{kueche} << QStringList{"CSV: gelesen als UTF-16"};

        // Sheets as German Excel and LibreOffice save them: titles as the
        // window and "show" name the fields, decimal commas, units in the
        // cells, time cells, and the empty rows a sheet leaves at its end.
        QByteArray flat = with16({{32, 1800}, {48, 700}, {56, 900}});
        putText(flat, 448, 48,
                "Wohnung 3 \xfc"
                "ber Laden");
        putText(flat, 496, 16, "OG links");
        // 18,0 is a whole number of degrees in spite of its decimal, so it is taken, where
        // batchRefused_data() has 1,5 refused. 0,7 g/kg is stored as 700. The last row holds
        // nothing but separators and makes no file.
        QTest::newRow("German Excel: Windows-1252, CRLF, German titles, commas, units")
            << QByteArray("Datei;Ger\xe4tename;Standort;min. Raumtemperatur;Hysterese Feuchte;Intervall\r\n"
                          "w3.dat;Wohnung 3 \xfc"
                          "ber Laden;OG links;18,0;0,7 g/kg;00:15\r\n"
                          ";;;;;\r\n")
            << none << QStringList{"w3.dat"} << QList<QByteArray>{flat}
            << QStringList{"CSV: kein gültiges UTF-8, gelesen als Windows-1252"};
        // Option names and German titles may be mixed in one header. The numbers carry their units
        // or stand alone, and both are taken.
        QTest::newRow("titles regardless of case, with the colon show prints") << QByteArray(
            "DATEI,NAME,Min-Temp,max. luftfeuchte:,FROSTSCHUTZTEMPERATUR\nk.dat,K,19 \xc2\xb0"
            "C,60 %,-3\n") << none << QStringList{"k.dat"} << QList<QByteArray>{[] {
            QByteArray b = with16({{32, 1900}, {38, 6000}, {40, -300}});
            putText(b, 448, 48, "K");
            return b;
        }()} << none;
        // Tabs separate the columns here. 1,5 K is stored as 150 and 1:00:00 as 3600 s. The last
        // row, tabs alone, makes no file.
        QTest::newRow("Unicode-Text: UTF-16 with tabs, CRLF and an empty last row")
            << utf16le("Datei\tmax. Raumtemperatur\tHysterese Temperatur\tIntervall\r\n"
                       "u.dat\t30\t1,5 K\t1:00:00\r\n"
                       "\t\t\t\r\n")
            << none << QStringList{"u.dat"} << QList<QByteArray>{with16({{34, 3000}, {52, 150}, {56, 3600}})}
            << QStringList{"CSV: gelesen als UTF-16"};
        QByteArray mac = defaultBlock();
        putText(mac, 448, 48,
                "K\xfc"
                "che \xc4\xd6\xdc \xe4\xf6\xfc\xdf - Bad");
        // 0x8A is ä and 0x9F is ü in this encoding, and neither fits into UTF-8 where it stands.
        // The line ends, carriage returns alone, separate the sheet from Windows-1252. 0xD0 is the
        // en dash, stored as a plain one.
        QTest::newRow("MacRoman from an old Mac, CR line ends")
            << QByteArray("Datei;Ger\x8atename\rk.dat;K\x9f"
                          "che \x80\x85\x86 \x8a\x9a\x9f\xa7 \xd0 Bad\r")
            << none << QStringList{"k.dat"} << QList<QByteArray>{mac}
            << QStringList{"CSV: kein gültiges UTF-8, Zeilenenden nur CR: gelesen als MacRoman (älterer Mac)"};
        // Carriage returns alone don't make a sheet MacRoman: its bytes are all ASCII and so valid
        // UTF-8, and no message is expected. The empty cells leave the template's value, so each
        // file differs from it in one field.
        QTest::newRow("CR-only line ends and a decimal comma")
            << QByteArray("file;hyst-temp;hyst-humid\ra.dat;1,5;\rb.dat;;0,3\r") << none
            << QStringList{"a.dat", "b.dat"} << QList<QByteArray>{with16({{52, 150}}), with16({{48, 300}})} << none;
    }

    void batch()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, options);
        QFETCH(QStringList, files);
        QFETCH(QList<QByteArray>, expected);
        QFETCH(QStringList, messages);
        QTemporaryDir out;
        const QString csvFile = path("rows.csv");
        const QString templateFile = path("template.dat");
        QVERIFY(writeBytes(csvFile, csv));
        QVERIFY(writeBytes(templateFile, defaultBlock()));
        const Result r =
            runTool(QStringList{"batch", csvFile, "--template", templateFile, "--out-dir", out.path()} + options);
        // Standard error is no terminal here: no progress, nothing extra.
        QCOMPARE(r.err, messages.replaceInStrings("CSV", shown(csvFile)));
        QCOMPARE(r.exitCode, 0);
        // entryList() sorts by name, while files follows the sheet, with kitchen before hall. The
        // copy is sorted for this comparison; the loop below needs the original order to pair
        // files with blocks.
        QStringList sorted = files;
        sorted.sort();
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), sorted);
        for (int i = 0; i < files.size(); ++i) {
            const QByteArray got = readBytes(out.filePath(files.at(i)));
            QVERIFY2(got == expected.at(i), qPrintable(files.at(i) + ": " + firstDifference(got, expected.at(i))));
        }
    }

    void batchRefused_data()
    {
        QTest::addColumn<QByteArray>("csv");
        // The text is searched for within standard error, so a row can give just the part that
        // matters. Exit code 1 means that the sheet was refused, 2 that a file couldn't be
        // written.
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("exitCode");

        // The header is row 1, so b.dat is in row 3. The good row above it doesn't get its file
        // either.
        QTest::newRow("bad value in the third line")
            << QByteArray("file,min-temp\na.dat,10\nb.dat,warm\n") << "Zeile 3, Spalte B „min-temp“: \"warm\"" << 1;
        QTest::newRow("row number counts records, not lines of quoted fields")
            << QByteArray("file,name,frost\na.dat,\"zwei Zeilen\",1\nb.dat,\"x\",2\nc.dat,x,kalt\n")
            << "Zeile 4, Spalte C „frost“: \"kalt\"" << 1;
        // Rows are counted as the sheet shows them: title 1, blank row 2, header 3. Counted from
        // the header, the bad cell would be in row 3 and not 5.
        QTest::newRow("row number after a title and a blank row")
            << QByteArray(
                   "Wohnungen Haus 3;;\n;;\nDatei;Standort;Frostschutztemperatur\na.dat;\"EG\";1\nb.dat;OG;kalt\n")
            << "Zeile 5, Spalte C „Frostschutztemperatur“: \"kalt\"" << 1;
        QTest::newRow("unknown column lists the accepted titles")
            << QByteArray("file,colour\na.dat,red\n")
            << "Zeile 1, Spalte B „colour“: unbekannte Spalte; bekannt sind: file, Datei, name, Gerätename, place, "
               "Installationsort, Standort, clock, Datum, correction, Zeitkorrektur, interval, Intervall, min-temp, "
               "min. Raumtemperatur, max-temp, max. Raumtemperatur, frost, Frostschutztemperatur, min-humid, "
               "min. Luftfeuchte, max-humid, max. Luftfeuchte, hyst-temp, Hysterese Temperatur, hyst-humid, "
               "Hysterese Feuchte"
            << 1;
        // The two titles differ as text but stand for one setting. Taking both would leave open
        // whether x or y is stored.
        QTest::newRow("an option and its German title are one column")
            << QByteArray("Datei;place;Standort\na.dat;x;y\n")
            << "Zeile 1, Spalte C „Standort“: dieselbe Einstellung wie Spalte B „place“" << 1;
        QTest::newRow("a cell outside its range")
            << QByteArray("file;min-temp\na.dat;10\nb.dat;45\n")
            << "Zeile 3, Spalte B „min-temp“: \"45\" liegt außerhalb des Bereichs 0 bis 39 (ganze Grad)" << 1;
        // A unit may follow the number as long as it is the field's own, °C here. The 18 by itself
        // would be a good value.
        QTest::newRow("the unit of another field")
            << QByteArray("file;min-temp\na.dat;18 %\n")
            << "Zeile 2, Spalte B „min-temp“: \"18 %\" ist kein gültiger Wert" << 1;
        QTest::newRow("no file column") << QByteArray("name\nx\n") << "Zeile 1: die Spalte \"file\" fehlt" << 1;
        // Both rows would write the same file, the second over the first. The message names the
        // row of each.
        QTest::newRow("same file twice") << QByteArray("file\na.dat\na.dat\n")
                                         << "Zeile 3, Spalte A „file“: die Datei \"a.dat\" steht schon in Zeile 2" << 1;
        // The cell has to be a plain file name. With ../ in front, the file would land beside the
        // output folder and not in it.
        QTest::newRow("file outside the folder")
            << QByteArray("file\n../a.dat\n")
            << "Zeile 2, Spalte A „file“: \"../a.dat\" ist kein Dateiname im Ausgabeordner" << 1;
        // A short row isn't filled up with empty cells; it must have as many fields as the header.
        QTest::newRow("missing field") << QByteArray("file,frost\na.dat,1\nb.dat\n") << "Zeile 3: 1 Felder statt 2"
                                       << 1;
        // The opening quote makes the line end part of the cell, so the sheet ends inside it. The
        // message names the row in which the quote was opened.
        QTest::newRow("quote left open") << QByteArray("file,name\na.dat,\"open\n") << "Zeile 2: Anführungszeichen"
                                         << 1;
        // The length of 26 takes in the zero as the last byte; without it the literal would end
        // before the zero. It stands in the third line and is reported there.
        QTest::newRow("NUL byte with its line") << QByteArray("file,name\na.dat,x\nb.dat,y\0z\n", 26)
                                                << "Zeile 3: enthält ein Nullbyte, keine Textdatei" << 1;
        // The test makes a folder named sub in the output folder, so the file of this row can't be
        // written. That gives 2, and a.dat, from the row before, isn't written either.
        QTest::newRow("a row naming a folder")
            << QByteArray("file\na.dat\nsub\n") << shown("/sub") + ": nicht geschrieben: ist ein Ordner" << 2;
        QTest::newRow("a cell's control characters are escaped")
            << QByteArray("file,min-temp\na.dat,\x1b[2J\n") << "Zeile 2, Spalte B „min-temp“: \"\\x1b[2J\"" << 1;
        // Quotes allow a line break within a cell, but the name field takes none. The cell is read
        // as a whole, and the message shows the break as an escape.
        QTest::newRow("a quoted line break in a name")
            << QByteArray("file,name\na.dat,\"Whg 1\nEG\"\n")
            << "Zeile 2, Spalte B „name“: \"Whg 1\\nEG\" enthält ein Steuerzeichen (\\n)" << 1;
        QTest::newRow("a tab in a place")
            << QByteArray("file;place\na.dat;EG\tlinks\n")
            << "Zeile 2, Spalte B „place“: \"EG\\tlinks\" enthält ein Steuerzeichen (\\t)" << 1;
        // The comma is understood, but half a degree is no value of this field. The message adds
        // what is expected, with range and unit.
        QTest::newRow("bad value with a decimal comma in a whole number")
            << QByteArray("file;min-temp\na.dat;1,5\n")
            << "Zeile 2, Spalte B „min-temp“: \"1,5\" ist kein gültiger Wert (erwartet: ganze Grad, 0 bis 39 °C)" << 1;
        // file is A, the 26 notes columns run from B to AA, and min-temp, the 28th, is AB. Columns
        // left out by # still count, so the letter is the one the sheet shows.
        QTest::newRow("columns past Z are AA, AB, ...") << QByteArray(
            "file;#1;#2;#3;#4;#5;#6;#7;#8;#9;#10;#11;#12;#13;#14;#15;#16;#17;#18;#19;#20;#21;#22;#23;#24;#25;"
            "#26;min-temp\n"
            "a.dat;;;;;;;;;;;;;;;;;;;;;;;;;;;warm\n") << "Zeile 2, Spalte AB „min-temp“: \"warm\""
                                                        << 1;
        QTest::newRow("a notes column without --ignore-column")
            << QByteArray("Datei;Bemerkung\na.dat;Mieter fragt nach\n")
            << "Zeile 1, Spalte B „Bemerkung“: unbekannte Spalte; bekannt sind: file, Datei, name, Gerätename" << 1;
        QTest::newRow("the way to leave a column out is said")
            << QByteArray("Datei;Bemerkung\na.dat;x\n")
            << ": --ignore-column TITEL oder ein # vor dem Titel lässt "
               "eine Spalte aus."
            << 1;
        // The right unit in brackets is dropped from a title, as the batch case with °C shows.
        // Percent doesn't belong to a temperature, so the title as a whole isn't known.
        QTest::newRow("a unit that is not the field's")
            << QByteArray("Datei;min. Raumtemperatur (%)\na.dat;18\n")
            << "Zeile 1, Spalte B „min. Raumtemperatur (%)“: unbekannte Spalte" << 1;
        // Workbooks: an old .xls is refused by its signature before any
        // NUL byte would be; a damaged or hostile .ods or .xlsx by its zip.
        QTest::newRow("an old .xls workbook")
            << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10)
            << ": ist eine Arbeitsmappe im alten Excel-Format (.xls): bitte als .xlsx, .ods oder CSV speichern" << 1;
        // 18 bytes that begin with the signature of a zip entry. The directory stands at the end
        // of an archive, so a file cut off this early has none.
        QTest::newRow("a workbook cut off") << QByteArray("PK\x03\x04\x14\0\0\0\x08\0mimetype", 18)
                                            << ": Arbeitsmappe beschädigt oder abgeschnitten: das Inhaltsverzeichnis "
                                               "des ZIP-Archivs fehlt"
                                            << 1;
        // The data starts at 38, so taking 20 bytes out from 40 shortens the type text. The end
        // record is whole, but its offset for the directory, 84, now points 20 bytes too far.
        QTest::newRow("an entry cut off") << zipOf("mimetype", OdsType, OdsTypeCrc, 46).remove(40, 20)
                                          << ": Arbeitsmappe beschädigt oder abgeschnitten" << 1;
        // The exclusive or flips the lowest bit of the right checksum. Data and sizes are true, so
        // nothing but the CRC gives the damage away.
        QTest::newRow("a wrong CRC") << zipOf("mimetype", OdsType, OdsTypeCrc ^ 1, 46)
                                     << ": Arbeitsmappe beschädigt: „mimetype“ hat eine falsche Prüfsumme" << 1;
        // 100 << 20 is 100 MB, claimed for 11 bytes of packed data. The message goes by the claim
        // and not by what would come out.
        QTest::newRow("an entry larger than 64 MB")
            << zipOf("mimetype", QByteArray("\x4b\x4c\x1c\x05\xa3\x60\x14\x0c\x77\x00\x00", 11), 0, 100 << 20, 8)
            << ": „mimetype“ wäre entpackt 100 MB groß, mehr als 64 MB: abgelehnt" << 1;
        // 1000 times "a" in eleven bytes, said to be 100: inflated no further.
        QTest::newRow("an entry inflating past its size")
            << zipOf("mimetype", QByteArray("\x4b\x4c\x1c\x05\xa3\x60\x14\x0c\x77\x00\x00", 11), 0, 100, 8)
            << ": Arbeitsmappe beschädigt: „mimetype“ lässt sich nicht entpacken" << 1;
        // Bit 0 of the flags marks an entry as encrypted. The data is the plain text as before, so
        // the flag alone leads to the refusal.
        QTest::newRow("an encrypted entry")
            << zipOf("mimetype", OdsType, OdsTypeCrc, 46, 0, 1)
            << ": Arbeitsmappe verschlüsselt („mimetype“): bitte ohne Kennwort speichern" << 1;
        // 12 is the method number of bzip2. The data isn't really packed, so the refusal goes by
        // the number, which the message repeats.
        QTest::newRow("an entry packed with bzip2")
            << zipOf("mimetype", OdsType, OdsTypeCrc, 46, 12)
            << ": „mimetype“ ist mit dem ZIP-Verfahren 12 gepackt, das nicht unterstützt wird" << 1;
        // The archive's sizes and checksum are right and its one entry names a spreadsheet type.
        // It gets past the checks of the rows above and is refused for the table it lacks.
        QTest::newRow("an .ods without its content")
            << zipOf("mimetype", OdsType, OdsTypeCrc, 46) << ": Arbeitsmappe unvollständig: „content.xml“ fehlt" << 1;
    }

    void batchRefused()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, error);
        QFETCH(int, exitCode);
        QTemporaryDir out;
        const QString csvFile = path("rows.csv");
        const QString templateFile = path("template.dat");
        QVERIFY(writeBytes(csvFile, csv));
        QVERIFY(writeBytes(templateFile, defaultBlock()));
        // Needed by the row that names a folder. It is there for each row, so the last check
        // expects it and nothing else.
        QVERIFY(QDir(out.path()).mkdir("sub"));
        const Result r = runTool({"batch", csvFile, "--template", templateFile, "--out-dir", out.path()});
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.join('\n').contains(error), qPrintable(r.err.join('\n')));
        // Nothing written, not even the good rows.
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"sub"});
    }

    // One sheet saved by LibreOffice as .ods, as .xlsx and as CSV (cells
    // as shown): title and blank rows, decimals, a percentage, time cells,
    // a notes column. Each gives the same files, byte for byte.
    void batchWorkbooks_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::newRow("ods") << "wohnungen.ods";
        QTest::newRow("xlsx") << "wohnungen.xlsx";
        QTest::newRow("csv") << "wohnungen.csv";
    }

    void batchWorkbooks()
    {
        QFETCH(QString, sheet);
        QTemporaryDir out;
        const QString templateFile = path("template.dat");
        QVERIFY(writeBytes(templateFile, defaultBlock()));
        const QString sheetFile = QStringLiteral(TAUVO_TEST_DATA "/") + sheet;
        const Result r = runTool({"batch", sheetFile, "--template", templateFile, "--out-dir", out.path()});
        // The same single message for all three, so the header is found in row 3 whichever way the
        // sheet was saved, and no cell may need an adjustment.
        QCOMPARE(r.err, QStringList{shown(sheetFile) + ": Kopfzeile in Zeile 3; die Zeilen darüber übersprungen"});
        QCOMPARE(r.exitCode, 0);
        // 18 °C, 60 %, frost -3 °C, 1.5 K, 0.7 and 15 minutes. The 700 is also the template's
        // value, so a lost cell wouldn't show here; the 300 of the second file covers that column.
        QByteArray whg1 = with16({{32, 1800}, {38, 6000}, {40, -300}, {52, 150}, {48, 700}, {56, 900}});
        putText(whg1, 448, 48,
                "K\xfc"
                "che, Nord");
        putText(whg1, 496, 16, "EG links");
        QByteArray whg2 = with16({{32, 1900}, {48, 300}, {56, 3600}});
        putText(whg2, 448, 48, "Whg 2 Gro\xdf");
        putText(whg2, 496, 16, "OG");
        QByteArray whg3 = with16({{32, 2100}, {56, 1800}});
        // The name is the digit 3 alone. If a workbook holds it as a number, it must still come
        // out as 3 and not with decimals.
        putText(whg3, 448, 48, "3");
        putText(whg3, 496, 16, "DG rechts");
        const QStringList files{"whg1.dat", "whg2.dat", "whg3.dat"};
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
        const QList<QByteArray> expected{whg1, whg2, whg3};
        for (int i = 0; i < files.size(); ++i) {
            const QByteArray got = readBytes(out.filePath(files.at(i)));
            QVERIFY2(got == expected.at(i), qPrintable(files.at(i) + ": " + firstDifference(got, expected.at(i))));
        }
    }

    // A bad cell named by the row and column the sheet shows it in: past
    // an empty row, and past an empty column that the .xlsx leaves out.
    void batchWorkbookMessages_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::newRow("ods") << "wohnungen-fehler.ods";
        QTest::newRow("xlsx") << "wohnungen-fehler.xlsx";
    }

    void batchWorkbookMessages()
    {
        QFETCH(QString, sheet);
        QTemporaryDir out;
        const QString sheetFile = QStringLiteral(TAUVO_TEST_DATA "/") + sheet;
        const Result r = runTool({"batch", sheetFile, "--out-dir", out.path()});
        QCOMPARE(r.exitCode, 1);
        // Standard error is compared as a whole, and the expected text is the same for both
        // formats, so they have to count rows and columns alike.
        QCOMPARE(r.err, (QStringList{shown(sheetFile)
                                         + ": Zeile 4, Spalte D „min. Raumtemperatur“: \"warm\" ist kein gültiger "
                                           "Wert (erwartet: °C)",
                                     "Keine Datei geschrieben."}));
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // Rows whose values the form's rules would change: every such value
    // named with its row and column as the sheet shows them, and no file
    // written, not even for the good rows.
    void batchContradictions_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("messages");
        const QString refused = "Keine Datei geschrieben; --adjust übernimmt, was die Regeln des Formulars daraus "
                                "machen.";
        // Row 2 is good, with 18 under 22. In row 3 the later cell, 22, would push 25 down to 21.
        // The message names the cell that isn't kept and, in brackets, the limit that moves it.
        QTest::newRow("minimum above the maximum")
            << QByteArray("Datei;min. Raumtemperatur;max. Raumtemperatur\nw1.dat;18;22\nw2.dat;25;22\n")
            << QStringList()
            << QStringList{"CSV: Zeile 3, Spalte B „min. Raumtemperatur“: 25 °C würde als 21 °C gespeichert (max. "
                           "Raumtemperatur ist 22 °C)",
                           refused};
        // 15 minutes and 30 seconds would lose the seconds. The column is A, as the file column
        // stands second here.
        QTest::newRow("interval with minutes and seconds")
            << QByteArray("Intervall;Datei\n00:15:30;w1.dat\n") << QStringList()
            << QStringList{"CSV: Zeile 2, Spalte A „Intervall“: 00:15:30 würde als 00:15:00 gespeichert "
                           "(Intervallregel)",
                           refused};
        // Checking doesn't stop at the first bad row: both are listed before the closing line. In
        // row 3, 80 pushes the maximum to 81, then 20 sets it back and pushes the minimum to 19.
        QTest::newRow("every row and value named")
            << QByteArray("file;Standort;min-humid;max-humid\n"
                          "a.dat;0123456789ABCDEFGH;;\n"
                          "b.dat;;80;20\n")
            << QStringList()
            << QStringList{"CSV: Zeile 2, Spalte B „Standort“: \"0123456789ABCDEFGH\" würde als \"0123456789ABCDEF\" "
                           "gespeichert (auf die Feldlänge gekürzt)",
                           "CSV: Zeile 3, Spalte C „min-humid“: 80 % würde als 19 % gespeichert (max. Luftfeuchte "
                           "ist 20 %)",
                           refused};
        // 28 was given for all rows and 30 in the cell. The cell comes later and would push 28 to
        // 31, so the message names the row and the option together.
        QTest::newRow("a cell pushing an option's value")
            << QByteArray("file;min-temp\nw.dat;30\n") << QStringList{"--max-temp", "28"}
            << QStringList{"CSV: Zeile 2, --max-temp: 28 °C würde als 31 °C gespeichert (min. Raumtemperatur ist "
                           "30 °C)",
                           refused};
        // The options contradict each other whatever a row holds. The message comes once and
        // without a row, and the row adds none of its own.
        QTest::newRow("options contradicting each other, before any row")
            << QByteArray("file\nw.dat\n") << QStringList{"--max-temp", "10", "--min-temp", "20"}
            << QStringList{"--max-temp: 10 °C würde als 21 °C gespeichert (min. Raumtemperatur ist 20 °C)", refused};
    }

    void batchContradictions()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, options);
        QFETCH(QStringList, messages);
        QTemporaryDir work;
        const QString csvFile = work.filePath("rows.csv");
        QVERIFY(writeBytes(csvFile, csv));
        const Result r = runTool(QStringList{"batch", csvFile, "--out-dir", work.filePath("out")} + options);
        QCOMPARE(r.err, messages.replaceInStrings("CSV", shown(csvFile)));
        QCOMPARE(r.exitCode, 1);
        // Not even the output folder is made, so a refused run leaves nothing behind.
        QVERIFY(!QFileInfo::exists(work.filePath("out")));

        // --adjust writes what the rules make of them, as before.
        const Result adjusted =
            runTool(QStringList{"batch", csvFile, "--out-dir", work.filePath("out"), "--adjust"} + options);
        // The same sheet and options are accepted with --adjust, and now the folder is made.
        QCOMPARE(adjusted.exitCode, 0);
        QVERIFY(QFileInfo(work.filePath("out")).isDir());
    }

    void batchOptionRefused()
    {
        const Result r = runTool({"batch", "rows.csv", "--template", "t.dat", "--out-dir", ".", "--frost", "kalt"});
        // The code alone would prove little, since files that can't be read give 2 elsewhere as
        // well, so the message has to name the option. "kalt" is no value at all; a number out of
        // range, such as 21, gives 1.
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.join('\n').contains("--frost: \"kalt\""), qPrintable(r.err.join('\n')));
    }

    void batchWriteFailureWritesNothing()
    {
        // The second row's name is one byte too long for the file system:
        // found while checking the rows, before the first is written.
        QTemporaryDir out;
        const QString csvFile = path("rows.csv");
        const QString templateFile = path("template.dat");
        // File systems commonly allow 255 bytes in a name, so 256 is one too many. The sheet has a
        // good row before it and one after it, to show that neither is written.
        const QString longName = QString(256, 'n');
        QVERIFY(writeBytes(csvFile, "file\na.dat\n" + longName.toLatin1() + "\nc.dat\n"));
        QVERIFY(writeBytes(templateFile, defaultBlock()));
        QVERIFY(writeBytes(out.filePath("c.dat"), "old"));
        // --force is needed to get as far as the long name: c.dat exists and would otherwise be a
        // reason to refuse by itself. Its old content has to survive all the same.
        const Result r = runTool({"batch", csvFile, "--template", templateFile, "--out-dir", out.path(), "--force"});
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.err, (QStringList{shown(csvFile) + ": Zeile 3: " + shown(out.filePath(longName))
                                         + ": nicht geschrieben: Name zu lang",
                                     "Keine Datei geschrieben."}));
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"c.dat"});
        QCOMPARE(readBytes(out.filePath("c.dat")), QByteArray("old"));
    }

    // A second run of the same sheet leaves a file edited by hand since
    // the first as it is, and says which files stand in the way; --force
    // replaces them.
    void batchKeepsExistingFiles()
    {
        QTemporaryDir out;
        const QString csvFile = path("rows.csv");
        QVERIFY(writeBytes(csvFile, "file;max-temp\na.dat;30\nb.dat;31\n"));
        const QStringList run{"batch", csvFile, "--out-dir", out.path()};
        QCOMPARE(runTool(run).exitCode, 0);
        // 27 °C where the sheet has 31, so the edit can be told from what a run would write.
        const QByteArray edited = with16({{34, 2700}});
        QVERIFY(writeBytes(out.filePath("b.dat"), edited));

        const Result again = runTool(run);
        QCOMPARE(again.exitCode, 1);
        // Both files in the way are named, not just the first. The untouched a.dat and the edited
        // b.dat are treated alike, as the reason is that they exist and not that they differ.
        QCOMPARE(again.err, (QStringList{shown(out.filePath("a.dat")) + ": besteht schon",
                                         shown(out.filePath("b.dat")) + ": besteht schon",
                                         "Keine Datei geschrieben; --force ersetzt vorhandene Dateien."}));
        QCOMPARE(readBytes(out.filePath("b.dat")), edited);
        QCOMPARE(readBytes(out.filePath("a.dat")), with16({{34, 3000}}));

        // A link at a row's name stands there too, and so does its file.
        QVERIFY(writeBytes(path("elsewhere.dat"), "mine"));
        // The link leads to a file outside the output folder. Writing through it would change that
        // file, so the test looks at the target's bytes as well as at the message.
        QVERIFY(QFile::link(path("elsewhere.dat"), out.filePath("c.dat")));
        QVERIFY(writeBytes(csvFile, "file\nc.dat\n"));
        QCOMPARE(runTool(run).err.first(), shown(out.filePath("c.dat")) + ": besteht schon");
        QCOMPARE(readBytes(path("elsewhere.dat")), QByteArray("mine"));

        // The sheet was replaced for the link, so the first one is written again before the forced
        // run. c.dat isn't in it and plays no part.
        QVERIFY(writeBytes(csvFile, "file;max-temp\na.dat;30\nb.dat;31\n"));
        const Result forced = runTool(run + QStringList{"--force"});
        QCOMPARE(forced.err, QStringList());
        QCOMPARE(forced.exitCode, 0);
        QCOMPARE(readBytes(out.filePath("b.dat")), with16({{34, 3100}}));
    }

    // A second run of a grown sheet: --dry-run says per file what would
    // change and writes nothing; --skip-existing writes only the missing
    // files and leaves a hand edit alone.
    void batchSecondRun()
    {
        QTemporaryDir work;
        const QString csvFile = work.filePath("rows.csv");
        const QString out = work.filePath("out");
        QVERIFY(writeBytes(csvFile, "Datei;min. Raumtemperatur;Standort\nw1.dat;18;EG\nw2.dat;19;OG\n"));
        const QStringList run{"batch", csvFile, "--out-dir", out};
        const Result dryFirst = runTool(run + QStringList{"--dry-run"});
        // On a first run each file is new. --dry-run answers on standard output, one line per
        // file, and doesn't make the output folder.
        QCOMPARE(dryFirst.out, (QStringList{shown(out + "/w1.dat") + ": neu", shown(out + "/w2.dat") + ": neu"}));
        QCOMPARE(dryFirst.exitCode, 0);
        QVERIFY(!QFileInfo::exists(out));
        QCOMPARE(runTool(run).exitCode, 0);

        // By hand since: w1 colder and in the cellar.
        QByteArray w1 = with16({{32, 1200}});
        putText(w1, 496, 16, "Keller");
        QVERIFY(writeBytes(out + "/w1.dat", w1));
        QByteArray w2 = with16({{32, 1900}});
        putText(w2, 496, 16, "OG");
        // Nobody edited w2.dat, so it is still what the first run wrote. The second sheet has the
        // same values for it and must find it unchanged.
        QCOMPARE(readBytes(out + "/w2.dat"), w2);

        // The grown sheet covers three outcomes: w1 differs from the edited file, w2 is the same
        // and w3 doesn't exist yet.
        QVERIFY(writeBytes(csvFile, "Datei;min. Raumtemperatur;Standort\nw1.dat;21;EG\nw2.dat;19;OG\nw3.dat;20;DG\n"));
        const Result dry = runTool(run + QStringList{"--dry-run"});
        // One line per changed value, comparing the file as it is now with what the sheet would
        // write. The 12 comes from the hand edit and not from the 18 of the first run.
        QCOMPARE(dry.out, (QStringList{shown(out + "/w1.dat") + ": Installationsort \"Keller\" → \"EG\"",
                                       shown(out + "/w1.dat") + ": min. Raumtemperatur 12 → 21 °C",
                                       shown(out + "/w2.dat") + ": unverändert", shown(out + "/w3.dat") + ": neu"}));
        QCOMPARE(dry.err, QStringList());
        QCOMPARE(dry.exitCode, 0);
        QCOMPARE(readBytes(out + "/w1.dat"), w1);
        QVERIFY(!QFileInfo::exists(out + "/w3.dat"));

        const Result skip = runTool(run + QStringList{"--skip-existing"});
        // w1 and w2 exist and are both skipped, though w1 alone differs from the sheet. The number
        // is reported on standard error, and the exit code stays 0.
        QCOMPARE(skip.err, QStringList{"Übersprungen, weil schon vorhanden: 2"});
        QCOMPARE(skip.exitCode, 0);
        QCOMPARE(readBytes(out + "/w1.dat"), w1);
        QCOMPARE(readBytes(out + "/w2.dat"), w2);
        QByteArray w3 = with16({{32, 2000}});
        putText(w3, 496, 16, "DG");
        QCOMPARE(readBytes(out + "/w3.dat"), w3);

        // One option replaces existing files and the other leaves them, so together they are a
        // usage error. value(0) gives an empty text if there is no message, where first() needs a
        // list that isn't empty.
        const Result both = runTool(run + QStringList{"--skip-existing", "--force"});
        QCOMPARE(both.exitCode, 2);
        QCOMPARE(both.err.value(0), QString("--force und --skip-existing schließen einander aus."));
    }

    // show --csv gives a sheet that batch reads back into the same files,
    // byte for byte, through a pipe.
    void showCsvRoundTrip()
    {
        QTemporaryDir work;
        // The name gets a semicolon, two quotes and an umlaut, so it must be quoted, with its
        // quotes doubled, to come through the sheet. The correction of -199 has to travel as the
        // word none.
        QByteArray a = with16({{32, 1800}, {52, 150}, {56, 900}, {58, -199}});
        putText(a, 448, 48,
                "Whg 01; \"S\xfc"
                "d\"");
        putText(a, 496, 16, "EG");
        // This block has a clock of its own, so the round trip shows that batch takes the clock
        // from the sheet and not from the built-in block.
        QByteArray b = withClock(with16({{36, 6000}, {38, 7000}, {40, -1200}, {58, 7}}), "\x24\x03\x01\x08\x30");
        QVERIFY(QDir(work.path()).mkdir("in"));
        QVERIFY(writeBytes(work.filePath("in/a.dat"), a));
        QVERIFY(writeBytes(work.filePath("in/b.dat"), b));

        int exitCode = -1;
        QStringList err;
        // Standard output is taken as bytes and handed on unchanged, as a shell pipe would.
        // Splitting it into lines and joining them again could hide a wrong line end.
        const QByteArray csv = runToolWithInput({"show", "--csv", work.filePath("in/a.dat"), work.filePath("in/b.dat")},
                                                QByteArray(), &exitCode, &err);
        QCOMPARE(exitCode, 0);
        QCOMPARE(err, QStringList());
        // The Datei column has the names without their folder, since batch writes them into a
        // folder of its own. Semicolons keep the cells apart from the decimal commas in 1,5 and
        // 0,7.
        QCOMPARE(QString::fromUtf8(csv),
                 QString("Datei;Gerätename;Installationsort;Datum;Zeitkorrektur;Intervall;min. Raumtemperatur;"
                         "max. Raumtemperatur;Frostschutztemperatur;min. Luftfeuchte;max. Luftfeuchte;"
                         "Hysterese Temperatur;Hysterese Feuchte\n"
                         "a.dat;\"Whg 01; \"\"Süd\"\"\";EG;2015-12-15 15:17;none;00:15:00;18;25;-5;45;55;1,5;0,7\n"
                         "b.dat;TAUVO Testgerät;Velmor GmbH;2024-03-01 08:30;7;00:30:00;5;25;-12;60;70;1,0;0,7\n"));

        // The dash makes batch read the sheet from standard input. Without a template it starts
        // from the built-in block, so a lost column would show wherever a or b differs from that
        // block.
        runToolWithInput({"batch", "-", "--out-dir", work.filePath("out")}, csv, &exitCode, &err);
        QCOMPARE(err, QStringList());
        QCOMPARE(exitCode, 0);
        QCOMPARE(readBytes(work.filePath("out/a.dat")), a);
        QCOMPARE(readBytes(work.filePath("out/b.dat")), b);
    }

    // card ends with the line to check before the card goes into the
    // device: the file, the variant and the clock it got.
    void cardSaysWhatItWrote_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("line"); // DRIVE and PROJECT stand for the paths
        QTest::newRow("older variant") << QStringList{"--clock", "keep"}
                                       << "DRIVE/TAUVOSET.DAT: geschrieben aus PROJECT, Variante vor Rev. 02 "
                                          "(TAUVOSETV20), Uhr 15.12.2015 15:17";
        // The clock in the line is the one that went onto the card and not the project's. The
        // variant is given by its name and its magic.
        QTest::newRow("Rev. 02 with a clock given")
            << QStringList{"--rev02", "--clock", "2024-03-01 08:30"}
            << "DRIVE/TAUVOSET.DAT: geschrieben aus PROJECT, Variante Rev. 02 (TAUVOSETV30), Uhr 01.03.2024 08:30";
    }

    void cardSaysWhatItWrote()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, line);
        QTemporaryDir drive;
        const QString project = path("project.dat");
        QVERIFY(writeBytes(project, defaultBlock()));
        const Result r = runTool(QStringList{"card", project, drive.path()} + options);
        QCOMPARE(r.exitCode, 0);
        // shown() is applied to the finished line, so both paths and the slash before the file
        // name get the system's form in one go.
        QCOMPARE(r.out, QStringList{shown(line.replace("DRIVE", drive.path()).replace("PROJECT", project))});
    }

    // Without --template a batch starts from the built-in set, as "new"
    // does, but keeps its clock; the output folder is made when its
    // parent exists.
    void batchOutputFolder_data()
    {
        QTest::addColumn<QString>("outDir"); // below a fresh folder
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing folder is made") << "new" << 0 << QString();
        // The slash at the end must not be taken for a folder without a name below "new", whose
        // parent would then be missing.
        QTest::newRow("missing folder given with a slash") << "new/" << 0 << QString();
        // One missing level is made, two are not. The message names the missing parent as the
        // reason.
        QTest::newRow("folder and parent missing")
            << "no/new" << 2 << "no/new: Ordner fehlt und wird nicht angelegt, weil auch WORK/no fehlt";
        // The parent exists but is a file, so no folder can be made in it. The message tells this
        // apart from a parent that is missing.
        QTest::newRow("parent is a file") << "file/new" << 2
                                          << "file/new: Ordner fehlt und wird nicht angelegt, weil WORK/file kein "
                                             "Ordner ist";
        QTest::newRow("a file") << "file" << 2 << "file: ist kein Ordner";
    }

    void batchOutputFolder()
    {
        QFETCH(QString, outDir);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        QTemporaryDir work;
        QVERIFY(writeBytes(work.filePath("file"), "x"));
        QVERIFY(writeBytes(work.filePath("rows.csv"), "Datei;Standort\nw1.dat;EG\n"));
        const Result r = runTool({"batch", work.filePath("rows.csv"), "--out-dir", work.filePath(outDir)});
        QCOMPARE(r.exitCode, exitCode);
        if (exitCode != 0) {
            // error begins with a path below the work folder, so filePath() completes it with the
            // rest of the sentence attached. WORK stands for the folder where a second path
            // follows in the text.
            QCOMPARE(r.err, QStringList{shown(work.filePath(error).replace("WORK", work.path()))});
            return;
        }
        QCOMPARE(r.err, QStringList());
        QByteArray expected = defaultBlock();
        putText(expected, 496, 16, "EG");
        // Apart from the place, the file is the built-in block, its clock included. The row with a
        // slash at the end puts two in this path, which count as one.
        QCOMPARE(readBytes(work.filePath(outDir + "/w1.dat")), expected);
    }

    void batchProgressOnATerminal()
    {
        // script(1) gives the tool a terminal; its output is what the
        // terminal got.
        if (QStandardPaths::findExecutable("script").isEmpty())
            SKIP_OR_FAIL("script(1) is not installed");
        QTemporaryDir out;
        const QString csvFile = path("rows.csv");
        const QString templateFile = path("template.dat");
        QVERIFY(writeBytes(csvFile, "file\na.dat\nb.dat\n"));
        QVERIFY(writeBytes(templateFile, defaultBlock()));
        // The order of the redirections matters: standard error first goes where standard output
        // points, to the terminal, and then standard output goes to /dev/null. What is captured is
        // the progress alone.
        const QString command = QStringList{Tool,        "batch",    csvFile, "--template", templateFile,
                                            "--out-dir", out.path(), "2>&1",  ">/dev/null"}
                                    .join(' ');
        QProcess process;
        // -q leaves out the start and end lines of script itself, -e hands on the command's exit
        // code, and -c gives the command. /dev/null takes the log file that it would write.
        process.start("script", {"-qec", command, "/dev/null"});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        // Each count begins with a carriage return and so overwrites the one before, and the
        // escape sequence clears what is left of a longer line. The last two bytes are one line
        // feed, to which the terminal adds the carriage return.
        QCOMPARE(process.readAllStandardOutput(),
                 QByteArray("\r1 von 2 Dateien geschrieben\x1b[K\r2 von 2 Dateien geschrieben\x1b[K\r\n"));
    }
};

// This main function makes a QCoreApplication, which is enough for running processes and needs no
// display.
QTEST_GUILESS_MAIN(TestCardTool)
#include "tst_cardtool.moc"
