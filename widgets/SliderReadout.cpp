#include "widgets/SliderReadout.h"

#include <QAbstractSlider>
#include <QLCDNumber>

void linkReadout(QLCDNumber *readout, QAbstractSlider *slider)
{
    // Click focus only: the tab chain keeps passing from slider to slider.
    // The policy first: set on a widget that has a focus proxy, Qt passes
    // it on to the proxy, and the slider would drop out of the tab chain.
    readout->setFocusPolicy(Qt::ClickFocus);
    readout->setFocusProxy(slider);
}
