// Polygons, leaders and label arrows into DXF: the face form (3DFACE in
// versions C and D, SOLID with its corners taken crosswise in A and B), the
// chain forms (closed and open POLYLINEs, LINE chains with their closing
// line), VPOLYGON corners at the statement's depth, missing and short array
// files, the first pass; the leader's arrowhead, its block and INSERT, the
// direct form in the top view and in a side view with its extrusion; the
// label's leader in its block or written directly.

#include "array_rig.h"
#include "dxf_writer/dxf_sections.h"
#include "dxf_writer/polygons.h"
#include "dxf_writer/views.h"
#include "writer_rig.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// The side view whose columns are (0, 1, 0), (0, 0, 1) and (1, 0, 0): view
// (x, y, z) is world (z, x, y); direct in a Release 10 file, extrusion (1, 0, 0).
constexpr std::array<std::array<long double, 3>, 3> SIDE_VIEW{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};
// The front view: view (x, y, z) is world (x, -z, y).
constexpr std::array<std::array<long double, 3>, 3> FRONT_VIEW{{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}};

// The corners of a 4 by 3 rectangle at height 2, x, y, z each.
constexpr std::initializer_list<long double> SQUARE{0, 0, 2, 4, 0, 2, 4, 3, 2, 0, 3, 2};
// The first three corners of SQUARE, so it serves both as a complete triangle and as a file that
// is one or more points short of the announced count.
constexpr std::initializer_list<long double> TRIANGLE{0, 0, 2, 4, 0, 2, 4, 3, 2};

// Builds a point-list statement in the top view. The points argument is the announced count, which
// is independent of how many points the array file holds, so a test can make the two disagree.
// Fill 2 asks for the filled form in versions A and B; the default 1 leaves the outline there. The
// VPOLYGON tests set viewIndex and w[1] afterwards.
TarnEntity polygon(StatementCode code, int points, int fill = 1) {
    TarnEntity entity;
    entity.code = code;
    entity.layerName = "L1";
    entity.lineTypeName = "CONTINUOUS";
    entity.colour = 7;
    entity.level = 1;
    entity.lineType = 1;
    entity.viewIndex = 1;
    entity.n[1] = static_cast<std::int16_t>(points);
    entity.n[2] = static_cast<std::int16_t>(fill);
    // The tests must store their points under this same name with putArray, otherwise the
    // translation ends in the "not found" message.
    entity.arrayName = "PTS";
    return entity;
}

// The four corners follow the order of the array file round the outline, (0, 0), (4, 0), (4, 3),
// (0, 3). A SOLID of the same points exchanges the last two.
constexpr std::string_view FACE_OF_FOUR = R"(  0
3DFACE
  8
L1
  6
CONTINUOUS
 62
     7
 10
0.000000
 20
0.000000
 30
2.000000
 11
4.000000
 21
0.000000
 31
2.000000
 12
4.000000
 22
3.000000
 32
2.000000
 13
0.000000
 23
3.000000
 33
2.000000
)";

// A 3DFACE has four corner slots, so a triangle fills groups 13, 23 and 33 with its third corner
// (4, 3, 2) again.
constexpr std::string_view FACE_OF_THREE = R"(  0
3DFACE
  8
L1
  6
CONTINUOUS
 62
     7
 10
0.000000
 20
0.000000
 30
2.000000
 11
4.000000
 21
0.000000
 31
2.000000
 12
4.000000
 22
3.000000
 32
2.000000
 13
4.000000
 23
3.000000
 33
2.000000
)";

// One face-form case. The initializer_list member does not own its numbers, which is fine here
// because SQUARE and TRIANGLE have static storage.
struct FaceCase {
    std::string_view name;
    char version;
    // Output dimensions: 2 gives x and y alone, 3 adds the z groups 30 to 33, and 4 writes the
    // height once as elevation group 38. The 3DFACE cases show the same z groups under all three
    // settings.
    int dims;
    int fill;
    std::initializer_list<long double> points; // the array file
    int announced;                             // n[1]
    std::string_view expected;
};

