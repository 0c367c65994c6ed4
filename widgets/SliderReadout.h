#ifndef SLIDERREADOUT_H
#define SLIDERREADOUT_H

class QAbstractSlider;
class QLCDNumber;

// An LCD number beside a slider repeats the slider's value and looks like
// a field to click into. A click on it gives the focus to its slider, so
// the arrow keys then move that value, and digits typed next reach the
// slider, which ignores them, rather than the field focused before (the
// clock, say).
void linkReadout(QLCDNumber *readout, QAbstractSlider *slider);

#endif // SLIDERREADOUT_H
