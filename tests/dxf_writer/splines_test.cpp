// Splines into DXF: node and cubic forms in world coordinates and in a
// view's plane at a depth, 1 to 3 pieces per span, as one POLYLINE without
// doubled vertices or as LINEs; missing, short and too short array files;
// the first pass that grows the extents only.

#include "array_rig.h"
#include "dxf_writer/dxf_sections.h"
#include "dxf_writer/splines.h"
#include "dxf_writer/views.h"
#include "writer_rig.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// View (x, y, z) is world (z, x, y).
constexpr std::array<std::array<long double, 3>, 3> SIDE_VIEW{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};

// Builds a spline entity on layer L1 in view index 1, the top view. The count is what the entity
// announces, and nothing here ties it to the numbers stored in the array, which is how the tests
// below make the two disagree.
TarnEntity spline(std::string_view typeCode, int count) {
    TarnEntity entity;
    entity.code = CODE_SPLINE;
    entity.layerName = "L1";
    entity.lineTypeName = "CONTINUOUS";
    entity.colour = 7;
    entity.level = 1;
    entity.lineType = 1;
    entity.viewIndex = 1;
    entity.typeCode = typeCode;
    // Node forms (P2, P3) set the flag and cubic forms (C2, C3) leave it clear. The first letter
    // is read unchecked, so typeCode must not be empty.
    entity.flag = typeCode[0] == 'P';
    // Has to match the name given to putArray, or the spline ends in the "not found" message
    // instead of output.
    entity.arrayName = "SPL";
    entity.count = static_cast<std::int16_t>(count);
    return entity;
}

// Nodes (0, 0, 0), (2, 2, 0), (4, 0, 0).
constexpr std::initializer_list<long double> THREE_NODES{0, 0, 0, 2, 2, 0, 4, 0, 0};
// One span x = t^3, y = z = 0.
constexpr std::initializer_list<long double> CUBIC_SPAN{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// Two spans: (t, t, 0), then (2t + 1, 1, 0).
constexpr std::initializer_list<long double> TWO_SPANS{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0,
                                                       0, 0, 2, 1, 0, 0, 0, 1, 0, 0, 0, 0};

// The text starts right after the opening parenthesis and ends with a line break, so that
// coordinate groups can be appended directly. Layer, line type and colour repeat what spline()
// sets.
constexpr std::string_view LINE_HEAD = R"(  0
LINE
  8
L1
  6
CONTINUOUS
 62
     7
)";

// One row of the table below. The initializer_list does not own its numbers, so rows have to be
// written in place in a named array, whose lifetime the lists then share.
struct Case {
    std::string_view name;
    std::string_view typeCode;
    int count;
    std::initializer_list<long double> values;
    char version;
    int dims;
    bool polylines;
    // Pieces per span. A polyline gets spans * segments + 1 vertices: three nodes make two spans,
    // and 2 * 2 + 1 = 5. The LINE form gets one entity per piece, here 4.
    int segments;
    std::string expected;
};

std::string line(std::string_view points) {
    return std::string(LINE_HEAD) + std::string(points);
}

