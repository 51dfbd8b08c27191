#pragma once
// INSERTs into plain geometry: the block file of the inserted block replayed
// record by record, every point carried through the placement (scale,
// rotation, move, extrusion) of each insert level from the innermost to the
// outermost, the layers re-assigned level by level, and nested inserts
// expanded up to 40 levels deep, each level keeping its own block file open.
// The level transforms serve the dimension translation too.
//
// The work is bounded: a translation replays at most blockRecordLimit
// block records (10 million; each copy of a block counts one more for its
// file, and the dimensions' passes over their pictures count too); at the
// bound message 16 ("Insert expansion exceeds 10000000 block records ("
// block ")") is shown once and no further block is replayed. Within one
// INSERT, each block nested too deep is named by message 17 once, and each
// block without a file by message 26 once (an array of a block without a
// file stops at its first cell).

#include "dxf_reader/block_file.h"
#include "dxf_records/dxf_entity_record.h"
#include "tarn_writer/translation.h"

#include <cstdint>

namespace zentrav {

struct DxfToTarnTranslation;

constexpr int MAX_INSERT_DEPTH = MAX_INSERT_LEVELS;

// The block files of the drawing's INSERTs, one per depth, kept open from
// one INSERT of the ENTITIES section to the next: a block inserted again
// at the same depth only goes back to its start, and a block file that the
// buffer holds whole is not read again. Whoever keeps one closes it
// (closeInsertFiles) before block files may be written again: at the start
// of a BLOCKS section. Within one INSERT each depth keeps its file open in
// any case.
struct InsertFiles {
    OneBasedArray<BlockFile, MAX_INSERT_DEPTH> levelFiles{};
};
void closeInsertFiles(InsertFiles& files);

// Expands insert stack entry insertDepth (1 to 40) with the group number
// groupCounter.
void expandInsert(DxfToTarnTranslation& translation);

// Where cell (column, row) of an INSERT's array lies (columns and rows
// counted from 1): its insertion point moved by (column - 1) x group44
// along the insert's x axis and (row - 1) x group45 along its y axis, both
// turned by the insert's rotation (group 50), as the array turns with the
// block it repeats. An unturned insert keeps the sums exactly as added.
void placeArrayCell(const DxfEntityRecord& insert, int column, int row, DxfEntityRecord& cell);

// The array of block copies of an INSERT of the ENTITIES section (prepared
// in insert: scales, elevation, extrusion, its group started): for column c
// = 1 to group70 and row r = 1 to group71 the insert goes to stack entry 1,
// placed by placeArrayCell, and is expanded at depth 1. insertDepth is 0
// afterwards.
void expandInsertArray(DxfToTarnTranslation& translation, const DxfEntityRecord& insert);
// The same with the block files kept in files from earlier INSERTs, and
// kept there for the next ones.
void expandInsertArray(DxfToTarnTranslation& translation,
                       const DxfEntityRecord& insert,
                       InsertFiles& files);
// The same with the translation's bound set to recordLimit first (tests).
void expandInsertArrayWithin(DxfToTarnTranslation& translation,
                             const DxfEntityRecord& insert,
                             std::int64_t recordLimit);
void expandInsertArrayWithin(DxfToTarnTranslation& translation,
                             const DxfEntityRecord& insert,
                             std::int64_t recordLimit,
                             InsertFiles& files);

// Counts one block record replayed against the translation's bound; false
// once the bound is met (message 16 the first time, naming the outermost
// insert's block).
bool countBlockRecord(DxfToTarnTranslation& translation);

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
