#include "support/PipeWatch.h"

#include <QFile>

#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PipeWatch::PipeWatch(const QString &fifo)
    : path(QFile::encodeName(fifo)),
      watcher([this] { run(); })
{ }

PipeWatch::~PipeWatch()
{
    stop = true;
    watcher.join();
}

namespace {

// A program that replaces the pipe leaves a file at its name, which opens
// without anyone waiting.
bool isPipe(int fd)
{
    struct stat info;
    return ::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);
}

} // namespace

void PipeWatch::run()
{
    while (!stop) {
        const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            waited = waited || isPipe(fd);
            ::close(fd);
        }
        // A writer blocked in open() goes on once a reader appears, and then
        // holds the pipe open: the read finds it there (EAGAIN or its data)
        // rather than at the end of a pipe without writers.
        const int reader = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (reader >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            char byte;
            const ssize_t n = ::read(reader, &byte, 1);
            if (isPipe(reader) && (n > 0 || (n < 0 && errno == EAGAIN)))
                writer = true;
            ::close(reader);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
