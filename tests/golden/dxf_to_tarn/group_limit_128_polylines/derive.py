"""group_limit_128_polylines: 129 two-vertex 2D polylines, polyline k from
(k, 1) to (k, 2), grouping on (version D). Polylines 1 to 128 each get the
line GROUP  "POLY_k", k, 1 and their LINE carries group k, member 1; the
counter then stands at the limit, so the 129th gets no GROUP line and its
LINE no group number (", 0, 0"). Writes input.dxf as well.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from tarn_text import CLOSING, OPENING_VIEW, group_line, line, write  # noqa: E402
from dxf_text import ent  # noqa: E402


dxf = "  0\nSECTION\n  2\nENTITIES\n"
lines = [OPENING_VIEW]
for k in range(1, 130):
    dxf += ent("POLYLINE", [(8, "0"), (66, "     1"), (70, "     0")])
    dxf += ent("VERTEX", [(8, "0"), (10, f"{k}.0"), (20, "1.0"), (30, "0.0")])
    dxf += ent("VERTEX", [(8, "0"), (10, f"{k}.0"), (20, "2.0"), (30, "0.0")])
    dxf += ent("SEQEND", [(8, "0")])
    if k <= 128:
        lines.append(group_line(k))
        lines.append(line((k, 2, 0), (k, 1, 0), 15, 0, 1, k))
    else:
        lines.append(line((k, 2, 0), (k, 1, 0), 15, 0, 1))
dxf += "  0\nENDSEC\n  0\nEOF\n"
lines += CLOSING
with open(os.path.join(HERE, "input.dxf"), "wb") as out:
    out.write(dxf.replace("\n", "\r\n").encode())
write(os.path.join(HERE, "expected.trn"), lines)
with open(os.path.join(HERE, "entity_count"), "w") as out:
    out.write(f"{129 * 4}\n")
