// Failures of the system that a test cannot make happen on demand, put
// into the programs under test with LD_PRELOAD. Each is off until its
// variable is set, and read at every call, so one test program can turn
// them on and off around the run it means:
//
//   TAUVO_FAULT_FOLDER_FSYNC=N      fsync of a folder fails with errno N
//   TAUVO_FAULT_LOG=FILE            appends "rename NAME" for every rename
//                                   and "fsync-folder" for every folder sync
//   TAUVO_FAULT_FLOCK_NEEDS_WRITE=1 flock refuses a descriptor opened for
//                                   reading only (EBADF), as on NFS
//   TAUVO_FAULT_APPEAR_AT_RENAME=F  before the first rename whose new name
//                                   ends in F, a file appears at that name,
//                                   as if another program had made it
//   TAUVO_FAULT_FSYNC_DELAY_MS=N    every fsync of a file takes N ms longer
//   TAUVO_FAULT_WRITE_BREAKS=F      the first positioned write into a file
//                                   whose name ends in F writes half its
//                                   bytes, the next one fails with EIO,
//                                   later ones work (a loose contact)

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void note(const char *what, const char *name)
{
    const char *log = getenv("TAUVO_FAULT_LOG");
    if (!log || !*log)
        return;
    const int saved = errno;
    const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0) {
        char line[4200];
        const int n = snprintf(line, sizeof(line), "%s%s%s\n", what, name ? " " : "", name ? name : "");
        if (n > 0)
            (void)!write(fd, line, size_t(n < int(sizeof(line)) ? n : int(sizeof(line)) - 1));
        close(fd);
    }
    errno = saved;
}

int appeared = 0;

void appearAt(int folder, const char *name)
{
    const char *suffix = getenv("TAUVO_FAULT_APPEAR_AT_RENAME");
    if (!suffix || !*suffix || appeared)
        return;
    const size_t n = strlen(name), s = strlen(suffix);
    if (n < s || strcmp(name + n - s, suffix) != 0)
        return;
    appeared = 1;
    const int saved = errno;
    const int fd = openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
        (void)!write(fd, "appeared\n", 9);
        close(fd);
    }
    errno = saved;
}

// The name of the file behind a descriptor ends in the variable's value.
bool namedAs(int fd, const char *variable)
{
    const char *suffix = getenv(variable);
    if (!suffix || !*suffix)
        return false;
    char link[64], name[4096];
    snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, name, sizeof(name) - 1);
    if (n <= 0)
        return false;
    name[n] = '\0';
    const size_t s = strlen(suffix);
    return size_t(n) >= s && strcmp(name + n - s, suffix) == 0;
}

int brokenWrites = 0;

} // namespace

extern "C" {

ssize_t pwrite(int fd, const void *data, size_t size, off_t offset)
{
    static ssize_t (*real)(int, const void *, size_t, off_t) = nullptr;
    if (!real)
        real = reinterpret_cast<ssize_t (*)(int, const void *, size_t, off_t)>(dlsym(RTLD_NEXT, "pwrite"));
    if (namedAs(fd, "TAUVO_FAULT_WRITE_BREAKS") && brokenWrites < 2) {
        if (brokenWrites++ == 1) {
            errno = EIO;
            return -1;
        }
        return real(fd, data, size > 1 ? size / 2 : size, offset);
    }
    return real(fd, data, size, offset);
}

int fsync(int fd)
{
    static int (*real)(int) = nullptr;
    if (!real)
        real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    struct stat info;
    const int isFolder = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    if (isFolder) {
        note("fsync-folder", nullptr);
        const char *fail = getenv("TAUVO_FAULT_FOLDER_FSYNC");
        if (fail && atoi(fail) > 0) {
            errno = atoi(fail);
            return -1;
        }
    } else {
        const char *delay = getenv("TAUVO_FAULT_FSYNC_DELAY_MS");
        if (delay && atoi(delay) > 0) {
            const struct timespec wait = {atoi(delay) / 1000, long(atoi(delay) % 1000) * 1000000L};
            nanosleep(&wait, nullptr);
        }
    }
    return real(fd);
}

int flock(int fd, int operation)
{
    static int (*real)(int, int) = nullptr;
    if (!real)
        real = reinterpret_cast<int (*)(int, int)>(dlsym(RTLD_NEXT, "flock"));
    const char *needsWrite = getenv("TAUVO_FAULT_FLOCK_NEEDS_WRITE");
    if (needsWrite && *needsWrite == '1' && (operation & LOCK_EX) && (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return -1;
    }
    return real(fd, operation);
}

int renameat(int olddir, const char *oldname, int newdir, const char *newname)
{
    static int (*real)(int, const char *, int, const char *) = nullptr;
    if (!real)
        real = reinterpret_cast<int (*)(int, const char *, int, const char *)>(dlsym(RTLD_NEXT, "renameat"));
    appearAt(newdir, newname);
    note("rename", newname);
    return real(olddir, oldname, newdir, newname);
}

int renameat2(int olddir, const char *oldname, int newdir, const char *newname, unsigned int flags)
{
    static int (*real)(int, const char *, int, const char *, unsigned int) = nullptr;
    if (!real)
        real = reinterpret_cast<int (*)(int, const char *, int, const char *, unsigned int)>(
            dlsym(RTLD_NEXT, "renameat2"));
    appearAt(newdir, newname);
    note("rename", newname);
    return real(olddir, oldname, newdir, newname, flags);
}

int rename(const char *oldname, const char *newname)
{
    return renameat(AT_FDCWD, oldname, AT_FDCWD, newname);
}

} // extern "C"
