#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Wrenfold twice (release, and debug with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test: unit, widget and end-to-end.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

cmake --preset release -DWRENFOLD_BUILD_TESTS=ON -DWRENFOLD_BUILD_BENCHMARKS=ON
cmake --build --preset release
ctest --preset release

# The end-to-end suite drives the release binary and the package is made from the
# release build, so the sanitizer preset builds and runs the unit and widget tests only.
cmake --preset asan
cmake --build --preset asan
ctest --preset asan
