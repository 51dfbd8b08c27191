"""The linear dimension of dimension_linear_version_d twice in version A
with remarks on. Version A has no grouping, so the first dimension's
group DIM#_1 is written as a remark; the second joins it as member 2 and
writes no remark. Each dimension writes its picture through its own level:
the three lines, each arrowhead as its three edges (corner 1 to 2, 1 to the
tip, 2 to the tip) and the TEXT. Layer "0": colour 15, level 0, line type
1; the font Box is written 0 in version A; no group numbers without
grouping.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from tarn_text import CLOSING, OPENING_VIEW, f48, line, real, tail, write  # noqa: E402

UPPER = f48(3.166667)
LOWER = f48(2.833333)


def picture():
    statements = []
    for start, end in [((0, 0.5), (0, 3.5)), ((10, 0.5), (10, 3.5)), ((0, 3), (10, 3))]:
        statements.append(line((*start, 0), (*end, 0), 15, 0, 0))
    for x, tip in [(1, (0, 3)), (9, (10, 3))]:
        barb1, barb2 = (x, UPPER, 0), (x, LOWER, 0)
        statements.append(line(barb1, barb2, 15, 0, 0))
        statements.append(line(barb1, (*tip, 0), 15, 0, 0))
        statements.append(line(barb2, (*tip, 0), 15, 0, 0))
    statements.append(f"TEXT    {real(4)}, {real(3.5)}, `10.00")
    statements.append(f"`, {real(0)}, {real(1)}, {real(0.93)}, 1, 15, 0{tail(-10)}")
    return statements


write(os.path.join(os.path.dirname(os.path.abspath(__file__)), "expected.trn"),
      [OPENING_VIEW, 'REM    GROUP "DIM#_1", 1, 255'] + picture() + picture() + CLOSING)
