// The parameter form's change slots: the limit interlocks and the
// recording-interval rules. The rules themselves live in FormModel; the
// slots apply them to the controls and update the displays.

#include "app/MainWindow.h"

#include "params/CardVolumeEstimate.h"
#include "params/FormModel.h"
#include "simulation/SimulationClass.h"

// A minimum stays at least one unit below its maximum: the partner slider
// moves, never the one the user moved. Moving the partner runs the
// partner's own slot at once, so its LCD and limit are passed on first.
// Setting a slider to the value it has emits nothing.

void MainWindow::s_minTempChanged(int value)
{
    ui.slideMaxTemp->setValue(FormModel::maximumForMinimum(value, ui.slideMaxTemp->value()));
    showLimit(MinTemp, value);
}

void MainWindow::s_maxTempChanged(int value)
{
    ui.slideMinTemp->setValue(FormModel::minimumForMaximum(value, ui.slideMinTemp->value()));
    showLimit(MaxTemp, value);
}

void MainWindow::s_minHumidChanged(int value)
{
    ui.slideMaxHumid->setValue(FormModel::maximumForMinimum(value, ui.slideMaxHumid->value()));
    showLimit(MinHumid, value);
}

void MainWindow::s_maxHumidChanged(int value)
{
    ui.slideMinHumid->setValue(FormModel::minimumForMaximum(value, ui.slideMinHumid->value()));
    showLimit(MaxHumid, value);
}

void MainWindow::s_iceTempChanged(int value)
{
    showLimit(IceTemp, value);
}

void MainWindow::s_hystTempChanged(int value)
{
    showLimit(HystTemp, value);
}

void MainWindow::s_hystHumidChanged(int value)
{
    showLimit(HystHumid, value);
}

// The end every limit slot shares: the LCD shows the value (the hysteresis
// sliders count tenths, their LCDs show the real value) and the simulation
// gets the slider's own value.
void MainWindow::showLimit(LimitKind kind, int value)
{
    switch (kind) {
    case MinTemp:
        ui.lcdMinTemp->display(value);
        break;
    case MaxTemp:
        ui.lcdMaxTemp->display(value);
        break;
    case IceTemp:
        ui.lcdIceTemp->display(value);
        break;
    case MinHumid:
        ui.lcdMinHumid->display(value);
        break;
    case MaxHumid:
        ui.lcdMaxHumid->display(value);
        break;
    case HystTemp:
        ui.lcdHystTemp->display(BlockLayout::inUnits(FormField::HystTemp, value));
        break;
    case HystHumid:
        ui.lcdHystHumid->display(BlockLayout::inUnits(FormField::HystHumid, value));
        break;
    }
    simulation->setLimit(kind, value);
}

void MainWindow::s_intervalChanged(int)
{
    applyIntervalRule();
}

// Keeps the three interval boxes in an allowed combination. Every
// correction re-enters through the box's change signal, so the innermost
// run has written the hint for the final state before this one writes it
// again; minutes go first because correcting them may settle the seconds.
void MainWindow::applyIntervalRule()
{
    const FormModel::Interval target = FormModel::normaliseInterval(formInterval());
    ui.spinMinute->setValue(target.minutes);
    ui.spinSecond->setValue(target.seconds);
    ui.labelHintA->setText(CardVolumeEstimate::forInterval(quint32(formInterval().total())).text());
}

FormModel::Interval MainWindow::formInterval() const
{
    FormModel::Interval interval;
    interval.hours = ui.spinHour->value();
    interval.minutes = ui.spinMinute->value();
    interval.seconds = ui.spinSecond->value();
    return interval;
}

// Shows every limit on its LCD and passes all seven to the simulation, so
// displays and simulation match the sliders even where loading a value
// did not change a slider and therefore ran no slot.
void MainWindow::passAllLimits()
{
    showLimit(MinTemp, ui.slideMinTemp->value());
    showLimit(MaxTemp, ui.slideMaxTemp->value());
    showLimit(IceTemp, ui.slideIceTemp->value());
    showLimit(MinHumid, ui.slideMinHumid->value());
    showLimit(MaxHumid, ui.slideMaxHumid->value());
    showLimit(HystTemp, ui.slideHystTemp->value());
    showLimit(HystHumid, ui.slideHystHumid->value());
}
