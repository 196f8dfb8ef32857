#!/usr/bin/env bash
# Builds tran and runs it on one bundled example in out/<example>/, leaving the
# example folder itself (and its expected report) untouched, then says whether
# the report is the expected one beside the example.
#
#   bash examples/run.sh [NAME | examples/NAME]      (default: quarter-wave-50-to-25)
#
# The build folder is build/ (or $TRAN_BUILD_DIR). An existing one is used as it
# is, with whatever generator and options it was configured with; a new one is
# configured with Ninja where it is installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TRAN_BUILD_DIR:-$root/build}

list_examples() {
  echo "examples in $root/examples:" >&2
  for dir in "$root"/examples/*/; do
    [ -f "$dir/tran.dat" ] && echo "  $(basename "$dir")" >&2
  done
  return 0
}

# NAME, examples/NAME, examples/NAME/ or any path ending in the name.
arg=${1:-quarter-wave-50-to-25}
arg=${arg%/}
example=${arg##*/}
if [ -z "$example" ] || [ ! -f "$root/examples/$example/tran.dat" ]; then
  echo "no example '${1:-}'" >&2
  list_examples
  exit 2
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if [ ! -f "$build/CMakeCache.txt" ]; then
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  cmake -S "$root" -B "$build" "${generator[@]}" >"$log" 2>&1 || {
    cat "$log" >&2
    echo "configuring $build failed" >&2
    exit 1
  }
fi
# --config counts only for a multi-configuration generator.
cmake --build "$build" --target tran --config RelWithDebInfo >"$log" 2>&1 || {
  cat "$log" >&2
  echo "building tran in $build failed" >&2
  exit 1
}

tran=$build/tran
[ -x "$tran" ] || tran=$build/RelWithDebInfo/tran

work=$root/out/$example
mkdir -p "$work"
cp "$root/examples/$example/tran.dat" "$work/tran.dat"
rm -f "$work/tran1.dat"
status=0
(cd "$work" && "$tran") || status=$?
echo "exit status $status; report: $work/tran1.dat"

expected=$root/examples/$example/tran1.dat
if [ ! -f "$expected" ]; then
  echo "no expected report beside the example"
elif [ ! -f "$work/tran1.dat" ]; then
  echo "no report was written; the expected one is examples/$example/tran1.dat"
  [ "$status" -ne 0 ] || status=1
elif cmp -s "$work/tran1.dat" "$expected"; then
  echo "the report matches the expected one (examples/$example/tran1.dat)"
else
  echo "the report DIFFERS from the expected one (examples/$example/tran1.dat)"
  [ "$status" -ne 0 ] || status=1
fi
exit $status
