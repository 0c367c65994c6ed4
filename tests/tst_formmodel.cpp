// The parameter form's rules without widgets: interlocks, the interval rule,
// the fill and what it reports, each checked against the form's own
// behaviour as the window shows it.

#include <QtTest>

#include "params/FormModel.h"

namespace {

const char *fieldName(FormField field)
{
    static const char *const names[] = {"Date",    "Time",     "TimeError", "Hours",    "Minutes",
                                        "Seconds", "MinTemp",  "MaxTemp",   "MinHumid", "MaxHumid",
                                        "IceTemp", "HystTemp", "HystHumid", "Name",     "Place"};
    return names[int(field)];
}

const char *reasonName(FormAdjustment::Reason reason)
{
    static const char *const names[] = {"clamped", "partner", "interval", "cut", "latin1", "kept"};
    return names[int(reason)];
}

// One adjustment per line: "MaxTemp partner 25 -> 31".
QStringList describe(const QVector<FormAdjustment> &adjustments)
{
    QStringList lines;
    for (const FormAdjustment &a : adjustments)
        lines << QStringLiteral("%1 %2 %3 -> %4")
                     .arg(QLatin1String(fieldName(a.field)), QLatin1String(reasonName(a.reason)), a.before, a.after);
    return lines;
}

FormField fieldNamed(const QString &name)
{
    for (int i = 0; i <= int(FormField::Place); ++i)
        if (name == QLatin1String(fieldName(FormField(i))))
            return FormField(i);
    qFatal("no field %s", qPrintable(name));
    return FormField::Date;
}

// A block with a few 16-bit fields or bytes changed from the default.
struct Patch
{
    int offset;
    int value;
    int width; // 1 or 2 bytes
};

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

} // namespace

Q_DECLARE_METATYPE(QVector<Patch>)

class TestFormModel : public QObject
{
    Q_OBJECT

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
    QTest::newRow("max temp below its range clamps, then pulls min")
        << "MaxTemp" << -3 << QList<int>{0, 1, 45, 55}
        << QStringList{"MaxTemp clamped -3 -> 1", "MinTemp partner 5 -> 0"};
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
    QTest::newRow("hysteresis clamps in tenths") << "HystTemp" << 51 << QList<int>{5, 25, 45, 55}
                                                 << QStringList{"HystTemp clamped 5.1 -> 5.0"};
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
    QCOMPARE(model.value(moved), qBound(range.minimum, value, range.maximum));
    QCOMPARE((QList<int>{model.value(FormField::MinTemp), model.value(FormField::MaxTemp),
                         model.value(FormField::MinHumid), model.value(FormField::MaxHumid)}),
             limits);
    QCOMPARE(describe(model.takeAdjustments()).join(QLatin1String("; ")), report.join(QLatin1String("; ")));
    QVERIFY(model.takeAdjustments().isEmpty());
}

void TestFormModel::intervalRule_data()
{
    QTest::addColumn<QList<int>>("start"); // hours, minutes, seconds
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("value");
    QTest::addColumn<QList<int>>("result");
    QTest::addColumn<QStringList>("report");

    QTest::newRow("minutes to 0 leaves 1 second")
        << QList<int>{0, 1, 0} << "Minutes" << 0 << QList<int>{0, 0, 1} << QStringList{"Seconds interval 0 -> 1"};
    QTest::newRow("seconds with minutes snap back")
        << QList<int>{0, 5, 0} << "Seconds" << 30 << QList<int>{0, 5, 0} << QStringList{"Seconds interval 30 -> 0"};
    QTest::newRow("1 h 30 s is allowed") << QList<int>{1, 0, 0} << "Seconds" << 30 << QList<int>{1, 0, 30}
                                         << QStringList{};
    QTest::newRow("2 h clears minutes")
        << QList<int>{0, 30, 0} << "Hours" << 2 << QList<int>{2, 0, 0} << QStringList{"Minutes interval 30 -> 0"};
    QTest::newRow("2 h clears seconds")
        << QList<int>{0, 0, 45} << "Hours" << 2 << QList<int>{2, 0, 0} << QStringList{"Seconds interval 45 -> 0"};
    QTest::newRow("2 h over minutes and seconds clears both, minutes first")
        << QList<int>{1, 5, 0} << "Seconds" << 0 << QList<int>{1, 5, 0} << QStringList{};
    QTest::newRow("hours clamp to 2, then the rule runs")
        << QList<int>{0, 30, 0} << "Hours" << 18 << QList<int>{2, 0, 0}
        << QStringList{"Hours clamped 18 -> 2", "Minutes interval 30 -> 0"};
    QTest::newRow("hour back to 0 with nothing else")
        << QList<int>{1, 0, 0} << "Hours" << 0 << QList<int>{0, 0, 1} << QStringList{"Seconds interval 0 -> 1"};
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
    v.interval = start.at(0) * 3600 + start.at(1) * 60 + start.at(2);
    FormModel model(v);
    model.setValue(fieldNamed(box), value);
    const FormModel::Interval i = model.interval();
    QCOMPARE((QList<int>{i.hours, i.minutes, i.seconds}), result);
    QCOMPARE(FormModel::normaliseInterval(i), i);
    QCOMPARE(describe(model.takeAdjustments()).join(QLatin1String("; ")), report.join(QLatin1String("; ")));
}

