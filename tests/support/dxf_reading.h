#pragma once
// Reading back DXF output that a writer or a translation wrote: its groups
// (code line, value line, CR LF ends) with their codes as numbers, and its
// entities (those of its ENTITIES section, or of output that holds entities
// alone), each as its run of groups.

#include "support/dxf_text.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {

struct DxfGroup {
    int code = 0;
    std::string value;
};

using DxfEntityGroups = std::vector<DxfGroup>;

// The groups of DXF text; a failure when its last line has no CR LF (that
// line is left out) or a code has no value.
inline std::vector<DxfGroup> dxfGroups(const std::string& text) {
    std::vector<std::string> lines = dxfLines(text);
    if (!text.empty() && !text.ends_with("\r\n")) {
        ADD_FAILURE() << "a line without CR LF at the end of the DXF text";
        lines.pop_back();
    }
    if (lines.size() % 2 != 0) {
        ADD_FAILURE() << "an odd number of lines: a group without its value";
    }
    std::vector<DxfGroup> groups;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        groups.push_back({std::stoi(lines[i]), lines[i + 1]});
    }
    return groups;
}

// The entities of a run of groups, each starting at its group 0; a failure
// when the run does not start with a group 0.
inline std::vector<DxfEntityGroups> dxfEntitiesOf(const std::vector<DxfGroup>& groups) {
    std::vector<DxfEntityGroups> entities;
    for (const DxfGroup& group : groups) {
        if (group.code == 0) {
            entities.emplace_back();
        }
        if (entities.empty()) {
            ADD_FAILURE() << "the DXF text does not start with group 0";
            return entities;
        }
        entities.back().push_back(group);
    }
    return entities;
}

// The entities between "2 ENTITIES" and its ENDSEC; the text given may be
// the entities alone (no SECTION at all).
inline std::vector<DxfEntityGroups> dxfEntities(const std::string& text) {
    const std::vector<DxfGroup> groups = dxfGroups(text);
    std::size_t first = 0;
    std::size_t last = groups.size();
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].code == 2 && groups[i].value == "ENTITIES") {
            first = i + 1;
            last = first;
            while (last < groups.size() &&
                   !(groups[last].code == 0 && groups[last].value == "ENDSEC")) {
                ++last;
            }
            break;
        }
    }
    return dxfEntitiesOf({groups.begin() + static_cast<std::ptrdiff_t>(first),
                          groups.begin() + static_cast<std::ptrdiff_t>(last)});
}

// The entity names in order ("LINE", "TEXT", ...).
inline std::vector<std::string> entityNames(const std::vector<DxfEntityGroups>& entities) {
    std::vector<std::string> names;
    for (const DxfEntityGroups& entity : entities) {
        names.push_back(entity.front().value);
    }
    return names;
}

inline bool hasGroup(const DxfEntityGroups& entity, int code) {
    for (const DxfGroup& group : entity) {
        if (group.code == code) {
            return true;
        }
    }
    return false;
}

// The first group with code, as a number; a failure when there is none.
inline long double groupReal(const DxfEntityGroups& entity, int code) {
    for (const DxfGroup& group : entity) {
        if (group.code == code) {
            return std::stold(group.value);
        }
    }
    ADD_FAILURE() << "no group " << code << " in " << entity.front().value;
    return 0.0L;
}

inline std::string groupText(const DxfEntityGroups& entity, int code) {
    for (const DxfGroup& group : entity) {
        if (group.code == code) {
            return group.value;
        }
    }
    ADD_FAILURE() << "no group " << code << " in " << entity.front().value;
    return {};
}

} // namespace zentrav
