#include "widgets/SliderReadout.h"

#include <QAbstractSlider>
#include <QLCDNumber>

void linkReadout(QLCDNumber *readout, QAbstractSlider *slider)
{
    // Click focus only: the tab chain keeps passing from slider to slider.
    readout->setFocusProxy(slider);
    readout->setFocusPolicy(Qt::ClickFocus);
}
