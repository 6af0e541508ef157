#!/usr/bin/env bash
# What installing the game's .deb brings along on a bare system: the package is built with CPack
# from a build folder, and apt resolves it against an empty package status (as in a fresh
# chroot that has nothing installed), recommendations left out. Prints the packages pulled in
# (the game's included), their installed size, and whether any is part of FFmpeg or GStreamer.
#   tools/bench-peers/deb-closure.sh [build folder]   (default: build/default, already built)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build/default}
for tool in cpack apt-get dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done
[ -f "$build/CPackConfig.cmake" ] || { echo "no CPack configuration in $build (build it first)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work/deb") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/deb/*.deb)
echo "package: $(basename "$deb")"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"

: >"$work/status"
apt-get -s -q -o Dir::State::status="$work/status" -o APT::Install-Recommends=false \
  install "$deb" >"$work/simulate.log" 2>&1 || { cat "$work/simulate.log"; exit 1; }
awk '$1 == "Inst" {print $2}' "$work/simulate.log" | sort -u >"$work/closure"
# Installed sizes from the archive's records (KiB); the game's own from its .deb.
kib=0
while read -r pkg; do
  if [ "$pkg" = "$(dpkg-deb -f "$deb" Package)" ]; then
    size=$(dpkg-deb -f "$deb" Installed-Size)
  else
    size=$(apt-cache show --no-all-versions "$pkg" 2>/dev/null | awk '/^Installed-Size:/ {print $2; exit}')
  fi
  kib=$((kib + ${size:-0}))
done <"$work/closure"
echo "closure: $(wc -l <"$work/closure") packages, $((kib / 1024)) MB installed"
media=$(grep -E '^(libav|libsw|libpostproc|ffmpeg|gstreamer|libgst)' "$work/closure" | tr '\n' ' ' || true)
echo "FFmpeg or GStreamer packages: ${media:-none}"
