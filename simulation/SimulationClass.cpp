#include "simulation/SimulationClass.h"

SimulationClass::SimulationClass(QWidget *parent)
    : QDialog(parent)
{
}

void SimulationClass::setLimit(LimitKind, int)
{
}

void SimulationClass::setDockPosition(const QPoint &p)
{
    dockPosition = p;
}

void SimulationClass::s_dock(bool on)
{
    docked = on;
}
