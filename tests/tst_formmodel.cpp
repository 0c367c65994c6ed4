// The parameter form's rules without widgets: interlocks, the interval rule,
// the fill and what it reports; and, for random and extreme blocks and
// edits, the same 512 bytes from FormModel as from the real window.

#include <QtTest>

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimeEdit>

#include <functional>

#include "app/MainWindow.h"
#include "params/FormModel.h"
#include "support/ModalDriver.h"
#include "support/Named.h"
#include "support/TestEnvironment.h"
#include "support/WindowFixture.h"

namespace {

// The enumerator's value is the index, so the names must stay in FormField's order. The test rows
// use the same names, which fieldNamed() turns back into fields.
const char *fieldName(FormField field)
{
    static const char *const names[] = {"Date",    "Time",     "TimeError", "Hours",    "Minutes",
                                        "Seconds", "MinTemp",  "MaxTemp",   "MinHumid", "MaxHumid",
                                        "IceTemp", "HystTemp", "HystHumid", "Name",     "Place"};
    return names[int(field)];
}

// Indexed by the enumerator as well, so a new reason needs its word at the matching place.
const char *reasonName(FormAdjustment::Reason reason)
{
    static const char *const names[] = {"clamped", "partner", "interval", "cut", "latin1", "kept"};
    return names[int(reason)];
}

// One adjustment per line: "MaxTemp partner 25 -> 31".
QStringList describe(const QVector<FormAdjustment> &adjustments)
{
    // The four values are filled in together, so a device name that contains "%1" is not expanded
    // a second time.
    QStringList lines;
    for (const FormAdjustment &a : adjustments)
        lines << QStringLiteral("%1 %2 %3 -> %4")
                     .arg(QLatin1String(fieldName(a.field)), QLatin1String(reasonName(a.reason)), a.before, a.after);
    return lines;
}

// The reverse of fieldName(), by a search up to Place, the last field. A misspelt name in a test
// row ends the program instead of testing some other field.
FormField fieldNamed(const QString &name)
{
    for (int i = 0; i <= int(FormField::Place); ++i)
        if (name == QLatin1String(fieldName(FormField(i))))
            return FormField(i);
    qFatal("no field %s", qPrintable(name));
    // Not reached, since qFatal() does not return; it gives the function a value on every path.
    return FormField::Date;
}

// A block with a few 16-bit fields or bytes changed from the default.
struct Patch
{
    // Counted in bytes from the start of the block.
    int offset;
    // The low one or two bytes are written, so negative 16-bit numbers are given in their stored
    // form, such as 0xFF39 for -199.
    int value;
    int width; // 1 or 2 bytes
};

// Writes 16-bit values low byte first: 9000 is 0x2328, so offset 56 gets 0x28 and offset 57 gets
// 0x23. Where two patches overlap, the later one wins.
ParameterBlock patched(const QVector<Patch> &patches)
{
    QByteArray bytes = ParameterBlock::defaultBlock().toByteArray();
    for (const Patch &p : patches) {
        bytes[p.offset] = char(p.value & 0xFF);
        if (p.width == 2)
            bytes[p.offset + 1] = char((p.value >> 8) & 0xFF);
    }
    return ParameterBlock::fromBytes(bytes);
}

// What a freshly built window's form shows before anything is loaded.
ParameterValues freshFormValues()
{
    // What is not set here keeps the defaults of ParameterValues. The maximums sit one above the
    // minimums, the closest the form's rules let them come.
    ParameterValues v;
    v.year = 2000;
    v.month = 1;
    v.day = 1;
    v.timeError = -199;
    v.interval = 0;
    v.minTemp = 0;
    v.maxTemp = 1;
    v.minHumid = 10;
    v.maxHumid = 11;
    return v;
}

// The window's control for each field, in FormField's order.
const char *const ControlNames[] = {"editDate",     "editTime",      "spinTimeError",  "spinHour",      "spinMinute",
                                    "spinSecond",   "slideMinTemp",  "slideMaxTemp",   "slideMinHumid", "slideMaxHumid",
                                    "slideIceTemp", "slideHystTemp", "slideHystHumid", "editName",      "editPlace"};

// Finds the widget through ControlNames, whose order must therefore match FormField as well.
QWidget *control(const QWidget *window, FormField field)
{
    return named<QWidget>(window, ControlNames[int(field)]);
}

// Relies on the numeric fields standing together in the enumeration; a field inserted between
// these two would be taken for a number.
bool isNumericField(FormField field)
{
    return field >= FormField::TimeError && field <= FormField::HystHumid;
}

// Meant for numeric fields, whose controls are either sliders or spin boxes. Date, time and texts
// have neither and must not be passed.
int controlValue(const QWidget *window, FormField field)
{
    QWidget *w = control(window, field);
    if (auto *slider = qobject_cast<QSlider *>(w))
        return slider->value();
    return qobject_cast<QSpinBox *>(w)->value();
}

// The control clamps the value to its own range and signals a change only if the value differs
// from before. The window's rules hang on that signal, so they run just as they would for a user.
void setControlValue(const QWidget *window, FormField field, int value)
{
    QWidget *w = control(window, field);
    if (auto *slider = qobject_cast<QSlider *>(w))
        slider->setValue(value);
    else
        qobject_cast<QSpinBox *>(w)->setValue(value);
}

QDateEdit *dateEdit(const QWidget *window)
{
    return named<QDateEdit>(window, "editDate");
}

QTimeEdit *timeEdit(const QWidget *window)
{
    return named<QTimeEdit>(window, "editTime");
}

// Gives null for a field whose control is not a line edit; the callers pass Name and Place.
QLineEdit *lineEdit(const QWidget *window, FormField field)
{
    return qobject_cast<QLineEdit *>(control(window, field));
}

// What the window's form shows, as FormModel's starting point.
ParameterValues formValues(const QWidget *window)
{
    ParameterValues v;
    const QDate date = dateEdit(window)->date();
    const QTime time = timeEdit(window)->time();
    v.year = date.year();
    v.month = date.month();
    v.day = date.day();
    v.hour = time.hour();
    v.minute = time.minute();
    v.timeError = controlValue(window, FormField::TimeError);
    // The three boxes become one number of seconds: 1 h 30 min 0 s gives 5400.
    v.interval = controlValue(window, FormField::Hours) * 3600 + controlValue(window, FormField::Minutes) * 60
                 + controlValue(window, FormField::Seconds);
    v.minTemp = controlValue(window, FormField::MinTemp);
    v.maxTemp = controlValue(window, FormField::MaxTemp);
    v.minHumid = controlValue(window, FormField::MinHumid);
    v.maxHumid = controlValue(window, FormField::MaxHumid);
    v.iceTemp = controlValue(window, FormField::IceTemp);
    v.hystTemp = controlValue(window, FormField::HystTemp);
    v.hystHumid = controlValue(window, FormField::HystHumid);
    v.name = lineEdit(window, FormField::Name)->text();
    v.place = lineEdit(window, FormField::Place)->text();
    return v;
}

// The values hold just hour and minute, so the edit's full time, seconds included, is handed over
// separately. Starting from the window's present state matters because a fill can keep old values
// and move partners.
FormModel modelOf(const QWidget *window)
{
    FormModel model(formValues(window));
    model.setTime(timeEdit(window)->time());
    return model;
}

// The fill as the form's steps describe it, applied one by one to the real
// controls, whose own clamping and signals do the rest; then the interval
// rule once more.
void fillStepByStep(QWidget *window, const ParameterBlock &block)
{
    // The order of the steps decides the outcome. With the form at 5/25 and a block of 30/20, the
    // minimum first pushes the maximum to 31, then the maximum 20 pulls the minimum down to 19.
    const ParameterValues v = block.decode();
    const QDate date(v.year, v.month, v.day);
    // A date the calendar does not know leaves the edit as it was, and so does an invalid time
    // below.
    if (date.isValid())
        dateEdit(window)->setDate(date);
    const QTime time(v.hour, v.minute, 0);
    if (time.isValid())
        timeEdit(window)->setTime(time);
    setControlValue(window, FormField::TimeError, v.timeError);
    // 9000 seconds are split into 2 h, 30 min and 0 s. The hours go first, so the rule they
    // trigger still meets the old minutes and seconds.
    setControlValue(window, FormField::Hours, v.interval / 3600);
    setControlValue(window, FormField::Minutes, (v.interval % 3600) / 60);
    setControlValue(window, FormField::Seconds, v.interval % 60);
    setControlValue(window, FormField::MinTemp, v.minTemp);
    setControlValue(window, FormField::MaxTemp, v.maxTemp);
    setControlValue(window, FormField::MinHumid, v.minHumid);
    setControlValue(window, FormField::MaxHumid, v.maxHumid);
    setControlValue(window, FormField::IceTemp, v.iceTemp);
    setControlValue(window, FormField::HystTemp, v.hystTemp);
    setControlValue(window, FormField::HystHumid, v.hystHumid);
    lineEdit(window, FormField::Name)->setText(v.name);
    lineEdit(window, FormField::Place)->setText(v.place);
    // A box that is set to the value it already has sends no signal. Boxes at 0:00:00 filled with
    // an interval of 0 would stay there without this call.
    QMetaObject::invokeMethod(window, "s_intervalChanged", Q_ARG(int, 0));
}

// The seed of the random cases: a new one each run, or the one
// FORM_PROPERTY_SEED gives, so that a failure can be repeated; it is
// printed at the start, and every failure names it. A value that is not
// a seed is refused (false) rather than replaced by a new one, which
// would pass for the repeat of a failure.
bool propertySeed(quint32 *seed)
{
    // An empty variable counts as not set.
    const QString given = qEnvironmentVariable("FORM_PROPERTY_SEED");
    // Starts as true because a generated seed skips the conversion. "abc", "-1" or a number beyond
    // 32 bits turns it false.
    bool ok = true;
    *seed = given.isEmpty() ? QRandomGenerator::system()->generate() : given.toUInt(&ok);
    if (ok)
        qInfo("FORM_PROPERTY_SEED=%u", *seed);
    return ok;
}

// Draws from the generator in a fixed sequence that depends on the seed alone. An added or removed
// draw changes what an old seed produces from there on.
QByteArray randomBlockBytes(QRandomGenerator &rng)
{
    QByteArray bytes(ParameterBlock::Size, '\0');
    for (char &b : bytes)
        b = char(rng.bounded(256));
    // Random bytes would hardly ever begin with the magic by themselves.
    bytes.replace(0, ParameterBlock::MagicLength, ParameterBlock::CurrentMagic);
    // Half the time a readable clock and limits inside or near their
    // ranges, so that the rules, not only the clamps, get their turn.
    if (rng.bounded(2)) {
        // The bounds go just past the valid values: months 0 to 13, days 0 to 32, hours 0 to 24
        // and minutes 0 to 60. Month 13 is stored as 0x13 and has to be refused as a date.
        bytes[ParameterBlock::ClockYearOffset] = char(toBcd(rng.bounded(100)));
        bytes[ParameterBlock::ClockMonthOffset] = char(toBcd(rng.bounded(14)));
        bytes[ParameterBlock::ClockDayOffset] = char(toBcd(rng.bounded(33)));
        bytes[ParameterBlock::ClockHourOffset] = char(toBcd(rng.bounded(25)));
        bytes[ParameterBlock::ClockMinuteOffset] = char(toBcd(rng.bounded(61)));
    }
    if (rng.bounded(2)) {
        const int offsets[] = {ParameterBlock::MinTempOffset,  ParameterBlock::MaxTempOffset,
                               ParameterBlock::MinHumidOffset, ParameterBlock::MaxHumidOffset,
                               ParameterBlock::IceTempOffset,  ParameterBlock::HystHumidOffset};
        for (int offset : offsets) {
            // Hundredths from -2000 to 8999. Three times out of four the value is a whole number
            // of units; otherwise up to 99 hundredths are added to exercise the rounding.
            const int value = (rng.bounded(110) - 20) * 100 + (rng.bounded(4) ? 0 : rng.bounded(100));
            // Low byte first, and a negative value in two's complement: -500 is stored as 0x0C,
            // 0xFE.
            bytes[offset] = char(value & 0xFF);
            bytes[offset + 1] = char((value >> 8) & 0xFF);
        }
        // Stored in hundredths but shown in tenths: 599 becomes 59 tenths and is clamped to 50.
        // The number is never negative, so its high byte needs no mask.
        const int hystTemp = rng.bounded(600);
        bytes[ParameterBlock::HystTempOffset] = char(hystTemp & 0xFF);
        bytes[ParameterBlock::HystTempOffset + 1] = char(hystTemp >> 8);
        // Reaches past the longest interval of 7200 seconds.
        const int interval = rng.bounded(8000);
        bytes[ParameterBlock::IntervalOffset] = char(interval & 0xFF);
        bytes[ParameterBlock::IntervalOffset + 1] = char(interval >> 8);
        // From -250 to 249, so the lower limit of -199 is crossed now and then.
        const int timeError = rng.bounded(500) - 250;
        bytes[ParameterBlock::TimeErrorOffset] = char(timeError & 0xFF);
        bytes[ParameterBlock::TimeErrorOffset + 1] = char((timeError >> 8) & 0xFF);
    }
    // Texts shorter than their field now and then.
    if (rng.bounded(2))
        bytes[ParameterBlock::NameOffset + rng.bounded(ParameterBlock::NameLength)] = '\0';
    // Decided apart from the name, so a block can have one short text and one full one. The
    // position stays inside the field, and a zero at its first byte makes the text empty.
    if (rng.bounded(2))
        bytes[ParameterBlock::PlaceOffset + rng.bounded(ParameterBlock::PlaceLength)] = '\0';
    return bytes;
}

// Every field of the default block at its extremes and at the edges of its
// control's range; the clock's bytes only when asked for.
enum Clock { WithClock, WithoutClock };
QVector<QByteArray> extremeBlocks(Clock clock)
{
    QVector<QVector<Patch>> patches;
    // The five clock bytes lie next to each other. The values sit at the limits of month (0x12,
    // 0x13), hour (0x23, 0x24), day and minute, with some such as 0x0A and 0x9A that are not two
    // decimal digits.
    for (int offset = ParameterBlock::ClockYearOffset; offset <= ParameterBlock::ClockMinuteOffset; ++offset)
        for (int value : {0x00, 0x01, 0x09, 0x0A, 0x12, 0x13, 0x23, 0x24, 0x29, 0x30, 0x31, 0x32, 0x59, 0x60, 0x99,
                          0x9A, 0xA0, 0xFF})
            patches.append({{offset, value, 1}});
    // 29 February in the default block's year 2015, which has no such day; the next patch sets
    // 2016, which has one.
    patches.append({{ParameterBlock::ClockMonthOffset, 0x02, 1}, {ParameterBlock::ClockDayOffset, 0x29, 1}});
    patches.append({{ParameterBlock::ClockYearOffset, 0x16, 1},
                    {ParameterBlock::ClockMonthOffset, 0x02, 1},
                    {ParameterBlock::ClockDayOffset, 0x29, 1}});
    // Has to stand between the clock patches and the rest, since it drops whatever was collected
    // so far.
    if (clock == WithoutClock)
        patches.clear();
    // These six fields are stored in hundredths and can share one list of values.
    const int limitOffsets[] = {ParameterBlock::MinTempOffset,  ParameterBlock::MaxTempOffset,
                                ParameterBlock::MinHumidOffset, ParameterBlock::MaxHumidOffset,
                                ParameterBlock::IceTempOffset,  ParameterBlock::HystHumidOffset};
    // Pairs such as 99 and 100 or 3999 and 4000 lie on either side of a whole unit. The large ones
    // are negative when read as signed: 0xF830 is -2000, 0xFE0C is -500 and 0xFF9D is -99.
    for (int offset : limitOffsets)
        for (int value : {0,    99,   100,  999,  1000,   1099,   1100,   3900,   3999,   4000,   4100,  5000,
                          5100, 8900, 9000, 9100, 0x7FFF, 0x8000, 0xF830, 0xF82F, 0xFE0C, 0xFF9D, 0xFFFF})
            patches.append({{offset, value, 2}});
    // 509 hundredths still give 50 tenths, the top of the range; 510 give 51 and are clamped.
    for (int value : {0, 9, 10, 500, 509, 510, 0x7FFF, 0x8000, 0xFFFF})
        patches.append({{ParameterBlock::HystTempOffset, value, 2}});
    // The edges of minute and hour, and combinations the interval rule forbids: 3661 is 1:01:01,
    // where the seconds must go, and 7201 is 2:00:01, above two full hours.
    for (int value :
         {0, 1, 59, 60, 61, 3599, 3600, 3601, 3659, 3660, 3661, 7199, 7200, 7201, 9000, 10800, 0x7FFF, 0xFFFF})
        patches.append({{ParameterBlock::IntervalOffset, value, 2}});
    // 0xFF39 is -199, the lowest correction the form takes, and 0xFF38 is one below it.
    for (int value : {0, 199, 200, 0xFF39, 0xFF38, 0x7FFF, 0x8000, 0xFFFF})
        patches.append({{ParameterBlock::TimeErrorOffset, value, 2}});
    // The minimum over the maximum, and both at the far ends.
    patches.append({{ParameterBlock::MinTempOffset, 3000, 2}, {ParameterBlock::MaxTempOffset, 2000, 2}});
    // The maximum of 0 is clamped to 11 and then pulls the minimum down to 10.
    patches.append({{ParameterBlock::MinHumidOffset, 0xFFFF, 2}, {ParameterBlock::MaxHumidOffset, 0, 2}});
    // The maximum cannot be 0 and is clamped to 1, which leaves the minimum at 0.
    patches.append({{ParameterBlock::MinTempOffset, 0, 2}, {ParameterBlock::MaxTempOffset, 0, 2}});

    QVector<QByteArray> blocks;
    // The block comes by value, so the defaults stay untouched for the next call. Padding with
    // zeros makes a text as long as its field; a shorter replacement would shift the bytes behind
    // it.
    const auto withTexts = [&blocks](QByteArray bytes, const QByteArray &name, const QByteArray &place) {
        bytes.replace(ParameterBlock::NameOffset, ParameterBlock::NameLength,
                      name.leftJustified(ParameterBlock::NameLength, '\0'));
        bytes.replace(ParameterBlock::PlaceOffset, ParameterBlock::PlaceLength,
                      place.leftJustified(ParameterBlock::PlaceLength, '\0'));
        blocks.append(bytes);
    };
    for (const QVector<Patch> &p : patches)
        blocks.append(patched(p).toByteArray());
    const QByteArray defaults = ParameterBlock::defaultBlock().toByteArray();
    withTexts(defaults, QByteArray(), QByteArray());
    // Fields filled to the last byte have no zero to end them; the texts one byte shorter, further
    // down, have exactly one.
    withTexts(defaults, QByteArray(48, '\xFF'), QByteArray(16, '\xFF'));
    withTexts(defaults, QByteArray(48, 'n'), QByteArray(16, 'p'));
    withTexts(defaults, QByteArray(47, 'n'), QByteArray(15, 'p'));
    // Control characters, line breaks and bytes from the upper half of Latin-1, to see that the
    // line edits and the model treat them alike.
    withTexts(defaults, QByteArray("\x01\t\n\r\x7F\x80\x9F\xA0\xAD\xE4\xFF"), QByteArray("\n\n\r"));
    return blocks;
}

// Mixes plain letters, Latin-1 characters, some outside Latin-1 and one that takes two UTF-16
// units.
QString randomText(QRandomGenerator &rng)
{
    static const QString alphabet = QString::fromUtf8("aZ 9äÿ€Ω\u00A0\t") + QString::fromUtf8("\xF0\x9D\x84\x9E");
    // Up to 60 units, which is more than the 48 of the name and the 16 of the place, so cutting is
    // tested too.
    const int length = rng.bounded(61);
    QString text;
    // The text can end one unit longer than asked for, when the two-unit character is added at the
    // last place.
    while (text.size() < length) {
        // The index stops at the first half of the pair, which stands for the whole character. The
        // second half is not drawn alone, so no broken pair arises.
        const int i = rng.bounded(alphabet.size() - 1);
        // The last two units are one character outside the BMP.
        text += i == alphabet.size() - 2 ? alphabet.right(2) : QString(alphabet.at(i));
    }
    return text;
}

// Gives an empty string for equal arrays. In the messages the first argument is called the
// window's and the second the model's, so the order of the arguments matters.
QString hexDifferences(const QByteArray &actual, const QByteArray &expected)
{
    QStringList lines;
    // Stops after eight differing bytes, enough to recognise a field without printing the block.
    for (int i = 0; i < qMin(actual.size(), expected.size()) && lines.size() < 8; ++i)
        if (actual.at(i) != expected.at(i))
            lines << QStringLiteral("offset %1: window %2, model %3")
                         .arg(i)
                         .arg(quint8(actual.at(i)), 2, 16, QLatin1Char('0'))
                         .arg(quint8(expected.at(i)), 2, 16, QLatin1Char('0'));
    if (actual.size() != expected.size())
        lines << QStringLiteral("sizes %1 and %2").arg(actual.size()).arg(expected.size());
    return lines.join(QLatin1String("; "));
}

// A file that cannot be opened gives an empty array, which then differs from a built block in its
// size.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Replaces the old content, and fails if fewer bytes were taken than given. The file is closed on
// return, before a window opens it.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Test columns pass their values through QVariant, which needs these types declared. The macro
// specialises a Qt template and therefore has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QVector<Patch>)
Q_DECLARE_METATYPE(ParameterValues)

class TestFormModel : public QObject
{
    Q_OBJECT

public:
    // Called before the application object exists, so the windows built later already find the
    // test environment.
    static void initMain() { prepareTestEnvironment(); }

private slots:
    void userChanges_data();
    void userChanges();
    void intervalRule_data();
    void intervalRule();
    void fill_data();
    void fill();
    void texts_data();
    void texts();
    void clock();
    void defaultBlockRoundTrips();
    void builtBlockOpensAsItself_data();
    void builtBlockOpensAsItself();

