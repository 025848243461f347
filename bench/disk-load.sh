#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command while another process keeps the disk busy, to measure what a
# slow disk costs it. The load writes 512 MB of zeros beside the benchmarks'
# temporary files and syncs them, over and over:
#
#   while :; do dd if=/dev/zero of=$TMPDIR/wrenfold-disk-load bs=1M count=512 conv=fsync; done
#
#   bench/disk-load.sh build/release/bench/storage/bench_storage --benchmark_filter=captureStep
#
# The load runs for 5 s before the command starts, so that the kernel's dirty
# pages are at their limit, and stops with it.
set -euo pipefail
folder="${TMPDIR:-/tmp}"
load="$folder/wrenfold-disk-load.$$"

# A process group of its own, so that the dd running at the end stops too.
setsid bash -c 'while :; do dd if=/dev/zero of="$1" bs=1M count=512 conv=fsync status=none; done' \
    load "$load" &
loader=$!
stopLoad() {
    kill -- -"$loader" 2>/dev/null || true
    wait "$loader" 2>/dev/null || true
    rm -f "$load"
}
trap stopLoad EXIT
sleep 5
"$@"
