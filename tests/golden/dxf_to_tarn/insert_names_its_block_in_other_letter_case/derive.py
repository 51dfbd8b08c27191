"""insert_names_its_block_in_other_letter_case.

Block names are upper-cased where the BLOCK header is read ("Mesh" is
block MESH) and taken as written where an INSERT names its block, so the
block file must be found whatever the case of the letters, as a DOS file
name is.

Block Mesh holds one LINE from (0, 0, 0) to (1, 0, 0). Block Pair holds an
INSERT of "mesh" at (0, 2, 0). The ENTITIES section inserts "Mesh" at
(10, 5, 0) and "PAIR" at (0, 0, 0), both with scale 1 and no rotation:
  INSERT Mesh: the line moved by (10, 5, 0): (10, 5, 0) to (11, 5, 0).
  INSERT PAIR -> mesh at (0, 2, 0): (0, 2, 0) to (1, 2, 0).
Layer "0", no colour: TARN colour 15 of layer "0", level 0, line type 1;
not grouped (--no-group). No message; two entities counted.
"""
import sys

sys.path.insert(0, "..")
from tarn_text import CLOSING, OPENING_VIEW, line, write  # noqa: E402
from dxf_text import ent, section, block  # noqa: E402


blocks = block("Mesh", ent("LINE", [(8, "0"), (10, "0.0"), (20, "0.0"), (30, "0.0"),
                                    (11, "1.0"), (21, "0.0"), (31, "0.0")]))
blocks += block("Pair", ent("INSERT", [(8, "0"), (2, "mesh"), (10, "0.0"), (20, "2.0"),
                                       (30, "0.0")]))
entities = ent("INSERT", [(8, "0"), (2, "Mesh"), (10, "10.0"), (20, "5.0"), (30, "0.0")])
entities += ent("INSERT", [(8, "0"), (2, "PAIR"), (10, "0.0"), (20, "0.0"), (30, "0.0")])
dxf = section("BLOCKS", blocks) + section("ENTITIES", entities) + "  0\nEOF\n"

with open("input.dxf", "wb") as out:
    out.write(dxf.replace("\n", "\r\n").encode())
write("expected.trn", [OPENING_VIEW,
                       line((10, 5, 0), (11, 5, 0), 15, 0, 1),
                       line((0, 2, 0), (1, 2, 0), 15, 0, 1),
                       *CLOSING])
with open("options", "w") as out:
    out.write("--no-group\n")
with open("entity_count", "w") as out:
    out.write("2\n")
