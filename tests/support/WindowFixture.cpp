/*
 * Drives one main window at a time: each start first deletes the window before it, so restart()
 * stores settings through close() before the next window loads them.
 */
#include "support/WindowFixture.h"

#include "app/MainWindow.h"
#include "support/TestEnvironment.h"

WindowFixture::~WindowFixture()
{
    stop();
}

MainWindow *WindowFixture::start(Start how)
{
    stop();
    if (how == FirstStart)
        clearTestSettings();
    current = new MainWindow;
    current->show();
    current->loadSettings();
    return current;
}

MainWindow *WindowFixture::restart()
{
    if (current)
        current->close();
    return start(KeepSettings);
}

void WindowFixture::stop()
{
    delete current;
    current = nullptr;
}
