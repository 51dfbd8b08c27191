"""ellipse_full_as_chords: a full ELLIPSE, centre (5, 4, 1), major axis end
(2, 1.5, 0) from the centre (a = 2.5, turned 36.87 degrees), ratio 0.4,
parameters 0 to 2 pi, extrusion (0, 0, 1).

Entity size 2 sqrt(2.5^2 + 1^2) = 5.385, tolerance 0.005385; the step
2 acos(1 - 0.005385 / 2.5) = 0.1313 gives 48 equal parameter steps. The
closed 2D polyline at elevation 1 (the centre's z) is one group: 48 LINEs,
each from the later vertex back to the earlier, the last closing back to
the first vertex.
"""
import sys

sys.path.insert(0, "..")
from curve_rules import ellipse_points, ent, polyline_2d, write_dxf  # noqa: E402
from tarn_text import CLOSING, OPENING_VIEW, group_line, write  # noqa: E402

write_dxf("input.dxf", [ent("ELLIPSE", [
    (8, "0"), (10, "5.0"), (20, "4.0"), (30, "1.0"), (11, "2.0"), (21, "1.5"), (31, "0.0"),
    (210, "0.0"), (220, "0.0"), (230, "1.0"), (40, "0.4"), (41, "0.0"), (42, "6.283185307179586")])])

points, closed = ellipse_points((5, 4), (2, 1.5), 0.4, 0.0, 6.283185307179586)
assert closed and len(points) == 48
lines = [OPENING_VIEW, group_line(1)]
lines += polyline_2d([(x, y, 0) for x, y in points], True, 1.0, 1)
lines += CLOSING
write("expected.trn", lines)
