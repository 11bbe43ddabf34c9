#!/usr/bin/env bash
# Installs what is missing, builds the game and its tests, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
jobs="$(nproc)"

# The main build: every test, the game and its data files.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCL_BUILD_TESTS=ON >/dev/null
cmake --build build -j"$jobs"

# The threaded parts without Qt, again under ThreadSanitizer.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCL_TSAN=ON -DCL_WITH_QT=OFF \
  -DCL_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan -j"$jobs"

status=0
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
(cd build && ctest --output-on-failure -j"$jobs") || status=$?
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --output-on-failure -j"$jobs" -L tsan) || status=$?
exit $status
