#!/usr/bin/env bash
# The desktop-lookup resident end to end, from other programs: a GTK 3 and a Qt 6 program
# with known text, a tray host, the resident with its trace on, and the user's triggers
# played with xdotool. Each capture case checks the trace (the word and how it was
# captured) and the dictionary window shown on it; then the tray menu's commands, a
# second start, and the ends of the resident (Exit, SIGTERM) that take its socket along.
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
pids=()
resident=""
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  sleep 0.2
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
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
    if tail -n +"$((from + 1))" "$file" | grep -a -m1 -E "$pattern"; then return 0; fi
    sleep 0.05
  done
  return 1
}
lines() { wc -l < "$1"; }

# A test program: its commands on a pipe (fd 3, 5, 6 or 9), its lines in a file. "gtk" and
# "qt" offer their text over AT-SPI; "plain" and "plainqt" are the same programs without it.
#   start_target NAME [ENV-ARGUMENT]...
declare -A fd=([gtk]=3 [qt]=5 [plain]=6 [plainqt]=9) program=([gtk]=gtk [qt]=qt [plain]=gtk [plainqt]=qt) window=() pid_of=()
start_target() {
  local name=$1
  shift
  mkfifo "$work/$name.in"
  env "$@" "$build/${program[$name]}_target" < "$work/$name.in" > "$work/$name.out" 2>"$work/$name.err" &
  pids+=($!)
  pid_of[$name]=$!
  eval "exec ${fd[$name]}>\"\$work/\$name.in\""
}
ready_target() {
  local name=$1
  wait_line "$work/$name.out" 0 '^READY' >/dev/null || { cat "$work/$name.err" >&2; echo "$name target did not start" >&2; exit 1; }
  window[$name]=$(xdotool search --sync --all --pid "${pid_of[$name]}" --name "^lexivo ${program[$name]} target\$" | head -n1)
}
# Sends a command to the program in use and waits for its answer, which it prints.
target=gtk
command_target() {
  local from; from=$(lines "$work/$target.out")
  echo "$1" >&"${fd[$target]}"
  wait_line "$work/$target.out" "$from" "^(OK|POINT|ERROR)" || { echo "$target did not answer \"$1\"" >&2; return 1; }
}
# Moves the pointer onto character N of the program's text view.
point() {
  local at; at=$(command_target "point view $1") || return 1
  # shellcheck disable=SC2086
  set -- $at
  xdotool mousemove --sync "$2" "$3"
}

# Both programs start first: a Qt program shows up on the accessibility bus a while after
# its window.
start_target gtk
start_target qt
ready_target gtk
ready_target qt
xdotool windowmove --sync "${window[qt]}" 0 400

# A tray host with a notification service, as a panel is; it tells where the resident's
# icon registered and what balloons it showed. Its stdin (fd 4) keeps it running.
watcher=""
start_watcher() {
  rm -f "$work/watcher.in"
  mkfifo "$work/watcher.in"
  "$build/sni_watcher" < "$work/watcher.in" > "$work/watcher.out" &
  watcher=$!
  pids+=("$watcher")
  exec 4>"$work/watcher.in"
  wait_line "$work/watcher.out" 0 '^READY' >/dev/null || { echo "the tray host did not start" >&2; exit 1; }
}
start_watcher

start_resident() {
  "$build/lexivo-gui" --resident --trace --db "$db" 2>"$work/trace" &
  resident=$!
  pids+=("$resident")
  wait_line "$work/trace" 0 '"event": ?"ready"' >/dev/null || { cat "$work/trace" >&2; echo "the resident did not start" >&2; exit 1; }
}
a11y_enabled() {
  gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.freedesktop.DBus.Properties.Get org.a11y.Status IsEnabled 2>/dev/null | grep -q true
}
a11y_was_on=no
a11y_enabled && a11y_was_on=yes
start_resident

