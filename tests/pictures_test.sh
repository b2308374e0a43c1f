#!/usr/bin/env bash
# The guide's pictures: each committed SVG equals the one made afresh from its example's
# file (cmake --build build --target pictures makes them anew), none is missing or left
# over, and each opens as XML with its 80 x 25 cells.
# Usage: pictures_test.sh MENURUN-TOOL SOURCE-FOLDER
tool=$1
source=$2
. "$(dirname "$0")/script_lib.sh"

bash "$source/docs/make_pictures.sh" "$tool" "$work/fresh" || fail "make_pictures.sh failed"
committed=$source/docs/pictures
[ -n "$(ls "$work/fresh")" ] || fail "no picture made"
for fresh in "$work"/fresh/*.svg; do
  name=$(basename "$fresh")
  if [ ! -f "$committed/$name" ]; then
    fail "$name is not committed (cmake --build build --target pictures)"
  elif ! cmp -s "$fresh" "$committed/$name"; then
    fail "$name differs from a fresh one (cmake --build build --target pictures)"
  fi
done
for old in "$committed"/*.svg; do
  [ -f "$old" ] || continue
  [ -f "$work/fresh/$(basename "$old")" ] || fail "$(basename "$old") comes from no example"
done
if command -v python3 >/dev/null; then
  python3 - "$committed"/*.svg <<'PY' || fail "a picture is no SVG of 2000 cells"
import sys, xml.etree.ElementTree as ET
ns = "{http://www.w3.org/2000/svg}"
for path in sys.argv[1:]:
    root = ET.parse(path).getroot()
    assert root.tag == ns + "svg", path
    cells = [e for e in root.iter(ns + "rect") if e.get("class") == "cell"]
    assert len(cells) == 2000, (path, len(cells))
PY
fi

finish
