#include "report/ParameterSheet.h"

#include <QChar>
#include <QFont>
#include <QLineF>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <algorithm>

#include "params/BlockLayout.h"
#include "params/FormModel.h"

namespace {

// Columns and rows in design units.
constexpr int LeftLabel = -880;
constexpr int LeftValue = -400;
constexpr int RightLabel = 100;
constexpr int RightValue = 580;
constexpr int RuleEnd = 880;

constexpr int TitleSize = 6;
constexpr int TextSize = 4;

QFont sheetFont(int pointSize, int weight)
{
    QFont font(QStringLiteral("Tahoma"), pointSize, weight);
    // Where Tahoma is missing, an ordinary sans-serif with the German
    // glyphs stands in rather than whatever the font matching finds first.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void drawAt(QPainter &painter, int x, int y, const QString &text)
{
    painter.drawText(QPointF(x, y), text);
}

// A field's line on the sheet: its label at labelX and its value at
// valueX on the baseline y, in design units.
struct SheetLine
{
    FormField field;
    int labelX;
    int valueX;
    int y;
};

// Every field the sheet shows, under its section's heading: the recording
// on the left with the clock correction beside the clock, the limits in a
// temperature and a humidity column, the hystereses side by side.
constexpr SheetLine Lines[] = {
    {FormField::Name, LeftLabel, LeftValue, -752},       {FormField::Place, LeftLabel, LeftValue, -688},
    {FormField::Date, LeftLabel, LeftValue, -624},       {FormField::TimeError, RightLabel, RightValue, -624},
    {FormField::Hours, LeftLabel, LeftValue, -560},      {FormField::MinTemp, LeftLabel, LeftValue, -212},
    {FormField::MinHumid, RightLabel, RightValue, -212}, {FormField::MaxTemp, LeftLabel, LeftValue, -148},
    {FormField::MaxHumid, RightLabel, RightValue, -148}, {FormField::IceTemp, LeftLabel, LeftValue, -84},
    {FormField::HystTemp, LeftLabel, LeftValue, 264},    {FormField::HystHumid, RightLabel, RightValue, 264},
};

// True when the sheet has a line for every field with a sheet label in
// BlockLayout, each once, and for nothing else.
constexpr bool showsEveryField()
{
    int labelled = 0;
    for (const ParameterField &f : BlockLayout::Fields) {
        if (!f.sheetLabel)
            continue;
        ++labelled;
        int lines = 0;
        for (const SheetLine &line : Lines)
            lines += line.field == f.field ? 1 : 0;
        if (lines != 1)
            return false;
    }
    return labelled == int(sizeof(Lines) / sizeof(Lines[0]));
}
// A field added to the table with a sheet label gets its line, or the
// build says so.
static_assert(showsEveryField(), "the sheet needs one line for every field with a sheet label");

} // namespace

ParameterSheet::ParameterSheet(const Values &values)
    : v(values)
{ }

void ParameterSheet::paint(QPainter &painter, const QSize &printableArea) const
{
    const int w = printableArea.width();
    const int h = printableArea.height();

    painter.save();
    painter.translate(w / 2, h / 2);
    const qreal scale = std::min(qreal(w) / DesignWidth, qreal(h) / DesignHeight);
    painter.scale(scale, scale);

    paintTitle(painter);
    paintSections(painter);
    paintLines(painter);
    paintCredit(painter);

    painter.restore();
}

void ParameterSheet::paintTitle(QPainter &painter) const
{
    painter.setFont(sheetFont(TitleSize, QFont::DemiBold));
    painter.drawText(QRect(-DesignWidth / 2, -1250, DesignWidth, 200), Qt::AlignHCenter | Qt::AlignVCenter,
                     tr("ParameterTAUVO Einstellungen"));
}

// The headings of the three sections and the rules between them.
void ParameterSheet::paintSections(QPainter &painter) const
{
    painter.setFont(sheetFont(TextSize, QFont::DemiBold));
    drawAt(painter, LeftLabel, -880, tr("Datenaufzeichnung"));
    drawAt(painter, LeftLabel, -340, tr("Grenzwerte"));
    drawAt(painter, LeftLabel, 136, tr("Hysterese"));

    painter.drawLine(QLineF(LeftLabel, -468, RuleEnd, -468));
    painter.drawLine(QLineF(LeftLabel, 8, RuleEnd, 8));
}

void ParameterSheet::paintLines(QPainter &painter) const
{
    painter.setFont(sheetFont(TextSize, QFont::Normal));
    for (const SheetLine &line : Lines) {
        drawAt(painter, line.labelX, line.y, BlockLayout::sheetLabel(BlockLayout::of(line.field)));
        drawAt(painter, line.valueX, line.y, shown(line.field));
    }
}

// A field's value as the sheet shows it: texts as they are, the clock as
// the editors display it, the interval as H:MM:SS, a number in its unit
// with the decimals of its steps (arg(double, 0, 'f', n) always writes a
// point, whatever the locale).
QString ParameterSheet::shown(FormField field) const
{
    const ParameterField &f = BlockLayout::of(field);
    switch (f.encoding) {
    case FieldEncoding::Text:
        return v.fields.*f.text;
    case FieldEncoding::ClockDate:
    case FieldEncoding::ClockTime:
        return v.date + QStringLiteral(" / ") + v.time;
    case FieldEncoding::Number:
        break;
    }
    if (field == FormField::Hours) {
        const FormModel::Interval interval = FormModel::Interval::of(v.fields.interval);
        return QStringLiteral("%1:%2:%3")
            .arg(interval.hours, 2, 10, QChar('0'))
            .arg(interval.minutes, 2, 10, QChar('0'))
            .arg(interval.seconds, 2, 10, QChar('0'));
    }
    return QStringLiteral("%1").arg(BlockLayout::inUnits(f, v.fields.*f.number), 0, 'f', BlockLayout::decimals(f))
           + BlockLayout::unit(f);
}

void ParameterSheet::paintCredit(QPainter &painter) const
{
    painter.setFont(sheetFont(TextSize, QFont::Normal));
    drawAt(painter, LeftLabel, 1400, tr("Erstellt mit ParameterTAUVO – Velmor GmbH"));
}
