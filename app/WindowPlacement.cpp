/*
 * Works out window positions on plain rectangles; keepOnScreen() alone applies them to a widget.
 * It fits the frame to the screens' available areas, shrinks a window that is too large for its
 * area, and then fits the new frame again.
 */
#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QLayout>
#include <QRegion>
#include <QScreen>
#include <QWidget>

namespace {

constexpr int DockOffset = 16;

// The area that holds most of the frame; the first if none holds any.
QRect areaFor(const QRect &frame, const QVector<QRect> &areas)
{
    // Needs at least one area; both callers return early on an empty list.
    QRect best = areas.first();
    qint64 bestOverlap = 0;
    for (const QRect &area : areas) {
        // Areas that don't meet give an empty rectangle of size 0, which never replaces the best
        // one. On a tie the earlier area stays.
        const QRect overlap = area & frame;
        const qint64 size = qint64(overlap.width()) * overlap.height();
        if (size > bestOverlap) {
            best = area;
            bestOverlap = size;
        }
    }
    return best;
}

} // namespace

namespace WindowPlacement {

QPoint dockPoint(const QPoint &mainFramePos, int mainClientWidth)
{
    return QPoint(mainFramePos.x() + mainClientWidth + DockOffset, mainFramePos.y() + DockOffset);
}

QRect fittedFrame(const QRect &frame, const QVector<QRect> &areas)
{
    if (areas.isEmpty())
        return frame;
    QRegion available;
    for (const QRect &area : areas)
        available += area;
    if (QRegion(frame).subtracted(available).isEmpty())
        return frame;

    const QRect area = areaFor(frame, areas);
    QRect fitted = frame;
    // Left and top come last so that they win when the frame is too large. A frame 1200 wide at x
    // 50, on an area 1000 wide from x 0, first moves to -200 and then back to 0.
    if (fitted.right() > area.right())
        fitted.moveRight(area.right());
    if (fitted.bottom() > area.bottom())
        fitted.moveBottom(area.bottom());
    if (fitted.left() < area.left())
        fitted.moveLeft(area.left());
    if (fitted.top() < area.top())
        fitted.moveTop(area.top());
    return fitted;
}

QVector<QRect> availableAreas()
{
    QVector<QRect> areas;
    // First in the list because areaFor() falls back to the first area for a frame that lies on
    // none.
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        areas.append(primary->availableGeometry());
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        if (screen != QGuiApplication::primaryScreen())
            areas.append(screen->availableGeometry());
    }
    return areas;
}

void keepOnScreen(QWidget *window)
{
    const QVector<QRect> areas = availableAreas();
    if (areas.isEmpty() || window->isMaximized() || window->isFullScreen())
        return;

    // A layout change still pending (new texts) would grow the window
    // after it was placed.
    if (window->layout())
        window->layout()->activate();
    const QRect frame = window->frameGeometry();
    if (fittedFrame(frame, areas) == frame)
        return;
    const QRect area = areaFor(frame, areas);
    // Negative differences become 0, so a side that fits isn't enlarged: a 1000x900 frame on a
    // 1200x800 area gives an excess of 0x100.
    const QSize excess = (frame.size() - area.size()).expandedTo(QSize(0, 0));
    if (excess.width() > 0 || excess.height() > 0)
        window->resize(window->size() - excess);
    // The frame is read again because the minimum size may have limited the resize.
    window->move(fittedFrame(window->frameGeometry(), areas).topLeft());
}

} // namespace WindowPlacement
