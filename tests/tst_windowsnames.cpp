// Windows' rules for names and paths and the words for its errors, as the
// Windows file layer applies them: checked here on every platform, so a
// Linux build finds a fault in them before a Windows user does.

#include <QtTest>

#include "params/WindowsNames.h"

namespace {

// Table-driven checks of three functions: checkName judges a single name, fromError turns a
// Windows error number and a path into an outcome, and extendedLengthPath rewrites a path as text.
// The error numbers are written as plain integers, so no Windows header is needed. Each _data slot
// fills a table and the slot of the same name without the suffix runs once for each row. The
// refusal texts here are shared by the name and error tables, which holds both functions to the
// same wording.
const QString Reserved = QStringLiteral("ist unter Windows als Dateiname nicht erlaubt");
const QString TooLong = QStringLiteral("Name zu lang");
const QString InUse = QStringLiteral("wird von einem anderen Programm verwendet");

} // namespace

// Qt Test finds the tests through the meta-object: it runs the private slots and pairs each with
// its _data slot by name alone. A test moved out of this section, or a _data slot whose name no
// longer matches, loses its run or its rows.
class TestWindowsNames : public QObject
{
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void errors_data();
    void errors();
    void sharingViolationInTheWriteMessage();
    void extendedLengthPaths_data();
    void extendedLengthPaths();
};

void TestWindowsNames::names_data()
{
    // Column types must match both the values streamed in and the types QFETCH asks for. Plain
    // string literals streamed into a row become QString by way of UTF-8, so the umlauts depend on
    // this file staying UTF-8.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal"); // empty where Windows takes the name

    QTest::newRow("umlauts") << "Küche.dat" << QString();
    QTest::newRow("backup of the card file") << "TAUVOSET.DAT.BAK" << QString();
    QTest::newRow("leading dot") << ".tauvo~abcdefghij" << QString();
    QTest::newRow("space inside") << "Kopie von küche.dat" << QString();

    QTest::newRow("question mark") << "Küche?.dat" << Reserved;
    QTest::newRow("asterisk") << "Raum*.dat" << Reserved;
    // With the colon let through, Windows could write to a stream named " EG.dat" attached to a
    // file "Küche", and no file of the wanted name would appear.
    QTest::newRow("colon (a stream of Küche)") << "Küche: EG.dat" << Reserved;
    QTest::newRow("less than") << "a<b.dat" << Reserved;
    QTest::newRow("greater than") << "a>b.dat" << Reserved;
    QTest::newRow("double quote") << "Büro \"2\".dat" << Reserved;
    QTest::newRow("bar") << "EG|OG.dat" << Reserved;
    QTest::newRow("tab") << "Küche\t1.dat" << Reserved;
    // The hex escape ends at the dot because that is no hex digit. A digit or a letter from a to f
    // directly after \x1f would be read as part of the escape.
    QTest::newRow("unit separator") << QStringLiteral("Küche\x1f.dat") << Reserved;

    // Windows strips trailing dots and spaces from ordinary paths, so "Küche." would end up as
    // "Küche", a different name from the one asked for.
    QTest::newRow("trailing dot") << "Küche." << Reserved;
    QTest::newRow("trailing space") << "Küche.dat " << Reserved;
    QTest::newRow("dots alone") << "..." << Reserved;

    // Device names count in any letter case and with any extension: "Nul.tar.gz" is judged by the
    // part before its first dot, "Nul".
    QTest::newRow("CON") << "CON" << Reserved;
    QTest::newRow("con with extension") << "con.dat" << Reserved;
    QTest::newRow("Nul with two extensions") << "Nul.tar.gz" << Reserved;
    QTest::newRow("PRN") << "PRN.txt" << Reserved;
    QTest::newRow("AUX") << "aux" << Reserved;
    QTest::newRow("COM1") << "COM1.dat" << Reserved;
    QTest::newRow("com9") << "com9" << Reserved;
    QTest::newRow("LPT1") << "LPT1" << Reserved;
    QTest::newRow("lpt9 with extension") << "lpt9.dat" << Reserved;
    QTest::newRow("COM with superscript one") << QStringLiteral("COM\u00b9.dat") << Reserved;
    // Cutting at the dot leaves "NUL " with a space, which must be dropped before the comparison
    // or the device goes unnoticed.
    QTest::newRow("device, spaces before the dot") << "NUL .txt" << Reserved;
    QTest::newRow("console input") << "CONIN$" << Reserved;

    // These rows keep the device check from growing too broad: the whole part before the first dot
    // has to match. "CONSOLE" merely begins with CON, "COM10" has a digit too many, and in
    // "Küche.con" the device name is only the extension.
    QTest::newRow("CONSOLE is no device") << "CONSOLE.dat" << QString();
    QTest::newRow("COM10 is no device") << "COM10.dat" << QString();
    QTest::newRow("LPT without number") << "LPT.dat" << QString();
    QTest::newRow("NULL is no device") << "NULL.dat" << QString();
    QTest::newRow("device name inside") << "con-1.dat" << QString();
    QTest::newRow("device name as extension") << "Küche.con" << QString();

    // The limit is inclusive: 255 units pass and 256 fail. The umlaut row would fail if UTF-8
    // bytes were counted, since 255 of them take 510 bytes.
    QTest::newRow("255 characters") << QString(255, QLatin1Char('n')) << QString();
    QTest::newRow("255 umlauts") << QString(255, QChar(0x00FC)) << QString();
    QTest::newRow("256 characters") << QString(256, QLatin1Char('n')) << TooLong;
    // Windows counts UTF-16 units: 128 characters beyond the BMP are 256.
    QTest::newRow("128 characters of two units each") << QString(QStringLiteral("\U0001F321")).repeated(128) << TooLong;
}

