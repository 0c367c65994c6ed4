#ifndef PIPEWATCH_H
#define PIPEWATCH_H

#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

// Watches a named pipe from a thread of its own. While a reader holds the
// pipe open or waits in open() for a writer, a non-blocking open for
// writing succeeds: the watch notes that, and its open lets such a reader
// go on, so a test that would hang fails instead.
class PipeWatch
{
public:
    explicit PipeWatch(const QString &fifo);
    ~PipeWatch();
    PipeWatch(const PipeWatch &) = delete;
    PipeWatch &operator=(const PipeWatch &) = delete;

    bool readerWaited() const { return waited; }

private:
    void run();

    const QByteArray path;
    std::atomic<bool> stop{false};
    std::atomic<bool> waited{false};
    std::thread watcher;
};

#endif // PIPEWATCH_H