// Version and fill choose the entity, and the number of points really read chooses between three
// and four corners. A SOLID joins its corners in a zigzag, so points 3 and 4 are exchanged: (4,
// 3), (0, 3) in the file become (0, 3) in group 12 and (4, 3) in group 13. In outline order the
// filled area would cross itself like a bow tie. A triangle needs no exchange, since its last two
// corners are equal.
TEST(TranslatePolygon, FaceForms) {
    const FaceCase CASES[] = {
        {"four corners in version D: 3DFACE with z", 'D', 3, 1, SQUARE, 4, FACE_OF_FOUR},
        {"3DFACE keeps its z whatever the output dimensions", 'C', 2, 1, SQUARE, 4, FACE_OF_FOUR},
        {"3DFACE in elevated output: z, no 38", 'C', 4, 1, SQUARE, 4, FACE_OF_FOUR},
        {"three corners: the fourth repeats the third", 'C', 4, 1, TRIANGLE, 3, FACE_OF_THREE},
        {"fill 2 changes nothing in version D", 'D', 3, 2, SQUARE, 4, FACE_OF_FOUR},
        {"file of three points for four announced: a triangle", 'D', 3, 1, TRIANGLE, 4,
         FACE_OF_THREE},
        {"SOLID in version B: 38, corners 3 and 4 crosswise", 'B', 4, 2, SQUARE, 4, R"(  0
SOLID
  8
L1
  6
CONTINUOUS
 62
     7
 38
2.000000
 10
0.000000
 20
0.000000
 11
4.000000
 21
0.000000
 12
0.000000
 22
3.000000
 13
4.000000
 23
3.000000
)"},
        {"SOLID in version A, 3-D output: z groups, no 38", 'A', 3, 2, SQUARE, 4, R"(  0
SOLID
  8
L1
  6
CONTINUOUS
 62
     7
 10
0.000000
 20
0.000000
 30
2.000000
 11
4.000000
 21
0.000000
 31
2.000000
 12
0.000000
 22
3.000000
 32
2.000000
 13
4.000000
 23
3.000000
 33
2.000000
)"},
        {"SOLID of three corners: not exchanged", 'B', 2, 2, TRIANGLE, 3, R"(  0
SOLID
  8
L1
  6
CONTINUOUS
 62
     7
 10
0.000000
 20
0.000000
 11
4.000000
 21
0.000000
 12
4.000000
 22
3.000000
 13
4.000000
 23
3.000000
)"},
    };
    for (const FaceCase& c : CASES) {
        SCOPED_TRACE(c.name);
        // A new rig for each case keeps the output, the messages and the array files of one case
        // out of the next.
        WriterRig rig;
        rig.setTarget(c.version, c.dims);
        putArray(rig, "PTS", c.points);
        // Mode 1 is the second pass, which writes entities. Mode 0 is the first pass, which
        // gathers the extents.
        translatePolygon(rig.translation, polygon(CODE_POLYGON, c.announced, c.fill), 1);
        EXPECT_EQ(rig.output(), crlf(c.expected));
        EXPECT_TRUE(rig.messages.empty());
        EXPECT_FALSE(arrayExists(rig, "PTS")) << "the array file is consumed";
    }
}

// The same four points as a closed polyline, a closed LINE chain and an open 3-D polyline. Group
// 70 tells the polylines apart: 1 closes the outline of the POLYGON, 8 marks the 3-D polyline,
// whose vertices then carry 70 with 32. In the LINE chain each line starts at the newer point, so
// the first one runs from (4, 0) back to (0, 0), and the closing one runs from the last point (0,
// 3) to the first.
TEST(TranslatePolygon, ClosedPolylineAndLineChain) {
    struct Case {
        std::string_view name;
        StatementCode code;
        char version;
        int dims;
        bool polylines;
        std::string_view expected;
    };
    const Case CASES[] = {
        {"POLYGON in version B, not filled: closed POLYLINE (70 1), elevated", CODE_POLYGON, 'B', 4,
         true, R"(  0
POLYLINE
  8
L1
 70
     1
  6
CONTINUOUS
 38
2.000000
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
4.000000
 20
0.000000
  0
VERTEX
  8
L1
 10
4.000000
 20
3.000000
  0
VERTEX
  8
L1
 10
0.000000
 20
3.000000
  0
SEQEND
  8
L1
)"},
        {"POLYGON as LINEs: each from the new point back, then the closing one", CODE_POLYGON, 'B',
         2, false, R"(  0
LINE
  8
L1
  6
CONTINUOUS
 62
     7
 10
4.000000
 20
0.000000
 11
0.000000
 21
0.000000
  0
LINE
  8
L1
  6
CONTINUOUS
 62
     7
 10
4.000000
 20
3.000000
 11
4.000000
 21
0.000000
  0
LINE
  8
L1
  6
CONTINUOUS
 62
     7
 10
0.000000
 20
3.000000
 11
4.000000
 21
3.000000
  0
LINE
  8
L1
  6
CONTINUOUS
 62
     7
 10
0.000000
 20
3.000000
 11
0.000000
 21
0.000000
)"},
        {"POLYLINE statement in version D: open 3-D polyline (70 8)", CODE_POLYLINE, 'D', 3, true,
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
2.000000
  0
VERTEX
  8
L1
 70
    32
 10
4.000000
 20
0.000000
 30
2.000000
  0
VERTEX
  8
L1
 70
    32
 10
4.000000
 20
3.000000
 30
2.000000
  0
VERTEX
  8
L1
 70
    32
 10
0.000000
 20
3.000000
 30
2.000000
  0
SEQEND
  8
L1
)"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        WriterRig rig;
        rig.setTarget(c.version, c.dims);
        // This option chooses between one POLYLINE and separate LINEs once the face form has been
        // ruled out.
        rig.translation.options.usePolylines = c.polylines;
        putArray(rig, "PTS", SQUARE);
        // The fill stays at its default 1. With fill 2 the POLYGON cases in version B would become
        // SOLIDs and miss the chain forms.
        translatePolygon(rig.translation, polygon(c.code, 4), 1);
        EXPECT_EQ(rig.output(), crlf(c.expected));
        EXPECT_TRUE(rig.messages.empty());
    }
}