    void rangesMatchTheWindow();
    void windowAgreesOnOpenedBlocksAndEdits();
    void windowAgreesOnStoredBlocks();
};

// A user moving one control: the value it ends at, every value the rules
// moved, and what the model reports.
void TestFormModel::userChanges_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<QList<int>>("limits"); // minTemp, maxTemp, minHumid, maxHumid afterwards
    QTest::addColumn<QStringList>("report");

    // The default form: 5/25 °C, 45/55 %.
    QTest::newRow("min temp over max pushes max")
        << "MinTemp" << 30 << QList<int>{30, 31, 45, 55} << QStringList{"MaxTemp partner 25 -> 31"};
    QTest::newRow("min temp onto max pushes max")
        << "MinTemp" << 25 << QList<int>{25, 26, 45, 55} << QStringList{"MaxTemp partner 25 -> 26"};
    QTest::newRow("min temp below max leaves it") << "MinTemp" << 24 << QList<int>{24, 25, 45, 55} << QStringList{};
    QTest::newRow("max temp onto min pulls min")
        << "MaxTemp" << 5 << QList<int>{4, 5, 45, 55} << QStringList{"MinTemp partner 5 -> 4"};
    // The report keeps the order of events: -3 is first raised to 1, and that 1 then pulls the
    // minimum from 5 to 0, because the minimum must stay below it.
    QTest::newRow("max temp below its range clamps, then pulls min")
        << "MaxTemp" << -3 << QList<int>{0, 1, 45, 55}
        << QStringList{"MaxTemp clamped -3 -> 1", "MinTemp partner 5 -> 0"};
    // Likewise from the other side: 650 comes down to 39, the highest minimum, and the maximum
    // follows to 40.
    QTest::newRow("min temp above its range clamps, then pushes max")
        << "MinTemp" << 650 << QList<int>{39, 40, 45, 55}
        << QStringList{"MinTemp clamped 650 -> 39", "MaxTemp partner 25 -> 40"};
    QTest::newRow("min humid over max pushes max")
        << "MinHumid" << 89 << QList<int>{5, 25, 89, 90} << QStringList{"MaxHumid partner 55 -> 90"};
    QTest::newRow("max humid onto min pulls min")
        << "MaxHumid" << 45 << QList<int>{5, 25, 44, 45} << QStringList{"MinHumid partner 45 -> 44"};
    QTest::newRow("max humid at its bottom")
        << "MaxHumid" << 11 << QList<int>{5, 25, 10, 11} << QStringList{"MinHumid partner 45 -> 10"};
    QTest::newRow("frost above the minimum moves nothing")
        << "IceTemp" << 20 << QList<int>{5, 25, 45, 55} << QStringList{};
    QTest::newRow("frost clamps") << "IceTemp" << -21 << QList<int>{5, 25, 45, 55}
                                  << QStringList{"IceTemp clamped -21 -> -20"};
    // The model counts this field in tenths, so 51 is reported as 5.1 and the limit of 50 as 5.0.
    QTest::newRow("hysteresis clamps in tenths")
        << "HystTemp" << 51 << QList<int>{5, 25, 45, 55} << QStringList{"HystTemp clamped 5.1 -> 5.0"};
    // The lowest value a signed 16-bit field can hold.
    QTest::newRow("correction clamps") << "TimeError" << -32768 << QList<int>{5, 25, 45, 55}
                                       << QStringList{"TimeError clamped -32768 -> -199"};
    QTest::newRow("unchanged value runs no rule") << "MaxTemp" << 25 << QList<int>{5, 25, 45, 55} << QStringList{};
}

