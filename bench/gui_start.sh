#!/usr/bin/env bash
# Start-up of the dictionary window beside its peers, Artha and GoldenDict: how long from
# the start until the window is mapped and until it is painted with a looked-up word, and
# how much memory it holds after that first lookup.
#
#   bench/gui_start.sh [--runs N] [--word WORD] [--lexivo "COMMAND"] [--only NAME]...
#
#   --runs N        measured runs per program (default 5; env RUNS)
#   --word WORD     the word looked up (default dog; env WORD)
#   --lexivo CMD    how to start Lexivo's window; the word is appended (env LEXIVO_GUI;
#                   default: build/release/lexivo-gui, build/qt/lexivo-gui, else
#                   "build/release/lexivo gui"). The database is $LEXIVO_DB, else
#                   build/release/lexivo.lx6 when it exists.
#   --only NAME     measure only lexivo, artha or goldendict (may be repeated)
#
# Runs under Xvfb (re-executes itself under xvfb-run -a when $DISPLAY is unset) and a
# private D-Bus session. Installs what it needs from Debian when missing (as root, or
# through sudo -n): the peers, GoldenDict's WordNet, xdotool, xwd, xwininfo, Xvfb.
#
# Method. Each program runs with a home of its own under $BENCH_HOME (default
# /tmp/lexivo-gui-bench), after one unmeasured warm-up run that lets it build its indexes
# and settings (GoldenDict indexes its dictionary on first start; its online Wikipedia
# source is then switched off so that every lookup is local). The script polls the
# program's visible top-level windows (by _NET_WM_PID) and a checksum of their contents:
#   mapped   start -> the first window is viewable
#   painted  start -> the last change of the windows' contents before they stay still
#            for QUIET_MS (default 600 ms). For a program given the word on its command
#            line this is the window painted with the word.
#   lookup   for a program that takes no word on its command line (Artha): the word is
#            typed once the window is still, then Return -> the last change before
#            QUIET_MS of stillness. Its "painted" is then the empty window.
#   RSS      VmRSS summed over the process and its children once the word is shown.
# A poll takes 10-30 ms (one xdotool and one xwd per window), which bounds the
# resolution. Text cursors stop blinking in the private homes, so that a blink is not
# taken for a paint.
set -euo pipefail

RUNS=${RUNS:-5}
WORD=${WORD:-dog}
LEXIVO_GUI=${LEXIVO_GUI:-}
BENCH_HOME=${BENCH_HOME:-/tmp/lexivo-gui-bench}
QUIET_MS=${QUIET_MS:-600}
TIMEOUT_S=${TIMEOUT_S:-30}
WARMUP_MAX_S=${WARMUP_MAX_S:-240}
ONLY=()

ROOT=$(cd "$(dirname "$0")/.." && pwd)
SELF=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
ARGS=("$@")

while [ $# -gt 0 ]; do
  case "$1" in
    --runs) RUNS=$2; shift 2 ;;
    --word) WORD=$2; shift 2 ;;
    --lexivo) LEXIVO_GUI=$2; shift 2 ;;
    --only) ONLY+=("$2"); shift 2 ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "gui_start.sh: unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
done
case "$RUNS" in ''|*[!0-9]*|0) echo "gui_start.sh: --runs needs a positive number" >&2; exit 2 ;; esac

