#!/usr/bin/env bash
# Quality and speed of spelling suggestions: lexivo against hunspell and aspell on the
# same list of real misspellings (bench/misspellings.txt, "misspelling<TAB>intended").
# Each tool gets the whole list in one process, one word a line:
#   lexivo [--db DB] suggest - --json   one JSON object a line; the ranking is "corrections"
#   hunspell -a -d en_US                ispell pipe protocol ("& word n off: s1, s2, ...")
#   aspell -a --lang=en_US              the same protocol
# Each tool runs --rounds times; its time is the median wall time of a run divided by
# the number of words, start-up and dictionary loading included. Top-1 counts a word when
# the intended word (compared without regard to letter case) is the first suggestion,
# top-3 when it is among the first three; a misspelling the tool accepts as a word is a
# miss. Prints one table: tool, top-1 %, top-3 %, ms/word and lexivo's time per word
# divided by each peer's. A tool that cannot run (no `suggest` command yet, no
# dictionary) gets "n/a" and the reason beneath the table.
#
#   bench/suggest_quality.sh [--db DB] [--misses] [--list FILE] [--rounds N] [LEXIVO]
#
#   LEXIVO       the lexivo command (default build/release/lexivo)
#   --db DB      passed to lexivo as its database (default: lexivo's own search)
#   --misses     also list the words lexivo does not rank first: misspelling, intended
#                word, the intended word's rank among lexivo's suggestions ("-" when
#                absent, "accepted" when taken for a word) and its first three
#   --list FILE  the pairs to score (default bench/misspellings.txt)
#   --rounds N   timed runs of each tool (default 3)
# Needs python3, hunspell with hunspell-en-us, aspell with aspell-en.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
lexivo="$root/build/release/lexivo"
db=""
misses=0
list="$root/bench/misspellings.txt"
rounds=3

usage() {
  awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "${BASH_SOURCE[0]}"
}
fail() {
  echo "suggest_quality.sh: $*" >&2
  exit 2
}

while [ $# -gt 0 ]; do
  case "$1" in
    --db) [ $# -ge 2 ] || fail "--db needs a path"; db="$2"; shift 2 ;;
    --misses) misses=1; shift ;;
    --list) [ $# -ge 2 ] || fail "--list needs a file"; list="$2"; shift 2 ;;
    --rounds) [ $# -ge 2 ] || fail "--rounds needs a number"; rounds="$2"; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    -*) fail "unknown option $1 (see --help)" ;;
    *) lexivo="$1"; shift ;;
  esac
done
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || fail "--rounds must be a positive number"
[ -f "$list" ] || fail "no word list at $list"
[ -z "$db" ] || [ -f "$db" ] || fail "no database at $db"
command -v python3 >/dev/null || fail "python3 is missing"

python3 - "$list" "$lexivo" "$db" "$misses" "$rounds" <<'PY'
import json
import statistics
import subprocess
import sys
import time

list_path, lexivo, db, show_misses, rounds = sys.argv[1:6]
show_misses = show_misses == "1"
rounds = int(rounds)


class ToolError(Exception):
    pass


def fail(message):
    print(f"suggest_quality.sh: {message}", file=sys.stderr)
    sys.exit(2)


def read_pairs(path):
    pairs = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            wrong, tab, right = line.partition("\t")
            if not tab or not wrong.strip() or not right.strip() or "\t" in right:
                fail(f"{path}:{number}: expected 'misspelling<TAB>intended'")
            pairs.append((wrong.strip(), right.strip()))
    if not pairs:
        fail(f"no pairs in {path}")
    return pairs


def timed_run(command, text, ok_codes):
    """Runs the command `rounds` times on the same input; returns its output and the
    median wall time in seconds. A failure to start or an exit code outside ok_codes
    ends at once with ToolError."""
    seconds = []
    for _ in range(rounds):
        start = time.perf_counter()
        try:
            done = subprocess.run(command, input=text, capture_output=True, text=True)
        except OSError as e:
            raise ToolError(f"cannot run {command[0]}: {e.strerror}")
        seconds.append(time.perf_counter() - start)
        if done.returncode not in ok_codes:
            lines = done.stderr.strip().splitlines()
            raise ToolError(f"exit status {done.returncode}: {lines[0] if lines else 'no message'}")
    return done.stdout, statistics.median(seconds)


