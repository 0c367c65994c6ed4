#include "app/FrameWatch.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include "widgets/WindowPlacement.h"

FrameWatch::FrameWatch(QWidget *window)
    : QObject(window),
      window(window)
{
    window->installEventFilter(this);
    restTimer.setSingleShot(true);
    // Long enough for the window manager's reports to requests sent in one
    // go to come in, short enough not to be seen as a delay.
    restTimer.setInterval(250);
    connect(&restTimer, &QTimer::timeout, this, [this] {
        if (!placeNeeded)
            return;
        placeNeeded = false;
        emit frameChanged();
    });
    // Window managers carry out a new window's requests within a fraction
    // of a second; a user's drag starts later than this after a start.
    settleTimer.setSingleShot(true);
    settleTimer.setInterval(1500);
    connect(&settleTimer, &QTimer::timeout, this, [this] { settling = false; });
}

void FrameWatch::placed()
{
    placedMargins = margins();
    placeNeeded = false;
    settling = true;
    settleTimer.start();
}

QMargins FrameWatch::margins() const
{
    const QWindow *handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

bool FrameWatch::eventFilter(QObject *watched, QEvent *event)
{
    // The native window exists once the widget is shown; the frame's
    // arrival shows only there, as a move or resize of the native window
    // that the widget may never see (its client area stays put).
    if (watched == window && event->type() == QEvent::Show && !watchingHandle) {
        if (QWindow *handle = window->windowHandle()) {
            handle->installEventFilter(this);
            watchingHandle = true;
        }
    }
    if (watched == window || !window->isVisible())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Expose:
    case QEvent::Move:
    case QEvent::Resize:
        if (margins() != placedMargins) {
            placeNeeded = true;
        } else if (settling && !placeNeeded && correctionsLeft > 0 && !window->isMaximized()
                   && !window->isFullScreen()) {
            const QRect frame = window->frameGeometry();
            if (WindowPlacement::fittedFrame(frame, WindowPlacement::availableAreas()) != frame) {
                --correctionsLeft;
                placeNeeded = true;
            }
        }
        // While a placement waits, each report starts the wait again: more
        // may follow.
        if (placeNeeded)
            restTimer.start();
        if (settling)
            settleTimer.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
