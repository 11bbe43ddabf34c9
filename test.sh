#!/usr/bin/env bash
# Installs what is missing, builds the game and its tests, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
jobs="$(nproc)"

# The main build: every test, the game and its data files.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCL_BUILD_TESTS=ON >/dev/null
cmake --build build -j"$jobs"

# The threaded parts again under ThreadSanitizer: the engine, the sound player and a
# whole game in the window. Qt itself is not instrumented, so reports that run through
# its libraries are left out (tests/tsan.supp); the asset generator runs under it too.
# Its memory calls (a picture's rows copied at every paint) are not even checked: matching
# each of those reports against the suppressions made a window test tens of times slower.
export TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCL_TSAN=ON -DCL_WITH_QT=ON -DCL_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan -j"$jobs"

# Everything again under AddressSanitizer and UndefinedBehaviorSanitizer: any report, a leak
# at exit included, ends the program with an error. What SDL keeps until SDL_Quit is not
# counted as a leak (tests/asan.supp); the asset generators run under it too.
export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/asan.supp print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCL_ASAN=ON -DCL_WITH_QT=ON -DCL_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"

# The fuzzers (clang's libFuzzer), and in the same tree the whole game and its tests, so that
# they keep building with clang as well as with gcc (the tests run in the gcc trees).
fuzz=0
if command -v clang++ >/dev/null; then
  fuzz=1
  cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DCL_FUZZ=ON -DCL_BUILD_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j"$jobs" --target all cl_fuzzers
fi

status=0
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
(cd build && ctest --output-on-failure -j"$jobs") || status=$?
# The window's own stops in every phase follow its timers; under the sanitizer the engine's
# stop-in-every-phase test (driven by the sequencer's events) and a whole game in the window
# cover them.
(cd build-tsan && GTEST_FILTER='-WholeGameTest.AStopInEveryPhase*' ctest --output-on-failure \
  -j"$jobs" -L tsan) ||
  status=$?
(cd build-asan && ctest --output-on-failure -j"$jobs") || status=$?

# Each fuzzer for ten seconds, all at once, from a copy of its seeds (the seeds stay as they
# are); what makes one crash is kept in build-fuzz/artifacts.
if [ "$fuzz" -eq 1 ]; then
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' EXIT
  mkdir -p build-fuzz/artifacts
  pids=()
  for list in build-fuzz/fuzzers/*.txt; do
    name="$(basename "$list" .txt)"
    { read -r program; read -r seeds; } <"$list"
    mkdir -p "$scratch/$name"
    cp -r "$seeds/." "$scratch/$name/"
    "$program" -max_total_time=10 -artifact_prefix="$PWD/build-fuzz/artifacts/$name-" \
      "$scratch/$name" "$seeds" >"$scratch/$name.log" 2>&1 &
    pids+=("$!:$name")
  done
  for entry in "${pids[@]}"; do
    if ! wait "${entry%%:*}"; then
      name="${entry#*:}"
      echo "Fuzzer $name failed:"
      tail -n 60 "$scratch/$name.log"
      status=1
    fi
  done
fi
exit $status
