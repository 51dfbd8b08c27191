#pragma once
// The TARN statements that carry a DXF entity's geometry: VIEW, LINE,
// POINT, CIRCLE, ARC, the two-line TEXT, and ARRAY POLYDAT followed by
// POLYGON, each ended by the shared attribute tail (line type or font,
// group and member); the mapping of DXF colours to TARN colours; and the
// conversion of DXF text (control sequences, backquotes) into a TARN text
// string. Every writer works on its own copy of the record's values: the
// caller's record is never changed.

#include "common/geometry.h"
#include "dxf_records/dxf_entity_record.h"

#include <cstdint>
#include <string>

namespace zentrav {

struct DxfToTarnTranslation;

// Writes the TARN colour of a DXF colour number (its absolute value 1-16
// through the colour table; any other value through layer "0"'s colour),
// without a separator before it.
void writeColour(DxfToTarnTranslation& translation, int colour);
// Writes ", " and the level; level 0 is first replaced by the index of the
// layer named "0" when the layer table holds one.
void writeLevel(DxfToTarnTranslation& translation, int level);
// The end of a statement: the style (line type, or font code below -2 as
// code + 10; 0: layer "0"'s line type; -1 and -2: none), the group and
// member when group is above 0 and grouping is on (else ", 0, 0"), and the
// line end.
void writeStatementTail(DxfToTarnTranslation& translation, int style, int group);
// A VIEW statement with the next view number (9 for a translation's first),
// returned in viewNumber and kept in translation.viewCounter (the writers
// here name the counter, which outgrows a record's 16-bit view number).
void writeView(DxfToTarnTranslation& translation, const Matrix3& matrix, std::int16_t& viewNumber);

void writeLine(DxfToTarnTranslation& translation, const DxfEntityRecord& record, int group);
void writePoint(DxfToTarnTranslation& translation, const DxfEntityRecord& record, int group);
// CIRCLE for kind CIRCLE, ARC for any other kind.
void writeCircleOrArc(DxfToTarnTranslation& translation, const DxfEntityRecord& record, int group);
void writeText(DxfToTarnTranslation& translation, const DxfEntityRecord& record, int group);
// ARRAY POLYDAT of the distinct corners of slots 1-4, then POLYGON.
void writePolygon(DxfToTarnTranslation& translation, const DxfEntityRecord& record, int group);
// TRACE, SOLID and 3DFACE (corners 1-4 in outline order): a polygon for
// versions C and D unless the face is degenerate, otherwise one LINE per
// distinct edge.
void writeFourPointEntity(DxfToTarnTranslation& translation,
                          const DxfEntityRecord& record,
                          int group);

// Rewrites a DXF text (at most 79 characters) as TARN text: %% control
// sequences become their code page 437 characters or vanish, a lone "%"
// stays, a backquote becomes an apostrophe, an empty text one blank.
void convertText(std::string& text);

} // namespace zentrav