# With the desktop's accessibility switch off, the resident asks once whether to turn it
# on; "Not now" (Esc) leaves it off and is not asked again.
if [ "$a11y_was_on" = no ]; then
  if wait_line "$work/trace" 0 '"event": ?"question"' >/dev/null; then
    box=$(xdotool search --sync --onlyvisible --name '^Lexivo$' | head -n1)
    xdotool windowactivate --sync "$box" key Escape
    wait_line "$work/trace" 0 '"answer": ?"not now"' >/dev/null || fail "Esc did not answer the accessibility question"
    a11y_enabled && fail "\"Not now\" turned the accessibility switch on"
  else
    fail "the resident did not ask to turn accessibility on"
  fi
  [ "$failures" != 0 ] || echo "ok: the accessibility question, answered \"Not now\""
fi

# One case: focus the program in use, prepare it, trigger, and expect the capture and the
# window on its word.
#   check NAME PREPARE TRIGGER WORD METHOD
check() {
  local name=$1 prepare=$2 trigger=$3 word=$4 method=$5 from capture shown before=$failures
  xdotool windowactivate --sync "${window[$target]}" 2>/dev/null || xdotool windowfocus --sync "${window[$target]}"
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

target=gtk
# Held a moment, as a person presses it: the program has no focus while the key is grabbed.
check "GTK: hot key at the caret" "command_target 'caret view 37'" \
  "xdotool keydown ctrl+alt+w; sleep 0.2; xdotool keyup ctrl+alt+w" lazy "AT-SPI caret"
check "GTK: hot key on a selection" "command_target 'caret entry 0'; command_target 'select view 16 19'" \
  "xdotool key ctrl+alt+w" fox "AT-SPI"
check "GTK: Ctrl+right click on a word" "point 41" "xdotool keydown ctrl click 3 keyup ctrl" dog "AT-SPI"

# The first run shows the balloon once, naming the triggers in force.
balloon=$(wait_line "$work/watcher.out" 0 '^NOTIFY ') || balloon=""
expected=$(printf 'NOTIFY Lexivo Icon\tCtrl+right mouse button to look up a word,\\nor press Ctrl+Alt+W')
[ "$balloon" = "$expected" ] || fail "the first run's balloon is \"$balloon\""
[ "$failures" != 0 ] || echo "ok: the first run's balloon"

# A left click on the tray icon looks up the selection of the top program window.
item=$(wait_line "$work/watcher.out" 0 '^ITEM ') || { fail "the tray icon did not register with the tray host"; item=""; }
# shellcheck disable=SC2086
set -- $item
service=${2:-none} path=${3:-/}
check "GTK: tray icon clicked" "command_target 'select view 4 9'" \
  "gdbus call --session --dest $service --object-path $path --method org.kde.StatusNotifierItem.Activate 10 10 >/dev/null" \
  quick "AT-SPI"

# A panel that restarts knows no items: the icon registers with the new one.
before=$failures
kill "$watcher"
wait "$watcher" 2>/dev/null || true
start_watcher
if item=$(wait_line "$work/watcher.out" 0 '^ITEM '); then
  # shellcheck disable=SC2086
  set -- $item
  service=$2
else
  fail "the icon did not register again with a restarted tray host"
fi
[ "$failures" != "$before" ] || echo "ok: the icon registers again when the tray host restarts"

target=qt
check "Qt: Ctrl+right click on a word" "point 41" "xdotool keydown ctrl click 3 keyup ctrl" dog "AT-SPI"
check "Qt: hot key on a selection" "command_target 'select entry 17 21'" "xdotool key ctrl+alt+w" five "AT-SPI"

# Other Lexivo processes reach the running resident over its socket.
check "lexivo show WORD" "true" "'$build/lexivo' show happy" happy "word"
check "ShowLexivoTrayW from the sample host" "true" "'$build/sample_host' --tray cheerful >/dev/null" cheerful "word"
second=0
timeout 10 "$build/lexivo-gui" --resident --startup 2>"$work/second.err" || second=$?
[ "$second" = 0 ] || fail "a second start at login ended with $second: $(cat "$work/second.err")"
[ ! -s "$work/second.err" ] || fail "a second start at login was not silent: $(cat "$work/second.err")"

# A GTK program without accessible text (no AT-SPI bridge). A selection made in it is
# PRIMARY, which the hot key reads. PRIMARY that has not changed since the last lookup is
# no longer the user's selection: the hot key on the same selection again copies it,
# while another program owns the user's clipboard with text, HTML and an image, and the
# clipboard holds the same bytes afterwards.
before=$failures
printf 'the user\047s own text, caf\303\251\n' > "$work/clip.text"
printf '<p>the user\047s <b>own</b> page</p>' > "$work/clip.html"
{
  printf '\211PNG\r\n\032\n'
  # Every byte value, four times over.
  printf -v bytes '\\0%03o' $(seq 0 255)
  for _ in 1 2 3 4; do printf '%b' "$bytes"; done
} > "$work/clip.png"
mkfifo "$work/clipboard.in"
"$build/selection_owner" own CLIPBOARD "text/plain=$work/clip.text" "text/html=$work/clip.html" \
  "image/png=$work/clip.png" < "$work/clipboard.in" > "$work/clipboard.out" &
pids+=($!)
exec 7>"$work/clipboard.in"
wait_line "$work/clipboard.out" 0 '^OWNED' >/dev/null || fail "the user's clipboard could not be owned"
start_target plain -u GTK_MODULES NO_AT_BRIDGE=1
ready_target plain
target=plain
check "GTK without AT-SPI: hot key on a selection" "command_target 'select entry 17 21'" \
  "xdotool key ctrl+alt+w" five "PRIMARY"
check "GTK without AT-SPI: hot key on the same selection again" "true" "xdotool key ctrl+alt+w" five "Clipboard"
# The user's clipboard holds the same bytes as before the copy.
expect_users_clipboard() {
  local name=$1 kind mime
  for kind in text html png; do
    case $kind in text) mime=text/plain ;; html) mime=text/html ;; png) mime=image/png ;; esac
    # The clipboard is given back as the capture ends; its new owner may answer a moment later.
    for _ in $(seq 20); do
      "$build/selection_owner" read CLIPBOARD "$mime" > "$work/back.$kind" 2>/dev/null &&
        cmp -s "$work/back.$kind" "$work/clip.$kind" && break
      sleep 0.1
    done
    cmp -s "$work/back.$kind" "$work/clip.$kind" ||
      fail "$name: the clipboard's $mime is not the user's afterwards ($(wc -c < "$work/back.$kind") bytes, $(wc -c < "$work/clip.$kind") before)"
  done
}
expect_users_clipboard "a copy from GTK"
exec 6>&-
[ "$failures" != "$before" ] || echo "ok: the user's clipboard (text/plain, text/html, image/png) is the same after the copy"

