#ifndef FRAMEWATCH_H
#define FRAMEWATCH_H

#include <QMargins>
#include <QObject>
#include <QTimer>

class QWidget;

// Tells when a top-level window must be placed again: when its frame
// (title bar and borders) changes size, above all when the window manager
// has framed a window that was just shown, and while the window manager
// still carries out older requests for a window it has just taken on.
// Until the window is framed Qt knows no frame, so a window placed at
// start is placed by its client area alone: its title bar may lie above
// the screen and its bottom edge under a panel. And a window manager that
// takes on a window may apply its first size or place after the ones the
// program asked for later, putting a shrunk window back at its full size.
//
// Only while the window manager is still taking on a window, after the
// program placed it, does a window that leaves the screen area get placed
// again: once the window has been still for a while, every move is the
// user's, and a window the user dragged half off the screen stays there.
//
// The window system answers each request for a place with a report of the
// place given, and those reports arrive after the program may already have
// asked for more. Placing a window while older reports are still coming in
// would start from a place the window has already left: the new request
// would carry an old position (with a new size) and win. So the signal
// waits until the window has been still for a moment.
class FrameWatch : public QObject
{
    Q_OBJECT

public:
    // Watches window, which must be a top-level widget; the watch belongs
    // to it.
    explicit FrameWatch(QWidget *window);

    // The window has been placed with its present frame.
    void placed();

signals:
    // The frame differs from the one the window was last placed with, or
    // the window has left the available screen area again before it
    // came to rest.
    void frameChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMargins margins() const;

    QWidget *window;
    QMargins placedMargins;
    bool watchingHandle = false;
    // How often a window that has left the screen area by no doing of the
    // user's is placed again; a window manager that insists on its own
    // place must not make the window jump for ever.
    int correctionsLeft = 8;
    bool placeNeeded = false;
    QTimer restTimer;
    // From the program's placing until the window has been still for a
    // while: moves in this time are the window manager's, not the user's.
    bool settling = true;
    QTimer settleTimer;
};

#endif // FRAMEWATCH_H
