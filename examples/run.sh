#!/usr/bin/env bash
# Builds tran and runs it with --summary on one bundled example (or on every
# one: "all") in out/<example>/, leaving the example folder itself (and its
# expected report) untouched, then says whether the report is the one beside
# the example that belongs to the options (field-tran1.dat for --model field).
# An example of a part (a part.toml instead of a tran.dat) runs with --part,
# under the field model unless --model says otherwise; its tran1.dat is the
# field model's. Further arguments replace --summary:
#
#   bash examples/run.sh [NAME | examples/NAME | all] [OPTION]...
#   bash examples/run.sh optimise-50-to-25 --check
#
# The build folder is build/ (or $TRAN_BUILD_DIR). An existing one is used as it
# is, with whatever generator and options it was configured with; a new one is
# configured with Ninja where it is installed, after offering to install the
# Debian packages that are missing (.ci/install-packages), and for the program
# alone where configuring with the tests fails. The runs go to out/ (or
# $TRAN_OUT_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TRAN_BUILD_DIR:-$root/build}
# The runs change folder: a relative build folder is taken from here.
case $build in /*) ;; *) build=$PWD/$build ;; esac

list_examples() {
  echo "examples in $root/examples:" >&2
  for dir in "$root"/examples/*/; do
    [ -f "$dir/tran.dat" ] || [ -f "$dir/part.toml" ] && echo "  $(basename "$dir")" >&2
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
    [ -f "$dir/tran.dat" ] || [ -f "$dir/part.toml" ] && examples+=("$(basename "$dir")")
  done
else
  example=${arg##*/}
  if [ -z "$example" ] || { [ ! -f "$root/examples/$example/tran.dat" ] &&
    [ ! -f "$root/examples/$example/part.toml" ]; }; then
    echo "no example '$arg'" >&2
    list_examples
    exit 2
  fi
  examples=("$example")
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if [ ! -f "$build/CMakeCache.txt" ]; then
  # What the whole program and its tests need from Debian's archive: installed
  # when the user agrees on a terminal, else named.
  installer=$root/.ci/install-packages
  if missing=$(bash "$installer" --check 2>/dev/null); [ -n "$missing" ]; then
    echo "tran's build and tests need Debian packages that this machine lacks: $missing"
    answer=n
    if [ -t 0 ] && [ -t 1 ]; then
      read -r -p "install them now with apt-get (sudo may ask for your password)? [Y/n] " answer
      answer=${answer:-y}
    fi
    case $answer in
      [yY]*) bash "$installer" || echo "installing failed; building with what there is" ;;
      *) echo "(bash .ci/install-packages installs them; building with what there is)" ;;
    esac
  fi
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  # The configure messages stay in view: they say what the build leaves out.
  if ! cmake -S "$root" -B "$build" "${generator[@]}"; then
    # Most often the tests' packages are missing: the program alone then.
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
    echo "configuring $build with the tests failed (above); configuring the program alone" >&2
    cmake -S "$root" -B "$build" "${generator[@]}" -DBUILD_TESTING=OFF || {
      echo "configuring $build failed" >&2
      exit 1
    }
  fi
fi
# --config counts only for a multi-configuration generator.
cmake --build "$build" --target tran --config RelWithDebInfo >"$log" 2>&1 || {
  cat "$log" >&2
  echo "building tran in $build failed" >&2
  exit 1
}

tran=$build/tran
[ -x "$tran" ] || tran=$build/RelWithDebInfo/tran

# The long options of tran (":" takes a value), to read the options as tran
# does, a unique prefix included.
long_options=(help version check summary touchstone: touchstone-reference: sweep: plot: model:
  design start: min-inner-diameter: min-gap: min-length: max-total-length: save-problem: part: save-part:
  tolerance: samples: seed: goal: json: conductivity: metal: directory:)
# The full entry ("name" or "name:") of the long option NAME (or a unique
# prefix of it); nothing when there is none.
long_option() {
  local entry found=
  for entry in "${long_options[@]}"; do
    if [ "${entry%:}" = "$1" ]; then echo "$entry"; return; fi
    case ${entry%:} in "$1"*) [ -z "$found" ] && found=$entry || found=ambiguous ;; esac
  done
  [ "$found" = ambiguous ] || echo "$found"
}

# Which report the options give: none for options that answer without a run
# (no failure), the field model's beside the example (field-tran1.dat) for
# --model field, none bundled for options that change the structure or the
# folder, else tran1.dat.
writes_report=1
model=classic
model_given=0
changed=
for ((k = 0; k < ${#options[@]}; k++)); do
  option=${options[k]}
  case $option in
    --) break ;;
    --*)
      name=${option#--}
      value=
      case $name in *=*) value=${name#*=}; name=${name%%=*} ;; esac
      entry=$(long_option "$name")
      if [ "${entry%:}" != "$entry" ] && [ "$option" = "--$name" ]; then
        k=$((k + 1))
        value=${options[k]:-}
      fi
      case ${entry%:} in
        help | version | check) writes_report=0 ;;
        model) model=$value; model_given=1 ;;
        design | start | min-* | max-total-length | conductivity | metal | directory)
          changed="$changed --${entry%:}" ;;
      esac
      ;;
    -*)
      case $option in
        -h* | -V*) writes_report=0 ;;
        -C*) changed="$changed -C" ;;
      esac
      ;;
  esac
done

worst=0
for example in "${examples[@]}"; do
  work=${TRAN_OUT_DIR:-$root/out}/$example
  mkdir -p "$work"
  rm -f "$work/tran1.dat"
  run=("${options[@]}")
  expected_name=tran1.dat
  if [ -f "$root/examples/$example/part.toml" ]; then
    cp "$root/examples/$example/part.toml" "$work/part.toml"
    run=(--part part.toml "${options[@]}")
    [ "$model_given" -eq 1 ] && [ "$model" = classic ] && expected_name=classic-tran1.dat
  else
    cp "$root/examples/$example/tran.dat" "$work/tran.dat"
    [ "$model" = field ] && expected_name=field-tran1.dat
  fi
  echo "== $example: tran ${run[*]}"
  status=0
  (cd "$work" && "$tran" "${run[@]}") || status=$?
  if [ "$writes_report" -eq 1 ]; then
    echo "exit status $status; report: $work/tran1.dat"
  else
    echo "exit status $status"
  fi

  expected=$root/examples/$example/$expected_name
  if [ "$writes_report" -eq 0 ]; then
    echo "(tran ${options[*]} writes no report)"
  elif [ -n "$changed" ]; then
    echo "(no report is bundled for${changed}: nothing to compare with)"
  elif [ ! -f "$expected" ]; then
    echo "no expected report for --model $model beside the example ($expected_name)"
  elif [ ! -f "$work/tran1.dat" ]; then
    echo "no report was written; the expected one is examples/$example/$expected_name"
    [ "$status" -ne 0 ] || status=1
  elif cmp -s "$work/tran1.dat" "$expected"; then
    echo "the report matches the expected one (examples/$example/$expected_name)"
  else
    echo "the report DIFFERS from the expected one (examples/$example/$expected_name)"
    [ "$status" -ne 0 ] || status=1
  fi
  [ "$status" -le "$worst" ] || worst=$status
done
exit "$worst"
