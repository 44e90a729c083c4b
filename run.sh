#!/usr/bin/env bash
# Runs the lexivo command from a clone of the repository, setting everything up first:
# installs the Debian packages that are missing (those a lookup needs; for `gui` also the
# window's), configures the release preset and builds the lexivo command in it, builds the
# dictionary database once, then runs build/release/lexivo with the arguments given:
#
#   ./run.sh lookup dog
#
# The database goes to $LEXIVO_DB when set, else $XDG_DATA_HOME/lexivo/lexivo.lx6
# (~/.local/share/lexivo/lexivo.lx6), where lexivo looks for it. Every step is skipped
# when its work is done already, and then nothing but lexivo's own output appears.
# Set-up messages go to stderr, so stdout carries lexivo's output only.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
exe="$root/build/release/lexivo"

# Runs a command, passing on its output (to stderr) except the lines that only say
# there was nothing to do.
quietly() {
  "$@" 2>&1 | { grep --line-buffered -v -E \
    '^install-deps: all [0-9]+ packages present$|Re-checking globbed directories|^ninja: no work to do' \
    || true; } >&2
}

# Only the command (and the window's program for `gui`): the tests and benchmarks are
# built by the test command (.ci/run).
profiles=(build)
targets=(lexivo)
for arg in "$@"; do
  if [ "$arg" = gui ]; then profiles+=(gui); targets+=(lexivo-gui); break; fi
done
quietly bash "$root/scripts/install-deps.sh" "${profiles[@]}"
# Configured again when the window is wanted and was left out for want of Qt.
if [ ! -f "$root/build/release/build.ninja" ] ||
   { [ ${#targets[@]} -gt 1 ] && ! grep -q '^build lexivo-gui:' "$root/build/release/build.ninja"; }; then
  (cd "$root" && quietly cmake --preset release)
fi
(cd "$root" && quietly cmake --build --preset release --target "${targets[@]}")

# The database lexivo reads first when no --db is given. Not built when the command
# names its own database, builds one, or only asks for help.
needs_db=1
for arg in "$@"; do
  case "$arg" in
    --db | --db=* | build-db | -h | --help) needs_db=0 ;;
  esac
done
if [ "$needs_db" = 1 ]; then
  if [ -n "${LEXIVO_DB:-}" ]; then
    db="$LEXIVO_DB"
  elif [[ "${XDG_DATA_HOME:-}" == /* ]]; then
    db="$XDG_DATA_HOME/lexivo/lexivo.lx6"
  else
    db="$HOME/.local/share/lexivo/lexivo.lx6"
  fi
  if [ ! -e "$db" ]; then
    echo "run.sh: building the dictionary database $db (once)" >&2
    "$exe" build-db --out "$db" >&2
  fi
fi

exec "$exe" "$@"
