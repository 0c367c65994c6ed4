/*
 * Checks how VentilationAdvice turns temperature and relative humidity inside and outside into
 * absolute humidities, an outcome and a German text. Data rows hand evaluate() the readings, the
 * limits and the previous outcome; the slots compare the outcome and the text it returns. The rows
 * also pin which rule wins: a room within its humidity band is settled first, and otherwise frost,
 * then the room's own temperature, can veto a favourable humidity difference. Hysteresis depends
 * on the previous outcome, which the caller has to carry from one call to the next.
 */
#include <QLocale>
#include <QtTest>

#include "simulation/LimitKind.h"
#include "simulation/VentilationAdvice.h"
#include "support/TestEnvironment.h"

// addColumn() and QFETCH find a column's type through the metatype system. The macro has to stand
// outside any namespace, hence its place above the anonymous one.
Q_DECLARE_METATYPE(VentilationAdvice::Readings)
Q_DECLARE_METATYPE(VentilationAdvice::Limits)

namespace {

using Limits = VentilationAdvice::Limits;

// Compared character for character with the last line of the advice. QtTest converts these
// literals from UTF-8 when they are streamed into a QString column, so the file must stay UTF-8
// encoded.
const char *const Humidify = "Lüften (Befeuchten) würde Bedingungen innen verbessern.";
const char *const Dehumidify = "Lüften (Entfeuchten) würde Bedingungen innen verbessern.";
const char *const Worsen = "Lüften würde Bedingungen innen noch verschlechtern.";
const char *const TooCold = "Innen ist es schon jetzt zu kalt.";
const char *const TooWarm = "Innen ist es schon jetzt zu warm.";
const char *const Frost = "Aussentemperatur niedriger als Frostschutz.";
const char *const Optimal = "Messwerte im Raum sind optimal.";

// The limits of the built-in parameter set.
Limits defaultLimits()
{
    Limits l;
    l.minTemp = 5;
    l.maxTemp = 25;
    l.iceTemp = -5;
    l.minHumid = 45;
    l.maxHumid = 55;
    l.hystTemp = 10;
    // Held in tenths: 7 means a margin of 0.7 g/kg, as the rows of hysteresisMemory() show.
    l.hystHumid = 7;
    return l;
}

// Changes one limit and keeps the other defaults, so that a row shows just the value it depends
// on.
Limits defaultLimitsWith(LimitKind kind, int value)
{
    Limits l = defaultLimits();
    // Indexed by the numeric value of LimitKind, so the order must follow that enum: IceTemp has
    // to be 2 and HystHumid 6. Reordering either side alone would set the wrong limit and still
    // compile.
    int *fields[] = {&l.minTemp, &l.maxTemp, &l.iceTemp, &l.minHumid, &l.maxHumid, &l.hystTemp, &l.hystHumid};
    *fields[kind] = value;
    return l;
}

// Four plain ints, inside before outside and temperature before humidity; the compiler won't
// notice a swapped pair.
VentilationAdvice::Readings readings(int tempIn, int humidIn, int tempOut, int humidOut)
{
    VentilationAdvice::Readings r;
    r.tempIn = tempIn;
    r.humidIn = humidIn;
    r.tempOut = tempOut;
    r.humidOut = humidOut;
    return r;
}

QString headlineFor(AdviceOutcome outcome)
{
    switch (outcome) {
    case ShouldAir:
        return QStringLiteral("Es sollte gelüftet werden!");
    case CanAir:
        return QStringLiteral("Es kann gelüftet werden.");
    // WouldWorsen and the vetoes for frost, cold and warmth share this headline; the reason line
    // tells them apart.
    default:
        return QStringLiteral("Es sollte nicht gelüftet werden!");
    }
}

} // namespace

// QtTest runs each private slot as a test and fills its table from the slot of the same name with
// _data added, so the two must be renamed together.
class TestVentilationAdvice : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls this before it creates the application object, so the environment is ready
    // by the time Qt starts up.
    static void initMain() { prepareTestEnvironment(); }

