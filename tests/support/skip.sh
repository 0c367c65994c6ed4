# shellcheck shell=sh
# Sourced by the test scripts: skip REASON ends a test that cannot run
# here for want of a tool or a privilege. CTest reports exit status 77 as
# skipped; a run that must prove every test (TAUVO_TESTS_STRICT=1, which
# .ci/run sets) fails with the same reason instead, so a missing tool
# cannot pass for a checked promise. The C++ tests do the same through
# SkipOrFail.h; scripts/test-as-user lists what skips for the ordinary user.
skip() {
    case "${TAUVO_TESTS_STRICT:-}" in
    "" | 0)
        echo "SKIP: $*"
        exit 77
        ;;
    esac
    echo "FAIL: $* (TAUVO_TESTS_STRICT is set: this run may not skip)"
    exit 1
}

# partly REASON: one part of a test cannot run here and the rest goes on;
# under TAUVO_TESTS_STRICT=1 the test fails instead.
partly() {
    case "${TAUVO_TESTS_STRICT:-}" in
    "" | 0)
        echo "$*"
        return 0
        ;;
    esac
    echo "FAIL: $* (TAUVO_TESTS_STRICT is set: this run may not leave it out)"
    exit 1
}
