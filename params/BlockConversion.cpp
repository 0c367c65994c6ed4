// Conversion between the parameter form and the working block.

#include "app/MainWindow.h"

#include "params/FormModel.h"
#include "simulation/SimulationClass.h"

namespace {

// The control that shows a number field, for reading the form and filling
// it from one list. Spin boxes and sliders both keep their number in the
// property "value". The interval's boxes are listed one by one.
QWidget *numberControl(const Ui::MainDialog &ui, FormField field)
{
    switch (field) {
    case FormField::TimeError:
        return ui.spinTimeError;
    case FormField::Hours:
        return ui.spinHour;
    case FormField::Minutes:
        return ui.spinMinute;
    case FormField::Seconds:
        return ui.spinSecond;
    case FormField::MinTemp:
        return ui.slideMinTemp;
    case FormField::MaxTemp:
        return ui.slideMaxTemp;
    case FormField::MinHumid:
        return ui.slideMinHumid;
    case FormField::MaxHumid:
        return ui.slideMaxHumid;
    case FormField::IceTemp:
        return ui.slideIceTemp;
    case FormField::HystTemp:
        return ui.slideHystTemp;
    case FormField::HystHumid:
        return ui.slideHystHumid;
    case FormField::Date:
    case FormField::Time:
    case FormField::Name:
    case FormField::Place:
        break;
    }
    return nullptr;
}

} // namespace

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
    for (const ParameterField &f : BlockLayout::Fields) {
        if (f.encoding == FieldEncoding::Number && f.field != FormField::Hours)
            v.*f.number = numberControl(ui, f.field)->property("value").toInt();
    }
    v.interval = formInterval().total();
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
    for (int i = int(BlockLayout::FirstNumber); i <= int(BlockLayout::LastNumber); ++i) {
        const FormField field = FormField(i);
        numberControl(ui, field)->setProperty("value", form.value(field));
    }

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
