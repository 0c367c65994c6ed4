#ifndef LAZYICON_H
#define LAZYICON_H

#include <QIcon>

class QString;

// The icon that QIcon(path) makes, read from its file when it is first
// drawn or measured rather than when it is made. A window builds its menu
// icons with its menus, but draws them only once a menu opens; reading
// each picture at once made every start pay for all of them.
//
// Where the screen is scaled above 1 the icon is read at once, just as
// QIcon(path) would read it: the deferral only takes over requests whose
// answer is the same either way.
QIcon lazyIcon(const QString &path);

#endif // LAZYICON_H
