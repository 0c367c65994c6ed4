// Which window system the program asks Qt for, from the session's
// variables as desktops set them.

#include <QtTest>

#include "app/WindowSystem.h"

// Feeds platformFor four session values and compares the platform name it returns, with an empty
// result meaning that the choice is left to Qt. The values are passed as arguments, so the real
// environment of the test machine plays no part. The rows together show that "xcb" comes back only
// for a Wayland session that has an X11 display and no platform chosen by the user.
class TestWindowSystem : public QObject
{
    Q_OBJECT

private slots:
    void platformFor_data()
    {
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QByteArray>("sessionType");
        QTest::addColumn<QByteArray>("x11Display");
        QTest::addColumn<QByteArray>("platform");
        // clang-format off
        QTest::newRow("GNOME on Wayland with XWayland") << QByteArray() << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray(":0") << QByteArray("xcb");
        QTest::newRow("Wayland session known by its type only") << QByteArray() << QByteArray() << QByteArray("wayland") << QByteArray(":1") << QByteArray("xcb");
        // Without an X11 display xcb could not connect, so the result stays empty even though both
        // Wayland values are set.
        QTest::newRow("Wayland without XWayland: Qt's choice") << QByteArray() << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray() << QByteArray();
        QTest::newRow("the user's wayland is obeyed") << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray(":0") << QByteArray();
        QTest::newRow("the user's xcb is left alone") << QByteArray("xcb") << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray(":0") << QByteArray();
        QTest::newRow("X11 session: Qt's choice") << QByteArray() << QByteArray() << QByteArray("x11") << QByteArray(":0") << QByteArray();
        QTest::newRow("no desktop at all") << QByteArray() << QByteArray() << QByteArray() << QByteArray() << QByteArray();
        // clang-format on
    }

    void platformFor()
    {
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(QByteArray, sessionType);
        QFETCH(QByteArray, x11Display);
        // QTEST compares the result with the current row's "platform" column, which therefore
        // needs no QFETCH.
        QTEST(WindowSystem::platformFor(chosen, waylandDisplay, sessionType, x11Display), "platform");
    }
};

QTEST_GUILESS_MAIN(TestWindowSystem)
#include "tst_windowsystem.moc"
