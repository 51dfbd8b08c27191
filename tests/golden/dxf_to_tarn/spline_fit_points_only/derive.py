"""spline_fit_points_only: a SPLINE of degree 3 with fit points only, (0, 0),
(1, 2), (3, 3), (5, 1), (6, 0), no knots and no control points, on layer 0
with colour 3 (TARN 10).

The curve is the natural cubic spline through the fit points with
chord-length parameters; fit point box diagonal sqrt(36 + 9) = 6.708,
tolerance 0.006708; each of the 4 spans starts in 2 pieces, halved where
needed. An open 3D polyline: one group of LINEs through every fit point.
"""
import sys

sys.path.insert(0, "..")
from curve_rules import ent, fit_points_curve, polyline_3d, write_dxf  # noqa: E402
from tarn_text import CLOSING, OPENING_VIEW, group_line, write  # noqa: E402

fits = [(0, 0, 0), (1, 2, 0), (3, 3, 0), (5, 1, 0), (6, 0, 0)]
groups = [(8, "0"), (62, "     3"), (70, "     8"), (71, "     3"), (72, "     0"), (73, "     0"),
          (74, "     5"), (42, "0.0000000001"), (43, "0.0000000001"), (44, "0.0000000001")]
for x, y, z in fits:
    groups += [(11, f"{x}.0"), (21, f"{y}.0"), (31, f"{z}.0")]
write_dxf("input.dxf", [ent("SPLINE", groups)])

points = fit_points_curve(fits)
for f in fits:
    assert min(sum((a - b) ** 2 for a, b in zip(p, f)) for p in points) < 1e-18
lines = [OPENING_VIEW, group_line(1)]
lines += polyline_3d(points, 1, colour=10)
lines += CLOSING
write("expected.trn", lines)
print(len(points), "vertices")
