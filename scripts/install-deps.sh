#!/usr/bin/env bash
# Installs every Debian package that building, testing and fuzzing Lexivo needs,
# and the sources of its database (WordNet, CMU pronunciations, SCOWL) and the
# spell checker the suggestions consult (hunspell, en_US and en_GB), and the
# peers that the benchmarks compare with (wn, timed with GNU time; hunspell and aspell
# with their US English dictionaries for the spelling-suggestion benchmark).
# Qt 6 (widgets, multimedia, WebEngine) for the window, and Xvfb with xdotool and a
# window manager (openbox) for its tests. Run as root (or with sudo available). Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev llvm
  libcli11-dev nlohmann-json3-dev libespeak-ng-dev espeak-ng
  wordnet-base festlex-cmu scowl
  wordnet time
  libhunspell-dev hunspell-en-us hunspell-en-gb
  qt6-base-dev qt6-multimedia-dev qt6-webengine-dev libgl-dev fonts-dejavu-core xvfb xauth xdotool
  openbox x11-utils
  hunspell aspell aspell-en
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "install-deps: installed ${missing[*]}"
