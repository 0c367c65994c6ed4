#ifndef NAMED_H
#define NAMED_H

#include <QObject>
#include <QtGlobal>

// The child of parent with the given object name, as the forms name their
// controls. A missing control is a broken form, not a failed expectation,
// so the test stops at once.
template<typename T>
T *named(const QObject *parent, const char *name)
{
    T *child = parent->findChild<T *>(QLatin1String(name));
    if (!child)
        qFatal("no child %s", name);
    return child;
}

#endif // NAMED_H
