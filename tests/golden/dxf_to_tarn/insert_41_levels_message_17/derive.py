"""insert_41_levels_message_17 (and insert_self_inserting_block).

Blocks L1 to L41: Lk holds a LINE from (k, 0) to (k, 1) and, up to L40,
an INSERT of L(k+1) at the origin. The ENTITIES section inserts L1: L1 is
expanded at depth 1, ..., L40 at depth 40; L40's insert of L41 would be the
41st level: message 17 names L41 once, and L41's line is not written. 40
lines.

insert_self_inserting_block: block SELF holds a LINE from (0, 0) to (1, 0)
and an INSERT of SELF at (1, 0, 0). Depth d moves by d - 1 along x: 40
lines from (d - 1, 0) to (d, 0), then message 17 names SELF once.
Both --no-group.
"""
import sys

sys.path.insert(0, "..")
from tarn_text import CLOSING, OPENING_VIEW, line, write  # noqa: E402
from dxf_text import ent, section, block  # noqa: E402


def dxf_line(x1, y1, x2, y2):
    return ent("LINE", [(8, "0"), (10, x1), (20, y1), (30, "0.0"),
                        (11, x2), (21, y2), (31, "0.0")])


def insert(name, x="0.0"):
    return ent("INSERT", [(8, "0"), (2, name), (10, x), (20, "0.0"), (30, "0.0")])


def case(folder, blocks, first, lines, message):
    entities = insert(first)
    dxf = section("BLOCKS", blocks) + section("ENTITIES", entities) + "  0\nEOF\n"
    with open(folder + "/input.dxf", "wb") as out:
        out.write(dxf.replace("\n", "\r\n").encode())
    write(folder + "/expected.trn", [OPENING_VIEW, *lines, *CLOSING])
    with open(folder + "/options", "w") as out:
        out.write("--no-group\n")
    with open(folder + "/messages", "w") as out:
        out.write(message + "\n")
    with open(folder + "/entity_count", "w") as out:
        out.write("1\n")


levels = ""
for k in range(1, 42):
    body = dxf_line(f"{k}.0", "0.0", f"{k}.0", "1.0")
    if k < 41:
        body += insert(f"L{k + 1}")
    levels += block(f"L{k}", body)
case(".", levels, "L1", [line((k, 0, 0), (k, 1, 0), 15, 0, 1) for k in range(1, 41)],
     "17. Block nesting depth exceeds 40 (L41)")

case("../insert_self_inserting_block",
     block("SELF", dxf_line("0.0", "0.0", "1.0", "0.0") + insert("SELF", "1.0")), "SELF",
     [line((d - 1, 0, 0), (d, 0, 0), 15, 0, 1) for d in range(1, 41)],
     "17. Block nesting depth exceeds 40 (SELF)")
