#include "support/PipeWatch.h"

#include <QFile>

#include <chrono>

#include <fcntl.h>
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

void PipeWatch::run()
{
    while (!stop) {
        const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            waited = true;
            ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
