#!/usr/bin/env bash
# Installs the build into a scratch prefix and runs the installed program on
# every installed example: its report must be the expected one beside it,
# byte for byte. Also checks that the README is installed with them, and the
# man page, when the second argument is "man-page", with every option of
# tran --help.
set -euo pipefail
build=$1
man_page=${2:-}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
docs=$prefix/share/doc/tran
[ -x "$prefix/bin/tran" ] || { echo "no program at bin/tran"; exit 1; }
[ -f "$docs/README.md" ] || { echo "no README at share/doc/tran"; exit 1; }
[ ! -e "$docs/examples/run.sh" ] || { echo "examples/run.sh was installed"; exit 1; }
# Every link of the installed README to a file leads to an installed file.
links=$(grep -o '](\([^)#]*\))' "$docs/README.md" | sed 's/^](//; s/)$//' | grep -v '://' || true)
for link in $links; do
  [ -e "$docs/$link" ] || { echo "the installed README links to $link, which is not installed"; exit 1; }
done
if [ "$man_page" = man-page ]; then
  page=$prefix/share/man/man1/tran.1
  [ -f "$page" ] || { echo "no man page at share/man/man1/tran.1"; exit 1; }
  if command -v man >/dev/null; then
    shown=$(MANPATH=$prefix/share/man MANWIDTH=100 man tran 2>/dev/null | sed 's/\x08.//g')
    for option in $("$prefix/bin/tran" --help | grep -o -- '--[a-z-]*' | sort -u); do
      grep -q -- "$option" <<<"$shown" || { echo "man tran does not show $option"; exit 1; }
    done
  fi
fi
count=0
failed=0
for example in "$docs"/examples/*/; do
  name=$(basename "$example")
  [ -f "$example/tran.dat" ] || continue  # a part's example (--part)
  work=$prefix/run/$name
  mkdir -p "$work"
  cp "$example/tran.dat" "$work/"
  status=0
  (cd "$work" && "$prefix/bin/tran" >/dev/null 2>&1 </dev/null) || status=$?
  if [ "$status" -ne 0 ] || ! cmp -s "$work/tran1.dat" "$example/tran1.dat"; then
    echo "$name: exit status $status, report differs from the expected one"
    failed=1
  fi
  count=$((count + 1))
done
[ "$count" -gt 0 ] || { echo "no examples installed"; exit 1; }
echo "$count installed examples, each report as expected"
exit $failed
