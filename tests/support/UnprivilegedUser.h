#ifndef UNPRIVILEGEDUSER_H
#define UNPRIVILEGEDUSER_H

#include <QVector>

// While it lives, the process runs as the user "nobody" (real and effective
// ids, so access() agrees with open()), when it was started as root; file
// modes then refuse what they say. Root is restored at the end of scope.
// A process started as an ordinary user is left as it is.
//
// sharedGroup, where given, is the one group the user belongs to besides
// his own, as a member of an office's group is; otherwise he has none.
class UnprivilegedUser
{
public:
    explicit UnprivilegedUser(int sharedGroup = -1);
    ~UnprivilegedUser();
    UnprivilegedUser(const UnprivilegedUser &) = delete;
    UnprivilegedUser &operator=(const UnprivilegedUser &) = delete;

    bool isActive() const { return active; }

private:
    bool dropped = false;
    QVector<unsigned> formerGroups;
    bool active = false;
};

#endif // UNPRIVILEGEDUSER_H
