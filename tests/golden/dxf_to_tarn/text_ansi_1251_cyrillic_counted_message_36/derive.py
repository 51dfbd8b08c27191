"""text_ansi_1251_cyrillic_counted_message_36: a Release 2000 drawing
(AC1015) in ANSI_1251 (its header's group 3 is message 22, as any header
code outside the known ones).

The first TEXT holds the code page 1251 bytes CF F0 E8 E2 E5 F2 ("Privet" in
Cyrillic: U+041F U+0440 U+0438 U+0432 U+0435 U+0442), a blank, AB "1" BB:
code page 437 has no Cyrillic letter, so the six letters are six "?"; the
guillemets U+00AB and U+00BB are 437's AE and AF. The second TEXT, C4 E0
(U+0414 U+0430), is two more "?". Eight characters replaced in the file:
message 36 once, at the end, with 8. Height 1, no rotation, width factor 1
(0.93); font Box (1), --no-group.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from tarn_text import CLOSING, OPENING_VIEW, real, tail, write  # noqa: E402
from dxf_text import ent, section  # noqa: E402


def text(x, y, string, rotation=0, height=1, width=1, view=1, colour=15, level=0, font=-9):
    return [f"TEXT    {real(x)}, {real(y)}, `{string}",
            f"`, {real(rotation)}, {real(height)}, {real(0.93 * width)}, {view}, "
            f"{colour}, {level}{tail(font)}"]


header = "  9\n$ACADVER\n  1\nAC1015\n  9\n$DWGCODEPAGE\n  3\nANSI_1251\n"
entities = ent("TEXT", [(8, "0"), (10, "0.0"), (20, "0.0"), (30, "0.0"), (40, "1.0"),
                        (1, "\xcf\xf0\xe8\xe2\xe5\xf2 \xab1\xbb")])
entities += ent("TEXT", [(8, "0"), (10, "0.0"), (20, "2.0"), (30, "0.0"), (40, "1.0"),
                         (1, "\xc4\xe0")])
dxf = section("HEADER", header) + section("ENTITIES", entities) + "  0\nEOF\n"

with open(os.path.join(HERE, "input.dxf"), "wb") as out:
    out.write(dxf.replace("\n", "\r\n").encode("latin-1"))
write(os.path.join(HERE, "expected.trn"), [OPENING_VIEW,
                                           *text(0, 0, "?????? \xae1\xaf"),
                                           *text(0, 2, "??"),
                                           *CLOSING])
with open(os.path.join(HERE, "options"), "w") as out:
    out.write("--no-group\n")
with open(os.path.join(HERE, "entity_count"), "w") as out:
    out.write("2\n")
with open(os.path.join(HERE, "messages"), "w") as out:
    out.write("36. Characters not in code page 437 written as ? (8)\n")
