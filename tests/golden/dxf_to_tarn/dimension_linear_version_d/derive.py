"""A linear dimension (type 0) in version D: its block *D0 holds two
extension lines, the dimension line, two SOLID arrowheads and the text
10.00 on layer "0" (colour 7, TARN 15; level 0). One ARRAY GENDAT of
3 x 4 + 2 x 3 = 18 numbers, then GENDIM 50 with the counts 3, 0, 2.

The arrowheads: barbs (1, 3.166667), (1, 2.833333) and tip (0, 3), the
direction from the tip back to the barbs' middle (1, 3) is 0; barbs at
x = 9 and the tip at (10, 3) give 180. The font is Box, written 1 in
version D; a dimension of the ENTITIES section is in no group.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from gendim_text import arrow_direction, gendat, gendim  # noqa: E402
from tarn_text import CLOSING, OPENING_VIEW, f48, write  # noqa: E402

lines = [(0, 0.5, 0, 3.5), (10, 0.5, 10, 3.5), (0, 3, 10, 3)]
arrows = [((1, f48(3.166667)), (1, f48(2.833333)), (0, 3)),
          ((9, f48(3.166667)), (9, f48(2.833333)), (10, 3))]
values = [v for line in lines for v in line]
for barb1, barb2, tip in arrows:
    values += [tip[0], tip[1], arrow_direction(barb1, barb2, tip)]
assert values[-4] == 0 and values[-1] == 180

write(os.path.join(os.path.dirname(os.path.abspath(__file__)), "expected.trn"),
      [OPENING_VIEW] + gendat(values) +
      gendim(50, 3, 0, 2, 4, 3.5, ["10.00"], 0, 1, 1, 1, 15, 0, font=-9) + CLOSING)
