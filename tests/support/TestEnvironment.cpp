#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "app/Resources.h"

namespace {

QTemporaryDir &tempRoot()
{
    static QTemporaryDir dir;
    return dir;
}

} // namespace

void prepareTestEnvironment()
{
    initTauvoResources();
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    const QString root = tempRoot().path();
    QDir(root).mkpath(QStringLiteral("home"));
    QDir(root).mkpath(QStringLiteral("config"));
    qputenv("HOME", QFile::encodeName(root + QStringLiteral("/home")));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root + QStringLiteral("/config"));
}

void useScreenHeight(int height)
{
    constexpr int OffscreenHeight = 600;
    qputenv("QT_SCALE_FACTOR", QByteArray::number(double(OffscreenHeight) / height, 'g', 12));
}

QString testHomeDir()
{
    return tempRoot().path() + QStringLiteral("/home");
}

QString testSettingsFile()
{
    return tempRoot().path() + QStringLiteral("/config/Velmor GmbH/ParameterTAUVO.ini");
}

void clearTestSettings()
{
    QFile::remove(testSettingsFile());
}
