#include "dialogs/HelpDialogClass.h"

HelpDialogClass::HelpDialogClass(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    exec();
}
