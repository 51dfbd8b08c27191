"""text_utf8_and_unicode_escapes_in_a_block: an AC1021 drawing, so its
texts are UTF-8.

The TEXT of the ENTITIES section is "Caf\\U+00E9 20" + UTF-8 of U+00B0 +
" %%c5 `q`": \\U+00E9 is e acute, code page 437 byte 0x82; U+00B0 (C2 B0)
the degree sign, 0xF8; then the %% code and the backquote as always: %%c
the diameter sign 0xAE 0xAF, ` an apostrophe. At (0, 0), height 1, no
rotation, width factor 1 (written 0.93).

Block T holds one TEXT of three \\U+00E9 escapes, 76 UTF-8 e acutes (C3 A9)
and "TAIL": 79 characters and more (21 + 152 + 4 = 177 bytes); the text
keeps its first 79 characters, 79 bytes 0x82, which the block file holds
whole. INSERT T at (1, 2, 0) with scale 1 writes it at (1, 2).
No character is replaced: no message 36. --no-group; font Box (1).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from tarn_text import CLOSING, OPENING_VIEW, real, tail, write  # noqa: E402
from dxf_text import ent, section  # noqa: E402

UTF8_E_ACUTE = "\u00e9".encode("utf-8").decode("latin-1")
UTF8_DEGREE = "\u00b0".encode("utf-8").decode("latin-1")


def text(x, y, string, rotation=0, height=1, width=1, view=1, colour=15, level=0, font=-9):
    return [f"TEXT    {real(x)}, {real(y)}, `{string}",
            f"`, {real(rotation)}, {real(height)}, {real(0.93 * width)}, {view}, "
            f"{colour}, {level}{tail(font)}"]


header = "  9\n$ACADVER\n  1\nAC1021\n"
blocks = ent("BLOCK", [(8, "0"), (2, "T"), (70, "0"), (10, "0.0"), (20, "0.0"), (30, "0.0")])
blocks += ent("TEXT", [(8, "0"), (10, "0.0"), (20, "0.0"), (30, "0.0"), (40, "1.0"),
                       (1, "\\U+00E9" * 3 + UTF8_E_ACUTE * 76 + "TAIL")])
blocks += ent("ENDBLK", [(8, "0")])
entities = ent("TEXT", [(8, "0"), (10, "0.0"), (20, "0.0"), (30, "0.0"), (40, "1.0"),
                        (1, "Caf\\U+00E9 20" + UTF8_DEGREE + " %%c5 `q`")])
entities += ent("INSERT", [(8, "0"), (2, "T"), (10, "1.0"), (20, "2.0"), (30, "0.0")])
dxf = (section("HEADER", header) + section("BLOCKS", blocks) + section("ENTITIES", entities) +
       "  0\nEOF\n")

with open(os.path.join(HERE, "input.dxf"), "wb") as out:
    out.write(dxf.replace("\n", "\r\n").encode("latin-1"))
# The expected strings as code page 437 bytes (one character per byte).
write(os.path.join(HERE, "expected.trn"), [OPENING_VIEW,
                                           *text(0, 0, "Caf\x82 20\xf8 \xae\xaf5 'q'"),
                                           *text(1, 2, "\x82" * 79),
                                           *CLOSING])
with open(os.path.join(HERE, "options"), "w") as out:
    out.write("--no-group\n")
with open(os.path.join(HERE, "entity_count"), "w") as out:
    out.write("2\n")
