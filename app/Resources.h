#ifndef RESOURCES_H
#define RESOURCES_H

// The pictures and Qt's German catalogue are compiled into the static
// library; a program or test that links it must register them once
// before the first window is built, or every picture silently stays empty.
void initTauvoResources();

#endif // RESOURCES_H
