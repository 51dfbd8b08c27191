"""A radius (type 4), a diameter (type 3 with the flag bit 128, so group 70
is 131) and an angular dimension (type 2) in version D: GENDIM types 51,
52 and 53. The angular dimension's arc (centre 0, 0, radius 10, 0 to 90
degrees) is among the numbers between its lines and its arrowheads. Texts
R5, %%c10 (the diameter sign, code page 437 174 and 175) and 90%%d (the
degree sign, 248); layer "0", font Box written 1.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from gendim_text import arrow_direction, gendat, gendim  # noqa: E402
from tarn_text import CLOSING, OPENING_VIEW, f48, write  # noqa: E402


def numbers(lines, arcs, arrows):
    values = [v for line in lines for v in line] + [v for arc in arcs for v in arc]
    for barb1, barb2, tip in arrows:
        values += [tip[0], tip[1], arrow_direction(barb1, barb2, tip)]
    return values


R = f48(3.535534)
radius = numbers([(0, 0, R, R)], [],
                 [((f48(2.828427), f48(2.946278)), (f48(2.946278), f48(2.828427)), (R, R))])
assert abs(radius[-1] - 225) < 1e-6  # back from the tip towards the centre

UP, DOWN = f48(0.166667), f48(-0.166667)
diameter = numbers([(-5, 0, 5, 0)], [], [((-4, UP), (-4, DOWN), (-5, 0)),
                                         ((4, UP), (4, DOWN), (5, 0))])
assert diameter[-4] == 0 and diameter[-1] == 180

LOW, HIGH = f48(9.833333), f48(10.166667)
angular = numbers([(0, 0, 12, 0), (0, 0, 0, 12)], [(0, 0, 10, 0, 90)],
                  [((LOW, 1), (HIGH, 1), (10, 0)), ((1, LOW), (1, HIGH), (0, 10))])
assert angular[-4] == 90 and angular[-1] == 0

statements = [OPENING_VIEW]
statements += gendat(radius)
statements += gendim(51, 1, 0, 1, 4, 4, ["R5"], 0, 1, 1, 1, 15, 0, font=-9)
statements += gendat(diameter)
statements += gendim(52, 1, 0, 2, -1, 0.5, ["\xae\xaf10"], 0, 1, 1, 1, 15, 0, font=-9)
statements += gendat(angular)
statements += gendim(53, 2, 1, 2, 7, 7.5, ["90\xf8"], 0, 1, 1, 1, 15, 0, font=-9)
write(os.path.join(os.path.dirname(os.path.abspath(__file__)), "expected.trn"),
      statements + CLOSING)
