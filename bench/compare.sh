#!/usr/bin/env bash
# Lexivo against WordNet's own command-line browser, as whole processes: every word of
# bench/words200.txt looked up once by `lexivo lookup WORD` and once by `wn WORD -over`
# (one process per word, output thrown away), in rounds that alternate the two, so that
# a change in the machine's speed falls on both. Prints each side's total and mean time
# per lookup (wall clock and CPU, the median round) and the ratio lexivo/wn (median of
# the rounds' paired ratios), then the peak resident memory and minor page faults of one
# lookup of "dog", and the words per second of `lookup -` over 10,000 words.
# When dict, dictd and dict-wn are installed: the DICT client `dict` for every word
# against `lexivo serve` and against dictd serving WordNet, in alternating rounds.
# When the warm in-process benchmark is built beside lexivo, runs it on the same
# database last.
#
#   bench/compare.sh [DB]        DB: the database (default $LEXIVO_DB, else
#                                build/release/lexivo.lx6)
#
# Environment: LEXIVO_BIN the lexivo command (default build/release/lexivo), ROUNDS
# the timed rounds of each side (default 5; one untimed round of each comes first),
# WORDS the word list (default bench/words200.txt).
# Needs wn (package wordnet) and GNU time (package time) at /usr/bin/time.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
db="${1:-${LEXIVO_DB:-$root/build/release/lexivo.lx6}}"
lexivo="${LEXIVO_BIN:-$root/build/release/lexivo}"
words="${WORDS:-$root/bench/words200.txt}"
rounds="${ROUNDS:-5}"

fail() {
  echo "compare.sh: $*" >&2
  exit 2
}
[ -x "$lexivo" ] || fail "no lexivo command at $lexivo (cmake --build --preset release --target lexivo)"
[ -f "$db" ] || fail "no database at $db ($lexivo build-db --out $db)"
[ -f "$words" ] || fail "no word list at $words"
command -v wn >/dev/null || fail "wn is missing (apt-get install wordnet)"
[ -x /usr/bin/time ] || fail "/usr/bin/time is missing (apt-get install time)"
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || fail "ROUNDS must be a positive number"
count=$(grep -c . "$words" || true)
[ "$count" -gt 0 ] || fail "no words in $words"

