#!/usr/bin/env bash
# Runs the sample host as a user would: it opens the window for "happy" through
# liblexivofree, a keystroke presses Replace (Alt+R), and the host must print the word
# that came back. Needs an X display (run under xvfb-run) and xdotool.
#   examples/sample_host_check.sh BUILD_DIR DATABASE
set -euo pipefail
build=${1:?build folder}
export LEXIVO_DB=${2:?database file}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"

"$build/sample_host" happy > "$home/out" 2> "$home/err" &
host=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Lexivo' | head -n 1)
sleep 0.5  # the entry is on show once the window has been painted
xdotool windowactivate --sync "$window" 2> /dev/null || true
xdotool key --window "$window" alt+r
status=0
wait "$host" || status=$?
cat "$home/out"
if [ "$status" -ne 0 ] || ! grep -qx 'chosen: happy' "$home/out"; then
  echo "sample_host_check: expected 'chosen: happy' and exit 0 (got exit $status)" >&2
  cat "$home/err" >&2
  exit 1
fi
echo "sample_host_check: the host got back the chosen word"
