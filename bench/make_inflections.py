#!/usr/bin/env python3
"""Writes the inflection check's list: inflected forms with the root and part of speech
that WordNet's own morphology gives them, one "form<TAB>pos<TAB>root" a line.

  bench/make_inflections.py [WORDNET_DIR [SCOWL_DIR]] > bench/inflections.tsv

The forms come from three places, each sampled evenly (every n-th in sorted order, so the
list is the same on every run):
- the exception lists (noun.exc, verb.exc, adj.exc, adv.exc), where the root is a lemma;
- the regular rules run backwards over WordNet's lemmas (plural and third person -s/-es/
  -ies, -men, past -ed/-d/-ied, -ing, -er/-est), keeping the forms that SCOWL's common
  lists (sizes up to 70) hold, so that each is a word a reader types;
- possessives of the nouns above: "dog's", "dogs'", "children's".
Every form but the possessives is then put to WordNet's browser (`wn FORM -over`, which
runs its morphology) and kept only when it names that root for that part of speech.
"""
import os
import subprocess
import sys

WORDNET = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/wordnet"
SCOWL = sys.argv[2] if len(sys.argv) > 2 else "/usr/share/dict/scowl"
POS = {"noun": "noun", "verb": "verb", "adj": "adj", "adv": "adv"}
PER_SOURCE = {"exc": 60, "rule": 90}  # cases per part of speech and source, at most


def lemmas(pos):
    out = set()
    with open(os.path.join(WORDNET, "index." + pos), encoding="latin-1") as f:
        for line in f:
            if line.startswith(" "):
                continue
            out.add(line.split(" ", 1)[0])
    return out


def exceptions(pos):
    pairs = []
    with open(os.path.join(WORDNET, pos + ".exc"), encoding="latin-1") as f:
        for line in f:
            fields = line.split()
            for base in fields[1:]:
                if base != fields[0]:
                    pairs.append((fields[0], base))
    return pairs


def scowl_words():
    words = set()
    for name in os.listdir(SCOWL):
        variety, _, size = name.rpartition(".")
        if not size.isdigit() or int(size) > 70 or not variety.endswith("-words"):
            continue
        if variety[: -len("-words")] not in ("english", "american", "british", "canadian"):
            continue
        with open(os.path.join(SCOWL, name), encoding="latin-1") as f:
            words.update(w.strip() for w in f)
    return words


def plain(w):
    return len(w) >= 3 and w.isalpha() and w.islower() and w.isascii()


def vowel(c):
    return c in "aeiou"


def s_form(w):
    if w.endswith(("s", "x", "z", "ch", "sh")):
        return w + "es"
    if w.endswith("y") and not vowel(w[-2]):
        return w[:-1] + "ies"
    return w + "s"


def rule_forms(pos, w):
    if pos == "noun":
        return [w[:-3] + "men" if w.endswith("man") else s_form(w)]
    if pos == "verb":
        if w.endswith("ie"):
            past, ing = w + "d", w[:-2] + "ying"
        elif w.endswith("ee"):
            past, ing = w + "d", w + "ing"
        elif w.endswith("e"):
            past, ing = w + "d", w[:-1] + "ing"
        elif w.endswith("y") and not vowel(w[-2]):
            past, ing = w[:-1] + "ied", w + "ing"
        else:
            past, ing = w + "ed", w + "ing"
        return [s_form(w), past, ing]
    if pos == "adj":
        stem = w[:-1] + "i" if w.endswith("y") and not vowel(w[-2]) else w[:-1] if w.endswith("e") else w
        return [stem + "er", stem + "est"]
    return []


def every_nth(items, count):
    items = sorted(items)
    if len(items) <= count:
        return items
    step = len(items) / count
    return [items[int(i * step)] for i in range(count)]


def wordnet_roots(form):
    """{(pos, root)} that WordNet's morphology gives for `form`."""
    run = subprocess.run(["wn", form, "-over"], capture_output=True, text=True, encoding="latin-1")
    found = set()
    for line in run.stdout.splitlines():
        if line.startswith("Overview of "):
            pos, _, root = line[len("Overview of "):].partition(" ")
            found.add((pos, root.replace(" ", "_")))
    return found


def main():
    common = scowl_words()
    cases = []
    for pos in POS:
        known = lemmas(pos)
        exc = [(f, b) for f, b in exceptions(pos) if plain(f) and b in known]
        cases += [(f, pos, b) for f, b in every_nth(exc, PER_SOURCE["exc"])]
        irregular = {b for _, b in exceptions(pos)}
        regular = set()
        for w in known:
            if plain(w) and w not in irregular:
                for f in rule_forms(pos, w):
                    if f in common and f not in known:
                        regular.add((f, w))
        cases += [(f, pos, b) for f, b in every_nth(regular, PER_SOURCE["rule"])]
    checked = []
    for form, pos, root in cases:
        if (pos, root) in wordnet_roots(form):
            checked.append((form, pos, root))
    nouns = [c for c in checked if c[1] == "noun"]
    possessives = []
    for form, _, root in every_nth(nouns, 40):
        possessives.append((root + "'s", "noun", root))
        possessives.append((form + ("'" if form.endswith("s") else "'s"), "noun", root))
    for form, pos, root in sorted(set(checked + possessives)):
        print(f"{form}\t{pos}\t{root.replace('_', ' ')}")


if __name__ == "__main__":
    main()
