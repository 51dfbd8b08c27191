"""The DXF source text of the DXF-to-TARN golden cases, for the derive.py
scripts beside them: an entity as its 0 group and its groups (codes right
aligned in three columns), a section, and a block at the origin on layer
"0". Line ends are written as LF; the scripts turn them into CR LF.
"""


def ent(name, groups):
    return f"  0\n{name}\n" + "".join(f"{c:>3}\n{v}\n" for c, v in groups)


def section(name, body):
    return f"  0\nSECTION\n  2\n{name}\n{body}  0\nENDSEC\n"


def block(name, body):
    return (ent("BLOCK", [(8, "0"), (2, name), (70, "0"), (10, "0.0"), (20, "0.0"),
                          (30, "0.0")]) + body + ent("ENDBLK", [(8, "0")]))
