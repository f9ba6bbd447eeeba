#!/usr/bin/env bash
# The floors at link level: fails when a library uses a symbol (calls a function, reads a variable)
# that only a library of a higher floor defines. The includes' check (tests/check_floors.cmake) lets
# such a call through when a lower floor declares what a higher one defines, a member function of a
# record say; and a linker that meets the libraries in their order resolves it only when the higher
# floor's object happens to be pulled in for another reason.
# Run: check_links.sh NM FLOOR... with the floors from the lowest up, each a ':'-separated list of
# the static libraries that stand side by side on it (and may call each other).
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 NM FLOOR..." >&2
  exit 2
fi
nm=$1
shift
floors=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The external symbols a library defines, and those it uses without defining them; one a line,
# sorted, mangled (a demangled name may hold spaces).
lf_defined() {
  "$nm" -P -g --defined-only "$1" | awk 'NF >= 2 && $1 !~ /:$/ {print $1}' | LC_ALL=C sort -u
}
lf_used() {
  "$nm" -P -g --undefined-only "$1" | awk 'NF >= 2 && $2 == "U" {print $1}' | LC_ALL=C sort -u
}

# What each floor defines, and what every floor up to it defines; its libraries' names.
: >"$work/up_to"
names=()
for i in "${!floors[@]}"; do
  IFS=: read -r -a libraries <<<"${floors[$i]}"
  names[i]=$(for library in "${libraries[@]}"; do basename "$library"; done | paste -sd' ')
  for library in "${libraries[@]}"; do
    if [ ! -f "$library" ]; then
      echo "check_links: no library $library" >&2
      exit 2
    fi
    lf_defined "$library"
  done | LC_ALL=C sort -u >"$work/defined_$i"
  LC_ALL=C sort -u "$work/up_to" "$work/defined_$i" -o "$work/up_to_$i"
  cp "$work/up_to_$i" "$work/up_to"
done

demangle=cat
if command -v c++filt >/dev/null; then demangle=c++filt; fi

violations=0
for i in "${!floors[@]}"; do
  IFS=: read -r -a libraries <<<"${floors[$i]}"
  for library in "${libraries[@]}"; do
    lf_used "$library" | LC_ALL=C comm -23 - "$work/up_to_$i" >"$work/above"
    for ((j = i + 1; j < ${#floors[@]}; j++)); do
      while read -r symbol; do
        echo "$(basename "$library") uses $("$demangle" <<<"$symbol"), defined only above it in ${names[$j]}"
        violations=$((violations + 1))
      done < <(LC_ALL=C comm -12 "$work/above" "$work/defined_$j")
      # Found on one floor, a symbol is not reported again for a floor further up.
      LC_ALL=C comm -23 "$work/above" "$work/defined_$j" >"$work/rest"
      mv "$work/rest" "$work/above"
    done
  done
done

if [ "$violations" -gt 0 ]; then
  echo "Uses of a symbol of a higher floor: $violations" >&2
  exit 1
fi
echo "No library uses a symbol of a floor above its own."
