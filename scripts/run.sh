#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Wrenfold (release) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release -DWRENFOLD_BUILD_TESTS=OFF -DWRENFOLD_BUILD_BENCHMARKS=OFF
cmake --build --preset release --target wrenfold
exec ./build/release/src/app/wrenfold "$@"
