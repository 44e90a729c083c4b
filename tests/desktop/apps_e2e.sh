#!/usr/bin/env bash
# The desktop-lookup resident end to end in real programs, and when things go wrong:
#   mousepad     a GTK 3 editor read over AT-SPI (the caret word, a selection, a word at
#                the pointer)
#   xterm        no AT-SPI: a double-click's PRIMARY only, and never a copy key typed
#                into the terminal
#   Firefox ESR  a local page with a paragraph and a text area, over AT-SPI once the
#                resident turned the desktop's accessibility on
#   web          an address captured twice in a row opens in the browser; the tray's
#                middle click looks the selection up on the web
#   robustness   a program stopped with SIGSTOP (the capture ends at its deadline, the
#                resident answers at once after), and a session without an
#                accessibility bus (the capture falls back, nothing waits)
# Each case checks the trace (the word, its context, the method) and what was shown.
#
#   scripts/with_desktop_bus.sh tests/desktop/apps_e2e.sh BUILD_DIR DATABASE
#
# Needs mousepad, xterm and firefox-esr (scripts/install-deps.sh desktop). The settings,
# the programs' profiles and the desktop's settings go to a temporary folder.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: apps_e2e.sh BUILD_DIR DATABASE" >&2; exit 2; }
build=$(cd "$1" && pwd)
db=$2
[ -n "${DISPLAY:-}" ] || { echo "apps_e2e.sh: no X display (run it under scripts/with_desktop_bus.sh)" >&2; exit 2; }
for tool in xdotool gdbus dbus-daemon mousepad xterm firefox-esr; do
  command -v "$tool" >/dev/null || { echo "apps_e2e.sh: $tool is needed (scripts/install-deps.sh desktop)" >&2; exit 2; }
done
for program in lexivo lexivo-gui lexivo-capture gtk_target sni_watcher text_point; do
  [ -x "$build/$program" ] || { echo "apps_e2e.sh: $build/$program is missing" >&2; exit 2; }
done

work=$(mktemp -d)
pids=()
firefox=""
cleanup() {
  local pid
  [ -s "$work/plain.pid" ] && pids+=("$(cat "$work/plain.pid")")
  for pid in "${pids[@]}"; do kill -CONT "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; done
  # Firefox ends its content processes, which write to its profile, as it ends.
  for _ in $(seq 50); do
    kill -0 "${firefox:-0}" 2>/dev/null || break
    sleep 0.1
  done
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work"; } || true
}
trap cleanup EXIT
# shellcheck source=tests/desktop/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

mkdir -p "$work/home" "$work/bin"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
# The programs the bus starts (the desktop's settings service, which keeps the
# accessibility switch) keep their files here too, never in the user's home.
gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.UpdateActivationEnvironment \
  "{'HOME': '$HOME', 'XDG_CONFIG_HOME': '$XDG_CONFIG_HOME', 'XDG_CACHE_HOME': '$XDG_CACHE_HOME'}" >/dev/null

# The browser the resident opens addresses in: it writes down what it was asked to open.
cat > "$work/bin/browser" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >> "$work/browser.log"
EOF
chmod +x "$work/bin/browser"
cp "$work/bin/browser" "$work/bin/xdg-open"
export BROWSER="$work/bin/browser" PATH="$work/bin:$PATH"
: > "$work/browser.log"

# A tray host, for the tray's middle click.
mkfifo "$work/watcher.in"
"$build/sni_watcher" < "$work/watcher.in" > "$work/watcher.out" &
pids+=($!)
exec 4>"$work/watcher.in"
wait_line "$work/watcher.out" 0 '^READY' >/dev/null || { echo "the tray host did not start" >&2; exit 1; }

# The programs without the accessibility switch start first: they do not need it.
printf 'Sleep is the golden chain\nthat ties health and our bodies together\nhttps://example.org/lexivo\n' > "$work/doc.txt"
mousepad "$work/doc.txt" > "$work/mousepad.log" 2>&1 &
mousepad=$!
pids+=("$mousepad")
# shellcheck disable=SC2016
xterm -fa 'DejaVu Sans Mono' -fs 14 -geometry 60x8+0+600 -T 'lexivo xterm' \
  -e sh -c 'printf "elephant in the room\n"; exec cat > "$0"' "$work/xterm.keys" &
