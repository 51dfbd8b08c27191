#pragma once
// The writers of single DXF entities: LINE (or 3DLINE), POINT, CIRCLE, ARC,
// TEXT (one entity per text line), SOLID, the POLYLINE / VERTEX / SEQEND
// chain and INSERT. Each takes one normalised TARN record whose geometry is
// already in world or entity coordinates and writes a fixed run of groups,
// into the target or into the block file; the record is left as it is.

#include "platform/text_writer.h"
#include "tarn_records/tarn_entity.h"

#include <string>
#include <string_view>

namespace zentrav {

struct TarnToDxfTranslation;

// lineKind values of writeDxfLine.
constexpr int LINE_KIND_PLANE = 2; // always a LINE
constexpr int LINE_KIND_3D = 3;    // a 3DLINE where the target has one (version C)

// LINE from point 1 to point 2; a 3DLINE when the target is version C,
// lineKind is 3 and the two z differ.
void writeDxfLine(TarnToDxfTranslation& translation,
                  TextWriter& file,
                  const TarnEntity& entity,
                  int lineKind);
// POINT at point 1.
void writeDxfPoint(TarnToDxfTranslation& translation, TextWriter& file, const TarnEntity& entity);
// CIRCLE (code 3) or ARC: centre point 1, radius x[2], angles y[2], z[2].
void writeDxfCircleOrArc(TarnToDxfTranslation& translation, TextWriter& file, const TarnEntity& entity);
// One TEXT per line text[0..count], each 1.6 heights below the previous
// one; nothing for a count below 0.
void writeDxfText(TarnToDxfTranslation& translation, TextWriter& file, const TarnEntity& entity);
// SOLID with corners 1 to 4 in slot order.
void writeDxfSolid(TarnToDxfTranslation& translation, TextWriter& file, const TarnEntity& entity);
// POLYLINE head; lineType -2 marks a closed polyline.
void writeDxfPolylineHeader(TarnToDxfTranslation& translation, TextWriter& file, const TarnEntity& entity);
// VERTEX at point slot (point 1 unless told).
void writeDxfVertex(TarnToDxfTranslation& translation,
                    TextWriter& file,
                    const TarnEntity& entity,
                    int slot = 1);
// VERTEX at point 2, then SEQEND.
void writeDxfLastVertex(TarnToDxfTranslation& translation, TextWriter& file, const TarnEntity& entity);
// INSERT of blockName at the origin, into the target.
void writeDxfInsert(TarnToDxfTranslation& translation,
                    const TarnEntity& entity,
                    std::string_view blockName);

// The code page 437 degree (0xF8), plus-minus (0xF1) and diameter (0xAE,
// with the 0xAF after it) signs become %%127, %%128 and %%129; the text is
// kept to 79 characters.
void convertSpecialCharacters(std::string& text);
// x[dst], y[dst], z[dst] := x[src], y[src], z[src].
void copyEntityPoint(TarnEntity& entity, int dst, int src);

} // namespace zentrav
