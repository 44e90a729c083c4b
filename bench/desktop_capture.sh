#!/usr/bin/env bash
# How long a text capture over AT-SPI takes, per target program and method: the GTK 3
# and Qt 6 test programs (tests/desktop/), COUNT captures each (default 200) of
#   AT-SPI            the word at a point (three points in turn: text view line 1 and
#                     line 2, one-line entry)
#   AT-SPI caret      the focused entry's caret word
#   AT-SPI selection  the focused text view's selection
# each timed from the call into the client the resident uses until it returns (the
# helper, lexivo-capture, kept running as the resident keeps it), then
#   Clipboard (copy)  the hot key's capture from the GTK program started without AT-SPI
#                     (NO_AT_BRIDGE=1) and with an old PRIMARY: the user's clipboard
#                     saved, Ctrl+C, the copy read, the clipboard put back
# Prints p50 and p95 per row, the worst AT-SPI p95 against the goal of 15 ms and the
# copy's against 50 ms. A machine busy with other work shows in the p95: run it on a
# quiet one.
#
#   bench/desktop_capture.sh [BUILD_DIR]     (default build/release; env COUNT)
#
# Runs on a private X desktop and session bus (scripts/with_desktop_bus.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/release}"
count="${COUNT:-200}"
for p in lexivo-capture desktop_capture_timing gtk_target qt_target; do
  [ -x "$build/$p" ] || { echo "desktop_capture.sh: $build/$p is missing (cmake --build --preset release)" >&2; exit 2; }
done
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$root/scripts/with_desktop_bus.sh" "$build/desktop_capture_timing" "$count" "$build/gtk_target" "$build/qt_target" \
  --copy "$build/gtk_target" \
  2> >(grep -v -e '^dbus-daemon' -e 'SpiRegistry' -e '^X connection' >&2)
