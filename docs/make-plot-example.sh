#!/usr/bin/env bash
# Makes the README's pictures from the current program: `tran --plot` on
# examples/optimise-50-to-25 gives docs/plot-example.svg, which rsvg-convert
# (Debian: librsvg2-bin) renders as docs/plot-example.png; the same with the
# tolerance analysis of the README's section on it gives
# docs/tolerance-example.png, the drawing of its design on a grid of
# 0.01 mm docs/drawing-example.png; `tran --tdr` on examples/transition-50-to-75
# gives docs/tdr-example.png. The program is the
# one in the build folder build/ (or $TRAN_BUILD_DIR), built here first.
#
#   bash docs/make-plot-example.sh
#
# The test suite checks that docs/plot-example.svg is what the program draws.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TRAN_BUILD_DIR:-$root/build}
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing (librsvg2-bin)" >&2; exit 1; }
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target tran >/dev/null
tran=$build/tran
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/examples/optimise-50-to-25/tran.dat" "$work/"
(cd "$work" && TRAN_THREADS=1 "$tran" --plot plot.svg)
cp "$work/plot.svg" "$root/docs/plot-example.svg"
rsvg-convert --background-color white -o "$root/docs/plot-example.png" "$root/docs/plot-example.svg"
(cd "$work" && TRAN_THREADS=1 "$tran" --plot tolerance.svg --tolerance 0.02,0.02,0.02 --goal 33 \
  >/dev/null)
rsvg-convert --background-color white -o "$root/docs/tolerance-example.png" "$work/tolerance.svg"
(cd "$work" && "$tran" --design --round 0.01 --drawing drawing.svg >/dev/null)
rsvg-convert --background-color white -o "$root/docs/drawing-example.png" "$work/drawing.svg"
cp "$root/examples/transition-50-to-75/tran.dat" "$work/"
(cd "$work" && "$tran" --tdr tdr.svg --rise-time 100)
rsvg-convert --background-color white -o "$root/docs/tdr-example.png" "$work/tdr.svg"
echo "wrote docs/plot-example.svg, docs/plot-example.png, docs/tolerance-example.png," \
  "docs/drawing-example.png and docs/tdr-example.png"
