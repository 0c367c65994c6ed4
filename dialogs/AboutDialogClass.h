#ifndef ABOUTDIALOGCLASS_H
#define ABOUTDIALOGCLASS_H

#include <QDialog>

#include "ui_aboutDialog.h"

// Program name, version and the maker's contact block. The four screws in
// the corners, clicked in the right order, open the hidden dialog.
// Runs modally inside its constructor; the caller deletes it afterwards.
class AboutDialogClass : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialogClass(QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void s_hiddenA();
    void s_hiddenB();
    void s_hiddenC();
    void s_hiddenD();

private:
    // Screws clicked in order so far; -1 once the order was broken.
    int hiddenState;
    Ui::aboutDialog ui;
};

#endif // ABOUTDIALOGCLASS_H
