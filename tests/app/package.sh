#!/usr/bin/env bash
# package.sh BUILD VERSION: CPack makes pixmoor_VERSION_ARCH.deb from BUILD (as make package
# does) with its dependencies found by dpkg-shlibdeps; unpacked into a throwaway root, it holds
# everything under /usr, the programs run from there, and the textures lie where the program
# looks for them (share/pixmoor/textures beside its bin/, app/mTexturize).
set -euo pipefail
build=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$work/out/pixmoor_${version}_$(dpkg --print-architecture).deb
[ -s "$deb" ] || fail "no $(basename "$deb"): $(ls "$work/out")"

info=$(dpkg-deb -I "$deb")
field() { sed -n "s/^ $1: //p" <<<"$info"; }
[ "$(field Package)" = pixmoor ] || fail "package name"
[ "$(field Version)" = "$version" ] || fail "version $(field Version)"
for lib in libc6 libqt6widgets6 libjpeg62-turbo libpng16-16; do
  grep -q "\b$lib\b" <<<"$(field Depends)" || fail "Depends lacks $lib: $(field Depends)"
done
grep -q qt6-wayland <<<"$(field Recommends)" || fail "Recommends lacks qt6-wayland"

root=$work/root
dpkg -x "$deb" "$root"
[ -z "$(find "$root" -mindepth 1 -maxdepth 1 ! -name usr)" ] || fail "files outside /usr"
for f in bin/pixmoor bin/pixmoor-cli share/applications/io.github.pixmoor.Pixmoor.desktop \
         share/metainfo/io.github.pixmoor.Pixmoor.metainfo.xml \
         share/icons/hicolor/scalable/apps/io.github.pixmoor.Pixmoor.svg \
         share/icons/hicolor/16x16/apps/io.github.pixmoor.Pixmoor.png \
         share/man/man1/pixmoor-cli.1 share/doc/pixmoor/LICENSE; do
  [ -s "$root/usr/$f" ] || fail "/usr/$f not in the package"
done
ls "$root/usr/bin/../share/pixmoor/textures/"*.bmp >/dev/null 2>&1 || fail "no textures beside bin/"
"$root/usr/bin/pixmoor" --version | grep -q "^pixmoor $version" || fail "pixmoor --version"
"$root/usr/bin/pixmoor-cli" --version | grep -q "$version" || fail "pixmoor-cli --version"
echo "package: $(basename "$deb") installs and runs"
