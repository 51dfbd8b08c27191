"""A dimension whose block *D6 holds only its text, in two pieces stacked
across the text direction: +0.1 at (3, 1) above -0.1 at (3, 0). Version
D. The array is empty and closes its brace on its first line (a TARN
reader takes nothing from an empty array and goes on with the next line);
the GENDIM carries the two pieces on two lines, the upper one first, at
the upper one's position.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from gendim_text import gendim  # noqa: E402
from tarn_text import CLOSING, OPENING_VIEW, write  # noqa: E402

write(os.path.join(os.path.dirname(os.path.abspath(__file__)), "expected.trn"),
      [OPENING_VIEW, "ARRAY GENDAT[0]={}"] +
      gendim(50, 0, 0, 0, 3, 1, ["+0.1", "-0.1"], 0, 1, 1, 1, 15, 0, font=-9) + CLOSING)