xterm=$!
pids+=("$xterm")
# A GTK program with known text, stopped later on.
mkfifo "$work/gtk.in"
"$build/gtk_target" < "$work/gtk.in" > "$work/gtk.out" 2>"$work/gtk.err" &
gtk=$!
pids+=("$gtk")
exec 3>"$work/gtk.in"

# A first run: the resident asks to turn accessibility on, and Return says "Turn on".
a11y_enabled() {
  gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.freedesktop.DBus.Properties.Get org.a11y.Status IsEnabled 2>/dev/null | grep -q true
}
start_resident Return
a11y_enabled || fail "the accessibility switch is still off after \"Turn on\""
[ "$failures" != 0 ] || echo "ok: the accessibility question, answered \"Turn on\""

# Firefox reads the switch when it starts, so it starts now, with a profile that shows
# the page and nothing else.
mkdir -p "$work/firefox"
cat > "$work/firefox/user.js" <<'EOF'
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.aboutwelcome.enabled", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
EOF
cat > "$work/page.html" <<'EOF'
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>lexivo page</title>
<style>body { font: 24px sans-serif; margin: 20px } textarea { font: 24px monospace; width: 700px; height: 120px }</style>
</head><body><p>Sphinx of black quartz judge my vow</p>
<textarea>The five boxing wizards jump quickly</textarea></body></html>
EOF
firefox-esr --no-remote --new-instance --profile "$work/firefox" "file://$work/page.html" > "$work/firefox.log" 2>&1 &
firefox=$!
pids+=("$firefox")

# Where TEXT is on the screen in process PID ("x y"); the N-th occurrence.
where() {
  local at
  at=$("$build/text_point" "$@") || { fail "\"$2\" is not on the screen of process $1"; echo "0 0"; return; }
  echo "${at#POINT }"
}
# The window of process PID named NAME, waiting up to 60 s. A search that meets a window
# as it goes (xdotool then fails with BadWindow) is made again.
# Waits until program PID is ready to be asked: text_point --focused PID TEXT or
# --hit PID X Y (a program follows a click, and a browser fills its page, a while later).
ready() { "$build/text_point" "$@" >/dev/null || fail "process $2 was not ready ($*)"; }
window_of() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --all --pid "$1" --name "$2" 2>/dev/null | head -n1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  echo "no window \"$2\" of process $1" >&2
  return 1
}
hot_key="xdotool keydown ctrl+alt+w; sleep 0.1; xdotool keyup ctrl+alt+w"
right_click() { echo "xdotool mousemove --sync $1 $2 keydown ctrl click 3 keyup ctrl"; }
click() { echo "xdotool mousemove --sync $1 $2 click 1"; }
double_click() { echo "xdotool mousemove --sync $1 $2 click --repeat 2 --delay 60 1"; }

# Firefox's window first, which would take the focus from the cases if it came in their
# midst; its page is read last, when it had time to fill its accessibility cache.
browser_window=$(window_of "$firefox" 'lexivo page')

# --- mousepad: GTK 3 text over AT-SPI
editor=$(window_of "$mousepad" 'doc.txt')
read -r gx gy < <(where "$mousepad" golden)
read -r hx hy < <(where "$mousepad" health)
read -r bx by < <(where "$mousepad" bodies)
check "mousepad: hot key at the caret" "$editor" "$(click "$gx" "$gy"); ready --focused $mousepad golden" \
  "$hot_key" golden "AT-SPI caret" "Sleep is the " " chain"
check "mousepad: hot key on a selection" "$editor" "$(double_click "$hx" "$hy")" "$hot_key" health "AT-SPI"
check "mousepad: Ctrl+right click on a word" "$editor" "$(click "$gx" "$gy")" "$(right_click "$bx" "$by")" \
  bodies "AT-SPI" "health and our " " together"