// Opening a block: where each field ends and what the model reports, from
// the default form unless the row starts from a fresh window's form.
void TestFormModel::fill_data()
{
    QTest::addColumn<QVector<Patch>>("patches");
    QTest::addColumn<bool>("freshForm");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QStringList>("report");

    const int none = 0;
    QTest::newRow("default block changes nothing") << QVector<Patch>{} << false << "MinTemp" << 5 << QStringList{};
    QTest::newRow("interval 9000 ends at 2 h")
        << QVector<Patch>{{56, 9000, 2}} << false << "Minutes" << 0
        << QStringList{"Minutes interval 30 -> 0", "Minutes interval 30 -> 0"}; // by the hours, then by the minutes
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
    QTest::newRow("min 30 over max 20 ends 19/20")
        << QVector<Patch>{{32, 3000, 2}, {34, 2000, 2}} << false << "MinTemp" << 19
        << QStringList{"MaxTemp partner 25 -> 31", "MinTemp partner 30 -> 19"};
    QTest::newRow("negative min temp reads unsigned, clamps, then yields to max")
        << QVector<Patch>{{32, 0xFE0C, 2}} << false << "MinTemp" << 24
        << QStringList{"MinTemp clamped 650 -> 39", "MaxTemp partner 25 -> 40", "MinTemp partner 39 -> 24"};
    QTest::newRow("frost -500.00 °C clamps")
        << QVector<Patch>{{40, 0x8000, 2}} << false << "IceTemp" << -20 << QStringList{"IceTemp clamped -327 -> -20"};
    QTest::newRow("frost -199 truncates toward zero") << QVector<Patch>{{40, 0xFF39, 2}} << false << "IceTemp" << -1
                                                      << QStringList{};
    QTest::newRow("hysteresis 0xFFFF clamps")
        << QVector<Patch>{{52, 0xFFFF, 2}} << false << "HystTemp" << 50 << QStringList{"HystTemp clamped 655.3 -> 5.0"};
    QTest::newRow("correction -32768 clamps") << QVector<Patch>{{58, 0x8000, 2}} << false << "TimeError" << -199
                                              << QStringList{"TimeError clamped -32768 -> -199"};
    QTest::newRow("month 0x13 keeps the date")
        << QVector<Patch>{{21, 0x13, 1}} << false << "Date" << none
        << QStringList{"Date kept 2015-13-15 -> 2015-12-15"};
    QTest::newRow("month 0x1A keeps the date")
        << QVector<Patch>{{21, 0x1A, 1}} << false << "Date" << none
        << QStringList{"Date kept 2015-255-15 -> 2015-12-15"};
    QTest::newRow("minute 0x60 keeps the time")
        << QVector<Patch>{{24, 0x60, 1}} << false << "Time" << none << QStringList{"Time kept 15:60 -> 15:17"};
    QTest::newRow("year 0xFF reads 2255") << QVector<Patch>{{20, 0xFF, 1}} << false << "Date" << none
                                          << QStringList{};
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
    QVERIFY(i.total() >= 1 && i.total() <= 7200);
    QVERIFY(model.value(FormField::MinTemp) < model.value(FormField::MaxTemp));
    QVERIFY(model.value(FormField::MinHumid) < model.value(FormField::MaxHumid));
}

void TestFormModel::texts_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QStringList>("report");

    const QString euro = QString::fromUtf8("Büro €5");
    QTest::newRow("Latin-1 text is kept") << "Name" << QString::fromUtf8("Gerät") << QString::fromUtf8("Gerät")
                                          << QByteArray("Ger\xE4t") << QStringList{};
    QTest::newRow("euro sign becomes ?")
        << "Place" << euro << euro << QByteArray("B\xFCro ?5")
        << QStringList{QString::fromUtf8("Place latin1 Büro €5 -> Büro ?5")};
    QTest::newRow("place cut at 16") << "Place" << QString(17, QLatin1Char('p')) << QString(16, QLatin1Char('p'))
                                     << QByteArray(16, 'p')
                                     << QStringList{"Place cut " + QString(17, QLatin1Char('p')) + " -> "
                                                    + QString(16, QLatin1Char('p'))};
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
    QTEST(model.text(f), "held");
    const int offset = f == FormField::Name ? ParameterBlock::NameOffset : ParameterBlock::PlaceOffset;
    const QByteArray bytes = model.build().toByteArray().mid(offset, FormModel::maxLengthOf(f));
    QCOMPARE(bytes.left(stored.size()), stored);
    QCOMPARE(bytes.mid(stored.size()), QByteArray(bytes.size() - stored.size(), '\0'));
    QCOMPARE(describe(model.takeAdjustments()).join(QLatin1String("; ")), report.join(QLatin1String("; ")));
}

void TestFormModel::clock()
{
    FormModel model;
    model.setDate(QDate(1700, 1, 1));
    QCOMPARE(model.date(), FormModel::minimumDate());
    model.setDate(2016, 2, 30);
    QCOMPARE(model.date(), FormModel::minimumDate());
    model.setTime(QTime(12, 34, 56));
    QCOMPARE(describe(model.takeAdjustments()),
             (QStringList{"Date clamped 1700-01-01 -> 1752-09-14", "Date kept 2016-02-30 -> 1752-09-14"}));
    // Seconds are not stored.
    const ParameterBlock block = model.build();
    QCOMPARE(block.byteAt(ParameterBlock::ClockHourOffset), quint8(0x12));
    QCOMPARE(block.byteAt(ParameterBlock::ClockMinuteOffset), quint8(0x34));
    // 1752 wraps modulo 256 like every year outside 2000..2099.
    QCOMPARE(block.byteAt(ParameterBlock::ClockYearOffset), quint8(0x08));
}

void TestFormModel::defaultBlockRoundTrips()
{
    FormModel model(freshFormValues());
    model.fill(ParameterBlock::defaultBlock());
    QCOMPARE(model.build(), ParameterBlock::defaultBlock());
}

QTEST_MAIN(TestFormModel)
#include "tst_formmodel.moc"
