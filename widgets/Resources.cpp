/*
 * Registers the linked-in resources at most once per process, then serves pictures by path,
 * choosing between plain and scaled loading by the application's device pixel ratio.
 */
#include "widgets/Resources.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside of any namespace.
static void initResourcesOnce()
{
    Q_INIT_RESOURCE(startup);
    Q_INIT_RESOURCE(resources);
    Q_INIT_RESOURCE(qtcatalogue);
}

void initTauvoResources()
{
    static bool done = false;
    if (!done) {
        initResourcesOnce();
        done = true;
    }
}

QPixmap sharpPixmap(const QString &path)
{
    if (qApp->devicePixelRatio() <= 1.0)
        return QPixmap(path);
    // The size is read from the plain file, so a 32x32 picture is requested as 32x32 even when its
    // @2x file holds 64x64.
    return QIcon(path).pixmap(QImageReader(path).size());
}

void sharpenPicture(QLabel *label, const QString &path)
{
    if (qApp->devicePixelRatio() > 1.0)
        label->setPixmap(sharpPixmap(path));
}
