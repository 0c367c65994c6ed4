#include "dialogs/HelpDialogClass.h"

#include "app/Resources.h"

HelpDialogClass::HelpDialogClass(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    sharpenPicture(ui.label_2, QStringLiteral(":/res/resources/velmor.png"));
    exec();
}
