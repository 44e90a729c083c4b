#!/usr/bin/env bash
# DICT servers under load, side by side: `lexivo serve` over the Lexivo database and
# dictd serving Debian's WordNet (dict-wn), each on a free loopback port, each given
# CLIENTS clients at once sending REQUESTS DEFINEs each (build/release/dict_load), in
# rounds that alternate the two. Prints each round's line and the ratio of the medians
# of p50 and p99 (lexivo/dictd).
#
#   bench/dict_load.sh [DB]      DB: the database (default $LEXIVO_DB, else
#                                build/release/lexivo.lx6)
#
# Environment: CLIENTS (default 100), REQUESTS (default 100), ROUNDS (default 3),
# WORDS (default bench/words200.txt). Needs dictd and dict-wn (scripts/install-deps.sh bench).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
db="${1:-${LEXIVO_DB:-$root/build/release/lexivo.lx6}}"
lexivo="${LEXIVO_BIN:-$root/build/release/lexivo}"
load="$root/build/release/dict_load"
words="${WORDS:-$root/bench/words200.txt}"
clients="${CLIENTS:-100}"
requests="${REQUESTS:-100}"
rounds="${ROUNDS:-3}"

fail() {
  echo "dict_load.sh: $*" >&2
  exit 2
}
[ -x "$lexivo" ] || fail "no lexivo command at $lexivo"
[ -x "$load" ] || fail "no load client at $load (cmake --build --preset release --target dict_load)"
[ -f "$db" ] || fail "no database at $db"
command -v dictd > /dev/null || fail "dictd is missing (apt-get install dictd dict-wn)"
[ -f /usr/share/dictd/wn.index ] || fail "dict-wn is missing (apt-get install dict-wn)"

work="$(mktemp -d)"
chmod 755 "$work"  # dictd reads its configuration as the user dictd
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A free loopback port.
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
# Waits until something listens on port $1.
wait_port() {
  for _ in $(seq 100); do
    (exec 3<> "/dev/tcp/127.0.0.1/$1") 2> /dev/null && return 0
    sleep 0.1
  done
  fail "nothing listens on port $1"
}

lexivo_port=$(free_port)
"$lexivo" --db "$db" serve --listen "127.0.0.1:$lexivo_port" > "$work/lexivo.log" 2>&1 &
pids+=($!)

# dictd forks a process per client: let it take all the clients at once.
dictd_port=$(free_port)
cat > "$work/dictd.conf" <<CONF
global { listen_to 127.0.0.1 }
access { allow 127.0.0.1 }
database wn { data /usr/share/dictd/wn.dict.dz index /usr/share/dictd/wn.index }
CONF
# It runs as the user dictd once started: its pid file goes in a folder it may write.
mkdir -m 1777 "$work/run"
dictd -c "$work/dictd.conf" -p "$dictd_port" -d nodetach --limit $((clients + 10)) --depth $((clients + 10)) \
  --pid-file "$work/run/pid" > "$work/dictd.log" 2>&1 &
pids+=($!)
wait_port "$lexivo_port"
wait_port "$dictd_port"

echo "$clients clients x $requests DEFINE, words from $words, $rounds rounds of each, alternating"
"$load" 127.0.0.1 "$lexivo_port" lexivo "$words" 10 10 > /dev/null || true  # warm up
"$load" 127.0.0.1 "$dictd_port" wn "$words" 10 10 > /dev/null || true
for ((r = 1; r <= rounds; ++r)); do
  echo -n "lexivo serve: " && "$load" 127.0.0.1 "$lexivo_port" lexivo "$words" "$clients" "$requests" | tee -a "$work/lexivo" || true
  echo -n "dictd wn:     " && "$load" 127.0.0.1 "$dictd_port" wn "$words" "$clients" "$requests" | tee -a "$work/dictd" || true
done

# The median over the rounds of the figure after "$2 " in file $1.
median() { sed -n "s/.* $2 \([0-9.]*\) ms.*/\1/p" "$1" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for q in p50 p99; do
  l=$(median "$work/lexivo" $q)
  d=$(median "$work/dictd" $q)
  awk -v q=$q -v l="$l" -v d="$d" 'BEGIN { printf "%s: lexivo %.2f ms, dictd %.2f ms, ratio lexivo/dictd %.2f\n", q, l, d, (d > 0 ? l / d : 0) }'
done
