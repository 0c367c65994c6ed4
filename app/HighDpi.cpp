#include "app/HighDpi.h"

#include <QByteArray>
#include <QGuiApplication>

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0) && defined(TAUVO_HAVE_XCB)
#include <cstdlib>
#include <xcb/xcb.h>
#endif

namespace {

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
// Whether the desktop's scale reaches Qt 5 as the user chose it. Windows
// and macOS tell it; an X desktop does as a font resolution (Xft.dpi), as
// GNOME, KDE and Xfce set it, read here straight from the X server since
// it is needed before the application object exists. Without one, and on
// the other platforms (offscreen, Wayland with its whole-number scales),
// Qt 5 derives the factor from a physical or made-up resolution, 100 or
// 92 dpi, whose unrounded factor would blur every picture at what is
// meant to be 100 %.
bool desktopStatesItsScale()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return true;
#else
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!(platform.isEmpty() || platform.startsWith("xcb")) || qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
#ifdef TAUVO_HAVE_XCB
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    QByteArray resources;
    if (screen) {
        constexpr uint32_t Longest = 1 << 20;
        const xcb_get_property_cookie_t cookie =
            xcb_get_property(connection, 0, screen->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, Longest);
        if (xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr)) {
            resources = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                                   xcb_get_property_value_length(reply));
            std::free(reply);
        }
    }
    xcb_disconnect(connection);
    for (const QByteArray &line : resources.split('\n')) {
        if (line.startsWith("Xft.dpi:") && line.mid(8).trimmed().toDouble() > 0)
            return true;
    }
#endif
    return false;
#endif
}
#endif

} // namespace

void enableHighDpi()
{
    // Both are always on in Qt 6, where the attributes are deprecated.
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    // Qt 5 rounds the desktop's factor to a whole number, so a 150 % desktop
    // got windows twice their size, too tall for a laptop screen. Qt 6
    // passes the factor through unrounded; so do we, where the desktop
    // states its scale.
    if (desktopStatesItsScale())
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
#endif
}
