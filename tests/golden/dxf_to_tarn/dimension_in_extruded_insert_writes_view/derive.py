"""A dimension inside the block PART, inserted at the origin with the
extrusion (0, 0, -1), version D. The insert's entity coordinate system
(x along -X, y along Y, z along -Z) is the plane of the dimension: the
GENDAT numbers and the text position are those of the block *D5 (one
LINE, one arrowhead with its tip at the origin, the TEXT 2 at (0.5, 0.5)),
and a VIEW for the plane, the translation's first (9), comes before the
GENDIM that names it. The GENDIM is a member of the insert's group PART_1.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from gendim_text import arrow_direction, gendat, gendim  # noqa: E402
from tarn_text import CLOSING, OPENING_VIEW, f48, view, write  # noqa: E402

values = [0, 0, 2, 0, 0, 0, arrow_direction((1, f48(0.166667)), (1, f48(-0.166667)), (0, 0))]
assert values[-1] == 0

write(os.path.join(os.path.dirname(os.path.abspath(__file__)), "expected.trn"),
      [OPENING_VIEW, 'GROUP "PART_1", 1, 1'] + gendat(values) +
      [view(9, [(-1, 0, 0), (0, 1, 0), (0, 0, -1)])] +
      gendim(50, 1, 0, 1, 0.5, 0.5, ["2"], 0, 1, 1, 9, 15, 0, font=-9, group=1, member=1) +
      CLOSING)
