"""thickness_edges_and_tops: entities with a thickness t, kept (the default).

LINE: the line, then p1 to p1 raised, p2 to p2 raised, p1 raised to p2
raised. POINT: the point, a line to the raised point, the raised point.
CIRCLE: taken as an arc from 0 to 345 degrees; ARC: angles normalised,
start - 360 when start > end. Sweep S, n = 3 * (floor(S - 0.1) div 45 + 1)
edges at start + k * S / n (k = 0 .. n - 1) from the curve up by t, then
the curve again with its centre raised. A circle: 24 edges 14.375 degrees
apart. TRACE, SOLID, 3DFACE: the face, an edge at each corner that differs
from the next one in x or y, then the face with all corners raised.
Also writes thickness_off_writes_entities_only (same drawing, the entities
alone).
"""
import math
import sys

sys.path.insert(0, "..")
import tarn_text  # noqa: E402
from tarn_text import CLOSING, OPENING_VIEW, arc, circle, line, normalise, point, polygon, write  # noqa: E402
from dxf_text import ent  # noqa: E402


def corner_groups(corners):
    groups = []
    for k, (x, y, z) in enumerate(corners):
        groups += [(10 + k, x), (20 + k, y), (30 + k, z)]
    return groups


dxf = "  0\nSECTION\n  2\nENTITIES\n"
dxf += ent("LINE", [(8, "0"), (39, "2.0"), (10, "1.0"), (20, "1.0"), (30, "0.0"),
                    (11, "4.0"), (21, "2.0"), (31, "0.0")])
dxf += ent("POINT", [(8, "0"), (39, "-1.0"), (10, "5.0"), (20, "5.0"), (30, "1.0")])
dxf += ent("CIRCLE", [(8, "0"), (39, "1.5"), (10, "10.0"), (20, "5.0"), (30, "0.0"), (40, "2.0")])
dxf += ent("ARC", [(8, "0"), (39, "1.0"), (10, "20.0"), (20, "5.0"), (30, "0.0"), (40, "3.0"),
                   (50, "30.0"), (51, "120.0")])
dxf += ent("ARC", [(8, "0"), (39, "0.5"), (10, "30.0"), (20, "5.0"), (30, "0.0"), (40, "1.0"),
                   (50, "300.0"), (51, "60.0")])
dxf += ent("3DFACE", [(8, "0"), (39, "1.0")] + corner_groups(
    [("0.0", "0.0", "0.0"), ("2.0", "0.0", "0.0"), ("2.0", "2.0", "0.0"), ("0.0", "2.0", "0.0")]))
dxf += ent("SOLID", [(8, "0"), (38, "1.0"), (39, "2.0")] + corner_groups(
    [("5.0", "0.0", "0.0"), ("7.0", "0.0", "0.0"), ("6.0", "2.0", "0.0"), ("6.0", "2.0", "0.0")]))
dxf += "  0\nENDSEC\n  0\nEOF\n"
with open("input.dxf", "wb") as out:
    out.write(dxf.replace("\n", "\r\n").encode())


def curve_edges(cx, cy, cz, r, start, end, t, kind):
    """The vertical edges of a circle or an arc, as the program's degree
    constant gives them."""
    if kind == "CIRCLE":
        start, end = 0.0, 345.0
    else:
        start, end = normalise(start), normalise(end)
        if start > end:
            start -= 360
    sweep = abs(end - start)
    n = 3 * (math.floor(sweep - 0.1) // 45 + 1)
    step = sweep / n
    edges = []
    for k in range(n):
        a = (start + k * step) * tarn_text.DEG
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        edges.append(line((x, y, cz), (x, y, cz + t), 15, 0, 1))
    return edges


def face_edges(corners, t):
    edges = []
    for i, (x, y, z) in enumerate(corners):
        nx, ny, _ = corners[(i + 1) % 4]
        if (x, y) != (nx, ny):
            edges.append(line((x, y, z), (x, y, z + t), 15, 0, 1))
    return edges


def raised(corners, t):
    return [(x, y, z + t) for x, y, z in corners]


def statements(thickness):
    out = [line((1, 1, 0), (4, 2, 0), 15, 0, 1)]
    if thickness:
        out += [line((1, 1, 0), (1, 1, 2), 15, 0, 1), line((4, 2, 0), (4, 2, 2), 15, 0, 1),
                line((1, 1, 2), (4, 2, 2), 15, 0, 1)]
    out.append(point((5, 5, 1), 15, 0))
    if thickness:
        out += [line((5, 5, 1), (5, 5, 0), 15, 0, 1), point((5, 5, 0), 15, 0)]
    out.append(circle((10, 5, 0), 2, 1, 15, 0, 1))
    if thickness:
        out += curve_edges(10, 5, 0, 2, 0, 360, 1.5, "CIRCLE")
        out.append(circle((10, 5, 1.5), 2, 1, 15, 0, 1))
    out.append(arc((20, 5, 0), 3, 30, 120, 1, 15, 0))
    if thickness:
        out += curve_edges(20, 5, 0, 3, 30, 120, 1.0, "ARC")
        out.append(arc((20, 5, 1), 3, 30, 120, 1, 15, 0))
    out.append(arc((30, 5, 0), 1, 300, 60, 1, 15, 0))
    if thickness:
        out += curve_edges(30, 5, 0, 1, 300, 60, 0.5, "ARC")
        out.append(arc((30, 5, 0.5), 1, 300, 60, 1, 15, 0))
    square = [(0, 0, 0), (2, 0, 0), (2, 2, 0), (0, 2, 0)]
    out += polygon(square, 1, 15, 0, 1)
    if thickness:
        out += face_edges(square, 1.0)
        out += polygon(raised(square, 1.0), 1, 15, 0, 1)
    # SOLID: elevation 1 on every corner; corners 3 and 4 (equal) swapped.
    triangle = [(5, 0, 1), (7, 0, 1), (6, 2, 1), (6, 2, 1)]
    out += polygon(triangle, 2, 15, 0, 1)
    if thickness:
        out += face_edges(triangle, 2.0)
        out += polygon(raised(triangle, 2.0), 2, 15, 0, 1)
    return [OPENING_VIEW, *out, *CLOSING]


kept = statements(True)
# The same numbers with the exact degree instead of the program's constant:
# the edges must not depend on which one is used.
tarn_text.DEG = math.pi / 180
assert statements(True) == kept
tarn_text.DEG = 0.0174532925
write("expected.trn", kept)
with open("entity_count", "w") as out:
    out.write("7\n")

other = "../thickness_off_writes_entities_only"
with open(other + "/input.dxf", "wb") as out:
    out.write(dxf.replace("\n", "\r\n").encode())
write(other + "/expected.trn", statements(False))
with open(other + "/entity_count", "w") as out:
    out.write("7\n")
with open(other + "/options", "w") as out:
    out.write("--no-thickness\n")
