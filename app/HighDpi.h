#ifndef HIGHDPI_H
#define HIGHDPI_H

// Scales the windows by the screen's scale factor and lets pictures use
// their twice-size files there, so that nothing is drawn as blurred,
// enlarged pixels. Must run before the application object is created.
void enableHighDpi();

#endif // HIGHDPI_H
