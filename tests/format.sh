#!/bin/sh
# The C++ sources are laid out as .clang-format says: a change that is not
# formatted fails here, so the code keeps one style.
#
#   format.sh SOURCE_DIR
set -eu
# shellcheck source=tests/support/skip.sh
. "$(dirname "$0")/support/skip.sh"
cd "$1"

if ! command -v clang-format >/dev/null 2>&1; then
    skip "clang-format is missing (Debian: clang-format; scripts/install-deps installs it)"
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files '*.cpp' '*.h')
else
    files=$(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi

# shellcheck disable=SC2086 # one word per file; no file name has a space
if ! clang-format --dry-run --Werror $files; then
    echo "FAIL: run 'clang-format -i' on the files named above"
    exit 1
fi
echo "$(echo "$files" | wc -l) files formatted as .clang-format says ($(clang-format --version))"
