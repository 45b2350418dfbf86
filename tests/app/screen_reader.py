#!/usr/bin/python3
# What a screen reader finds of the player on the accessibility bus. Prints
# each control of the main window as a line: role, name and its value or text,
# split by tabs. Then sets the volume bar to 60 through its value, as a
# screen reader would, and prints what it is told for five seconds: "told",
# then "value" or "text", the control's name and the new value or text.
# With the argument "tooltip" it waits for the player's tool tip instead and
# prints its text.
import sys
import time

import pyatspi
from gi.repository import GLib


def players_window(wanted):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "korimba":
            for window in app:
                if window is not None and wanted(window):
                    return window
    return None


def wait_for(wanted):
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        window = players_window(wanted)
        if window is not None:
            return window
        time.sleep(0.2)
    return None


def shown(control):
    try:
        return str(int(control.queryValue().currentValue))
    except NotImplementedError:
        pass
    try:
        text = control.queryText()
        return text.getText(0, -1).replace("\n", "|")
    except NotImplementedError:
        return ""


def main():
    if sys.argv[1:] == ["tooltip"]:
        tip = wait_for(lambda window: window.getRole() == pyatspi.ROLE_TOOL_TIP)
        print("tool tip\t" + (tip.name if tip else ""))
        return 0 if tip else 1
    window = wait_for(lambda window: window.name == "KORIMBA")
    if window is None:
        print("no main window on the bus")
        return 1
    for control in window:
        print("\t".join([control.getRoleName(), control.name, shown(control)]))
    sys.stdout.flush()

    def told(event):
        kind = "value" if event.type.startswith("object:property-change") else "text"
        what = shown(event.source) if kind == "value" else str(event.any_data)
        print("\t".join(["told", kind, event.source.name, what]))
        sys.stdout.flush()

    pyatspi.Registry.registerEventListener(
        told, "object:property-change:accessible-value", "object:text-changed:insert")

    def set_volume():
        for control in window:
            if control.name == "音量":
                control.queryValue().currentValue = 60
        return False

    GLib.timeout_add(500, set_volume)
    GLib.timeout_add(5500, lambda: pyatspi.Registry.stop() and False)
    pyatspi.Registry.start()
    return 0


sys.exit(main())
