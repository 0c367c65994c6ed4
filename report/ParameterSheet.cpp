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

QString labelOf(FormField field)
{
    return BlockLayout::sheetLabel(BlockLayout::of(field));
}

// A whole number or a number of tenths with the field's unit; arg(double,
// 0, 'f', n) always writes a point, whatever the locale.
QString withUnit(FormField field, double value)
{
    const ParameterField &f = BlockLayout::of(field);
    return QStringLiteral("%1").arg(value, 0, 'f', BlockLayout::decimals(f)) + BlockLayout::unit(f);
}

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
    paintRecording(painter);
    paintLimits(painter);
    paintHysteresis(painter);
    paintCredit(painter);

    painter.restore();
}

void ParameterSheet::paintTitle(QPainter &painter) const
{
    painter.setFont(sheetFont(TitleSize, QFont::DemiBold));
    painter.drawText(QRect(-DesignWidth / 2, -1250, DesignWidth, 200), Qt::AlignHCenter | Qt::AlignVCenter,
                     tr("ParameterTAUVO Einstellungen"));
}

void ParameterSheet::paintRecording(QPainter &painter) const
{
    painter.setFont(sheetFont(TextSize, QFont::DemiBold));
    drawAt(painter, LeftLabel, -880, tr("Datenaufzeichnung"));

    painter.setFont(sheetFont(TextSize, QFont::Normal));
    drawAt(painter, LeftLabel, -752, labelOf(FormField::Name));
    drawAt(painter, LeftValue, -752, v.name);
    drawAt(painter, LeftLabel, -688, labelOf(FormField::Place));
    drawAt(painter, LeftValue, -688, v.place);
    drawAt(painter, LeftLabel, -624, labelOf(FormField::Date));
    drawAt(painter, LeftValue, -624, v.date + QStringLiteral(" / ") + v.time);
    drawAt(painter, RightLabel, -624, labelOf(FormField::TimeError));
    drawAt(painter, RightValue, -624, withUnit(FormField::TimeError, v.timeError));
    drawAt(painter, LeftLabel, -560, labelOf(FormField::Hours));
    drawAt(painter, LeftValue, -560,
           QStringLiteral("%1:%2:%3")
               .arg(v.hour, 2, 10, QChar('0'))
               .arg(v.minute, 2, 10, QChar('0'))
               .arg(v.second, 2, 10, QChar('0')));

    painter.drawLine(QLineF(LeftLabel, -468, RuleEnd, -468));
}

void ParameterSheet::paintLimits(QPainter &painter) const
{
    painter.setFont(sheetFont(TextSize, QFont::DemiBold));
    drawAt(painter, LeftLabel, -340, tr("Grenzwerte"));

    painter.setFont(sheetFont(TextSize, QFont::Normal));
    drawAt(painter, LeftLabel, -212, labelOf(FormField::MinTemp));
    drawAt(painter, LeftValue, -212, withUnit(FormField::MinTemp, v.minTemp));
    drawAt(painter, RightLabel, -212, labelOf(FormField::MinHumid));
    drawAt(painter, RightValue, -212, withUnit(FormField::MinHumid, v.minHumid));
    drawAt(painter, LeftLabel, -148, labelOf(FormField::MaxTemp));
    drawAt(painter, LeftValue, -148, withUnit(FormField::MaxTemp, v.maxTemp));
    drawAt(painter, RightLabel, -148, labelOf(FormField::MaxHumid));
    drawAt(painter, RightValue, -148, withUnit(FormField::MaxHumid, v.maxHumid));
    drawAt(painter, LeftLabel, -84, labelOf(FormField::IceTemp));
    drawAt(painter, LeftValue, -84, withUnit(FormField::IceTemp, v.iceTemp));

    painter.drawLine(QLineF(LeftLabel, 8, RuleEnd, 8));
}

void ParameterSheet::paintHysteresis(QPainter &painter) const
{
    painter.setFont(sheetFont(TextSize, QFont::DemiBold));
    drawAt(painter, LeftLabel, 136, tr("Hysterese"));

    painter.setFont(sheetFont(TextSize, QFont::Normal));
    drawAt(painter, LeftLabel, 264, labelOf(FormField::HystTemp));
    drawAt(painter, LeftValue, 264, withUnit(FormField::HystTemp, v.hystTemp));
    drawAt(painter, RightLabel, 264, labelOf(FormField::HystHumid));
    drawAt(painter, RightValue, 264, withUnit(FormField::HystHumid, v.hystHumid));
}

void ParameterSheet::paintCredit(QPainter &painter) const
{
    painter.setFont(sheetFont(TextSize, QFont::Normal));
    drawAt(painter, LeftLabel, 1400, tr("Erstellt mit ParameterTAUVO – Velmor GmbH"));
}
