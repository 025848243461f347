# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end tests of the settings window: the backup import, driven from the
keyboard, and the mouse wheel over its pickers."""

import datetime
import json
import os
import time

import harness
from harness import check

SETTINGS = "^Wrenfold Settings$"
POPUP = "^Clipboard History$"
CONFIRM_IMPORT = r"^Import History\?$"
OPEN_PANEL = "^Import Wrenfold Backup$"
# Large enough that reading and replacing it takes seconds even on a fast machine.
BACKUP_ITEMS = 400_000


def write_backup(path, count):
    """A backup of `count` items, one second apart, all inside the default retention."""
    newest = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
    newest -= datetime.timedelta(minutes=5)
    with open(path, "w", encoding="utf-8") as f:
        f.write("[")
        for index in range(count):
            stamp = (newest - datetime.timedelta(seconds=index)).strftime("%Y-%m-%dT%H:%M:%SZ")
            if index:
                f.write(",")
            f.write(json.dumps({"id": f"00000000-0000-4000-8000-{index:012d}",
                                "content": f"imported item {index} " + "x" * 100,
                                "createdAt": stamp, "isSensitive": False}))
        f.write("]")


def stored_count(s):
    return s.sql("SELECT COUNT(*) AS n FROM clipboard_items")[0]["n"]


def start_import(s, backup):
    """Opens the settings window and runs Import from the keyboard: Shift+Tab
    walks back from the first control past Clear All and Clear Today."""
    check(s.run([s.wrenfold, "--settings"], timeout=20).returncode == 0, "--settings exits 0")
    settings = s.wait_for_window(SETTINGS)
    s.wait_until(lambda: s.active_window() == settings, message="the settings window is active")
    s.key("shift+Tab", "shift+Tab", "shift+Tab", "space")
    s.wait_for_window(CONFIRM_IMPORT)
    s.key("Return")
    s.wait_for_window(OPEN_PANEL)
    s.type_text(backup)
    s.key("Return")
    s.wait_until(lambda: not s.find_windows(OPEN_PANEL), message="the open panel closes")


# The retention picker's middle, from the window's top left corner, before
# the form scrolls: pickers end 60 pixels from the window's right edge.
RETENTION_PICKER = (-85, 554)


def settings_file(s):
    try:
        with open(s.settings_path, encoding="utf-8") as f:
            return f.read()
    except FileNotFoundError:
        return None


def test_the_wheel_over_a_picker_leaves_the_keyboard_focus_where_it_was(s):
    s.start_app()
    check(s.run([s.wrenfold, "--settings"], timeout=20).returncode == 0, "--settings exits 0")
    settings = s.wait_for_window(SETTINGS)
    s.wait_until(lambda: s.active_window() == settings, message="the settings window is active")
    x, y, width, _ = s.window_geometry(settings)
    before = settings_file(s)
    # A real wheel turn (button 5) over Retention Period, then an arrow key:
    # had the wheel given the picker the focus, the key would change the
    # period, which first asks whether to wipe the older items.
    s.click(x + width + RETENTION_PICKER[0], y + RETENTION_PICKER[1], button=5)
    s.key("Down")
    s.stays(lambda: s.active_window() == settings and settings_file(s) == before, 1.0,
            message="no question is asked and no setting changes")


def test_popup_opens_and_copies_are_kept_while_an_import_runs(s):
    backup = os.path.join(s.root, "backup.json")
    write_backup(backup, BACKUP_ITEMS)
    s.start_app()
    s.copy_text("before the import")
    s.wait_until(lambda: s.stored_contents() == ["before the import"], timeout=10,
                 message="the first copy is recorded")

    start_import(s, backup)
    s.key("alt+shift+v")
    s.wait_for_window(POPUP, timeout=10)
    s.copy_text("copied during the import")
    # The replace commits as one transaction, so the old history is all a
    # reader sees until it ends: the popup opened while the import ran.
    check(stored_count(s) == 1, "the popup opened before the import ended")

    s.wait_until(lambda: stored_count(s) == BACKUP_ITEMS + 1, timeout=90, interval=0.5,
                 message="the import ends and the copy made meanwhile is recorded")
    newest = s.sql("SELECT content FROM clipboard_items ORDER BY created_at DESC LIMIT 2")
    check([row["content"] for row in newest] == ["copied during the import", "imported item 0 "
                                                 + "x" * 100],
          f"the copy made during the import is the newest item: {newest}")
    check(s.integrity_check() == "ok", "the database is intact")


if __name__ == "__main__":
    harness.main(globals())