# --- xterm: PRIMARY only
terminal=$(window_of "$xterm" '^lexivo xterm$')
# "elephant" starts the first line (a cell is at least 6 pixels wide). xwininfo, since
# xdotool counts the window manager's frame twice.
x0=$(xwininfo -id "$terminal" | awk '/Absolute upper-left X/ { print $4 }')
y0=$(xwininfo -id "$terminal" | awk '/Absolute upper-left Y/ { print $4 }')
ex=$((x0 + 24)) ey=$((y0 + 10))
check "xterm: hot key on a double-clicked word" "$terminal" "$(double_click "$ex" "$ey")" "$hot_key" elephant "PRIMARY"
# The same selection again is not new: the capture finds no word, and sends no copy key,
# which would interrupt the terminal's program.
NOWINDOW=1 check "xterm: hot key on the same selection again" "$terminal" true "$hot_key" "" "none"
sleep 0.5
kill -0 "$xterm" 2>/dev/null || fail "xterm ended: a key interrupted its program"
[ ! -s "$work/xterm.keys" ] || fail "keys were typed into xterm: $(od -c "$work/xterm.keys" | head -n 3)"
[ "$failures" != 0 ] || echo "ok: xterm got no keys"

# --- Firefox: a paragraph and a text area over AT-SPI
read -r qx qy < <(where "$firefox" quartz)
read -r wx wy < <(where "$firefox" wizards)
read -r ox oy < <(where "$firefox" boxing)
read -r jx jy < <(where "$firefox" jump)
check "Firefox: Ctrl+right click on a word of a paragraph" "$browser_window" "ready --hit $firefox $qx $qy" \
  "$(right_click "$qx" "$qy")" quartz "AT-SPI" "Sphinx of black " " judge"
check "Firefox: hot key at the caret in a text area" "$browser_window" \
  "$(click "$ox" "$oy"); ready --focused $firefox boxing" "$hot_key" boxing "AT-SPI caret" "The five " " wizards"
check "Firefox: hot key on a selection in a text area" "$browser_window" \
  "$(double_click "$wx" "$wy"); ready --focused $firefox wizards" "$hot_key" wizards "AT-SPI"
check "Firefox: Ctrl+right click on a word of a text area" "$browser_window" true "$(right_click "$jx" "$jy")" \
  jump "AT-SPI" "boxing wizards " " quickly"

# --- web addresses and the web lookup
read -r ux uy < <(where "$mousepad" example)
url=https://example.org/lexivo
select_line="$(click "$ux" "$uy"); xdotool key End shift+Home"
NOWINDOW=1 check "an address captured once is not opened" "$editor" "$select_line" "$hot_key" "$url" "AT-SPI"
sleep 0.5
[ ! -s "$work/browser.log" ] || fail "an address captured once was opened: $(cat "$work/browser.log")"
NOWINDOW=1 check "an address captured twice in a row" "$editor" true "$hot_key" "$url" "AT-SPI"
wait_line "$work/browser.log" 0 . >/dev/null || true
[ "$(cat "$work/browser.log")" = "$url" ] || fail "the address was not opened once: $(cat "$work/browser.log")"
[ "$failures" != 0 ] || echo "ok: the address opened in the browser"

item=$(wait_line "$work/watcher.out" 0 '^ITEM ') || { fail "the tray icon did not register"; item="ITEM none /"; }
# shellcheck disable=SC2086
set -- $item
service=$2 path=$3
: > "$work/browser.log"
NOWINDOW=1 check "the tray's middle click looks the selection up on the web" "$editor" "$(double_click "$gx" "$gy")" \
  "gdbus call --session --dest $service --object-path $path --method org.kde.StatusNotifierItem.SecondaryActivate 10 10 >/dev/null" \
  golden "AT-SPI"
wait_line "$work/browser.log" 0 . >/dev/null || true
expected="https://en.wiktionary.org/wiki/Special:Search?search=golden"
[ "$(cat "$work/browser.log")" = "$expected" ] || fail "the web lookup opened \"$(cat "$work/browser.log")\", not $expected"
[ "$failures" != 0 ] || echo "ok: the web lookup opened in the browser"

# --- a program that stops answering
wait_line "$work/gtk.out" 0 '^READY' >/dev/null || { cat "$work/gtk.err" >&2; echo "the GTK target did not start" >&2; exit 1; }
target=$(window_of "$gtk" '^lexivo gtk target$')
command_gtk() {
  local from; from=$(lines "$work/gtk.out")
  echo "$1" >&3
  wait_line "$work/gtk.out" "$from" '^(OK|POINT|ERROR)' >/dev/null || fail "the GTK target did not answer \"$1\""
}
before=$failures
xdotool windowactivate --sync "$target"
command_gtk 'caret view 37'
sleep 0.3
kill -STOP "$gtk"
from=$(lines "$work/trace")
eval "$hot_key"
if capture=$(E2E_WAIT=30 wait_line "$work/trace" "$from" '"trigger"'); then
  ms=$(json_number "$capture" ms)
  [ "${ms:-99999}" -le 1600 ] || fail "the capture from a stopped program took $ms ms (deadline 1500 ms): $capture"
  [ -z "$(json_string "$capture" word)" ] || fail "a stopped program gave a word: $capture"
