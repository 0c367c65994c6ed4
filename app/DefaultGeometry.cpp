#include "app/DefaultGeometry.h"

#include <QDataStream>
#include <QIODevice>
#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr quint32 GeometryMagic = 0x01D9D0CB;
constexpr quint16 GeometryMajorVersion = 2;
constexpr quint16 GeometryMinorVersion = 0;
constexpr quint16 NewestKnownMajorVersion = 3;

// A window must show at least this much of itself on a screen to be found.
constexpr int MinimumVisiblePart = 32;

// Room for a window frame around the client area's minimum size.
constexpr int FrameAllowance = 64;

} // namespace

QByteArray geometryRecord(const QRect &frame, const QRect &normal, int screen, bool maximized, bool fullScreen,
                          int screenWidth)
{
    QByteArray record;
    QDataStream stream(&record, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_0);
    stream.setByteOrder(QDataStream::BigEndian);
    stream << GeometryMagic << GeometryMajorVersion << GeometryMinorVersion << frame << normal << qint32(screen)
           << quint8(maximized ? 1 : 0) << quint8(fullScreen ? 1 : 0) << qint32(screenWidth);
    return record;
}

namespace {

// Qt refuses a record whose screen width differs from the real screen's by
// more than a quarter (it takes that for a change of scaling), so the
// built-in records carry the width of the screen they are used on.
int primaryScreenWidth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 1920;
}

} // namespace

QByteArray defaultMainWindowGeometry()
{
    static const QByteArray record =
        geometryRecord(QRect(QPoint(112, 114), QPoint(541, 735)), QRect(QPoint(120, 144), QPoint(533, 727)), 0,
                       false, false, primaryScreenWidth());
    return record;
}

QByteArray defaultSimulationGeometry()
{
    static const QByteArray record =
        geometryRecord(QRect(QPoint(542, 130), QPoint(1114, 631)), QRect(QPoint(550, 160), QPoint(1106, 623)), 0,
                       false, false, primaryScreenWidth());
    return record;
}

bool hasGeometryMagic(const QByteArray &record)
{
    QDataStream stream(record);
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    stream >> magic;
    return stream.status() == QDataStream::Ok && magic == GeometryMagic;
}

bool isGeometryRecord(const QByteArray &record)
{
    if (record.size() < 4)
        return false;
    QDataStream stream(record);
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0;
    stream >> magic >> major;
    return magic == GeometryMagic && major <= NewestKnownMajorVersion;
}

bool isUsableGeometry(const QByteArray &record, const QSize &minimumSize)
{
    if (!isGeometryRecord(record))
        return false;

    QDataStream stream(record);
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0;
    quint16 minor = 0;
    QRect frame;
    QRect normal;
    qint32 screen = 0;
    quint8 maximized = 0;
    quint8 fullScreen = 0;
    qint32 screenWidth = 0;
    stream >> magic >> major >> minor >> frame >> normal >> screen >> maximized >> fullScreen;
    if (major >= 2)
        stream >> screenWidth;
    if (major >= 3) {
        QRect client;
        stream >> client;
    }
    if (stream.status() != QDataStream::Ok || !frame.isValid() || !normal.isValid())
        return false;

    QRect desktop;
    const QList<QScreen *> screens = QGuiApplication::screens();
    bool onScreen = false;
    for (const QScreen *s : screens) {
        const QRect available = s->availableGeometry();
        desktop |= available;
        const QRect visible = available & frame;
        if (visible.width() >= MinimumVisiblePart && visible.height() >= MinimumVisiblePart)
            onScreen = true;
    }
    const QSize largest = desktop.size().expandedTo(minimumSize + QSize(FrameAllowance, FrameAllowance));
    const bool saneSize = frame.width() <= largest.width() && frame.height() <= largest.height()
                          && normal.width() <= largest.width() && normal.height() <= largest.height();
    return onScreen && saneSize;
}
