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

work="$(mktemp -d)"
dict_server_pids=()
cleanup() {
  for pid in "${dict_server_pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source "$root/bench/dict_servers.sh"
start_dict_servers "$work" "$lexivo" "$db" "$clients" || fail "the servers did not start"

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
