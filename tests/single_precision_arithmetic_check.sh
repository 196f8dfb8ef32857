#!/usr/bin/env bash
# Every operation of the model, the driver and the optimiser is carried at
# extended precision and rounded only where a value is stored; an operation
# of two single values computes in single precision and is a defect. This asks
# clang's syntax tree for every arithmetic operator of type float (a negation
# is exact and not counted). The one allowed is the generator's S - trunc(S),
# which is exact too.
set -euo pipefail
root=$1
cd "$root"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
files=($(find base io model structure display optim problem plot output design cli -name "*.cpp" | sort))
for f in "${files[@]}"; do
  (clang++ -std=c++20 -I. -fsyntax-only -Xclang -ast-dump -Xclang -ast-dump-filter -Xclang tran:: \
     "$f" 2>/dev/null |
   grep -E "(BinaryOperator|CompoundAssignOperator).*'float' '([-+*/]|\+=|-=|\*=|/=)'" \
     > "$out/$(echo "$f" | tr / _)" || true) &
done
wait
found=0
for f in "${files[@]}"; do
  hits=$(cat "$out/$(echo "$f" | tr / _)")
  if [ "$f" = optim/random_generator.cpp ]; then
    hits=$(printf '%s\n' "$hits" | grep -v "'float' '-'" || true)
  fi
  if [ -n "$hits" ]; then
    echo "$f: arithmetic in single precision:"
    printf '%s\n' "$hits"
    found=1
  fi
done
exit $found
