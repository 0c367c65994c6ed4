#include "app/HighDpi.h"

#include <QCoreApplication>

void enableHighDpi()
{
    // Both are always on in Qt 6, where the attributes are deprecated.
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
#endif
}
