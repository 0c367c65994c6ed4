/*
 * Lowers only the soft limit on file size, so the destructor can raise it to the saved value again
 * without special rights.
 */
#include "support/FileSizeLimit.h"

#include <csignal>

FileSizeLimit::FileSizeLimit(rlim_t limit)
{
    if (::getrlimit(RLIMIT_FSIZE, &previous) != 0)
        return;
    previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lowered = previous;
    lowered.rlim_cur = limit;
    active = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    if (active)
        ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
}
