#include "dialogs/AboutDialogClass.h"

AboutDialogClass::AboutDialogClass(QWidget *parent)
    : QDialog(parent)
{
}
