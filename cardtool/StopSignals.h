#ifndef STOPSIGNALS_H
#define STOPSIGNALS_H

// While it lives, Ctrl+C (SIGINT), SIGTERM and SIGHUP (a closed terminal)
// do not end the process at once but are noted, so that a batch can stop
// between two files and remove its temporaries first. raiseAgain() then
// ends the process by the signal, as the shell expects of a stopped
// command. On Windows nothing is caught.
class StopSignals
{
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    bool caught() const;
    // Restores the signals' former handling and, where one was caught,
    // ends the process by it. Returns only when none was caught.
    void raiseAgain();

private:
    bool installed = false;
};

#endif // STOPSIGNALS_H
