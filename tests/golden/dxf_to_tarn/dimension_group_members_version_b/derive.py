"""Three dimensions of the ENTITIES section in version B with grouping on,
a 2D polyline between the second and the third. The first dimension opens
the dimension group DIM#_1 (group 1, member 1), the next ones join it as
members 2 and 3; the polyline takes group 2 of its own, with member 1,
and leaves the dimension group open (its one segment is written from the second
vertex back to the first, as every polyline segment is). The block *D1 holds one LINE and the
TEXT 2 on layer "0" (colour 15, level 0, line type 1; font Box written 0).
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from tarn_text import CLOSING, OPENING_VIEW, group_line, line, real, tail, write  # noqa: E402


def dimension(member):
    return [line((0, 0, 0), (2, 0, 0), 15, 0, 0, group=1, member=member),
            f"TEXT    {real(0.5)}, {real(0.5)}, `2",
            f"`, {real(0)}, {real(1)}, {real(0.93)}, 1, 15, 0{tail(-10, 1, member)}"]


write(os.path.join(os.path.dirname(os.path.abspath(__file__)), "expected.trn"),
      [OPENING_VIEW, 'GROUP "DIM#_1", 1, 255'] + dimension(1) + dimension(2) +
      [group_line(2), line((1, 5, 0), (0, 5, 0), 15, 0, 0, group=2, member=1)] +
      dimension(3) + CLOSING)
