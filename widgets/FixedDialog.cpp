#include "widgets/FixedDialog.h"

#include <QDialog>
#include <QString>

#include "widgets/FormScrollArea.h"
#include "widgets/Resources.h"

void FixedDialog::run(QDialog *dialog, std::initializer_list<Picture> pictures)
{
    for (const Picture &picture : pictures)
        sharpenPicture(picture.label, QString::fromLatin1(picture.path));
    // On a small screen at a large scale the dialog scrolls rather than
    // running off the screen.
    const QWidget *parent = dialog->parentWidget();
    FormScrollArea::fitFixedDialog(dialog, parent ? parent->screen() : dialog->screen());
    dialog->exec();
}
