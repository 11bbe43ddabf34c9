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
export TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCL_TSAN=ON -DCL_WITH_QT=ON -DCL_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan -j"$jobs"

status=0
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
(cd build && ctest --output-on-failure -j"$jobs") || status=$?
# The window's own stops in every phase follow its timers; under the sanitizer the engine's
# stop-in-every-phase test (driven by the sequencer's events) and a whole game in the window
# cover them.
(cd build-tsan && GTEST_FILTER='-WholeGameTest.AStopInEveryPhase*' ctest --output-on-failure \
  -j"$jobs" -L tsan) ||
  status=$?
exit $status
