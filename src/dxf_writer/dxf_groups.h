#pragma once
// The groups every line of a written DXF file is made of: a code line and a
// value line (short text, long text, integer or real), the shared rules for
// an entity's point groups and elevation under the chosen output dimensions,
// and the extrusion direction of an entity drawn in a view other than the
// top view. Each call appends whole lines to a buffered text file.

#include "common/geometry.h"
#include "common/number_format.h"
#include "dxf_writer/translation.h"
#include "platform/text_writer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace zentrav {

constexpr std::size_t SHORT_TEXT = 12; // names: layers, line types, blocks, sections
constexpr std::size_t LONG_TEXT = 79;  // text lines and line type descriptions

// The same groups made in place: each put function writes its two lines
// from out on and returns their end, so that an entity's groups go into the
// target's buffer under one TextWriter::reserve and one commit. A group
// takes at most GROUP_ROOM bytes.
constexpr std::size_t GROUP_ROOM =
    INTEGER_TEXT_LIMIT + std::max({LONG_TEXT, REAL_TEXT_LIMIT, INTEGER_TEXT_LIMIT}) + 4;

inline char* putLineEnd(char* out) {
    out[0] = '\r';
    out[1] = '\n';
    return out + 2;
}
// The code lines of the codes 0 to 999, right-aligned in 3 and ended, each
// in 8 bytes (the last 3 unused) so that one is copied in one move.
constexpr int CODE_LINE_COUNT = 1000;
constexpr std::size_t CODE_LINE_SIZE = 5;
inline constexpr std::array<std::array<char, 8>, CODE_LINE_COUNT> CODE_LINES = [] {
    std::array<std::array<char, 8>, CODE_LINE_COUNT> lines{};
    for (int code = 0; code < CODE_LINE_COUNT; ++code) {
        std::array<char, 8>& line = lines[static_cast<std::size_t>(code)];
        line[0] = code < 100 ? ' ' : static_cast<char>('0' + code / 100);
        line[1] = code < 10 ? ' ' : static_cast<char>('0' + code / 10 % 10);
        line[2] = static_cast<char>('0' + code % 10);
        line[3] = '\r';
        line[4] = '\n';
    }
    return lines;
}();
// The code line: a code of 0 to 999 (every code an entity writer gives)
// from the table, any other as writeDxfCode writes it. The table's 3 unused
// bytes land inside the group's room, where its value line follows.
inline char* putCodeLine(char* out, int code) {
    if (code >= 0 && code < CODE_LINE_COUNT) {
        std::memcpy(out, CODE_LINES[static_cast<std::size_t>(code)].data(), 8);
        return out + CODE_LINE_SIZE;
    }
    return putLineEnd(writeDxfCode(out, code));
}
inline char* putTextGroup(char* out, int code, std::string_view text) {
    out = putCodeLine(out, code);
    const std::size_t size = std::min(text.size(), SHORT_TEXT);
    std::memcpy(out, text.data(), size);
    return putLineEnd(out + size);
}
inline char* putLongTextGroup(char* out, int code, std::string_view text) {
    out = putCodeLine(out, code);
    const std::size_t size = std::min(text.size(), LONG_TEXT);
    std::memcpy(out, text.data(), size);
    return putLineEnd(out + size);
}
inline char* putIntGroup(char* out, int code, int value) {
    return putLineEnd(writeDxfInteger(putCodeLine(out, code), value));
}
inline char* putRealGroup(char* out, int code, long double value) {
    return putLineEnd(writeReal(putCodeLine(out, code), value));
}

// Code line, then the first 12 characters of text.
void writeTextGroup(TextWriter& file, int code, std::string_view text);
// Code line, then text (at most 79 characters) unchanged.
void writeLongTextGroup(TextWriter& file, int code, std::string_view text);
// Code line, then the value right-aligned in 6 characters.
void writeIntGroup(TextWriter& file, int code, int value);
// Code line, then the value in fixed point with 6 decimals.
void writeRealGroup(TextWriter& file, int code, long double value);

// putPointGroups, putPointGroups3d, putElevation and putExtrusion make in
// place what the write functions below write (room: 3 groups each). The
// first three are inline: a coordinate passed to a function goes through
// memory as an 80-bit real, which this host stores and loads slowly, and
// they run for every point.
inline char* putPointGroups(const TarnToDxfTranslation& translation,
                            char* out,
                            int k,
                            long double x,
                            long double y,
                            long double z) {
    out = putRealGroup(out, 10 + k, x);
    out = putRealGroup(out, 20 + k, y);
    if (translation.options.outputDims == 3) {
        out = putRealGroup(out, 30 + k, z);
    }
    return out;
}

inline char* putPointGroups3d(char* out, int k, long double x, long double y, long double z) {
    out = putRealGroup(out, 10 + k, x);
    out = putRealGroup(out, 20 + k, y);
    return putRealGroup(out, 30 + k, z);
}

inline char* putElevation(const TarnToDxfTranslation& translation, char* out, long double z) {
    if (translation.options.outputDims == 4 && !isNearZero(z)) {
        out = putRealGroup(out, 38, z);
    }
    return out;
}

char* putExtrusion(const TarnToDxfTranslation& translation, char* out, int viewIndex);

// Point k of an entity (0 for the first): groups 10 + k and 20 + k, and
// 30 + k only when the output dimensions are 3.
void writePointGroups(const TarnToDxfTranslation& translation,
                      TextWriter& file,
                      int k,
                      long double x,
                      long double y,
                      long double z);
// Point k with its z group always written (3DLINE, 3DFACE).
void writePointGroups3d(TextWriter& file, int k, long double x, long double y, long double z);
// Group 38 with the entity's elevation, only for output dimensions 4 and
// only when the elevation is not zero.
void writeElevation(const TarnToDxfTranslation& translation, TextWriter& file, long double z);

// The groups 210, 220, 230 with the view's z axis in world coordinates,
// normalised; nothing when that axis is the default (0, 0, 1). The caller
// decides whether the view is written in an entity coordinate system.
void writeExtrusion(const TarnToDxfTranslation& translation, TextWriter& file, int viewIndex);

} // namespace zentrav
