#pragma once
// The layers of a DXF drawing as TARN levels: the LAYER table's entries in
// file order, then the layers entities name without a definition, each with
// its line type and colour; the index of a layer is its TARN level. Entry 0
// holds the defaults of layer "0", used where an entity on layer "0" has no
// colour or line type of its own.

#include <array>
#include <cstdint>
#include <string>

namespace zentrav {

constexpr int MAX_LAYERS = 256;

struct LayerEntry {
    std::string name;                       // DXF layer name as read, at most 12 characters
    std::string lineTypeName = "CONTINUOUS"; // DXF line type name of the layer
    std::int16_t lineTypeCode = 1;          // TARN line type 1-4
    std::int16_t colour = 7;                // DXF colour number, non-negative after import
};

struct LayerTable {
    std::int16_t count = 0; // entries 1 to count hold layers
    std::array<LayerEntry, MAX_LAYERS + 1> entries{LayerEntry{.name = "0"}};
};

} // namespace zentrav
