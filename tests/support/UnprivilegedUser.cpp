#include "support/UnprivilegedUser.h"

#include <sys/prctl.h>
#include <unistd.h>

namespace {
constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;
} // namespace

UnprivilegedUser::UnprivilegedUser()
{
    if (::getuid() != 0) {
        active = true;
        return;
    }
    // The saved ids stay root, so the destructor may take root back.
    if (::setresgid(NoGroup, NoGroup, 0) != 0)
        return;
    if (::setresuid(Nobody, Nobody, 0) != 0) {
        (void)::setresgid(0, 0, 0);
        return;
    }
    dropped = true;
    active = true;
}

UnprivilegedUser::~UnprivilegedUser()
{
    if (!dropped)
        return;
    if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0)
        ::_exit(3); // never go on with half the privileges
    // Changing ids made the process undumpable; the sanitizers' leak check
    // at exit needs to inspect it again.
    ::prctl(PR_SET_DUMPABLE, 1);
}
