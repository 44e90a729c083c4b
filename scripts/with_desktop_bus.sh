#!/usr/bin/env bash
# Runs a command on a desktop of its own (scripts/with_desktop.sh: Xvfb + openbox) with a
# private session bus, on which the accessibility bus starts when first asked for, as it
# does in a user's session. The command's exit status is the script's.
#
#   scripts/with_desktop_bus.sh COMMAND [ARG]...
#
# The desktop tests of the text capture run as
#   scripts/with_desktop_bus.sh build/release/desktop_capture_tests --gtest_brief=1
#
# DISPLAY and XDG_RUNTIME_DIR are set before the session bus starts: without them the
# accessibility bus of every session of the user shares one socket path, and a session
# that ends removes the socket that another still uses. Qt programs offer their text to
# assistive technology only when asked at start (QT_LINUX_ACCESSIBILITY_ALWAYS_ON).
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: with_desktop_bus.sh COMMAND [ARG]..." >&2; exit 2; }
command -v dbus-run-session >/dev/null || { echo "with_desktop_bus.sh: dbus-run-session is needed (scripts/install-deps.sh)" >&2; exit 2; }
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "with_desktop_bus.sh: at-spi2-core is needed (scripts/install-deps.sh)" >&2; exit 2; }

runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset NO_AT_BRIDGE AT_SPI_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS
status=0
"$(dirname "$0")/with_desktop.sh" dbus-run-session -- "$@" || status=$?
exit "$status"
