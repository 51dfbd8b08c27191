#pragma once
// The top of a DXF drawing as the translation to TARN starts from it: the
// start-of-translation state, the current layer ($CLAYER) and fill mode
// ($FILLMODE) of the HEADER section, the LAYER table of the TABLES section
// as TARN levels with their colours and line types (the other tables read
// and checked, then dropped), and DXF line type names as TARN line types.

#include "dxf_records/layer_table.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zentrav {

struct DxfToTarnTranslation;

// The tables of a TABLES section, as their names are compared.
enum class TableKind {
    Layer = 1,
    Ucs = 2,
    LineType = 3,
    Style = 4,
    View = 5,
    Viewport = 6,
    DrawingManager = 7,
    Error = 8, // before any table name has matched; its entries are never recognised
};

// Options to their start values (version D, grouping off, thickness on,
// remarks off, no font chosen, fill on), the view counter to 8, the group,
// member, insert and nesting state to their starts, an empty layer table
// with layer "0"'s defaults in entry 0.
void initDxfImport(DxfToTarnTranslation& translation);
// Reads the HEADER section after its name line up to and including ENDSEC;
// returns the value of $CLAYER (empty without one); $FILLMODE 0 turns fill
// mode off; a value code outside 1, 2, 5-8, 10, 20, 30, 40, 50, 62, 70
// reports message 22.
std::string importHeader(DxfToTarnTranslation& translation);
// Reads the TABLES section after its name line up to and including ENDSEC
// into the layer table; the entries of the other six tables are checked
// and dropped, and a table of any other name (APPID, DIMSTYLE, ...) is
// passed over whole up to its ENDTAB. Layer definitions past the 256th
// report message 29 and are dropped; structure out of place reports
// messages 18 and 27. When the source ends first, the layers read so far
// are kept.
void importTables(DxfToTarnTranslation& translation);
// One group of a LAYER entry, the code in hand. beyondLimit: the entry is
// the scratch entry of a definition past the 256th (its name reports
// message 29).
void readLayerGroup(DxfToTarnTranslation& translation,
                    int code,
                    LayerEntry& entry,
                    bool beyondLimit);
// One group of an entry of another table, the code in hand: the value is
// skipped, and a code the table does not allow reports message 22.
void checkTableGroup(DxfToTarnTranslation& translation, TableKind kind, int code);
// The colour a layer keeps of a DXF colour number: its absolute value (DXF
// marks a layer that is off by a negative colour); -32768 becomes 32767.
std::int16_t colourMagnitude(std::int16_t colour);
// The TARN line type of a DXF line type name by its first six characters
// (CONTIN 1; DASHED, HIDDEN 2; CENTER 3; PHANTO, DASHDO 4); code is left as
// it is for any other name.
void lineTypeCodeOf(std::string_view lineTypeName, std::int16_t& code);

} // namespace zentrav
