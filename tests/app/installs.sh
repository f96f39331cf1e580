#!/usr/bin/env bash
# installs.sh SOURCE BUILD: cmake --install of BUILD into a fresh prefix holds both programs,
# the desktop entry (valid, naming an installed program and icon, for every type Open reads),
# the icon, the manual page, the textures and the licence; the installed window runs.
set -euo pipefail
src=$1 build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "installs: $*" >&2; exit 1; }

for f in bin/pixmoor bin/pixmoor-cli share/applications/pixmoor.desktop \
         share/icons/hicolor/scalable/apps/pixmoor.svg share/man/man1/pixmoor-cli.1 \
         share/doc/pixmoor/LICENSE; do
  [ -s "$prefix/$f" ] || fail "$f not installed"
done
[ -x "$prefix/bin/pixmoor" ] && [ -x "$prefix/bin/pixmoor-cli" ] || fail "programs not executable"
ls "$prefix"/share/pixmoor/textures/*.bmp >/dev/null 2>&1 || fail "no textures installed"
cmp -s "$src/LICENSE" "$prefix/share/doc/pixmoor/LICENSE" || fail "LICENSE differs"

entry=$prefix/share/applications/pixmoor.desktop
desktop-file-validate "$entry" || fail "desktop entry not valid"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ -x "$prefix/bin/${exec_line%% *}" ] || fail "Exec=$exec_line names no installed program"
[ "$(sed -n 's/^Icon=//p' "$entry")" = pixmoor ] || fail "Icon is not the installed pixmoor.svg"
for type in image/bmp image/gif image/jpeg image/png image/tiff image/webp image/avif image/heic \
  image/heif image/jxl; do
  grep -q "^MimeType=.*$type;" "$entry" || fail "MimeType lacks $type"
done

"$prefix/bin/pixmoor" --version | grep -q 'GPL-3.0-or-later' || fail "installed pixmoor --version"
"$prefix/bin/pixmoor-cli" --version | grep -q 'GPL-3.0-or-later' || fail "installed pixmoor-cli --version"
echo "installs: everything in place under a fresh prefix"