// Nodes are joined by straight spans, so the halves of (0, 0) to (2, 2) meet at (1, 1). A cubic
// span stores four coefficients per coordinate, highest power first, and is cut at equal steps of
// t, not of length: x = t^3 at t = 0.5 gives 0.125. In TWO_SPANS the first span ends and the
// second starts at (1, 1), which a polyline must write once, while LINEs repeat it as end and
// start.
TEST(TranslateSpline, PiecesOfNodesAndSpans) {
    const Case CASES[] = {
        {"three nodes, 2 pieces each: five vertices", "P3", 3, THREE_NODES, 'B', 2, true, 2,
         R"(  0
POLYLINE
  8
L1
  6
CONTINUOUS
 62
     7
 66
     1
  0
VERTEX
  8
L1
 10
0.000000
 20
0.000000
  0
VERTEX
  8
L1
 10
1.000000
 20
1.000000
  0
VERTEX
  8
L1
 10
2.000000
 20
2.000000
  0
VERTEX
  8
L1
 10
3.000000
 20
1.000000
  0
VERTEX
  8
L1
 10
4.000000
 20
0.000000
  0
SEQEND
  8
L1
)"},
        {"three nodes, 2 pieces each: four LINEs", "P3", 3, THREE_NODES, 'B', 2, false, 2,
         line(" 10\n0.000000\n 20\n0.000000\n 11\n1.000000\n 21\n1.000000\n") +
             line(" 10\n1.000000\n 20\n1.000000\n 11\n2.000000\n 21\n2.000000\n") +
             line(" 10\n2.000000\n 20\n2.000000\n 11\n3.000000\n 21\n1.000000\n") +
             line(" 10\n3.000000\n 20\n1.000000\n 11\n4.000000\n 21\n0.000000\n")},
        {"two nodes, 3 pieces",
         "P3",
         2,
         {0, 0, 0, 3, 0, 0},
         'A',
         2,
         false,
         3,
         line(" 10\n0.000000\n 20\n0.000000\n 11\n1.000000\n 21\n0.000000\n") +
             line(" 10\n1.000000\n 20\n0.000000\n 11\n2.000000\n 21\n0.000000\n") +
             line(" 10\n2.000000\n 20\n0.000000\n 11\n3.000000\n 21\n0.000000\n")},
        {"span x = t^3 in 2 pieces: x at 0, 0.125 and 1", "C3", 1, CUBIC_SPAN, 'D', 3, true, 2,
         R"(  0
POLYLINE
  8
L1
 70
     8
  6
CONTINUOUS
 62
     7
 66
     1
  0
VERTEX
  8
L1
 70
    32
 10
0.000000
 20
0.000000
 30
0.000000
  0
VERTEX
  8
L1
 70
    32
 10
0.125000
 20
0.000000
 30
0.000000
  0
VERTEX
  8
L1
 70
    32
 10
1.000000
 20
0.000000
 30
0.000000
  0
SEQEND
  8
L1
)"},
        {"two spans in one piece each: the joint once", "C3", 2, TWO_SPANS, 'B', 2, true, 1,
         R"(  0
POLYLINE
  8
L1
  6
CONTINUOUS
 62
     7
 66
     1
  0
VERTEX
  8
L1
 10
0.000000
 20
0.000000
  0
VERTEX
  8
L1
 10
1.000000
 20
1.000000
  0
VERTEX
  8
L1
 10
3.000000
 20
1.000000
  0
SEQEND
  8
L1
)"},
        {"two spans as LINEs", "C3", 2, TWO_SPANS, 'C', 2, false, 1,
         line(" 10\n0.000000\n 20\n0.000000\n 11\n1.000000\n 21\n1.000000\n") +
             line(" 10\n1.000000\n 20\n1.000000\n 11\n3.000000\n 21\n1.000000\n")},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        // A fresh rig for each case, because output() closes the target and messages pile up in
        // the rig.
        WriterRig rig;
        rig.setTarget(c.version, c.dims);
        rig.translation.options.usePolylines = c.polylines;
        rig.translation.options.splineSegments = static_cast<std::int16_t>(c.segments);
        // The array has to exist before the call, which reads it and then removes it.
        putArray(rig, "SPL", c.values);
        // The last argument picks the pass: 1 writes entities, 0 grows the extents.
        translateSpline(rig.translation, spline(c.typeCode, c.count), 1);
        EXPECT_EQ(rig.output(), crlf(c.expected));
        EXPECT_TRUE(rig.messages.empty());
        EXPECT_FALSE(arrayExists(rig, "SPL")) << "the array file is consumed";
    }
}

