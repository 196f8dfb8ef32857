#!/usr/bin/env bash
# Builds tran and runs it with --summary on one bundled example (or on every
# one: "all") in out/<example>/, leaving the example folder itself (and its
# expected report) untouched. Further arguments replace --summary:
#   bash examples/run.sh optimise-50-to-25 --check
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
example=${1:-quarter-wave-50-to-25}
[ $# -gt 0 ] && shift
options=("$@")
[ ${#options[@]} -gt 0 ] || options=(--summary)
if [ "$example" = all ]; then
  examples=()
  for dir in "$root"/examples/*/; do examples+=("$(basename "$dir")"); done
else
  [ -f "$root/examples/$example/tran.dat" ] || { echo "no example '$example' in $root/examples" >&2; exit 2; }
  examples=("$example")
fi
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" --target tran >/dev/null
worst=0
for example in "${examples[@]}"; do
  work="$root/out/$example"
  mkdir -p "$work"
  cp "$root/examples/$example/tran.dat" "$work/tran.dat"
  echo "== $example: tran ${options[*]}"
  status=0
  (cd "$work" && "$root/build/tran" "${options[@]}") || status=$?
  echo "exit status $status; report: $work/tran1.dat"
  [ $status -le $worst ] || worst=$status
done
exit $worst