// Which form a point-list statement takes, by the entities written.
TEST(TranslatePolygon, ChoiceOfForm) {
    using Names = std::vector<std::string>;
    // Five points give four joining lines and a fifth that closes the outline. An open POLYLINE
    // statement has one line fewer than it has points.
    const Names chain5 = {"LINE", "LINE", "LINE", "LINE", "LINE"};
    struct Case {
        std::string_view name;
        StatementCode code;
        char version;
        bool polylines;
        int fill;
        int points;
        Names expected;
    };
    const Case CASES[] = {
        {"five points are a chain even in version D", CODE_POLYGON, 'D', false, 1, 5, chain5},
        {"five points as a closed polyline",
         CODE_POLYGON,
         'D',
         true,
         1,
         5,
         {"POLYLINE", "VERTEX", "VERTEX", "VERTEX", "VERTEX", "VERTEX", "SEQEND"}},
        {"POLYLINE statement of four in version D: no face, no closing line",
         CODE_POLYLINE,
         'D',
         false,
         1,
         4,
         {"LINE", "LINE", "LINE"}},
        {"POLYLINE statement of three in version C: polyline",
         CODE_POLYLINE,
         'C',
         true,
         1,
         3,
         {"POLYLINE", "VERTEX", "VERTEX", "VERTEX", "SEQEND"}},
        {"VPOLYGON in version A, not filled: LINE chain",
         CODE_VPOLYGON,
         'A',
         false,
         1,
         4,
         {"LINE", "LINE", "LINE", "LINE"}},
        {"VPOLYGON in version A, fill 2: SOLID", CODE_VPOLYGON, 'A', false, 2, 4, {"SOLID"}},
        {"VPOLYGON in version D: 3DFACE", CODE_VPOLYGON, 'D', true, 1, 3, {"3DFACE"}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        WriterRig rig;
        rig.setTarget(c.version, c.version == 'D' ? 3 : 2);
        rig.translation.options.usePolylines = c.polylines;
        // One file serves both layouts. POLYGON and POLYLINE read the 18 values as six x, y, z
        // points, VPOLYGON reads them as nine x, y pairs, and both are enough for the largest
        // count announced, 5. The shapes are degenerate, which does not matter because only entity
        // names are compared.
        putArray(rig, "PTS", {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 5, 0, 0});
        translatePolygon(rig.translation, polygon(c.code, c.points, c.fill), 1);
        EXPECT_EQ(entityNames(rig.output()), c.expected);
    }
}

// The front view turns view (x, y, z) into world (x, -z, y). With depth 3 the corner (4, 3) is
// view (4, 3, 3) and so world (4, -3, 3): the depth appears as y = -3 at each corner and the
// view's y becomes the height.
TEST(TranslatePolygon, VpolygonCornersAtTheStatementsDepth) {
    WriterRig rig;
    rig.setTarget('C', 3);
    TarnEntity entity = polygon(CODE_VPOLYGON, 3);
    // The entity takes the index returned by defineView, not the view number 2 passed to it.
    entity.viewIndex = static_cast<std::int16_t>(rig.defineView(2, FRONT_VIEW));
    // For VPOLYGON w[1] holds the depth, as the array file has no z values.
    entity.w[1] = f48(3);
    // View-plane x, y of each corner; the depth 3 is the view's z.
    putArray(rig, "PTS", {0, 0, 4, 0, 4, 3});
    translatePolygon(rig.translation, entity, 1);
    EXPECT_EQ(rig.output(), crlf(R"(  0
3DFACE
  8
L1
  6
CONTINUOUS
 62
     7
 10
0.000000
 20
-3.000000
 30
0.000000
 11
4.000000
 21
-3.000000
 31
0.000000
 12
4.000000
 22
-3.000000
 32
3.000000
 13
4.000000
 23
-3.000000
 33
3.000000
)"));
}

// The first pass transforms the corners to world coordinates as the second does, but uses them for
// the extents alone. The world x values are 1, 4 and 4, and y is -3 throughout because of the
// depth.
TEST(TranslatePolygon, FirstPassGrowsTheExtentsOnly) {
    WriterRig rig;
    rig.setTarget('D', 3);
    TarnEntity entity = polygon(CODE_VPOLYGON, 3);
    entity.viewIndex = static_cast<std::int16_t>(rig.defineView(2, FRONT_VIEW));
    entity.w[1] = f48(3);
    // Four pairs for three announced points. The surplus (9, 9) would push the largest x to 9 if
    // it were read.
    putArray(rig, "PTS", {1, 0, 4, 0, 4, 3, 9, 9});
    translatePolygon(rig.translation, entity, 0);
    // Element 0 is the lower corner of the extents and element 1 the upper one. Exact comparison
    // works because the points are whole numbers and the view matrix holds only 0, 1 and -1.
    const auto& extents = rig.translation.writer.extents;
    EXPECT_EQ(static_cast<long double>(extents[0].x), 1.0L);
    EXPECT_EQ(static_cast<long double>(extents[0].y), -3.0L);
    EXPECT_EQ(static_cast<long double>(extents[1].x), 4.0L) << "only the 3 points announced";
    EXPECT_EQ(static_cast<long double>(extents[1].y), -3.0L);
    EXPECT_EQ(rig.output(), "");
    EXPECT_FALSE(arrayExists(rig, "PTS")) << "the first pass consumes the array file too";
}

// No array file is put in place, so each call fails on opening it. The wording follows the
// statement code, and both passes report the loss.
TEST(TranslatePolygon, MissingArrayReportsWithTheStatementsKind) {
    struct Case {
        StatementCode code;
        std::string_view message;
    };
    const Case CASES[] = {
        {CODE_POLYGON, "Array (PTS) not found for polygon"},
        {CODE_POLYLINE, "Array (PTS) not found for polyline"},
        {CODE_VPOLYGON, "Array (PTS) not found for vpolygon"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.message);
        for (const int mode : {0, 1}) {
            WriterRig rig;
            translatePolygon(rig.translation, polygon(c.code, 4), mode);
            EXPECT_EQ(rig.output(), "");
            // This has to be an ASSERT: messages[0] is read next, and after a failed EXPECT the
            // test would go on to index an empty vector.
            ASSERT_EQ(rig.messages.size(), 1U);
            EXPECT_EQ(rig.messages[0].first, 2);
            EXPECT_EQ(rig.messages[0].second, c.message);
        }
    }
}

// The array file is consumed by the statement that draws it. The first call writes its face, and
// the second finds nothing and reports it without adding to the output.
TEST(TranslatePolygon, SecondUseOfAnArrayFindsNoFile) {
    WriterRig rig;
    putArray(rig, "PTS", SQUARE);
    translatePolygon(rig.translation, polygon(CODE_POLYGON, 4), 1);
    translatePolygon(rig.translation, polygon(CODE_POLYGON, 4), 1);
    EXPECT_EQ(entityNames(rig.output()), std::vector<std::string>{"3DFACE"});
    ASSERT_EQ(rig.messages.size(), 1U);
    EXPECT_EQ(rig.messages[0].second, "Array (PTS) not found for polygon");
}

// A code outside the three point-list statements must return before the array is touched, so the
// file is still there for whichever statement owns it.
TEST(TranslatePolygon, OtherStatementsAreLeftAlone) {
    WriterRig rig;
    putArray(rig, "PTS", SQUARE);
    translatePolygon(rig.translation, polygon(CODE_LINE, 4), 1);
    EXPECT_EQ(rig.output(), "");
    EXPECT_TRUE(rig.messages.empty());
    EXPECT_TRUE(arrayExists(rig, "PTS"));
}

// A file with fewer points than announced ends the drawing at its last whole
// point, closed as a whole one would be; an empty file draws nothing.
TEST(TranslatePolygon, ShortArrayFiles) {
    using Names = std::vector<std::string>;
    // The braced value lists of the cases live as long as the CASES array. A Case copied out of
    // the test would keep pointers to numbers that are gone.
    struct Case {
        std::string_view name;
        bool polylines;
        int fill; // 2: the face form of version B
        int announced;
        std::initializer_list<long double> values;
        Names expected;
    };
    // The count announced is an upper limit. The broken file has 11 values, which are three whole
    // points and two values left over, so two joining lines and one closing line are expected. An
    // announced count of 0 draws nothing even though the file holds four points.
    const Case CASES[] = {
        {"polyline of 4 of 6 points: last vertex and SEQEND",
         true,
         1,
         6,
         SQUARE,
         {"POLYLINE", "VERTEX", "VERTEX", "VERTEX", "VERTEX", "SEQEND"}},
        {"LINE chain of 4 of 6 points, with its closing line",
         false,
         1,
         6,
         SQUARE,
         {"LINE", "LINE", "LINE", "LINE"}},
        {"a broken last point is not drawn",
         false,
         1,
         6,
         {0, 0, 2, 4, 0, 2, 4, 3, 2, 0, 3},
         {"LINE", "LINE", "LINE"}},
        {"single point: a polyline of one vertex, closed by SEQEND",
         true,
         1,
         1,
         {1, 2, 3},
         {"POLYLINE", "VERTEX", "SEQEND"}},
        {"empty file, chain form: nothing", false, 1, 6, {}, {}},
        {"empty file, polyline form: nothing", true, 1, 6, {}, {}},
        {"empty file, face form: nothing", false, 2, 4, {}, {}},
        {"no point announced: nothing", true, 1, 0, SQUARE, {}},
        {"no point announced, face form: nothing", false, 2, 0, SQUARE, {}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        WriterRig rig;
        // In version B the fill alone decides between chain and face for these POLYGONs, so both
        // kinds of case can share one target.
        rig.setTarget('B', 2);
        rig.translation.options.usePolylines = c.polylines;
        putArray(rig, "PTS", c.values);
        translatePolygon(rig.translation, polygon(CODE_POLYGON, c.announced, c.fill), 1);
        EXPECT_EQ(entityNames(rig.output()), c.expected);
        // A short or empty file passes without a message, unlike a missing one.
        EXPECT_TRUE(rig.messages.empty());
    }
}

// Five points are announced and three exist. SEQEND must still follow the last vertex, or the
// POLYLINE would stay open in the output. An open 2-D polyline carries no group 70.
TEST(TranslatePolygon, ShortPolylineEndsAtItsLastPoint) {
    WriterRig rig;
    rig.setTarget('B', 2);
    rig.translation.options.usePolylines = true;
    putArray(rig, "PTS", TRIANGLE);
    translatePolygon(rig.translation, polygon(CODE_POLYLINE, 5), 1);
    EXPECT_EQ(rig.output(), crlf(R"(  0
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
4.000000
 20
0.000000
  0
VERTEX
  8
L1
 10
4.000000
 20
3.000000
  0
SEQEND
  8
L1
)"));
}

// ===  Leaders and label arrows

// A leader from (0, 0) to the tip (10, 0) with barbs of length 1: the barbs
// end at (9.013606, -0.164399) and (9.013606, 0.164399).
TarnEntity leader(int viewIndex = 1) {
    TarnEntity entity;
    entity.code = CODE_LEADER;
    entity.layerName = "L1";
    entity.lineTypeName = "CONTINUOUS";
    entity.colour = 7;
    entity.level = 1;
    entity.lineType = 1;
    entity.viewIndex = static_cast<std::int16_t>(viewIndex);
    // Point 1 is the start of the leader and point 2 the tip, where the arrowhead sits.
    entity.x[1] = f48(0), entity.y[1] = f48(0);
    entity.x[2] = f48(10), entity.y[2] = f48(0);
    // The length is measured along the slanted barb, whose slope is 1 to 6. Length 1 therefore
    // reaches 6/√37 = 0.986394 back along the line and 1/√37 = 0.164399 to each side, which puts
    // the barb ends at x = 10 - 0.986394 = 9.013606.
    entity.w[2] = f48(1);
    return entity;
}

// The head is a SOLID used as a triangle: the tip, the lower barb, then the upper barb twice to
// fill the fourth corner.
constexpr std::string_view TOP_VIEW_LEADER = R"(  0
LINE
  8
L1
  6
CONTINUOUS
 62
     7
 10
0.000000
 20
0.000000
 11
10.000000
 21
0.000000
  0
SOLID
  8
L1
  6
CONTINUOUS
 62
     7
 10
10.000000
 20
0.000000
 11
9.013606
 21
-0.164399
 12
9.013606
 22
0.164399
 13
9.013606
 23
0.164399
)";

// The arrowhead of leader() in the plane of its view, with its z groups:
// the tip (10, 0, 0) and the barbs.
constexpr std::string_view ARROWHEAD_IN_THE_VIEWS_PLANE = R"(  0
SOLID
  8
L1
  6
CONTINUOUS
 62
     7
 10
10.000000
 20
0.000000
 30
0.000000
 11
9.013606
 21
-0.164399
 31
0.000000
 12
9.013606
 22
0.164399
 32
0.000000
 13
9.013606
 23
0.164399
 33
0.000000
)";

TEST(TranslateLeader, DirectInTheTopView) {
    for (const char version : {'A', 'B'}) {
        SCOPED_TRACE(version);
        WriterRig rig;
        rig.setTarget(version, 2);
        translateLeader(rig.translation, leader(), 1);
        EXPECT_EQ(rig.output(), crlf(TOP_VIEW_LEADER));
    }
}

// In a side view of a Release 10 file: the LINE in world coordinates, the
// arrowhead in the view's plane with the view's extrusion.
TEST(TranslateLeader, DirectInAnEntityCoordinateSystem) {
    WriterRig rig;
    rig.setTarget('D', 3);
    // The side view turns view (x, y, z) into world (z, x, y), so the tip (10, 0, 0) becomes world
    // (0, 10, 0). DXF stores a LINE in world coordinates but a SOLID in the plane given by its
    // extrusion, which is why the two entities below disagree about the tip.
    const int side = rig.defineView(5, SIDE_VIEW);
    translateLeader(rig.translation, leader(side), 1);
    EXPECT_EQ(rig.output(), crlf(R"(  0
LINE
  8
L1
  6
CONTINUOUS
 62
     7
 10
0.000000
 20
0.000000
 30
0.000000
 11
0.000000
 21
10.000000
 31
0.000000
)" + std::string(ARROWHEAD_IN_THE_VIEWS_PLANE) +
                                 R"(210
1.000000
220
0.000000
230
0.000000
)"));
}

// With the block file: the first pass writes the block in the view's plane
// (no extrusion inside it) and grows the extents by the world points; the
// second pass writes only the INSERT, which carries the extrusion.
TEST(TranslateLeader, BlockAndInsertInASideView) {
    WriterRig rig;
    rig.setTarget('D', 3);
    // Having the block file is what switches the leader from the direct form to block and INSERT.
    // The ASSERT stops the test if it cannot be created, as the comparisons below would then be
    // against the wrong form.
    ASSERT_TRUE(createDimBlocksFile(rig.translation));
    const int side = rig.defineView(5, SIDE_VIEW);
    // An arbitrary count, to show that the block's name takes its number from here. The counter is
    // not set again before the second pass, and both passes have to arrive at LEADER7 for the
    // INSERT to find its block.
    rig.translation.writer.blockCounter = 7;
    translateLeader(rig.translation, leader(side), 0);
    // The file is closed before its text is read back. The second pass below still chooses the
    // INSERT, so that choice does not depend on the file being open.
    closeDimBlocksFile(rig.translation);
    EXPECT_EQ(rig.workFile("DIM_BLK.TMP").value_or("<none>"), crlf(R"(  0
BLOCK
  8
L1
  2
LEADER7
 70
     0
 10
0.000000
 20
0.000000
 30
0.000000
  0
LINE
  8
L1
  6
CONTINUOUS
 62
     7
 10
0.000000
 20
0.000000
 30
0.000000
 11
10.000000
 21
0.000000
 31
0.000000
)" + std::string(ARROWHEAD_IN_THE_VIEWS_PLANE) +
                                                                   R"(  0
ENDBLK
  8
L1
)"));
    // The extents follow the world points, not the block's coordinates: the tip is at world (0,
    // 10, 0) and the barbs at (0, 9.013606, ±0.164399). Their spread lies in z, so x stays 0 and y
    // runs from 0 to 10.
    const auto& extents = rig.translation.writer.extents;
    EXPECT_EQ(static_cast<long double>(extents[0].x), 0.0L);
    EXPECT_EQ(static_cast<long double>(extents[0].y), 0.0L);
    EXPECT_EQ(static_cast<long double>(extents[1].x), 0.0L);
    EXPECT_EQ(static_cast<long double>(extents[1].y), 10.0L);

    translateLeader(rig.translation, leader(side), 1);
    // The insertion point is the origin because the block already holds the full coordinates of
    // the leader. The extrusion here tilts the whole block into the side view.
    EXPECT_EQ(rig.output(), crlf(R"(  0
INSERT
  8
L1
 62
     7
  2
LEADER7
 10
0.000000
 20
0.000000
 30
0.000000
210
1.000000
220
0.000000
230
0.000000
)"));
}

// A view that no entity coordinate system carries (any defined view in
// version B): the block holds the world points, the INSERT no extrusion.
TEST(TranslateLeader, BlockInWorldCoordinatesForAnUntranslatableView) {
    WriterRig rig;
    rig.setTarget('B', 2);
    ASSERT_TRUE(createDimBlocksFile(rig.translation));
    const int side = rig.defineView(5, SIDE_VIEW);
    rig.translation.writer.blockCounter = 1;
    translateLeader(rig.translation, leader(side), 0);
    closeDimBlocksFile(rig.translation);
    // Both barbs have world x = 0 and y = 9.013606 and differ only in z, which 2-D output drops.
    // The head therefore collapses to a line, with the same point in three of its corners.
    EXPECT_EQ(rig.workFile("DIM_BLK.TMP").value_or("<none>"), crlf(R"(  0
BLOCK
  8
L1
  2
LEADER1
 70
     0
 10
0.000000
 20
0.000000
  0
LINE
  8
L1
  6
CONTINUOUS
 62
     7
 10
0.000000
 20
0.000000
 11
0.000000
 21
10.000000
  0
SOLID
  8
L1
  6
CONTINUOUS
 62
     7
 10
0.000000
 20
10.000000
 11
0.000000
 21
9.013606
 12
0.000000
 22
9.013606
 13
0.000000
 23
9.013606
  0
ENDBLK
  8
L1
)"));
    translateLeader(rig.translation, leader(side), 1);
    EXPECT_EQ(rig.output(), crlf(R"(  0
INSERT
  8
L1
 62
     7
  2
LEADER1
 10
0.000000
 20
0.000000
)"));
}

// The extents stand in the header, ahead of the entities, so the first pass has to gather them
// even when there is no block to write.
TEST(TranslateLeader, FirstPassWithoutBlockFileWritesNothing) {
    WriterRig rig;
    translateLeader(rig.translation, leader(), 0);
    EXPECT_EQ(rig.output(), "");
    const auto& extents = rig.translation.writer.extents;
    EXPECT_EQ(static_cast<long double>(extents[0].x), 0.0L);
    // The barb ends come from a computed slope and the expected value is rounded to six places,
    // hence the tolerance. The start and the tip are whole numbers and are compared exactly.
    EXPECT_NEAR(static_cast<long double>(extents[0].y), -0.164399L, 1e-6L);
    EXPECT_EQ(static_cast<long double>(extents[1].x), 10.0L);
    EXPECT_NEAR(static_cast<long double>(extents[1].y), 0.164399L, 1e-6L);
}

// A label's leader from (0, 5) to the bend (5, 5) and down to the tip (5, 0),
// barbs of length 1 ending at (4.835601, 0.986394) and (5.164399, 0.986394).
TarnEntity labelArrow() {
    // Starts from leader() to keep its layer, colour and barb length 1, then replaces the code and
    // the points.
    TarnEntity entity = leader();
    entity.code = CODE_LABEL;
    entity.x[1] = f48(0), entity.y[1] = f48(5);
    entity.x[2] = f48(5), entity.y[2] = f48(5);
    // With a label the tip is point 3 and point 2 is the bend, whereas a plain leader has its tip
    // in point 2. The head is aligned with the last segment, which points straight down here, so
    // the barbs lie 0.986394 above the tip and 0.164399 to each side.
    entity.x[3] = f48(5), entity.y[3] = f48(0);
    return entity;
}

// The second LINE runs from the tip (5, 0) back to the bend (5, 5), so the two lines do not form
// one continuous path in drawing order.
constexpr std::string_view LABEL_LINES_AND_HEAD = R"(  0
LINE
  8
L1
  6
CONTINUOUS
 62
     7
 10
0.000000
 20
5.000000
 11
5.000000
 21
5.000000
  0
LINE
  8
L1
  6
CONTINUOUS
 62
     7
 10
5.000000
 20
0.000000
 11
5.000000
 21
5.000000
  0
SOLID
  8
L1
  6
CONTINUOUS
 62
     7
 10
5.000000
 20
0.000000
 11
4.835601
 21
0.986394
 12
5.164399
 22
0.986394
 13
5.164399
 23
0.986394
)";

TEST(WriteLabelArrow, DirectAsLines) {
    WriterRig rig;
    rig.setTarget('B', 2);
    writeLabelArrow(rig.translation, labelArrow(), 1);
    EXPECT_EQ(rig.output(), crlf(LABEL_LINES_AND_HEAD));
}

// The option joins the two leader segments into one open 3-D polyline running from start over bend
// to tip, the opposite direction to the LINE form on the last segment. The head remains a separate
// SOLID.
TEST(WriteLabelArrow, DirectAsPolyline) {
    WriterRig rig;
    rig.setTarget('D', 3);
    rig.translation.options.usePolylines = true;
    writeLabelArrow(rig.translation, labelArrow(), 1);
    EXPECT_EQ(rig.output(), crlf(R"(  0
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
5.000000
 30
0.000000
  0
VERTEX
  8
L1
 70
    32
 10
5.000000
 20
5.000000
 30
0.000000
  0
VERTEX
  8
L1
 70
    32
 10
5.000000
 20
0.000000
 30
0.000000
  0
SEQEND
  8
L1
  0
SOLID
  8
L1
  6
CONTINUOUS
 62
     7
 10
5.000000
 20
0.000000
 30
0.000000
 11
4.835601
 21
0.986394
 31
0.000000
 12
5.164399
 22
0.986394
 32
0.000000
 13
5.164399
 23
0.986394
 33
0.000000
)"));
}

// The label's reader began the block; the arrow ends it in the first pass,
// and the second pass leaves the INSERT to the reader.
TEST(WriteLabelArrow, EndsTheLabelsBlock) {
    // Only the arrow is written here, so the expected text has an ENDBLK without a BLOCK before
    // it. In a full label the reader must write the BLOCK header first.
    WriterRig rig;
    rig.setTarget('B', 2);
    ASSERT_TRUE(createDimBlocksFile(rig.translation));
    writeLabelArrow(rig.translation, labelArrow(), 0);
    closeDimBlocksFile(rig.translation);
    EXPECT_EQ(rig.workFile("DIM_BLK.TMP").value_or("<none>"),
              crlf(std::string(LABEL_LINES_AND_HEAD) + "  0\nENDBLK\n  8\nL1\n"));
    // The lowest y is the tip at 0 and the highest the leader's start at 5. The largest x is the
    // right-hand barb, 5 + 0.164399, which shows that the head counts towards the extents as well
    // as the lines.
    const auto& extents = rig.translation.writer.extents;
    EXPECT_EQ(static_cast<long double>(extents[0].x), 0.0L);
    EXPECT_EQ(static_cast<long double>(extents[0].y), 0.0L);
    EXPECT_NEAR(static_cast<long double>(extents[1].x), 5.164399L, 1e-6L);
    EXPECT_EQ(static_cast<long double>(extents[1].y), 5.0L);

    // translateLeader writes its own INSERT in this pass. If the label arrow did so too, the
    // label's block would be inserted twice.
    writeLabelArrow(rig.translation, labelArrow(), 1);
    EXPECT_EQ(rig.output(), "");
}

// In a side view of a Release 10 file the block holds the view's plane
// coordinates; without the block file the arrowhead carries the extrusion
// while the leader lines are in world coordinates.
TEST(WriteLabelArrow, SideViewInAnEntityCoordinateSystem) {
    WriterRig rig;
    rig.setTarget('D', 3);
    const int side = rig.defineView(5, SIDE_VIEW);
    TarnEntity arrow = labelArrow();
    // labelArrow() takes no view, so the top view it inherits from leader() is replaced here.
    arrow.viewIndex = static_cast<std::int16_t>(side);
    writeLabelArrow(rig.translation, arrow, 1);
    const std::string output = rig.output();
    // The names fix the order, with the head last, so the searches below need to check only chosen
    // coordinates. View (0, 5) and (5, 5) become world (0, 0, 5) and (0, 5, 5).
    EXPECT_EQ(entityNames(output), (std::vector<std::string>{"LINE", "LINE", "SOLID"}));
    // The first LINE from world (0, 0, 5) to (0, 5, 5).
    EXPECT_NE(output.find(crlf(" 10\n0.000000\n 20\n0.000000\n 30\n5.000000\n"
                               " 11\n0.000000\n 21\n5.000000\n 31\n5.000000\n")),
              std::string::npos);
    // The arrowhead tip in view coordinates, then the extrusion to end it.
    EXPECT_NE(output.find(crlf("SOLID\n  8\nL1\n  6\nCONTINUOUS\n 62\n     7\n"
                               " 10\n5.000000\n 20\n0.000000\n 30\n0.000000\n")),
              std::string::npos);
    // The search starts at group 33, the last coordinate of the SOLID, so it also proves that the
    // extrusion follows the head directly.
    EXPECT_NE(output.find(crlf(" 33\n0.000000\n210\n1.000000\n220\n0.000000\n230\n0.000000\n")),
              std::string::npos);
}

} // namespace
} // namespace zentrav
