#include "dialogs/HelpDialogClass.h"

#include "widgets/FormScrollArea.h"
#include "widgets/Resources.h"

HelpDialogClass::HelpDialogClass(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    sharpenPicture(ui.label_2, QStringLiteral(":/res/resources/velmor.png"));
    // On a small screen at a large scale the dialog scrolls rather than
    // running off the screen.
    FormScrollArea::fitFixedDialog(this, parent ? parent->screen() : screen());
    exec();
}
