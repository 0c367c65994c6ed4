#ifndef HIDDENDIALOGCLASS_H
#define HIDDENDIALOGCLASS_H

#include <QDialog>

class HiddenDialogClass : public QDialog
{
    Q_OBJECT

public:
    explicit HiddenDialogClass(QWidget *parent);
};

#endif // HIDDENDIALOGCLASS_H
