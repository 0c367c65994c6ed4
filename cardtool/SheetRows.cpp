/*
 * Collects a sheet's filled cells in a map keyed by row number and hands them out as the records a
 * CSV file would give. set() tracks the widest row, and records() pads to that width, so all cells
 * have to be set first.
 */
#include "cardtool/SheetRows.h"

#include <cmath>

#include <QLocale>

namespace {

// A room list has some thousand cells; the CSV a batch reads is at most
// 16 MB. A sheet with more is refused before it fills the memory.
constexpr qint64 MostCells = 2 * 1000 * 1000;

} // namespace

bool SheetRows::set(qint64 row, qint64 column, const QString &text, QString *error)
{
    // Comes before the range test, so an empty cell outside the sheet is no error.
    if (text.isEmpty())
        return true;
    if (row < 1 || row > LastRow || column < 0 || column >= Columns) {
        *error = tr("Zelle außerhalb der Tabelle (Zeile %1, Spalte %2)").arg(row).arg(column + 1);
        return false;
    }
    // Counts calls, so a cell set twice counts twice.
    if (++cells > MostCells) {
        *error = tr("mehr als %1 gefüllte Zellen: abgelehnt").arg(MostCells);
        return false;
    }
    QStringList &fields = rows[row];
    while (fields.size() <= column)
        fields.append(QString());
    fields[int(column)] = text;
    width = qMax(width, int(column) + 1);
    return true;
}

bool SheetRows::records(QVector<CsvReader::Record> *records, QString *error) const
{
    records->clear();
    // Checked again because padding adds cells: 200 rows with one reaching column 16384 make
    // 3,276,800.
    if (qint64(rows.size()) * width > MostCells) {
        *error = tr("mehr als %1 Zellen: abgelehnt").arg(MostCells);
        return false;
    }
    for (auto r = rows.constBegin(); r != rows.constEnd(); ++r) {
        CsvReader::Record record;
        record.line = int(r.key());
        record.fields = r.value();
        while (record.fields.size() < width)
            record.fields.append(QString());
        if (!record.blank())
            records->append(record);
    }
    return true;
}

QString SheetRows::number(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Fifteen significant digits, written out without an exponent.
    const double magnitude = std::fabs(value);
    // 1234.5 has 4 whole digits and gets 11 decimals. Below 1 the count is fixed, which also keeps
    // zero from log10().
    const int wholeDigits = magnitude < 1 ? 1 : int(std::floor(std::log10(magnitude))) + 1;
    QString text = QLocale::c().toString(value, 'f', qBound(0, 15 - wholeDigits, 15));
    text.remove(QLatin1Char(','));
    // Without this test 100 would lose its zeros.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString SheetRows::interval(qint64 seconds)
{
    const QString sign = seconds < 0 ? QStringLiteral("-") : QString();
    // The sign is removed first because % keeps it: -90 gives "-00:01:30".
    seconds = qAbs(seconds);
    return sign
           + QStringLiteral("%1:%2:%3")
                 .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                 .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                 .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