// A plane spline in the top view at depth 3, elevated output: the POLYLINE
// head carries 38 3, each LINE its own 38 3.
TEST(TranslateSpline, PlaneSplineAtItsDepth) {
    // Runs the same spline through both output forms, since the depth sits in a different place in
    // each: once in the POLYLINE head, but in every LINE.
    for (const bool polylines : {true, false}) {
        SCOPED_TRACE(polylines ? "polyline" : "lines");
        WriterRig rig;
        rig.setTarget('B', 4);
        rig.translation.options.usePolylines = polylines;
        rig.translation.options.splineSegments = 2;
        // A plane cubic has eight coefficients per span, four for x and four for y. The third
        // coordinate comes from the entity's depth in w[1].
        TarnEntity entity = spline("C2", 1);
        entity.w[1] = f48(3);
        putArray(rig, "SPL", {0, 0, 1, 0, 0, 0, 0, 0}); // x = t, y = 0
        translateSpline(rig.translation, entity, 1);
        const std::string elevated = " 38\n3.000000\n";
        const std::string lineHead =
            "  0\nLINE\n  8\nL1\n  6\nCONTINUOUS\n" + elevated + " 62\n     7\n";
        // The vertices carry no height of their own, just groups 10 and 20. With two pieces, x = t
        // gives 0, 0.5 and 1.
        const std::string expected =
            polylines
                ? "  0\nPOLYLINE\n  8\nL1\n  6\nCONTINUOUS\n" + elevated +
                      " 62\n     7\n 66\n     1\n"
                      "  0\nVERTEX\n  8\nL1\n 10\n0.000000\n 20\n0.000000\n"
                      "  0\nVERTEX\n  8\nL1\n 10\n0.500000\n 20\n0.000000\n"
                      "  0\nVERTEX\n  8\nL1\n 10\n1.000000\n 20\n0.000000\n"
                      "  0\nSEQEND\n  8\nL1\n"
                : lineHead + " 10\n0.000000\n 20\n0.000000\n 11\n0.500000\n 21\n0.000000\n" +
                      lineHead + " 10\n0.500000\n 20\n0.000000\n 11\n1.000000\n 21\n0.000000\n";
        EXPECT_EQ(rig.output(), crlf(expected));
    }
}

// Nodes of a P2 spline in a side view, depth 3: view (0, 0) and (2, 0) are
// world (3, 0, 0) and (3, 2, 0).
TEST(TranslateSpline, PlaneNodesGoToWorldCoordinates) {
    WriterRig rig;
    rig.setTarget('D', 3);
    rig.translation.options.splineSegments = 2;
    TarnEntity entity = spline("P2", 2);
    // The entity refers to the view by its index in the view table, which defineView returns, not
    // by the view number 4.
    entity.viewIndex = static_cast<std::int16_t>(rig.defineView(4, SIDE_VIEW));
    entity.w[1] = f48(3);
    putArray(rig, "SPL", {0, 0, 2, 0});
    // The midpoint shows the mapping: view (1, 0) at depth 3 becomes world (3, 1, 0). usePolylines
    // stays as the rig starts it, and the expected text is in LINEs.
    translateSpline(rig.translation, entity, 1);
    EXPECT_EQ(rig.output(), crlf(line(" 10\n3.000000\n 20\n0.000000\n 30\n0.000000\n"
                                      " 11\n3.000000\n 21\n1.000000\n 31\n0.000000\n") +
                                 line(" 10\n3.000000\n 20\n1.000000\n 30\n0.000000\n"
                                      " 11\n3.000000\n 21\n2.000000\n 31\n0.000000\n")));
}

// No putArray here, so the lookup fails. Each mode gets its own rig, so the single message counted
// belongs to that pass alone.
TEST(TranslateSpline, MissingArrayReportsInEachPass) {
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        WriterRig rig;
        rig.translation.options.splineSegments = 1;
        translateSpline(rig.translation, spline("P3", 3), mode);
        EXPECT_EQ(rig.output(), "");
        // An ASSERT, because the lines below index messages[0] and must not run on an empty list.
        ASSERT_EQ(rig.messages.size(), 1U);
        EXPECT_EQ(rig.messages[0].first, 2);
        EXPECT_EQ(rig.messages[0].second, "Array (SPL) not found for spline");
    }
}

