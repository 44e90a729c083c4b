# shellcheck shell=bash disable=SC2154
# Shared by the desktop-lookup end-to-end scripts (sourced, not run): waiting for lines,
# starting the resident with its trace, and one capture case checked against the trace.
# The sourcing script sets `build` (the build folder), `db` (the database) and `work` (a
# temporary folder), and adds the processes it starts to `pids`.

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The first line of `file` after line `from` that matches `pattern`, waiting up to
# `E2E_WAIT` tenths of a second (default 10 s).
wait_line() {
  local file=$1 from=$2 pattern=$3
  for _ in $(seq "$((${E2E_WAIT:-100} * 2))"); do
    if tail -n +"$((from + 1))" "$file" 2>/dev/null | grep -a -m1 -E "$pattern"; then return 0; fi
    sleep 0.05
  done
  return 1
}
lines() { wc -l < "$1"; }

# The value of the string member `name` of the JSON line `line` (as written, escapes kept).
json_string() { printf '%s\n' "$1" | sed -nE "s/.*\"$2\": ?\"(([^\"\\\\]|\\\\.)*)\".*/\\1/p"; }
json_number() { printf '%s\n' "$1" | sed -nE "s/.*\"$2\": ?(-?[0-9]+).*/\\1/p"; }

# The resident with its trace on (the trace file: $work/trace, or $trace_file). A first run
# asks whether to turn the desktop's accessibility on: answered with `answer` (Return
# turns it on, Escape says "Not now").
#   start_resident [ANSWER]
resident=""
start_resident() {
  local answer=${1:-Escape} trace=${trace_file:-$work/trace} box
  : > "$trace"
  "$build/lexivo-gui" --resident --trace --db "$db" 2>"$trace" &
  resident=$!
  pids+=("$resident")
  wait_line "$trace" 0 '"event": ?"ready"' >/dev/null || { cat "$trace" >&2; echo "the resident did not start" >&2; exit 1; }
  if grep -aq '"event": \?"question"' "$trace"; then
    # The key goes again when the box had not taken the focus yet (a busy machine).
    for _ in 1 2 3 4 5; do
      box=$(xdotool search --onlyvisible --name '^Lexivo$' 2>/dev/null | head -n1) || true
      [ -n "$box" ] && { xdotool windowactivate --sync "$box" key "$answer" 2>/dev/null || true; }
      E2E_WAIT=20 wait_line "$trace" 0 '"answer"' >/dev/null && break
    done
    grep -aq '"answer"' "$trace" || fail "the accessibility question was not answered"
  fi
}
stop_resident() {
  [ -n "$resident" ] || return 0
  kill "$resident" 2>/dev/null || true
  wait "$resident" 2>/dev/null || true
  resident=""
}

# One capture case: focus the window, prepare it, trigger, and expect the capture traced
# with the word, the method and, when given, the context: the text just left of the word
# ends with LEFT and the text right of it starts with RIGHT. Unless NOWINDOW is set, the
# dictionary window must open on the word.
#   check NAME WINDOW PREPARE TRIGGER WORD METHOD [LEFT RIGHT]
check() {
  local name=$1 win=$2 prepare=$3 trigger=$4 word=$5 method=$6 from capture shown got before=$failures
  local trace=${trace_file:-$work/trace}
  if [ -n "$win" ]; then
    xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
  fi
  eval "$prepare" >/dev/null
  # The program's accessible state (its window active, the focused widget) follows the
  # focus over the accessibility bus a moment later, as it does when a person clicks.
  sleep 0.2
  from=$(lines "$trace")
  eval "$trigger"
  if ! capture=$(wait_line "$trace" "$from" '"(trigger|method)"'); then
    fail "$name: no capture traced"; return
  fi
  got=$(json_string "$capture" word)
  [ "$got" = "$word" ] || fail "$name: the capture is not \"$word\": $capture"
  got=$(json_string "$capture" method)
  [ "$got" = "$method" ] || fail "$name: the method is not \"$method\": $capture"
  if [ $# -ge 8 ]; then
    got=$(json_string "$capture" left)
    [[ "$got" == *"$7" ]] || fail "$name: the context left of the word does not end with \"$7\": $capture"
    got=$(json_string "$capture" right)
    [[ "$got" == "$8"* ]] || fail "$name: the context right of the word does not start with \"$8\": $capture"
  fi
  if [ -z "${NOWINDOW:-}" ]; then
    if ! shown=$(wait_line "$trace" "$from" '"event": ?"window"'); then
      fail "$name: no window shown"; return
    fi
    [ "$(json_string "$shown" shown)" = "$word" ] || fail "$name: the window shows another word: $shown"
  fi
  [ "$failures" != "$before" ] || echo "ok: $name"
}
