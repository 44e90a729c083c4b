#!/usr/bin/env bash
# Checks that a file that documents or completes the command line (the manual page in
# roff, the bash completion) names every command and option `lexivo --help` lists.
# Usage: help_coverage_check.sh LEXIVO FILE
set -euo pipefail
lexivo="$1"
page=$(sed 's/\\-/-/g' "$2")

# The options of a help text ("  -n INT", "  --db TEXT", "  -h,--help"), one a line.
options_of() {
  sed -n 's/^  \(-[-a-z,]*\).*/\1/p' | tr ',' '\n' | sed '/^$/d'
}

missing=0
need() {
  grep -qF -- "$1" <<< "$page" || { echo "$2 does not mention $2 $1"; missing=1; }
}

help=$("$lexivo" --help)
commands=$(sed -n '/^Subcommands:/,/^$/s/^  \([a-z][-a-z]*\) .*/\1/p' <<< "$help")
[ -n "$commands" ] || { echo "no commands found in lexivo --help"; exit 1; }
for option in $(options_of <<< "$help"); do need "$option" "the option"; done
for command in $commands; do
  need "$command" "the command"
  for option in $("$lexivo" "$command" --help | options_of); do need "$option" "$command's option"; done
done
[ "$missing" = 0 ] && echo "$2 names $(wc -w <<< "$commands") commands and their options"
exit "$missing"
