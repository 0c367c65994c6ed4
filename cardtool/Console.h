#ifndef CONSOLE_H
#define CONSOLE_H

#include <QByteArray>
#include <QString>

#include <cstdio>

// Standard output and standard error for the card tool, as UTF-8 whatever
// the locale says. Standard output is collected and written in large
// pieces, so a check over thousands of files costs one write per many
// lines rather than one per line; standard error goes out at once, so a
// message is never held back behind a crash.
class Console
{
public:
    Console();
    ~Console();
    Console(const Console &) = delete;
    Console &operator=(const Console &) = delete;

    // One line on standard output; the line break is added.
    void out(const QString &line);
    // Text on standard output as it is.
    void outRaw(const QByteArray &text);
    // One line on standard error; the line break is added.
    void err(const QString &line);
    void flush();
    // The system's error code of the first write to standard output that
    // failed (a full disk, a closed pipe), or 0. Such a run has not done
    // its work, whatever it found.
    int outputError() const { return firstOutputError; }

    // Whether standard error is a terminal, where a progress line helps;
    // in a log or a pipe it would only be noise.
    bool errIsTerminal() const;
    // Replaces the progress line on standard error; err() and
    // endProgress() finish it with a line break.
    void progress(const QString &text);
    void endProgress();

private:
    QByteArray pending;
    int firstOutputError = 0;
    bool progressShown = false;
};

#endif // CONSOLE_H
