#!/usr/bin/env bash
# Installs the Debian packages Lexivo needs, by profile:
#   build  building lexivo and its database: the compilers, ICU, hunspell and its US/UK
#          dictionaries (the suggestions), espeak-ng (pronunciations), xcb with XTest and XKB
#          and xkbcommon-x11 (synthesised keys), Asio (the DICT server), libatspi and the accessibility bus (reading
#          words from other programs), and the sources of the database (WordNet, CMU
#          pronunciations, SCOWL)
#   gui    the window (lexivo gui, liblexivofree.so): Qt 6 widgets and multimedia
#   test   the tests: GoogleTest, Qt WebEngine (the HTML view), Xvfb, xdotool and a
#          window manager (openbox) for the window's tests on an X desktop, a private
#          session bus (dbus, gdbus to click the tray icon as a panel does) and GTK 3 for
#          the programs the capture tests read from; appstream (checks the metainfo), the
#          dict client (against lexivo serve)
#   desktop  the programs the desktop-lookup resident's end-to-end test looks words up
#          in: an editor (mousepad), a terminal (xterm) and a browser (Firefox ESR)
#   fuzz   clang with libFuzzer
#   bench  Google Benchmark and the peers the benchmarks compare with (wn, timed with GNU
#          time; hunspell and aspell with their US English dictionaries; dictd serving
#          WordNet, dict-wn, beside lexivo serve)
# Usage: install-deps.sh [PROFILE...] (all profiles when none is named). Run as root or
# with sudo available. Safe to run again: only what is missing is installed.
set -euo pipefail

# One package a line, so that lists others add to merge cleanly.
build=(
  at-spi2-core
  build-essential
  cmake
  espeak-ng
  festlex-cmu
  git
  hunspell-en-gb
  hunspell-en-us
  libasio-dev
  libatspi2.0-dev
  libcli11-dev
  nlohmann-json3-dev
  libespeak-ng-dev
  libhunspell-dev
  libicu-dev
  libxcb1-dev
  libxcb-res0-dev
  libxcb-xfixes0-dev
  libxcb-xkb-dev
  libxkbcommon-x11-dev
  libxcb-xtest0-dev
  ninja-build
  pkg-config
  scowl
  wordnet-base
)
gui=(
  fonts-dejavu-core
  libgl-dev
  qt6-base-dev
  qt6-multimedia-dev
)
test=(
  appstream
  dbus
  dbus-daemon
  dbus-x11
  dict
  libgmock-dev
  libglib2.0-bin
  libgtk-3-dev
  libgtest-dev
  openbox
  qt6-webengine-dev
  x11-utils
  x11-xkb-utils
  xauth
  xdotool
  xvfb
)
desktop=(
  firefox-esr
  mousepad
  xterm
)
fuzz=(
  clang
  libclang-rt-14-dev
  llvm
)
bench=(
  aspell
  aspell-en
  dict-wn
  dictd
  hunspell
  libbenchmark-dev
  time
  wordnet
)

profiles=("$@")
[ ${#profiles[@]} -gt 0 ] || profiles=(build gui test desktop fuzz bench)
packages=()
for profile in "${profiles[@]}"; do
  case "$profile" in
    build | gui | test | desktop | fuzz | bench) declare -n list="$profile"; packages+=("${list[@]}"); unset -n list ;;
    *) echo "install-deps: unknown profile \"$profile\" (build, gui, test, desktop, fuzz, bench)" >&2; exit 2 ;;
  esac
done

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
