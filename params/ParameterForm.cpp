// The parameter form's change slots: the limit interlocks and the
// recording-interval rules.

#include "app/MainWindow.h"

#include "params/CardVolumeEstimate.h"
#include "simulation/SimulationClass.h"

// A minimum stays at least one unit below its maximum: the partner slider
// moves, never the one the user moved. Moving the partner runs the
// partner's own slot at once, so its LCD and limit are passed on first.

void MainWindow::s_minTempChanged(int value)
{
    if (ui.slideMaxTemp->value() <= value)
        ui.slideMaxTemp->setValue(value + 1);
    ui.lcdMinTemp->display(value);
    simulation->setLimit(MinTemp, value);
}

void MainWindow::s_maxTempChanged(int value)
{
    if (ui.slideMinTemp->value() >= value)
        ui.slideMinTemp->setValue(value - 1);
    ui.lcdMaxTemp->display(value);
    simulation->setLimit(MaxTemp, value);
}

void MainWindow::s_minHumidChanged(int value)
{
    if (ui.slideMaxHumid->value() <= value)
        ui.slideMaxHumid->setValue(value + 1);
    ui.lcdMinHumid->display(value);
    simulation->setLimit(MinHumid, value);
}

void MainWindow::s_maxHumidChanged(int value)
{
    if (ui.slideMinHumid->value() >= value)
        ui.slideMinHumid->setValue(value - 1);
    ui.lcdMaxHumid->display(value);
    simulation->setLimit(MaxHumid, value);
}

void MainWindow::s_iceTempChanged(int value)
{
    ui.lcdIceTemp->display(value);
    simulation->setLimit(IceTemp, value);
}

// The hysteresis sliders count tenths; the LCDs show the real value.
void MainWindow::s_hystTempChanged(int value)
{
    ui.lcdHystTemp->display(value / 10.0);
    simulation->setLimit(HystTemp, value);
}

void MainWindow::s_hystHumidChanged(int value)
{
    ui.lcdHystHumid->display(value / 10.0);
    simulation->setLimit(HystHumid, value);
}

// Keeps the three interval boxes in an allowed combination: whole minutes
// or seconds below an hour, an hour plus minutes or plus seconds, or
// exactly two hours, never zero. Every correction re-enters this slot
// through the box's change signal, so the innermost run writes the hint
// for the final state.
void MainWindow::s_intervalChanged(int)
{
    if (ui.spinHour->value() == 2) {
        if (ui.spinMinute->value() != 0)
            ui.spinMinute->setValue(0);
        if (ui.spinSecond->value() != 0)
            ui.spinSecond->setValue(0);
    }
    if (ui.spinMinute->value() != 0 && ui.spinSecond->value() != 0)
        ui.spinSecond->setValue(0);

    const int seconds = ui.spinHour->value() * 3600 + ui.spinMinute->value() * 60 + ui.spinSecond->value();
    if (seconds == 0) {
        ui.spinSecond->setValue(1);
        return;
    }
    ui.labelHintA->setText(CardVolumeEstimate::forInterval(quint32(seconds)).text());
}

// Shows every limit on its LCD and passes all seven to the simulation, so
// displays and simulation match the sliders even where loading a value
// did not change a slider and therefore ran no slot.
void MainWindow::passAllLimits()
{
    ui.lcdMinTemp->display(ui.slideMinTemp->value());
    ui.lcdMaxTemp->display(ui.slideMaxTemp->value());
    ui.lcdIceTemp->display(ui.slideIceTemp->value());
    ui.lcdMinHumid->display(ui.slideMinHumid->value());
    ui.lcdMaxHumid->display(ui.slideMaxHumid->value());
    ui.lcdHystTemp->display(ui.slideHystTemp->value() / 10.0);
    ui.lcdHystHumid->display(ui.slideHystHumid->value() / 10.0);

    simulation->setLimit(MinTemp, ui.slideMinTemp->value());
    simulation->setLimit(MaxTemp, ui.slideMaxTemp->value());
    simulation->setLimit(IceTemp, ui.slideIceTemp->value());
    simulation->setLimit(MinHumid, ui.slideMinHumid->value());
    simulation->setLimit(MaxHumid, ui.slideMaxHumid->value());
    simulation->setLimit(HystTemp, ui.slideHystTemp->value());
    simulation->setLimit(HystHumid, ui.slideHystHumid->value());
}