void TestFormModel::userChanges()
{
    QFETCH(QStringList, report);
    QFETCH(QString, field);
    QFETCH(int, value);
    QFETCH(QList<int>, limits);

    FormModel model;
    const FormField moved = fieldNamed(field);
    const FormModel::Range range = FormModel::rangeOf(moved);
    model.setValue(moved, value);
    // The expected value comes from the model's own range, so a row names just what the user asked
    // for. rangesMatchTheWindow() checks those ranges against the controls.
    QCOMPARE(model.value(moved), qBound(range.minimum, value, range.maximum));
    // Looks at both pairs, so a rule that moved the humidity along with the temperature would be
    // noticed.
    QCOMPARE((QList<int>{model.value(FormField::MinTemp), model.value(FormField::MaxTemp),
                         model.value(FormField::MinHumid), model.value(FormField::MaxHumid)}),
             limits);
    // Joined into one string, so that a failure prints both reports whole instead of the first
    // differing entry.
    QCOMPARE(describe(model.takeAdjustments()).join(QLatin1String("; ")), report.join(QLatin1String("; ")));
    // Taking the adjustments also empties the list; otherwise the next report would repeat old
    // entries.
    QVERIFY(model.takeAdjustments().isEmpty());
}

// The rows spell out the rule: at least 1 second, at most 2 hours, nothing beside the full 2
// hours, and no seconds beside minutes. Seconds beside a lone hour are allowed.
void TestFormModel::intervalRule_data()
{
    QTest::addColumn<QList<int>>("start"); // hours, minutes, seconds
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("value");
    QTest::addColumn<QList<int>>("result");
    QTest::addColumn<QStringList>("report");

    QTest::newRow("minutes to 0 leaves 1 second")
        << QList<int>{0, 1, 0} << "Minutes" << 0 << QList<int>{0, 0, 1} << QStringList{"Seconds interval 0 -> 1"};
    // The box just changed is the one corrected: the 30 seconds give way to the 5 minutes already
    // there.
    QTest::newRow("seconds with minutes snap back")
        << QList<int>{0, 5, 0} << "Seconds" << 30 << QList<int>{0, 5, 0} << QStringList{"Seconds interval 30 -> 0"};
    QTest::newRow("1 h 30 s is allowed") << QList<int>{1, 0, 0} << "Seconds" << 30 << QList<int>{1, 0, 30}
                                         << QStringList{};
    QTest::newRow("2 h clears minutes") << QList<int>{0, 30, 0} << "Hours" << 2 << QList<int>{2, 0, 0}
                                        << QStringList{"Minutes interval 30 -> 0"};
    QTest::newRow("2 h clears seconds") << QList<int>{0, 0, 45} << "Hours" << 2 << QList<int>{2, 0, 0}
                                        << QStringList{"Seconds interval 45 -> 0"};
    // Clearing the minutes re-enters the rule, which clears the seconds
    // before the outer run gets to them.
    QTest::newRow("2 h over minutes and seconds clears both, minutes first")
        << QList<int>{1, 5, 30} << "Hours" << 2 << QList<int>{2, 0, 0}
        << QStringList{"Minutes interval 5 -> 0", "Seconds interval 30 -> 0"};
    // The clamp comes first and counts as a change of the hours from 0 to 2, which then clears the
    // minutes.
    QTest::newRow("hours clamp to 2, then the rule runs")
        << QList<int>{0, 30, 0} << "Hours" << 18 << QList<int>{2, 0, 0}
        << QStringList{"Hours clamped 18 -> 2", "Minutes interval 30 -> 0"};
    QTest::newRow("hour back to 0 with nothing else")
        << QList<int>{1, 0, 0} << "Hours" << 0 << QList<int>{0, 0, 1} << QStringList{"Seconds interval 0 -> 1"};
    // The reverse of the seconds that snap back: here the newly set minutes stay and the older
    // seconds go.
    QTest::newRow("minutes onto 1 h 30 s clear the seconds")
        << QList<int>{1, 0, 30} << "Minutes" << 7 << QList<int>{1, 7, 0} << QStringList{"Seconds interval 30 -> 0"};
}