# A Qt program without accessible text keeps its selection when another program takes
# PRIMARY: PRIMARY is not the source's, and the hot key copies the selection.
before=$failures
start_target plainqt -u QT_LINUX_ACCESSIBILITY_ALWAYS_ON
ready_target plainqt
# Another word, which a capture that believed PRIMARY would find.
take_primary() {
  printf 'seven' > "$work/primary.text"
  mkfifo "$work/primary.in"
  "$build/selection_owner" own PRIMARY "UTF8_STRING=$work/primary.text" < "$work/primary.in" > "$work/primary.out" &
  pids+=($!)
  exec 8>"$work/primary.in"
  wait_line "$work/primary.out" 0 '^OWNED' >/dev/null || fail "PRIMARY could not be taken"
}
target=plainqt
check "Qt without AT-SPI, PRIMARY another program's: hot key copies the selection" \
  "command_target 'select entry 17 21'; take_primary" "xdotool key ctrl+alt+w" five "Clipboard"
expect_users_clipboard "a copy from Qt"
exec 7>&- 8>&- 9>&-
target=gtk
[ "$failures" != "$before" ] || echo "ok: the user's clipboard is the same after a copy while PRIMARY is another program's"

# The tray menu, as the panel drives it (com.canonical.dbusmenu): the id of an item.
menu_id() {
  gdbus call --session --dest "$service" --object-path /MenuBar --method com.canonical.dbusmenu.GetLayout -- 0 -1 '[]' |
    grep -oE "\(([0-9]+), \{[^}]*'label': <'$1'>" | grep -oE '^\([0-9]+' | tr -d '('
}
click_menu() {
  local id; id=$(menu_id "$1") || { fail "no menu item \"$1\""; return 1; }
  gdbus call --session --dest "$service" --object-path /MenuBar --method com.canonical.dbusmenu.Event \
    "$id" clicked '<0>' 0 >/dev/null
}
# The hot-key dialog from the menu: Ctrl+Alt+L pressed in its box, then Enter. The new key
# looks words up, the old one no longer does, and the store keeps it.
target=gtk
if click_menu "Change hot key..."; then
  before=$failures
  if dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Hot Key$' | head -n1) && [ -n "$dialog" ]; then
    xdotool windowactivate --sync "$dialog"
    sleep 0.2
    xdotool key ctrl+alt+l
    xdotool key Return
    for _ in $(seq 100); do xdotool search --onlyvisible --name '^Hot Key$' >/dev/null || break; sleep 0.05; done
    check "GTK: the hot key chosen in the dialog" "command_target 'caret view 37'" "xdotool key ctrl+alt+l" lazy "AT-SPI caret"
    from=$(lines "$work/trace")
    xdotool windowactivate --sync "${window[gtk]}" key ctrl+alt+w
    sleep 1
    [ "$(lines "$work/trace")" = "$from" ] || fail "the old hot key still looked a word up"
    grep -raq "$((0xC000 + 0x4C))" "$XDG_CONFIG_HOME/lexivo" || fail "the store does not keep Ctrl+Alt+L ($((0xC000 + 0x4C)))"
  else
    fail "the hot-key dialog did not open"
  fi
  [ "$failures" != "$before" ] || echo "ok: the hot-key dialog changes the hot key"
