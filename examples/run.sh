#!/usr/bin/env bash
# Builds tran and runs it with --summary on one bundled example (or on every
# one: "all") in out/<example>/, leaving the example folder itself (and its
# expected report) untouched, then says whether the report is the expected one
# beside the example. Further arguments replace --summary:
#
#   bash examples/run.sh [NAME | examples/NAME | all] [OPTION]...
#   bash examples/run.sh optimise-50-to-25 --check
#
# The build folder is build/ (or $TRAN_BUILD_DIR). An existing one is used as it
# is, with whatever generator and options it was configured with; a new one is
# configured with Ninja where it is installed. The runs go to out/ (or
# $TRAN_OUT_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TRAN_BUILD_DIR:-$root/build}
# The runs change folder: a relative build folder is taken from here.
case $build in /*) ;; *) build=$PWD/$build ;; esac

list_examples() {
  echo "examples in $root/examples:" >&2
  for dir in "$root"/examples/*/; do
    [ -f "$dir/tran.dat" ] && echo "  $(basename "$dir")" >&2
  done
  return 0
}

# NAME, examples/NAME, examples/NAME/ or any path ending in the name.
arg=${1:-quarter-wave-50-to-25}
[ $# -gt 0 ] && shift
options=("$@")
[ ${#options[@]} -gt 0 ] || options=(--summary)
arg=${arg%/}
if [ "$arg" = all ]; then
  examples=()
  for dir in "$root"/examples/*/; do
    [ -f "$dir/tran.dat" ] && examples+=("$(basename "$dir")")
  done
else
  example=${arg##*/}
  if [ -z "$example" ] || [ ! -f "$root/examples/$example/tran.dat" ]; then
    echo "no example '$arg'" >&2
    list_examples
    exit 2
  fi
  examples=("$example")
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

# Options that answer without a run write no report, and that is no failure.
writes_report=1
for option in "${options[@]}"; do
  case $option in
    --) break ;;
    --c | --ch | --che | --chec | --check | --he | --hel | --help | --v | --ve | --ver | \
      --vers | --versi | --versio | --version | -h* | -V*)
      writes_report=0 ;;
  esac
done

worst=0
for example in "${examples[@]}"; do
  work=${TRAN_OUT_DIR:-$root/out}/$example
  mkdir -p "$work"
  cp "$root/examples/$example/tran.dat" "$work/tran.dat"
  rm -f "$work/tran1.dat"
  echo "== $example: tran ${options[*]}"
  status=0
  (cd "$work" && "$tran" "${options[@]}") || status=$?
  if [ "$writes_report" -eq 1 ]; then
    echo "exit status $status; report: $work/tran1.dat"
  else
    echo "exit status $status"
  fi

  expected=$root/examples/$example/tran1.dat
  if [ "$writes_report" -eq 0 ]; then
    echo "(tran ${options[*]} writes no report)"
  elif [ ! -f "$expected" ]; then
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
  [ "$status" -le "$worst" ] || worst=$status
done
exit "$worst"
