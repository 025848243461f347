# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the running program through the real accessibility bus, as a screen
reader does: at-spi2-core's bus and registry on a private D-Bus session, and
the AT-SPI client library (python3-gi with gir1.2-atspi-2.0).

    bus = AccessibilityBus(s)           # before s.start_app(extra_env=bus.env)
    app = s.start_app(extra_env=bus.env)
    window = bus.window("Wrenfold")     # a top-level window's Atspi.Accessible
    Snapshot(window).one("push button", "Settings")

The client library keeps the bus it first connected to, so a process reads one
session only: CTest runs each test function in a process of its own.
"""

import os

from harness import check

# Qt's bridge asks the bus whether a screen reader runs; none does here.
QT_ALWAYS_ON = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}


class AccessibilityBus:
    def __init__(self, session):
        self.session = session
        address = session.start_session_bus()
        session.env["DBUS_SESSION_BUS_ADDRESS"] = address
        session.start_process(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        self.env = dict(QT_ALWAYS_ON)
        # The client library reads the bus from this process's environment.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ["DISPLAY"] = session.display
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib
        self.atspi = Atspi
        self._context = GLib.MainContext.default()
        session.wait_until(self._bus_answers, timeout=10, message="the accessibility bus started")
        # Registered before the program starts, which then sends focus changes.
        self._focused = []
        self._listener = Atspi.EventListener.new(self._on_focus)
        self._listener.register("object:state-changed:focused")

    def _on_focus(self, event):
        if event.detail1:
            self._focused.append(event.source)

    def focused(self, predicate, timeout=5):
        """The newest node that took the focus and satisfies predicate. A popup
        window is no child of the application in Qt's tree (nor are menus):
        screen readers, and this, meet it through its focus changes."""
        def found():
            while self._context.iteration(False):
                pass
            return next((n for n in reversed(self._focused) if predicate(n)), None)
        return self.session.wait_until(found, timeout=timeout, message="a node took the focus")

    def _bus_answers(self):
        try:
            return self.atspi.get_desktop(0) is not None
        except Exception:
            return False

    def application(self, timeout=10):
        """The program's node on the desktop, once it is registered."""
        def found():
            desktop = self.atspi.get_desktop(0)
            for i in range(desktop.get_child_count()):
                child = desktop.get_child_at_index(i)
                if child is not None and (child.get_name() or "").lower() == "wrenfold":
                    return child
            return None
        return self.session.wait_until(found, timeout=timeout,
                                       message="wrenfold is on the accessibility bus")

    def window(self, name, timeout=5):
        """The program's top-level window of that name."""
        def found():
            app = self.application()
            for i in range(app.get_child_count()):
                child = app.get_child_at_index(i)
                if child is not None and child.get_name() == name and showing(self, child):
                    return child
            return None
        return self.session.wait_until(found, timeout=timeout,
                                       message=f"the window {name!r} is on the bus")


def window_of(node):
    """The top-level window holding node."""
    while True:
        parent = node.get_parent()
        if parent is None or parent.get_role_name() == "application":
            return node
        node = parent


def showing(bus, node):
    return node.get_state_set().contains(bus.atspi.StateType.SHOWING)


def walk(node, depth=0, limit=40):
    """Every node under node (node included), depth first."""
    if node is None or depth > limit:
        return
    yield node
    for i in range(node.get_child_count()):
        yield from walk(node.get_child_at_index(i), depth + 1, limit)


class Snapshot:
    """The nodes under a node, read once: every question to the program is a
    D-Bus round trip, so a test asks each node for its role and names once."""

    def __init__(self, node):
        self.nodes = []
        self._read(node, None, 0)

    def _read(self, node, parent_role, depth):
        if node is None or depth > 40:
            return
        entry = {"node": node, "role": node.get_role_name(), "name": node.get_name() or "",
                 "description": node.get_description() or "", "parent_role": parent_role}
        entry["label"] = label_of(node) if entry["role"] == "combo box" else entry["name"]
        self.nodes.append(entry)
        for i in range(node.get_child_count()):
            self._read(node.get_child_at_index(i), entry["role"], depth + 1)

    def all(self, role_name=None, label=None):
        return [e for e in self.nodes
                if (role_name is None or e["role"] == role_name)
                and (label is None or e["label"] == label)]

    def one(self, role_name, label):
        matches = self.all(role_name, label)
        check(matches, f"a {role_name} named {label!r} is in the tree; it holds:\n"
                       + "\n".join(f"  {e['role']}: {e['label']!r} {e['description']!r}"
                                   for e in self.nodes if e["role"] != "filler"))
        return matches[0]








def label_of(node):
    """What a screen reader says a control is: its name, or on Linux for a
    combo box (whose name is its current choice) the label it is labelled by."""
    for relation in node.get_relation_set():
        if relation.get_relation_type() == _atspi().RelationType.LABELLED_BY:
            return relation.get_target(0).get_name()
    return node.get_name()




def _atspi():
    from gi.repository import Atspi
    return Atspi


def texts_of(node):
    """Every text a client can read from a node: name, description, the text
    interface's content, and the value."""
    texts = [node.get_name() or "", node.get_description() or ""]
    text = node.get_text_iface()
    if text is not None:
        texts.append(text.get_text(0, text.get_character_count()) or "")
    value = node.get_value_iface()
    if value is not None:
        texts.append(str(value.get_current_value()))
    return texts
