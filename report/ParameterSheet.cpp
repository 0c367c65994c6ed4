#include "report/ParameterSheet.h"

#include <QChar>
#include <QFont>
#include <QLineF>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <algorithm>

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
    drawAt(painter, LeftLabel, -752, tr("Gerätename:"));
    drawAt(painter, LeftValue, -752, v.name);
    drawAt(painter, LeftLabel, -688, tr("Installationsort:"));
    drawAt(painter, LeftValue, -688, v.place);
    drawAt(painter, LeftLabel, -624, tr("Datum/Uhrzeit:"));
    drawAt(painter, LeftValue, -624, v.date + QStringLiteral(" / ") + v.time);
    drawAt(painter, RightLabel, -624, tr("Zeitkorrektur:"));
    drawAt(painter, RightValue, -624, QString::number(v.timeError) + tr(" Min/Tag"));
    drawAt(painter, LeftLabel, -560, tr("Intervall:"));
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
    drawAt(painter, LeftLabel, -212, tr("min. Raumtemperatur:"));
    drawAt(painter, LeftValue, -212, QString::number(v.minTemp) + tr(" °C"));
    drawAt(painter, RightLabel, -212, tr("min. Luftfeuchte:"));
    drawAt(painter, RightValue, -212, QString::number(v.minHumid) + tr(" %"));
    drawAt(painter, LeftLabel, -148, tr("max. Raumtemperatur:"));
    drawAt(painter, LeftValue, -148, QString::number(v.maxTemp) + tr(" °C"));
    drawAt(painter, RightLabel, -148, tr("max. Luftfeuchte:"));
    drawAt(painter, RightValue, -148, QString::number(v.maxHumid) + tr(" %"));
    drawAt(painter, LeftLabel, -84, tr("Frostschutztemperatur:"));
    drawAt(painter, LeftValue, -84, QString::number(v.iceTemp) + tr(" °C"));

    painter.drawLine(QLineF(LeftLabel, 8, RuleEnd, 8));
}

void ParameterSheet::paintHysteresis(QPainter &painter) const
{
    painter.setFont(sheetFont(TextSize, QFont::DemiBold));
    drawAt(painter, LeftLabel, 136, tr("Hysterese"));

    // arg(double, 0, 'f', 1) always writes a point, whatever the locale.
    painter.setFont(sheetFont(TextSize, QFont::Normal));
    drawAt(painter, LeftLabel, 264, tr("Hysterese Temperatur:"));
    drawAt(painter, LeftValue, 264, tr("%1 K").arg(v.hystTemp, 0, 'f', 1));
    drawAt(painter, RightLabel, 264, tr("Hysterese Feuchte:"));
    drawAt(painter, RightValue, 264, tr("%1 g/kg").arg(v.hystHumid, 0, 'f', 1));
}

void ParameterSheet::paintCredit(QPainter &painter) const
{
    painter.setFont(sheetFont(TextSize, QFont::Normal));
    drawAt(painter, LeftLabel, 1400, tr("Erstellt mit ParameterTAUVO – Velmor GmbH"));
}
