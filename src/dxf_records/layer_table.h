#pragma once
// The layers of a DXF drawing as TARN levels: the LAYER table's entries in
// file order, then the layers entities name without a definition, each with
// its line type and colour; the index of a layer is its TARN level. Entry 0
// holds the defaults of layer "0", used where an entity on layer "0" has no
// colour or line type of its own.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zentrav {

constexpr int MAX_LAYERS = 256;

struct LayerEntry {
    std::string name;                       // DXF layer name as read, at most 12 characters
    std::string lineTypeName = "CONTINUOUS"; // DXF line type name of the layer
    std::int16_t lineTypeCode = 1;          // TARN line type 1-4
    std::int16_t colour = 7;                // DXF colour number, non-negative after import
};

// Where the entities' layers were last found in the table, each under a
// place given by a few of its name's bytes: entities name a few layers over
// and over. An index is only a guess, taken when the entry it names holds
// the name, so a stale or shared place costs only the search; a name is
// set only in an entry appended after every index kept (or in a new
// table, which starts with its places empty), so a guess taken is always
// the first entry of that name.
struct LayerPlaces {
    static constexpr std::size_t SIZE = 64; // a power of two
    std::array<std::int16_t, SIZE> index{}; // 0: no guess

    static std::size_t placeOf(std::string_view name) {
        if (name.empty()) {
            return 0;
        }
        const auto byte = [&name](std::size_t at) {
            return static_cast<std::size_t>(static_cast<unsigned char>(name[at]));
        };
        return (name.size() * 11 + byte(0) * 5 + byte(name.size() - 1) * 3 +
                byte(name.size() / 2) * 7) &
               (SIZE - 1);
    }
};

struct LayerTable {
    std::int16_t count = 0; // entries 1 to count hold layers
    std::array<LayerEntry, MAX_LAYERS + 1> entries{LayerEntry{.name = "0"}};
    LayerPlaces places{}; // guesses of layerIndex, for the entities' layers
};

} // namespace zentrav
