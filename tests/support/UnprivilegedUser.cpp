#include "support/UnprivilegedUser.h"

#include <grp.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {
constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;
} // namespace

UnprivilegedUser::UnprivilegedUser(int sharedGroup)
{
    if (::getuid() != 0) {
        active = sharedGroup < 0;
        return;
    }
    gid_t groups[256];
    const int count = ::getgroups(256, groups);
    for (int i = 0; i < count; ++i)
        formerGroups << unsigned(groups[i]);
    const gid_t member = gid_t(sharedGroup);
    if (::setgroups(sharedGroup < 0 ? 0 : 1, &member) != 0)
        return;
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
    QVector<gid_t> groups;
    for (unsigned g : qAsConst(formerGroups))
        groups << gid_t(g);
    if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0
        || ::setgroups(size_t(groups.size()), groups.constData()) != 0)
        ::_exit(3); // never go on with half the privileges
    // Changing ids made the process undumpable; the sanitizers' leak check
    // at exit needs to inspect it again.
    ::prctl(PR_SET_DUMPABLE, 1);
}
