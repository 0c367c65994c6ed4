// Conversion between the parameter form and the working block.

#include "app/MainWindow.h"

#include <QDate>
#include <QTime>

void MainWindow::buildBlockFromForm()
{
    ParameterValues v;
    const QDate date = ui.editDate->date();
    const QTime time = ui.editTime->time();
    v.year = date.year();
    v.month = date.month();
    v.day = date.day();
    v.hour = time.hour();
    v.minute = time.minute();
    v.timeError = ui.spinTimeError->value();
    v.interval = ui.spinHour->value() * 3600 + ui.spinMinute->value() * 60 + ui.spinSecond->value();
    v.minTemp = ui.slideMinTemp->value();
    v.maxTemp = ui.slideMaxTemp->value();
    v.minHumid = ui.slideMinHumid->value();
    v.maxHumid = ui.slideMaxHumid->value();
    v.iceTemp = ui.slideIceTemp->value();
    v.hystHumid = ui.slideHystHumid->value();
    v.hystTemp = ui.slideHystTemp->value();
    v.name = ui.editName->text();
    v.place = ui.editPlace->text();
    paramBlock = ParameterBlock::encode(v);
}

// The order matters: every slider and interval box runs its slot as soon
// as its value changes, and those slots may move a control set earlier.
void MainWindow::fillFormFromBlock()
{
    const ParameterValues v = paramBlock.decode();

    const QDate date(v.year, v.month, v.day);
    if (date.isValid())
        ui.editDate->setDate(date);
    const QTime time(v.hour, v.minute, 0);
    if (time.isValid())
        ui.editTime->setTime(time);

    ui.spinTimeError->setValue(v.timeError);

    ui.spinHour->setValue(v.interval / 3600);
    ui.spinMinute->setValue((v.interval % 3600) / 60);
    ui.spinSecond->setValue(v.interval % 60);

    ui.slideMinTemp->setValue(v.minTemp);
    ui.slideMaxTemp->setValue(v.maxTemp);
    ui.slideMinHumid->setValue(v.minHumid);
    ui.slideMaxHumid->setValue(v.maxHumid);
    ui.slideIceTemp->setValue(v.iceTemp);
    ui.slideHystTemp->setValue(v.hystTemp);
    ui.slideHystHumid->setValue(v.hystHumid);

    ui.editName->setText(v.name);
    ui.editPlace->setText(v.place);

    passAllLimits();
}

void MainWindow::makeLegacyCardBlock()
{
    legacyBlock = paramBlock.legacyCardVariant();
}
