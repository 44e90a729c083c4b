#!/usr/bin/env bash
# Runs a command on a desktop of its own: a private X server (Xvfb, 1280x1024) with a
# window manager (openbox) that frames, places and focuses windows as a user's desktop
# does. The command's exit status is the script's.
#
#   scripts/with_desktop.sh COMMAND [ARG]...
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: with_desktop.sh COMMAND [ARG]..." >&2; exit 2; }
for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null || { echo "with_desktop.sh: $tool is needed (scripts/install-deps.sh)" >&2; exit 2; }
done

dir=$(mktemp -d)
xvfb=""; wm=""
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT

# The server picks a free display number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.05; done
[ -s "$dir/display" ] || { cat "$dir/xvfb.log" >&2; echo "with_desktop.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$dir/display")"
# The server takes clients once its root window answers.
for _ in $(seq 100); do xprop -root >/dev/null 2>&1 && break; sleep 0.05; done

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
for attempt in 1 2 3; do
  HOME="$dir" openbox >"$dir/openbox.log" 2>&1 &
  wm=$!
  # The window manager announces itself on the root window.
  for _ in $(seq 100); do
    wm_running && break
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.05
  done
  wm_running && break
  kill "$wm" 2>/dev/null || true
  wm=""
  sleep 0.2
done
wm_running || { cat "$dir/openbox.log" >&2; echo "with_desktop.sh: openbox did not start" >&2; exit 1; }

status=0
"$@" || status=$?
exit "$status"
