"""The ARRAY GENDAT block and the GENDIM statement of the dimension cases,
for the derive.py scripts beside them, spelled from the statement layout
with the number format and tail of tarn_text.py.

A dimension's numbers go into the array in the order lines (x1, y1, x2,
y2), arcs (centre x, centre y, radius, start, end), arrowheads (tip x, tip
y, direction from the tip back along the arrow), wrapped as polygon data.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from tarn_text import RAD, real, tail  # noqa: E402


def gendat(values):
    """"ARRAY GENDAT[n]={", the numbers wrapped as polygon data, "}"; an
    empty array closes its brace on its first line."""
    lines = [f"ARRAY GENDAT[{len(values)}]={{"]
    if not values:
        return [lines[0] + "}"]
    current = ""
    column = 76
    for i, value in enumerate(values):
        text = real(value)
        if i > 0:
            current += ", "
            column += 2
        if column + len(text) > 75:
            if i > 0:
                lines.append(current)
            current = "      "
            column = 6
        current += text
        column += len(text)
    lines.append(current)
    lines.append("}")
    return lines


def arrow_direction(barb1, barb2, tip):
    """Degrees from the tip to the middle of the two barbs (corners 1 and
    2), 0 to 360."""
    dx = (barb1[0] + barb2[0]) / 2 - tip[0]
    dy = (barb1[1] + barb2[1]) / 2 - tip[1]
    if dx == 0:
        direction = 0.0 if dy == 0 else (90.0 if dy > 0 else -90.0)
    else:
        direction = math.atan(dy / dx) * RAD
        if dx < 0:
            direction += 180
    while direction > 360:
        direction -= 360
    while direction < 0:
        direction += 360
    return direction


def gendim(kind, lines, arcs, arrows, x, y, text_lines, rotation, height,
           width, view, colour, level, font, group=0, **kw):
    """The GENDIM statement; a text of several lines spans several file
    lines."""
    text = "\r\n".join(text_lines)
    head = (f"GENDIM {kind}, {lines}, {arcs}, {arrows}, GENDAT, 1, "
            f"{real(x)}, {real(y)}, `{text}`, {real(rotation)}, {real(height)}, "
            f"{real(width)}, {view}, {colour}, {level}{tail(font, group, **kw)}")
    return head.split("\r\n")