// Too few nodes or spans draw nothing at all; a file shorter than announced
// ends the spline at its last whole node or span, closed by its last vertex.
TEST(TranslateSpline, ShortAndEmptySplines) {
    using Names = std::vector<std::string>;
    // Compares entity names alone, so these cases pin how many vertices are written and not where
    // they lie.
    struct ShortCase {
        std::string_view name;
        std::string_view typeCode;
        int count;
        std::initializer_list<long double> values;
        Names expected;
    };
    // Drawing stops at the announced count or the last whole record, whichever comes first. Eight
    // numbers for P3 are two nodes and two left over, so two vertices; fourteen for C3 are one
    // span of twelve and two left over, so 2 pieces and three vertices. With fewer than two nodes
    // or no whole span, not even a POLYLINE head may appear.
    const ShortCase CASES[] = {
        {"one node announced", "P3", 1, THREE_NODES, {}},
        {"no node announced", "P3", 0, THREE_NODES, {}},
        {"one node in the file", "P3", 3, {1, 2, 3}, {}},
        {"no span announced", "C3", 0, CUBIC_SPAN, {}},
        {"empty file", "C3", 2, {}, {}},
        {"two of five nodes",
         "P3",
         5,
         {0, 0, 0, 3, 0, 0},
         {"POLYLINE", "VERTEX", "VERTEX", "SEQEND"}},
        {"half a third node",
         "P3",
         3,
         {0, 0, 0, 3, 0, 0, 6, 0},
         {"POLYLINE", "VERTEX", "VERTEX", "SEQEND"}},
        {"one whole span of three, 2 pieces",
         "C3",
         3,
         {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 7, 7},
         {"POLYLINE", "VERTEX", "VERTEX", "VERTEX", "SEQEND"}},
        {"two nodes announced, three in the file",
         "P3",
         2,
         THREE_NODES,
         {"POLYLINE", "VERTEX", "VERTEX", "SEQEND"}},
    };
    for (const ShortCase& c : CASES) {
        SCOPED_TRACE(c.name);
        WriterRig rig;
        rig.setTarget('D', 3);
        rig.translation.options.usePolylines = true;
        // One piece makes the vertices equal the nodes used; two pieces for cubics show that a
        // kept span is still fully divided.
        rig.translation.options.splineSegments = c.typeCode[0] == 'P' ? 1 : 2;
        putArray(rig, "SPL", c.values);
        translateSpline(rig.translation, spline(c.typeCode, c.count), 1);
        EXPECT_EQ(entityNames(rig.output()), c.expected);
        // A short or even empty file passes silently, unlike a missing one, and is removed all the
        // same.
        EXPECT_TRUE(rig.messages.empty());
        EXPECT_FALSE(arrayExists(rig, "SPL"));
    }
}

// Pass 0 must widen the extents by the same points the writing pass would draw, yet leave the
// target empty.
TEST(TranslateSpline, FirstPassGrowsTheExtentsOnly) {
    struct ExtentsCase {
        std::string_view name;
        std::string_view typeCode;
        std::initializer_list<long double> values;
        long double maxX, maxY;
    };
    // The largest y of the nodes, 2, belongs to the middle one, so looking at the two ends would
    // not be enough.
    const ExtentsCase CASES[] = {
        {"nodes", "P3", THREE_NODES, 4, 2},
        // x = t^3, y = t: points (0, 0), (0.125, 0.5), (1, 1).
        {"span points", "C3", {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}, 1, 1},
    };
    for (const ExtentsCase& c : CASES) {
        SCOPED_TRACE(c.name);
        WriterRig rig;
        rig.translation.options.usePolylines = true;
        rig.translation.options.splineSegments = 2;
        putArray(rig, "SPL", c.values);
        // Announces 3 for both cases. That fits the three nodes, but the cubic array holds a
        // single span, so this pass also has to stop at the end of the file.
        translateSpline(rig.translation, spline(c.typeCode, 3), 0);
        const auto& extents = rig.translation.writer.extents;
        // Entry 0 is the lower corner and entry 1 the upper. Exact comparison works because the
        // expected corners are small whole numbers.
        EXPECT_EQ(static_cast<long double>(extents[0].x), 0.0L);
        EXPECT_EQ(static_cast<long double>(extents[0].y), 0.0L);
        EXPECT_EQ(static_cast<long double>(extents[1].x), c.maxX);
        EXPECT_EQ(static_cast<long double>(extents[1].y), c.maxY);
        EXPECT_EQ(rig.output(), "");
        // The array is consumed in this pass too, not just when entities are written.
        EXPECT_FALSE(arrayExists(rig, "SPL"));
    }
}

} // namespace
} // namespace zentrav
