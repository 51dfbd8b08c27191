#pragma once
// The layout of a written DXF file: HEADER (extents and limits with a 5 %
// margin), TABLES (line types, the layers met in the drawing, empty STYLE
// and VIEW tables), BLOCKS (the dimension, label, leader and hatch blocks),
// ENTITIES and EOF. The tables and blocks are gathered in the first pass in
// the work files TABLE.TMP and DIM_BLK.TMP and copied into the target when
// the second pass starts. Also the writer's start-of-translation defaults
// and the mapping of TARN colours to DXF colour numbers.

#include "common/float48.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>

namespace zentrav {

struct TarnToDxfTranslation;
struct TarnEntity;

constexpr int MAX_LEVEL = 256; // TARN levels 1 to 256

// tablesFailed values besides 0 (TABLE.TMP open for layer entries).
constexpr std::int16_t TABLES_CREATE_FAILED = 5; // TABLE.TMP could not be created
constexpr std::int16_t TABLES_CLOSED = 1;        // the ENTITIES section has started

// One corner of the drawing as the HEADER names it.
struct HeaderPoint {
    std::string name; // "$EXTMIN" or "$EXTMAX"
    Float48 x;        // world coordinates
    Float48 y;
};

struct DxfWriterState {
    // extents[0] lower-left, extents[1] upper-right; a minimum above the
    // maximum means no point has been recorded yet.
    std::array<HeaderPoint, 2> extents{HeaderPoint{"$EXTMIN", Float48(1.0L), Float48(1.0L)},
                                       HeaderPoint{"$EXTMAX", Float48(0.0L), Float48(0.0L)}};
    std::bitset<MAX_LEVEL + 1> levelWritten; // per level 1..256: layer entry written
    std::int16_t tablesFailed = 0;           // 0 while TABLE.TMP takes layer entries
    std::int32_t blockCounter = 0;           // number of the DIM, LABEL, LEADER, XHATCH blocks
    std::int32_t dimensionBlockCounter = 0;  // number of the anonymous *D blocks
};

// Every per-translation default of the TARN-to-DXF direction: options,
// flags, writer state, extents, current attributes, text defaults, view
// table (the top view only), layer marks; entityCount to -1.
void initDxfWriter(TarnToDxfTranslation& translation);
// Text height 1, aspect 1, angle 0, font 1.
void resetTextDefaults(TarnToDxfTranslation& translation);
// Grows the drawing extents by one world point.
void extendExtents(TarnToDxfTranslation& translation, long double x, long double y);
// True when a point has been recorded and every point from (xLow, yLow) to
// (xHigh, yHigh) lies within the extents, so that no point of that box
// would grow them.
bool extentsContain(const TarnToDxfTranslation& translation,
                    long double xLow,
                    long double yLow,
                    long double xHigh,
                    long double yHigh);
// TARN colours 1 to 15 become their DXF colour numbers; others stay.
void mapColour(std::int16_t& colour);

// Makes the translation's private work directory (near the default prefix)
// unless it exists; false when it cannot be made, which the callers treat
// like a work file that cannot be created.
bool ensureWorkDirectory(TarnToDxfTranslation& translation);

// Creates TABLE.TMP in the work directory and writes the TABLES section's
// opening, the LTYPE table and the head of the LAYER table with layer 0.
// A failed creation only sets tablesFailed.
void beginTablesFile(TarnToDxfTranslation& translation);
// The LAYER entry of the entity's level, the first time that level is met
// while TABLE.TMP takes entries: 0 LAYER, 2 name, 70 64, 6 line type, 62
// colour.
void writeLayerEntry(TarnToDxfTranslation& translation, const TarnEntity& entity);
// Closes the LAYER table, adds the empty STYLE and VIEW tables, ends TABLES,
// opens BLOCKS and closes TABLE.TMP.
void endTablesFile(TarnToDxfTranslation& translation);
// Creates DIM_BLK.TMP in the work directory for block definitions; sets
// dimBlocksOpen, and dimensionEntities for targets C and D. False when it
// could not be created.
bool createDimBlocksFile(TarnToDxfTranslation& translation);
// Closes DIM_BLK.TMP before the second pass.
void closeDimBlocksFile(TarnToDxfTranslation& translation);

// $EXTMIN, $EXTMAX, $LIMMIN, $LIMMAX into the target: the extents with a 5 %
// margin on each side; the limits equal the enlarged extents.
void writeHeaderVariables(TarnToDxfTranslation& translation);
// Copies TABLE.TMP, then DIM_BLK.TMP, into the target line by line, deletes
// them, and ends the BLOCKS section. A work file that cannot be opened is
// reported (message 9) and skipped.
void copyTablesAndBlocks(TarnToDxfTranslation& translation);

// The frame of the target around its ENTITIES: the HEADER section, the
// tables and blocks, the opening of ENTITIES (after which no layer entries
// are taken)...
void beginDxfEntities(TarnToDxfTranslation& translation);
// ...and the end of ENTITIES and the EOF marker.
void endDxfEntities(TarnToDxfTranslation& translation);
// The whole target in one call: beginDxfEntities, writeEntities (which
// writes the ENTITIES body, for instance by running the second pass),
// endDxfEntities.
void writeDxfFile(TarnToDxfTranslation& translation,
                  const std::function<void(TarnToDxfTranslation&)>& writeEntities);

} // namespace zentrav
