#!/usr/bin/env bash
# installs.sh SOURCE BUILD ENTRY: cmake --install of BUILD into a fresh prefix holds both
# programs, the desktop entry ENTRY (the source's, valid, naming an installed program and icon;
# its types are the format table's, tests/io/test_mFormats.cpp), the icon, the manual page, the
# textures and the licence; the installed window runs.
set -euo pipefail
src=$1 build=$2 entry_source=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "installs: $*" >&2; exit 1; }

entry=$prefix/share/applications/$(basename "$entry_source")
for f in bin/pixmoor bin/pixmoor-cli "share/applications/$(basename "$entry_source")" \
         share/icons/hicolor/scalable/apps/pixmoor.svg share/man/man1/pixmoor-cli.1 \
         share/doc/pixmoor/LICENSE; do
  [ -s "$prefix/$f" ] || fail "$f not installed"
done
[ -x "$prefix/bin/pixmoor" ] && [ -x "$prefix/bin/pixmoor-cli" ] || fail "programs not executable"
ls "$prefix"/share/pixmoor/textures/*.bmp >/dev/null 2>&1 || fail "no textures installed"
cmp -s "$src/LICENSE" "$prefix/share/doc/pixmoor/LICENSE" || fail "LICENSE differs"

cmp -s "$src/$entry_source" "$entry" || fail "desktop entry differs from $entry_source"
desktop-file-validate "$entry" || fail "desktop entry not valid"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ -x "$prefix/bin/${exec_line%% *}" ] || fail "Exec=$exec_line names no installed program"
[ "$(sed -n 's/^Icon=//p' "$entry")" = pixmoor ] || fail "Icon is not the installed pixmoor.svg"

"$prefix/bin/pixmoor" --version | grep -q 'GPL-3.0-or-later' || fail "installed pixmoor --version"
"$prefix/bin/pixmoor-cli" --version | grep -q 'GPL-3.0-or-later' || fail "installed pixmoor-cli --version"
echo "installs: everything in place under a fresh prefix"