void TestFormModel::intervalRule()
{
    QFETCH(QStringList, report);
    QFETCH(QList<int>, start);
    QFETCH(QString, box);
    QFETCH(int, value);
    QFETCH(QList<int>, result);

    ParameterValues v = ParameterBlock::defaultBlock().decode();
    // 1:05:30 becomes 3930. That start already breaks the rule, and its row expects the seconds to
    // go when the hours change, not when the model is made.
    v.interval = start.at(0) * 3600 + start.at(1) * 60 + start.at(2);
    FormModel model(v);
    model.setValue(fieldNamed(box), value);
    const FormModel::Interval i = model.interval();
    QCOMPARE((QList<int>{i.hours, i.minutes, i.seconds}), result);
    // Applying the rule to its own result must change nothing.
    QCOMPARE(FormModel::normaliseInterval(i), i);
    QCOMPARE(describe(model.takeAdjustments()).join(QLatin1String("; ")), report.join(QLatin1String("; ")));
}

// Opening a block: where each field ends and what the model reports, from
// the default form unless the row starts from a fresh window's form.
void TestFormModel::fill_data()
{
    // The offsets in the patches are plain numbers: 20 to 24 belong to the clock, 32 and 34 to the
    // temperature limits, 40 to the frost limit, 52 to the temperature hysteresis, 56 to the
    // interval and 58 to the correction.
    QTest::addColumn<QVector<Patch>>("patches");
    QTest::addColumn<bool>("freshForm");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QStringList>("report");

    // fill() skips the value comparison for a row that expects 0. The rows for date and time use
    // this, as those fields have no single number, and are judged by their report.
    const int none = 0;
    QTest::newRow("default block changes nothing") << QVector<Patch>{} << false << "MinTemp" << 5 << QStringList{};
    QTest::newRow("interval 9000 ends at 2 h")
        << QVector<Patch>{{56, 9000, 2}} << false << "Minutes" << 0
        << QStringList{"Minutes interval 30 -> 0", "Minutes interval 30 -> 0"}; // by the hours, then by the minutes
    // 65535 seconds are 18:12:15. The hours are cut to 2 and clear the form's old 30 minutes; then
    // the 12 minutes and the 15 seconds arrive and are cleared in turn.
    QTest::newRow("interval 65535 clamps the hours")
        << QVector<Patch>{{56, 65535, 2}} << false << "Hours" << 2
        << QStringList{"Hours clamped 18 -> 2", "Minutes interval 30 -> 0", "Minutes interval 12 -> 0",
                       "Seconds interval 15 -> 0"};
    QTest::newRow("interval 0 on the default form gives 1 s")
        << QVector<Patch>{{56, 0, 2}} << false << "Seconds" << 1
        << QStringList{"Seconds interval 0 -> 1", "Seconds interval 0 -> 1"}; // by the minutes, then by the seconds
    // No box changes, so only the rule run after the fill corrects it.
    QTest::newRow("interval 0 on a fresh form gives 1 s")
        << QVector<Patch>{{56, 0, 2}} << true << "Seconds" << 1
        << QStringList{"MaxTemp partner 1 -> 6", "MaxHumid partner 11 -> 46", "Seconds interval 0 -> 1"};
    // The minimum goes in first and pushes the maximum from 25 to 31; the block's maximum of 20
    // then pulls the minimum from 30 to 19. The maximum wins because it comes later.
    QTest::newRow("min 30 over max 20 ends 19/20")
        << QVector<Patch>{{32, 3000, 2}, {34, 2000, 2}} << false << "MinTemp" << 19
        << QStringList{"MaxTemp partner 25 -> 31", "MinTemp partner 30 -> 19"};
    // 0xFE0C is 65036 when unsigned, 650 whole degrees, cut to 39. That pushes the maximum to 40,
    // until the block's own maximum of 25 pulls the minimum to 24.
    QTest::newRow("negative min temp reads unsigned, clamps, then yields to max")
        << QVector<Patch>{{32, 0xFE0C, 2}} << false << "MinTemp" << 24
        << QStringList{"MinTemp clamped 650 -> 39", "MaxTemp partner 25 -> 40", "MinTemp partner 39 -> 24"};
    // The frost limit is read as signed, unlike the minimum temperature: 0x8000 is -32768
    // hundredths, which gives -327 degrees before the clamp.
    QTest::newRow("frost -500.00 °C clamps")
        << QVector<Patch>{{40, 0x8000, 2}} << false << "IceTemp" << -20 << QStringList{"IceTemp clamped -327 -> -20"};
    // -199 hundredths give -1, not -2; rounding down would fail this row.
    QTest::newRow("frost -199 truncates toward zero")
        << QVector<Patch>{{40, 0xFF39, 2}} << false << "IceTemp" << -1 << QStringList{};
    // 65535 hundredths are 6553 tenths, shown as 655.3.
    QTest::newRow("hysteresis 0xFFFF clamps")
        << QVector<Patch>{{52, 0xFFFF, 2}} << false << "HystTemp" << 50 << QStringList{"HystTemp clamped 655.3 -> 5.0"};
    QTest::newRow("correction -32768 clamps") << QVector<Patch>{{58, 0x8000, 2}} << false << "TimeError" << -199
                                              << QStringList{"TimeError clamped -32768 -> -199"};
    // The month reads as 13, which no calendar has, so the form's whole date stays, day and year
    // included.
    QTest::newRow("month 0x13 keeps the date") << QVector<Patch>{{21, 0x13, 1}} << false << "Date" << none
                                               << QStringList{"Date kept 2015-13-15 -> 2015-12-15"};
    // 0x1A is not two decimal digits; it reads as 255 and makes the date invalid.
    QTest::newRow("month 0x1A keeps the date") << QVector<Patch>{{21, 0x1A, 1}} << false << "Date" << none
                                               << QStringList{"Date kept 2015-255-15 -> 2015-12-15"};
    QTest::newRow("minute 0x60 keeps the time")
        << QVector<Patch>{{24, 0x60, 1}} << false << "Time" << none << QStringList{"Time kept 15:60 -> 15:17"};
    // The same 255 is accepted as a year, because 2000 + 255 gives a valid date, so nothing is
    // reported.
    QTest::newRow("year 0xFF reads 2255") << QVector<Patch>{{20, 0xFF, 1}} << false << "Date" << none << QStringList{};
    // The maximums start at 1 and 11, below the block's minimums of 5 and 45. They are first
    // pushed to 6 and 46 and then set to the block's 25 and 55, which needs no further correction.
    QTest::newRow("fresh form: minimums push their maximums on the way")
        << QVector<Patch>{} << true << "MaxHumid" << 55
        << QStringList{"MaxTemp partner 1 -> 6", "MaxHumid partner 11 -> 46"};
}

