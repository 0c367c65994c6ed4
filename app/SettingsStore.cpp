#include "app/SettingsStore.h"

#include "app/SettingsFileRepair.h"

namespace {

const char *const Organisation = "Velmor GmbH";
const char *const Application = "ParameterTAUVO";

} // namespace

SettingsStore::SettingsStore(QObject *parent)
    : QSettings(QSettings::IniFormat, QSettings::UserScope, QLatin1String(Organisation), QLatin1String(Application),
                parent)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 reads and writes INI files as UTF-8 only; Qt 5 would take the
    // bytes of such a file for Latin-1. Older Qt 5 files escape every
    // non-ASCII character ("\xfc"), which reads the same either way.
    setIniCodec("UTF-8");
#endif
}

QString SettingsStore::filePath()
{
    return settingsFilePath(QLatin1String(Organisation), QLatin1String(Application));
}
