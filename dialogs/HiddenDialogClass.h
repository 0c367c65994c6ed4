#ifndef HIDDENDIALOGCLASS_H
#define HIDDENDIALOGCLASS_H

#include <QDialog>

#include "ui_hiddenDialog.h"

// The secret behind the About dialog's screws: a joke and a beetle. Runs
// modally inside its constructor; the caller deletes it afterwards.
class HiddenDialogClass : public QDialog
{
    Q_OBJECT

public:
    explicit HiddenDialogClass(QWidget *parent);

private:
    Ui::hiddenDialog ui;
};

#endif // HIDDENDIALOGCLASS_H
