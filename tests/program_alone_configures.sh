#!/usr/bin/env bash
# The program alone configures as the README says: without the tests'
# packages (GoogleTest, Google Benchmark) whatever else is installed, and
# without any optional library, when configuring then names what the build
# leaves out. Configures only, in scratch folders.
set -euo pipefail
source=$1
generator=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
alone=(-DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
cmake -S "$source" -B "$scratch/alone" -G "$generator" "${alone[@]}" >"$scratch/alone.log" 2>&1 || {
  cat "$scratch/alone.log"
  echo "the program alone does not configure"
  exit 1
}
bare=(-DCMAKE_DISABLE_FIND_PACKAGE_NLopt=ON -DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_Eigen3=ON)
cmake -S "$source" -B "$scratch/bare" -G "$generator" "${alone[@]}" "${bare[@]}" \
  >"$scratch/bare.log" 2>&1 || {
  cat "$scratch/bare.log"
  echo "the program alone does not configure without the optional libraries"
  exit 1
}
tr -s ' \n' ' ' <"$scratch/bare.log" | grep -q 'tran is built without --json .*--design' || {
  cat "$scratch/bare.log"
  echo "configuring does not say what the build leaves out"
  exit 1
}
echo "the program alone configures, and says what it leaves out"
