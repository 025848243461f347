# SPDX-License-Identifier: GPL-3.0-or-later
"""What the measuring scripts read about the running program from /proc."""
import os
import time


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of the whole line; 3 is the first after ")".
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def status_kib(pid, key="VmRSS"):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def settle(pid, quiet=1.0, limit=30):
    """Returns once a whole `quiet` period passes with less than 10 ms of CPU."""
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        before = cpu_seconds(pid)
        time.sleep(quiet)
        if cpu_seconds(pid) - before < 0.01:
            return
    raise TimeoutError("wrenfold never became idle")


def mb(kib):
    return f"{kib / 1024:.1f} MB"
