"""insert_group_names_door_3_abcde_10: grouping on (the default).

Each INSERT starts a group: GROUP, a blank, the quoted name (the block name
cut so that with "_" and the counter it fits 8 characters), the counter,
and 1. Inserts of the empty block E take groups 1, 2 and 4 to 9; DOOR is
the third (DOOR_3), ABCDEFGHIJ the tenth (ABCDE_10). The statements of an
expanded block carry its group and member 1.
"""
import sys

sys.path.insert(0, "..")
from tarn_text import CLOSING, OPENING_VIEW, line, write  # noqa: E402
from dxf_text import ent, section, block  # noqa: E402


def insert(name):
    return ent("INSERT", [(8, "0"), (2, name), (10, "0.0"), (20, "0.0"), (30, "0.0")])


one_line = ent("LINE", [(8, "0"), (10, "0.0"), (20, "0.0"), (30, "0.0"),
                        (11, "1.0"), (21, "0.0"), (31, "0.0")])
blocks = block("E", "") + block("DOOR", one_line) + block("ABCDEFGHIJ", one_line)
order = ["E", "E", "DOOR"] + ["E"] * 6 + ["ABCDEFGHIJ"]
entities = "".join(insert(name) for name in order)
dxf = section("BLOCKS", blocks) + section("ENTITIES", entities) + "  0\nEOF\n"

statements = []
for counter, name in enumerate(order, start=1):
    suffix = f"_{counter}"
    group_name = name[:12]
    if len(group_name) + len(suffix) > 8:
        group_name = group_name[:8 - len(suffix)]
    statements.append(f'GROUP "{group_name}{suffix}", {counter}, 1')
    if name != "E":
        statements.append(line((0, 0, 0), (1, 0, 0), 15, 0, 1, group=counter))
assert 'GROUP "DOOR_3", 3, 1' in statements and 'GROUP "ABCDE_10", 10, 1' in statements
with open("input.dxf", "wb") as out:
    out.write(dxf.replace("\n", "\r\n").encode())
write("expected.trn", [OPENING_VIEW, *statements, *CLOSING])
with open("entity_count", "w") as out:
    out.write("10\n")
