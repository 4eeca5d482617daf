#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks that a desktop finds what it needs there:
# the program, its help pages, the application entry (checked by desktop-file-validate where
# it is installed), the icon, and the family file's MIME type (*.kfw, and the file's own magic
# bytes). Usage: dev/check_install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/kinweave share/kinweave/help/index.html share/kinweave/help/finder.html \
  share/applications/kinweave.desktop share/icons/hicolor/scalable/apps/kinweave.svg \
  share/mime/packages/kinweave.xml; do
  [ -e "$prefix/$f" ] || { echo "the install lacks $f"; exit 1; }
done
[ -x "$prefix/bin/kinweave" ] || { echo "the installed program cannot run"; exit 1; }
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/kinweave.desktop"
else
  echo "desktop-file-validate is not installed: the application entry was not validated"
fi
if command -v update-mime-database >/dev/null; then
  update-mime-database "$prefix/share/mime" >/dev/null 2>&1
  grep -q 'application/x-kinweave-family:\*\.kfw' "$prefix/share/mime/globs2" ||
    { echo "*.kfw does not map to the family file's type"; exit 1; }
  grep -q 'application/x-kinweave-family' "$prefix/share/mime/magic" ||
    { echo "the family file's magic is not known"; exit 1; }
else
  echo "update-mime-database is not installed: the MIME type was not compiled"
fi
echo "installed: program, help, application entry, icon and MIME type"
