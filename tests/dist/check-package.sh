#!/usr/bin/env bash
# Makes the Debian package of this build, unpacks it into a scratch root with
# dpkg -x and checks what it holds: exactly the files an install puts on a
# desktop, icons at their sizes, and dependencies computed from the binary.
# usage: check-package.sh CPACK BUILD_DIR
set -euo pipefail
cpack=$1
build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >/dev/null
debs=("$scratch"/out/tornalux_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one tornalux_*.deb, got: ${debs[*]}"
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = tornalux ] || fail "package name"
# dpkg-shlibdeps wrote this line from the libraries the binary links; the
# build adds FFmpeg's, which the binary loads itself when it first decodes.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libqt6widgets6 libavcodec libavformat libswresample libavutil libsdl2 libsqlite3 libtag; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library"
done

root=$scratch/root
dpkg -x "$deb" "$root"
id=org.kelbrandt.tornalux
expected=(usr/bin/tornalux
  "usr/share/applications/$id.desktop"
  "usr/share/metainfo/$id.metainfo.xml"
  "usr/share/icons/hicolor/scalable/apps/$id.svg"
  usr/share/doc/tornalux/copyright
  usr/share/doc/tornalux/changelog.gz
  usr/share/man/man1/tornalux.1.gz)
sizes=(16 24 32 48 64 128 256)
for size in "${sizes[@]}"; do
  expected+=("usr/share/icons/hicolor/${size}x$size/apps/$id.png")
done
actual=$(cd "$root" && find . -type f -printf '%P\n' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$actual" = "$wanted" ] || fail "file list differs:"$'\n'"$(diff <(echo "$wanted") <(echo "$actual"))"

file -b "$root/usr/bin/tornalux" | grep -q 'ELF.*executable.*stripped' || fail "binary: $(file -b "$root/usr/bin/tornalux")"
[ -x "$root/usr/bin/tornalux" ] || fail "binary not executable"
# Hardened as Debian's own packages are, without the compiler's notes.
sections=$(LC_ALL=C readelf -S -W "$root/usr/bin/tornalux")
[[ $sections != *" .comment "* ]] || fail "the binary keeps its .comment section"
dynamic=$(LC_ALL=C readelf -d "$root/usr/bin/tornalux")
[[ $dynamic == *BIND_NOW* && $dynamic == *PIE* ]] || fail "not a PIE bound at start:"$'\n'"$dynamic"
LC_ALL=C readelf -l "$root/usr/bin/tornalux" | grep -q GNU_RELRO || fail "no read-only relocations"
# The program names the version the package has.
said=$("$root/usr/bin/tornalux" --version)
[ "$said" = "tornalux $(dpkg-deb -f "$deb" Version)" ] || fail "--version says: $said"
# Compressed without a name or a time, so the same sources give the same package.
for gz in usr/share/doc/tornalux/changelog.gz usr/share/man/man1/tornalux.1.gz; do
  header=$(file -b "$root/$gz")
  [[ $header != *was* && $header != *"last modified"* ]] || fail "$gz: $header"
done
# FFmpeg and the hundred libraries it brings are not mapped at start-up.
needed=$(LC_ALL=C readelf -d "$root/usr/bin/tornalux" | grep NEEDED || true)
[[ $needed != *libav* && $needed != *libswresample* ]] || fail "the binary links FFmpeg:"$'\n'"$needed"
for size in "${sizes[@]}"; do
  file -b "$root/usr/share/icons/hicolor/${size}x$size/apps/$id.png" | grep -q "PNG image data, $size x $size," ||
    fail "icon ${size}x$size has another size"
done
# The launcher starts the installed binary and shows the installed icon.
grep -qx 'Exec=tornalux' "$root/usr/share/applications/$id.desktop" || fail "Exec line"
grep -qx "Icon=$id" "$root/usr/share/applications/$id.desktop" || fail "Icon line"
echo "OK: $(basename "$deb"), ${#expected[@]} files"
