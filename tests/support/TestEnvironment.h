#ifndef TESTENVIRONMENT_H
#define TESTENVIRONMENT_H

#include <QString>

// Call from a test class's static initMain(): registers the compiled-in
// resources, makes Qt use its own (non-native) dialogs, and points the
// settings store and the home folder at a fresh temporary folder so that
// no test ever touches the user's own files. On the offscreen platform,
// the screen is 800 x 600 pixels with either toolkit.
void prepareTestEnvironment();

// The offscreen screen is 800 x 600 pixels, smaller than the form needs.
// Call from initMain(), before the application object: a scale factor of
// 600 / height makes the screen that many pixels high for the windows
// (at height 1200, a screen of 1600 x 1200 on which everything fits).
void useScreenHeight(int height);

// The temporary folder that stands in for the home folder.
QString testHomeDir();
// Where QSettings keeps the INI file of the program in tests.
QString testSettingsFile();
// Removes the settings file, so the next start is a first start.
void clearTestSettings();

#endif // TESTENVIRONMENT_H
