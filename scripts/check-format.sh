#!/usr/bin/env bash
# Fails when a C++ file of ours differs from what .clang-format makes of it; lists those files.
set -uo pipefail
cd "$(dirname "$0")/.."

status=0
while IFS= read -r file; do
    if ! clang-format --dry-run -Werror "$file" >/dev/null 2>&1; then
        echo "not formatted: $file (clang-format -i $file)"
        status=1
    fi
done < <(git ls-files '*.h' '*.cpp')

exit $status
