#ifndef FIXEDDIALOG_H
#define FIXEDDIALOG_H

#include <initializer_list>

class QDialog;
class QLabel;

// The information dialogs share one way of being shown: a fixed size with
// fixed places, run modally inside the dialog's own constructor.
namespace FixedDialog {

// A picture label of a form and the resource path of its picture.
struct Picture
{
    QLabel *label;
    const char *path;
};

// Once the dialog's form is built: gives its picture labels the sharp
// pixmap of their picture at the screen's scale, lets it scroll where its
// screen is too small for it (the parent's screen, where the dialog will
// appear), then runs it modally and returns when it has been closed.
void run(QDialog *dialog, std::initializer_list<Picture> pictures);

} // namespace FixedDialog

#endif // FIXEDDIALOG_H
