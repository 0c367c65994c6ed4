#ifndef SETTINGSSTORE_H
#define SETTINGSSTORE_H

#include <QSettings>

// The per-user settings file ("Velmor GmbH/ParameterTAUVO.ini"). Texts are
// kept as UTF-8 whichever Qt the program is built with, so a file written
// by the Qt 5 build reads the same in the Qt 6 build and back.
class SettingsStore : public QSettings
{
    Q_OBJECT

public:
    explicit SettingsStore(QObject *parent = nullptr);

    // Where the file is, found without loading it (constructing a QSettings
    // reads the file at once).
    static QString filePath();
};

#endif // SETTINGSSTORE_H
