"""The TARN text of the DXF-to-TARN golden cases, for the derive.py scripts
beside them: the number format, the statement texts and the attribute tail,
written out from the statement layout (not from the translator's code).

Each derive.py lists its statements in the order worked out by hand and
uses these helpers only to spell them and to compute the longer numbers.
"""

import math
from decimal import ROUND_HALF_UP, Decimal

DEG = 0.0174532925  # degrees to radians, the program's constant
RAD = 57.29577951  # radians to degrees

CRLF = "\r\n"

OPENING_VIEW = "VIEW    1" + "".join(
    ",  " + ("1.0000" if i in (0, 4, 8) else "0.0000") for i in range(9))
CLOSING = ["AUTO   ", "REDRAW "]

# DXF colour to TARN colour.
COLOUR = {1: 12, 2: 4, 3: 10, 4: 11, 5: 9, 6: 13, 7: 15, 8: 7, 9: 2, 10: 3,
          11: 1, 12: 5, 13: 8, 14: 6, 15: 14, 16: 15}


def f48(value):
    """The value as a 6-byte real keeps it: 40 significant bits."""
    if value == 0:
        return 0.0
    mantissa, exponent = math.frexp(value)
    return math.ldexp(round(mantissa * 2 ** 40) / 2 ** 40, exponent)


def real(value):
    """6 decimals, half away from zero, at least 8 wide; a value that is
    too close to a rounding boundary to be derived reliably is refused."""
    if value == 0:
        value = 0.0  # a stored -0 is 0
    scaled = abs(value) * 1e6
    if abs(scaled - math.floor(scaled) - 0.5) < 1e-2:
        raise ValueError(f"{value!r} is too close to a rounding boundary")
    text = str(Decimal(value).quantize(Decimal("0.000001"), rounding=ROUND_HALF_UP))
    return text.rjust(8)


def tail(style, group=0, member=1, grouping=True, layer0_linetype=1):
    """The end of a statement: style code, then group and member."""
    text = ""
    if style > 0:
        text += f", {style}"
    elif style == 0:
        text += f", {layer0_linetype}"
    elif style < -2:
        text += f", {style + 10}"
    if group > 0 and grouping:
        text += f", {group}, {member}"
    else:
        text += ", 0, 0"
    return text


def attributes(colour, level):
    return f"{colour}, {level}"


def line(p1, p2, colour, level, style, group=0, **kw):
    values = ", ".join(real(v) for v in (*p1, *p2))
    return f"LINE    {values}, {attributes(colour, level)}{tail(style, group, **kw)}"


def point(p, colour, level, group=0, **kw):
    values = ", ".join(real(v) for v in p)
    return f"POINT   {values}, {attributes(colour, level)}{tail(-1, group, **kw)}"


def circle(centre, radius, view, colour, level, style, group=0, **kw):
    values = ", ".join(real(v) for v in (*centre, radius))
    return f"CIRCLE  {values}, {view}, {attributes(colour, level)}{tail(style, group, **kw)}"


def arc(centre, radius, start, end, view, colour, level, group=0, **kw):
    values = ", ".join(real(v) for v in (*centre, radius, start, end))
    return f"ARC     {values}, {view}, {attributes(colour, level)}{tail(1, group, **kw)}"


def view(number, matrix):
    values = ", ".join(real(v) for row in matrix for v in row)
    return f"VIEW   {number}, {values}"


def polygon(corners, fill, colour, level, style, group=0, **kw):
    """ARRAY POLYDAT with the corners that differ from the next one, then
    the POLYGON statement."""
    kept = []
    for i, corner in enumerate(corners):
        following = corners[(i + 1) % len(corners)]
        if not all(abs(a - b) < 1e-6 for a, b in zip(corner, following)):
            kept.append(corner)
    coincident = len(corners) - len(kept)
    lines = [f"ARRAY POLYDAT[{12 - 3 * coincident}]={{"]
    current = ""
    column = 76
    first = True
    for value in (v for corner in kept for v in corner):
        text = real(value)
        if not first:
            current += ", "
            column += 2
        if column + len(text) > 75:
            if not first or current:
                lines.append(current)
            current = "      "
            column = 6
        current += text
        column += len(text)
        first = False
    lines.append(current)
    lines.append("}")
    lines.append(f"POLYGON {fill}, {colour}, {4 - coincident}, POLYDAT, "
                 f"{attributes(colour, level)}{tail(style, group, **kw)}")
    return lines


def group_line(counter):
    return f'GROUP  "POLY_{counter}", {counter}, 1'


def normalise(angle):
    while angle > 360:
        angle -= 360
    while angle < 0:
        angle += 360
    return angle


def write(path, lines, encoding="latin-1"):
    """The lines with CR LF ends, as bytes (code page 437 bytes kept)."""
    with open(path, "wb") as out:
        for text in lines:
            out.write(text.encode(encoding) + b"\r\n")
