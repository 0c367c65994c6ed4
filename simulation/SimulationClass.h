#ifndef SIMULATIONCLASS_H
#define SIMULATIONCLASS_H

#include <QDialog>
#include <QPoint>

#include "simulation/LimitKind.h"

class SimulationClass : public QDialog
{
    Q_OBJECT

public:
    explicit SimulationClass(QWidget *parent);

    void setLimit(LimitKind which, int value);
    void setDockPosition(const QPoint &p);

signals:
    void simulationClosed();

public slots:
    void s_dock(bool on);

private:
    bool docked = false;
    QPoint dockPosition;
};

#endif // SIMULATIONCLASS_H
