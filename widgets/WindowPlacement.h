#ifndef WINDOWPLACEMENT_H
#define WINDOWPLACEMENT_H

#include <QPoint>
#include <QRect>
#include <QVector>

class QScreen;
class QWidget;

// Where the program's windows go: the simulation window's dock point next
// to the main window, and keeping windows wholly on the screens they are
// on, which small laptop screens and high scale factors otherwise defeat.
namespace WindowPlacement {

// The top-left corner of the docked simulation window's frame, from the
// main window's frame position and its client width: one pixel right of
// the main window's frame for the usual frame of 8 pixels a side.
QPoint dockPoint(const QPoint &mainFramePos, int mainClientWidth);

// Where a docked window's frame goes. Beside the main window's frame: at
// the dock point on its right where the screen has room there, else as
// far to its left; moved up or down as the screen needs. Where neither
// side has room, as near the dock point as the screen allows, which then
// covers part of the main window: beside is false, and the user may move
// the window off it. Without a main frame (an invalid one) the window
// goes as near the dock point as the screen allows.
struct DockPlace
{
    QRect frame;
    bool beside = true;
};
DockPlace dockedFrame(const QRect &mainFrame, const QPoint &dockPoint, const QSize &size, const QVector<QRect> &areas);

// The main window's frame moved left as little as needed for a docked
// window of the given size to fit beside it on its screen; unchanged where
// it fits already or where the screen is too narrow for both.
QRect roomBeside(const QRect &mainFrame, const QPoint &dockPoint, const QSize &size, const QVector<QRect> &areas);

// Where the screen is too narrow for both windows side by side (1024
// pixels hold a main window with its scroll bar and the simulation window
// only with some overlap), the main window's frame against the left edge
// of its screen, so that the docked window at the right edge overlaps it
// as little as it can; otherwise unchanged.
QRect leastOverlap(const QRect &mainFrame, const QSize &size, const QVector<QRect> &areas);

// The frame moved as little as needed to lie wholly within the available
// areas. A frame that lies within them already stays where it is, also
// across two screens. Otherwise it goes into the area it overlaps most (the
// first one if it overlaps none); where it is larger than that area, its
// top-left corner stays on it, so the title bar can be reached.
QRect fittedFrame(const QRect &frame, const QVector<QRect> &areas);

// The screen's available area in whole device pixels. At a fractional scale
// Qt rounds the area to the nearest whole unit, so at 150 % a screen 1366
// pixels wide is 911 units wide, half a unit more than it has, and a
// frame's rounded margins can add a pixel more; a window at the edge would
// lose its last column or row of pixels. So at a fractional scale the area
// is a unit smaller each way.
QRect availableArea(const QScreen *screen);

// The available area of every screen, the primary one first.
QVector<QRect> availableAreas();

// The available area of the one screen a window's frame lies on most: a
// window docked beside another belongs on that one's monitor, never
// across two.
QVector<QRect> areaOf(const QRect &frame);

// Moves a top-level window so that its frame lies wholly within the
// available screen area; a window larger than its screen is first made as
// small as its minimum size allows. Maximised and full-screen windows are
// left to the windowing system.
void keepOnScreen(QWidget *window);

} // namespace WindowPlacement

#endif // WINDOWPLACEMENT_H
