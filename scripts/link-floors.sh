#!/usr/bin/env bash
# The floors at link level: an object of the engine or the user interface may
# take a symbol only from an object on its own floor or below
# (cmake/floors.txt, longest folder first; the user interface's floors stand
# above the engine's).
# The include check cannot see a name declared by hand ("extern", a copied
# prototype); the linker can. Only symbols one object defines count:
# inline and template copies are weak and live wherever they are used.
#   scripts/link-floors.sh [build folder]   (default: build)
# Exits 1 and lists each reference that climbs, 2 when it cannot look.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
engine=$build/CMakeFiles/zov_engine.dir
ui=$build/CMakeFiles/zov_ui.dir
floors=$root/cmake/floors.txt
for objects in "$engine" "$ui"; do
  [ -d "$objects" ] || { echo "no objects under $objects: build first" >&2; exit 2; }
done
[ -f "$floors" ] || { echo "no $floors" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
list=$work/objects
# An object whose source moved or went stays in the build folder; it is not
# in the program any more. Generated sources (moc) lie outside the tree.
for objects in "$engine" "$ui"; do
  find "$objects" -name '*.o' | sort | while read -r object; do
    source=${object#"$objects"/}
    if [ -f "$root/${source%.o}" ]; then echo "$object"; fi
  done
done > "$list"
grep -qF "$ui/" "$list" && grep -qF "$engine/" "$list" ||
  { echo "no objects under $engine or $ui: build first" >&2; exit 2; }

# nm -A prints "object:value type name", and "object: U name" for an
# undefined one; the names stay mangled so that each is one word.
xargs -a "$list" nm -A --no-demangle > "$work/symbols" || { echo "nm failed" >&2; exit 2; }
status=0
awk -v floors="$floors" -v engine="$engine/" -v ui="$ui/" '
    BEGIN {
      floor = 0
      while ((getline line < floors) > 0) {
        sub(/#.*/, "", line)
        n = split(line, keys, /[ \t]+/)
        any = 0
        for (i = 1; i <= n; ++i) if (keys[i] != "") { floorOf[keys[i]] = floor; any = 1 }
        if (any) ++floor
      }
    }
    function source(object) {
      object = substr(object, length(index(object, ui) == 1 ? ui : engine) + 1)
      sub(/\.o$/, "", object)
      return object
    }
    # The longest key naming a folder the file lies in.
    function keyOf(path,    key, best) {
      best = ""
      for (key in floorOf)
        if (index(path, key "/") == 1 && length(key) > length(best)) best = key
      return best
    }
    {
      colon = index($0, ":")
      object = substr($0, 1, colon - 1)
      n = split(substr($0, colon + 1), f, /[ \t]+/)
      # Skip the empty field a leading blank leaves.
      first = (f[1] == "") ? 2 : 1
      if (n - first + 1 == 2) {  # undefined: type, name
        if (f[first] == "U") wants[object, f[first + 1]] = 1
        next
      }
      type = f[first + 1]; name = f[first + 2]
      # Weak, unique and local symbols are copies or private: they name no owner.
      if (type !~ /^[TDBRGSC]$/) next
      owners[name]++
      owner[name] = object
    }
    END {
      bad = 0
      for (pair in wants) {
        split(pair, p, SUBSEP)
        name = p[2]
        if (owners[name] != 1) continue
        from = source(p[1]); to = source(owner[name])
        fk = keyOf(from); tk = keyOf(to)
        if (fk == "" || tk == "") continue
        if (floorOf[tk] > floorOf[fk]) why = "upward: " fk " is below " tk
        else if (floorOf[tk] == floorOf[fk] && tk != fk) why = fk " and " tk " share a floor"
        else continue
        printf "%s -> %s (%s): %s\n", from, to, why, name
        bad = 1
      }
      exit bad
    }' "$work/symbols" > "$work/climbs" || status=$?
case $status in
  0) ;;
  1) sort "$work/climbs" | c++filt; exit 1 ;;
  *) echo "the symbol table could not be read" >&2; exit 2 ;;
esac
echo "link floors: no object takes a symbol from a higher floor"
