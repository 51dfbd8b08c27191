#pragma once
// Small DXF texts for the preview tests, written group by group.

#include <initializer_list>
#include <string>
#include <utility>

namespace zentrav {

using GroupList = std::initializer_list<std::pair<int, std::string>>;

// The groups, one code line and one value line each.
inline std::string groups(GroupList list) {
    std::string text;
    for (const auto& [code, value] : list) {
        text += std::to_string(code) + "\n" + value + "\n";
    }
    return text;
}

// A DXF text of those sections: TABLES and BLOCKS only when given.
inline std::string dxfText(const std::string& entities,
                           const std::string& tables = "",
                           const std::string& blocks = "") {
    std::string text;
    if (!tables.empty()) {
        text += groups({{0, "SECTION"}, {2, "TABLES"}}) + tables + groups({{0, "ENDSEC"}});
    }
    if (!blocks.empty()) {
        text += groups({{0, "SECTION"}, {2, "BLOCKS"}}) + blocks + groups({{0, "ENDSEC"}});
    }
    text += groups({{0, "SECTION"}, {2, "ENTITIES"}}) + entities +
            groups({{0, "ENDSEC"}, {0, "EOF"}});
    return text;
}

inline std::string line(double x1, double y1, double x2, double y2, int colour = 7) {
    return groups({{0, "LINE"},
                   {8, "0"},
                   {62, std::to_string(colour)},
                   {10, std::to_string(x1)},
                   {20, std::to_string(y1)},
                   {11, std::to_string(x2)},
                   {21, std::to_string(y2)}});
}

} // namespace zentrav
