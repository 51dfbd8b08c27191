/*
 * Writes single DXF groups and an entity's point, elevation and extrusion groups into a
 * TextWriter. Each write function reserves room for the longest output it can make, lets the
 * matching put function from the header fill that room, and commits up to the end it returns.
 * Nothing is kept between calls, so the order of the groups in the file is the order of the calls.
 */
#include "dxf_writer/dxf_groups.h"

#include "common/geometry.h"
#include "common/number_format.h"
#include "dxf_writer/translation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace zentrav {

namespace {

// One group's two lines made in place in the file's buffer and handed over
// at once.
template <typename PutGroup> void writeGroup(TextWriter& file, PutGroup putGroup) {
    // The reserved room covers one group only, so putGroup may write a single code line and value
    // line. The end pointer it returns tells commit how much of the room was used.
    file.commit(putGroup(file.reserve(GROUP_ROOM)));
}

} // namespace

void writeTextGroup(TextWriter& file, int code, std::string_view text) {
    writeGroup(file, [&](char* out) { return putTextGroup(out, code, text); });
}

void writeLongTextGroup(TextWriter& file, int code, std::string_view text) {
    writeGroup(file, [&](char* out) { return putLongTextGroup(out, code, text); });
}

void writeIntGroup(TextWriter& file, int code, int value) {
    writeGroup(file, [&](char* out) { return putIntGroup(out, code, value); });
}

void writeRealGroup(TextWriter& file, int code, long double value) {
    writeGroup(file, [&](char* out) { return putRealGroup(out, code, value); });
}

// Takes the view's z axis from the third column of its matrix. An axis of (0, 0, 2) fails the
// default test, since 2 - 1 is not near zero, and goes out normalised as 0, 0, 1.
char* putExtrusion(const TarnToDxfTranslation& translation, char* out, int viewIndex) {
    // MAX_VIEWS itself is a valid index; an index outside the table writes nothing.
    if (viewIndex < 0 || viewIndex > MAX_VIEWS) {
        return out;
    }
    const Matrix3& matrix = translation.viewTable[static_cast<std::size_t>(viewIndex)].matrix;
    const long double x = matrix.m[0][2];
    const long double y = matrix.m[1][2];
    const long double z = matrix.m[2][2];
    // The default direction is tested before normalising: (0, 0, 2) is not it.
    if (isNearZero(x) && isNearZero(y) && isNearZero(z - 1.0L)) {
        return out;
    }
    long double length = std::sqrt(x * x + y * y + z * z);
    // An axis of almost no length is divided by 1, which avoids a division by zero.
    if (length < NEAR_ZERO) {
        length = 1.0L;
    }
    out = putRealGroup(out, 210, x / length);
    out = putRealGroup(out, 220, y / length);
    return putRealGroup(out, 230, z / length);
}

void writePointGroups(const TarnToDxfTranslation& translation,
                      TextWriter& file,
                      int k,
                      long double x,
                      long double y,
                      long double z) {
    file.commit(putPointGroups(translation, file.reserve(3 * GROUP_ROOM), k, x, y, z));
}

void writePointGroups3d(TextWriter& file, int k, long double x, long double y, long double z) {
    file.commit(putPointGroups3d(file.reserve(3 * GROUP_ROOM), k, x, y, z));
}

void writeElevation(const TarnToDxfTranslation& translation, TextWriter& file, long double z) {
    // When no elevation is due, putElevation returns its start pointer, so the commit adds no
    // bytes.
    file.commit(putElevation(translation, file.reserve(GROUP_ROOM), z));
}

void writeExtrusion(const TarnToDxfTranslation& translation, TextWriter& file, int viewIndex) {
    file.commit(putExtrusion(translation, file.reserve(3 * GROUP_ROOM), viewIndex));
}

} // namespace zentrav