fi

if click_menu "Disable hot keys"; then
  sleep 0.3
  menu_id "Enable hot keys" >/dev/null || fail "the menu does not offer \"Enable hot keys\" once they are off"
  from=$(lines "$work/trace")
  xdotool windowactivate --sync "${window[gtk]}"
  xdotool key ctrl+alt+w
  sleep 1
  [ "$(lines "$work/trace")" = "$from" ] || fail "a disabled hot key still looked a word up: $(tail -n 1 "$work/trace")"
  [ "$failures" != 0 ] || echo "ok: the menu turns the hot keys off"
fi

# Exit ends the resident at once, and its socket goes with it; so does the end of a session.
socket="$XDG_RUNTIME_DIR/lexivo/resident.sock"
[ -S "$socket" ] || fail "no socket at $socket while the resident runs"
ended() {
  local how=$1 status=0
  wait "$resident" 2>/dev/null || status=$?
  resident=""
  [ "$status" = 0 ] || fail "the resident ended with $status on $how"
  [ ! -e "$socket" ] || fail "the socket outlived the resident ($how)"
}
before=$failures
if click_menu "Exit"; then
  for _ in $(seq 100); do kill -0 "$resident" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$resident" 2>/dev/null && fail "the resident still runs after Exit"
  ended Exit
fi
# Started before the panel (at login): the resident says once that there is no tray host,
# and its icon appears when one starts. Not a first run: no question, no balloon.
kill "$watcher"
wait "$watcher" 2>/dev/null || true
start_resident
grep -aq '"event": \?"question"' "$work/trace" && fail "the accessibility question was asked twice"
wait_line "$work/trace" 0 'no tray host' >/dev/null || fail "the resident did not say that no tray host runs"
start_watcher
wait_line "$work/watcher.out" 0 '^ITEM ' >/dev/null || fail "the icon did not appear once a tray host started"
sleep 0.5
[ "$(grep -ac 'no tray host' "$work/trace")" = 1 ] || fail "\"no tray host\" was said more than once"
grep -aq '^NOTIFY' "$work/watcher.out" && fail "the balloon showed again: $(grep -a '^NOTIFY' "$work/watcher.out")"
kill "$resident"
ended SIGTERM
[ "$failures" != "$before" ] || echo "ok: Exit and SIGTERM end the resident and remove its socket; a tray host that starts later gets the icon"

[ "$failures" = 0 ] || { echo "--- trace" >&2; cat "$work/trace" >&2; exit 1; }
echo "resident_e2e: every case passed"
