#include "cardtool/StopSignals.h"

#include <QtGlobal>

#ifndef Q_OS_WIN
#include <csignal>
#include <unistd.h>

namespace {

const int Caught[] = {SIGINT, SIGTERM, SIGHUP};
volatile sig_atomic_t stopSignal = 0;
struct sigaction former[3];

void note(int signal)
{
    stopSignal = signal;
}

} // namespace

StopSignals::StopSignals()
{
    stopSignal = 0;
    struct sigaction action = {};
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    // A call in progress goes on rather than failing with EINTR; the batch
    // looks at the flag between two files.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i) {
        ::sigaction(Caught[i], &action, &former[i]);
        // A signal ignored when the batch began (nohup) stays ignored.
        if (former[i].sa_handler == SIG_IGN)
            ::sigaction(Caught[i], &former[i], nullptr);
    }
    installed = true;
}

StopSignals::~StopSignals()
{
    if (!installed)
        return;
    for (int i = 0; i < 3; ++i)
        ::sigaction(Caught[i], &former[i], nullptr);
    installed = false;
}

bool StopSignals::caught() const
{
    return stopSignal != 0;
}

void StopSignals::raiseAgain()
{
    const int signal = stopSignal;
    if (installed) {
        for (int i = 0; i < 3; ++i)
            ::sigaction(Caught[i], &former[i], nullptr);
        installed = false;
    }
    if (signal == 0)
        return;
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
}

#else

StopSignals::StopSignals() = default;
StopSignals::~StopSignals() = default;

bool StopSignals::caught() const
{
    return false;
}

void StopSignals::raiseAgain() { }

#endif