work="$(mktemp -d)"
dict_server_pids=()
cleanup() {
  for pid in "${dict_server_pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# One round of one side: every word through the command, one process each. Appends
# "wall_seconds cpu_seconds" of the whole round to the file $1.
lexivo_round() {
  /usr/bin/time -f '%e %U %S' -a -o "$1.raw" bash -c '
    while IFS= read -r w; do [ -n "$w" ] && "$0" --db "$1" lookup -- "$w" >/dev/null; done; exit 0
  ' "$lexivo" "$db" <"$words"
}
wn_round() {
  /usr/bin/time -f '%e %U %S' -a -o "$1.raw" bash -c '
    while IFS= read -r w; do [ -n "$w" ] && wn "$w" -over >/dev/null; done; exit 0
  ' <"$words"
}

echo "lexivo: $lexivo --db $db lookup WORD"
echo "wn:     wn WORD -over"
echo "words:  $count from $words; $rounds timed rounds of each, alternating, after one untimed"
lexivo_round "$work/warm"
wn_round "$work/warm"
for ((r = 1; r <= rounds; ++r)); do
  lexivo_round "$work/lexivo"
  wn_round "$work/wn"
done
for side in lexivo wn; do
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' "$work/$side.raw" >"$work/$side"
done

# Median of column $2 of file $1.
median() { cut -d' ' -f"$2" "$1" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo
printf '%-8s %14s %14s %16s %16s\n' side "wall total s" "cpu total s" "wall/lookup ms" "cpu/lookup ms"
for side in lexivo wn; do
  wall=$(median "$work/$side" 1)
  cpu=$(median "$work/$side" 2)
  awk -v s="$side" -v w="$wall" -v c="$cpu" -v n="$count" \
    'BEGIN { printf "%-8s %14.3f %14.3f %16.2f %16.2f\n", s, w, c, 1000 * w / n, 1000 * c / n }'
done
paste -d' ' "$work/lexivo" "$work/wn" | awk '{ print ($3 > 0 ? $1 / $3 : 0), ($4 > 0 ? $2 / $4 : 0) }' >"$work/ratio"
printf 'ratio lexivo/wn (median of %d paired rounds): wall %.2f, cpu %.2f\n' \
  "$rounds" "$(median "$work/ratio" 1)" "$(median "$work/ratio" 2)"

# Peak resident memory (KB) and minor page faults of one process, the medians of five runs.
peak_rss() {
  for _ in 1 2 3 4 5; do
    /usr/bin/time -f '%M %R' -o "$work/rss" "$@" >/dev/null 2>&1 || true
    tail -n 1 "$work/rss"
  done >"$work/rss5"
  printf '%8s KB %6s faults' "$(cut -d' ' -f1 "$work/rss5" | sort -n | sed -n 3p)" \
    "$(cut -d' ' -f2 "$work/rss5" | sort -n | sed -n 3p)"
}
echo
echo "peak resident memory (max RSS) and minor page faults, medians of 5 runs:"
printf '  %-40s %s\n' "lexivo lookup dog" "$(peak_rss "$lexivo" --db "$db" lookup dog)"
printf '  %-40s %s\n' "wn dog -over" "$(peak_rss wn dog -over)"

# `lookup -`: 10,000 words (the list repeated) through one process, as words per second,
# beside wn's words per second at one process a word (the median round above).
batch="$work/batch"
for ((i = 0; i < 10000; i += count)); do cat "$words"; done | grep . | head -n 10000 >"$batch"
batch_count=$(wc -l <"$batch")
/usr/bin/time -f '%e %U %S' -o "$work/batch.time" "$lexivo" --db "$db" lookup - <"$batch" >/dev/null || true  # status 1: some word not found
echo
awk -v n="$batch_count" -v w="$(median "$work/wn" 1)" -v wc="$(median "$work/wn" 2)" -v c="$count" '
  { cpu = $2 + $3
    printf "lookup - (%d words, one process): %.0f words/s by wall clock, %.0f by cpu time\n",
           n, ($1 > 0 ? n / $1 : 0), (cpu > 0 ? n / cpu : 0)
    printf "wn (one process a word):           %.0f words/s by wall clock, %.0f by cpu time\n",
           (w > 0 ? c / w : 0), (wc > 0 ? c / wc : 0) }' "$work/batch.time"

# The DICT servers through the dict client, one process a word; as the command-line rounds.
source "$root/bench/dict_servers.sh"
if command -v dict > /dev/null && start_dict_servers "$work" "$lexivo" "$db" 10 2> /dev/null; then
  dict_round() {  # $1 result file, $2 port, $3 database
    /usr/bin/time -f '%e %U %S' -a -o "$1.raw" bash -c '
      while IFS= read -r w; do [ -n "$w" ] && dict -h 127.0.0.1 -p "$0" -d "$1" -- "$w" >/dev/null 2>&1; done; exit 0
    ' "$2" "$3" <"$words"
  }
  dict_round "$work/warm-dict" "$lexivo_port" lexivo
  dict_round "$work/warm-dict" "$dictd_port" wn
  for ((r = 1; r <= rounds; ++r)); do
    dict_round "$work/dict-lexivo" "$lexivo_port" lexivo
    dict_round "$work/dict-dictd" "$dictd_port" wn
  done
  for side in dict-lexivo dict-dictd; do
    awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' "$work/$side.raw" >"$work/$side"
  done
  echo
  echo "dict -h 127.0.0.1 -d DB WORD, one process a word: lexivo serve (DB lexivo) vs dictd (DB wn, dict-wn)"
  for side in dict-lexivo dict-dictd; do
    awk -v s="$side" -v w="$(median "$work/$side" 1)" -v n="$count" \
      'BEGIN { printf "  %-12s wall %.3f s, %.2f ms a word\n", s, w, 1000 * w / n }'
  done
  paste -d' ' "$work/dict-lexivo" "$work/dict-dictd" | awk '{ print ($3 > 0 ? $1 / $3 : 0) }' >"$work/dict-ratio"
  printf '  ratio lexivo serve/dictd (median of %d paired rounds): wall %.2f\n' "$rounds" "$(median "$work/dict-ratio" 1)"
  echo "  under load: bench/dict_load.sh"
else
  echo
  echo "dict against the DICT servers: skipped (needs dict, dictd and dict-wn)"
fi

bench="$(dirname "$lexivo")/real_lookup_bench"
if [ -x "$bench" ]; then
  echo
  echo "warm in-process lookups: LEXIVO_REAL_DB=$db $bench"
  LEXIVO_REAL_DB="$db" "$bench" --benchmark_repetitions=1
fi
