#!/usr/bin/env bash
# The desktop-lookup resident end to end, from another program: a GTK 3 program with
# known text, the resident with its trace on, and the user's triggers played with
# xdotool. Each case checks the trace: the word and how it was captured, and the
# dictionary window shown on it.
#
#   scripts/with_desktop_bus.sh tests/desktop/resident_e2e.sh BUILD_DIR DATABASE
#
# Needs an X desktop with a window manager and a private session bus (the wrapper makes
# them); the settings go to a temporary folder, so the user's are never touched.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: resident_e2e.sh BUILD_DIR DATABASE" >&2; exit 2; }
build=$(cd "$1" && pwd)
db=$2
[ -n "${DISPLAY:-}" ] || { echo "resident_e2e.sh: no X display (run it under scripts/with_desktop_bus.sh)" >&2; exit 2; }
for tool in xdotool gdbus; do
  command -v "$tool" >/dev/null || { echo "resident_e2e.sh: $tool is needed (scripts/install-deps.sh)" >&2; exit 2; }
done

work=$(mktemp -d)
resident=""; target=""; watcher=""
cleanup() {
  [ -n "$resident" ] && kill "$resident" 2>/dev/null || true
  [ -n "$watcher" ] && kill "$watcher" 2>/dev/null || true
  [ -n "$target" ] && kill "$target" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
failures=0

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The first line of `file` after line `from` that matches `pattern`, waiting up to 10 s.
wait_line() {
  local file=$1 from=$2 pattern=$3
  for _ in $(seq 200); do
    if tail -n +"$((from + 1))" "$file" | grep -m1 -E "$pattern"; then return 0; fi
    sleep 0.05
  done
  return 1
}
lines() { wc -l < "$1"; }

# The test program, its commands on a pipe and its lines in a file.
mkfifo "$work/commands"
"$build/gtk_target" < "$work/commands" > "$work/target.out" 2>"$work/target.err" &
target=$!
exec 3>"$work/commands"
command_target() {
  local from; from=$(lines "$work/target.out")
  echo "$1" >&3
  wait_line "$work/target.out" "$from" "^(OK|POINT|ERROR)" || { echo "the test program did not answer \"$1\"" >&2; return 1; }
}
wait_line "$work/target.out" 0 '^READY' >/dev/null || { cat "$work/target.err" >&2; echo "the test program did not start" >&2; exit 1; }
window=$(xdotool search --sync --name '^lexivo gtk target$' | head -n1)

# A tray host, as a panel is; it tells where the resident's icon registered.
mkfifo "$work/watcher.in"
"$build/sni_watcher" < "$work/watcher.in" > "$work/watcher.out" &
watcher=$!
exec 4>"$work/watcher.in"
wait_line "$work/watcher.out" 0 '^READY' >/dev/null || { echo "the tray host did not start" >&2; exit 1; }

"$build/lexivo-gui" --resident --trace --db "$db" 2>"$work/trace" &
resident=$!
wait_line "$work/trace" 0 '"event": ?"ready"' >/dev/null || { cat "$work/trace" >&2; echo "the resident did not start" >&2; exit 1; }

# One case: focus the program, prepare it, trigger, and expect the capture and the window.
#   check NAME PREPARE TRIGGER WORD METHOD
check() {
  local name=$1 prepare=$2 trigger=$3 word=$4 method=$5 from capture shown before=$failures
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  eval "$prepare" >/dev/null
  # The program's accessible state (its window active, the focused widget) follows the
  # focus over the accessibility bus a moment later, as it does when a person clicks.
  sleep 0.2
  from=$(lines "$work/trace")
  eval "$trigger"
  if ! capture=$(wait_line "$work/trace" "$from" '"(trigger|method)"'); then
    fail "$name: no capture traced"; return
  fi
  echo "$capture" | grep -qE "\"word\": ?\"$word\"" || fail "$name: the capture is not \"$word\": $capture"
  echo "$capture" | grep -qE "\"method\": ?\"$method\"" || fail "$name: the method is not \"$method\": $capture"
  if ! shown=$(wait_line "$work/trace" "$from" '"event": ?"window"'); then
    fail "$name: no window shown"; return
  fi
  echo "$shown" | grep -q "\"shown\": \?\"$word\"" || fail "$name: the window shows another word: $shown"
  xdotool search --sync --onlyvisible --name '^Lexivo' >/dev/null || fail "$name: the dictionary window is not visible"
  [ "$failures" != "$before" ] || echo "ok: $name"
}

# Held a moment, as a person presses it: the program has no focus while the key is grabbed.
check "hot key at the caret" "command_target 'caret view 37'" \
  "xdotool keydown ctrl+alt+w; sleep 0.2; xdotool keyup ctrl+alt+w" lazy "AT-SPI caret"
check "hot key on a selection" "command_target 'caret entry 0'; command_target 'select view 16 19'" "xdotool key ctrl+alt+w" fox "AT-SPI"
point() {
  local at; at=$(command_target "point view $1") || return 1
  # shellcheck disable=SC2086
  set -- $at
  xdotool mousemove --sync "$2" "$3"
}
check "Ctrl+right click on a word" "point 41" "xdotool keydown ctrl click 3 keyup ctrl" dog "AT-SPI"

# A left click on the tray icon looks up the selection of the top program window.
if item=$(wait_line "$work/watcher.out" 0 '^ITEM '); then
  # shellcheck disable=SC2086
  set -- $item
  check "tray icon clicked" "command_target 'select view 4 9'" \
    "gdbus call --session --dest $2 --object-path $3 --method org.kde.StatusNotifierItem.Activate 10 10 >/dev/null" \
    quick "AT-SPI"
else
  fail "the tray icon did not register with the tray host"
fi

# Other Lexivo processes reach the running resident over its socket.
check "lexivo show WORD" "true" "'$build/lexivo' show happy" happy "word"
second=0
timeout 10 "$build/lexivo-gui" --resident --startup 2>"$work/second.err" || second=$?
[ "$second" = 0 ] || fail "a second start at login ended with $second: $(cat "$work/second.err")"
[ ! -s "$work/second.err" ] || fail "a second start at login was not silent: $(cat "$work/second.err")"

# The end of the session: the resident ends and takes its socket with it.
socket="$XDG_RUNTIME_DIR/lexivo/resident.sock"
[ -S "$socket" ] || fail "no socket at $socket while the resident runs"
kill "$resident"
status=0
wait "$resident" 2>/dev/null || status=$?
resident=""
[ "$status" = 0 ] || fail "the resident ended with $status on SIGTERM"
[ ! -e "$socket" ] || fail "the socket outlived the resident"
[ "$failures" = 0 ] || { echo "--- trace" >&2; cat "$work/trace" >&2; exit 1; }
echo "resident_e2e: every case passed"
