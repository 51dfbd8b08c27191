#pragma once
// Test helpers for the writers that take their points from array files
// (polygons, splines): an array file put into the translation's work
// directory as an ARRAY statement would leave it, and the names of the
// entities in a piece of DXF output.

#include "dxf_writer/dxf_sections.h"
#include "tarn_reader/array_file.h"
#include "writer_rig.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {

// The array file of name with one record per value.
inline void
putArray(WriterRig& rig, std::string_view name, std::initializer_list<long double> values) {
    ASSERT_TRUE(ensureWorkDirectory(rig.translation));
    ArrayFile file;
    ASSERT_TRUE(createArrayFile(rig.fixture.files, rig.translation.workDirectory, name, file));
    for (const long double value : values) {
        writeArrayRecord(file, Float48(value));
    }
    closeArrayFile(file);
}

inline bool arrayExists(WriterRig& rig, std::string_view name) {
    return rig.workFile(arrayFileName(name)).has_value();
}

// The value lines that follow each group 0 line of DXF output (CR LF line
// ends): the entity names in order.
inline std::vector<std::string> entityNames(const std::string& dxf) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < dxf.size()) {
        std::size_t end = dxf.find("\r\n", start);
        if (end == std::string::npos) {
            end = dxf.size();
        }
        lines.push_back(dxf.substr(start, end - start));
        start = end + 2;
    }
    std::vector<std::string> names;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        if (lines[i] == "  0") {
            names.push_back(lines[i + 1]);
        }
    }
    return names;
}

} // namespace zentrav
