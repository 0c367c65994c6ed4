#include "widgets/LazyIcon.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>

namespace {

// Hands every request on to QIcon(path), made at the first request. At a
// scale of 1, QIcon's own calls reach this engine with the sizes that the
// icon itself would be asked for, and the icon it hands them on to answers
// them as it would have answered them directly.
class LazyIconEngine : public QIconEngine
{
public:
    explicit LazyIconEngine(const QString &path)
        : path(path)
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The rectangle is aligned to the icon's size already, so centring
        // it again keeps it where it is.
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        return icon().pixmap(size, 1.0, mode, state);
#else
        return icon().pixmap(size, mode, state);
#endif
    }

    QIconEngine *clone() const override
    {
        return new LazyIconEngine(*this);
    }

    QString key() const override
    {
        return QStringLiteral("LazyIconEngine");
    }

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }

    bool isNull() override
    {
        return icon().isNull();
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size / scale, scale, mode, state);
    }
#else
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override
    {
        return const_cast<LazyIconEngine *>(this)->icon().availableSizes(mode, state);
    }

    void virtual_hook(int id, void *data) override
    {
        if (id == QIconEngine::IsNullHook) {
            *reinterpret_cast<bool *>(data) = icon().isNull();
        } else {
            QIconEngine::virtual_hook(id, data);
        }
    }
#endif

private:
    QIcon &icon()
    {
        if (!read) {
            loaded = QIcon(path);
            read = true;
        }
        return loaded;
    }

    QString path;
    QIcon loaded;
    bool read = false;
};

} // namespace

QIcon lazyIcon(const QString &path)
{
    if (qApp->devicePixelRatio() > 1.0)
        return QIcon(path);
    return QIcon(new LazyIconEngine(path));
}
