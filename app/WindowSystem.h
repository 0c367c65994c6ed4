#ifndef WINDOWSYSTEM_H
#define WINDOWSYSTEM_H

#include <QByteArray>

// Which of Qt's window systems the program runs on. The two windows dock
// side by side and are kept on the screen by placing them, which the X11
// protocol allows and Wayland does not: a Wayland compositor places every
// window itself. So in a Wayland session that also offers X11 programs a
// display (XWayland, as GNOME and KDE do), the program runs there, as on
// an X11 desktop. A platform the user chose (QT_QPA_PLATFORM) is obeyed.
namespace WindowSystem {

// The platform to ask Qt for, or an empty array for Qt's own choice, from
// the session's variables: QT_QPA_PLATFORM, WAYLAND_DISPLAY,
// XDG_SESSION_TYPE and DISPLAY.
QByteArray platformFor(const QByteArray &chosen, const QByteArray &waylandDisplay, const QByteArray &sessionType,
                       const QByteArray &x11Display);

// Applies platformFor() to this process's environment. Must run before the
// application object is created.
void choose();

// Whether the program runs on Wayland itself, where windows cannot be
// placed by the program: docking is then not offered.
bool placesWindows();

} // namespace WindowSystem

#endif // WINDOWSYSTEM_H
