#pragma once
// The record of one TARN statement as the translation to DXF consumes it:
// attributes (layer, line type, view, colour, level, pen, width), the real
// and integer parameters of the geometry, up to ten text lines; the numeric
// statement codes the keyword recogniser returns; and the current defaults
// (view, colour, level, line type, pen, width, text settings) of a source.

#include "common/float48.h"
#include "common/one_based_array.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zentrav {

// The numeric statement codes. 0 is no statement (unrecognised or empty);
// the codes without a name here are recognised and skipped by both passes.
using StatementCode = std::int16_t;

constexpr StatementCode CODE_NONE = 0;
constexpr StatementCode CODE_LINE = 1;
constexpr StatementCode CODE_POINT = 2;
constexpr StatementCode CODE_CIRCLE = 3;
constexpr StatementCode CODE_ARC = 4;
constexpr StatementCode CODE_GENDIM = 5;
constexpr StatementCode CODE_LABEL = 6;
constexpr StatementCode CODE_LEADER = 7;
constexpr StatementCode CODE_POLYGON = 8;
constexpr StatementCode CODE_TEXT = 9;
constexpr StatementCode CODE_POLYLINE = 10;
constexpr StatementCode CODE_VIEW_PLANE_LINE = 11; // two-point line in a view's plane
constexpr StatementCode CODE_VPOLYGON = 12;
constexpr StatementCode CODE_XHATCH = 13;
constexpr StatementCode CODE_VIEW_LINE = 16;  // line given in view coordinates
constexpr StatementCode CODE_VIEW_POINT = 17; // point given in view coordinates
constexpr StatementCode CODE_VIEW = 18;
constexpr StatementCode CODE_AUTO = 19;
constexpr StatementCode CODE_REDRAW = 21;
constexpr StatementCode CODE_SET_VIEW = 23;
constexpr StatementCode CODE_SET_LEVEL = 24;
constexpr StatementCode CODE_SET_PEN = 25;
constexpr StatementCode CODE_SET_COLOUR = 26;
constexpr StatementCode CODE_SET_LINE_TYPE = 27;
constexpr StatementCode CODE_LEVELS = 28;
constexpr StatementCode CODE_SET_TEXT = 30; // angle, height, aspect and font together
constexpr StatementCode CODE_REMARK = 31;
constexpr StatementCode CODE_GROUP = 32;
constexpr StatementCode CODE_SPLINE = 33;
constexpr StatementCode CODE_SET_LINE_WIDTH = 38;
constexpr StatementCode CODE_ARRAY = 42;
constexpr StatementCode CODE_REMARK_PLOT = 43;
constexpr StatementCode CODE_REMARK_GROUP = 44;
constexpr StatementCode CODE_SET_TEXT_HEIGHT = 45;
constexpr StatementCode CODE_SET_TEXT_ASPECT = 46;
constexpr StatementCode CODE_SET_TEXT_ANGLE = 47;
constexpr StatementCode CODE_SET_TEXT_FONT = 48;
constexpr StatementCode CODE_CONIC = 90;
constexpr StatementCode CODE_FTEXT = 91; // text read from a named file

constexpr int TEXT_LINES = 10;       // text[0] .. text[9]
constexpr std::size_t MAX_TEXT = 79; // characters of one text line or name

// One statement's fields. Every statement starts from the initial values
// below (clearTarnEntity); the readers fill what the statement gives and
// normalisation settles the attributes and names.
struct TarnEntity {
    std::string layerName = "0"; // "L" + level after normalisation, at most 12 characters
    // "CONTINUOUS", "DASHED", "CENTER" or "HIDDEN" after normalisation: a
    // view of the name's constant, so that naming it costs no copy.
    std::string_view lineTypeName;
    std::int16_t view = 1;        // TARN view number
    std::int16_t viewIndex = 0;   // position of view in the view table, 1 to viewCount
    std::int16_t colour = 0;      // DXF colour number after normalisation
    std::int16_t level = 0;       // TARN level 1 to 256
    std::int16_t lineType = 0;    // 1 to 4; -2 marks a closed polyline
    std::int16_t groupNumber = 0; // TARN group and member, kept as read
    std::int16_t memberNumber = 0;
    std::int16_t pen = 1;        // 1 to 8
    std::int16_t lineWidth = 1;  // odd, 1 to 15
    OneBasedArray<Float48, 8> x; // coordinates and other reals, meaning per statement
    OneBasedArray<Float48, 8> y;
    OneBasedArray<Float48, 8> z;
    OneBasedArray<Float48, 8> w;
    OneBasedArray<std::int16_t, 6> n;         // further integer parameters
    std::array<std::string, TEXT_LINES> text; // text lines, at most 79 characters each
    StatementCode code = CODE_NONE;           // the statement code
    std::int16_t count = 0; // text: index of the last line; otherwise a count or read status
    std::string typeCode;   // spline type code, at most 4 characters
    std::string arrayName;  // array holding point data, at most 8 characters
    bool flag = true;       // statement-specific (SPLINE point form, GENDIM entity)
};

// Back to the initial values of a fresh statement.
void clearTarnEntity(TarnEntity& entity);

// The current defaults of a TARN source, changed by its setting statements.
struct CurrentAttributes {
    std::int16_t currentView = 1; // a view number, not a table index
    std::int16_t currentColour = 1;
    std::int16_t currentLevel = 1;
    std::int16_t currentLineType = 1;
    std::int16_t currentPen = 1;
    std::int16_t currentLineWidth = 1;
    Float48 currentTextHeight = Float48(1.0L);
    Float48 currentTextAspect = Float48(1.0L);
    Float48 currentTextAngle = Float48(0.0L); // degrees
    std::int16_t currentTextFont = 1;
};

} // namespace zentrav
