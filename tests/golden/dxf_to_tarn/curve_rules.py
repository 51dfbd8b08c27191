"""The flattening rules of ELLIPSE, SPLINE and HATCH boundaries, written out
from their description (src/dxf_reader/curve_geometry.h) for the derive.py
scripts of the curve cases, and the TARN statements of the polylines they
become (the polyline rules of the DXF-to-TARN direction).

Chord tolerance: max(1e-4 x drawing size, 1e-3 x entity size); the cases
have no HEADER, so the drawing size is 0 and the entity's own size counts:
an ellipse's 2 sqrt(a^2 + b^2), a spline's control (or fit) point box
diagonal, a hatch's boundary box diagonal.

Ellipse: equal parameter steps, the step the largest whose sagitta
a (1 - cos(step / 2)) is the tolerance and at most pi / 4.

NURBS and fit-point cubics: each span between distinct knots (fit points)
first cut into 4 (2) equal pieces; then pass after pass each piece whose
point at a quarter, half or three quarters of its parameter range lies
farther than the tolerance from its chord is halved, until none is.

The curves are evaluated here by other formulas than the program's: the
Cox-de Boor basis functions for NURBS, the moments of the cubic spline by
Gaussian elimination of the whole system.
"""

import math
import sys
from decimal import ROUND_HALF_UP, Decimal

sys.path.insert(0, "..")
import tarn_text  # noqa: E402
from tarn_text import RAD, arc, f48, line, normalise  # noqa: E402


def real(value):
    """tarn_text.real with a narrower refusal band: a curve gives many
    computed coordinates, and one within 1e-8 of a rounding boundary is
    likely among them. Refused here: within 1e-10 or four steps of a 6-byte
    real at the value's magnitude, whichever is more, far beyond any
    difference between two double evaluations of one formula."""
    if value == 0:
        value = 0.0
    band = max(1e-10, 4 * abs(value) * 2.0 ** -40)
    scaled = abs(value) * 1e6
    if abs(scaled - math.floor(scaled) - 0.5) < band * 1e6:
        raise ValueError(f"{value!r} is too close to a rounding boundary")
    text = str(Decimal(value).quantize(Decimal("0.000001"), rounding=ROUND_HALF_UP))
    return text.rjust(8)


tarn_text.real = real  # line() and arc() spell their numbers with it


def tolerance(entity_size, drawing_size=0.0):
    return max(1e-4 * drawing_size, 1e-3 * entity_size)


def ellipse_points(centre, major, ratio, start, end):
    """The OCS points of an ELLIPSE with extrusion (0, 0, 1) and the closed
    flag: start to end counter-clockwise, a whole turn not repeating its
    first point."""
    a = math.hypot(major[0], major[1])
    minor = (-major[1] * ratio, major[0] * ratio)
    tol = tolerance(2 * math.hypot(a, a * ratio))
    start %= 2 * math.pi
    sweep = (end % (2 * math.pi)) - start
    if sweep < 0:
        sweep += 2 * math.pi
    full = sweep <= 1e-9 or sweep >= 2 * math.pi - 1e-9
    if full:
        sweep = 2 * math.pi
    step = min(math.pi / 4, 2 * math.acos(1 - tol / a))
    n = math.ceil(sweep / step)
    count = n if full else n + 1
    points = []
    for i in range(count):
        t = start + sweep * i / n
        points.append((centre[0] + major[0] * math.cos(t) + minor[0] * math.sin(t),
                       centre[1] + major[1] * math.cos(t) + minor[1] * math.sin(t)))
    return points, full


def diagonal(points):
    return math.dist([min(p[k] for p in points) for k in range(3)],
                     [max(p[k] for p in points) for k in range(3)])


def _chord_distance(p, a, b):
    ab = [b[k] - a[k] for k in range(3)]
    length2 = sum(c * c for c in ab)
    t = 0.0
    if length2 > 0:
        t = max(0.0, min(1.0, sum((p[k] - a[k]) * ab[k] for k in range(3)) / length2))
    return math.dist(p, [a[k] + ab[k] * t for k in range(3)])


