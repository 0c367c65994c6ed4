#ifndef DEFAULTGEOMETRY_H
#define DEFAULTGEOMETRY_H

#include <QByteArray>
#include <QRect>
#include <QSize>

// Window geometry records in the format of QWidget::saveGeometry (version
// 2.0, big-endian), for the windows' places on a first start.
QByteArray geometryRecord(const QRect &frame, const QRect &normal, int screen, bool maximized, bool fullScreen,
                          int screenWidth);

// Main window: frame 430 x 622 at (112, 114), client area 414 x 584.
QByteArray defaultMainWindowGeometry();
// Simulation window: frame 573 x 502 at (542, 130), just right of the main
// window, client area 557 x 464.
QByteArray defaultSimulationGeometry();

// Whether the record begins like one of QWidget::saveGeometry, whatever
// its version.
bool hasGeometryMagic(const QByteArray &record);
// Whether QWidget::restoreGeometry would take the record at all (size,
// magic number and a version it knows).
bool isGeometryRecord(const QByteArray &record);
// Whether the record is complete and puts a window of a sane size on one of
// the available screens. Damaged records can otherwise hide the window off
// every screen or make the windowing system fail on a gigantic window.
// Sane means not larger than the available desktop, except where the
// window's own minimum size (plus room for a frame) is larger still, as on
// a very small screen.
bool isUsableGeometry(const QByteArray &record, const QSize &minimumSize = QSize());

#endif // DEFAULTGEOMETRY_H
