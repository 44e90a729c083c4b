#!/usr/bin/env bash
# How long a text capture over AT-SPI takes, per target program and method: the GTK 3
# and Qt 6 test programs (tests/desktop/), COUNT captures each (default 200) of
#   AT-SPI            the word at a point (three points in turn: text view line 1 and
#                     line 2, one-line entry)
#   AT-SPI caret      the focused entry's caret word
#   AT-SPI selection  the focused text view's selection
# timed from writing the request line to lexivo-capture until its reply line is read,
# which is what the resident's client waits for. Prints p50 and p95 per row, and the
# worst p95 of all against the goal of 15 ms.
#
#   bench/desktop_capture.sh [BUILD_DIR]     (default build/release)
#
# Runs on a private X desktop and session bus (re-executes itself under
# scripts/with_desktop_bus.sh when there is no session bus).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/release}"
count="${COUNT:-200}"
for p in lexivo-capture gtk_target qt_target; do
  [ -x "$build/$p" ] || { echo "desktop_capture.sh: $build/$p is missing (cmake --build --preset release)" >&2; exit 2; }
done
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] || [ -z "${DISPLAY:-}" ]; then
  exec "$root/scripts/with_desktop_bus.sh" "$0" "$build"
fi

# ask FD_IN FD_OUT COMMAND PREFIX: sends COMMAND, prints the first line starting with PREFIX.
ask() {
  echo "$3" >&"$1"
  local line
  while IFS= read -r -t 10 line <&"$2"; do
    [[ "$line" == "$4"* ]] && { echo "$line"; return 0; }
  done
  return 1
}

coproc HELPER { exec "$build/lexivo-capture"; }
helper_in=${HELPER[1]} helper_out=${HELPER[0]}
id=0
# capture REQUEST_WITHOUT_ID: one exchange; sets $ms and $reply.
capture() {
  id=$((id + 1))
  local start=$EPOCHREALTIME
  echo "{\"id\":$id,$1}" >&"$helper_in"
  IFS= read -r -t 10 reply <&"$helper_out"
  local end=$EPOCHREALTIME
  ms=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", (b - a) * 1000 }')
}

# percentiles FILE: "p50 p95" of the numbers in FILE.
percentiles() {
  sort -n "$1" | awk '{ v[NR] = $1 } END { i50 = int(NR * 0.50 + 0.5); i95 = int(NR * 0.95 + 0.5);
    if (i50 < 1) i50 = 1; if (i95 < 1) i95 = 1; printf "%.1f %.1f\n", v[i50], v[i95] }'
}

tmp=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$tmp"' EXIT
printf '%-10s %-18s %6s %8s %8s %6s\n' target method count p50_ms p95_ms found
worst=0
for name in gtk qt; do
  mkfifo "$tmp/$name.in" "$tmp/$name.out"
  "$build/${name}_target" <"$tmp/$name.in" >"$tmp/$name.out" &
  pid=$!
  pids+=("$pid")
  exec {t_in}>"$tmp/$name.in" {t_out}<"$tmp/$name.out"
  ask "$t_in" "$t_out" "" READY >/dev/null || true
  points=()
  for spec in "view 17" "view 62" "entry 19"; do
    read -r _ x y < <(ask "$t_in" "$t_out" "point $spec" "POINT ")
    points+=("$x $y")
  done
  # The program appears on the accessibility bus a while after its window.
  read -r x y <<<"${points[0]}"
  for _ in $(seq 100); do
    capture "\"op\":\"point\",\"pid\":$pid,\"x\":$x,\"y\":$y"
    [[ "$reply" == *'"found":true'* ]] && break
    sleep 0.1
  done
  for method in "AT-SPI" "AT-SPI caret" "AT-SPI selection"; do
    case "$method" in
      "AT-SPI caret") ask "$t_in" "$t_out" "caret entry 19" OK >/dev/null ;;
      "AT-SPI selection") ask "$t_in" "$t_out" "select view 10 19" OK >/dev/null ;;
    esac
    sleep 0.3
    : >"$tmp/times"
    found=0
    for i in $(seq "$count"); do
      if [ "$method" = "AT-SPI" ]; then
        read -r x y <<<"${points[$((i % 3))]}"
        capture "\"op\":\"point\",\"pid\":$pid,\"x\":$x,\"y\":$y"
      else
        capture "\"op\":\"focused\",\"pid\":$pid"
      fi
      echo "$ms" >>"$tmp/times"
      [[ "$reply" == *"\"method\":\"$method\""* ]] && found=$((found + 1))
    done
    read -r p50 p95 < <(percentiles "$tmp/times")
    printf '%-10s %-18s %6d %8s %8s %6d\n' "$name" "$method" "$count" "$p50" "$p95" "$found"
    worst=$(awk -v a="$worst" -v b="$p95" 'BEGIN { print (b > a) ? b : a }')
  done
  echo quit >&"$t_in" || true
  wait "$pid" 2>/dev/null || true
  exec {t_in}>&- {t_out}<&-
done
echo "worst p95: $worst ms (goal: at most 15 ms)"
