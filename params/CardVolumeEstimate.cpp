/*
 * Turns a recording interval into a monthly data volume and the time until 65536 records are
 * reached, then words both for the user. forInterval() does the arithmetic and picks the units;
 * text() only formats, reading span to choose the sentence and to know whether second carries a
 * value.
 */
#include "params/CardVolumeEstimate.h"

#include <QCoreApplication>

#include <cmath>

namespace {

constexpr quint32 BytesPerMonthAtOneSecond = 2592000u * 64u; // 30 days, 64-byte records
constexpr quint32 RecordLimit = 65536u;
constexpr quint32 SecondsPerYear = 31536000u;
constexpr quint32 SecondsPerDay = 86400u;
constexpr quint32 SecondsPerHour = 3600u;

} // namespace

CardVolumeEstimate CardVolumeEstimate::forInterval(quint32 seconds)
{
    CardVolumeEstimate e;
    // Zero seconds would divide by zero here. The fraction is dropped: 7200 s gives 22 kB, not
    // 22.5.
    e.kiloBytes = BytesPerMonthAtOneSecond / (seconds * 1024u);
    // Starts from the truncated kB; the factor is 1/1024. 60 s gives 2700 kB, hence 2.6 MB.
    e.megaBytes = std::round(e.kiloBytes * 0.0009765625 * 10.0) / 10.0;

    // Fits 32 bits up to 65535 s; 7200 s gives 471859200.
    const quint32 full = seconds * RecordLimit;
    const quint32 years = full / SecondsPerYear;
    const quint32 days = full / SecondsPerDay;
    if (years >= 1) {
        e.span = Years;
        // 600 s gives 455 whole days: 1 year and 90 days.
        e.first = years;
        e.second = days - 365u * years;
    } else {
        const quint32 hours = full / SecondsPerHour;
        // 14 s still reads as 254 hours; 15 s becomes 11 days and 9 hours.
        if (days <= 10) {
            e.span = Hours;
            e.first = hours;
        } else {
            e.span = Days;
            e.first = days;
            e.second = hours - 24u * days;
        }
    }
    return e;
}

QString CardVolumeEstimate::text() const
{
    QString pattern;
    switch (span) {
    case Years:
        pattern = QCoreApplication::translate("MainWindow",
                                              "Es werden pro Monat ca. %1 kB (%2 MB) auf die Karte geschrieben.\n"
                                              "Ältere Programme wie Excel 2007 können nur 65536 Datensätze anzeigen.\n"
                                              "Diese Grenze wäre nach ca. %3 Jahren und %4 Tagen erreicht!");
        break;
    case Days:
        pattern = QCoreApplication::translate("MainWindow",
                                              "Es werden pro Monat ca. %1 kB (%2 MB) auf die Karte geschrieben.\n"
                                              "Ältere Programme wie Excel 2007 können nur 65536 Datensätze anzeigen.\n"
                                              "Diese Grenze wäre nach ca. %3 Tagen und %4 Stunden erreicht!");
        break;
    case Hours:
        pattern = QCoreApplication::translate("MainWindow",
                                              "Es werden pro Monat ca. %1 kB (%2 MB) auf die Karte geschrieben.\n"
                                              "Ältere Programme wie Excel 2007 können nur 65536 Datensätze anzeigen.\n"
                                              "Diese Grenze wäre nach ca. %3 Stunden erreicht!");
        break;
    }

    // QString::number is locale-independent: always a point, no grouping.
    QString result =
        pattern.arg(QString::number(kiloBytes), QString::number(megaBytes, 'f', 1), QString::number(first));
    // %4 is still open after the three-argument arg(), except in the Hours pattern, which has
    // none.
    if (span != Hours)
        result = result.arg(QString::number(second));
    return result;
}