else
  fail "no capture traced within 3 s of the hot key on a stopped program"
fi
# The resident answers at once meanwhile: a word from another process, and the tray's menu.
from=$(lines "$work/trace")
start=$(date +%s%N)
"$build/lexivo" show happy
if shown=$(E2E_WAIT=10 wait_line "$work/trace" "$from" '"event": ?"window"'); then
  [ "$(json_string "$shown" shown)" = happy ] || fail "lexivo show while a program is stopped shows another word: $shown"
  echo "lexivo show answered in $((($(date +%s%N) - start) / 1000000)) ms with a program stopped"
else
  fail "lexivo show did not answer within 1 s of a capture's deadline"
fi
timeout 1 gdbus call --session --dest "$service" --object-path /MenuBar \
  --method com.canonical.dbusmenu.GetLayout -- 0 -1 '[]' >/dev/null || fail "the tray menu did not answer within 1 s"
kill -CONT "$gtk"
[ "$failures" != "$before" ] || echo "ok: a stopped program: the deadline is met, the resident answers at once"
# Going again, the program is read as before (a fresh helper replaced the one that waited).
sleep 1
check "GTK, going again: hot key at the caret" "$target" "command_gtk 'caret view 37'" "$hot_key" lazy "AT-SPI caret"

# --- a session without an accessibility bus: a session bus that offers no services.
stop_resident
cat > "$work/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=5 5>"$work/bus.address" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/bus.address" ] && break; sleep 0.05; done
before=$failures
(
  export DBUS_SESSION_BUS_ADDRESS
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus.address")
  unset AT_SPI_BUS_ADDRESS
  exec 3>&-
  mkfifo "$work/plain.in"
  NO_AT_BRIDGE=1 "$build/gtk_target" < "$work/plain.in" > "$work/plain.out" 2>"$work/plain.err" &
  echo $! > "$work/plain.pid"
  exec 3>"$work/plain.in"
  wait_line "$work/plain.out" 0 '^READY' >/dev/null || { cat "$work/plain.err" >&2; exit 1; }
  plain=$(window_of "$(cat "$work/plain.pid")" '^lexivo gtk target$')
  trace_file="$work/trace.nobus"
  start_resident
  select_entry="echo 'select entry 17 21' >&3; wait_line '$work/plain.out' 0 '^OK'"
  check "no accessibility bus: hot key on a selection" "$plain" "$select_entry" "$hot_key" five "PRIMARY"
  echo "point view 41" >&3
  at=$(wait_line "$work/plain.out" 0 '^POINT') || fail "the GTK target did not say where its text is"
  # shellcheck disable=SC2086
  set -- $at
  NOWINDOW=1 check "no accessibility bus: Ctrl+right click on a word" "$plain" true "$(right_click "$2" "$3")" "" "none"
  # Every capture ends well within its deadline: nothing waited for a bus that is not there.
  while read -r capture; do
    ms=$(json_number "$capture" ms)
    [ "${ms:-99999}" -lt 1000 ] || fail "no accessibility bus: a capture took $ms ms: $capture"
  done < <(grep -a '"trigger"' "$trace_file")
  kill -0 "$resident" 2>/dev/null || fail "no accessibility bus: the resident ended"
  stop_resident
  kill "$(cat "$work/plain.pid")" 2>/dev/null || true
  [ "$failures" = "$before" ]
) || fail "the session without an accessibility bus"
[ "$failures" != "$before" ] || echo "ok: no accessibility bus: the captures fall back and end at once"

[ "$failures" = 0 ] || {
  for f in trace trace.nobus; do [ -s "$work/$f" ] && { echo "--- $f" >&2; cat "$work/$f" >&2; }; done
  exit 1
}
echo "apps_e2e: every case passed"
