#pragma once
// The TARN statements of composite entities: GENDIM (a dimension whose
// lines, arcs and arrowheads lie in an array, with its dimension text),
// LABEL (a text with a leader bent once, ending in an arrow) and XHATCH
// (cross-hatching lines held in an array). Their readers also write their
// blocks' heads, texts and INSERTs, and all of a hatching's lines; the
// dimension's geometry and the label's leader follow from the DXF writer.

#include "tarn_records/tarn_entity.h"

namespace zentrav {

struct TarnToDxfTranslation;

// GENDIM type, lines, arcs, arrowheads, array, n[5], then a whole TEXT
// statement without its keyword (the dimension text). Type 54 is read as
// 50. When the text's view may be written, the block counter advances and
// the dimension is named: "*D" + the anonymous block number (flag stays
// true: a DIMENSION entity) for types 50 to 53 when DIMENSION entities are
// written, else "DIM" + the block number (flag false) with the block file.
// Mode 0 grows the extents by the text and, with the block file, opens the
// block and writes the text into it (the dimension's geometry ends it);
// modes 1 and 2 write the INSERT of a DIM block, or without the block file
// the text itself; mode 3 writes nothing. The record then carries the barb
// length w[2], the first line's width w[3], the text height w[4], the
// text's middle x[6], y[6] (second pass with the block file) and the text's
// attributes.
void translateGendimStatement(TarnToDxfTranslation& translation, TarnEntity& dimension, int mode);

// LABEL x1, y1 (leader start), x2, y2 (bend), x3, y3 (arrow tip), one
// integer (dropped), then a whole TEXT statement without its keyword. The
// record takes the text's attributes and the barb length w[2]. When the
// text's view may be written, the block counter advances; mode 0 grows the
// extents by the text and, with the block file, opens the block "LABEL" +
// number and writes the text into it (the label's leader ends it); modes 1
// and 2 write the block's INSERT, or without the block file the text.
void translateLabelStatement(TarnToDxfTranslation& translation, TarnEntity& label, int mode);

// XHATCH lines, array, view, colour, level, line type, group, member, pen.
// A number may stand before the count: when the array-name field begins
// with a digit it is the count, and the array's name follows (XHATCH k, 12,
// HAT and XHATCH 12, HAT both draw 12 lines of HAT). The array holds x1, y1,
// x2, y2 per line in the view's plane. A missing array file reports message
// 2 ("xhatch") and the statement does nothing more. Otherwise the block
// counter advances and, when the view may be written and the mode is not 2:
// mode 0 grows the extents by every line and, with the block file, writes
// the block "XHATCH" + number with all the lines; modes 1 and 3 write its
// INSERT, or without the block file the lines themselves. The array file is
// deleted in every mode.
void translateHatchStatement(TarnToDxfTranslation& translation, TarnEntity& hatch, int mode);

// The text of a dimension, placed for output. A text of exactly three lines
// is a value with its two tolerances: the first line is written alone, the
// other two start at the end of the first line, 0.8 text heights above its
// base line (a first line of zero width: straight up from its end, which is
// its start; an empty one: 0.8 heights along the text direction). Any other
// text is written as one multi-line text. Mode 0 writes into the block file without
// extrusion, modes 1 and 2 into the target, mode 3 nothing.
void writeDimensionText(TarnToDxfTranslation& translation, const TarnEntity& text, int mode);

} // namespace zentrav
