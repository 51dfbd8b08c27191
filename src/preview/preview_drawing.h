#pragma once
// The drawing a DXF text holds, as the previews show it: every entity of the
// ENTITIES section, blocks expanded through their inserts (scaled, turned,
// in arrays, nested) and entity coordinate systems resolved, flattened into
// primitives in world x and y (the plan view): point chains, filled
// outlines, elliptic arcs, texts and points, each with its colour number and
// line type resolved through the layer table. The extents are those of the
// primitives, not the header's. A drawing that would expand beyond the
// bounds below is cut there and says so; a coordinate that is not a number
// or lies beyond MAX_COORDINATE drops its primitive, counted.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zentrav {

// Bounds of one preview drawing: the work and memory a hostile drawing (an
// insert of an insert of ... arrays of 32767 x 32767) can ask for.
constexpr std::size_t MAX_PRIMITIVES = 500'000;     // primitives kept (about 120 bytes each)
constexpr std::size_t MAX_POINTS = 2'000'000;       // points of all point chains together (16 bytes each)
constexpr std::size_t MAX_EXPANDED = 2'000'000;     // block entities and array copies visited
constexpr int MAX_INSERT_DEPTH = 40;                // inserts inside inserts
constexpr double MAX_COORDINATE = 1e100;            // beyond it a point is dropped

struct PreviewPoint {
    double x = 0;
    double y = 0;
};

struct PreviewExtents {
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
    bool empty = true; // nothing drawn yet
};

// Grows extents by a point.
void includePoint(PreviewExtents& extents, PreviewPoint point);
// The smallest extents holding both.
PreviewExtents unionOf(const PreviewExtents& a, const PreviewExtents& b);

enum class PrimitiveKind {
    Path,  // a chain of points, open or closed
    Fill,  // a filled outline (SOLID, TRACE)
    Arc,   // an elliptic arc: centre + u cos t + v sin t, t from start over sweep
    Text,  // a line of text: centre is where its baseline starts, u one text height
           // along the baseline (width factor included), v one text height up
    Point, // a point at centre
};

// Where a text stands against its point (DXF groups 72 and 73).
enum class TextAlign : std::uint8_t {
    Left,
    Centre,
    Right,
};
enum class TextBaseline : std::uint8_t {
    Baseline,
    Bottom,
    Middle,
    Top,
};

struct PreviewPrimitive {
    PrimitiveKind kind = PrimitiveKind::Path;
    int colour = 7;           // 1..255
    int lineType = -1;        // index into PreviewDrawing::lineTypes; -1 continuous
    double lineTypeScale = 1; // the pattern's lengths times this are drawing units
    // Path and Fill: the points first .. first + count - 1 of PreviewDrawing::points.
    std::size_t first = 0;
    std::size_t count = 0;
    bool closed = false;
    // Arc, Text and Point.
    PreviewPoint centre{};
    PreviewPoint u{};
    PreviewPoint v{};
    double start = 0; // radians
    double sweep = 0; // radians, positive
    // Text: the index into PreviewDrawing::texts, and its placing.
    std::size_t text = 0;
    TextAlign align = TextAlign::Left;
    TextBaseline baseline = TextBaseline::Baseline;
};

// A line type of the LTYPE table: dashes (positive lengths), gaps
// (negative) and dots (0), in drawing units.
struct PreviewLineType {
    std::string name{};
    std::vector<double> pattern{};
};

struct PreviewDrawing {
    std::vector<PreviewPrimitive> primitives{};
    std::vector<PreviewPoint> points{};
    std::vector<std::string> texts{}; // UTF-8
    std::vector<PreviewLineType> lineTypes{};
    PreviewExtents extents{};
    // The entities of the ENTITIES section (a polyline with its vertices,
    // an insert with its attributes, one each).
    std::int64_t entityCount = 0;
    // Entity kinds read but not drawn, with how many times.
    std::map<std::string, std::int64_t> notDrawn{};
    std::int64_t droppedPrimitives = 0; // coordinates not numbers or beyond MAX_COORDINATE
    bool cut = false;                   // a bound above stopped the expansion
    std::string problem{};              // why the text could not be read to its end
};

// Reads a DXF text (ASCII; lines ending in CR LF, LF or CR). Never throws
// for bad input: what can be read is drawn, problem says where it stopped.
PreviewDrawing readPreviewDrawing(std::string_view dxfText);

// The points of an Arc primitive, with chords so short that none strays
// from the true curve by more than tolerance (in drawing units), at most
// MAX_ARC_POINTS of them.
constexpr std::size_t MAX_ARC_POINTS = 4097;
std::vector<PreviewPoint> arcPoints(const PreviewPrimitive& arc, double tolerance);

// The estimated box of a Text primitive from its character count (each
// character one text height wide at most), as the extents take it: its four
// corners.
std::vector<PreviewPoint> textBox(const PreviewPrimitive& text, std::size_t characters);

// True when text starts like a DXF file (optional 999 comments, then group
// 0 with SECTION), as opposed to a TARN program.
bool looksLikeDxf(std::string_view text);

} // namespace zentrav
