"""faces_as_polygons_version_d: TRACE, SOLID and 3DFACE as ARRAY POLYDAT and
POLYGON. SOLID and TRACE corners come in the DXF order 1, 2, 4, 3 and are
swapped into outline order; their elevation is added; with fill mode on
(no $FILLMODE in the file) they are filled (code 2), a 3DFACE is not (1).
A SOLID whose corners 3 and 4 coincide has 3 corners (9 values)."""
import sys
sys.path.insert(0, "..")
from tarn_text import CLOSING, OPENING_VIEW, polygon, write
from dxf_text import ent  # noqa: E402


def corners_groups(corners):
    groups = []
    for k, (x, y, z) in enumerate(corners):
        groups += [(10 + k, x), (20 + k, y), (30 + k, z)]
    return groups


dxf = "  0\nSECTION\n  2\nENTITIES\n"
dxf += ent("SOLID", [(8, "0"), (38, "0.5")] + corners_groups(
    [("0.0", "0.0", "0.0"), ("4.0", "0.0", "0.0"), ("0.0", "3.0", "0.0"), ("4.0", "3.0", "0.0")]))
dxf += ent("TRACE", [(8, "0"), (62, "     1")] + corners_groups(
    [("1.0", "1.0", "0.0"), ("5.0", "1.0", "0.0"), ("1.0", "2.0", "0.0"), ("5.0", "2.0", "0.0")]))
dxf += ent("SOLID", [(8, "0")] + corners_groups(
    [("0.0", "0.0", "0.0"), ("2.0", "0.0", "0.0"), ("1.0", "2.0", "0.0"), ("1.0", "2.0", "0.0")]))
dxf += ent("3DFACE", [(8, "0"), (62, "     5")] + corners_groups(
    [("0.0", "0.0", "0.0"), ("1.0", "0.0", "0.0"), ("1.0", "1.0", "1.0"), ("0.0", "1.0", "1.0")]))
dxf += "  0\nENDSEC\n  0\nEOF\n"
with open("input.dxf", "wb") as out:
    out.write(dxf.replace("\n", "\r\n").encode())

lines = [OPENING_VIEW]
# SOLID: corners 3 and 4 swapped, z raised by the elevation 0.5.
lines += polygon([(0, 0, 0.5), (4, 0, 0.5), (4, 3, 0.5), (0, 3, 0.5)], 2, 15, 0, 1)
# TRACE: corners 3 and 4 swapped, DXF colour 1 is TARN 12.
lines += polygon([(1, 1, 0), (5, 1, 0), (5, 2, 0), (1, 2, 0)], 2, 12, 0, 1)
# SOLID triangle: corner 3 equals corner 4, so only corners 1, 2, 4.
lines += polygon([(0, 0, 0), (2, 0, 0), (1, 2, 0), (1, 2, 0)], 2, 15, 0, 1)
# 3DFACE: corners as given, not filled; DXF colour 5 is TARN 9.
lines += polygon([(0, 0, 0), (1, 0, 0), (1, 1, 1), (0, 1, 1)], 1, 9, 0, 1)
lines += CLOSING
write("expected.trn", lines)
with open("entity_count", "w") as out:
    out.write("4\n")
