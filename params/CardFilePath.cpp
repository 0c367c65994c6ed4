#include "params/CardFilePath.h"

QString cardFilePath(const QString &folder)
{
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // The firmware's name, not a text for the user: never translated.
    return path + QStringLiteral("TAUVOSET.DAT");
}
