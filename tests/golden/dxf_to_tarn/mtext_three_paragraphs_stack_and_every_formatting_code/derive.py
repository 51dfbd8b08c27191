"""mtext_three_paragraphs_stack_and_every_formatting_code: one MTEXT on
layer NOTES (colour 5, added by the entity: message 25), R2000 style, at
(2, 3, 0), height 1.5, attachment 1 (top left), line spacing factor 1,
its contents in two 3 groups and a 1 group, cut inside a formatting code
and inside a stack so that only the joined text reads right.

The three paragraphs (\\P) with every formatting code taken out:
1. {\\fArial|b1|i0|c0|p34;Title} \\FROMANS|c0; \\H2x;big \\W0.8;\\C1;red\\c255; \\A1;\\T1.1;\\Q10;\\pxqc;
   \\Lunder\\l \\Oover\\o \\Kstrike\\k   ->  "Title  big red under over strike"
   (the font code between two blanks leaves both)
2. 1 \\S1/2;" and \\S3#4; or \\S+1^-1;\\~end \\\\ \\{x\\}  ->  '1 1/2" and 3/4 or +1/-1 end \\ {x}'
3. %%dC last  ->  the TEXT's own %%d: code page 437 degree sign 248, "\\xf8C last"

Lines 5/3 x 1.5 = 2.5 apart; top left: the first base line one height
below the insertion point (y 1.5), then -1.0 and -3.5, all at x 2.
TEXT: rotation 0, height 1.5, aspect 0.93, view 1, TARN colour of 5 (9),
level 1, font Box (1), not grouped.
"""
import sys

sys.path.insert(0, "..")
from tarn_text import CLOSING, OPENING_VIEW, write  # noqa: E402
from dxf_text import ent  # noqa: E402


contents = ("{\\fArial|b1|i0|c0|p34;Title} \\FROMANS|c0; \\H2x;big \\W0.8;\\C1;red\\c255; "
            "\\A1;\\T1.1;\\Q10;\\pxqc;\\Lunder\\l \\Oover\\o \\Kstrike\\k\\P"
            "1 \\S1/2;\" and \\S3#4; or \\S+1^-1;\\~end \\\\ \\{x\\}\\P"
            "%%dC last")
cut1 = contents.index("\\H2x;") + 3        # inside \H2x;
cut2 = contents.index("\\S3#4;") + 4       # inside the second stack
chunks = [contents[:cut1], contents[cut1:cut2], contents[cut2:]]
assert "".join(chunks) == contents

mtext = ent("MTEXT", [(5, "2B"), (330, "1F"), (100, "AcDbEntity"), (8, "NOTES"), (62, "5"),
                      (100, "AcDbMText"), (10, "2.0"), (20, "3.0"), (30, "0.0"), (40, "1.5"),
                      (41, "40.0"), (71, "1"), (72, "1"), (3, chunks[0]), (3, chunks[1]),
                      (1, chunks[2]), (73, "1"), (44, "1.0")])
dxf = "  0\nSECTION\n  2\nENTITIES\n" + mtext + "  0\nENDSEC\n  0\nEOF\n"
with open("input.dxf", "wb") as out:
    out.write(dxf.replace("\n", "\r\n").encode("latin-1"))

texts = [("1.500000", "Title  big red under over strike"),
         ("-1.000000", '1 1/2" and 3/4 or +1/-1 end \\ {x}'),
         ("-3.500000", "\xf8C last")]
lines = [OPENING_VIEW]
for y, text in texts:
    lines.append(f"TEXT    2.000000, {y}, `{text}")
    lines.append("`, 0.000000, 1.500000, 0.930000, 1, 9, 1, 1, 0, 0")
lines.append("LEVELS  1, 1, 1")
lines += CLOSING
write("expected.trn", lines)
with open("messages", "w") as out:
    out.write("25. Undefined layer referenced (NOTES)\n")
with open("entity_count", "w") as out:
    out.write("1\n")
