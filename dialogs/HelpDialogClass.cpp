/*
 * Sets up the form first, because FixedDialog::run is given its label_2 with the picture.
 */
#include "dialogs/HelpDialogClass.h"

#include "widgets/FixedDialog.h"

HelpDialogClass::HelpDialogClass(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    FixedDialog::run(this, {{ui.label_2, ":/res/resources/velmor.png"}});
}
