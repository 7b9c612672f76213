#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan (clang) and
# runs the whole test suite there; with "tsan", builds build-tsan with ThreadSanitizer instead.
#   usage: scripts/sanitize.sh [asan|tsan]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

kind="${1:-asan}"
case "$kind" in
    asan)
        option=TUNER_ASAN
        # g++ takes about half an hour over JUCE's GUI module with both sanitizers; clang a third of that.
        export CC=clang CXX=clang++
        export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
        export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/tests/sanitizers/ubsan.supp"
        ;;
    tsan)
        option=TUNER_TSAN
        export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/sanitizers/tsan.supp"
        ;;
    *)
        echo "usage: $0 [asan|tsan]" >&2
        exit 2
        ;;
esac

build="build-$kind"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -D$option=ON -DTUNER_BUILD_BENCHMARKS=OFF
cmake --build "$build"
bash scripts/with-xvfb.sh ctest --test-dir "$build" --output-on-failure -j4