void TestFormModel::fill()
{
    QFETCH(QStringList, report);
    QFETCH(QVector<Patch>, patches);
    QFETCH(bool, freshForm);
    QFETCH(QString, field);
    QFETCH(int, expected);

    FormModel model = freshForm ? FormModel(freshFormValues()) : FormModel();
    model.fill(patched(patches));
    if (expected != 0)
        QCOMPARE(model.value(fieldNamed(field)), expected);
    QCOMPARE(describe(model.takeAdjustments()).join(QLatin1String("; ")), report.join(QLatin1String("; ")));

    // Whatever was stored, the form ends in a state its rules accept.
    const FormModel::Interval i = model.interval();
    QCOMPARE(FormModel::normaliseInterval(i), i);
    // One second to two hours, the bounds of the interval rule in seconds.
    QVERIFY(i.total() >= 1 && i.total() <= 7200);
    QVERIFY(model.value(FormField::MinTemp) < model.value(FormField::MaxTemp));
    QVERIFY(model.value(FormField::MinHumid) < model.value(FormField::MaxHumid));
}

void TestFormModel::texts_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    // What the field shows after the text was set, as opposed to the bytes the block gets.
    QTest::addColumn<QString>("held");
    // The bytes up to the padding; texts() checks that zeros follow to the end of the field.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QStringList>("report");

    const QString omega = QString::fromUtf8("Büro Ω5");
    QTest::newRow("Latin-1 text is kept") << "Name" << QString::fromUtf8("Gerät") << QString::fromUtf8("Gerät")
                                          << QByteArray("Ger\xE4t") << QStringList{};
    // Omega has no Latin-1 equivalent. The field goes on showing it, the block gets "?", and this
    // loss is reported.
    QTest::newRow("omega becomes ?") << "Place" << omega << omega << QByteArray("B\xFCro ?5")
                                     << QStringList{QString::fromUtf8("Place latin1 Büro Ω5 -> Büro ?5")};
    // The line edit keeps what was typed; the device gets the plain
    // equivalent, which is no loss to report.
    QTest::newRow("en dash and euro stored plain")
        << "Name" << QString::fromUtf8("Whg 01 – Müller 5 €") << QString::fromUtf8("Whg 01 – Müller 5 €")
        << QByteArray("Whg 01 - M\xFCller 5 EUR") << QStringList{};
    // The 15 characters fit the field, but the ellipsis becomes three dots and makes 17 bytes, so
    // the last one is cut off. The literal is split after \xFC because the d that follows would be
    // read as another hex digit.
    QTest::newRow("an equivalent longer than the field is cut")
        << "Place" << QString::fromUtf8("Haus 3 … Südost") << QString::fromUtf8("Haus 3 … Südost")
        << QByteArray("Haus 3 ... S\xFC"
                      "dos")
        << QStringList{QString::fromUtf8("Place cut Haus 3 … Südost -> Haus 3 ... Südos")};
    QTest::newRow("place cut at 16") << "Place" << QString(17, QLatin1Char('p')) << QString(16, QLatin1Char('p'))
                                     << QByteArray(16, 'p')
                                     << QStringList{"Place cut " + QString(17, QLatin1Char('p')) + " -> "
                                                    + QString(16, QLatin1Char('p'))};
    // Exactly the field's length: nothing is cut, and no zero follows in the block.
    QTest::newRow("name of 48 is whole") << "Name" << QString(48, QLatin1Char('n')) << QString(48, QLatin1Char('n'))
                                         << QByteArray(48, 'n') << QStringList{};
    // The line edit counts UTF-16 units: 30 characters outside the BMP are
    // 60 units, cut to 48 units, which the block stores as 24 "?".
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");
    QTest::newRow("characters outside the BMP count twice")
        << "Name" << clef.repeated(30) << clef.repeated(24) << QByteArray(24, '?')
        << QStringList{"Name cut " + clef.repeated(30) + " -> " + clef.repeated(24),
                       "Name latin1 " + clef.repeated(24) + " -> " + QString(24, QLatin1Char('?'))};
}

