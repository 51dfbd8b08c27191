#pragma once
// What a finished target holds, read back from the file itself: its size,
// its SHA-256 digest, and how many statements of each kind (a TARN target)
// or entities of each kind in its ENTITIES section (a DXF target) it has.
// The batch report gives these for every target, so that an archive can be
// checked against it later.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace zentrav {

enum class TargetFormat {
    Dxf,  // counts the 0-groups of the ENTITIES section by entity name
    Tarn, // counts the statements by keyword ("SET" with the setting it names)
};

struct TargetSummary {
    bool read = false;                           // false: the file could not be read
    std::int64_t bytes = 0;                      // size of the file
    std::string sha256{};                        // 64 lower-case hex digits
    std::map<std::string, std::int64_t> kinds{}; // kind -> how many, in name order
};

// Reads the file at hostPath once, in large pieces.
TargetSummary summarizeTarget(const std::string& hostPath, TargetFormat format);

// Counts the kinds of one target's text given whole (for tests of the
// scanners and for small texts): the same counts summarizeTarget gives.
std::map<std::string, std::int64_t> countTargetKinds(std::string_view text, TargetFormat format);

} // namespace zentrav
