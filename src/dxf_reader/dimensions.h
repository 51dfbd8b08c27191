#pragma once
// DXF DIMENSIONs into TARN: the dimension's picture, kept in the block file
// of its anonymous block, written as LINE, ARC and TEXT statements in shared
// dimension groups for the older TARN versions, or gathered into one
// ARRAY GENDAT block of numbers and one GENDIM statement with the assembled
// dimension text for the newer ones.

#include "dxf_records/dxf_entity_record.h"

namespace zentrav {

struct DxfToTarnTranslation;

// Translates the dimension record (block name, type, the definition
// point's z, its extrusion, colour and level); group is 0 for a dimension
// of the ENTITIES section, the insert's group inside an expansion.
void translateDimension(DxfToTarnTranslation& translation,
                        const DxfEntityRecord& dimension,
                        int group);

} // namespace zentrav
