#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Takes screenshots of the program on a private X display (the end-to-end
harness), over a small made-up history.

The ones the AppStream metainfo points to, data/screenshots/*.png:

    python3 scripts/screenshots.py build/release/src/app/wrenfold

The layout checks in other languages and at other scales, docs/screenshots/
(the popup, the main window, the settings window and a question, and at
another scale the tray), named
<window>-<language>.png or <window>-<scale>x.png:

    python3 scripts/screenshots.py build/release/src/app/wrenfold --language de
    python3 scripts/screenshots.py build/release/src/app/wrenfold --scale 2

Pictures copied beside text, in the light and the dark theme, into
docs/screenshots/<window>-images-<theme>.png:

    python3 scripts/screenshots.py build/release/src/app/wrenfold --images
"""

import argparse
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

from harness import Session  # noqa: E402
from test_menubar import MAIN_WINDOW, start  # noqa: E402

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
# Copied after HISTORY, oldest first: ImageMagick's recipes for a photograph,
# a wallpaper and an application's window.
PICTURES = [
    ["-size", "1600x1000", "-seed", "20", "plasma:#f6a05a-#5a3d8a", "-blur", "0x3"],
    ["-size", "1920x1080", "radial-gradient:#ffe29f-#ff719a"],
    ["-size", "1440x900", "xc:#eef0f4", "-fill", "white", "-draw",
     "roundrectangle 90,70 1350,830 18,18", "-fill", "#3478f6", "-draw",
     "roundrectangle 90,70 1350,150 18,18", "-fill", "#d9dde5", "-draw",
     "rectangle 150,220 900,250", "-draw", "rectangle 150,290 1200,320", "-draw",
     "rectangle 150,360 700,390", "-fill", "#ffa726", "-draw", "circle 1100,600 1100,700"],
]
# Long enough for the fade-in and the list to settle.
SETTLE = 1.5
# Window titles, which are translated too.
TITLES = {
    "en": {"popup": "^Clipboard History$", "settings": "^Wrenfold Settings$",
           "quit": "^Wrenfold$"},
    "de": {"popup": "^Zwischenablage-Verlauf$", "settings": "^Wrenfold-Einstellungen$",
           "quit": "^Wrenfold$"},
    "fr": {"popup": "^Historique du presse-papiers$", "settings": "^R.+glages de Wrenfold$",
           "quit": "^Wrenfold$"},
}
LOCALES = {"en": "C.UTF-8", "de": "de_DE.UTF-8", "fr": "fr_FR.UTF-8"}


class ScaledSession(Session):
    # Room for the windows at twice their size.
    screen = "3400x2200x24"


def shoot(session, window, path):
    session.run(["import", "-window", str(window), str(path)], check_status=True)


def window_shown(session, title, before=()):
    return session.wait_until(
        lambda: [w for w in session.find_windows(title) if w not in before], timeout=5,
        message=f"a window {title!r}")[0]


def metainfo_screenshots(wrenfold):
    folder = ROOT / "data" / "screenshots"
    with Session(wrenfold=wrenfold) as s:
        start(s, HISTORY)
        s.key("alt+shift+v")
        popup = window_shown(s, TITLES["en"]["popup"])
        time.sleep(SETTLE)
        shoot(s, popup, folder / "popup.png")
        s.key("Escape")
        s.start_process([wrenfold])
        window = s.wait_for_window(MAIN_WINDOW, timeout=5)
        time.sleep(SETTLE)
        shoot(s, window, folder / "history-window.png")


def layout_screenshots(wrenfold, language, scale):
    folder = ROOT / "docs" / "screenshots"
    folder.mkdir(parents=True, exist_ok=True)
    suffix = f"{scale:g}x" if scale != 1 else language
    titles = TITLES[language]
    with (ScaledSession if scale != 1 else Session)(wrenfold=wrenfold) as s:
        s.env.update(LANG=LOCALES[language], LC_ALL=LOCALES[language],
                     QT_SCALE_FACTOR=f"{scale:g}")
        start(s, HISTORY)
        if scale != 1:
            panel = s.find_windows("^panel$", visible=False)[0]
            shoot(s, panel, folder / f"tray-{suffix}.png")
        s.key("alt+shift+v")
        popup = window_shown(s, titles["popup"])
        time.sleep(SETTLE)
        shoot(s, popup, folder / f"popup-{suffix}.png")
        s.key("Escape")

        s.start_process([wrenfold])
        window = s.wait_for_window(MAIN_WINDOW, timeout=5)
        time.sleep(SETTLE)
        shoot(s, window, folder / f"history-window-{suffix}.png")

        s.start_process([wrenfold, "--settings"])
        settings = window_shown(s, titles["settings"])
        time.sleep(SETTLE)
        shoot(s, settings, folder / f"settings-{suffix}.png")

        s.start_process([wrenfold, "--show"])
        s.wait_until(lambda: s.active_window() == window, timeout=5,
                     message="the main window is active")
        s.key("ctrl+q")
        question = window_shown(s, titles["quit"], before=[window])
        time.sleep(SETTLE)
        shoot(s, question, folder / f"quit-question-{suffix}.png")


def picture_screenshots(wrenfold):
    folder = ROOT / "docs" / "screenshots"
    with tempfile.TemporaryDirectory() as pictures:
        pngs = []
        for index, recipe in enumerate(PICTURES):
            path = Path(pictures) / f"{index}.png"
            subprocess.run(["convert", *recipe, f"png24:{path}"], check=True)
            pngs.append(path.read_bytes())
        for theme in ("light", "dark"):
            with Session(wrenfold=wrenfold) as s:
                s.write_settings({"themeMode": theme})
                start(s, HISTORY)
                for png in pngs:
                    count = len(s.stored_contents())
                    s.copy_image(png)
                    s.wait_until(lambda: len(s.stored_contents()) > count, timeout=10,
                                 message="the picture is recorded")
                s.copy_text("Moodboard for the spring campaign: three options above")
                s.key("alt+shift+v")
                popup = window_shown(s, TITLES["en"]["popup"])
                time.sleep(SETTLE)
                shoot(s, popup, folder / f"popup-images-{theme}.png")
                s.key("Escape")
                s.start_process([wrenfold])
                window = s.wait_for_window(MAIN_WINDOW, timeout=5)
                time.sleep(SETTLE)
                shoot(s, window, folder / f"history-window-images-{theme}.png")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("wrenfold")
    parser.add_argument("--language", choices=sorted(TITLES), default="en")
    parser.add_argument("--scale", type=float, default=1)
    parser.add_argument("--images", action="store_true")
    args = parser.parse_args()
    if args.images:
        picture_screenshots(args.wrenfold)
    elif args.language == "en" and args.scale == 1:
        metainfo_screenshots(args.wrenfold)
    else:
        layout_screenshots(args.wrenfold, args.language, args.scale)


if __name__ == "__main__":
    main()
