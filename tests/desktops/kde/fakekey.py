#!/usr/bin/python3
"""Presses keys on KWin's Wayland seat as a keyboard does, through org_kde_kwin_fake_input.

    fakekey.py <key>[+<key>...]     e.g. right, alt+tab, alt+tab+tab

Every key before the last is held down in turn, the last is tapped (again for each repeat of
it: alt+tab+tab taps Tab twice), then the held keys come up. Each press waits until KWin has
handled it. Speaks the Wayland wire protocol itself: Debian packages no Wayland binding for
Python. KWin offers the interface only to a program whose menu entry lists it in
X-KDE-Wayland-Interfaces. Exit status 2 when KWin offers no fake keyboard to this client (no
key pressed), 1 on any other error.
"""
import os
import socket
import struct
import sys
import time

# Linux input event codes.
KEYS = {"alt": 56, "ctrl": 29, "shift": 42, "tab": 15, "left": 105, "right": 106, "up": 103, "down": 108}

INTERFACE = "org_kde_kwin_fake_input"
KEYBOARD_SINCE = 4  # keyboard_key came with version 4


class Connection:
    """A Wayland client connection: requests out, events in, nothing more than needed here."""

    def __init__(self):
        name = os.environ.get("WAYLAND_DISPLAY", "wayland-0")
        path = name if name.startswith("/") else os.path.join(os.environ["XDG_RUNTIME_DIR"], name)
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.last_id = 1  # wl_display
        self.received = b""
        self.registry = None
        self.globals = {}

    def new_id(self):
        self.last_id += 1
        return self.last_id

    def request(self, obj, opcode, *args):
        payload = b"".join(struct.pack("<I", a) if isinstance(a, int) else string(a) for a in args)
        self.sock.sendall(struct.pack("<II", obj, (8 + len(payload)) << 16 | opcode) + payload)

    def events(self):
        while True:
            while len(self.received) >= 8:
                obj, word = struct.unpack_from("<II", self.received)
                size = word >> 16
                if len(self.received) < size:
                    break
                body, self.received = self.received[8:size], self.received[size:]
                yield obj, word & 0xFFFF, body
            chunk = self.sock.recv(65536)
            if not chunk:
                sys.exit("fakekey: KWin closed the connection")
            self.received += chunk

    def roundtrip(self):
        """Returns once KWin has handled every request sent before, noting its globals."""
        callback = self.new_id()
        self.request(1, 0, callback)  # wl_display.sync
        for obj, opcode, body in self.events():
            if obj == 1 and opcode == 0:  # wl_display.error
                _, code, length = struct.unpack_from("<III", body)
                sys.exit(f"fakekey: protocol error {code}: {body[12:12 + length - 1].decode(errors='replace')}")
            elif obj == self.registry and opcode == 0:  # wl_registry.global
                name, length = struct.unpack_from("<II", body)
                interface = body[8:8 + length - 1].decode()
                (version,) = struct.unpack_from("<I", body, 8 + length + -length % 4)
                self.globals[interface] = (name, version)
            elif obj == callback and opcode == 0:  # wl_callback.done
                return


def string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    keys = sys.argv[1].lower().split("+")
    unknown = [k for k in keys if k not in KEYS]
    if unknown:
        sys.exit(f"fakekey: no key called {unknown[0]}")
    held = []
    while len(held) < len(keys) - 1 and keys[len(held)] != keys[-1]:
        held.append(keys[len(held)])
    taps = keys[len(held):]

    wl = Connection()
    wl.registry = wl.new_id()
    wl.request(1, 1, wl.registry)  # wl_display.get_registry
    wl.roundtrip()
    name, version = wl.globals.get(INTERFACE, (None, 0))
    if name is None or version < KEYBOARD_SINCE:
        print(f"fakekey: KWin offers this client no {INTERFACE} with a keyboard "
              f"(version {version or 'none'})", file=sys.stderr)
        sys.exit(2)
    fake = wl.new_id()
    wl.request(wl.registry, 0, name, INTERFACE, KEYBOARD_SINCE, fake)  # wl_registry.bind
    wl.request(fake, 0, "Kestrovani Puzzle tests", "keys for a desktop test")  # authenticate

    def key(code, down):
        wl.request(fake, 10, code, 1 if down else 0)  # keyboard_key
        wl.roundtrip()
        time.sleep(0.05)  # a hand's pace: each key comes on its own

    for k in held:
        key(KEYS[k], True)
    for k in taps:
        key(KEYS[k], True)
        key(KEYS[k], False)
    for k in reversed(held):
        key(KEYS[k], False)
    wl.roundtrip()


if __name__ == "__main__":
    main()
