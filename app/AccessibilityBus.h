#ifndef ACCESSIBILITYBUS_H
#define ACCESSIBILITYBUS_H

// Screen readers on Linux find the program through the accessibility bus.
// Qt 5 asks the desktop for that bus's address without waiting, and a
// moment later registers the program on the bus, whether or not the
// address has come back by then; mostly it has not, and the program stays
// invisible to screen readers for the whole run. Qt 5 connects at once
// where the X desktop publishes the address on its root window, as older
// desktops did. Call right after the application object is created: where
// a screen reader is listening and the address is not published, this
// fetches it, publishes it while Qt's bridge starts and removes it again.
// Does nothing elsewhere, and nothing in Qt 6, which waits by itself.
void connectAccessibilityBus();

#endif // ACCESSIBILITYBUS_H
