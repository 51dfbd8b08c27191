#pragma once
// INSERTs into plain geometry: the block file of the inserted block replayed
// record by record, every point carried through the placement (scale,
// rotation, move, extrusion) of each insert level from the innermost to the
// outermost, the layers re-assigned level by level, and nested inserts
// expanded up to 40 levels deep, each level keeping its own block file open.
// The level transforms serve the dimension translation too.

#include "dxf_records/dxf_entity_record.h"
#include "tarn_writer/translation.h"

namespace zentrav {

struct DxfToTarnTranslation;

constexpr int MAX_INSERT_DEPTH = MAX_INSERT_LEVELS;

// Expands insert stack entry insertDepth (1 to 40) with the group number
// groupCounter.
void expandInsert(DxfToTarnTranslation& translation);

// Carries the points of slots 1 to pointCount through every level from
// insertDepth down to 1 (placement, the level's extrusion), resolving the
// layer per level.
void placeThroughLevels(DxfToTarnTranslation& translation, DxfEntityRecord& record, int pointCount);
// The same for a circle or an arc: its centre, radius, angles and matrix.
void placeCircleThroughLevels(DxfToTarnTranslation& translation, DxfEntityRecord& record);
// The same for a text: its insertion point, rotation, height, width factor
// and matrix.
void placeTextThroughLevels(DxfToTarnTranslation& translation, DxfEntityRecord& record);

} // namespace zentrav
