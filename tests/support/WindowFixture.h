#ifndef WINDOWFIXTURE_H
#define WINDOWFIXTURE_H

class MainWindow;

// Starts the main window as the program does (shown, then its settings
// loaded) against the test settings folder of prepareTestEnvironment(),
// and owns it until the next start or the fixture's end.
class WindowFixture
{
public:
    enum Start {
        FirstStart,   // the settings file is removed first
        KeepSettings, // whatever the settings file holds now
    };

    WindowFixture() = default;
    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;
    ~WindowFixture();

    MainWindow *start(Start how = FirstStart);
    // Closes the window as a user does (which stores the settings) and
    // starts a new one against the same store.
    MainWindow *restart();
    void stop();
    MainWindow *window() const { return current; }

private:
    MainWindow *current = nullptr;
};

#endif // WINDOWFIXTURE_H
