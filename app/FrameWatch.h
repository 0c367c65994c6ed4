#ifndef FRAMEWATCH_H
#define FRAMEWATCH_H

#include <QMargins>
#include <QObject>

class QWidget;

// Tells when a top-level window's frame (title bar and borders) changes
// size, above all when the window manager has framed a window that was
// just shown. Until then Qt knows no frame, so a window placed at start
// is placed by its client area alone: its title bar may lie above the
// screen and its bottom edge under a panel. The window is placed again
// once the frame is known.
class FrameWatch : public QObject
{
    Q_OBJECT

public:
    // Watches window, which must be a top-level widget; the watch belongs
    // to it.
    explicit FrameWatch(QWidget *window);

    // The margins the window was last placed with.
    void placed();

signals:
    // The frame differs from the one the window was last placed with.
    void frameChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMargins margins() const;

    QWidget *window;
    QMargins placedMargins;
    bool watchingHandle = false;
};

#endif // FRAMEWATCH_H
