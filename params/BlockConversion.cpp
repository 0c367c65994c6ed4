// Conversion between the parameter form and the working block.

#include "app/MainWindow.h"

#include "params/FormModel.h"
#include "simulation/SimulationClass.h"

ParameterValues MainWindow::formValues() const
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
    v.interval = formInterval().total();
    v.minTemp = ui.slideMinTemp->value();
    v.maxTemp = ui.slideMaxTemp->value();
    v.minHumid = ui.slideMinHumid->value();
    v.maxHumid = ui.slideMaxHumid->value();
    v.iceTemp = ui.slideIceTemp->value();
    v.hystHumid = ui.slideHystHumid->value();
    v.hystTemp = ui.slideHystTemp->value();
    v.name = ui.editName->text();
    v.place = ui.editPlace->text();
    return v;
}

void MainWindow::buildBlockFromForm()
{
    paramBlock = FormModel(formValues()).build();
}

// FormModel works out where every control ends when the block fills the
// form as it stands. The controls then take those values in the form's
// order; their slots still run (LCDs, simulation), but as the result
// already obeys every rule, none of them moves another value for good.
void MainWindow::fillFormFromBlock()
{
    // The simulation sees every limit as it changes, but lays its advice out
    // once, for where the limits end.
    const SimulationClass::AdviceBatch batch(simulation);
    FormModel form(formValues());
    form.setTime(ui.editTime->time()); // with its seconds, kept when the block's time is invalid
    form.fill(paramBlock);

    ui.editDate->setDate(form.date());
    ui.editTime->setTime(form.time());
    ui.spinTimeError->setValue(form.value(FormField::TimeError));

    ui.spinHour->setValue(form.value(FormField::Hours));
    ui.spinMinute->setValue(form.value(FormField::Minutes));
    ui.spinSecond->setValue(form.value(FormField::Seconds));

    ui.slideMinTemp->setValue(form.value(FormField::MinTemp));
    ui.slideMaxTemp->setValue(form.value(FormField::MaxTemp));
    ui.slideMinHumid->setValue(form.value(FormField::MinHumid));
    ui.slideMaxHumid->setValue(form.value(FormField::MaxHumid));
    ui.slideIceTemp->setValue(form.value(FormField::IceTemp));
    ui.slideHystTemp->setValue(form.value(FormField::HystTemp));
    ui.slideHystHumid->setValue(form.value(FormField::HystHumid));

    ui.editName->setText(form.text(FormField::Name));
    ui.editPlace->setText(form.text(FormField::Place));

    // Controls that kept their value ran no slot: show every limit and the
    // interval's hint once, and let the interval rule settle a stored 0.
    passAllLimits();
    applyIntervalRule();
}

void MainWindow::makeLegacyCardBlock()
{
    legacyBlock = paramBlock.legacyCardVariant();
}
