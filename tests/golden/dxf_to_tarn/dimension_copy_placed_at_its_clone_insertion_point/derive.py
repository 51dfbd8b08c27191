"""dimension_copy_placed_at_its_clone_insertion_point (and its _version_a).

A copied dimension shares the picture block of its original and carries
the displacement in group 12 (the insertion point for clones): its
picture is drawn moved by that point. The block and the first DIMENSION
are those of dimension_linear_version_d (its input.dxf up to the ENTITIES
section is read from there); the second DIMENSION names the same block
*D0 with its definition points moved by (20, 5) and group 12 (20, 5, 0).

Version D: the first GENDIM as in dimension_linear_version_d; the second
has every line end and arrow tip moved by (20, 5), the arrow directions
(0 and 180) kept, and the text at (4 + 20, 3.5 + 5).
Version A: the picture of dimension_linear_version_a_remarks twice, the
second moved by (20, 5); both dimensions are members of one dimension
group (members 1 and 2), without group numbers as version A does not
group. Layer "0": colour 15, level 0; font Box (1 in version D, 0 in A).
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))

from gendim_text import arrow_direction, gendat, gendim  # noqa: E402
from tarn_text import CLOSING, OPENING_VIEW, f48, line, real, tail, write  # noqa: E402

with open(os.path.join(HERE, "..", "dimension_linear_version_d", "input.dxf"), "rb") as source:
    original = source.read().decode()
head, entities = original.split("ENTITIES\r\n", 1)
first = entities[:entities.index("  0\r\nENDSEC")]
copy = "".join(f"{v}\r\n" for v in [
    "  0", "DIMENSION", "  8", "0", "  2", "*D0", " 10", "20.0", " 20", "5.0", " 30", "0.0",
    " 11", "20.0", " 21", "5.0", " 31", "0.0", " 12", "20.0", " 22", "5.0", " 32", "0.0",
    " 70", "     0", " 13", "20.0", " 23", "5.0", " 14", "30.0", " 24", "5.0"])
dxf = head + "ENTITIES\r\n" + first + copy + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n"

UPPER = f48(3.166667)
LOWER = f48(2.833333)


def numbers(dx, dy):
    lines = [(0, 0.5, 0, 3.5), (10, 0.5, 10, 3.5), (0, 3, 10, 3)]
    arrows = [((1, UPPER), (1, LOWER), (0, 3)), ((9, UPPER), (9, LOWER), (10, 3))]
    values = [v + (dx if i % 2 == 0 else dy) for line_ in lines for i, v in enumerate(line_)]
    for barb1, barb2, tip in arrows:
        values += [tip[0] + dx, tip[1] + dy, arrow_direction(barb1, barb2, tip)]
    return values


def picture(dx, dy):
    statements = []
    for start, end in [((0, 0.5), (0, 3.5)), ((10, 0.5), (10, 3.5)), ((0, 3), (10, 3))]:
        statements.append(line((start[0] + dx, start[1] + dy, 0),
                               (end[0] + dx, end[1] + dy, 0), 15, 0, 0))
    for x, tip in [(1, (0, 3)), (9, (10, 3))]:
        barb1, barb2 = (x + dx, UPPER + dy, 0), (x + dx, LOWER + dy, 0)
        tip = (tip[0] + dx, tip[1] + dy, 0)
        statements.append(line(barb1, barb2, 15, 0, 0))
        statements.append(line(barb1, tip, 15, 0, 0))
        statements.append(line(barb2, tip, 15, 0, 0))
    statements.append(f"TEXT    {real(4 + dx)}, {real(3.5 + dy)}, `10.00")
    statements.append(f"`, {real(0)}, {real(1)}, {real(0.93)}, 1, 15, 0{tail(-10)}")
    return statements


folder_a = HERE + "_version_a"
for folder in (HERE, folder_a):
    with open(os.path.join(folder, "input.dxf"), "wb") as out:
        out.write(dxf.encode())
    with open(os.path.join(folder, "entity_count"), "w") as out:
        out.write("2\n")
write(os.path.join(HERE, "expected.trn"),
      [OPENING_VIEW] +
      gendat(numbers(0, 0)) + gendim(50, 3, 0, 2, 4, 3.5, ["10.00"], 0, 1, 1, 1, 15, 0, font=-9) +
      gendat(numbers(20, 5)) +
      gendim(50, 3, 0, 2, 24, 8.5, ["10.00"], 0, 1, 1, 1, 15, 0, font=-9) + CLOSING)
write(os.path.join(folder_a, "expected.trn"),
      [OPENING_VIEW] + picture(0, 0) + picture(20, 5) + CLOSING)
with open(os.path.join(folder_a, "options"), "w") as out:
    out.write("--tarn-version A\n")
with open(os.path.join(folder_a, "derive.py"), "w") as out:
    out.write('"""Derived by ../dimension_copy_placed_at_its_clone_insertion_point/derive.py."""\n')
