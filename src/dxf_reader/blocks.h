#pragma once
// The BLOCKS section of a DXF drawing: the block definitions that INSERT
// and DIMENSION entities place into the drawing, each kept in its block
// file (block_file.h) with its entities prepared as the ENTITIES section
// prepares them (elevation, extrusion, thickness, polyline bulges, mesh
// faces) and measured from the block's base point.

#include <cstdint>

namespace zentrav {

struct DxfToTarnTranslation;

// Records stored in all the block files of one BLOCKS section together. An
// insert array writes one record per cell, and 32767 columns of 32767 rows
// would fill the disk: beyond this the files take no more records, and
// each block that loses records reports message 28.
constexpr std::int64_t MAX_STORED_RECORDS = 2'000'000;

// Reads the BLOCKS section after its name line: every BLOCK up to its
// ENDBLK into its block file (a file already there under the same name is
// replaced, message 34; one that cannot be written, message 28; an entity
// the translation does not know, message 20), up to and including the
// first name after a block that is not BLOCK, normally ENDSEC. A block
// cut short by ENDSEC or by the next BLOCK ends there (message 27).
// recordLimit stands for MAX_STORED_RECORDS in tests.
void translateBlocks(DxfToTarnTranslation& translation,
                     std::int64_t recordLimit = MAX_STORED_RECORDS);

} // namespace zentrav
