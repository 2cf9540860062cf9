#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for a while, then prints one line a
# target: executions, executions per second, coverage, corpus size and findings.
# Usage: scripts/fuzz.sh [seconds per target] [target ...]   (default 60 s, every target)
# VELMARINE_FUZZ_JOBS sets how many targets run at once (default: half the cores).
# Findings (crash-, timeout-, oom-, leak- files) are kept in build/fuzz/findings/<target>; copy one
# into tests/fuzz/corpus/<target> once it is mended, so the test run replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift || true
jobs="${VELMARINE_FUZZ_JOBS:-$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))}"
build_dir=build/fuzz

bash scripts/setup.sh
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARINE_FUZZ=ON >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in tests/fuzz/targets/*.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi

cmake --build "$build_dir" --target "${targets[@]/#/velmarine_fuzz_}"

run_target() {
    local name="$1" seconds="$2" build_dir="$3"
    local work="$build_dir/corpus/$name" findings="$build_dir/findings/$name" log="$build_dir/logs/$name.log"
    mkdir -p "$work" "$findings" "$(dirname "$log")" "tests/fuzz/corpus/$name"
    # The sandbox of the targets is their own; TMPDIR keeps their scratch files off the repository.
    TMPDIR="$(mktemp -d)" nice -n 10 "$build_dir/tests/fuzz/velmarine_fuzz_$name" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$work" "tests/fuzz/corpus/$name" >"$log" 2>&1 || true
}
export -f run_target

printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_target "$@"' _ {} "$seconds" "$build_dir"

printf '\n| target | seconds | executions | exec/s | coverage (edges) | features | corpus | findings |\n'
printf '|---|---|---|---|---|---|---|---|\n'
for name in "${targets[@]}"; do
    log="$build_dir/logs/$name.log"
    stat() { grep -oE "stat::$1: *[0-9]+" "$log" | tail -n 1 | grep -oE '[0-9]+$' || echo "?"; }
    last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
    cov=$(grep -oE 'cov: [0-9]+' <<<"$last" | grep -oE '[0-9]+' || echo "?")
    ft=$(grep -oE 'ft: [0-9]+' <<<"$last" | grep -oE '[0-9]+' || echo "?")
    corpus=$(find "$build_dir/corpus/$name" -type f | wc -l)
    found=$(find "$build_dir/findings/$name" -type f | wc -l)
    printf '| %s | %s | %s | %s | %s | %s | %s | %s |\n' "$name" "$seconds" "$(stat number_of_executed_units)" \
        "$(stat average_exec_per_sec)" "$cov" "$ft" "$corpus" "$found"
done