void TestFormModel::texts()
{
    QFETCH(QStringList, report);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);

    FormModel model;
    const FormField f = fieldNamed(field);
    model.setText(f, text);
    // QTEST compares with the column of that name in the current row, so "held" needs no fetching.
    QTEST(model.text(f), "held");
    const int offset = f == FormField::Name ? ParameterBlock::NameOffset : ParameterBlock::PlaceOffset;
    // Takes the whole field from the block, 48 or 16 bytes, whatever the length of the text.
    const QByteArray bytes = model.build().toByteArray().mid(offset, FormModel::maxLengthOf(f));
    QCOMPARE(bytes.left(stored.size()), stored);
    // For the 5 bytes of "Gerät" in the name, the remaining 43 must be zero, with nothing of the
    // default name left behind.
    QCOMPARE(bytes.mid(stored.size()), QByteArray(bytes.size() - stored.size(), '\0'));
    QCOMPARE(describe(model.takeAdjustments()).join(QLatin1String("; ")), report.join(QLatin1String("; ")));
}

void TestFormModel::clock()
{
    FormModel model;
    // A valid date before the range is moved to its start, unlike the next one, which does not
    // exist and leaves the date alone.
    model.setDate(QDate(1700, 1, 1));
    QCOMPARE(model.date(), FormModel::minimumDate());
    // Passed as three numbers because a QDate could not carry 30 February into the report.
    model.setDate(2016, 2, 30);
    QCOMPARE(model.date(), FormModel::minimumDate());
    // The clock bytes are in BCD, so 12:34 is read back below as 0x12 and 0x34.
    model.setTime(QTime(12, 34, 56));
    QCOMPARE(describe(model.takeAdjustments()),
             (QStringList{"Date clamped 1700-01-01 -> 1752-09-14", "Date kept 2016-02-30 -> 1752-09-14"}));
    // Seconds are not stored.
    const ParameterBlock block = model.build();
    QCOMPARE(block.byteAt(ParameterBlock::ClockHourOffset), quint8(0x12));
    QCOMPARE(block.byteAt(ParameterBlock::ClockMinuteOffset), quint8(0x34));
    // The device's clock cannot hold years before 2000.
    QCOMPARE(block.byteAt(ParameterBlock::ClockYearOffset), quint8(0xFF));
}

