#!/usr/bin/env bash
# The inflection check: every form of bench/inflections.tsv (inflected forms with the root
# and part of speech WordNet's morphology gives them, possessives too; written by
# bench/make_inflections.py) looked up through one `lexivo lookup -` process. A form
# passes when the entry holds a sense of that part of speech whose words include the
# root, or one of the senses the root itself shows. Prints the forms missed and the share
# that passed.
#
#   bench/inflection_check.sh [DB]      DB: the database (default $LEXIVO_DB, else
#                                       build/release/lexivo.lx6)
#
# Environment: LEXIVO_BIN the lexivo command (default build/release/lexivo), CASES the
# list (default bench/inflections.tsv), MIN_PERCENT: exit 1 when the share is lower.
# Needs python3.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
db="${1:-${LEXIVO_DB:-$root/build/release/lexivo.lx6}}"
lexivo="${LEXIVO_BIN:-$root/build/release/lexivo}"
cases="${CASES:-$root/bench/inflections.tsv}"

fail() {
  echo "inflection_check.sh: $*" >&2
  exit 2
}
[ -x "$lexivo" ] || fail "no lexivo command at $lexivo (cmake --build --preset release --target lexivo)"
[ -f "$db" ] || fail "no database at $db ($lexivo build-db --out $db)"
[ -f "$cases" ] || fail "no case list at $cases"
command -v python3 >/dev/null || fail "python3 is missing"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# `lookup -` ends with status 1 when some word was not found: a miss, counted below.
lookup() {
  local status=0
  "$lexivo" --english int --db "$db" lookup "$@" || status=$?
  [ "$status" -le 1 ] || fail "lexivo lookup failed (exit status $status)"
}
cut -f1 "$cases" | lookup - >"$work/forms"
cut -f3 "$cases" | lookup --no-derived - >"$work/roots"
python3 - "$cases" "$work/forms" "$work/roots" "${MIN_PERCENT:-}" <<'PY'
import json, sys
pos_names = {"noun": "Noun", "verb": "Verb", "adj": "Adjective", "adv": "Adverb"}
cases = [line.rstrip("\n").split("\t") for line in open(sys.argv[1], encoding="utf-8") if line.strip()]
forms = [json.loads(line) for line in open(sys.argv[2], encoding="utf-8")]
roots = [json.loads(line) for line in open(sys.argv[3], encoding="utf-8")]
if len(forms) != len(cases) or len(roots) != len(cases):
    sys.exit(f"inflection_check.sh: {len(forms)} and {len(roots)} answers for {len(cases)} forms")
passed = 0
for (form, pos, root), entry, root_entry in zip(cases, forms, roots):
    name = pos_names[pos]
    # A sense of the root: its word among the sense's words, or a sense the root itself
    # shows (a synonym's shared sense shows the root inflected like the form: rebato).
    root_senses = {s["definition"] for s in root_entry.get("senses", []) if s["pos"] == name}
    ok = any(s["pos"] == name and (root.lower() in {w.rstrip("*").lower() for w in s["words"]} or
                                   s["definition"] in root_senses)
             for s in entry.get("senses", []))
    passed += ok
    if not ok:
        got = sorted({(s["pos"], s["words"][0]) for s in entry.get("senses", [])})
        print(f"missed  {form}  ({pos} {root}); found: {got[:4]}")
share = 100.0 * passed / len(cases)
print(f"inflections reached: {passed} of {len(cases)} ({share:.1f} %)")
minimum = float(sys.argv[4]) if sys.argv[4] else 0.0
sys.exit(1 if share < minimum else 0)
PY
