"""lwpolyline_closed_with_bulge_in_a_block_inserted_twice: block P (base
point (1, 1, 0)) holds one closed LWPOLYLINE, R2000 style (handles, owner,
subclass markers, widths, vertex ids): A (1, 1), B (5, 1), C (5, 5) with
bulge 1 on C, so the closing segment from C back to A is a half circle
counter-clockwise.

The LWPOLYLINE is a 2D polyline: the segment to a vertex is written when
the vertex arrives, a LINE from the vertex back to the one before; the
closing segment at the polyline's end, from C to A, an ARC by C's bulge.
In the block every piece is measured from the base point: A' (0, 0),
B' (4, 0), C' (4, 4), the arc's centre (3, 3) - (1, 1) = (2, 2), radius
2 x sqrt 2, counter-clockwise from C' (45 degrees, bulge > 0: the start is
the previous vertex) to 45 + 180 = 225.

INSERT P at (10, 0, 0): every point moved by (10, 0).
INSERT P at (0, 20, 0) turned 90 degrees: (x, y) -> (x cos - y sin,
x sin + y cos) + (0, 20) with the program's degree constant; the arc's
centre likewise, its angles turned by 90. --no-group: no GROUP lines.
"""
import math
import sys

sys.path.insert(0, "..")
from tarn_text import CLOSING, DEG, OPENING_VIEW, arc, f48, line, write  # noqa: E402
from dxf_text import ent, section  # noqa: E402


blocks = ent("BLOCK", [(5, "20"), (330, "1F"), (100, "AcDbEntity"), (8, "0"),
                       (100, "AcDbBlockBegin"), (2, "P"), (70, "0"), (10, "1.0"), (20, "1.0"),
                       (30, "0.0"), (3, "P"), (1, "")])
blocks += ent("LWPOLYLINE", [(5, "21"), (330, "20"), (100, "AcDbEntity"), (8, "0"),
                             (100, "AcDbPolyline"), (90, "3"), (70, "1"), (43, "0.0"),
                             (10, "1.0"), (20, "1.0"), (91, "1"),
                             (10, "5.0"), (20, "1.0"), (40, "0.5"), (41, "0.5"), (91, "2"),
                             (10, "5.0"), (20, "5.0"), (42, "1.0"), (91, "3")])
blocks += ent("ENDBLK", [(5, "22"), (330, "20"), (100, "AcDbEntity"), (8, "0"),
                         (100, "AcDbBlockEnd")])
entities = ent("INSERT", [(5, "30"), (100, "AcDbEntity"), (8, "0"), (100, "AcDbBlockReference"),
                          (2, "P"), (10, "10.0"), (20, "0.0"), (30, "0.0")])
entities += ent("INSERT", [(5, "31"), (100, "AcDbEntity"), (8, "0"),
                           (100, "AcDbBlockReference"), (2, "P"), (10, "0.0"), (20, "20.0"),
                           (30, "0.0"), (50, "90.0")])
dxf = section("BLOCKS", blocks) + section("ENTITIES", entities) + "  0\nEOF\n"
with open("input.dxf", "wb") as out:
    out.write(dxf.replace("\n", "\r\n").encode())

a, b, c = (0.0, 0.0), (4.0, 0.0), (4.0, 4.0)  # measured from the base point
centre, radius = (2.0, 2.0), math.sqrt(8.0)
start = math.atan(1.0) * 57.29577951  # (4, 4) seen from (2, 2)


def moved(p):
    return (p[0] + 10.0, p[1], 0.0)


cosine, sine = math.cos(90 * DEG), math.sin(90 * DEG)


def turned(p):
    x, y = f48(p[0]), f48(p[1])
    return (cosine * x - sine * y, sine * x + cosine * y + 20.0, 0.0)


lines = [OPENING_VIEW]
for place, turn in ((moved, 0.0), (turned, 90.0)):
    lines.append(line(place(b), place(a), 15, 0, 1))
    lines.append(line(place(c), place(b), 15, 0, 1))
    lines.append(arc(place(centre), radius, f48(start) + turn, f48(start) + 180.0 + turn,
                     1, 15, 0))
lines += CLOSING
assert lines[3] == ("ARC     12.000000, 2.000000, 0.000000, 2.828427, 45.000000, 225.000000, "
                    "1, 15, 0, 1, 0, 0"), lines[3]
write("expected.trn", lines)
with open("options", "w") as out:
    out.write("--no-group\n")
with open("entity_count", "w") as out:
    out.write("2\n")
