#pragma once
// The BLOCKS section of a DXF drawing: the block definitions that INSERT
// entities place into the drawing.

namespace zentrav {

struct DxfToTarnTranslation;

// Reads the BLOCKS section after its name line up to and including ENDSEC.
// This build reads the definitions and keeps none of them, so an INSERT
// places nothing yet.
void translateBlocks(DxfToTarnTranslation& translation);

} // namespace zentrav
