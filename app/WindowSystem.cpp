/*
 * Steers Qt towards X11 in a Wayland session through an environment variable. platformFor()
 * decides from the values it is given, and choose() does the reading and writing of the
 * environment.
 */
#include "app/WindowSystem.h"

#include <QGuiApplication>

namespace WindowSystem {

QByteArray platformFor(const QByteArray &chosen, const QByteArray &waylandDisplay, const QByteArray &sessionType,
                       const QByteArray &x11Display)
{
    if (!chosen.isEmpty())
        return QByteArray();
    const bool wayland = !waylandDisplay.isEmpty() || sessionType == "wayland";
    // The xcb platform needs an X server: with DISPLAY ":0" a Wayland session gets "xcb", with
    // DISPLAY empty Qt's own choice stands.
    if (wayland && !x11Display.isEmpty())
        return QByteArrayLiteral("xcb");
    return QByteArray();
}

void choose()
{
    const QByteArray platform = platformFor(qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"),
                                            qgetenv("XDG_SESSION_TYPE"), qgetenv("DISPLAY"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

bool placesWindows()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace WindowSystem
