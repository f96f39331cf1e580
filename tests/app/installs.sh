#!/usr/bin/env bash
# installs.sh SOURCE BUILD ENTRY: cmake --install of BUILD into a fresh prefix holds both
# programs, the desktop entry ENTRY (the source's, valid, naming an installed program and icon;
# its types are the format table's, tests/io/test_mFormats.cpp), the metainfo (valid, for the
# same desktop entry and types), the icon at every hicolor size and scalable, the manual page,
# the textures and the licence; the installed window runs.
set -euo pipefail
src=$1 build=$2 entry_source=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "installs: $*" >&2; exit 1; }

entry=$prefix/share/applications/$(basename "$entry_source")
id=$(basename "$entry_source" .desktop)
metainfo=$prefix/share/metainfo/$id.metainfo.xml
for f in bin/pixmoor bin/pixmoor-cli "share/applications/$id.desktop" \
         "share/metainfo/$id.metainfo.xml" "share/icons/hicolor/scalable/apps/$id.svg" \
         share/man/man1/pixmoor-cli.1 share/doc/pixmoor/LICENSE; do
  [ -s "$prefix/$f" ] || fail "$f not installed"
done
for size in 16 22 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x$size/apps/$id.png
  [ -s "$icon" ] || fail "no $size x $size icon"
  # The PNG header's width and height.
  [ "$(od -An -tx1 -j16 -N8 "$icon" | tr -d ' \n')" = "$(printf '%08x%08x' "$size" "$size")" ] ||
    fail "the ${size}x$size icon is not $size x $size"
done
[ -x "$prefix/bin/pixmoor" ] && [ -x "$prefix/bin/pixmoor-cli" ] || fail "programs not executable"
ls "$prefix"/share/pixmoor/textures/*.bmp >/dev/null 2>&1 || fail "no textures installed"
cmp -s "$src/LICENSE" "$prefix/share/doc/pixmoor/LICENSE" || fail "LICENSE differs"

cmp -s "$src/$entry_source" "$entry" || fail "desktop entry differs from $entry_source"
desktop-file-validate "$entry" || fail "desktop entry not valid"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ -x "$prefix/bin/${exec_line%% *}" ] || fail "Exec=$exec_line names no installed program"
[ "$(sed -n 's/^Icon=//p' "$entry")" = "$id" ] || fail "Icon is not the installed $id"

appstreamcli validate --no-net "$metainfo" >/dev/null || {
  appstreamcli validate --no-net "$metainfo"; fail "metainfo not valid"; }
grep -q "<id>$id</id>" "$metainfo" || fail "metainfo id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "metainfo launches no $id.desktop"
types=$(sed -n 's/^MimeType=//p' "$entry" | tr ';' '\n' | sed '/^$/d')
media=$(sed -n 's/.*<mediatype>\(.*\)<\/mediatype>.*/\1/p' "$metainfo")
[ "$types" = "$media" ] || fail "metainfo media types differ from the desktop entry's"

"$prefix/bin/pixmoor" --version | grep -q 'GPL-3.0-or-later' || fail "installed pixmoor --version"
"$prefix/bin/pixmoor-cli" --version | grep -q 'GPL-3.0-or-later' || fail "installed pixmoor-cli --version"
echo "installs: everything in place under a fresh prefix"
