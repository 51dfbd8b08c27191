"""A DIMENSION naming a block that the BLOCKS section does not hold
(*D9): message 30, nothing written and no dimension group opened, so the
next dimension (block *D1: one LINE and the TEXT 2) opens DIM#_1 as its
member 1. Version B with grouping on; layer "0"; font Box written 0.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from tarn_text import CLOSING, OPENING_VIEW, line, real, tail, write  # noqa: E402

write(os.path.join(os.path.dirname(os.path.abspath(__file__)), "expected.trn"),
      [OPENING_VIEW, 'GROUP "DIM#_1", 1, 255',
       line((0, 0, 0), (2, 0, 0), 15, 0, 0, group=1, member=1),
       f"TEXT    {real(0.5)}, {real(0.5)}, `2",
       f"`, {real(0)}, {real(1)}, {real(0.93)}, 1, 15, 0{tail(-10, 1, 1)}"] + CLOSING)
