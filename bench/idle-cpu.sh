#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures what Wrenfold costs while nothing happens: starts the binary on a
# private X display (the end-to-end harness), lets it settle for 5 s, then
# reports the CPU time it used over the idle period (from /proc/<pid>/stat,
# utime + stime), how often its threads woke (context switches of every
# thread, from /proc/<pid>/task/*/status) and its resident memory (VmRSS).
#
#   bench/idle-cpu.sh [path/to/wrenfold]     default: build/release/src/app/wrenfold
#   IDLE_SECONDS=60                          length of the idle period
#
# Aims: 0 ms of CPU per idle minute (below the measure's tick), under 0.1
# wake-ups per second, under 40 MB resident.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
binary="$(realpath "${1:-$here/../build/release/src/app/wrenfold}")"
idle="${IDLE_SECONDS:-60}"

python3 - "$binary" "$idle" "$here/../tests/e2e" "$here" <<'PY'
import os, sys, time
binary, idle = sys.argv[1], float(sys.argv[2])
sys.path[:0] = sys.argv[3:5]
import harness
from process_probe import cpu_seconds, status_kib

def wakeups(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                        total += int(line.split()[1])
        except FileNotFoundError:
            pass
    return total

with harness.Session(binary) as session:
    app = session.start_app()
    time.sleep(5)
    start = cpu_seconds(app.pid)
    woken = wakeups(app.pid)
    time.sleep(idle)
    used = cpu_seconds(app.pid) - start
    woken = wakeups(app.pid) - woken
    rss = status_kib(app.pid)
    harness.check(app.alive(), "wrenfold ended during the measurement")
    per_minute = used * 60 / idle
    print(f"binary: {binary}")
    print(f"idle CPU: {used:.3f} s over {idle:.0f} s ({per_minute:.3f} s per minute; aim 0)")
    print(f"wake-ups: {woken} over {idle:.0f} s ({woken / idle:.3f} per second; aim < 0.1)")
    print(f"resident memory: {rss / 1024:.1f} MB (aim < 40)")
    app.terminate()
PY
