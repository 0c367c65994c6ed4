#ifndef HELPDIALOGCLASS_H
#define HELPDIALOGCLASS_H

#include <QDialog>

#include "ui_helpDialog.h"

// One fixed text that explains every parameter of the form. Runs modally
// inside its constructor; the caller deletes it afterwards.
class HelpDialogClass : public QDialog
{
    Q_OBJECT

public:
    explicit HelpDialogClass(QWidget *parent);

private:
    Ui::helpDialog ui;
};

#endif // HELPDIALOGCLASS_H
