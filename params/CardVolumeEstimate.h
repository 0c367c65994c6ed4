#ifndef CARDVOLUMEESTIMATE_H
#define CARDVOLUMEESTIMATE_H

#include <QString>
#include <QtGlobal>

// How much the device writes to its card per month at a given recording
// interval, and how long until the card holds 65536 records, the row limit
// of older spreadsheet programs.
struct CardVolumeEstimate
{
    enum Span { Hours, Days, Years };

    quint32 kiloBytes = 0;  // whole kB (1024 bytes) per month
    double megaBytes = 0.0; // MB (1024 kB) per month, one decimal
    Span span = Hours;
    quint32 first = 0;  // hours, days or years
    quint32 second = 0; // remaining hours or days; unused for Hours

    // seconds must lie in 1..7200, the range the form allows.
    static CardVolumeEstimate forInterval(quint32 seconds);

    // The hint text under "Hinweis:", numbers in C locale.
    QString text() const;
};

#endif // CARDVOLUMEESTIMATE_H
