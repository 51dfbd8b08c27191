"""text_justified_start_from_its_alignment_point.

A justified TEXT whose start point (group 10) is a copy of its alignment
point (group 11) gets its start worked out from the alignment point: back
along the text by the share of its width the justification puts before the
point (centred 1/2, right 1), down across it by the share of its height
(middle 1/2, top 1). The width is 0.65 x height x width factor for each
character.

ENTITIES, each "ABCD" of height 2, width factor 1, rotation 0 (width
0.65 x 2 x 4 = 5.2), alignment point (10, 20):
  centred (72 = 1), start (10, 20): (10 - 2.6, 20) = (7.4, 20)
  right by its top (72 = 2, 73 = 3), start (10, 20): (10 - 5.2, 20 - 2)
    = (4.8, 18)
  centred with a start of its own (9, 20): kept
  aligned (72 = 3), start (10, 20): kept (both points ends of the base line)
Block B (base point 0, 0, 0) holds "AB" of height 1, right-aligned, start
and alignment point (1, 0): width 0.65 x 1 x 2 = 1.3, start (-0.3, 0).
INSERT B at (5, 5, 0), scale 1, no rotation: the text at (4.7, 5).
Font Box (written 1 for version D), --no-group; layer "0": colour 15,
level 0.
"""
import sys

sys.path.insert(0, "..")
from tarn_text import CLOSING, OPENING_VIEW, real, tail, write  # noqa: E402
from dxf_text import ent, section  # noqa: E402


def text(x, y, string, rotation, height, width, view=1, colour=15, level=0, font=-9):
    return [f"TEXT    {real(x)}, {real(y)}, `{string}",
            f"`, {real(rotation)}, {real(height)}, {real(0.93 * width)}, {view}, "
            f"{colour}, {level}{tail(font)}"]


def dxf_text(start, align, string, height, horizontal, vertical=None):
    groups = [(8, "0"), (10, start[0]), (20, start[1]), (30, "0.0"), (40, height),
              (1, string), (72, horizontal), (11, align[0]), (21, align[1]), (31, "0.0")]
    if vertical is not None:
        groups.append((73, vertical))
    return ent("TEXT", groups)


blocks = ent("BLOCK", [(8, "0"), (2, "B"), (70, "0"), (10, "0.0"), (20, "0.0"), (30, "0.0")])
blocks += dxf_text(("1.0", "0.0"), ("1.0", "0.0"), "AB", "1.0", "2")
blocks += ent("ENDBLK", [(8, "0")])
align = ("10.0", "20.0")
entities = dxf_text(align, align, "ABCD", "2.0", "1")
entities += dxf_text(align, align, "ABCD", "2.0", "2", "3")
entities += dxf_text(("9.0", "20.0"), align, "ABCD", "2.0", "1")
entities += dxf_text(align, align, "ABCD", "2.0", "3")
entities += ent("INSERT", [(8, "0"), (2, "B"), (10, "5.0"), (20, "5.0"), (30, "0.0")])
dxf = section("BLOCKS", blocks) + section("ENTITIES", entities) + "  0\nEOF\n"

with open("input.dxf", "wb") as out:
    out.write(dxf.replace("\n", "\r\n").encode())
write("expected.trn", [OPENING_VIEW,
                       *text(10 - 2.6, 20, "ABCD", 0, 2, 1),
                       *text(10 - 5.2, 20 - 2, "ABCD", 0, 2, 1),
                       *text(9, 20, "ABCD", 0, 2, 1),
                       *text(10, 20, "ABCD", 0, 2, 1),
                       *text(5 - 0.3, 5, "AB", 0, 1, 1),
                       *CLOSING])
with open("options", "w") as out:
    out.write("--no-group\n")
with open("entity_count", "w") as out:
    out.write("5\n")
