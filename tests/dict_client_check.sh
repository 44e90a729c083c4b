#!/usr/bin/env bash
# Debian's dict client against `lexivo serve` over the real dictionary ($LEXIVO_REAL_DB):
# a definition reached from an inflected form, matches by prefix and by correction, the
# lists of databases and strategies, the server's and the database's information.
# Usage: dict_client_check.sh LEXIVO. Exits 77 (skipped) without dict or the database.
set -euo pipefail
lexivo="$1"
command -v dict > /dev/null || { echo "no dict client (apt-get install dict): skipped"; exit 77; }
[ -n "${LEXIVO_REAL_DB:-}" ] || { echo "LEXIVO_REAL_DB is not set: skipped"; exit 77; }

log=$(mktemp)
"$lexivo" --db "$LEXIVO_REAL_DB" serve --listen 127.0.0.1:0 > "$log" 2>&1 &
server=$!
trap 'kill "$server" 2> /dev/null; wait "$server" 2> /dev/null; rm -f "$log"' EXIT
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/^Listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$log")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "lexivo serve did not start:"; cat "$log"; exit 1; }

failed=0
# expect DESCRIPTION PATTERN dict-arguments...: the output of dict must match PATTERN.
expect() {
  local what="$1" pattern="$2"
  shift 2
  local out
  out=$(dict -h 127.0.0.1 -p "$port" "$@" 2>&1) || true
  if grep -qE -- "$pattern" <<< "$out"; then
    echo "ok: $what"
  else
    echo "FAILED: $what (dict $*): no /$pattern/ in:"
    sed 's/^/    /' <<< "$out" | head -20
    failed=1
  fi
}
expect "mice is defined as mouse" '^  mouse \[maws\]' -d lexivo mice
expect "the definition comes from lexivo" 'From Lexivo English dictionary and thesaurus \[lexivo\]' mice
expect "prefix matches" 'mousetrap' -m -s prefix mous
expect "lev corrects recieve" 'lexivo: +receive' -m -s lev recieve
expect "morph finds the root of went" 'lexivo: +go$' -m -s morph went
expect "soundex finds homophones" 'their' -m -s soundex there
expect "the databases" '^ lexivo +Lexivo English dictionary and thesaurus' -D
expect "the strategies" '^ morph ' -S
expect "the server's information" 'Lexivo DICT server' -I
expect "the database's information" 'WordNet 3.0' -i lexivo
expect "a word not in the dictionary" 'No definitions found for "xyzzyq"' xyzzyq
exit "$failed"
