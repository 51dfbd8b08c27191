"""insert_one_line_block_scaled_and_turned (and insert_one_line_block_with_remarks).

Block B holds one LINE from (0, 0, 0) to (1, 0, 0). An INSERT of B at
(10, 5, 0) with scale 2 and rotation 90 places (x, y) at
(10 + 2x cos 90 - 2y sin 90, 5 + 2x sin 90 + 2y cos 90): the line runs
from (10, 5, 0) to (10, 7, 0). Layer "0", no colour: TARN colour 15 of
layer "0", level 0, line type 1; not grouped (--no-group). The entity
count is the INSERT's. With --remarks the line stands between
"REM    Begin Block 1 of Insert." and "REM    End   Block 1".
"""
import sys

sys.path.insert(0, "..")
from tarn_text import CLOSING, OPENING_VIEW, line, write  # noqa: E402
from dxf_text import ent, section  # noqa: E402


blocks = ent("BLOCK", [(8, "0"), (2, "B"), (70, "0"), (10, "0.0"), (20, "0.0"), (30, "0.0")])
blocks += ent("LINE", [(8, "0"), (10, "0.0"), (20, "0.0"), (30, "0.0"),
                       (11, "1.0"), (21, "0.0"), (31, "0.0")])
blocks += ent("ENDBLK", [(8, "0")])
entities = ent("INSERT", [(8, "0"), (2, "B"), (10, "10.0"), (20, "5.0"), (30, "0.0"),
                          (41, "2.0"), (42, "2.0"), (43, "2.0"), (50, "90.0")])
dxf = section("BLOCKS", blocks) + section("ENTITIES", entities) + "  0\nEOF\n"

statement = line((10, 5, 0), (10, 7, 0), 15, 0, 1)
for folder, options, body in [
        (".", "--no-group\n", [statement]),
        ("../insert_one_line_block_with_remarks", "--no-group --remarks\n",
         ["REM    Begin Block 1 of Insert.", statement, "REM    End   Block 1"])]:
    with open(folder + "/input.dxf", "wb") as out:
        out.write(dxf.replace("\n", "\r\n").encode())
    write(folder + "/expected.trn", [OPENING_VIEW, *body, *CLOSING])
    with open(folder + "/options", "w") as out:
        out.write(options)
    with open(folder + "/entity_count", "w") as out:
        out.write("1\n")
