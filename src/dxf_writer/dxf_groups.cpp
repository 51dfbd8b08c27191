#include "dxf_writer/dxf_groups.h"

#include "common/geometry.h"
#include "common/number_format.h"
#include "dxf_writer/translation.h"

#include <cmath>
#include <string>

namespace zentrav {

namespace {

// One group as two lines: the code right-aligned in 3, then the value line
// built by appendValue. Composed in a local buffer and handed over at once.
template <typename AppendValue>
void writeGroup(TextWriter& file, int code, AppendValue appendValue) {
    std::string lines;
    appendDxfCode(lines, code);
    lines.append("\r\n", 2);
    appendValue(lines);
    lines.append("\r\n", 2);
    file.write(lines);
}

} // namespace

void writeTextGroup(TextWriter& file, int code, std::string_view text) {
    writeGroup(file, code, [text](std::string& out) { out.append(text.substr(0, SHORT_TEXT)); });
}

void writeLongTextGroup(TextWriter& file, int code, std::string_view text) {
    writeGroup(file, code, [text](std::string& out) { out.append(text.substr(0, LONG_TEXT)); });
}

void writeIntGroup(TextWriter& file, int code, int value) {
    writeGroup(file, code, [value](std::string& out) { appendDxfInteger(out, value); });
}

void writeRealGroup(TextWriter& file, int code, long double value) {
    writeGroup(file, code, [value](std::string& out) { appendReal(out, value); });
}

void writePointGroups(const TarnToDxfTranslation& translation,
                      TextWriter& file,
                      int k,
                      long double x,
                      long double y,
                      long double z) {
    writeRealGroup(file, 10 + k, x);
    writeRealGroup(file, 20 + k, y);
    if (translation.options.outputDims == 3) {
        writeRealGroup(file, 30 + k, z);
    }
}

void writePointGroups3d(TextWriter& file, int k, long double x, long double y, long double z) {
    writeRealGroup(file, 10 + k, x);
    writeRealGroup(file, 20 + k, y);
    writeRealGroup(file, 30 + k, z);
}

void writeElevation(const TarnToDxfTranslation& translation, TextWriter& file, long double z) {
    if (translation.options.outputDims == 4 && !isNearZero(z)) {
        writeRealGroup(file, 38, z);
    }
}

void writeExtrusion(const TarnToDxfTranslation& translation, TextWriter& file, int viewIndex) {
    if (viewIndex < 0 || viewIndex > MAX_VIEWS) {
        return;
    }
    const Matrix3& matrix = translation.viewTable[static_cast<std::size_t>(viewIndex)].matrix;
    const long double x = matrix.m[0][2];
    const long double y = matrix.m[1][2];
    const long double z = matrix.m[2][2];
    // The default direction is tested before normalising: (0, 0, 2) is not it.
    if (isNearZero(x) && isNearZero(y) && isNearZero(z - 1.0L)) {
        return;
    }
    long double length = std::sqrt(x * x + y * y + z * z);
    if (length < NEAR_ZERO) {
        length = 1.0L;
    }
    writeRealGroup(file, 210, x / length);
    writeRealGroup(file, 220, y / length);
    writeRealGroup(file, 230, z / length);
}

} // namespace zentrav
