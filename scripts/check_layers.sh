#!/usr/bin/env bash
# Keeps the folders in layers: each folder includes only from the folders listed for it.
# The product's order, lowest first: util → lexical → morph → engine → suggest → window →
# {qt, api}; desktop/ (the desktop lookup's logic) stands on window; platform/ (the
# interfaces of the platform services) stands on lexical only, and its implementations
# beside it. Tests (*_test.cc) may also use the test helpers.
# Prints each include out of order and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

lexical="util lexical"
engine="$lexical morph engine"
window="$engine platform suggest window"
declare -A may=(
  [src/util]="util"                [src/lexical]="$lexical"           [src/morph]="$lexical morph"
  [src/dict]="util dict"
  [src/engine]="$engine"           [src/suggest]="$engine platform suggest"
  [src/window]="$window"           [src/desktop]="$window desktop"    [src/api]="$window api"            [src/builder]="$engine suggest builder platform/linux"
  [src/platform]="$lexical"        [src/platform/linux]="$lexical platform platform/linux"
  [src/platform/linux/x11_tests]="$window desktop platform platform/linux platform/linux/x11_tests"
  [src/platform/testing]="$lexical platform platform/testing"
  [src/qt]="$window desktop platform/linux qt"  [src/qt/audio]="$lexical qt"  [src/qt/html]="$lexical qt qt/html"
  [src/qt/testing]=""              [src/api/shared]="$window api desktop platform/linux qt api/shared"
  [tests]="$engine tests"          [tests/desktop]="$lexical desktop platform platform/linux tests/desktop"
  [tools]="$window builder desktop platform/linux dict tools"
  [tools/main]="$window builder desktop platform/linux qt tools"
  [fuzz]="$window api desktop dict tests"       [fuzz/replay]=""    [bench]="$window desktop platform/linux tests platform/testing"
)
status=0
for dir in $(find src tools tests fuzz bench -name '*.cc' -printf '%h\n' | sort -u); do
  [ -n "${may[$dir]+set}" ] || { echo "$dir: no rule in scripts/check_layers.sh"; status=1; continue; }
  for file in "$dir"/*.cc "$dir"/*.h; do
    [ -e "$file" ] || continue
    allowed=" ${may[$dir]} "
    [[ "$file" == *_test.cc ]] && allowed+="tests platform/testing qt/testing "
    # A name without a folder is a file of the same folder or a public header (include/).
    for folder in $(sed -n 's|^#include "\(.*\)/[^/]*"$|\1|p' "$file"); do
      [[ "$allowed" == *" $folder "* ]] || { echo "$file includes from $folder/"; status=1; }
    done
  done
done
[ "$status" = 0 ] && echo "check_layers: every include follows the layers"
exit "$status"