def cut(curve, breaks, pieces, tol):
    """Adaptive cutting into chords (the rule above; no case reaches the
    4096-chord bound)."""
    nodes = []
    for s in range(len(breaks) - 1):
        for i in range(pieces):
            t = breaks[s] + (breaks[s + 1] - breaks[s]) * i / pieces
            nodes.append([t, curve(t), False])
    nodes.append([breaks[-1], curve(breaks[-1]), False])
    for _ in range(40):
        halved = False
        out = []
        for i in range(len(nodes) - 1):
            out.append(nodes[i])
            if nodes[i][2]:
                continue
            a, b = nodes[i], nodes[i + 1]
            step = (b[0] - a[0]) / 4
            mid = curve(a[0] + 2 * step)
            deviation = max(_chord_distance(curve(a[0] + step), a[1], b[1]),
                            _chord_distance(mid, a[1], b[1]),
                            _chord_distance(curve(a[0] + 3 * step), a[1], b[1]))
            if deviation > tol:
                out.append([a[0] + 2 * step, mid, False])
                halved = True
            else:
                out[-1][2] = True
        out.append(nodes[-1])
        nodes = out
        if not halved:
            break
    return [node[1] for node in nodes]


def nurbs_points(degree, knots, weights, controls):
    n = len(controls)
    assert len(knots) == n + degree + 1
    low, high = knots[degree], knots[n]

    def basis(i, p, u):
        if p == 0:
            if u >= high:
                return 1.0 if knots[i] < knots[i + 1] and knots[i + 1] == high else 0.0
            return 1.0 if knots[i] <= u < knots[i + 1] else 0.0
        value = 0.0
        if knots[i + p] > knots[i]:
            value += (u - knots[i]) / (knots[i + p] - knots[i]) * basis(i, p - 1, u)
        if knots[i + p + 1] > knots[i + 1]:
            value += (knots[i + p + 1] - u) / (knots[i + p + 1] - knots[i + 1]) * basis(i + 1, p - 1, u)
        return value

    def curve(u):
        terms = [weights[i] * basis(i, degree, u) for i in range(n)]
        total = sum(terms)
        return [sum(terms[i] * controls[i][k] for i in range(n)) / total for k in range(3)]

    breaks = sorted(set(k for k in knots if low <= k <= high))
    return cut(curve, breaks, 4, tolerance(diagonal(controls)))


def fit_points_curve(points):
    """The natural cubic spline through the points, chord-length parameters."""
    m = len(points) - 1
    t = [0.0]
    for i in range(1, m + 1):
        t.append(t[-1] + math.dist(points[i - 1], points[i]))
    h = [t[i + 1] - t[i] for i in range(m)]
    moments = []
    for k in range(3):
        y = [p[k] for p in points]
        # The full (m+1) x (m+1) system, natural ends M0 = Mm = 0.
        rows = [[0.0] * (m + 2) for _ in range(m + 1)]
        rows[0][0] = 1.0
        rows[m][m] = 1.0
        for i in range(1, m):
            rows[i][i - 1] = h[i - 1]
            rows[i][i] = 2 * (h[i - 1] + h[i])
            rows[i][i + 1] = h[i]
            rows[i][m + 1] = 6 * ((y[i + 1] - y[i]) / h[i] - (y[i] - y[i - 1]) / h[i - 1])
        for c in range(m + 1):
            pivot = max(range(c, m + 1), key=lambda r: abs(rows[r][c]))
            rows[c], rows[pivot] = rows[pivot], rows[c]
            for r in range(m + 1):
                if r != c and rows[r][c] != 0:
                    f = rows[r][c] / rows[c][c]
                    rows[r] = [rows[r][j] - f * rows[c][j] for j in range(m + 2)]
        moments.append([rows[i][m + 1] / rows[i][i] for i in range(m + 1)])

    def curve(u):
        i = max(0, min(m - 1, max(j for j in range(m + 1) if t[j] <= u)))
        a, b, hh = t[i + 1] - u, u - t[i], h[i]
        out = []
        for k in range(3):
            mm, y = moments[k], [p[k] for p in points]
            out.append(mm[i] * a ** 3 / (6 * hh) + mm[i + 1] * b ** 3 / (6 * hh)
                       + (y[i] / hh - mm[i] * hh / 6) * a + (y[i + 1] / hh - mm[i + 1] * hh / 6) * b)
        return out

    return cut(curve, t, 2, tolerance(diagonal(points)))


