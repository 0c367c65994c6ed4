#include "dialogs/HiddenDialogClass.h"

#include "widgets/FormScrollArea.h"
#include "widgets/Resources.h"

HiddenDialogClass::HiddenDialogClass(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    sharpenPicture(ui.label_2, QStringLiteral(":/res/resources/bug.png"));
    // On a small screen at a large scale the dialog scrolls rather than
    // running off the screen.
    FormScrollArea::fitFixedDialog(this, parent ? parent->screen() : screen());
    exec();
}
