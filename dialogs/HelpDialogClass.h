#ifndef HELPDIALOGCLASS_H
#define HELPDIALOGCLASS_H

#include <QDialog>

class HelpDialogClass : public QDialog
{
    Q_OBJECT

public:
    explicit HelpDialogClass(QWidget *parent);
};

#endif // HELPDIALOGCLASS_H
