#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures how much more resident memory a history of pictures costs than
# the same history of text: starts the real program twice on a private X
# display (the end-to-end harness), over 200 items that are first short texts,
# then pictures of about 1 MB each (a 1920 x 1080 PNG and its thumbnail, as a
# capture stores them), and reads VmRSS from /proc/<pid>/status once the
# program is idle: at rest, with the popup open, and with the main window
# shown.
#
#   bench/ui/menubar/image-memory.sh [path/to/wrenfold]   default: build/release/src/app/wrenfold
#   ITEMS=200                                             history size
#
# Aim: pictures cost under 20 MB more than text.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
binary="$(realpath "${1:-$here/../../../build/release/src/app/wrenfold}")"

python3 - "$binary" "${ITEMS:-200}" "$here/../../../tests/e2e" "$here/../.." <<'PY'
import hashlib, random, sqlite3, struct, sys, time, uuid, zlib
binary, count = sys.argv[1], int(sys.argv[2])
sys.path[:0] = sys.argv[3:5]
import harness
from process_probe import mb, settle, status_kib

def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 1))
            + chunk(b"IEND", b""))

def screenshot(rng, width, height, noisy_width):
    # Flat colour with a photograph-like block of noise, which no PNG compresses.
    flat = bytes(rng.choices(range(256), k=3)) * (width - noisy_width)
    return png(width, height, [flat + rng.randbytes(3 * noisy_width) for _ in range(height)])

def fill(db_path, pictures):
    rng = random.Random(20261217)
    newest = time.time() - 60
    with sqlite3.connect(db_path) as db:
        for i in range(count):
            item_id = str(uuid.UUID(int=rng.getrandbits(128), version=4)).upper()
            created = newest - 60 * i
            if not pictures:
                db.execute("INSERT INTO clipboard_items (id, content, created_at, is_sensitive) "
                           "VALUES (?, ?, ?, 0)", (item_id, f"copied text number {i} " * 6, created))
                continue
            data = screenshot(rng, 1920, 1080, 170)
            thumbnail = screenshot(rng, 160, 90, 40)
            db.execute("INSERT INTO clipboard_items (id, content, created_at, is_sensitive) "
                       "VALUES (?, ?, ?, 0)", (item_id, "Image 1920 \u00d7 1080 (PNG)", created))
            db.execute("INSERT INTO clipboard_images (item_id, mime_type, width, height, data, "
                       "thumbnail, digest) VALUES (?, 'image/png', 1920, 1080, ?, ?, ?)",
                       (item_id, data, thumbnail, hashlib.sha256(data).digest()))

def measure(pictures):
    with harness.Session(binary) as s:
        s.write_settings({"retentionPeriod": 366})
        s.start_app().terminate()
        fill(s.db_path, pictures)
        app = s.start_app()
        settle(app.pid)
        idle = status_kib(app.pid)
        s.key("alt+shift+v")
        s.wait_for_window("^Clipboard History$", timeout=10)
        settle(app.pid)
        popup = status_kib(app.pid)
        s.key("Escape")
        s.run([binary, "--show"], check_status=True)
        s.wait_for_window("^Wrenfold$", timeout=10)
        settle(app.pid)
        shown = status_kib(app.pid)
        harness.check(app.alive(), "wrenfold ended during the measurement")
        app.terminate()
        return idle, popup, shown

text = measure(False)
pictures = measure(True)
print(f"binary: {binary}; {count} items")
for name, t, p in zip(("at rest", "popup open", "main window shown"), text, pictures):
    print(f"{name}: text {mb(t)}, pictures {mb(p)}, difference {mb(p - t)} (aim < 20 MB)")
PY
