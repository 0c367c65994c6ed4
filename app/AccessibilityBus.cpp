#include "app/AccessibilityBus.h"

#include <QtGlobal>

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0) && defined(TAUVO_HAVE_QTDBUS) && defined(TAUVO_HAVE_XCB)
#include <QAccessible>
#include <QByteArray>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QGuiApplication>
#include <QVariant>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

const QString BusService = QStringLiteral("org.a11y.Bus");
const QString BusPath = QStringLiteral("/org/a11y/bus");
constexpr int AnswerTimeout = 1000; // ms
// The root window property in which X desktops publish the bus's address.
constexpr char AddressProperty[] = "AT_SPI_BUS";

// The same question Qt's bridge asks: is an accessibility bus there, and
// does a screen reader (or the environment) want it used? Then its address.
QByteArray accessibilityBusAddress()
{
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected() || !session.interface()->isServiceRegistered(BusService))
        return QByteArray();
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")) {
        QDBusInterface status(BusService, BusPath, QStringLiteral("org.a11y.Status"), session);
        status.setTimeout(AnswerTimeout);
        if (!status.property("IsEnabled").toBool() && !status.property("ScreenReaderEnabled").toBool())
            return QByteArray();
    }
    QDBusInterface bus(BusService, BusPath, BusService, session);
    bus.setTimeout(AnswerTimeout);
    const QDBusReply<QString> address = bus.call(QStringLiteral("GetAddress"));
    return address.isValid() ? address.value().toLatin1() : QByteArray();
}

// Sets or, with an empty value, removes the address on the root window;
// returns whether the root window had one already (then nothing is set).
bool publishAddress(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t atom, const QByteArray &address)
{
    if (address.isEmpty()) {
        xcb_delete_property(connection, root, atom);
    } else {
        const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, root, atom, XCB_ATOM_STRING, 0, 1024);
        xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
        const bool present = reply && xcb_get_property_value_length(reply) > 0;
        std::free(reply);
        if (present)
            return true;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, atom, XCB_ATOM_STRING, 8, uint32_t(address.size()),
                            address.constData());
    }
    // A round trip, so that the server has it before Qt asks.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return false;
}

} // namespace

void connectAccessibilityBus()
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("xcb")))
        return;
    const QByteArray address = accessibilityBusAddress();
    if (address.isEmpty())
        return;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const xcb_screen_t *screen =
        xcb_connection_has_error(connection) ? nullptr : xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) {
        xcb_disconnect(connection);
        return;
    }
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, uint16_t(std::strlen(AddressProperty)), AddressProperty);
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (atom) {
        // Qt's bridge reads the address from the root window when it is
        // created, and then connects at once; without it, it asks the
        // session bus and registers before the answer is there.
        const bool published = publishAddress(connection, screen->root, atom->atom, address);
        QAccessible::isActive(); // creates the bridge
        if (!published)
            publishAddress(connection, screen->root, atom->atom, QByteArray());
        std::free(atom);
    }
    xcb_disconnect(connection);
}

#else

void connectAccessibilityBus() { }

#endif