def parse_ispell(out, count):
    """The suggestion lists of the ispell pipe protocol, one per input line: None when
    the word was accepted, else the suggestions in order (empty for "#")."""
    lines = out.split("\n")
    if not lines[0].startswith("@(#)"):
        raise ToolError(f"no ispell banner, got: {lines[0][:80]!r}")
    blocks, block = [], []
    for line in lines[1:]:
        if line == "":
            blocks.append(block)
            block = []
        else:
            block.append(line)
    if len(blocks) < count or any(blocks[count:]) or block:
        raise ToolError(f"{len(blocks)} answers for {count} words")
    results = []
    for block in blocks[:count]:
        answer = None
        for line in block:
            if line[:1] in ("&", "?"):
                answer = [s.strip() for s in line.split(": ", 1)[1].split(", ")]
                break
            if line[:1] == "#":
                answer = []
                break
        results.append(answer)
    return results


def parse_lexivo(out, count):
    results = []
    for number, line in enumerate(out.splitlines(), 1):
        if not line.strip():
            continue
        try:
            answer = json.loads(line)
        except json.JSONDecodeError as e:
            raise ToolError(f"output line {number} is not JSON: {e}")
        if not isinstance(answer, dict):
            raise ToolError(f"output line {number} is not a JSON object")
        results.append(None if answer.get("found") else list(answer.get("corrections") or []))
    if len(results) != count:
        raise ToolError(f"{len(results)} answers for {count} words")
    return results


pairs = read_pairs(list_path)
words = [wrong for wrong, _ in pairs]
# "^" makes the ispell protocol read the rest of the line as text, never as a command.
ispell_input = "".join(f"^{w}\n" for w in words)
# The list is of US spellings, and the peers check against en_US.
lexivo_command = [lexivo] + (["--db", db] if db else []) + ["--english", "us", "suggest", "-", "--json"]
tools = [
    # name, command, input, exit codes that still mean an answer, parser
    ("lexivo", lexivo_command, "".join(f"{w}\n" for w in words), (0, 1), parse_lexivo),
    ("hunspell", ["hunspell", "-a", "-i", "utf-8", "-d", "en_US"], ispell_input, (0,), parse_ispell),
    ("aspell", ["aspell", "-a", "--lang=en_US", "--encoding=utf-8"], ispell_input, (0,), parse_ispell),
]

rows, problems, lexivo_misses = [], [], []
for name, command, text, ok_codes, parse in tools:
    try:
        out, seconds = timed_run(command, text, ok_codes)
        answers = parse(out, len(pairs))
    except ToolError as e:
        rows.append((name, None))
        problems.append(f"{name}: {e} ({' '.join(command)})")
        continue
    top1 = top3 = 0
    for (wrong, right), answer in zip(pairs, answers):
        ranked = [s.lower() for s in answer or []]
        rank = ranked.index(right.lower()) + 1 if right.lower() in ranked else None
        top1 += rank == 1
        top3 += rank is not None and rank <= 3
        if name == "lexivo" and rank != 1:
            shown = "accepted" if answer is None else str(rank) if rank else "-"
            lexivo_misses.append((wrong, right, shown, ", ".join((answer or [])[:3])))
    rows.append((name, (100.0 * top1 / len(pairs), 100.0 * top3 / len(pairs),
                        1000.0 * seconds / len(pairs))))

print(f"{len(pairs)} misspellings from {list_path}; each tool fed the whole list in one process,")
print(f"time = median wall time of {rounds} run(s) / words, start-up included")
print()
lexivo_ms = rows[0][1][2] if rows[0][1] else None
print(f"{'tool':<10}{'top-1 %':>9}{'top-3 %':>9}{'ms/word':>10}   lexivo time / tool's")
for name, figures in rows:
    if figures is None:
        print(f"{name:<10}{'n/a':>9}{'n/a':>9}{'n/a':>10}")
        continue
    top1, top3, ms = figures
    if name == "lexivo":
        ratio = ""
    elif lexivo_ms is None:
        ratio = "n/a"
    else:
        ratio = f"{lexivo_ms / ms:.3f}"
    print(f"{name:<10}{top1:>9.1f}{top3:>9.1f}{ms:>10.3f}   {ratio}".rstrip())
for problem in problems:
    print(f"n/a {problem}")

if show_misses and rows[0][1] is not None:
    print()
    print(f"lexivo does not rank the intended word first for {len(lexivo_misses)} words:")
    print(f"{'misspelling':<18}{'intended':<18}{'rank':<10}first three")
    for wrong, right, shown, first in lexivo_misses:
        print(f"{wrong:<18}{right:<18}{shown:<10}{first}".rstrip())
PY
