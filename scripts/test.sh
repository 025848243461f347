#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Wrenfold twice (release, and debug with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test: unit, widget and end-to-end.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

cmake --preset release -DWRENFOLD_BUILD_TESTS=ON -DWRENFOLD_BUILD_BENCHMARKS=ON
cmake --build --preset release

# The end-to-end suite drives the release binary and the package is made from the
# release build, so the sanitizer preset builds and runs the unit and widget tests only.
# The release suite mostly waits for its displays and programs, so the sanitizer build
# runs beside it at the lowest priority: a test still gets a processor the moment it
# wants one, and the build takes what the suite leaves.
cmake --preset asan
nice -n 19 cmake --build --preset asan > build/asan/build.log 2>&1 &
asan_build=$!
release_suite=0
ctest --preset release || release_suite=$?
asan_build_status=0
wait "$asan_build" || asan_build_status=$?
if ((asan_build_status)); then
  cat build/asan/build.log
fi
if ((release_suite || asan_build_status)); then
  exit 1
fi
ctest --preset asan
