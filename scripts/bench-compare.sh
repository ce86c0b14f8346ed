#!/usr/bin/env bash
# Side by side, in one run on one file: Quillframe's --render of a
# 24-megapixel RAW (colorchart.dng's Bayer data tiled to 6000 x 4000) to JPEG
# with a typical recipe, darktable-cli and rawtherapee-cli at comparable
# settings, and LibRaw's own full decode of the same file (dcraw_emu).
# Prints each median time and the ratios, and the machine's load average
# before and after (on a shared machine the ratios move with it).
#
# Installs darktable, rawtherapee and libraw-bin with apt-get when they are
# missing, so it is for a workstation only: CI never runs it.
#
# Usage: scripts/bench-compare.sh [--no-build] [runs]   (default 3 runs per program)
#   --no-build  times build/ as it is (built by hand, e.g. with fewer jobs);
#               otherwise the two programs it runs are built first
#               (QF_BUILD_JOBS caps the parallel compiles).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build=1
if [ "${1:-}" = "--no-build" ]; then
  build=0
  shift
fi
runs="${1:-3}"
export LC_ALL=C  # decimal points in the printed times

need=()
command -v darktable-cli >/dev/null || need+=(darktable)
command -v rawtherapee-cli >/dev/null || need+=(rawtherapee)
command -v dcraw_emu >/dev/null || need+=(libraw-bin)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get install -y --no-install-recommends "${need[@]}"
fi

[ "$build" -eq 0 ] || bash "$root/scripts/build.sh" --target quillframe bench_render
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$root/build/bench/bench_render" --write-dng "$work/big.dng"

# exposure, contrast, highlights -40, shadows +30, clarity 20, vibrance 15,
# a tone curve, sharpening 40, vignette -15
cat >"$work/recipe.json" <<'JSON'
{"exposure":0.3,"contrast":15,"highlights":-40,"shadows":30,"clarity":20,"vibrance":15,
 "curves":{"master":[{"x":0,"y":0},{"x":0.25,"y":0.22},{"x":0.75,"y":0.8},{"x":1,"y":1}],
           "red":[{"x":0,"y":0},{"x":1,"y":1}],"green":[{"x":0,"y":0},{"x":1,"y":1}],
           "blue":[{"x":0,"y":0},{"x":1,"y":1}]},
 "sharpening":40,"vignette":-15}
JSON

# The same intent in RawTherapee's profile terms.
cat >"$work/recipe.pp3" <<'PP3'
[Version]
AppVersion=5.9
Version=349

[Exposure]
Auto=false
Compensation=0.3
Contrast=15
CurveMode=Standard
Curve=3;0;0;0.25;0.22;0.75;0.8;1;1;

[Shadows & Highlights]
Enabled=true
Highlights=40
Shadows=30

[Local Contrast]
Enabled=true
Amount=0.2

[Vibrance]
Enabled=true
Pastels=15
Saturated=15

[Sharpening]
Enabled=true
Method=usm
Amount=200

[PCVignette]
Enabled=true
Strength=-0.3
PP3

# darktable: its default development of a RAW (exposure, filmic, colour
# calibration, sharpen) is the closest stand-in for the recipe.
mkdir -p "$work/dt"

loadBefore=$(cut -d' ' -f1-3 /proc/loadavg)
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
seconds() {  # prints the wall time in seconds of running "$@" once
  local t0 t1
  t0=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN {print b - a}'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

# The programs take turns within each round, so a change in the machine's
# load reaches all of them alike.
qs=() dts=() rts=() lrs=()
for i in $(seq "$runs"); do
  qs+=("$(seconds "$root/build/bin/quillframe" --render "$work/big.dng" "$work/q.jpg" "$work/recipe.json")")
  dts+=("$(seconds darktable-cli "$work/big.dng" "$work/dt.jpg" --core --configdir "$work/dt" --library :memory:)")
  rm -f "$work"/dt*.jpg
  rts+=("$(seconds rawtherapee-cli -Y -o "$work/rt.jpg" -j92 -p "$work/recipe.pp3" -c "$work/big.dng")")
  lrs+=("$(seconds dcraw_emu -T "$work/big.dng")")  # writes big.dng.tiff
  printf 'round %d: quillframe %.2f s, / darktable = %s, / LibRaw = %s (load %s)\n' "$i" "${qs[-1]}" \
    "$(ratio "${qs[-1]}" "${dts[-1]}")" "$(ratio "${qs[-1]}" "${lrs[-1]}")" "$(cut -d' ' -f1 /proc/loadavg)"
done
q=$(printf '%s\n' "${qs[@]}" | median)
dt=$(printf '%s\n' "${dts[@]}" | median)
rt=$(printf '%s\n' "${rts[@]}" | median)
lr=$(printf '%s\n' "${lrs[@]}" | median)

loadAfter=$(cut -d' ' -f1-3 /proc/loadavg)
printf 'quillframe --render   %6.2f s\n' "$q"
printf 'darktable-cli         %6.2f s   quillframe / darktable   = %s (goal <= 0.33)\n' "$dt" "$(ratio "$q" "$dt")"
printf 'rawtherapee-cli       %6.2f s   quillframe / rawtherapee = %s (goal < 1)\n' "$rt" "$(ratio "$q" "$rt")"
printf 'LibRaw full decode    %6.2f s   quillframe / LibRaw      = %s (goal <= 1.2)\n' "$lr" "$(ratio "$q" "$lr")"
printf 'load average          %s before, %s after\n' "$loadBefore" "$loadAfter"
