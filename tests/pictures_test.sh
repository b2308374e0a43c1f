#!/usr/bin/env bash
# The guide's pictures: each committed SVG equals the one made afresh from its example's
# file (cmake --build build --target pictures makes them anew), none is missing or left
# over, each opens as XML whose cell rects cover its 80 x 25 cells once, and all together
# they stay under 600 kB.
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
  python3 - "$committed"/*.svg <<'PY' || fail "a picture is no SVG whose cell rects tile its 80 x 25 cells"
import sys, xml.etree.ElementTree as ET
ns = "{http://www.w3.org/2000/svg}"
for path in sys.argv[1:]:
    root = ET.parse(path).getroot()
    assert root.tag == ns + "svg", path
    covered = set()
    for e in root.iter(ns + "rect"):
        if e.get("class") != "cell":
            continue
        x, y, w, h = (int(e.get(k)) for k in ("x", "y", "width", "height"))
        assert x % 9 == 0 and w % 9 == 0 and y % 16 == 0 and h == 16, (path, x, y, w)
        cells = {(y // 16, c) for c in range(x // 9, (x + w) // 9)}
        assert not covered & cells, (path, "overlap", x, y)
        covered |= cells
    assert len(covered) == 2000 and all(r < 25 and c < 80 for r, c in covered), (path, len(covered))
PY
fi
# The pictures are small: one rect per run of a background, one text per run of a colour.
total=$(cat "$committed"/*.svg | wc -c)
[ "$total" -lt 600000 ] || fail "the pictures take $total bytes, 600000 or more"

finish