def bulge_arc(previous, current, b):
    """Centre, radius, start and end (degrees) of the segment from previous
    to current with the previous vertex's bulge b (the bulge construction
    of the polyline translation, as tests/golden/dxf_to_tarn/
    polylines_2d_bulges_and_3d/derive.py spells it)."""
    theta = 4 * math.atan(abs(b))
    phi = (math.pi - theta) / 2 if theta <= math.pi else (theta - math.pi) / 2
    (x2, y2), (x1, y1) = previous, current
    c = math.hypot(x1 - x2, y1 - y2)
    r = math.sqrt(c * c / (2 * (1 - math.cos(theta))))
    h = r * math.sin(phi)
    mx, my = (x1 + x2) / 2, (y1 + y2) / 2
    dx, dy = x1 - x2, y1 - y2
    if abs(dx) < 1e-6:
        alpha = math.copysign(math.pi / 2, dy)
    else:
        alpha = math.atan(dy / dx) + (math.pi if dx < 0 else 0)
    s = -1 if (b > 0 and theta > math.pi) or (b <= 0 and theta < math.pi) else 1
    cx = mx - s * h * math.sin(alpha)
    cy = my + s * h * math.cos(alpha)

    def seen(x, y):
        u, v = (x - cx) / r, (y - cy) / r
        if abs(u) < 1e-6:
            angle = -90.0 if v < 0 else 90.0
        else:
            angle = math.atan(v / u) * RAD + (180 if u < 0 else 0)
        return normalise(angle)

    start = seen(x2, y2) if b > 0 else seen(x1, y1)
    end = normalise(f48(start) + theta * RAD)
    for x, y in (previous, current):
        assert abs(math.hypot(x - cx, y - cy) - r) < 1e-9
    return (cx, cy), r, start, end


def polyline_2d(vertices, closed, elevation, group, colour=15, level=0, style=1):
    """The statements of a 2D polyline (extrusion 0, 0, 1) of (x, y, bulge)
    vertices: each segment when its end vertex arrives, the closing one
    last; a LINE from the later vertex back to the earlier one, an ARC for
    a bulge (the earlier vertex's)."""
    vs = [(f48(x), f48(y), f48(b)) for x, y, b in vertices]
    pairs = [(vs[i - 1], vs[i]) for i in range(1, len(vs))]
    if closed:
        pairs.append((vs[-1], vs[0]))
    out = []
    for previous, current in pairs:
        if previous[2] == 0:
            out.append(line((current[0], current[1], elevation), (previous[0], previous[1], elevation),
                            colour, level, style, group))
        else:
            centre, r, start, end = bulge_arc(previous[:2], current[:2], previous[2])
            out.append(arc((*centre, elevation), r, start, end, 1, colour, level, group))
    return out


def polyline_3d(points, group, colour=15, level=0, style=1):
    """The LINE statements of an open 3D polyline."""
    ps = [tuple(f48(c) for c in p) for p in points]
    return [line(ps[i], ps[i - 1], colour, level, style, group) for i in range(1, len(ps))]


def ent(name, groups):
    return f"  0\n{name}\n" + "".join(f"{c:>3}\n{v}\n" for c, v in groups)


def write_dxf(path, entities):
    text = "  0\nSECTION\n  2\nENTITIES\n" + "".join(entities) + "  0\nENDSEC\n  0\nEOF\n"
    with open(path, "wb") as out:
        out.write(text.replace("\n", "\r\n").encode())
