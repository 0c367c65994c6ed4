#ifndef ABOUTDIALOGCLASS_H
#define ABOUTDIALOGCLASS_H

#include <QDialog>

class AboutDialogClass : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialogClass(QWidget *parent);
};

#endif // ABOUTDIALOGCLASS_H
