# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end tests of capture, start-up and shutdown of the running program."""

import datetime
import json
import os
import re
import signal
import stat
import time

import harness
from harness import check

# Two polls of 0.8 s and some slack: what has not been recorded by then was not
# going to be.
SETTLE = 2.0


def test_text_on_clipboard_at_start_is_not_recorded(s):
    s.copy_text("already here")
    s.start_app()
    s.stays(lambda: s.stored_contents() == [], SETTLE, message="nothing recorded at start")
    s.copy_text("copied later")
    s.wait_until(lambda: s.stored_contents() == ["copied later"], timeout=10,
                 message="a later copy is recorded")


def test_copy_is_stored_trimmed(s):
    s.start_app()
    before = time.time()
    s.copy_text("  two words \n\t")
    s.wait_until(lambda: s.stored_contents() == ["two words"], timeout=10,
                 message="the trimmed text stored within 2 s")
    row = s.sql("SELECT id, created_at, is_sensitive FROM clipboard_items")[0]
    check(re.fullmatch(r"[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}", row["id"]),
          f"upper-case UUID id: {row['id']}")
    check(before - 1 <= row["created_at"] <= time.time() + 1, f"created now: {row['created_at']}")
    check(row["is_sensitive"] == 0, "not sensitive")


def test_multiline_and_non_ascii_text_is_kept_inside(s):
    s.start_app()
    text = "Zoë’s list:\n  • eins\n  • 二\n"
    s.copy_text(text)
    s.wait_until(lambda: s.stored_contents() == [text.strip()], timeout=10,
                 message="inner line breaks and non-ASCII text kept")


def test_blank_copy_is_ignored(s):
    s.start_app()
    s.copy_text(" \t\n  \n")
    s.stays(lambda: s.stored_contents() == [], SETTLE, message="blank text not recorded")
    s.copy_text("after blank")
    s.wait_until(lambda: s.stored_contents() == ["after blank"], timeout=10,
                 message="the next text is recorded")


def test_same_text_twice_within_window_is_stored_once(s):
    s.start_app()
    s.copy_text("repeat")
    s.wait_until(lambda: s.stored_contents() == ["repeat"], timeout=10, message="first copy")
    s.copy_text("repeat ")
    s.stays(lambda: s.stored_contents() == ["repeat"], SETTLE,
            message="the same text again within 15 s is dropped")
    s.copy_text("other")
    s.wait_until(lambda: s.stored_contents() == ["other", "repeat"], timeout=10,
                 message="another text")
    s.copy_text("repeat")
    s.wait_until(lambda: s.stored_contents() == ["repeat", "other", "repeat"], timeout=10,
                 message="A, B, A records A again")


def test_record_every_copy_keeps_repeats(s):
    s.write_settings({"captureMode": "recordEveryCopy"})
    s.start_app()
    s.copy_text("again")
    s.wait_until(lambda: s.stored_contents() == ["again"], timeout=10, message="first copy")
    s.copy_text("again")
    s.wait_until(lambda: s.stored_contents() == ["again", "again"], timeout=10,
                 message="second copy recorded too")


def test_password_manager_secret_is_not_stored(s):
    s.start_app()
    s.copy_with_formats("hunter2", {"x-kde-passwordManagerHint": "secret"})
    s.stays(lambda: s.stored_contents() == [], SETTLE, message="a secret is never recorded")
    s.copy_with_formats("not a secret", {"x-kde-passwordManagerHint": "public"})
    s.wait_until(lambda: s.stored_contents() == ["not a secret"], timeout=10,
                 message="another hint value is recorded")
    s.copy_text("plain")
    s.wait_until(lambda: s.stored_contents() == ["plain", "not a secret"], timeout=10,
                 message="plain text after the secret")


def test_monitoring_off_at_start_records_nothing(s):
    s.write_settings({"startMonitoringImmediately": False})
    s.start_app()
    s.copy_text("while off")
    s.stays(lambda: s.stored_contents() == [], SETTLE, message="no polling while off")


