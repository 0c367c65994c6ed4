#ifndef STARTACTIVATION_H
#define STARTACTIVATION_H

#include <QObject>
#include <QPointer>

#include <memory>

class QTimer;
class QWidget;

// Keeps the main window the active one while the program starts. Window
// managers give the focus to the window mapped last, the simulation
// window, and some do so again after the program's first request; a
// request that carries an old time stamp is refused, and GNOME then flags
// the main window as asking for attention. So the main window asks with a
// time stamp fresh from the X server, and asks again where the window
// manager still reports the other window active, for the first seconds
// only and never once the user has pressed a key or a mouse button.
class StartActivation : public QObject
{
    Q_OBJECT

public:
    StartActivation(QWidget *mainWindow, QWidget *other);
    ~StartActivation() override;

    // Activates the main window now and watches the start.
    void start();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void check();
    void activate();
    void finish();

    class WindowManager;

    QPointer<QWidget> mainWindow;
    QPointer<QWidget> other;
    QTimer *poll;
    int polls = 0;
    int steadyPolls = 0;
    // The window manager's account on X11, open while the watch lasts.
    std::unique_ptr<WindowManager> windowManager;
};

#endif // STARTACTIVATION_H
