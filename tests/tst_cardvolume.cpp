// The card-volume estimate on its own: the figures and the three texts.

#include <QtTest>

#include "params/CardVolumeEstimate.h"
#include "support/TestEnvironment.h"

// Feeds intervals in seconds to CardVolumeEstimate::forInterval() and checks the numbers it
// returns and the German text built from them. Qt Test runs a slot once per row of the _data slot
// with the same name, so a new case needs only a row. The locale test has no rows and changes
// process-wide state for a moment.
class TestCardVolume : public QObject
{
    Q_OBJECT

public:
    // Qt Test calls a static initMain() before it creates the application object, so the
    // environment is prepared by then.
    static void initMain() { prepareTestEnvironment(); }

private slots:
    void figures_data();
    void figures();
    void textIgnoresLocale();
    void textsPerSpan_data();
    void textsPerSpan();
};

void TestCardVolume::figures_data()
{
    QTest::addColumn<quint32>("seconds");
    QTest::addColumn<quint32>("kiloBytes");
    QTest::addColumn<QString>("megaBytes");
    QTest::addColumn<int>("span");
    QTest::addColumn<quint32>("first");
    QTest::addColumn<quint32>("second");

    using E = CardVolumeEstimate;
    QTest::newRow("1 s") << 1u << 162000u << "158.2" << int(E::Hours) << 18u << 0u;
    QTest::newRow("10 s") << 10u << 16200u << "15.8" << int(E::Hours) << 182u << 0u;
    // At 14 s, 65536 records last 254.86 hours, cut to 254; at 15 s they last 273.07 hours, given
    // as 11 days and 9 hours. The two rows pin the switch.
    QTest::newRow("14 s, last hours text") << 14u << 11571u << "11.3" << int(E::Hours) << 254u << 0u;
    QTest::newRow("15 s, first days text") << 15u << 10800u << "10.5" << int(E::Days) << 11u << 9u;
    QTest::newRow("60 s") << 60u << 2700u << "2.6" << int(E::Days) << 45u << 12u;
    QTest::newRow("481 s, last days text") << 481u << 336u << "0.3" << int(E::Days) << 364u << 20u;
    // 65536 records at 482 s last 365.6 days; a year counts as 365 days, which leaves 1 year and 0
    // days.
    QTest::newRow("482 s, first years text") << 482u << 336u << "0.3" << int(E::Years) << 1u << 0u;
    QTest::newRow("1800 s, the default") << 1800u << 90u << "0.1" << int(E::Years) << 3u << 270u;
    QTest::newRow("3600 s") << 3600u << 45u << "0.0" << int(E::Years) << 7u << 175u;
    QTest::newRow("3630 s") << 3630u << 44u << "0.0" << int(E::Years) << 7u << 198u;
    QTest::newRow("7200 s, the longest") << 7200u << 22u << "0.0" << int(E::Years) << 14u << 351u;
}

void TestCardVolume::figures()
{
    QFETCH(quint32, seconds);
    const CardVolumeEstimate e = CardVolumeEstimate::forInterval(seconds);
    QTEST(e.kiloBytes, "kiloBytes");
    // Compared as text with one decimal, so no exact floating-point match is needed: 162000 / 1024
    // is 158.203, hence "158.2".
    QTEST(QString::number(e.megaBytes, 'f', 1), "megaBytes");
    QTEST(int(e.span), "span");
    QTEST(e.first, "first");
    // The 0 in the hours rows is a filler and is not compared.
    if (e.span != CardVolumeEstimate::Hours)
        QTEST(e.second, "second");
}

void TestCardVolume::textIgnoresLocale()
{
    // A German desktop must still see "158.2", not "158,2".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString text = CardVolumeEstimate::forInterval(1).text();
    // Reset before the check, because QVERIFY2 leaves the slot on failure and the German default
    // would reach the tests that follow.
    QLocale::setDefault(QLocale::c());
    QVERIFY2(text.contains(QStringLiteral("ca. 162000 kB (158.2 MB)")), qPrintable(text));
}

void TestCardVolume::textsPerSpan_data()
{
    QTest::addColumn<quint32>("seconds");
    QTest::addColumn<QString>("expected");

    const QString head = QStringLiteral("Es werden pro Monat ca. %1 kB (%2 MB) auf die Karte geschrieben.\n"
                                        "Ältere Programme wie Excel 2007 können nur 65536 Datensätze anzeigen.\n");
    QTest::newRow("hours") << 1u
                           << head.arg(QStringLiteral("162000"), QStringLiteral("158.2"))
                                  + QStringLiteral("Diese Grenze wäre nach ca. 18 Stunden erreicht!");
    QTest::newRow("days") << 60u
                          << head.arg(QStringLiteral("2700"), QStringLiteral("2.6"))
                                 + QStringLiteral("Diese Grenze wäre nach ca. 45 Tagen und 12 Stunden erreicht!");
    QTest::newRow("years") << 1800u
                           << head.arg(QStringLiteral("90"), QStringLiteral("0.1"))
                                  + QStringLiteral("Diese Grenze wäre nach ca. 3 Jahren und 270 Tagen erreicht!");
}

void TestCardVolume::textsPerSpan()
{
    QFETCH(quint32, seconds);
    // The whole text is compared, so a changed word or line break fails as well.
    QTEST(CardVolumeEstimate::forInterval(seconds).text(), "expected");
}

QTEST_GUILESS_MAIN(TestCardVolume)
#include "tst_cardvolume.moc"
