# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end tests of the clipboard's owners as the program meets them: owners
that misbehave (the program must stay responsive, leave them alive and record
the next copy as usual) and owners that leave (the clipboard must keep what
they copied)."""

import os
import subprocess
import time

import harness
from harness import check
from test_menubar import open_popup, popup_closed

# Qt's line when the clipboard manager leaves a quitting program waiting.
NO_MANAGER_ANSWER = "Unable to receive an event from the clipboard manager"


def take_clipboard(s, *arguments):
    """Starts the misbehaving owner; returns once the clipboard is its own."""
    check(s.tools, "no --tools folder given")
    owner = s.start_process([os.path.join(s.tools, "misbehaving_clipboard_owner"), *arguments],
                            stdout=subprocess.PIPE)
    check(owner.stdout.readline().strip() == b"ready", "the owner did not take the clipboard")
    return owner


def check_stays_responsive(s, *owner_arguments, reported=True):
    """With reported, the read must be given up by its time limit; otherwise the
    owner's exit is a clipboard change of its own that ends the read."""
    app = s.start_app()
    take_clipboard(s, *owner_arguments)
    # Past the next poll, while the owner still keeps the program's read waiting.
    time.sleep(1.0)
    open_popup(s)
    s.key("Escape")
    s.wait_until(lambda: popup_closed(s), timeout=10, message="the popup closes")
    if reported:
        s.wait_until(lambda: "did not answer in time" in app.stdout(), timeout=4,
                     message="the read is given up and reported")
        check(app.stdout().count("\n") == 1, f"one line: {app.stdout()!r}")
    else:
        time.sleep(2.5)

    s.copy_text("copied after the owner")
    s.wait_until(lambda: "copied after the owner" in s.stored_contents(), timeout=10,
                 message="the next copy is recorded")
    check(s.stored_contents() == ["copied after the owner"], f"stored: {s.stored_contents()}")
    check(app.alive(), "the program still runs")


def test_owner_that_never_answers_freezes_nothing(s):
    check_stays_responsive(s, "silent")


def test_owner_that_names_formats_only_freezes_nothing(s):
    check_stays_responsive(s, "targets-only")


def test_slow_owner_freezes_nothing(s):
    check_stays_responsive(s, "slow", "3", "answered late")


def test_owner_that_vanishes_mid_transfer_freezes_nothing(s):
    check_stays_responsive(s, "vanish", str(8 * 1024 * 1024), reported=False)


def test_next_copy_overtakes_a_read_that_hangs(s):
    app = s.start_app()
    take_clipboard(s, "silent")
    time.sleep(0.3)
    s.copy_text("copied while the read hangs")
    # Well before the hung read's own limit runs out.
    s.wait_until(lambda: s.stored_contents() == ["copied while the read hangs"], timeout=10,
                 message="the next copy is recorded at once")
    check("did not answer" not in app.stdout(), f"the abandoned read reports nothing: "
                                                f"{app.stdout()!r}")


def test_large_copy_is_recorded_whole(s):
    s.start_app()
    # Far over one X request: xclip sends it in pieces (the INCR protocol). xclip
    # serves one such transfer at a time, so the harness does not read it back.
    text = "".join(f"line {i:07d} of a large copy\n" for i in range(100_000)).strip()
    s._take_clipboard(["xclip", "-quiet", "-selection", "clipboard", "-i"], text.encode(), None)
    s.wait_until(lambda: s.sql("SELECT COUNT(*) AS n FROM clipboard_items")[0]["n"] == 1,
                 timeout=5, message="the large copy is recorded")
    stored = s.sql("SELECT length(content) AS n, substr(content, -30) AS tail "
                   "FROM clipboard_items")[0]
    check(stored["n"] == len(text), f"stored {stored['n']} of {len(text)} characters")
    check(text.endswith(stored["tail"]), "the end of the text arrived")


def stop_clipboard_owner(s):
    """Ends the program that copied last, as a crash or kill would."""
    for owner in s._clipboard_owners:
        owner.kill()
        owner.wait()


def check_copy_is_served_once_its_owner_quits(s, text):
    """Every copy is recorded in these sessions, so a copy-back taken for a new
    copy would show up as a second row."""
    s.copy_text(text)
    s.wait_until(lambda: s.stored_contents() == [text], timeout=10,
                 message="the copy is recorded")
    stop_clipboard_owner(s)
    s.wait_until(lambda: s.clipboard_text() == text, timeout=10,
                 message="the program serves the text once its owner is gone")
    s.copy_text("next copy")
    s.wait_until(lambda: s.stored_contents()[:1] == ["next copy"], timeout=10,
                 message="the next copy is recorded")
    check(s.stored_contents() == ["next copy", text], f"stored: {s.stored_contents()}")


def selection_owner(s, name):
    result = s.run([os.path.join(s.tools, "selection_owner"), name], check_status=True)
    return int(result.stdout)


def test_clipboard_outlives_the_owner_that_copied(s):
    s.write_settings({"captureMode": "recordEveryCopy"})
    s.start_app()
    check_copy_is_served_once_its_owner_quits(s, "kept after xclip quits")


def test_secret_whose_owner_quits_is_not_served(s):
    s.start_app()
    s.copy_text("recorded before the secret")
    s.wait_until(lambda: s.stored_contents() == ["recorded before the secret"], timeout=10,
                 message="the first copy is recorded")
    s.copy_with_formats("hunter2", {"x-kde-passwordManagerHint": "secret"})
    s.wait_until(lambda: s.clipboard_text() == "hunter2", timeout=10,
                 message="the secret is on the clipboard")
    stop_clipboard_owner(s)
    s.stays(lambda: s.clipboard_text() is None, 1.5,
            message="neither the secret nor the copy before it is given out")
    check(s.stored_contents() == ["recorded before the secret"], f"stored: {s.stored_contents()}")


