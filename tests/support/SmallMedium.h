#ifndef SMALLMEDIUM_H
#define SMALLMEDIUM_H

#include <QString>

// A small tmpfs mounted for one test and unmounted when the test ends: a
// real file system that can be filled to the last byte or made read-only.
// Mounting needs root, as in CI; elsewhere isMounted() is false.
class SmallMedium
{
public:
    explicit SmallMedium(const QString &mountPoint);
    ~SmallMedium();
    SmallMedium(const SmallMedium &) = delete;
    SmallMedium &operator=(const SmallMedium &) = delete;

    bool isMounted() const { return mounted; }
    bool makeReadOnly();
    // Fills the medium with a file named "filler".
    void fill();

private:
    QString path;
    bool mounted = false;
};

#endif // SMALLMEDIUM_H
