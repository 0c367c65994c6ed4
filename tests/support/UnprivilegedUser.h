#ifndef UNPRIVILEGEDUSER_H
#define UNPRIVILEGEDUSER_H

// While it lives, the process runs as the user "nobody" (real and effective
// ids, so access() agrees with open()), when it was started as root; file
// modes then refuse what they say. Root is restored at the end of scope.
// A process started as an ordinary user is left as it is.
class UnprivilegedUser
{
public:
    UnprivilegedUser();
    ~UnprivilegedUser();
    UnprivilegedUser(const UnprivilegedUser &) = delete;
    UnprivilegedUser &operator=(const UnprivilegedUser &) = delete;

    bool isActive() const { return active; }

private:
    bool dropped = false;
    bool active = false;
};

#endif // UNPRIVILEGEDUSER_H
