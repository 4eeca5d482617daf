#!/usr/bin/env bash
# Draws the pictures of the help pages into help/images: the family card on the sample file
# (card.png) and every dialog template of resources/ (dialog-<id>.png), headless, through the
# test HelpScreens.DrawsTheCardAndEveryDialog. Rerun it whenever a dialog changes or a
# template is added; the pictures are drawn afresh each time.
# Usage: dev/help_screenshots.sh [BUILD_DIR]   (default build/dbg, built first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/dbg}
cmake --build "$build" -j3 --target kw_tests >/dev/null
images=$root/help/images
rm -f "$images"/dialog-*.png "$images"/card.png
mkdir -p "$images"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
KW_BACKEND=headless TMPDIR=$tmp KW_HELP_SHOTS=$images \
  "$build/kw_tests" --gtest_filter='HelpScreens.*' --gtest_brief=0
# Fewer colours keep the pictures small where ImageMagick is installed; the dialogs use only a
# handful of colours.
if convert -version 2>/dev/null | grep -q ImageMagick; then
  for f in "$images"/*.png; do
    convert "$f" -strip -colors 64 PNG8:"$f.tmp" && mv "$f.tmp" "$f"
  done
fi
echo "$(ls "$images" | wc -l) pictures in $images"
