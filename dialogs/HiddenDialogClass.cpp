#include "dialogs/HiddenDialogClass.h"

HiddenDialogClass::HiddenDialogClass(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    exec();
}
