#ifndef DEFAULTGEOMETRY_H
#define DEFAULTGEOMETRY_H

#include <QByteArray>
#include <QRect>

// Window geometry records in the format of QWidget::saveGeometry (version
// 2.0), for the windows' places on a first start.
QByteArray geometryRecord(const QRect &frame, const QRect &normal, int screen, bool maximized, bool fullScreen,
                          int screenWidth);

// Main window: frame 430 x 622 at (112, 114), client area 414 x 584.
QByteArray defaultMainWindowGeometry();
// Simulation window: frame 573 x 502 at (542, 130), just right of the main
// window, client area 557 x 464.
QByteArray defaultSimulationGeometry();

// Whether QWidget::restoreGeometry would take the record at all (size,
// magic number and a version it knows).
bool isGeometryRecord(const QByteArray &record);
// Whether the record is complete and puts a window of a sane size (not
// larger than the available desktop) on one of the available screens.
// Damaged records can otherwise hide the window off every screen or make
// the windowing system fail on a gigantic window.
bool isUsableGeometry(const QByteArray &record);

#endif // DEFAULTGEOMETRY_H