wanted() {
  [ ${#ONLY[@]} -eq 0 ] && return 0
  local n; for n in "${ONLY[@]}"; do [ "$n" = "$1" ] && return 0; done
  return 1
}

# --- What the script needs from Debian --------------------------------------------------

install_missing() {
  local pkgs=()
  command -v xvfb-run >/dev/null || pkgs+=(xvfb xauth)
  command -v xdotool >/dev/null || pkgs+=(xdotool)
  command -v xwininfo >/dev/null || pkgs+=(x11-utils)
  command -v xwd >/dev/null || pkgs+=(x11-apps)
  command -v dbus-run-session >/dev/null || pkgs+=(dbus-daemon)
  if wanted artha; then command -v artha >/dev/null || pkgs+=(artha); fi
  if wanted goldendict; then
    command -v goldendict >/dev/null || pkgs+=(goldendict)
    [ -d /usr/share/goldendict-wordnet ] || pkgs+=(goldendict-wordnet)
  fi
  [ ${#pkgs[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
      sudo=(sudo -n)
    else
      echo "gui_start.sh: missing ${pkgs[*]}; install them as root (apt-get install ${pkgs[*]})" >&2
      return 0
    fi
  fi
  echo "Installing ${pkgs[*]} ..." >&2
  "${sudo[@]}" apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${pkgs[@]}" >&2
}

if [ -z "${LEXIVO_BENCH_INNER:-}" ]; then
  install_missing
  for tool in xvfb-run xdotool xwd dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "gui_start.sh: $tool is needed" >&2; exit 1; }
  done
fi

# --- A display and a session bus of our own ---------------------------------------------

# -noreset: without it Xvfb resets when its last client leaves, between two programs, and
# refuses the next one meanwhile.
if [ -z "${DISPLAY:-}" ]; then
  export LEXIVO_BENCH_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" "$SELF" "${ARGS[@]}"
fi
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  export LEXIVO_BENCH_INNER=1
  exec dbus-run-session -- "$SELF" "${ARGS[@]}"
fi

# --- Measuring ----------------------------------------------------------------------------

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# The visible top-level windows of process $1.
windows_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null || true; }

# A checksum of the contents of windows $@.
contents() {
  local w; for w in "$@"; do echo "$w"; xwd -silent -id "$w" 2>/dev/null; done | md5sum | cut -c1-16
}

# The process $1 and its descendants, one per line.
process_tree() {
  local p c; p=$1; echo "$p"
  for c in $(pgrep -P "$p" 2>/dev/null || true); do process_tree "$c"; done
}

rss_kb() {
  local total=0 p kb
  for p in $(process_tree "$1"); do
    kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$p/status" 2>/dev/null || true)
    total=$(( total + ${kb:-0} ))
  done
  echo "$total"
}

# Waits until the windows of $1 stay still for QUIET_MS; prints the time of their last
# change (ms since the epoch). Gives up after TIMEOUT_S.
wait_quiet() {
  local pid=$1 last="" last_change deadline now sum wins
  last_change=$(now_ms)
  deadline=$(( last_change + TIMEOUT_S * 1000 ))
  while :; do
    kill -0 "$pid" 2>/dev/null || { echo "gui_start.sh: process $pid ended" >&2; return 1; }
    wins=$(windows_of "$pid")
    # shellcheck disable=SC2086
    sum=$(contents $wins)
    now=$(now_ms)
    if [ "$sum" != "$last" ]; then last=$sum; last_change=$now; fi
    if [ $(( now - last_change )) -ge "$QUIET_MS" ]; then echo "$last_change"; return 0; fi
    [ "$now" -lt "$deadline" ] || { echo "gui_start.sh: windows of $pid never settled" >&2; return 1; }
  done
}

# Starts a program with the private home $1 (the rest: the command); sets PID and T0.
start_program() {
  local home=$1; shift
  mkdir -p "$home/.config" "$home/.local/share" "$home/.cache"
  T0=$(now_ms)
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
    setsid "$@" >>"$home/output.log" 2>&1 &
  PID=$!
}

stop_program() {
  kill -TERM -- "-$1" 2>/dev/null || true
  local tries=50
  while [ "$tries" -gt 0 ] && kill -0 "$1" 2>/dev/null; do sleep 0.1; tries=$(( tries - 1 )); done
  kill -KILL -- "-$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# Waits for the first visible window of PID; prints its time (ms since the epoch).
wait_mapped() {
  local deadline; deadline=$(( $(now_ms) + TIMEOUT_S * 1000 ))
  while [ -z "$(windows_of "$PID")" ]; do
    kill -0 "$PID" 2>/dev/null || { echo "gui_start.sh: process $PID ended before its window showed" >&2; return 1; }
    [ "$(now_ms)" -lt "$deadline" ] || { echo "gui_start.sh: no window from $PID" >&2; return 1; }
  done
  now_ms
}

# Types WORD into the window of PID and presses Return; prints Return's time.
type_word() {
  local win; win=$(windows_of "$PID" | head -n1)
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  xdotool type --delay 0 "$WORD"
  wait_quiet "$PID" >/dev/null
  local t; t=$(now_ms)
  xdotool key Return
  echo "$t"
}

# Waits until the process stops using the processor (its CPU time unchanged for 2 s), at
# most WARMUP_MAX_S: first-start indexing.
wait_idle() {
  local pid=$1 last=-1 cpu still=0 deadline
  deadline=$(( $(date +%s) + WARMUP_MAX_S ))
  while [ "$(date +%s)" -lt "$deadline" ] && kill -0 "$pid" 2>/dev/null; do
    cpu=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo 0)
    if [ "$cpu" = "$last" ]; then still=$(( still + 1 )); else still=0; fi
    [ "$still" -ge 4 ] && return 0
    last=$cpu
    sleep 0.5
  done
}

# Median of the numbers on stdin ("-" when there are none).
median() {
  sort -n | awk '{a[NR] = $1} END {
    if (NR == 0) { print "-"; exit }
    if (NR % 2) print a[(NR + 1) / 2]; else printf "%d\n", (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}

# Artha starts hidden in the tray after its first run unless told otherwise.
unminimize_artha() {
  if [ -f "$1/.config/artha.conf" ]; then sed -i 's/^LaunchMinimized=.*/LaunchMinimized=false/' "$1/.config/artha.conf"; fi
}

# Runs program NAME (mode cmdline or typed) RUNS times after a warm-up; the results go
# to $BENCH_HOME/NAME.results, one "map paint lookup rss" line per run.
measure() {
  local name=$1 mode=$2; shift 2
  local home=$BENCH_HOME/$name results=$BENCH_HOME/$name.results
  mkdir -p "$home"; : >"$results"
  rm -f "$home/output.log"
  echo "== $name: $*" >&2

  local t_warm; t_warm=$(now_ms)
  unminimize_artha "$home"
  start_program "$home" "$@"
  if wait_mapped >/dev/null; then
    if [ "$mode" = typed ] && wait_quiet "$PID" >/dev/null; then type_word >/dev/null || true; fi
    wait_quiet "$PID" >/dev/null || true
    wait_idle "$PID"
  fi
  stop_program "$PID"
  echo "   warm-up (first start, indexes) took $(( $(now_ms) - t_warm )) ms" >&2
  if [ "$name" = goldendict ] && [ -f "$home/.config/goldendict/config" ]; then
    # Local dictionaries only: no Wikipedia or other online sources.
    sed -i 's/enabled="1"/enabled="0"/' "$home/.config/goldendict/config"
    grep -q '<path recursive="1">/usr/share/goldendict-wordnet</path>' "$home/.config/goldendict/config" ||
      echo "   warning: GoldenDict's config lists no WordNet path" >&2
  fi

  local run t_map t_paint t_ret t_done rss
  for run in $(seq "$RUNS"); do
    unminimize_artha "$home"
    start_program "$home" "$@"
    if ! t_map=$(wait_mapped); then stop_program "$PID"; continue; fi
    if ! t_paint=$(wait_quiet "$PID"); then stop_program "$PID"; continue; fi
    local lookup=-
    if [ "$mode" = typed ]; then
      t_ret=$(type_word) && t_done=$(wait_quiet "$PID") && lookup=$(( t_done - t_ret ))
    fi
    rss=$(rss_kb "$PID")
    # What the user saw, for checking by eye (xwd format).
    windows_of "$PID" | head -n1 | xargs -r -I{} xwd -silent -id {} -out "$BENCH_HOME/$name.xwd" 2>/dev/null || true
    stop_program "$PID"
    echo "$(( t_map - T0 )) $(( t_paint - T0 )) $lookup $rss" >>"$results"
    printf '   run %d: mapped %d ms, painted %d ms, lookup %s ms, RSS %d kB\n' \
      "$run" "$(( t_map - T0 ))" "$(( t_paint - T0 ))" "$lookup" "$rss" >&2
  done
}

lexivo_command() {
  if [ -n "$LEXIVO_GUI" ]; then echo "$LEXIVO_GUI"; return; fi
  local c
  for c in "$ROOT/build/release/lexivo-gui" "$ROOT/build/qt/lexivo-gui"; do
    [ -x "$c" ] && { echo "$c"; return; }
  done
  [ -x "$ROOT/build/release/lexivo" ] && echo "$ROOT/build/release/lexivo gui"
}

mkdir -p "$BENCH_HOME"
# Still text cursors: a blink would count as a paint.
for prog in lexivo artha goldendict; do
  mkdir -p "$BENCH_HOME/$prog/.config/gtk-3.0"
  echo 'gtk-cursor-blink = 0' >"$BENCH_HOME/$prog/.gtkrc-2.0"
  printf '[Settings]\ngtk-cursor-blink = false\n' >"$BENCH_HOME/$prog/.config/gtk-3.0/settings.ini"
done

PROGRAMS=()
if wanted lexivo; then
  LEXIVO_CMD=$(lexivo_command)
  if [ -z "$LEXIVO_CMD" ]; then
    echo "gui_start.sh: no Lexivo window program found (build lexivo-gui or pass --lexivo)" >&2
  else
    if [ -z "${LEXIVO_DB:-}" ] && [ -f "$ROOT/build/release/lexivo.lx6" ]; then
      export LEXIVO_DB=$ROOT/build/release/lexivo.lx6
    fi
    # shellcheck disable=SC2086
    measure lexivo cmdline $LEXIVO_CMD "$WORD" && PROGRAMS+=(lexivo)
  fi
fi
if wanted artha && command -v artha >/dev/null; then
  measure artha typed artha && PROGRAMS+=(artha)
fi
if wanted goldendict && command -v goldendict >/dev/null; then
  measure goldendict cmdline goldendict "$WORD" && PROGRAMS+=(goldendict)
fi

# --- The table ---------------------------------------------------------------------------

declare -A MAP PAINT LOOKUP RSS SHOWN
for p in "${PROGRAMS[@]}"; do
  f=$BENCH_HOME/$p.results
  MAP[$p]=$(awk '{print $1}' "$f" | median)
  PAINT[$p]=$(awk '{print $2}' "$f" | median)
  LOOKUP[$p]=$(awk '$3 != "-" {print $3}' "$f" | median)
  RSS[$p]=$(awk '{print $4}' "$f" | median)
  # When the word is shown: painted for a word given at start, else painted + lookup.
  SHOWN[$p]=$(awk '{print ($3 == "-") ? $2 : $2 + $3}' "$f" | median)
done

echo
echo "Window start-up with \"$WORD\", medians of $RUNS runs under Xvfb (poll resolution 10-30 ms)"
printf '%-11s %-8s %5s %10s %10s %10s %14s %8s\n' program word runs "mapped ms" "painted ms" "lookup ms" "word shown ms" "RSS MB"
for p in "${PROGRAMS[@]}"; do
  n=$(wc -l <"$BENCH_HOME/$p.results")
  how=cmdline; [ "$p" = artha ] && how=typed
  rss_mb=-; [ "${RSS[$p]}" != - ] && rss_mb=$(awk -v k="${RSS[$p]}" 'BEGIN {printf "%.1f", k / 1024}')
  printf '%-11s %-8s %5s %10s %10s %10s %14s %8s\n' "$p" "$how" "$n" "${MAP[$p]}" "${PAINT[$p]}" "${LOOKUP[$p]}" \
    "${SHOWN[$p]}" "$rss_mb"
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b == 0) print "-"; else printf "%.2f", a / b }'; }
if [[ " ${PROGRAMS[*]} " == *" lexivo "* ]]; then
  echo
  printf '%-24s %14s %12s %10s\n' "Lexivo against" "mapped ratio" "shown ratio" "RSS ratio"
  for p in "${PROGRAMS[@]}"; do
    [ "$p" = lexivo ] && continue
    printf '%-24s %14s %12s %10s\n' "$p" "$(ratio "${MAP[lexivo]}" "${MAP[$p]}")" \
      "$(ratio "${SHOWN[lexivo]}" "${SHOWN[$p]}")" "$(ratio "${RSS[lexivo]}" "${RSS[$p]}")"
  done
  echo
  shown=${SHOWN[lexivo]}; rss=${RSS[lexivo]}
  verdict() { [ "$1" != - ] && [ "$1" -le "$2" ] && echo met || echo "NOT met"; }
  echo "Goals: \"$WORD\" painted <= 60 ms: $(verdict "$shown" 60) ($shown ms);" \
    "RSS <= 30 MB: $(verdict "$rss" 30720) ($(awk -v k="$rss" 'BEGIN {printf "%.1f", k / 1024}') MB)"
fi
