#ifndef SKIPORFAIL_H
#define SKIPORFAIL_H

#include <QtTest>

#include <cstdlib>
#include <cstring>

// A case that cannot run here for want of a tool (pdftotext, script), a
// privilege (root, dropping to an ordinary user) or a kind of file system
// (a tmpfs or FAT medium of its own, access control lists) skips with the
// reason. A run that must prove every case sets TAUVO_TESTS_STRICT=1 (CI
// does: .ci/run installs every tool and runs as root); there the same
// reason fails the case, so a missing tool cannot pass for a checked
// promise.
//
// The ordinary user's pass (scripts/test-as-user) runs without the
// variable: the cases only root can set up skip there, and that script
// lists them with what covers each.
//
// Skips that are part of a case's design (a row that does not apply to a
// command) stay plain QSKIPs.
inline bool testsMustNotSkip()
{
    const char *strict = std::getenv("TAUVO_TESTS_STRICT");
    return strict && *strict && std::strcmp(strict, "0") != 0;
}

#define SKIP_OR_FAIL(reason)                                                                                           \
    do {                                                                                                               \
        if (testsMustNotSkip())                                                                                        \
            QFAIL(reason);                                                                                             \
        QSKIP(reason);                                                                                                 \
    } while (false)

#endif // SKIPORFAIL_H
