// What the program's two windows cost by themselves: both forms built from
// the program's own .ui files and shown as a first start shows them (the
// simulation window beside the main window, without taking the activation
// from it; the keyboard focus on the form's first field), with nothing of
// the program's own work: no translation catalogue, no settings, no advice
// text, no placement. Alt+X closes it, as it closes the program.
//
// Measured against the bare window, it tells how much of the program's
// start-up Qt spends on the windows the program must show; measured
// against the program, what the program's own work adds to that.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>

#include "ui_MainDialog.h"
#include "ui_SimulationDialog.h"
#include "widgets/Resources.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    initTauvoResources();

    QMainWindow window;
    Ui_MainDialog form;
    form.setupUi(&window);
    window.setWindowTitle(QStringLiteral("TAUVO bench forms window"));
    QObject::connect(form.actionExit, &QAction::triggered, &window, &QWidget::close);

    QDialog simulation(&window);
    Ui_SimulationDialog simulationForm;
    simulationForm.setupUi(&simulation);

    window.show();
    simulation.setAttribute(Qt::WA_ShowWithoutActivating, true);
    simulation.move(window.frameGeometry().right() + 1, window.y());
    simulation.show();
    form.editDate->setFocus(Qt::OtherFocusReason);
    return QApplication::exec();
}
