#include "widgets/WindowPlacement.h"

#include "widgets/FormScrollArea.h"

#include <QCoreApplication>
#include <QEvent>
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
    QRect best = areas.first();
    qint64 bestOverlap = 0;
    for (const QRect &area : areas) {
        const QRect overlap = area & frame;
        const qint64 size = qint64(overlap.width()) * overlap.height();
        if (size > bestOverlap) {
            best = area;
            bestOverlap = size;
        }
    }
    return best;
}

bool liesWithin(const QRect &frame, const QVector<QRect> &areas)
{
    QRegion available;
    for (const QRect &area : areas)
        available += area;
    return QRegion(frame).subtracted(available).isEmpty();
}

} // namespace

namespace WindowPlacement {

QPoint dockPoint(const QPoint &mainFramePos, int mainClientWidth)
{
    return QPoint(mainFramePos.x() + mainClientWidth + DockOffset, mainFramePos.y() + DockOffset);
}

QRect fittedFrame(const QRect &frame, const QVector<QRect> &areas)
{
    if (areas.isEmpty() || liesWithin(frame, areas))
        return frame;

    const QRect area = areaFor(frame, areas);
    QRect fitted = frame;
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

DockPlace dockedFrame(const QRect &mainFrame, const QPoint &dockPoint, const QSize &size, const QVector<QRect> &areas)
{
    const QRect right = fittedFrame(QRect(dockPoint, size), areas);
    if (!mainFrame.isValid())
        return {right, true};
    const auto besideMain = [&](const QRect &frame) {
        return !frame.intersects(mainFrame) && (areas.isEmpty() || liesWithin(frame, areas));
    };
    if (besideMain(right))
        return {right, true};
    // The same gap on the left as the dock point leaves on the right.
    const int gap = dockPoint.x() - mainFrame.right() - 1;
    const QRect left = fittedFrame(QRect(QPoint(mainFrame.left() - gap - size.width(), dockPoint.y()), size), areas);
    if (besideMain(left))
        return {left, true};
    return {right, false};
}

QRect roomBeside(const QRect &mainFrame, const QPoint &dockPoint, const QSize &size, const QVector<QRect> &areas)
{
    if (areas.isEmpty() || dockedFrame(mainFrame, dockPoint, size, areas).beside)
        return mainFrame;
    const QRect area = areaFor(mainFrame, areas);
    if (mainFrame.width() + size.width() > area.width() || size.height() > area.height())
        return mainFrame;
    QRect moved = mainFrame;
    // With the gap of the dock point where there is room for it; the docked
    // window closes the gap where there is not.
    const int gap = dockPoint.x() - mainFrame.right() - 1;
    moved.moveLeft(qMax(area.left(), area.right() + 1 - mainFrame.width() - qMax(gap, 0) - size.width()));
    return moved;
}

QRect leastOverlap(const QRect &mainFrame, const QSize &size, const QVector<QRect> &areas)
{
    if (areas.isEmpty())
        return mainFrame;
    const QRect area = areaFor(mainFrame, areas);
    if (mainFrame.width() + size.width() <= area.width() || mainFrame.width() > area.width()
        || size.height() > area.height())
        return mainFrame;
    QRect moved = mainFrame;
    moved.moveLeft(area.left());
    return moved;
}

QRect availableArea(const QScreen *screen)
{
    QRect area = screen->availableGeometry();
    const qreal ratio = screen->devicePixelRatio();
    // A frame's margins are rounded to whole units apart from its client
    // area, so at a fractional scale a frame placed against an edge can
    // still reach a pixel past the opposite one.
    if (qAbs(ratio - qRound(ratio)) > 1e-6) {
        area.setWidth(area.width() - 1);
        area.setHeight(area.height() - 1);
    }
    return area;
}

QVector<QRect> availableAreas()
{
    QVector<QRect> areas;
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        areas.append(availableArea(primary));
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        if (screen != QGuiApplication::primaryScreen())
            areas.append(availableArea(screen));
    }
    return areas;
}

QVector<QRect> areaOf(const QRect &frame)
{
    const QVector<QRect> areas = availableAreas();
    if (areas.isEmpty() || !frame.isValid())
        return areas;
    return {areaFor(frame, areas)};
}

void keepOnScreen(QWidget *window)
{
    const QVector<QRect> areas = availableAreas();
    if (areas.isEmpty() || window->isMaximized() || window->isFullScreen())
        return;

    // A layout change still pending (new texts) would grow the window
    // after it was placed. A scrolling form takes its minimum size from the
    // room its screen leaves, which is known only now that it is shown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QList<FormScrollArea *> forms = window->findChildren<FormScrollArea *>();
    for (FormScrollArea *form : forms)
        form->updateGeometry();
    if (window->layout())
        window->layout()->activate();
    const QRect frame = window->frameGeometry();
    if (liesWithin(frame, areas))
        return;
    const QRect area = areaFor(frame, areas);
    const QSize excess = (frame.size() - area.size()).expandedTo(QSize(0, 0));
    if (excess.width() > 0 || excess.height() > 0)
        window->resize(window->size() - excess);
    window->move(fittedFrame(window->frameGeometry(), areas).topLeft());
}

} // namespace WindowPlacement
