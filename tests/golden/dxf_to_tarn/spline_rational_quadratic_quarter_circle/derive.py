"""spline_rational_quadratic_quarter_circle: a SPLINE of degree 2, flags 12
(planar, rational), knots 0 0 0 1 1 1, control points (10, 0), (10, 10),
(0, 10) with weights 1, sqrt(1/2), 1: the quarter circle of radius 10
about the origin, from (10, 0) to (0, 10).

Control box diagonal 14.142, tolerance 0.014142: the span starts in 4
pieces and is halved where a quarter point lies farther than that from its
chord. The curve comes out as an open 3D polyline in world coordinates: one
group of LINEs, each from the later vertex back to the earlier; every
vertex lies on the circle.
"""
import math
import sys

sys.path.insert(0, "..")
from curve_rules import ent, nurbs_points, polyline_3d, write_dxf  # noqa: E402
from tarn_text import CLOSING, OPENING_VIEW, group_line, write  # noqa: E402

w = "0.7071067811865476"
write_dxf("input.dxf", [ent("SPLINE", [
    (8, "0"), (210, "0.0"), (220, "0.0"), (230, "1.0"), (70, "    12"), (71, "     2"),
    (72, "     6"), (73, "     3"), (74, "     0"),
    (40, "0.0"), (40, "0.0"), (40, "0.0"), (40, "1.0"), (40, "1.0"), (40, "1.0"),
    (41, "1.0"), (41, w), (41, "1.0"),
    (10, "10.0"), (20, "0.0"), (30, "0.0"), (10, "10.0"), (20, "10.0"), (30, "0.0"),
    (10, "0.0"), (20, "10.0"), (30, "0.0")])])

points = nurbs_points(2, [0, 0, 0, 1, 1, 1], [1, float(w), 1], [(10, 0, 0), (10, 10, 0), (0, 10, 0)])
assert all(abs(math.hypot(p[0], p[1]) - 10) < 1e-9 for p in points)
lines = [OPENING_VIEW, group_line(1)]
lines += polyline_3d(points, 1)
lines += CLOSING
write("expected.trn", lines)
print(len(points), "vertices")