void TestWindowsNames::names()
{
    QFETCH(QString, name);
    QFETCH(QString, refusal);

    const FileOutcome outcome = WindowsNames::checkName(name);
    // An outcome converts to true on success, and its reason must then be empty; a refused name
    // needs false together with the exact text. QCOMPARE treats a null and an empty QString as
    // equal.
    QCOMPARE(bool(outcome), refusal.isEmpty());
    QCOMPARE(outcome.reason(), refusal);
}

void TestWindowsNames::errors_data()
{
    // The u suffix on the numbers below matters: a plain 32 is an int, and Qt Test rejects it for
    // a quint32 column.
    QTest::addColumn<quint32>("error");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");

    const QString path = QStringLiteral("E:/TAUVOSET.DAT");
    QTest::newRow("ERROR_SHARING_VIOLATION") << 32u << path << InUse;
    QTest::newRow("ERROR_LOCK_VIOLATION") << 33u << path << InUse;
    QTest::newRow("ERROR_USER_MAPPED_FILE") << 1224u << path << InUse;
    QTest::newRow("ERROR_FILENAME_EXCED_RANGE") << 206u << path << TooLong;
    // Error 123 does not say what is wrong with the name, so the path decides the text. Here the
    // last part has 256 + 4 = 260 units, over the limit of 255.
    QTest::newRow("ERROR_INVALID_NAME, a long name")
        << 123u << QStringLiteral("C:/Projekte/") + QString(256, QLatin1Char('n')) + QStringLiteral(".dat") << TooLong;
    // The file name "a.dat" is fine and the folder of 300 units is not, so looking at the last
    // part alone would miss the cause.
    QTest::newRow("ERROR_INVALID_NAME, a long folder")
        << 123u << QStringLiteral("C:\\") + QString(300, QLatin1Char('o')) + QStringLiteral("\\a.dat") << TooLong;
    QTest::newRow("ERROR_INVALID_NAME, a reserved character") << 123u << "C:/Projekte/Küche?.dat" << Reserved;
    QTest::newRow("ERROR_FILE_NOT_FOUND") << 2u << path << "Datei nicht gefunden";
    QTest::newRow("ERROR_PATH_NOT_FOUND") << 3u << path << "Datei nicht gefunden";
    QTest::newRow("ERROR_BAD_NET_NAME") << 67u << path << "Datei nicht gefunden";
    QTest::newRow("ERROR_ACCESS_DENIED") << 5u << path << "keine Berechtigung";
    QTest::newRow("ERROR_WRITE_PROTECT") << 19u << path << "der Datenträger ist schreibgeschützt";
    QTest::newRow("ERROR_DISK_FULL") << 112u << path << "kein Platz auf dem Datenträger";
    QTest::newRow("ERROR_HANDLE_DISK_FULL") << 39u << path << "kein Platz auf dem Datenträger";
    QTest::newRow("ERROR_DISK_QUOTA_EXCEEDED") << 1295u << path << "kein Platz auf dem Datenträger";
    QTest::newRow("ERROR_ALREADY_EXISTS") << 183u << path << "besteht schon";
    QTest::newRow("ERROR_FILE_EXISTS") << 80u << path << "besteht schon";
    QTest::newRow("ERROR_NOT_READY") << 21u << path << "kein Datenträger";
    QTest::newRow("ERROR_NETNAME_DELETED") << 64u << path << "Verbindung zum Netzlaufwerk unterbrochen";
    QTest::newRow("ERROR_TOO_MANY_OPEN_FILES") << 4u << path << "zu viele offene Dateien";
    QTest::newRow("ERROR_NOT_SAME_DEVICE") << 17u << path << "liegt auf einem anderen Datenträger";
    QTest::newRow("ERROR_IO_DEVICE") << 1117u << path << "Ein-/Ausgabefehler";
    // The number in brackets keeps an error without a text of its own identifiable, whereas 1117
    // above gets the bare text.
    QTest::newRow("ERROR_FILE_CORRUPT, no errno for it") << 1392u << path << "Ein-/Ausgabefehler (Windows-Fehler 1392)";
}

