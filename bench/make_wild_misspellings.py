#!/usr/bin/env python3
"""Makes bench/wild_misspellings.txt, a list of real misspellings kept apart from
bench/misspellings.txt, for tuning the suggestion ranking without tuning it to the
benchmark list.

The pairs come from two lists of misspellings seen in real text that Debian ships:
  lintian  /usr/share/lintian/data/spelling/corrections   "wrong||right", collected from
           Debian package descriptions
  codespell  .../codespell_lib/data/dictionary.txt         "wrong->right", collected from
           prose and source code
(`apt-get download lintian codespell` and `dpkg-deb -x` give the files without installing
them.) A pair is kept when
  - the intended word is lower-case ASCII, a WordNet lemma, and in SCOWL's english or
    american word lists of size 50 or less (a word a writer meets daily);
  - the misspelling is lower-case ASCII of 4 letters or more, in no SCOWL word list of
    any size or variety, no WordNet lemma, rejected by hunspell -d en_US, and not a
    misspelling of bench/misspellings.txt;
  - a pair with a single correction (codespell's "a->b, c," pairs are ambiguous).
One pair is kept per intended word (the first by the hash order below), then the pairs
are ordered by the MD5 of the misspelling and the first --count are written. No pair is
chosen or dropped by hand.

  bench/make_wild_misspellings.py LINTIAN_CORRECTIONS CODESPELL_DICTIONARY [--count N]
"""
import argparse
import glob
import hashlib
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WORD = re.compile(r"^[a-z]+$")


def read_pairs(lintian, codespell):
    pairs = []
    with open(lintian, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#") and "||" in line:
                wrong, right = line.split("||", 1)
                pairs.append((wrong, right, "lintian"))
    with open(codespell, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if "->" not in line:
                continue
            wrong, right = line.split("->", 1)
            if "," in right:
                continue
            pairs.append((wrong.strip(), right.strip(), "codespell"))
    return pairs


def scowl_words(max_size, categories):
    words = set()
    for path in glob.glob("/usr/share/dict/scowl/*-words.*"):
        name = os.path.basename(path)
        category, size = name.split("-words.")
        if not size.isdigit() or int(size) > max_size:
            continue
        if categories and category not in categories:
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            words.update(w.strip() for w in f)
    return words


def wordnet_lemmas():
    lemmas = set()
    for pos in ("noun", "verb", "adj", "adv"):
        with open(f"/usr/share/wordnet/index.{pos}", encoding="utf-8") as f:
            for line in f:
                if not line.startswith(" "):
                    lemmas.add(line.split(" ", 1)[0])
    return lemmas


def hunspell_rejects(words):
    out = subprocess.run(["hunspell", "-l", "-d", "en_US"], input="\n".join(words) + "\n",
                         capture_output=True, text=True, check=True).stdout
    return set(out.split())


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("lintian")
    parser.add_argument("codespell")
    parser.add_argument("--count", type=int, default=600)
    parser.add_argument("--out", default=os.path.join(ROOT, "bench", "wild_misspellings.txt"))
    args = parser.parse_args()

    bench = set()
    with open(os.path.join(ROOT, "bench", "misspellings.txt"), encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                bench.add(line.split("\t", 1)[0].strip())
    common = scowl_words(50, {"english", "american"})
    any_word = scowl_words(95, None)
    lemmas = wordnet_lemmas()

    kept = []
    for wrong, right, source in read_pairs(args.lintian, args.codespell):
        if not WORD.match(right) or right not in lemmas or right not in common:
            continue
        if not WORD.match(wrong) or len(wrong) < 4 or wrong in any_word or wrong in lemmas or wrong in bench:
            continue
        kept.append((wrong, right, source))
    rejected = hunspell_rejects(sorted({w for w, _, _ in kept}))
    kept = [p for p in kept if p[0] in rejected]

    def digest(word):
        return hashlib.md5(word.encode()).hexdigest()

    kept.sort(key=lambda p: digest(p[0]))
    seen_wrong, seen_right, chosen = set(), set(), []
    for wrong, right, source in kept:
        if wrong in seen_wrong or right in seen_right:
            continue
        seen_wrong.add(wrong)
        seen_right.add(right)
        chosen.append((wrong, right, source))
    chosen = chosen[: args.count]
    with open(args.out + ".tmp", "w", encoding="utf-8") as f:
        f.write("# Misspelling<TAB>intended word: real misspellings from Debian's lintian and codespell lists,\n")
        f.write("# chosen by bench/make_wild_misspellings.py (see there); kept apart from bench/misspellings.txt.\n")
        for wrong, right, _ in chosen:
            f.write(f"{wrong}\t{right}\n")
    os.replace(args.out + ".tmp", args.out)
    by_source = {s: sum(1 for p in chosen if p[2] == s) for s in ("lintian", "codespell")}
    print(f"{len(kept)} pairs qualify; wrote {len(chosen)} to {args.out} {by_source}", file=sys.stderr)


if __name__ == "__main__":
    main()
