"""hatch_polyline_and_edge_paths: a HATCH at elevation 2 with two boundary
paths and its pattern data (ANSI31, dropped):
1. a polyline path (92 = 7): (0, 0), (10, 0) with bulge 1, (10, 10), (0, 10),
   closed: lines, and the half circle from (10, 0) to (10, 10) about
   (10, 5) counter-clockwise (start 270, end 90);
2. an edge path (92 = 1) of a line (20, 0)-(30, 0), an arc about (30, 5)
   of radius 5 from 270 to 90 degrees counter-clockwise (one half-circle
   bulge 1 from (30, 0) to (30, 10)), and an elliptic arc about (25, 10),
   major axis end (5, 0), ratio 0.5, from 0 to 180 degrees counter-
   clockwise (over the top, from (30, 10) to (20, 10)); the path closes
   with a straight segment from (20, 10) back to (20, 0).
Boundary box (0, 0)-(35, 15) (the arc reaches x 35, the elliptic arc's
full ellipse y 15 as its centre +- the major axis length), diagonal 38.079,
tolerance 0.038079; the elliptic arc (a = 5, sweep pi): step
2 acos(1 - 0.038079 / 5) = 0.2471, 13 steps.
Each path is a closed 2D polyline in its own group, its z the elevation 2.
"""
import math
import sys

sys.path.insert(0, "..")
from curve_rules import ent, polyline_2d, tolerance, write_dxf  # noqa: E402
from tarn_text import CLOSING, OPENING_VIEW, group_line, write  # noqa: E402

write_dxf("input.dxf", [ent("HATCH", [
    (8, "0"), (10, "0.0"), (20, "0.0"), (30, "2.0"), (210, "0.0"), (220, "0.0"), (230, "1.0"),
    (2, "ANSI31"), (70, "     0"), (71, "     0"), (91, "        2"),
    (92, "        7"), (72, "     1"), (73, "     1"), (93, "        4"),
    (10, "0.0"), (20, "0.0"), (42, "0.0"), (10, "10.0"), (20, "0.0"), (42, "1.0"),
    (10, "10.0"), (20, "10.0"), (42, "0.0"), (10, "0.0"), (20, "10.0"), (42, "0.0"),
    (97, "        0"),
    (92, "        1"), (93, "        3"),
    (72, "     1"), (10, "20.0"), (20, "0.0"), (11, "30.0"), (21, "0.0"),
    (72, "     2"), (10, "30.0"), (20, "5.0"), (40, "5.0"), (50, "270.0"), (51, "90.0"), (73, "     1"),
    (72, "     3"), (10, "25.0"), (20, "10.0"), (11, "5.0"), (21, "0.0"), (40, "0.5"),
    (50, "0.0"), (51, "180.0"), (73, "     1"),
    (97, "        0"),
    (75, "     1"), (76, "     1"), (52, "0.0"), (41, "1.0"), (77, "     0"), (78, "     1"),
    (53, "45.0"), (43, "0.0"), (44, "0.0"), (45, "-0.0883883476483184"),
    (46, "0.0883883476483185"), (79, "     0"), (98, "        1"), (10, "5.0"), (20, "5.0")])])

tol = tolerance(math.hypot(35, 15))
n = math.ceil(math.pi / (2 * math.acos(1 - tol / 5)))
assert n == 13
square = [(0, 0, 0), (10, 0, 1), (10, 10, 0), (0, 10, 0)]
# The arc edge from 270 to 90 degrees: one piece of 180 degrees, bulge
# tan(pi / 4), from (30 + 5 cos 270, 5 + 5 sin 270).
arc_start = (30 + 5 * math.cos(1.5 * math.pi), 5 + 5 * math.sin(1.5 * math.pi))
edges = [(20, 0, 0), (*arc_start, math.tan(math.pi / 4))]
# The elliptic arc: parameters 0 to pi (the directions 0 and 180 degrees
# are the parameters 0 and pi at any ratio); its end (20, 10) starts the
# closing segment.
for i in range(n):
    t = math.pi * i / n
    edges.append((25 + 5 * math.cos(t), 10 + 2.5 * math.sin(t), 0))
edges.append((25 + 5 * math.cos(math.pi), 10 + 2.5 * math.sin(math.pi), 0))
lines = [OPENING_VIEW, group_line(1)]
lines += polyline_2d(square, True, 2.0, 1)
lines.append(group_line(2))
lines += polyline_2d(edges, True, 2.0, 2)
lines += CLOSING
write("expected.trn", lines)
