"""mesh_4x3_open_and_closed_version_{a_lines,d_faces}: two 4 x 3 polygon
meshes (M = 4 rows of N = 3 vertices), the first open (flags 16), the
second closed in M and N (flags 16 + 1 + 32). V(r, c) is the vertex of
row r, column c: (c, r, 0) in the open mesh, (c + 10, r, 1) in the closed.

Version A (edge lines, no grouping): row 1 gives V12-V11 and V13-V12; each
later row gives V(r,1)-V(r-1,1), then for c = 2, 3 the edge along the row
V(r,c)-V(r,c-1) and the edge between rows V(r,c)-V(r-1,c) (17 lines). The
closed mesh also ends each row with V(r,1)-V(r,3) and, at SEQEND, joins
the first row to the last: V(1,j)-V(4,j) for j = 1 to 3 (24 lines).

Version D (faces, grouped): from row 2 on, each vertex of column 2 or 3
gives the face V(r,c), V(r,c-1), V(r-1,c-1), V(r-1,c) (6 faces). The closed
mesh also ends each row r > 1 with V(r,1), V(r,3), V(r-1,3), V(r-1,1), and
at SEQEND gives V(1,2), V(1,1), V(4,1), V(4,2); V(1,3), V(1,2), V(4,2),
V(4,3); and the corner face V(1,3), V(1,1), V(4,1), V(4,3) (12 faces).
Mesh faces are never filled (fill code 1) and get no thickness.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from tarn_text import CLOSING, OPENING_VIEW, group_line, line, polygon, write  # noqa: E402
from dxf_text import ent  # noqa: E402


def vertex_of(closed):
    if closed:
        return lambda r, c: (c + 10, r, 1)
    return lambda r, c: (c, r, 0)


dxf = "  0\nSECTION\n  2\nENTITIES\n"
for closed in (False, True):
    V = vertex_of(closed)
    dxf += ent("POLYLINE", [(8, "0"), (66, "     1"), (70, "    49" if closed else "    16"),
                            (71, "     4"), (72, "     3")])
    for r in range(1, 5):
        for c in range(1, 4):
            x, y, z = V(r, c)
            dxf += ent("VERTEX", [(8, "0"), (10, f"{x}.0"), (20, f"{y}.0"), (30, f"{z}.0"),
                                  (70, "    64")])
    dxf += ent("SEQEND", [(8, "0")])
dxf += "  0\nENDSEC\n  0\nEOF\n"

lines_a = [OPENING_VIEW]
lines_d = [OPENING_VIEW]
for number, closed in ((1, False), (2, True)):
    V = vertex_of(closed)
    lines_d.append(group_line(number))
    for r in range(1, 5):
        if r > 1:
            lines_a.append(line(V(r, 1), V(r - 1, 1), 15, 0, 1))
        for c in (2, 3):
            lines_a.append(line(V(r, c), V(r, c - 1), 15, 0, 1))
            if r > 1:
                lines_a.append(line(V(r, c), V(r - 1, c), 15, 0, 1))
                lines_d.extend(polygon([V(r, c), V(r, c - 1), V(r - 1, c - 1), V(r - 1, c)],
                                       1, 15, 0, 1, number))
        if closed:
            lines_a.append(line(V(r, 1), V(r, 3), 15, 0, 1))
            if r > 1:
                lines_d.extend(polygon([V(r, 1), V(r, 3), V(r - 1, 3), V(r - 1, 1)],
                                       1, 15, 0, 1, number))
    if closed:
        for j in (1, 2, 3):
            lines_a.append(line(V(1, j), V(4, j), 15, 0, 1))
        for face in ([V(1, 2), V(1, 1), V(4, 1), V(4, 2)],
                     [V(1, 3), V(1, 2), V(4, 2), V(4, 3)],
                     [V(1, 3), V(1, 1), V(4, 1), V(4, 3)]):
            lines_d.extend(polygon(face, 1, 15, 0, 1, number))
lines_a += CLOSING
lines_d += CLOSING
assert sum(l.startswith("LINE") for l in lines_a) == 17 + 24
assert sum(l.startswith("POLYGON") for l in lines_d) == 6 + 12

for folder, lines, options in (("mesh_4x3_open_and_closed_version_a_lines", lines_a, "--tarn-version A"),
                               ("mesh_4x3_open_and_closed_version_d_faces", lines_d, None)):
    path = os.path.join(HERE, "..", folder)
    with open(os.path.join(path, "input.dxf"), "wb") as out:
        out.write(dxf.replace("\n", "\r\n").encode())
    write(os.path.join(path, "expected.trn"), lines)
    with open(os.path.join(path, "entity_count"), "w") as out:
        out.write("28\n")
    if options:
        with open(os.path.join(path, "options"), "w") as out:
            out.write(options + "\n")