private slots:
    // Numbers in the advice must not follow the user's locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German)); }

    void absoluteHumidity_data()
    {
        QTest::addColumn<int>("temperature");
        QTest::addColumn<int>("humidity");
        QTest::addColumn<QString>("expected");

        QTest::newRow("15 °C / 75 %") << 15 << 75 << "7.90";
        QTest::newRow("5 °C / 85 %") << 5 << 85 << "4.56";
        QTest::newRow("20 °C / 50 %") << 20 << 50 << "7.22";
        QTest::newRow("0 °C / 100 %") << 0 << 100 << "3.76";
        QTest::newRow("40 °C / 100 %") << 40 << 100 << "46.57";
        QTest::newRow("-30 °C / 100 %") << -30 << 100 << "0.30";
        QTest::newRow("12 °C / 95 %") << 12 << 95 << "8.23";
        QTest::newRow("30 °C / 80 %") << 30 << 80 << "21.12";
        QTest::newRow("dry air is exactly 0") << 25 << 0 << "0.00";
    }

    // Compares at two decimals, the precision the advice text shows.
    void absoluteHumidity()
    {
        QFETCH(int, temperature);
        QFETCH(int, humidity);
        QFETCH(QString, expected);

        const double x = VentilationAdvice::absoluteHumidity(temperature, humidity);
        QCOMPARE(QString::number(x, 'f', 2), expected);
        // Two decimals would also show a tiny remainder as 0.00. QCOMPARE's tolerance is relative
        // and vanishes at zero, so this accepts nothing but 0.
        if (humidity == 0)
            QCOMPARE(x, 0.0);
    }

    void outcome_data()
    {
        QTest::addColumn<VentilationAdvice::Readings>("readings");
        QTest::addColumn<Limits>("limits");
        // Outcomes travel as int, so the enum needs no metatype. In each row the previous outcome
        // comes before the expected one.
        QTest::addColumn<int>("previous");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("reason");

        const Limits d = defaultLimits();
        // 15 °C at 75 % holds 7.90 g/kg and 5 °C at 85 % only 4.56, so airing dries the room
        // although the relative humidity outside is higher.
        QTest::newRow("humid room, drier air outside")
            << readings(15, 75, 5, 85) << d << int(CanAir) << int(ShouldAir) << Dehumidify;
        // Here the outside air holds 8.23 g/kg against 7.90 inside, too moist to dry the room.
        QTest::newRow("humid room, moister air outside")
            << readings(15, 75, 12, 95) << d << int(ShouldAir) << int(WouldWorsen) << Worsen;
        QTest::newRow("dry room, moister air outside")
            << readings(20, 30, 20, 60) << d << int(CanAir) << int(ShouldAir) << Humidify;
        QTest::newRow("dry room, drier air outside")
            << readings(20, 30, 20, 20) << d << int(CanAir) << int(WouldWorsen) << Worsen;
        // -30 °C is far below IceTemp and the previous outcome would bring in the hysteresis, yet
        // 50 % lies between 45 and 55 and decides alone.
        QTest::newRow("humidity in band ignores frost")
            << readings(20, 50, -30, 100) << d << int(WouldWorsen) << int(CanAir) << Optimal;
        QTest::newRow("humidity in band ignores a cold room")
            << readings(0, 50, 0, 90) << d << int(CanAir) << int(CanAir) << Optimal;
        QTest::newRow("humidity in band ignores a warm room")
            << readings(40, 54, 40, 90) << d << int(CanAir) << int(CanAir) << Optimal;

        // Equalities fall as the device decides them.
        QTest::newRow("Hi = MinHumid counts as dry")
            << readings(20, 45, 20, 60) << d << int(CanAir) << int(ShouldAir) << Humidify;
        QTest::newRow("Hi = MaxHumid counts as humid")
            << readings(20, 55, 20, 40) << d << int(CanAir) << int(ShouldAir) << Dehumidify;
        // Equal readings on both sides give equal absolute humidities, so this and the next row
        // fix the comparison as inclusive in both directions.
        QTest::newRow("xo = xi allows humidifying")
            << readings(20, 40, 20, 40) << d << int(CanAir) << int(ShouldAir) << Humidify;
        QTest::newRow("xo = xi allows dehumidifying")
            << readings(20, 90, 20, 90) << d << int(CanAir) << int(ShouldAir) << Dehumidify;

        // The room's 4 °C is below MinTemp 5. The veto holds while it is no warmer outside: To 0
        // and To 4 keep it, To 5 lifts it.
        QTest::newRow("too cold inside") << readings(4, 90, 0, 50) << d << int(CanAir) << int(TooColdInside) << TooCold;
        QTest::newRow("too cold, Ti = To")
            << readings(4, 90, 4, 50) << d << int(CanAir) << int(TooColdInside) << TooCold;
        QTest::newRow("too cold, warmer outside")
            << readings(4, 90, 5, 50) << d << int(CanAir) << int(ShouldAir) << Dehumidify;
        QTest::newRow("Ti = MinTemp is not too cold")
            << readings(5, 90, 0, 50) << d << int(CanAir) << int(ShouldAir) << Dehumidify;
        // The mirror image for warmth: 30 °C exceeds MaxTemp 25, To 30 keeps the veto and To 29
        // lifts it.
        QTest::newRow("too warm inside, Ti = To")
            << readings(30, 80, 30, 60) << d << int(CanAir) << int(TooWarmInside) << TooWarm;
        QTest::newRow("too warm, cooler outside")
            << readings(30, 80, 29, 60) << d << int(CanAir) << int(ShouldAir) << Dehumidify;
        QTest::newRow("Ti = MaxTemp is not too warm")
            << readings(25, 80, 25, 60) << d << int(CanAir) << int(ShouldAir) << Dehumidify;
        QTest::newRow("frost outside") << readings(15, 75, -6, 85) << d << int(CanAir) << int(FrostOutside) << Frost;
        QTest::newRow("To = IceTemp is no frost")
            << readings(15, 75, -5, 85) << d << int(CanAir) << int(ShouldAir) << Dehumidify;
        // At -10 °C outside and 4 °C inside both vetoes apply, so the row shows which one is
        // reported.
        QTest::newRow("frost wins over too cold")
            << readings(4, 90, -10, 50) << d << int(CanAir) << int(FrostOutside) << Frost;
        // Too warm needs an outside temperature above 25, where the default IceTemp of -5 can't
        // report frost. Raising it to 31 makes both vetoes apply at 30 °C.
        QTest::newRow("frost wins over too warm")
            << readings(30, 80, 30, 60) << defaultLimitsWith(IceTemp, 31) << int(CanAir) << int(FrostOutside) << Frost;

        // The hystereses only count after WouldWorsen.
        QTest::newRow("HystTemp lifts the cold veto after WouldWorsen")
            << readings(4, 90, 0, 50) << d << int(WouldWorsen) << int(ShouldAir) << Dehumidify;
        // The same readings as in the row above; the previous outcome alone brings the veto back.
        QTest::newRow("HystTemp unused after TooColdInside")
            << readings(4, 90, 0, 50) << d << int(TooColdInside) << int(TooColdInside) << TooCold;
        QTest::newRow("HystTemp lifts the frost veto after WouldWorsen")
            << readings(15, 75, -6, 85) << d << int(WouldWorsen) << int(ShouldAir) << Dehumidify;
        QTest::newRow("HystTemp lifts the warm veto after WouldWorsen")
            << readings(26, 80, 26, 60) << d << int(WouldWorsen) << int(ShouldAir) << Dehumidify;
        // Outside air is slightly moister, by about 0.3 g/kg, which is less than the 0.7 needed to
        // leave WouldWorsen. The next row, coming from ShouldAir, needs no margin.
        QTest::newRow("HystHumid keeps a dry room at WouldWorsen")
            << readings(20, 30, 20, 32) << d << int(WouldWorsen) << int(WouldWorsen) << Worsen;
        QTest::newRow("HystHumid unused for a dry room after ShouldAir")
            << readings(20, 30, 20, 32) << d << int(ShouldAir) << int(ShouldAir) << Humidify;

        // While the form adjusts its limits they may cross for a moment.
        QTest::newRow("MinHumid above MaxHumid leaves no band")
            << readings(20, 52, 20, 60) << defaultLimitsWith(MinHumid, 60) << int(CanAir) << int(ShouldAir) << Humidify;
    }

    void outcome()
    {
        QFETCH(VentilationAdvice::Readings, readings);
        QFETCH(Limits, limits);
        QFETCH(int, previous);
        QFETCH(int, expected);
        QFETCH(QString, reason);

        const VentilationAdvice::Result result = VentilationAdvice::evaluate(readings, limits, previous);
        QCOMPARE(int(result.outcome), expected);
        const QStringList lines = result.text.split(QLatin1Char('\n'));
        // Two lines of readings, a blank, the headline, a blank and the reason: hence index 3 for
        // the headline and 5 for the reason.
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines.at(3), headlineFor(result.outcome));
        QCOMPARE(lines.at(5), reason);
    }

    // Each evaluation feeds its outcome into the next, as the window does.
    void hysteresisMemory_data()
    {
        QTest::addColumn<int>("hystHumid");
        QTest::addColumn<QList<int>>("humidOut");
        QTest::addColumn<QList<int>>("expected");

        // The room holds 7.90 g/kg. Outside, 95 % gives 8.23, 90 % about 7.8 and 80 % about 6.9.
        // After WouldWorsen the air must get down to 7.20, so the first 90 % fails and 80 %
        // passes; the second 90 % follows ShouldAir and only has to stay within 7.90.
        QTest::newRow("HystHumid 0.7 holds WouldWorsen")
            << 7 << QList<int>{95, 90, 80, 90} << QList<int>{WouldWorsen, WouldWorsen, ShouldAir, ShouldAir};
        QTest::newRow("HystHumid 0 releases at once")
            << 0 << QList<int>{95, 90, 80, 90} << QList<int>{WouldWorsen, ShouldAir, ShouldAir, ShouldAir};
    }

    void hysteresisMemory()
    {
        QFETCH(int, hystHumid);
        QFETCH(QList<int>, humidOut);
        QFETCH(QList<int>, expected);

        const Limits limits = defaultLimitsWith(HystHumid, hystHumid);
        // CanAir brings in no hysteresis, so the first step is judged on its readings alone.
        int previous = CanAir;
        for (int i = 0; i < humidOut.size(); ++i) {
            previous = VentilationAdvice::evaluate(readings(15, 75, 12, humidOut.at(i)), limits, previous).outcome;
            // Names the step, since one row covers the whole sequence and a bare failure would not
            // show where it broke.
            QVERIFY2(previous == expected.at(i), qPrintable(QStringLiteral("step %1").arg(i)));
        }
    }

    // Whole texts, tabs and blank lines included. The decimal point must stay a point even under
    // the German default locale set in initTestCase().
    void text_data()
    {
        QTest::addColumn<VentilationAdvice::Readings>("readings");
        QTest::addColumn<QString>("expected");

        QTest::newRow("worked example")
            << readings(15, 75, 5, 85)
            << QStringLiteral("Innen:\tTemperatur: 15°C\trel. Feuchte: 75%\tabs. Feuchte: 7.90 g/kg\n"
                              "Aussen:\tTemperatur: 5°C\trel. Feuchte: 85%\tabs. Feuchte: 4.56 g/kg\n\n"
                              "Es sollte gelüftet werden!\n\n"
                              "Lüften (Entfeuchten) würde Bedingungen innen verbessern.");
        QTest::newRow("negative temperature, dry room")
            << readings(20, 0, -30, 100)
            << QStringLiteral("Innen:\tTemperatur: 20°C\trel. Feuchte: 0%\tabs. Feuchte: 0.00 g/kg\n"
                              "Aussen:\tTemperatur: -30°C\trel. Feuchte: 100%\tabs. Feuchte: 0.30 g/kg\n\n"
                              "Es sollte nicht gelüftet werden!\n\n"
                              "Aussentemperatur niedriger als Frostschutz.");
        QTest::newRow("hot outside, humidity in band")
            << readings(0, 50, 40, 100)
            << QStringLiteral("Innen:\tTemperatur: 0°C\trel. Feuchte: 50%\tabs. Feuchte: 1.88 g/kg\n"
                              "Aussen:\tTemperatur: 40°C\trel. Feuchte: 100%\tabs. Feuchte: 46.57 g/kg\n\n"
                              "Es kann gelüftet werden.\n\n"
                              "Messwerte im Raum sind optimal.");
    }

    void text()
    {
        QFETCH(VentilationAdvice::Readings, readings);
        QFETCH(QString, expected);

        // Starting from CanAir keeps the hystereses out; after WouldWorsen a veto could be lifted
        // and the text would change.
        QCOMPARE(VentilationAdvice::evaluate(readings, defaultLimits(), CanAir).text, expected);
    }
};

QTEST_MAIN(TestVentilationAdvice)
#include "tst_ventilationadvice.moc"
