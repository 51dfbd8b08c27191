"""extrusion_writes_views_from_9: entities with their own coordinate system.

Extrusion (0, 0, -1): the arbitrary axes of the normal N = (0, 0, -1) are
X = (0, 1, 0) x N = (-1, 0, 0) (|Nx|, |Ny| below 1/64) and Y = N x X =
(0, 1, 0); the matrix with rows X, Y, N is replaced by its adjugate, here
the same diag(-1, 1, -1). Extrusion (0, 1, 1) is worked out below with the
same steps. Each CIRCLE, ARC and TEXT with a coordinate system writes a
VIEW (9, 10, ...) and uses its number, its centre staying in entity
coordinates; a LINE and a POINT are mapped to entity coordinates, raised by
their elevation there and mapped back, so (0, 0, -1) lowers them; an
extrusion (0, 0, 1) is no coordinate system at all.
"""
import math
import sys

sys.path.insert(0, "..")
from tarn_text import CLOSING, OPENING_VIEW, f48, write, view  # noqa: E402
from dxf_text import ent  # noqa: E402


def normalise(v):
    length = math.sqrt(sum(c * c for c in v))
    if abs(length) < 1e-6:
        return (0.0, 0.0, 0.0)
    return tuple(c / length for c in v)


def cross(a, b):
    return normalise((a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]))


def adjugate(m):
    def minor(i, j):
        rows = [r for k, r in enumerate(m) if k != i]
        cols = [[c for k, c in enumerate(r) if k != j] for r in rows]
        return cols[0][0] * cols[1][1] - cols[0][1] * cols[1][0]
    # transpose of the cofactor matrix
    return [[(-1) ** (i + j) * minor(j, i) for j in range(3)] for i in range(3)]


def ocs(extrusion):
    n = normalise(extrusion)
    if abs(n[0]) < 1 / 64 and abs(n[1]) < 1 / 64:
        x = cross((0, 1, 0), n)
    else:
        x = cross((0, 0, 1), n)
    y = cross(n, x)
    return [[f48(c) for c in row] for row in adjugate([list(x), list(y), list(n)])]


down = [("210", "0.0"), ("220", "0.0"), ("230", "-1.0")]
dxf = "  0\nSECTION\n  2\nENTITIES\n"
dxf += ent("CIRCLE", [(8, "0"), (10, "3.0"), (20, "4.0"), (30, "1.0"), (40, "2.0")] + down)
dxf += ent("ARC", [(8, "0"), (10, "5.0"), (20, "6.0"), (30, "2.0"), (40, "1.0"), (50, "0.0"),
                   (51, "90.0")] + down)
dxf += ent("CIRCLE", [(8, "0"), (10, "1.0"), (20, "2.0"), (30, "3.0"), (40, "1.5"),
                      (210, "0.0"), (220, "1.0"), (230, "1.0")])
dxf += ent("LINE", [(8, "0"), (38, "1.0"), (10, "1.0"), (20, "2.0"), (30, "3.0"), (11, "4.0"),
                    (21, "5.0"), (31, "6.0")] + down)
dxf += ent("POINT", [(8, "0"), (38, "2.0"), (10, "7.0"), (20, "8.0"), (30, "9.0")] + down)
dxf += ent("CIRCLE", [(8, "0"), (10, "6.0"), (20, "7.0"), (30, "0.0"), (40, "1.0"),
                      (210, "0.0"), (220, "0.0"), (230, "1.0")])
dxf += ent("TEXT", [(8, "0"), (10, "2.0"), (20, "3.0"), (30, "0.0"), (40, "1.0"), (1, "OCS")] + down)
dxf += "  0\nENDSEC\n  0\nEOF\n"
with open("input.dxf", "wb") as out:
    out.write(dxf.replace("\n", "\r\n").encode())

flip = ocs((0, 0, -1))
assert flip == [[-1, 0, 0], [0, 1, 0], [0, 0, -1]], flip
tilted = ocs((0, 1, 1))
lines = [
    OPENING_VIEW,
    view(9, flip),
    "CIRCLE  3.000000, 4.000000, 1.000000, 2.000000, 9, 15, 0, 1, 0, 0",
    view(10, flip),
    "ARC     5.000000, 6.000000, 2.000000, 1.000000, 0.000000, 90.000000, 10, 15, 0, 1, 0, 0",
    view(11, tilted),
    "CIRCLE  1.000000, 2.000000, 3.000000, 1.500000, 11, 15, 0, 1, 0, 0",
    # (1, 2, 3) -> (-1, 2, -3) -> z + 1 -> (-1, 2, -2) -> (1, 2, 2); likewise (4, 5, 6).
    "LINE    1.000000, 2.000000, 2.000000, 4.000000, 5.000000, 5.000000, 15, 0, 1, 0, 0",
    # (7, 8, 9) -> (-7, 8, -9) -> z + 2 -> (-7, 8, -7) -> (7, 8, 7).
    "POINT   7.000000, 8.000000, 7.000000, 15, 0, 0, 0",
    "CIRCLE  6.000000, 7.000000, 0.000000, 1.000000, 1, 15, 0, 1, 0, 0",
    view(12, flip),
    "TEXT    2.000000, 3.000000, `OCS",
    "`, 0.000000, 1.000000, 0.930000, 12, 15, 0, 1, 0, 0",
    *CLOSING,
]
write("expected.trn", lines)
with open("entity_count", "w") as out:
    out.write("7\n")