void TestFormModel::defaultBlockRoundTrips()
{
    // The start differs from the default block on purpose: a field that fill() left out would show
    // up in the built block.
    FormModel model(freshFormValues());
    model.fill(ParameterBlock::defaultBlock());
    QCOMPARE(model.build(), ParameterBlock::defaultBlock());
}

// Whatever values a form starts from, the block it builds opens as that
// same block, in a form like it and in the fresh window's form: build and
// fill are a fixed point. Values the form cannot show as they are (a
// minimum above its maximum, a range overrun) are settled when the form is
// made, not by the next fill.
void TestFormModel::builtBlockOpensAsItself_data()
{
    QTest::addColumn<ParameterValues>("start");
    QTest::addColumn<QList<int>>("limits"); // minTemp, maxTemp, minHumid, maxHumid as the form shows them

    // v is reset to these values before each variation, so a row differs just in the fields named
    // above it. The row stores a copy, which is why v can be reused.
    const ParameterValues base = ParameterBlock::defaultBlock().decode();
    QTest::newRow("built-in values") << base << QList<int>{5, 25, 45, 55};
    ParameterValues v = base;
    // Settled in the order of a fill: the minimum of 30 yields to the maximum of 20 and ends at
    // 19.
    v.minTemp = 30;
    v.maxTemp = 20;
    QTest::newRow("min temp above max: max wins as in the fill") << v << QList<int>{19, 20, 45, 55};
    v = base;
    v.minHumid = 60;
    v.maxHumid = 60;
    QTest::newRow("min humid equal to max") << v << QList<int>{5, 25, 59, 60};
    v = base;
    // The maximums are at the bottom of their ranges and the minimums at the top; the minimums end
    // at 0 and 10, the lowest values there are.
    v.minTemp = 39;
    v.maxTemp = 1;
    v.minHumid = 89;
    v.maxHumid = 11;
    QTest::newRow("both pairs crossed at their range ends") << v << QList<int>{0, 1, 10, 11};
    v = base;
    // Clamped first, to 39 and 1, and then settled like the crossed pair above.
    v.minTemp = 500;
    v.maxTemp = -7;
    QTest::newRow("both out of range and crossed") << v << QList<int>{0, 1, 45, 55};
    v = base;
    // The longest interval is valid as it stands, while -99 is raised to -20 and 51 lowered to 50.
    // The euro sign is stored as "EUR", so the block opens with a text other than the one typed,
    // yet must build the same bytes.
    v.interval = 7200;
    v.iceTemp = -99;
    v.hystTemp = 51;
    v.name = QStringLiteral("Gerät mit € im Namen");
    QTest::newRow("clamped values, a foreign character") << v << QList<int>{5, 25, 45, 55};
}

void TestFormModel::builtBlockOpensAsItself()
{
    QFETCH(ParameterValues, start);
    QFETCH(QList<int>, limits);

    // Constant, because the limits have to be right from the constructor on, with no later change.
    const FormModel model(start);
    QCOMPARE((QList<int>{model.value(FormField::MinTemp), model.value(FormField::MaxTemp),
                         model.value(FormField::MinHumid), model.value(FormField::MaxHumid)}),
             limits);
    const ParameterBlock built = model.build();

    // A second model from the same values plays the form that saved the block and opens it again.
    FormModel same(start);
    same.fill(built);
    QCOMPARE(same.build(), built);
    FormModel fresh(freshFormValues());
    fresh.fill(built);
    // Compared as hex so that a failure prints readable bytes.
    QCOMPARE(fresh.build().toByteArray().toHex(), built.toByteArray().toHex());
}

// FormModel's ranges are the controls' own.
void TestFormModel::rangesMatchTheWindow()
{
    MainWindow window;
    for (int i = int(FormField::TimeError); i <= int(FormField::HystHumid); ++i) {
        const FormField field = FormField(i);
        QWidget *w = control(&window, field);
        const FormModel::Range range = FormModel::rangeOf(field);
        // Read as a property because sliders and spin boxes both have "minimum" and "maximum",
        // which spares a cast for each kind.
        QCOMPARE(w->property("minimum").toInt(), range.minimum);
        QCOMPARE(w->property("maximum").toInt(), range.maximum);
    }
    QCOMPARE(dateEdit(&window)->minimumDate(), FormModel::minimumDate());
    QCOMPARE(dateEdit(&window)->maximumDate(), FormModel::maximumDate());
    QCOMPARE(lineEdit(&window, FormField::Name)->maxLength(), FormModel::maxLengthOf(FormField::Name));
    QCOMPARE(lineEdit(&window, FormField::Place)->maxLength(), FormModel::maxLengthOf(FormField::Place));
}

namespace {

// The open without its file dialog: the rules are the subject here, and
// the dialog would take nearly all of the time.
bool openIn(MainWindow *window, const QString &path)
{
    ModalDriver noDialog; // a message box fails the case instead of hanging it
    // Both parts are needed: the open must succeed, and no dialog may have come up on the way.
    return window->openProject(path) && noDialog.seen().isEmpty();
}

// The action saves to the file the window has open; the path just tells where to read the result,
// so the two must be the same file.
QByteArray savedBy(MainWindow *window, const QString &path)
{
    named<QAction>(window, "actionSave")->trigger();
    return readFile(path);
}

} // namespace

