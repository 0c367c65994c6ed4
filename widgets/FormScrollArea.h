#ifndef FORMSCROLLAREA_H
#define FORMSCROLLAREA_H

#include <QScrollArea>

#include <functional>

class QScreen;

// Holds a window's form and lets it scroll where the screen is too small
// for it, as on a laptop at 150 %. Where the form fits, the area asks for
// exactly the form's own sizes, has no frame and shows no scroll bars, so
// the window looks and lays out as if the form were its central widget.
class FormScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit FormScrollArea(QWidget *form, QWidget *parent = nullptr);

    // Moves the content of a window laid out by a grid into a scrolling
    // form of its own, with the same grid, margins and tab order.
    static void wrapGrid(QWidget *window);

    // Gives a window its scrolling form only when its screen is too small
    // for it: wrap (wrapGrid, or a main window's central widget put into a
    // FormScrollArea) runs at once where the window's least size does not
    // fit, and otherwise once it no longer does, as the screen, its free
    // area or the window's content change. A window that fits keeps its
    // plain layout, which looks the same and costs less to lay out and
    // paint. The focus stays where it was.
    static void wrapWhenCrowded(QWidget *window, const std::function<void()> &wrap);

    // A dialog of fixed size with fixed places: where it is larger than the
    // room on its screen, its content moves into a scrolling form of that
    // fixed size, and the dialog takes the room there is. Where it fits,
    // nothing changes.
    static void fitFixedDialog(QWidget *dialog, const QScreen *screen);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QSize room() const;
    void watchScreen();

    bool watching = false;
};

#endif // FORMSCROLLAREA_H