def test_second_launch_exits_at_once_and_starts_no_second_recorder(s):
    first = s.start_app()
    started = time.monotonic()
    second = s.start_app(wait_ready=False)
    status = second.wait(timeout=5)
    check(status == 0, f"the second launch exits with 0, not {status}: {second.stderr()}")
    check(time.monotonic() - started < 3, "the second launch exits at once")
    check(first.alive(), "the first instance keeps running")
    s.copy_text("only once")
    s.wait_until(lambda: s.stored_contents() == ["only once"], timeout=10, message="recorded")
    s.stays(lambda: s.stored_contents() == ["only once"], SETTLE,
            message="recorded by one instance only")


def test_instance_after_a_crash_starts(s):
    crashed = s.start_app()
    crashed.terminate(signal.SIGKILL)
    again = s.start_app()
    s.copy_text("after crash")
    s.wait_until(lambda: s.stored_contents() == ["after crash"], timeout=10,
                 message="the next instance records")
    check(again.alive(), "the next instance runs")


def test_legacy_file_is_migrated(s):
    now = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
    stamp = lambda minutes: (now - datetime.timedelta(minutes=minutes)).strftime("%Y-%m-%dT%H:%M:%SZ")
    items = [
        {"id": "6F9619FF-8B86-D011-B42D-00C04FC964FF", "content": "newer", "createdAt": stamp(5),
         "isSensitive": True},
        {"id": "7c9e6679-7425-40de-944b-e07fc1f90ae7", "content": "older", "createdAt": stamp(60)},
    ]
    os.makedirs(os.path.dirname(s.legacy_path))
    with open(s.legacy_path, "w", encoding="utf-8") as f:
        json.dump(items, f)
    app = s.start_app()
    app.wait_for_output("[Wrenfold] Migrated 2 items from JSON to SQLite\n")
    check(s.stored_contents() == ["newer", "older"], f"migrated: {s.stored_contents()}")
    sensitive = s.sql("SELECT is_sensitive FROM clipboard_items WHERE id = ?1",
                      "6F9619FF-8B86-D011-B42D-00C04FC964FF")
    check(sensitive == [{"is_sensitive": 1}], f"sensitivity kept: {sensitive}")
    check(not os.path.exists(s.legacy_path), "the legacy file is moved away")
    check(os.path.exists(s.legacy_path + ".migrated"), "to clipboard-history.json.migrated")


def test_unopenable_database_stops_the_program(s):
    os.makedirs(s.db_path)
    app = s.start_app(wait_ready=False)
    status = app.wait(timeout=10)
    check(status == 1, f"exit status 1, not {status}")
    lines = app.stdout().splitlines()
    check(len(lines) == 1 and lines[0].startswith(
        "[Wrenfold] Failed to initialize clipboard storage: "), f"the fatal line: {app.stdout()!r}")


def test_sigterm_leaves_a_sound_database(s):
    app = s.start_app()
    for text in ("first", "second", "third"):
        s.copy_text(text)
        s.wait_until(lambda: text in s.stored_contents(), timeout=10, message=f"{text} stored")
    status = app.terminate(signal.SIGTERM, timeout=5)
    check(status == 0, f"a clean exit on SIGTERM, not {status}")
    check(app.stderr().strip() == "", f"nothing on stderr: {app.stderr()}")
    check(not os.path.exists(s.db_path + "-wal"), "the connection was closed (log checkpointed)")
    check(s.integrity_check() == "ok", "integrity_check passes")
    check(s.stored_contents() == ["third", "second", "first"], f"kept: {s.stored_contents()}")


def test_sighup_and_sigint_end_the_program_cleanly(s):
    for sig in (signal.SIGHUP, signal.SIGINT):
        app = s.start_app()
        check(app.terminate(sig, timeout=5) == 0, f"a clean exit on {sig.name}")
        check(not os.path.exists(s.db_path + "-wal"), f"database closed on {sig.name}")