def test_owner_that_quits_before_its_copy_is_read_leaves_nothing_older(s):
    app = s.start_app()
    s.copy_text("recorded before")
    s.wait_until(lambda: s.stored_contents() == ["recorded before"], timeout=10,
                 message="the first copy is recorded")
    owner = take_clipboard(s, "silent")
    owner.kill()
    owner.wait()
    # Longer than the read's own limit: the read ends with the owner, unreported.
    s.stays(lambda: s.clipboard_text() is None, 2.5,
            message="the copy before the unread one is not given out")
    check(app.stdout() == "", f"nothing is reported: {app.stdout()!r}")


def test_nothing_is_taken_over_while_capture_is_paused(s):
    s.write_settings({"startMonitoringImmediately": False})
    s.start_app()
    s.copy_text("copied while paused")
    stop_clipboard_owner(s)
    s.stays(lambda: s.clipboard_text() is None, 1.5, message="the clipboard stays empty")


def test_program_that_hands_its_clipboard_over_at_exit_is_answered(s):
    app = s.start_app()
    check(selection_owner(s, "CLIPBOARD_MANAGER") != 0, "no one owns CLIPBOARD_MANAGER")
    owner = s.start_process([os.path.join(s.tools, "clipboard_offer"), "--until-eof",
                             "handed over at exit"],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    check(owner.stdout.readline().strip() == b"ready", "clipboard_offer did not take the clipboard")
    s.wait_until(lambda: s.stored_contents() == ["handed over at exit"], timeout=10,
                 message="the copy is recorded")
    # Closing its input quits it the ordinary way: Qt asks the clipboard
    # manager to save the clipboard and waits up to 5 s for the answer.
    owner.stdin.close()
    status = owner.wait(timeout=10)
    check(status == 0, f"clipboard_offer exited with {status}")
    errors = owner.stderr.read().decode(errors="replace")
    check(NO_MANAGER_ANSWER not in errors, f"the manager did not answer: {errors!r}")
    s.wait_until(lambda: s.clipboard_text() == "handed over at exit", timeout=10,
                 message="the clipboard still gives the text")
    check(app.alive(), "the program still runs")


def run_xlib_owner(s, *arguments):
    """Runs xlib_burst_owner to its end; it dies of any X error it gets."""
    owner = s.start_process([os.path.join(s.tools, "xlib_burst_owner"), *arguments],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        status = owner.wait(timeout=20)
    except subprocess.TimeoutExpired:
        raise harness.HarnessError("the owner never got to the end")
    errors = owner.stderr.read().decode(errors="replace")
    check(status == 0 and owner.stdout.read().strip() == b"done",
          f"the owner died ({status}): {errors!r}")


def test_burst_of_copies_leaves_an_xlib_owner_alive(s):
    s.start_app()
    run_xlib_owner(s, "burst", "30")
    s.wait_until(lambda: s.stored_contents()[:1] == ["burst 30"], timeout=10,
                 message="the last copy of the burst is recorded")


def test_transfer_given_up_half_way_is_ended_and_leaves_its_owner_alive(s):
    s.start_app()
    # The owner ends only once the given-up transfer was taken to its end.
    run_xlib_owner(s, "incremental", str(4 * 1024 * 1024))
    s.wait_until(lambda: s.stored_contents() == ["after the large copy"], timeout=10,
                 message="the copy that overtook the transfer is recorded")


def test_reader_that_loses_its_connection_says_so_once_and_is_opened_again(s):
    app = s.start_app()
    manager = selection_owner(s, "CLIPBOARD_MANAGER")
    check(manager != 0, "no one owns CLIPBOARD_MANAGER")
    # Closes the reader's connection (the client that created the window),
    # which gives up the selection with it.
    s.run(["xkill", "-id", str(manager)], check_status=True)
    app.wait_for_output("clipboard reader lost its connection", timeout=10)
    s.wait_until(lambda: selection_owner(s, "CLIPBOARD_MANAGER") != 0, timeout=10,
                 message="the reader is opened again")
    check(app.stdout() == "[Wrenfold] The clipboard reader lost its connection to the X server "
                          "and was opened again\n", f"one line: {app.stdout()!r}")
    s.copy_text("copied after the reader came back")
    s.wait_until(lambda: s.stored_contents() == ["copied after the reader came back"], timeout=10,
                 message="the next copy is recorded")
    stop_clipboard_owner(s)
    s.wait_until(lambda: s.clipboard_text() == "copied after the reader came back", timeout=10,
                 message="the reopened reader still hears the clipboard left empty")


def test_clipboard_of_xwayland_is_kept_where_the_compositor_offers_no_data_control(s):
    """A session like GNOME's: the compositor offers no data-control and hands its
    clipboard to XWayland (the private X display plays XWayland). Qt draws on
    no X display here (offscreen standing in for its Wayland platform, which the
    test compositor cannot draw), so what is read and served goes through the
    program's own X connections."""
    compositor = s.start_process([os.path.join(s.tools, "seat_only_compositor")],
                                 stdout=subprocess.PIPE)
    wayland_display = compositor.stdout.readline().decode().strip()
    check(wayland_display, "the compositor did not start")
    s.write_settings({"captureMode": "recordEveryCopy"})
    app = s.start_app(extra_env={"WAYLAND_DISPLAY": wayland_display,
                                 "QT_QPA_PLATFORM": "offscreen"})
    s.wait_until(lambda: "reading the X11 clipboard through XWayland" in app.stdout(),
                 timeout=10, message="the path is told")
    check_copy_is_served_once_its_owner_quits(s, "copied beside GNOME")


if __name__ == "__main__":
    harness.main(globals())
