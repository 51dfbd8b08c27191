"""polylines_2d_bulges_and_3d: three polylines, each a TARN group.

Each segment is written when its end vertex arrives (the closing one at
SEQEND), with the current vertex in slot 1 and the previous in slot 2, so a
LINE runs from the later vertex back to the earlier one.
1. Closed 2D: (6,5) (2,5) (2,1) (6,1), the last with bulge 1: three lines and
   the closing half circle from (6,1) to (6,5): centre (6,3), radius 2,
   start 270 (the previous vertex seen from the centre, bulge > 0), end 90.
2. Open 2D, spline-fit flag, elevation 0.5, colour 3: (10,10) bulge 0.5,
   a frame control point (vertex flag 16, ignored), (14,12) bulge -0.25,
   (17,9): two arcs, computed below with the bulge construction.
3. Closed 3D: (1,2,3) (4,5,6) (7,8,10): lines, then last to first.
"""
import math
import sys

sys.path.insert(0, "..")
from tarn_text import CLOSING, OPENING_VIEW, RAD, arc, f48, group_line, line, normalise, write  # noqa: E402
from dxf_text import ent  # noqa: E402


def bulge_arc(previous, current, b):
    """Centre, radius, start and end (degrees) of the segment from previous
    to current with the previous vertex's bulge b."""
    theta = 4 * math.atan(abs(b))
    phi = (math.pi - theta) / 2 if theta <= math.pi else (theta - math.pi) / 2
    (x2, y2), (x1, y1) = previous, current
    c = math.hypot(x1 - x2, y1 - y2)
    r = math.sqrt(c * c / (2 * (1 - math.cos(theta))))
    h = r * math.sin(phi)
    mx, my = (x1 + x2) / 2, (y1 + y2) / 2
    dx, dy = x1 - x2, y1 - y2
    if abs(dx) < 1e-6:
        alpha = math.copysign(math.pi / 2, dy)
    else:
        alpha = math.atan(dy / dx) + (math.pi if dx < 0 else 0)
    s = -1 if (b > 0 and theta > math.pi) or (b <= 0 and theta < math.pi) else 1
    cx = mx - s * h * math.sin(alpha)
    cy = my + s * h * math.cos(alpha)

    def seen(x, y):
        u, v = (x - cx) / r, (y - cy) / r
        if abs(u) < 1e-6:
            angle = -90.0 if v < 0 else 90.0
        else:
            angle = math.atan(v / u) * RAD + (180 if u < 0 else 0)
        return normalise(angle)

    start = seen(x2, y2) if b > 0 else seen(x1, y1)
    end = normalise(f48(start) + theta * RAD)
    # the arc's ends must be the two vertices
    for x, y in (previous, current):
        assert abs(math.hypot(x - cx, y - cy) - r) < 1e-9
    return (cx, cy), r, start, end


def vertex(x, y, z="0.0", bulge=None, flags=None, extra=()):
    groups = [(8, "0"), (10, x), (20, y), (30, z)]
    if bulge is not None:
        groups.append((42, bulge))
    if flags is not None:
        groups.append((70, flags))
    return ent("VERTEX", groups + list(extra))


dxf = "  0\nSECTION\n  2\nENTITIES\n"
dxf += ent("POLYLINE", [(8, "0"), (66, "     1"), (10, "0.0"), (20, "0.0"), (30, "0.0"), (70, "     1")])
dxf += vertex("6.0", "5.0") + vertex("2.0", "5.0") + vertex("2.0", "1.0") + vertex("6.0", "1.0", bulge="1.0")
dxf += ent("SEQEND", [(8, "0")])
dxf += ent("POLYLINE", [(8, "0"), (62, "     3"), (66, "     1"), (38, "0.5"), (70, "     4")])
dxf += vertex("10.0", "10.0", bulge="0.5")
dxf += ent("VERTEX", [(10, "12.0"), (20, "15.0"), (30, "0.0"), (70, "    16")])
dxf += vertex("14.0", "12.0", bulge="-0.25") + vertex("17.0", "9.0")
dxf += ent("SEQEND", [(8, "0")])
dxf += ent("POLYLINE", [(8, "0"), (66, "     1"), (70, "     9")])
for x, y, z in (("1.0", "2.0", "3.0"), ("4.0", "5.0", "6.0"), ("7.0", "8.0", "10.0")):
    dxf += vertex(x, y, z, flags="    32")
dxf += ent("SEQEND", [(8, "0")])
dxf += "  0\nENDSEC\n  0\nEOF\n"
with open("input.dxf", "wb") as out:
    out.write(dxf.replace("\n", "\r\n").encode())

lines = [OPENING_VIEW, group_line(1),
         line((2, 5, 0), (6, 5, 0), 15, 0, 1, 1),
         line((2, 1, 0), (2, 5, 0), 15, 0, 1, 1),
         line((6, 1, 0), (2, 1, 0), 15, 0, 1, 1)]
centre, r, start, end = bulge_arc((6, 1), (6, 5), 1.0)
assert (round(centre[0], 9), round(centre[1], 9), round(r, 9)) == (6, 3, 2)
lines.append(arc((*centre, 0), r, start, end, 1, 15, 0, 1))
assert lines[-1] == "ARC     6.000000, 3.000000, 0.000000, 2.000000, 270.000000, 90.000000, 1, 15, 0, 1, 1, 1"

lines.append(group_line(2))
for previous, current, b in (((10, 10), (14, 12), 0.5), ((14, 12), (17, 9), -0.25)):
    centre, r, start, end = bulge_arc(previous, current, b)
    lines.append(arc((*centre, 0.5), r, start, end, 1, 10, 0, 2))

lines.append(group_line(3))
lines += [line((4, 5, 6), (1, 2, 3), 15, 0, 1, 3),
          line((7, 8, 10), (4, 5, 6), 15, 0, 1, 3),
          line((1, 2, 3), (7, 8, 10), 15, 0, 1, 3)]
lines += CLOSING
write("expected.trn", lines)
with open("entity_count", "w") as out:
    out.write("17\n")
