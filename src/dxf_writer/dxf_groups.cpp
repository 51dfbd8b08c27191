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

// The most a value line of a group takes.
constexpr std::size_t VALUE_LIMIT = std::max({LONG_TEXT, REAL_TEXT_LIMIT, INTEGER_TEXT_LIMIT});

char* endLine(char* out) {
    out[0] = '\r';
    out[1] = '\n';
    return out + 2;
}

// One group as two lines, made in place in the file's buffer and handed
// over at once: the code right-aligned in 3, then the value line written by
// writeValue from the position it is given, which returns its end.
template <typename WriteValue>
void writeGroup(TextWriter& file, int code, WriteValue writeValue) {
    char* out = file.reserve(INTEGER_TEXT_LIMIT + VALUE_LIMIT + 4);
    out = endLine(writeDxfCode(out, code));
    file.commit(endLine(writeValue(out)));
}

char* copyText(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

} // namespace

void writeTextGroup(TextWriter& file, int code, std::string_view text) {
    writeGroup(file, code, [text](char* out) { return copyText(out, text.substr(0, SHORT_TEXT)); });
}

void writeLongTextGroup(TextWriter& file, int code, std::string_view text) {
    writeGroup(file, code, [text](char* out) { return copyText(out, text.substr(0, LONG_TEXT)); });
}

void writeIntGroup(TextWriter& file, int code, int value) {
    writeGroup(file, code, [value](char* out) { return writeDxfInteger(out, value); });
}

void writeRealGroup(TextWriter& file, int code, long double value) {
    writeGroup(file, code, [value](char* out) { return writeReal(out, value); });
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
