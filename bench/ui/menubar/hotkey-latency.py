#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Time from pressing Alt+Shift+V to the popup on screen, with 100,000 items
stored, measured on the real program under the end-to-end harness (private
Xvfb display, openbox, trayer).

    bench/ui/menubar/hotkey-latency.py [path/to/wrenfold] [presses]

Each press is timed from the moment `xdotool key` returns (the key events are
sent by then) to the moment the popup's window is viewable, polled every few
milliseconds; the figure also includes xdotool's own start-up when timed from
its launch. The in-process part (toggle, reading the 100 newest items,
layout and painting) is bench_popover_open.
"""

import os
import statistics
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "..", "tests", "e2e"))
import harness  # noqa: E402

ITEMS = 100_000
binary = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else
                          os.path.join(here, "../../../build/release/src/app/wrenfold"))
presses = int(sys.argv[2]) if len(sys.argv) > 2 else 20


def seed(s):
    """Fills the database the program created with ITEMS items over a year."""
    now = time.time()
    script = f"""
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {ITEMS})
        INSERT INTO clipboard_items(id, content, created_at, is_sensitive)
        SELECT printf('%08X-0000-4000-8000-%012X', i, i),
               printf('copied text number %d with some words to search in', i),
               {now} - i * 315.0, i % 20 = 0
        FROM n;
    """
    subprocess.run(["sqlite3", s.db_path], input=script, text=True, check=True)


def popup_viewable(s):
    result = s.run(["xwininfo", "-name", "Clipboard History"])
    return "IsViewable" in result.stdout


with harness.Session(binary) as s:
    s.write_settings({"retentionPeriod": 366})
    app = s.start_app()
    app.terminate()
    seed(s)
    app = s.start_app()
    count = s.sql("SELECT count(*) AS n FROM clipboard_items")[0]["n"]
    harness.check(count == ITEMS, f"{count} items stored")
    from_return, from_launch = [], []
    for _ in range(presses):
        launched = time.monotonic()
        s.run(["xdotool", "key", "alt+shift+v"], check_status=True)
        returned = time.monotonic()
        while not popup_viewable(s):
            harness.check(time.monotonic() - launched < 5, "the popup never opened")
        shown = time.monotonic()
        from_return.append((shown - returned) * 1000)
        from_launch.append((shown - launched) * 1000)
        s.run(["xdotool", "key", "alt+shift+v"], check_status=True)
        s.wait_until(lambda: not popup_viewable(s), timeout=5, message="the popup closes")
        time.sleep(0.3)
    for name, values in (("from xdotool's return", from_return),
                         ("from xdotool's launch", from_launch)):
        print(f"key press to popup shown, {name}: median {statistics.median(values):.1f} ms, "
              f"max {max(values):.1f} ms over {presses} presses ({ITEMS} items stored)")