// Two windows in step: one fills through its own open action, the other
// through the fill's steps applied to its controls; both must save what
// FormModel builds from the same starting form. Between fills, random
// edits of single controls go to both windows and the model.
void TestFormModel::windowAgreesOnOpenedBlocksAndEdits()
{
    quint32 seed = 0;
    QVERIFY2(propertySeed(&seed), "FORM_PROPERTY_SEED is not a whole number from 0 to 4294967295");
    QRandomGenerator rng(seed);
    // With 0 cases the extreme blocks are still tested.
    const int randomCount =
        qEnvironmentVariableIsSet("FORM_PROPERTY_CASES") ? qEnvironmentVariableIntValue("FORM_PROPERTY_CASES") : 200;
    // Names the number of cases too. The random blocks are drawn before the edits from the same
    // generator, so another count would change the edits even with the same seed.
    const QString repeat = QStringLiteral("\n(repeat this run: FORM_PROPERTY_SEED=%1 FORM_PROPERTY_CASES=%2 "
                                          "ctest -R tst_formmodel --output-on-failure)")
                               .arg(seed)
                               .arg(randomCount);
    QVector<QByteArray> blocks = extremeBlocks(WithClock);
    for (int i = 0; i < randomCount; ++i)
        blocks.append(randomBlockBytes(rng));

    // Saving syncs every file; in memory that costs nothing.
    QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/formmodel-XXXXXX")
                                                                : QString());
    QVERIFY(dir.isValid());
    // A file of its own for each window, since both save after every step.
    const QString casePath = dir.filePath(QStringLiteral("case.dat"));
    const QString stepPath = dir.filePath(QStringLiteral("steps.dat"));
    WindowFixture fixtureA;
    WindowFixture fixtureB;
    MainWindow *opened = fixtureA.start();
    MainWindow *stepped = fixtureB.start(WindowFixture::KeepSettings);
    // A block with an unreadable clock leaves date and time as they are, so the two windows must
    // start from the same ones.
    for (MainWindow *w : {opened, stepped}) {
        dateEdit(w)->setDate(QDate(2015, 12, 15));
        timeEdit(w)->setTime(QTime(15, 17, 42));
    }
    // Opening these files ties each window to its path, which savedBy() depends on.
    QVERIFY(writeFile(stepPath, ParameterBlock::defaultBlock().toByteArray()));
    QVERIFY(writeFile(casePath, ParameterBlock::defaultBlock().toByteArray()));
    QVERIFY(openIn(stepped, stepPath));
    QVERIFY(openIn(opened, casePath));

    // Returns a text instead of failing by itself, because QFAIL inside the lambda would leave
    // just the lambda. An empty text means that both saved files equal the model's block.
    const auto compare = [&](FormModel &model, const QString &what) -> QString {
        const QByteArray expected = model.build().toByteArray();
        const QByteArray byOpen = savedBy(opened, casePath);
        const QByteArray bySteps = savedBy(stepped, stepPath);
        // The two messages tell apart where the fault shows: in the window's own open or in the
        // steps applied to its controls.
        if (byOpen != expected)
            return what + QStringLiteral(" (window's own fill): ") + hexDifferences(byOpen, expected);
        if (bySteps != expected)
            return what + QStringLiteral(" (step by step): ") + hexDifferences(bySteps, expected);
        return QString();
    };

    for (int i = 0; i < blocks.size(); ++i) {
        // About half of the blocks are preceded by an edit, so the fills also start from states
        // that no block has left behind.
        if (rng.bounded(2)) {
            // Taken anew from the window in each case, so the model does not carry a history of
            // its own from one case to the next.
            FormModel model = modelOf(opened);
            const FormField field = FormField(rng.bounded(int(FormField::Place) + 1));
            QString what = QStringLiteral("case %1, edit %2 = ").arg(i).arg(QLatin1String(fieldName(field)));
            if (isNumericField(field)) {
                const FormModel::Range range = FormModel::rangeOf(field);
                // Up to 60 beyond either end of the range, since the upper bound is exclusive: for
                // a range of 0 to 39 that is -60 to 99. One time in ten it is a 16-bit extreme
                // instead.
                const int value = rng.bounded(10) ? rng.bounded(range.minimum - 60, range.maximum + 61)
                                                  : (rng.bounded(2) ? -32768 : 65535);
                what += QString::number(value);
                for (MainWindow *w : {opened, stepped})
                    setControlValue(w, field, value);
                model.setValue(field, value);
            } else if (field == FormField::Date) {
                // One time in eight a year of five digits, otherwise 1700 to 2399, which starts
                // before the earliest date the form takes.
                const int year = rng.bounded(8) ? 1700 + rng.bounded(700) : 10000;
                const int month = rng.bounded(14);
                const int day = rng.bounded(33);
                what += QStringLiteral("%1-%2-%3").arg(year).arg(month).arg(day);
                // The edit ignores an invalid QDate. The model gets the bare numbers and has to
                // reach the same result by itself.
                for (MainWindow *w : {opened, stepped})
                    dateEdit(w)->setDate(QDate(year, month, day));
                model.setDate(year, month, day);
            } else if (field == FormField::Time) {
                // 24 hours and 60 minutes are possible and make the time invalid, so that both
                // sides must keep the old one.
                const int hour = rng.bounded(25);
                const int minute = rng.bounded(61);
                what += QStringLiteral("%1:%2").arg(hour).arg(minute);
                for (MainWindow *w : {opened, stepped})
                    timeEdit(w)->setTime(QTime(hour, minute));
                model.setTime(hour, minute);
            } else {
                const QString text = randomText(rng);
                what += text;
                for (MainWindow *w : {opened, stepped})
                    lineEdit(w, field)->setText(text);
                model.setText(field, text);
            }
            // Compared before the block is opened, because the fill would overwrite the edited
            // field.
            const QString failure = compare(model, what);
            if (!failure.isEmpty())
                QFAIL(qPrintable(failure + repeat));
        }

        const ParameterBlock block = ParameterBlock::fromBytes(blocks.at(i));
        // Must be read before the window opens the block: kept dates and pushed partners depend on
        // what the form showed until then.
        FormModel model = modelOf(opened);
        model.fill(block);
        QVERIFY(writeFile(casePath, blocks.at(i)));
        QVERIFY(openIn(opened, casePath));
        fillStepByStep(stepped, block);
        // The message shows bytes 12 to 63, which include the clock and the numeric fields.
        const QString failure = compare(
            model,
            QStringLiteral("case %1, block %2").arg(i).arg(QString::fromLatin1(blocks.at(i).mid(12, 52).toHex())));
        if (!failure.isEmpty())
            QFAIL(qPrintable(failure + repeat));
    }
}

// At start the fill meets a freshly built form (interval 0:00:00, limits
// at their sliders' minimums) and the clock is then set to now; the block
// stored on closing must be FormModel's. The property lies in the extreme
// values here, not in random ones: each case costs a window.
void TestFormModel::windowAgreesOnStoredBlocks()
{
    // This window is not started through the fixture; it supplies the state a form has before
    // anything is loaded.
    MainWindow fresh;
    const FormModel freshForm = modelOf(&fresh);

    WindowFixture fixture;
    // The start replaces the stored clock by the current one.
    const QVector<QByteArray> blocks = extremeBlocks(WithoutClock);
    for (int i = 0; i < blocks.size(); ++i) {
        // Removes what the previous window stored on closing.
        clearTestSettings();
        {
            // The inner block ends this object's life before the window starts; its destructor
            // writes the value to the settings file.
            QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmor GmbH"),
                               QStringLiteral("ParameterTAUVO"));
            settings.setValue(QStringLiteral("Settings"), blocks.at(i));
        }
        MainWindow *window = fixture.start(WindowFixture::KeepSettings);
        // A copy, because the fill changes the model and the next case needs the fresh form again.
        FormModel model = freshForm;
        model.fill(ParameterBlock::fromBytes(blocks.at(i)));
        // Date and time are read from the window after the fill, in place of the block's, and
        // before it closes. The comparison then does not depend on the time of day.
        model.setDate(dateEdit(window)->date());
        model.setTime(timeEdit(window)->time());
        window->close();
        // A new object created after closing, to read what the window has just stored.
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmor GmbH"),
                           QStringLiteral("ParameterTAUVO"));
        const QByteArray stored = settings.value(QStringLiteral("Settings")).toByteArray();
        const QByteArray expected = model.build().toByteArray();
        if (stored != expected)
            QFAIL(qPrintable(QStringLiteral("case %1, block %2: %3")
                                 .arg(i)
                                 .arg(QString::fromLatin1(blocks.at(i).mid(12, 52).toHex()))
                                 .arg(hexDifferences(stored, expected))));
    }
}

// Creates a QApplication, which the tests with real windows need; those on FormModel alone run
// under it as well.
QTEST_MAIN(TestFormModel)
#include "tst_formmodel.moc"
