#pragma once
// The groups every line of a written DXF file is made of: a code line and a
// value line (short text, long text, integer or real), the shared rules for
// an entity's point groups and elevation under the chosen output dimensions,
// and the extrusion direction of an entity drawn in a view other than the
// top view. Each call appends whole lines to a buffered text file.

#include "platform/text_writer.h"

#include <string_view>

namespace zentrav {

struct TarnToDxfTranslation;

constexpr std::size_t SHORT_TEXT = 12; // names: layers, line types, blocks, sections
constexpr std::size_t LONG_TEXT = 79;  // text lines and line type descriptions

// Code line, then the first 12 characters of text.
void writeTextGroup(TextWriter& file, int code, std::string_view text);
// Code line, then text (at most 79 characters) unchanged.
void writeLongTextGroup(TextWriter& file, int code, std::string_view text);
// Code line, then the value right-aligned in 6 characters.
void writeIntGroup(TextWriter& file, int code, int value);
// Code line, then the value in fixed point with 6 decimals.
void writeRealGroup(TextWriter& file, int code, long double value);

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
