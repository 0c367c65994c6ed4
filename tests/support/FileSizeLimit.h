#ifndef FILESIZELIMIT_H
#define FILESIZELIMIT_H

#include <sys/resource.h>

// While it lives, this process may not make any file longer than limit
// bytes: a write past it fails with EFBIG as on a full medium (SIGXFSZ is
// ignored so that it does not end the process). Any user may do this, so
// full-medium cases run without mounting anything.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit = 0);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isActive() const { return active; }

private:
    struct rlimit previous;
    void (*previousHandler)(int) = nullptr;
    bool active = false;
};

#endif // FILESIZELIMIT_H
