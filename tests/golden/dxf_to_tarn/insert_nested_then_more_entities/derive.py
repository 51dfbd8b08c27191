"""insert_nested_then_more_entities: block OUTER holds a LINE, an INSERT of
INNER at (100, 0, 0), a LINE, an INSERT of INNER at (200, 0, 0) turned 90
degrees, and a LINE; INNER holds a LINE from (0, 0) to (0, 1) and a CIRCLE
of radius 0.5 about (0, 0). The ENTITIES section inserts OUTER at (0, 0, 0)
and has a LINE after it.

Each nested insert is written where it stands, between the lines before
and after it, and every line of OUTER once: the same as reading OUTER's
file again from its start after each nested insert and skipping to it.
The turned INNER's line ends at (200 - 1, 0). --no-group --remarks: the
blocks are marked with their depths 1 and 2.
"""
import sys

sys.path.insert(0, "..")
from tarn_text import CLOSING, OPENING_VIEW, circle, line, write  # noqa: E402
from dxf_text import ent, section, block  # noqa: E402


def dxf_line(x1, y1, x2, y2, layer="0"):
    return ent("LINE", [(8, layer), (10, x1), (20, y1), (30, "0.0"),
                        (11, x2), (21, y2), (31, "0.0")])


inner = dxf_line("0.0", "0.0", "0.0", "1.0")
inner += ent("CIRCLE", [(8, "0"), (10, "0.0"), (20, "0.0"), (30, "0.0"), (40, "0.5")])
outer = dxf_line("1.0", "0.0", "2.0", "0.0")
outer += ent("INSERT", [(8, "0"), (2, "INNER"), (10, "100.0"), (20, "0.0"), (30, "0.0")])
outer += dxf_line("3.0", "0.0", "4.0", "0.0")
outer += ent("INSERT", [(8, "0"), (2, "INNER"), (10, "200.0"), (20, "0.0"), (30, "0.0"),
                        (50, "90.0")])
outer += dxf_line("5.0", "0.0", "6.0", "0.0")
blocks = block("INNER", inner) + block("OUTER", outer)
entities = ent("INSERT", [(8, "0"), (2, "OUTER"), (10, "0.0"), (20, "0.0"), (30, "0.0")])
entities += dxf_line("7.0", "0.0", "8.0", "0.0")
dxf = section("BLOCKS", blocks) + section("ENTITIES", entities) + "  0\nEOF\n"

with open("input.dxf", "wb") as out:
    out.write(dxf.replace("\n", "\r\n").encode())
write("expected.trn", [OPENING_VIEW,
                       "REM    Begin Block 1 of Insert.",
                       line((1, 0, 0), (2, 0, 0), 15, 0, 1),
                       "REM    Begin Block 2 of Insert.",
                       line((100, 0, 0), (100, 1, 0), 15, 0, 1),
                       circle((100, 0, 0), 0.5, 1, 15, 0, 1),
                       "REM    End   Block 2",
                       line((3, 0, 0), (4, 0, 0), 15, 0, 1),
                       "REM    Begin Block 2 of Insert.",
                       line((200, 0, 0), (199, 0, 0), 15, 0, 1),
                       circle((200, 0, 0), 0.5, 1, 15, 0, 1),
                       "REM    End   Block 2",
                       line((5, 0, 0), (6, 0, 0), 15, 0, 1),
                       "REM    End   Block 1",
                       line((7, 0, 0), (8, 0, 0), 15, 0, 1),
                       *CLOSING])
with open("options", "w") as out:
    out.write("--no-group --remarks\n")
with open("entity_count", "w") as out:
    out.write("2\n")
