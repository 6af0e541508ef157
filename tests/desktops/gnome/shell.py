#!/usr/bin/python3
"""Asks the running GNOME Shell, over the session bus, and presses keys through it.

  shell.py windows         every window the shell manages, bottom of the stack first, a line
                           each: pid=, app= (the menu entry the shell matched it to), tab=
                           (its place in the shell's tab list, or -), focus=, shown=, skip=
                           (off the task bar), class= and title=, tab-separated
  shell.py switcher        what Alt+Tab offers now, in its order: a line an app, with the pids
                           of the windows it would bring forward
  shell.py app <id>        the menu entry <id> as the shell knows it (JSON), or null
  shell.py started         whether the shell has completed its start (exit status 0 when it
                           has)
  shell.py selected        the app that the switcher Alt+Tab has open has selected, once the
                           switcher holds the keyboard; nothing when none is open
  shell.py overview        whether the overview is open (exit status 0 when it is)
  shell.py close-overview  closes it, as a player does on coming to the desktop
  shell.py keyboard        presses keys through mutter's own virtual keyboard (its remote
                           desktop session), as a person at the keyboard, for each line read:
                           xdotool's words, keydown <key>, key <key>, keyup <key>; a key held
                           stays held until the next lines let it go

The first four ask the test's own extension (probe.js), which answers from the shell's own
objects. Exits 2 when the shell does not answer.
"""
import json
import sys

from gi.repository import Gio, GLib

PROBE = ("example.kestrovani.ShellProbe", "/example/kestrovani/ShellProbe",
         "example.kestrovani.ShellProbe")

# The keysyms of the keys the test presses (X11/keysymdef.h).
KEYSYMS = {"Alt_L": 0xffe9, "Shift_L": 0xffe1, "Tab": 0xff09, "Return": 0xff0d,
           "Left": 0xff51, "Up": 0xff52, "Right": 0xff53, "Down": 0xff54}


def call(bus, target, method, args=None, reply=None):
    name, path, interface = target
    return bus.call_sync(name, path, interface, method, args,
                         GLib.VariantType.new(reply) if reply else None,
                         Gio.DBusCallFlags.NONE, 10000, None)


def probe(bus, method, args=None):
    return call(bus, PROBE, method, args, None if method == "Overview" else "(s)")


def state(bus):
    return json.loads(probe(bus, "Windows").unpack()[0])


def windows(bus):
    for w in state(bus)["windows"]:
        fields = [
            "pid=%s" % w["pid"],
            "app=%s" % (w["app"] or "-"),
            "tab=%s" % (w["tabList"] if w["tabList"] >= 0 else "-"),
            "focus=%s" % ("yes" if w["focus"] else "no"),
            "shown=%s" % ("yes" if w["shown"] else "no"),
            "skip=%s" % ("yes" if w["skipTaskbar"] else "no"),
            "class=%s" % (w["wmClass"] or "-"),
            "title=%s" % (w["title"] or ""),
        ]
        print("\t".join(fields))


def switcher(bus):
    pids = {w["id"]: w["pid"] for w in state(bus)["windows"]}
    for entry in json.loads(probe(bus, "Switcher").unpack()[0]):
        print("%s\t%s" % (entry["app"], " ".join(str(pids.get(i, "?")) for i in entry["windows"])))


def keyboard(bus):
    # One session for all the lines: the keys it holds are let go when it stops.
    desktop = ("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
               "org.gnome.Mutter.RemoteDesktop")
    path = call(bus, desktop, "CreateSession", None, "(o)").unpack()[0]
    session = ("org.gnome.Mutter.RemoteDesktop", path, "org.gnome.Mutter.RemoteDesktop.Session")
    call(bus, session, "Start")
    print("ready", flush=True)
    try:
        for line in iter(sys.stdin.readline, ""):
            words = line.split()
            while words:
                action, key = words.pop(0), words.pop(0)
                keysym = KEYSYMS[key]
                presses = {"keydown": [True], "keyup": [False], "key": [True, False]}[action]
                for pressed in presses:
                    call(bus, session, "NotifyKeyboardKeysym", GLib.Variant("(ub)", (keysym, pressed)))
    finally:
        call(bus, session, "Stop")


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    command, rest = sys.argv[1], sys.argv[2:]
    try:
        if command == "windows":
            windows(bus)
        elif command == "switcher":
            switcher(bus)
        elif command == "app":
            print(probe(bus, "App", GLib.Variant("(s)", (rest[0],))).unpack()[0])
        elif command == "started":
            return 0 if state(bus)["started"] else 1
        elif command == "selected":
            selected = state(bus)["selected"]
            if selected:
                print(selected)
        elif command == "overview":
            return 0 if state(bus)["overview"] else 1
        elif command == "close-overview":
            probe(bus, "Overview", GLib.Variant("(b)", (False,)))
        elif command == "keyboard":
            keyboard(bus)
        else:
            print("shell.py: no command %s" % command, file=sys.stderr)
            return 1
    except GLib.Error as error:
        print("shell.py %s: %s" % (command, error.message), file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
