#pragma once
// The fields of the basic TARN entity statements (LINE, POINT, CIRCLE, ARC,
// TEXT, FTEXT and the line and point given in view coordinates) read into
// one entity record, and the normalisation every entity statement ends
// with: defaults for missing or out-of-range attributes, the layer and line
// type names, and the LAYER entry of each level the first time it is met.

#include "tarn_records/tarn_entity.h"

namespace zentrav {

struct TarnToDxfTranslation;

// Reads the fields of a statement with code 1, 2, 3, 4, 9, 16, 17 or 91
// (already in entity.code) from the translation's source, skips to the next
// line and normalises the record. A missing or bad real reads as 0, a
// missing or bad integer as -1 (then replaced by the current default). An
// FTEXT whose file was read becomes code 9; one whose file cannot be opened
// keeps code 91 (message 12) and is written by no pass. The text of TEXT
// runs from a delimiter (the first non-blank character, usually a double
// quote) to the next one, over up to 10 lines of at most 79 characters
// (message 35 when there are more); angle, height and aspect missing after
// it take the current text defaults. The tails of GENDIM and LABEL are read
// as code 9.
//
// With EntityFields::Written (the second pass) and EntityFields::Measured
// (the first pass) the fields no DXF group is made of, group, member, pen
// and line width, are skipped with the rest of the line: they stay at
// their initial values and are normalised as such. With Measured the z
// coordinates of LINE and POINT, which their extents do not use, are also
// passed over unconverted and stay 0.
enum class EntityFields { All, Written, Measured };
void parseEntityStatement(TarnToDxfTranslation& translation,
                          TarnEntity& entity,
                          EntityFields fields = EntityFields::All);

// Applies the current defaults to the view (message 10 for a view not in
// the view table), colour (then mapped to its DXF number), level (message 6
// above 256), line type, pen and line width; names the layer "L" + level and
// the line type; appends the level's LAYER entry to TABLE.TMP the first time
// the level is met while the tables are written.
void normaliseAttributes(TarnToDxfTranslation& translation, TarnEntity& entity);

} // namespace zentrav
