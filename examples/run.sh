#!/usr/bin/env bash
# Builds tran and runs it on one bundled example in out/<example>/, leaving the
# example folder itself (and its expected report) untouched.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
example=${1:-quarter-wave-50-to-25}
[ -f "$root/examples/$example/tran.dat" ] || { echo "no example '$example' in $root/examples" >&2; exit 2; }
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" --target tran >/dev/null
work="$root/out/$example"
mkdir -p "$work"
cp "$root/examples/$example/tran.dat" "$work/tran.dat"
status=0
(cd "$work" && "$root/build/tran") || status=$?
echo "exit status $status; report: $work/tran1.dat"
exit $status