def test_support_folder_and_database_are_private(s):
    app = s.start_app()
    s.copy_text("secret-ish")
    s.wait_until(lambda: s.stored_contents() == ["secret-ish"], timeout=10, message="stored")
    mode = lambda path: stat.S_IMODE(os.stat(path).st_mode)
    check(mode(s.support_folder) == 0o700, f"folder mode {oct(mode(s.support_folder))}")
    for suffix in ("", "-wal", "-shm"):
        path = s.db_path + suffix
        if os.path.exists(path):
            check(mode(path) == 0o600, f"{os.path.basename(path)} mode {oct(mode(path))}")
    app.terminate()


def open_main_window(s):
    """Launching again while the program runs shows its main window."""
    check(s.start_app(wait_ready=False).wait(timeout=5) == 0, "the second launch exits")
    window = s.wait_for_window("^Wrenfold$", timeout=5)
    s.run(["xdotool", "windowactivate", "--sync", str(window)])
    return window


def ask_to_quit(s):
    """Ctrl+Q in the main window; the question it opens, made active."""
    window = open_main_window(s)
    s.key("ctrl+q")
    question = s.wait_until(lambda: [w for w in s.find_windows("^Wrenfold$") if w != window],
                            timeout=5, message="the quit question is shown")[0]
    s.run(["xdotool", "windowactivate", "--sync", str(question)])
    return question


def test_reopen_shows_the_main_window_once(s):
    s.start_app()
    window = open_main_window(s)
    open_main_window(s)
    check(s.find_windows("^Wrenfold$") == [window], "the same single window")


def test_hidden_dock_icon_keeps_windows_off_the_taskbar(s):
    s.write_settings({"showDockIcon": False})
    s.start_app()
    window = open_main_window(s)
    s.wait_until(lambda: "_NET_WM_STATE_SKIP_TASKBAR" in s.window_property(window, "_NET_WM_STATE"),
                 timeout=10, message="the main window skips the taskbar")
    check("_NET_WM_STATE_SKIP_PAGER" in s.window_property(window, "_NET_WM_STATE"), "and the pager")


def test_shown_dock_icon_keeps_the_taskbar_entry(s):
    s.start_app()
    window = open_main_window(s)
    s.stays(lambda: "SKIP_TASKBAR" not in s.window_property(window, "_NET_WM_STATE"), 1.0,
            message="the main window has a taskbar entry")


def test_ctrl_q_asks_and_keep_running_continues(s):
    app = s.start_app()
    question = ask_to_quit(s)
    s.key("Return")
    s.wait_until(lambda: question not in s.find_windows("^Wrenfold$"), timeout=10,
                 message="the question closes")
    s.stays(app.alive, 1.0, message="the default answer keeps the program running")
    s.copy_text("still recording")
    s.wait_until(lambda: s.stored_contents() == ["still recording"], timeout=10,
                 message="monitoring continues")


def test_ctrl_q_then_quit_ends_the_program(s):
    app = s.start_app()
    question = ask_to_quit(s)
    # Two buttons: the focus moves from the default to "Quit Wrenfold".
    s.key("Tab")
    s.key("space")
    check(app.wait(timeout=5) == 0, "the program ends cleanly")
    check(s.integrity_check() == "ok", "the database is sound")


def test_ctrl_alt_q_quits_without_asking(s):
    app = s.start_app()
    open_main_window(s)
    s.key("ctrl+alt+q")
    check(app.wait(timeout=5) == 0, "the program ends without a question")


def test_taskbar_states_follow_the_activation_policy(s):
    result = s.run([os.path.join(s.tools, "tst_x11_taskbar_hints")], timeout=60)
    check(result.returncode == 0, f"X11 taskbar test failed:\n{result.stdout}\n{result.stderr}")


def test_paste_sender_reads_the_keyboard_map_the_server_has_now(s):
    result = s.run([os.path.join(s.tools, "tst_x11_paste_sender")], timeout=60)
    check(result.returncode == 0,
          f"X11 paste sender test failed:\n{result.stdout}\n{result.stderr}")


if __name__ == "__main__":
    harness.main(globals())
