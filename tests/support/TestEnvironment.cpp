#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "widgets/Resources.h"

namespace {

QTemporaryDir &tempRoot()
{
    static QTemporaryDir dir;
    return dir;
}

// Qt 5's offscreen platform has one screen of 800 x 600 pixels; Qt 6's
// has 800 x 800 unless a configuration file names its screens. The tests
// give Qt 6 the same screen, so both toolkits lay windows out alike.
void useSameOffscreenScreen(const QString &root)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return;
    const QString path = root + QStringLiteral("/offscreen-screen.json");
    QFile config(path);
    if (!config.open(QIODevice::WriteOnly))
        return;
    config.write(R"({"screens": [{"name": "offscreen", "x": 0, "y": 0, "width": 800, "height": 600, "dpi": 96}]})");
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
#else
    Q_UNUSED(root)
#endif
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
    useSameOffscreenScreen(root);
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
