#ifndef PIPEWATCH_H
#define PIPEWATCH_H

#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

// Watches a named pipe from a thread of its own, so that a program that
// opens it is caught instead of hanging the test. While a reader holds the
// pipe open or waits in open() for a writer, a non-blocking open for
// writing succeeds; while a writer does, a non-blocking read finds it. The
// watch notes either, and its own open lets the waiting side go on.
class PipeWatch
{
public:
    explicit PipeWatch(const QString &fifo);
    ~PipeWatch();
    PipeWatch(const PipeWatch &) = delete;
    PipeWatch &operator=(const PipeWatch &) = delete;

    bool readerWaited() const { return waited; }
    bool writerWaited() const { return writer; }

private:
    void run();

    const QByteArray path;
    std::atomic<bool> stop{false};
    std::atomic<bool> waited{false};
    std::atomic<bool> writer{false};
    std::thread watcher;
};

#endif // PIPEWATCH_H
