"""insert_expansion_bound_of_10_million_records: an insert that would replay
20 million block records ends at the bound of 10 million.

Block EMPTYP holds 1000 POLYLINEs without vertices, each closed by its
SEQEND: its file has the 3 base records and 2000 records (begin and end of
a polyline) that write nothing. Block ROW holds an INSERT of EMPTYP in 100
columns and 100 rows: 10000 insert records. The ENTITIES section has a
LINE, an INSERT of ROW and another LINE.

The expansion of ROW counts one for its file and its base records (3),
then for each cell its insert record, one for the file of EMPTYP, its
base records and its 2000 records (2005): 10000 cells would be 20 050 004
records. At
the 10 000 000th the expansion ends with message 16 naming the insert's
block, nothing more of it is expanded, and the translation goes on with
the second LINE and ends the file as always. --no-group.
"""
import sys

sys.path.insert(0, "..")
from tarn_text import CLOSING, OPENING_VIEW, line, write  # noqa: E402
from dxf_text import ent, section, block  # noqa: E402

BOUND = 10_000_000


def dxf_line(y):
    return ent("LINE", [(8, "0"), (10, "0.0"), (20, y), (30, "0.0"),
                        (11, "1.0"), (21, y), (31, "0.0")])


polylines = (ent("POLYLINE", [(8, "0"), (66, "1"), (70, "0")]) + ent("SEQEND", [(8, "0")])) * 1000
blocks = block("EMPTYP", polylines)
blocks += block("ROW", ent("INSERT", [(8, "0"), (2, "EMPTYP"), (10, "0.0"), (20, "0.0"),
                                      (30, "0.0"), (70, "100"), (71, "100")]))
entities = dxf_line("0.0") + ent("INSERT", [(8, "0"), (2, "ROW"), (10, "0.0"), (20, "0.0"),
                                            (30, "0.0")]) + dxf_line("1.0")
dxf = section("BLOCKS", blocks) + section("ENTITIES", entities) + "  0\nEOF\n"

per_cell = 1 + 1 + 3 + 2000
assert 1 + 3 + 10000 * per_cell > BOUND
with open("input.dxf", "wb") as out:
    out.write(dxf.replace("\n", "\r\n").encode())
write("expected.trn", [OPENING_VIEW,
                       line((0, 0, 0), (1, 0, 0), 15, 0, 1),
                       line((0, 1, 0), (1, 1, 0), 15, 0, 1),
                       *CLOSING])
with open("options", "w") as out:
    out.write("--no-group\n")
with open("messages", "w") as out:
    out.write(f"16. Insert expansion exceeds {BOUND} block records (ROW)\n")
with open("entity_count", "w") as out:
    out.write("3\n")
