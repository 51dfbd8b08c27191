"""ellipse_arc_across_parameter_0: an elliptic arc, centre (0, 0, 0), major
axis end (4, 0, 0), ratio 0.5, from parameter 5.5 counter-clockwise across
parameter 0 to 0.5 (sweep 0.5 + 2 pi - 5.5 = 1.2832), colour 1 (TARN 12) on
layer 0.

Entity size 2 sqrt(16 + 4) = 8.944, tolerance 0.008944, step
2 acos(1 - 0.008944 / 4) = 0.13378: 10 steps, 11 vertices, an open 2D
polyline of 10 LINEs in one group, the first vertex at parameter 5.5
(x = 4 cos 5.5 = 2.8366, y = 2 sin 5.5 = -1.4111), the last at 0.5.
"""
import math
import sys

sys.path.insert(0, "..")
from curve_rules import ellipse_points, ent, polyline_2d, write_dxf  # noqa: E402
from tarn_text import CLOSING, OPENING_VIEW, group_line, write  # noqa: E402

write_dxf("input.dxf", [ent("ELLIPSE", [
    (8, "0"), (62, "     1"), (10, "0.0"), (20, "0.0"), (30, "0.0"), (11, "4.0"), (21, "0.0"),
    (31, "0.0"), (40, "0.5"), (41, "5.5"), (42, "0.5")])])

points, closed = ellipse_points((0, 0), (4, 0), 0.5, 5.5, 0.5)
assert not closed and len(points) == 11
assert abs(points[0][0] - 4 * math.cos(5.5)) < 1e-12 and abs(points[-1][1] - 2 * math.sin(0.5)) < 1e-12
assert all(abs((x / 4) ** 2 + (y / 2) ** 2 - 1) < 1e-12 for x, y in points)
lines = [OPENING_VIEW, group_line(1)]
lines += polyline_2d([(x, y, 0) for x, y in points], False, 0.0, 1, colour=12)
lines += CLOSING
write("expected.trn", lines)
