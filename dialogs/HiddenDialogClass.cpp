#include "dialogs/HiddenDialogClass.h"

#include "app/Resources.h"

HiddenDialogClass::HiddenDialogClass(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    sharpenPicture(ui.label_2, QStringLiteral(":/res/resources/bug.png"));
    exec();
}
