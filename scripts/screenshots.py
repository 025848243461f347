#!/usr/bin/env python3
"""Takes the screenshots the AppStream metainfo points to, data/screenshots/*.png.

Runs the built program on a private X display (the end-to-end harness) over a
small made-up history:

    python3 scripts/screenshots.py build/release/src/app/wrenfold
"""

import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

from harness import Session  # noqa: E402
from test_menubar import MAIN_WINDOW, open_popup, start  # noqa: E402

HISTORY = [
    "git rebase -i HEAD~3",
    "https://wiki.debian.org/Packaging",
    "Meeting moved to Thursday 10:30, room 4B",
    ("correct horse battery staple", True),
    "SELECT id, title FROM notes WHERE created_at > date('now', '-7 days');",
    "Thanks for the review! I've pushed the fixes.",
    "sudo apt install ./wrenfold_1.0_amd64.deb",
    "#ffa726",
    "Wrenfold keeps a searchable history of the text you copy.",
]
# Long enough for the fade-in and the list to settle.
SETTLE = 1.5


def shoot(session, window, name):
    session.run(["import", "-window", str(window), str(ROOT / "data" / "screenshots" / name)],
                check_status=True)


def main():
    wrenfold = sys.argv[1]
    with Session(wrenfold=wrenfold) as s:
        start(s, HISTORY)
        popup = open_popup(s)
        time.sleep(SETTLE)
        shoot(s, popup, "popup.png")
        s.key("Escape")
        s.start_process([wrenfold])
        window = s.wait_for_window(MAIN_WINDOW, timeout=5)
        time.sleep(SETTLE)
        shoot(s, window, "history-window.png")


if __name__ == "__main__":
    main()
