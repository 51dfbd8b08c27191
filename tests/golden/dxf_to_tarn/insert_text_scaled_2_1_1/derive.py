"""insert_text_scaled_2_1_1: block T holds a TEXT "AB" at (0, 0) of height
1 with rotation 0 and width factor 1.

INSERT T at (1, 2, 0) with scale (2, 1, 1) and rotation 0: w1 = |2 cos 0 +
1 sin 0| = 2, w2 = |1 cos 0 + 2 sin 0| = 1; the rotation arctan(sin 0 / 2)
stays 0, the width factor becomes 1 x 2 / 1 = 2 (written 0.93 x 2), the
height 1 x 1. A second INSERT at (1, 5, 0) with scale (1, 3, 1) and
rotation 30 of the same block: w1 = |cos 0| = 1, w2 = |3 cos 0| = 3, the
height 3, the width factor 1/3, the rotation 0 + 30. The font is Box,
written 1 for version D; --no-group.
"""
import sys

sys.path.insert(0, "..")
from tarn_text import CLOSING, OPENING_VIEW, real, tail, write  # noqa: E402
from dxf_text import ent, section  # noqa: E402


def text(x, y, string, rotation, height, width, view=1, colour=15, level=0, font=-9):
    return [f"TEXT    {real(x)}, {real(y)}, `{string}",
            f"`, {real(rotation)}, {real(height)}, {real(0.93 * width)}, {view}, "
            f"{colour}, {level}{tail(font)}"]


blocks = ent("BLOCK", [(8, "0"), (2, "T"), (70, "0"), (10, "0.0"), (20, "0.0"), (30, "0.0")])
blocks += ent("TEXT", [(8, "0"), (10, "0.0"), (20, "0.0"), (30, "0.0"), (40, "1.0"), (1, "AB")])
blocks += ent("ENDBLK", [(8, "0")])
entities = ent("INSERT", [(8, "0"), (2, "T"), (10, "1.0"), (20, "2.0"), (30, "0.0"),
                          (41, "2.0"), (42, "1.0"), (43, "1.0")])
entities += ent("INSERT", [(8, "0"), (2, "T"), (10, "1.0"), (20, "5.0"), (30, "0.0"),
                           (41, "1.0"), (42, "3.0"), (43, "1.0"), (50, "30.0")])
dxf = section("BLOCKS", blocks) + section("ENTITIES", entities) + "  0\nEOF\n"

with open("input.dxf", "wb") as out:
    out.write(dxf.replace("\n", "\r\n").encode())
write("expected.trn", [OPENING_VIEW,
                       *text(1, 2, "AB", 0, 1, 2),
                       *text(1, 5, "AB", 30, 3, 1 / 3),
                       *CLOSING])
with open("options", "w") as out:
    out.write("--no-group\n")
with open("entity_count", "w") as out:
    out.write("2\n")
