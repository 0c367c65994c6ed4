#include "params/CardFilePath.h"

#include <QDir>

QString cardFilePath(const QString &folder)
{
    // On Windows a drive typed as E:\ or E: names the same root as the
    // folder dialog's E:/; the file is E:/TAUVOSET.DAT in each case.
    QString path = QDir::fromNativeSeparators(folder);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // The firmware's name, not a text for the user: never translated.
    return path + QStringLiteral("TAUVOSET.DAT");
}
