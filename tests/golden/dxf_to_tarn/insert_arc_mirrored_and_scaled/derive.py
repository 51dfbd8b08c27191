"""insert_arc_mirrored_and_scaled: block A holds an ARC about (1, 0, 0) of
radius 1 from 0 to 90 degrees.

INSERT A at (0, 0, 0) with x scale -1: the centre goes to (-1, 0, 0); the
angles are mirrored (180 - a) and swapped: from 90 to 180. INSERT A at
(10, 0, 0) with scale (2, 3, 1): the centre goes to (12, 0, 0), the radius
takes the x scale (2), the angles stay. View 1, TARN colour 15, level 0,
an arc's line type 1; --no-group.
"""
import sys

sys.path.insert(0, "..")
from tarn_text import CLOSING, OPENING_VIEW, arc, write  # noqa: E402
from dxf_text import ent, section  # noqa: E402


blocks = ent("BLOCK", [(8, "0"), (2, "A"), (70, "0"), (10, "0.0"), (20, "0.0"), (30, "0.0")])
blocks += ent("ARC", [(8, "0"), (10, "1.0"), (20, "0.0"), (30, "0.0"), (40, "1.0"),
                      (50, "0.0"), (51, "90.0")])
blocks += ent("ENDBLK", [(8, "0")])
entities = ent("INSERT", [(8, "0"), (2, "A"), (10, "0.0"), (20, "0.0"), (30, "0.0"),
                          (41, "-1.0")])
entities += ent("INSERT", [(8, "0"), (2, "A"), (10, "10.0"), (20, "0.0"), (30, "0.0"),
                           (41, "2.0"), (42, "3.0"), (43, "1.0")])
dxf = section("BLOCKS", blocks) + section("ENTITIES", entities) + "  0\nEOF\n"

with open("input.dxf", "wb") as out:
    out.write(dxf.replace("\n", "\r\n").encode())
write("expected.trn", [OPENING_VIEW,
                       arc((-1, 0, 0), 1, 90, 180, 1, 15, 0),
                       arc((12, 0, 0), 2, 0, 90, 1, 15, 0),
                       *CLOSING])
with open("options", "w") as out:
    out.write("--no-group\n")
with open("entity_count", "w") as out:
    out.write("2\n")
