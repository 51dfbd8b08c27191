"""insert_layer_zero_takes_the_inserts_layer: the LAYER table defines WALLS
(colour 3, CONTINUOUS: level 1) and DOORS (colour 5, DASHED: level 2).

Block B holds a LINE on layer "0" without a colour and a LINE on DOORS
with colour 1 (line type 2 of DOORS, level 2 as stored). INSERT B on
WALLS: the first line takes the level, colour (3: TARN 10) and line type
(1) of WALLS; the second keeps its colour (1: TARN 12) and line type (2)
and takes the insert's level 1. INSERT B on "0" at (0, 10, 0): the first
line stays on layer "0" (TARN colour 15 of layer "0", level 0, its line
type 1), the second stays on level 2. --no-group; LEVELS 1, 1, 2.
"""
import sys

sys.path.insert(0, "..")
from tarn_text import CLOSING, OPENING_VIEW, line, write  # noqa: E402
from dxf_text import ent, section  # noqa: E402


tables = ent("TABLE", [(2, "LAYER"), (70, "2")])
tables += ent("LAYER", [(2, "WALLS"), (70, "0"), (62, "3"), (6, "CONTINUOUS")])
tables += ent("LAYER", [(2, "DOORS"), (70, "0"), (62, "5"), (6, "DASHED")])
tables += "  0\nENDTAB\n"
blocks = ent("BLOCK", [(8, "0"), (2, "B"), (70, "0"), (10, "0.0"), (20, "0.0"), (30, "0.0")])
blocks += ent("LINE", [(8, "0"), (10, "0.0"), (20, "0.0"), (30, "0.0"),
                       (11, "1.0"), (21, "0.0"), (31, "0.0")])
blocks += ent("LINE", [(8, "DOORS"), (62, "1"), (10, "0.0"), (20, "1.0"), (30, "0.0"),
                       (11, "1.0"), (21, "1.0"), (31, "0.0")])
blocks += ent("ENDBLK", [(8, "0")])
entities = ent("INSERT", [(8, "WALLS"), (2, "B"), (10, "0.0"), (20, "0.0"), (30, "0.0")])
entities += ent("INSERT", [(8, "0"), (2, "B"), (10, "0.0"), (20, "10.0"), (30, "0.0")])
dxf = (section("TABLES", tables) + section("BLOCKS", blocks) + section("ENTITIES", entities)
       + "  0\nEOF\n")

with open("input.dxf", "wb") as out:
    out.write(dxf.replace("\n", "\r\n").encode())
write("expected.trn", [OPENING_VIEW,
                       line((0, 0, 0), (1, 0, 0), 10, 1, 1),
                       line((0, 1, 0), (1, 1, 0), 12, 1, 2),
                       line((0, 10, 0), (1, 10, 0), 15, 0, 1),
                       line((0, 11, 0), (1, 11, 0), 12, 2, 2),
                       "LEVELS  1, 1, 2",
                       *CLOSING])
with open("options", "w") as out:
    out.write("--no-group\n")
with open("entity_count", "w") as out:
    out.write("2\n")
