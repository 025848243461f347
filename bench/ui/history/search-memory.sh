#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the resident memory of the real program with the history window
# shown over a large history, before and after one search: starts the binary
# on a private X display (the end-to-end harness), fills its database with
# items of about 140 bytes spread over 366 days, shows the main window
# (`wrenfold --show`), types a query into its search field with xdotool and
# reads VmRSS from /proc/<pid>/status once the program is idle again.
#
#   bench/ui/history/search-memory.sh [path/to/wrenfold]   default: build/release/src/app/wrenfold
#   ITEMS=100000 QUERY=error                               history size and the query typed
#
# Aim: under 70 MB after the search over 100,000 items.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
binary="$(realpath "${1:-$here/../../../build/release/src/app/wrenfold}")"

python3 - "$binary" "${ITEMS:-100000}" "${QUERY:-error}" "$here/../../../tests/e2e" "$here/../.." \
  <<'PY'
import random, sqlite3, sys, time, uuid
binary, count, query = sys.argv[1], int(sys.argv[2]), sys.argv[3]
sys.path[:0] = sys.argv[4:6]
import harness
from process_probe import mb, settle, status_kib

WORDS = ("the server returned an error while loading config user id request failed retry "
         "after timeout value return const auto https meeting notes invoice total build "
         "passed deploy branch main fix null pointer").split()
OTHER = ["“quoted”", "it’s", "café", "naïve", "Zürich", "привет", "сервер", "東京", "会議", "👍"]
DAYS = 366

def text(rng):
    words = []
    while sum(len(w) + 1 for w in words) < 140:
        word = rng.choice(OTHER if rng.randrange(12) == 0 else WORDS)
        words.append(word.capitalize() if rng.randrange(8) == 0 else word)
    return " ".join(words)

def fill(db_path):
    rng = random.Random(20240305)
    newest = time.time() - 60
    span = (DAYS - 1) * 86400.0
    rows = [(str(uuid.UUID(int=rng.getrandbits(128), version=4)).upper(), text(rng),
             newest - span + span * i / count, 1 if i % 20 == 0 else 0) for i in range(count)]
    with sqlite3.connect(db_path) as db:
        db.executemany("INSERT INTO clipboard_items (id, content, created_at, is_sensitive) "
                       "VALUES (?, ?, ?, ?)", rows)

with harness.Session(binary) as s:
    s.write_settings({"retentionPeriod": 366})
    s.start_app().terminate()
    fill(s.db_path)
    app = s.start_app()
    settle(app.pid)
    idle = status_kib(app.pid)
    s.run([binary, "--show"], check_status=True)
    window = s.wait_for_window("^Wrenfold$", timeout=10)
    s.wait_until(lambda: s.active_window() == window, timeout=5, message="the window is active")
    settle(app.pid)
    shown = status_kib(app.pid)
    s.key("ctrl+f")
    s.type_text(query)
    settle(app.pid)
    searched = status_kib(app.pid)
    harness.check(app.alive(), "wrenfold ended during the measurement")
    print(f"binary: {binary}")
    print(f"history: {count} items over {DAYS} days; query typed: {query!r}")
    print(f"resident idle: {mb(idle)}; window shown: {mb(shown)}; "
          f"after the search: {mb(searched)} (aim < 70 MB); peak: {mb(status_kib(app.pid, 'VmHWM'))}")
    app.terminate()
PY
