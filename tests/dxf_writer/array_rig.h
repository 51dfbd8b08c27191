#pragma once
// Test helpers for the writers that take their points from array files
// (polygons, splines): an array file put into the translation's work
// directory as an ARRAY statement would leave it.

#include "dxf_writer/dxf_sections.h"
#include "tarn_records/array_file.h"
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

} // namespace zentrav
