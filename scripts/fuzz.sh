#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz (clang, ASan + UBSan) and runs each one for SECONDS
# (default 60) on a copy of its seed corpus. Fails when any target finds a crash; prints, for
# each target, the runs done and the coverage reached.
#   usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

seconds="${1:-60}"
build=build-fuzz
runs="$build/fuzz-runs"

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTUNER_FUZZ=ON -DTUNER_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$build" --target tuner_fuzzers

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/tests/sanitizers/ubsan.supp"

failed=()
summary=()

for source in tests/fuzz/fuzz_*.cpp; do
    target="$(basename "$source" .cpp)"
    work="$runs/$target"
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/crashes"
    cp -R "tests/fuzz/corpus/$target/." "$work/corpus/"

    options=(-max_total_time="$seconds" -print_final_stats=1 -timeout=25 -artifact_prefix="$work/crashes/")
    [[ -f "tests/fuzz/$target.dict" ]] && options+=(-dict="tests/fuzz/$target.dict")

    echo "== $target: ${seconds} s"
    status=0
    "$build/tests/fuzz/$target" "${options[@]}" "$work/corpus" > "$work/log.txt" 2>&1 || status=$?

    units="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log.txt" | tail -n 1)"
    coverage="$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$work/log.txt" | tail -n 1 || true)"
    line="$target: runs ${units:-?}, ${coverage:-no coverage line}"

    if ((status != 0)); then
        failed+=("$target")
        line+=" -- FAILED (exit $status), log: $work/log.txt, inputs: $work/crashes/"
        grep -E 'ERROR|SUMMARY|fuzz_[a-z]+:|runtime error' "$work/log.txt" | head -n 20 || true
    fi
    summary+=("$line")
done

echo
printf '%s\n' "${summary[@]}"

if ((${#failed[@]})); then
    echo "crashes found in: ${failed[*]}" >&2
    exit 1
fi
