#ifndef TESTENVIRONMENT_H
#define TESTENVIRONMENT_H

#include <QString>

// Call from a test class's static initMain(): registers the compiled-in
// resources, makes Qt use its own (non-native) dialogs, and points the
// settings store and the home folder at a fresh temporary folder so that
// no test ever touches the user's own files.
void prepareTestEnvironment();

// The temporary folder that stands in for the home folder.
QString testHomeDir();
// Where QSettings keeps the INI file of the program in tests.
QString testSettingsFile();
// Removes the settings file, so the next start is a first start.
void clearTestSettings();

#endif // TESTENVIRONMENT_H
