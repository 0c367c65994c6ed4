#ifndef WINDOWPLACEMENT_H
#define WINDOWPLACEMENT_H

#include <QPoint>
#include <QRect>
#include <QVector>

class QWidget;

// Where the program's windows go: the simulation window's dock point next
// to the main window, and keeping windows wholly on the screens they are
// on, which small laptop screens and high scale factors otherwise defeat.
namespace WindowPlacement {

// The top-left corner of the docked simulation window's frame, from the
// main window's frame position and its client width: one pixel right of
// the main window's frame for the usual frame of 8 pixels a side.
QPoint dockPoint(const QPoint &mainFramePos, int mainClientWidth);

// The frame moved as little as needed to lie wholly within the available
// areas. A frame that lies within them already stays where it is, also
// across two screens. Otherwise it goes into the area it overlaps most (the
// first one if it overlaps none); where it is larger than that area, its
// top-left corner stays on it, so the title bar can be reached.
QRect fittedFrame(const QRect &frame, const QVector<QRect> &areas);

// The available geometry of every screen, the primary one first.
QVector<QRect> availableAreas();

// Moves a top-level window so that its frame lies wholly within the
// available screen area; a window larger than its screen is first made as
// small as its minimum size allows. Maximised and full-screen windows are
// left to the windowing system.
void keepOnScreen(QWidget *window);

} // namespace WindowPlacement

#endif // WINDOWPLACEMENT_H
