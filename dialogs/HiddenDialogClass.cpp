/*
 * Creates the form's label_2 before FixedDialog::run receives it with the beetle's picture.
 */
#include "dialogs/HiddenDialogClass.h"

#include "widgets/FixedDialog.h"

HiddenDialogClass::HiddenDialogClass(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    FixedDialog::run(this, {{ui.label_2, ":/res/resources/bug.png"}});
}
