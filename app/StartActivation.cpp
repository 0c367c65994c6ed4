#include "app/StartActivation.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#ifdef TAUVO_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace {

// How often, and how long, the window manager's account is read: enough
// for a slow start on a loaded machine, short enough that a window the
// user activates later is never taken from them.
constexpr int PollMilliseconds = 250;
constexpr int Polls = 16;
// How many polls in a row must find the main window active to end the
// watch early.
constexpr int SteadyPolls = 2;

} // namespace

#ifdef TAUVO_HAVE_XCB

// A connection of our own to the X server the program runs on: Qt's own
// offers no time stamp from the server and no window manager property.
class StartActivation::WindowManager
{
public:
    WindowManager()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            connection = nullptr;
            return;
        }
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        activeAtom = atom("_NET_ACTIVE_WINDOW");
        userTimeAtom = atom("_NET_WM_USER_TIME");
    }

    ~WindowManager()
    {
        if (connection)
            xcb_disconnect(connection);
    }

    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;

    bool isOpen() const { return connection && activeAtom != XCB_ATOM_NONE; }

    // The window the window manager reports active.
    xcb_window_t active()
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, activeAtom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        xcb_window_t window = XCB_WINDOW_NONE;
        if (reply && xcb_get_property_value_length(reply) >= int(sizeof(xcb_window_t)))
            std::memcpy(&window, xcb_get_property_value(reply), sizeof window);
        std::free(reply);
        return window;
    }

    // Asks the window manager to activate the window as the user's own
    // doing now: its user time set to the server's present time, and the
    // request carrying the same.
    void activate(xcb_window_t window, xcb_window_t current)
    {
        const xcb_timestamp_t now = serverTime();
        if (userTimeAtom != XCB_ATOM_NONE && now != XCB_CURRENT_TIME)
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, userTimeAtom, XCB_ATOM_CARDINAL, 32, 1,
                                &now);
        xcb_client_message_event_t message;
        std::memset(&message, 0, sizeof message);
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = activeAtom;
        message.data.data32[0] = 1; // an application's request
        message.data.data32[1] = now;
        message.data.data32[2] = current;
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(connection);
    }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    }

    // The server's present time: the time stamp of a property change made
    // for the purpose, on a window of this connection's own.
    xcb_timestamp_t serverTime()
    {
        const xcb_window_t probe = xcb_generate_id(connection);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, probe, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(connection);
        xcb_timestamp_t time = XCB_CURRENT_TIME;
        while (xcb_generic_event_t *event = xcb_wait_for_event(connection)) {
            const bool found = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY
                               && reinterpret_cast<xcb_property_notify_event_t *>(event)->window == probe;
            if (found)
                time = reinterpret_cast<xcb_property_notify_event_t *>(event)->time;
            std::free(event);
            if (found)
                break;
        }
        xcb_destroy_window(connection, probe);
        return time;
    }

    xcb_connection_t *connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_atom_t activeAtom = XCB_ATOM_NONE;
    xcb_atom_t userTimeAtom = XCB_ATOM_NONE;
};

#else

// Elsewhere Qt's own request is all there is.
class StartActivation::WindowManager
{
};

#endif

StartActivation::StartActivation(QWidget *mainWindow, QWidget *other)
    : QObject(mainWindow),
      mainWindow(mainWindow),
      other(other),
      poll(new QTimer(this))
{
    poll->setInterval(PollMilliseconds);
    connect(poll, &QTimer::timeout, this, &StartActivation::check);
}

StartActivation::~StartActivation() = default;

void StartActivation::start()
{
    // Any key or button the user presses ends the watch: from then on the
    // active window is theirs to choose.
    qApp->installEventFilter(this);
    windowManager = std::make_unique<WindowManager>();
    activate();
    poll->start();
}

bool StartActivation::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        finish();
        break;
    case QEvent::WindowStateChange:
        // Maximised or minimised through the window manager: the user's.
        if (watched == mainWindow)
            finish();
        break;
    case QEvent::WindowActivate:
        // Given to the other window: taken back at once, after the window
        // manager's own handling of the activation.
        if (watched == other)
            QTimer::singleShot(0, this, &StartActivation::check);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void StartActivation::check()
{
    if (!mainWindow || !other || ++polls > Polls) {
        finish();
        return;
    }
    // A dialog opened meanwhile keeps the focus it was given.
    if (QApplication::activeModalWidget()) {
        finish();
        return;
    }
    bool mainActive = QApplication::activeWindow() == mainWindow;
    bool otherActive = QApplication::activeWindow() == other;
#ifdef TAUVO_HAVE_XCB
    // The window manager's account, which Qt's may lag behind or miss.
    if (windowManager && windowManager->isOpen()) {
        const xcb_window_t active = windowManager->active();
        mainActive = active == xcb_window_t(mainWindow->winId());
        otherActive = active == xcb_window_t(other->winId());
    }
#endif
    if (otherActive) {
        steadyPolls = 0;
        activate();
    } else if (mainActive && ++steadyPolls >= SteadyPolls) {
        // The window manager has settled on the main window: whatever
        // becomes active from now on is the user's doing.
        finish();
    }
}

void StartActivation::activate()
{
    if (!mainWindow)
        return;
    mainWindow->raise();
#ifdef TAUVO_HAVE_XCB
    if (windowManager && windowManager->isOpen() && mainWindow->isVisible()) {
        windowManager->activate(xcb_window_t(mainWindow->winId()),
                                other ? xcb_window_t(other->winId()) : xcb_window_t(XCB_WINDOW_NONE));
        return;
    }
#endif
    mainWindow->activateWindow();
}

void StartActivation::finish()
{
    poll->stop();
    qApp->removeEventFilter(this);
    windowManager.reset();
}
