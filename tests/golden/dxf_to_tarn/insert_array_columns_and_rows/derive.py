"""insert_array_columns_and_rows: block B holds a LINE from (0, 0) to (1, 0).

The ENTITIES section inserts B at (1, 1, 0) turned 90 degrees, 3 columns
10 apart and 2 rows 5 apart: the array turns with the insert, so the
columns step along the turned x axis (up) and the rows along the turned y
axis (to the left): copies at x = 1 - (r - 1) 5, y = 1 + (c - 1) 10,
columns outside and rows inside; each copy is turned too (the line runs
from the copy's point one unit up). Then block GRID
holds an INSERT of B turned 90 degrees with 2 columns 3 apart: the block
file keeps two insert records, their columns turned too, and an INSERT of
GRID at (0, 20, 0) writes B twice, at y 20 and 23, each line running up. --no-group.
"""
import sys

sys.path.insert(0, "..")
from tarn_text import CLOSING, OPENING_VIEW, line, write  # noqa: E402
from dxf_text import ent, section, block  # noqa: E402


blocks = block("B", ent("LINE", [(8, "0"), (10, "0.0"), (20, "0.0"), (30, "0.0"),
                                 (11, "1.0"), (21, "0.0"), (31, "0.0")]))
blocks += block("GRID", ent("INSERT", [(8, "0"), (2, "B"), (10, "0.0"), (20, "0.0"),
                                       (30, "0.0"), (50, "90.0"), (70, "2"), (44, "3.0")]))
entities = ent("INSERT", [(8, "0"), (2, "B"), (10, "1.0"), (20, "1.0"), (30, "0.0"),
                          (50, "90.0"), (70, "3"), (71, "2"), (44, "10.0"), (45, "5.0")])
entities += ent("INSERT", [(8, "0"), (2, "GRID"), (10, "0.0"), (20, "20.0"), (30, "0.0")])
dxf = section("BLOCKS", blocks) + section("ENTITIES", entities) + "  0\nEOF\n"

statements = []
for c in range(1, 4):
    for r in range(1, 3):
        x = 1 - (r - 1) * 5
        y = 1 + (c - 1) * 10
        statements.append(line((x, y, 0), (x, y + 1, 0), 15, 0, 1))
for y in (20, 23):
    statements.append(line((0, y, 0), (0, y + 1, 0), 15, 0, 1))
with open("input.dxf", "wb") as out:
    out.write(dxf.replace("\n", "\r\n").encode())
write("expected.trn", [OPENING_VIEW, *statements, *CLOSING])
with open("options", "w") as out:
    out.write("--no-group\n")
with open("entity_count", "w") as out:
    out.write("2\n")
