#include "cardtool/Console.h"

#include <cerrno>
#include <cstdlib>
#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <qt_windows.h>
#else
#include <unistd.h>
#endif

namespace {

// Large enough that a check over ten thousand files writes a few dozen
// times, small enough that a long run still shows progress.
constexpr int FlushThreshold = 64 * 1024;

#ifdef Q_OS_WIN
// The console window's code page belongs to the window, not to this
// process: left at UTF-8, the commands run after the tool in the same
// window would show their umlauts wrongly. It is put back however the
// tool ends: at the end of main(), through exit() (Qt's parser does that
// for --help and a wrong option) and at Ctrl+C, Ctrl+Break or a closed
// window, which end the process without either.
UINT formerOutputCodePage = 0;

void restoreOutputCodePage()
{
    const UINT former = formerOutputCodePage;
    if (former == 0)
        return;
    SetConsoleOutputCP(former);
}

BOOL WINAPI restoreOnStop(DWORD)
{
    restoreOutputCodePage();
    // Not handled: Windows' own handler ends the process as before.
    return FALSE;
}
#endif

} // namespace

Console::Console()
{
#ifdef Q_OS_WIN
    // The C runtime's text mode would turn every 0x0A of a block written
    // to standard output into 0x0D 0x0A, and every 0x1A read from standard
    // input into the end of the file: blocks and UTF-8 pass as bytes.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // A console window then shows the UTF-8 texts' umlauts as umlauts.
    // Without a console (output to a file or pipe only) there is none to
    // set.
    const UINT former = GetConsoleOutputCP();
    if (former != 0 && former != CP_UTF8 && formerOutputCodePage == 0 && SetConsoleOutputCP(CP_UTF8)) {
        formerOutputCodePage = former;
        std::atexit(restoreOutputCodePage);
        SetConsoleCtrlHandler(restoreOnStop, TRUE);
    }
#endif
}

Console::~Console()
{
    flush();
#ifdef Q_OS_WIN
    restoreOutputCodePage();
#endif
}

void Console::out(const QString &line)
{
    pending += line.toUtf8();
    pending += '\n';
    if (pending.size() >= FlushThreshold)
        flush();
}

void Console::outRaw(const QByteArray &text)
{
    pending += text;
    if (pending.size() >= FlushThreshold)
        flush();
}

void Console::err(const QString &line)
{
    // What was said on standard output so far comes first when both go to
    // the same terminal.
    flush();
    endProgress();
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void Console::flush()
{
    if (pending.isEmpty())
        return;
    errno = 0;
    const bool written = std::fwrite(pending.constData(), 1, size_t(pending.size()), stdout) == size_t(pending.size())
                         && std::fflush(stdout) == 0;
    if (!written && firstOutputError == 0)
        firstOutputError = errno != 0 ? errno : EIO;
    pending.clear();
}

bool Console::errIsTerminal() const
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stderr)) != 0;
#else
    return ::isatty(STDERR_FILENO) == 1;
#endif
}

void Console::progress(const QString &text)
{
    // Back to the start of the line and the rest of it cleared, so a
    // shorter text leaves nothing of the longer one behind.
    const QByteArray bytes = "\r" + text.toUtf8() + "\x1b[K";
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
    progressShown = true;
}

void Console::endProgress()
{
    if (!progressShown)
        return;
    progressShown = false;
    std::fputc('\n', stderr);
    std::fflush(stderr);
}