void TestWindowsNames::errors()
{
    QFETCH(quint32, error);
    QFETCH(QString, path);
    QFETCH(QString, reason);

    const FileOutcome outcome = WindowsNames::fromError(error, path);
    QVERIFY(!outcome);
    QCOMPARE(outcome.reason(), reason);
}

// The line the card tool prints after the path and the window below its
// message.
void TestWindowsNames::sharingViolationInTheWriteMessage()
{
    // writeFailure puts "nicht geschrieben: " before the reason that fromError chose for error 32.
    QCOMPARE(WindowsNames::fromError(32, QStringLiteral("C:/Projekte/küche.dat")).writeFailure(),
             QStringLiteral("nicht geschrieben: wird von einem anderen Programm verwendet"));
    // Error 0 means success, so the outcome must convert to true.
    QVERIFY(WindowsNames::fromError(0, QStringLiteral("C:/Projekte/küche.dat")));
}

void TestWindowsNames::extendedLengthPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("extended");

    // In the literals every backslash is doubled, so the expected text starts with \\?\. Windows
    // does not tidy up paths with this prefix, which is why slashes, doubled separators and dot
    // parts have to be resolved beforehand.
    QTest::newRow("drive, as Qt writes it") << "C:/Projekte/küche.dat"
                                            << "\\\\?\\C:\\Projekte\\küche.dat";
    QTest::newRow("drive, as Windows writes it") << "C:\\Projekte\\küche.dat"
                                                 << "\\\\?\\C:\\Projekte\\küche.dat";
    QTest::newRow("separators mixed") << "c:\\Projekte/Wohnung Müller\\küche.dat"
                                      << "\\\\?\\c:\\Projekte\\Wohnung Müller\\küche.dat";
    // A root keeps its final backslash, while the folder under "trailing separator" loses it.
    QTest::newRow("drive root") << "E:/"
                                << "\\\\?\\E:\\";
    QTest::newRow("card file") << "E:/TAUVOSET.DAT"
                               << "\\\\?\\E:\\TAUVOSET.DAT";
    QTest::newRow("doubled separator") << "C:/Projekte//küche.dat"
                                       << "\\\\?\\C:\\Projekte\\küche.dat";
    QTest::newRow("dot and dot-dot resolved") << "C:/Projekte/./alt/../küche.dat"
                                              << "\\\\?\\C:\\Projekte\\küche.dat";
    QTest::newRow("dot-dot above the root") << "C:/../küche.dat"
                                            << "\\\\?\\C:\\küche.dat";
    QTest::newRow("trailing separator") << "C:/Projekte/"
                                        << "\\\\?\\C:\\Projekte";

    // A share swaps its two leading separators for \\?\UNC\, with the server name following
    // directly.
    QTest::newRow("share") << "//buero-nas/Projekte/Wohnung 3/küche.dat"
                           << "\\\\?\\UNC\\buero-nas\\Projekte\\Wohnung 3\\küche.dat";
    QTest::newRow("share, backslashes") << "\\\\buero-nas\\Projekte\\küche.dat"
                                        << "\\\\?\\UNC\\buero-nas\\Projekte\\küche.dat";
    QTest::newRow("share root") << "\\\\buero-nas\\Projekte"
                                << "\\\\?\\UNC\\buero-nas\\Projekte\\";
    // The first dot-dot removes "a"; the second would remove "Projekte", but server and share
    // together form the root and stay.
    QTest::newRow("share, dot-dot stops at the share") << "//buero-nas/Projekte/a/../../küche.dat"
                                                       << "\\\\?\\UNC\\buero-nas\\Projekte\\küche.dat";
    // Without a share there is no root to extend, so the text comes back unchanged.
    QTest::newRow("server without share") << "\\\\buero-nas"
                                          << "\\\\buero-nas";

    // A path that already has the prefix must not get a second one, so converting twice does no
    // harm.
    QTest::newRow("already extended") << "\\\\?\\C:\\Projekte\\küche.dat"
                                      << "\\\\?\\C:\\Projekte\\küche.dat";
    QTest::newRow("already extended, as Qt shows it") << "//?/C:/Projekte/küche.dat"
                                                      << "\\\\?\\C:\\Projekte\\küche.dat";
    QTest::newRow("already extended share") << "\\\\?\\UNC\\buero-nas\\Projekte\\küche.dat"
                                            << "\\\\?\\UNC\\buero-nas\\Projekte\\küche.dat";
    QTest::newRow("device path") << "\\\\.\\COM1"
                                 << "\\\\.\\COM1";

    // The prefix is only valid for full paths. Relative ones get backslashes and nothing else, and
    // a leading dot-dot stays because there is no folder here to resolve it against.
    QTest::newRow("relative") << "Projekte/küche.dat"
                              << "Projekte\\küche.dat";
    QTest::newRow("relative with dot-dot") << "../küche.dat"
                                           << "..\\küche.dat";
    QTest::newRow("relative to the drive's folder") << "C:küche.dat"
                                                    << "C:küche.dat";
    QTest::newRow("relative to the current drive") << "/Projekte/küche.dat"
                                                   << "\\Projekte\\küche.dat";

    // Twelve folders of 29 characters: 358 characters in all.
    const QString folder = QStringLiteral("Wohnanlage Lindenstraße 12-14");
    QTest::newRow("beyond 260 characters")
        << QStringLiteral("C:/") + QString(folder + QLatin1Char('/')).repeated(12) + QStringLiteral("küche.dat")
        << QStringLiteral("\\\\?\\C:\\") + QString(folder + QLatin1Char('\\')).repeated(12)
               + QStringLiteral("küche.dat");
}

void TestWindowsNames::extendedLengthPaths()
{
    QFETCH(QString, path);
    QFETCH(QString, extended);
    QCOMPARE(WindowsNames::extendedLengthPath(path), extended);
}

// The guiless main creates a QCoreApplication, so the test runs without a display. The .moc file
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestWindowsNames)
#include "tst_windowsnames.moc"
