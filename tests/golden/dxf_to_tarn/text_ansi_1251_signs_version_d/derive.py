"""text_ansi_1251_signs_version_d: a Release 2000 drawing (AC1015) whose
$DWGCODEPAGE is ANSI_1251, Cyrillic Windows; the header's group 3 is
message 22, as any header code outside the known ones.

Its TEXT holds the code page 1251 bytes AB "20" B0 B1 "0,5" BB A0 B5 "m":
in code page 1251 AB is U+00AB and BB U+00BB (the guillemets), B0 U+00B0
(degree), B1 U+00B1 (plus-minus), A0 U+00A0 (no-break space), B5 U+00B5
(micro); in code page 437 these are AE, AF, F8, F1, FF and E6. Every
character is in code page 437: nothing is replaced, no message 36. A
second TEXT in plain ASCII stays as it is. Both at height 1, no rotation,
width factor 1 (0.93); font Box (1), --no-group.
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
                        (1, "\xab20\xb0\xb10,5\xbb\xa0\xb5m")])
entities += ent("TEXT", [(8, "0"), (10, "0.0"), (20, "2.0"), (30, "0.0"), (40, "1.0"),
                         (1, "PLAIN %%d")])
dxf = section("HEADER", header) + section("ENTITIES", entities) + "  0\nEOF\n"

with open(os.path.join(HERE, "input.dxf"), "wb") as out:
    out.write(dxf.replace("\n", "\r\n").encode("latin-1"))
write(os.path.join(HERE, "expected.trn"), [OPENING_VIEW,
                                           *text(0, 0, "\xae20\xf8\xf10,5\xaf\xff\xe6m"),
                                           *text(0, 2, "PLAIN \xf8"),
                                           *CLOSING])
with open(os.path.join(HERE, "options"), "w") as out:
    out.write("--no-group\n")
with open(os.path.join(HERE, "entity_count"), "w") as out:
    out.write("2\n")
# $DWGCODEPAGE is a header variable the translation reads: no message.
