#!/usr/bin/env bash
# Runs a test where Qt's accessibility is live, as on a desktop with a screen reader: on a
# virtual X display, with a private session bus whose AT-SPI bus is up before the test starts.
#   a11y_session.sh <test executable> [arguments...]
set -u

source "$(dirname "$0")/../support/xsession.sh"
kp_require dbus-run-session dbus-send /usr/libexec/at-spi-bus-launcher
kp_under_xvfb "$0" "$@"

kp_scratch
export XDG_RUNTIME_DIR=$work
# Qt joins an AT-SPI bus that is already running; it does not start one. Asking for its address
# starts it. The dbus daemons' notices about file limits are dropped.
dbus-run-session -- bash -c '
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null \
    || { echo "FAIL: the AT-SPI bus did not start"; exit 1; }
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"' bash "$@" 2> >(grep -v "fd limit" >&2)
