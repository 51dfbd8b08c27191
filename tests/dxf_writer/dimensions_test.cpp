// Tests of the dimension drawing: the geometry of a GENDIM array into its
// block or straight into the entities, the DIMENSION entity with its
// definition points, missing and short array files. Expected groups are
// worked out by hand from the geometry given.

#include "dxf_writer/dimensions.h"
#include "dxf_writer/dxf_sections.h"
#include "tarn_records/array_file.h"
#include "writer_rig.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

constexpr long double COS_30 = 0.86602540378443864676L;

struct DimensionRig : WriterRig {
    // A translation to version with the output dimensions given; with
    // blocks, DIM_BLK.TMP is created as the options dialog does.
    DimensionRig(char version, int dims, bool blocks) {
        setTarget(version, dims);
        EXPECT_TRUE(ensureWorkDirectory(translation));
        if (blocks) {
            EXPECT_TRUE(createDimBlocksFile(translation));
        }
    }

    void putArray(std::string_view name, std::initializer_list<long double> values) {
        ArrayFile file;
        ASSERT_TRUE(createArrayFile(fixture.files, translation.workDirectory, name, file));
        for (const long double item : values) {
            writeArrayRecord(file, Float48(item));
        }
        closeArrayFile(file);
    }

    bool arrayExists(std::string_view name) { return workFile(arrayFileName(name)).has_value(); }

    // DIM_BLK.TMP as written so far.
    std::string blocks() {
        closeDimBlocksFile(translation);
        return workFile("DIM_BLK.TMP").value_or("<no DIM_BLK.TMP>");
    }
};

// A GENDIM record as its reader leaves it: kind, line, arc and arrowhead
// counts, the array DIMA, a text of height 1 and width 4 on level 1 in the
// top view, barbs of length 1, named *D0 for a DIMENSION entity.
TarnEntity gendim(int kind, int lines, int arcs, int arrows) {
    TarnEntity entity;
    clearTarnEntity(entity);
    entity.code = CODE_GENDIM;
    entity.layerName = "L1";
    entity.lineTypeName = "CONTINUOUS";
    entity.viewIndex = 1;
    entity.colour = 7;
    entity.level = 1;
    entity.lineType = 1;
    entity.n[1] = static_cast<std::int16_t>(kind);
    entity.n[2] = static_cast<std::int16_t>(lines);
    entity.n[3] = static_cast<std::int16_t>(arcs);
    entity.n[4] = static_cast<std::int16_t>(arrows);
    entity.arrayName = "DIMA";
    entity.text[0] = "*D0";
    entity.flag = true;
    entity.w[2] = f48(1.0L);
    entity.w[3] = f48(4.0L);
    entity.w[4] = f48(1.0L);
    entity.x[6] = f48(5.0L);
    entity.y[6] = f48(0.5L);
    return entity;
}

TEST(TranslateGendim, LinearDimensionTakesItsPointsFromTheLastLine) {
    DimensionRig rig('D', 3, true);
    // The first line is not used; the last runs from (10, 0) to (0, 0).
    rig.putArray("DIMA", {3, 3, 7, 7, 10, 0, 0, 0});
    translateGendim(rig.translation, gendim(50, 2, 0, 0), 1);
    // a = 0, h = 1, L = 10: point 5 (0, 0), point 8 (0, -2), point 7 the
    // first extension line's origin, as far beside p1: (10, -2), so points
    // 7 and 8 measure the 10 of the line.
    EXPECT_EQ(rig.output(), crlf(R"(  0
DIMENSION
  8
L1
  2
*D0
 10
0.000000
 20
0.000000
 30
0.000000
 11
5.000000
 21
0.500000
 70
     0
 13
10.000000
 23
-2.000000
 14
0.000000
 24
-2.000000
)"));
    EXPECT_FALSE(rig.arrayExists("DIMA"));
    EXPECT_TRUE(rig.messages.empty());
}

// A slanted last line from (3, 4) to (0, 0): a = 53.13 degrees, L = 5, h =
// 1. Point 8 lies two heights to the right of the line at p2, (1.6, -1.2);
// point 7 lies as far from p1, (4.6, 2.8): 5 apart, along the line.
TEST(TranslateGendim, LinearDimensionPointsSevenAndEightMeasureTheLine) {
    DimensionRig rig('D', 3, true);
    rig.putArray("DIMA", {3, 4, 0, 0});
    translateGendim(rig.translation, gendim(50, 1, 0, 0), 1);
    const DxfGroupTexts groups = dxfGroupTexts(rig.output());
    ASSERT_EQ(groups.size(), 13U);
    const DxfGroupTexts points(groups.begin() + 9, groups.end());
    const DxfGroupTexts expected{
        {"13", "4.600000"}, {"23", "2.800000"}, {"14", "1.600000"}, {"24", "-1.200000"}};
    EXPECT_EQ(points, expected);
}

TEST(TranslateGendim, AngularDimensionFromOneArc) {
    DimensionRig rig('D', 2, true);
    rig.putArray("DIMA", {0, 0, 10, 0, 90});
    translateGendim(rig.translation, gendim(53, 0, 1, 0), 2);
    // Centre 0, radius 10, 0 to 90 degrees, text height 1: 16/26 on the
    // arc at its start (10, 0); 13/23 and 10/20 one height outside it at
    // the start and end; 14/24 and 15/25 three heights inside that.
    EXPECT_EQ(rig.output(), crlf(R"(  0
DIMENSION
  8
L1
  2
*D0
 10
0.000000
 20
11.000000
 11
5.000000
 21
0.500000
 70
     2
 13
11.000000
 23
0.000000
 14
8.000000
 24
0.000000
 15
0.000000
 25
8.000000
 16
10.000000
 26
0.000000
)"));
}

TEST(TranslateGendim, AngularDimensionFromTwoArcsTakesTheFirstStart) {
    DimensionRig rig('D', 2, true);
    // The second arc (radius 10, 45 to 90) with the first arc's start, 10.
    rig.putArray("DIMA", {0, 0, 5, 10, 20, 0, 0, 10, 45, 90});
    translateGendim(rig.translation, gendim(53, 0, 2, 0), 1);
    const DxfGroupTexts expected{
        {"0", "DIMENSION"},  {"8", "L1"},        {"2", "*D0"},       {"10", "0.000000"},
        {"20", "11.000000"}, {"11", "5.000000"}, {"21", "0.500000"}, {"70", "     2"},
        {"13", "10.832885"}, {"23", "1.910130"}, {"14", "7.878462"}, {"24", "1.389185"},
        {"15", "0.000000"},  {"25", "8.000000"}, {"16", "9.848078"}, {"26", "1.736482"},
    };
    EXPECT_EQ(dxfGroupTexts(rig.output()), expected);
}

TEST(TranslateGendim, RadiusAndDiameterDefinitionPoints) {
    struct Case {
        std::string_view name;
        int kind;
        int lines;
        std::string_view type;       // group 70
        std::string_view point5[2];  // groups 10, 20
        std::string_view point15[2]; // groups 15, 25
    };
    // Line i runs from (4i - 3, 4i - 2) to (4i - 1, 4i).
    const Case cases[] = {
        {"radius, two lines", 51, 2, "     4", {"1.000000", "2.000000"}, {"7.000000", "8.000000"}},
        {"radius, three lines",
         51,
         3,
         "     4",
         {"9.000000", "10.000000"},
         {"7.000000", "8.000000"}},
        {"radius, one line", 51, 1, "     4", {"0.000000", "0.000000"}, {"0.000000", "0.000000"}},
        {"diameter, one line", 52, 1, "     3", {"1.000000", "2.000000"}, {"3.000000", "4.000000"}},
        {"diameter, two lines",
         52,
         2,
         "     3",
         {"1.000000", "2.000000"},
         {"7.000000", "8.000000"}},
        {"diameter, four lines",
         52,
         4,
         "     3",
         {"9.000000", "10.000000"},
         {"15.000000", "16.000000"}},
        {"diameter, three lines",
         52,
         3,
         "     3",
         {"0.000000", "0.000000"},
         {"0.000000", "0.000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DimensionRig rig('C', 2, true);
        rig.putArray("DIMA", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
        translateGendim(rig.translation, gendim(c.kind, c.lines, 0, 0), 1);
        const DxfGroupTexts expected{
            {"0", "DIMENSION"},
            {"8", "L1"},
            {"2", "*D0"},
            {"10", std::string(c.point5[0])},
            {"20", std::string(c.point5[1])},
            {"11", "5.000000"},
            {"21", "0.500000"},
            {"70", std::string(c.type)},
            {"15", std::string(c.point15[0])},
            {"25", std::string(c.point15[1])},
        };
        EXPECT_EQ(dxfGroupTexts(rig.output()), expected);
    }
}

TEST(TranslateGendim, DimensionEntityCarriesTheExtrusionOfItsView) {
    DimensionRig rig('D', 3, true);
    // Columns (0, 1, 0), (0, 0, 1), (1, 0, 0): a view written directly in
    // an entity coordinate system whose z axis is the world x axis.
    const int view = rig.defineView(2, {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}});
    rig.putArray("DIMA", {10, 0, 0, 0});
    TarnEntity entity = gendim(50, 1, 0, 0);
    entity.viewIndex = static_cast<std::int16_t>(view);
    translateGendim(rig.translation, entity, 1);
    const DxfGroupTexts groups = dxfGroupTexts(rig.output());
    ASSERT_GE(groups.size(), 3U);
    const DxfGroupTexts tail(groups.end() - 3, groups.end());
    const DxfGroupTexts expected{{"210", "1.000000"}, {"220", "0.000000"}, {"230", "0.000000"}};
    EXPECT_EQ(tail, expected);
    // The definition points stay in the view's plane.
    EXPECT_EQ(groups[3], (std::pair<std::string, std::string>{"10", "0.000000"}));
    EXPECT_EQ(groups[9], (std::pair<std::string, std::string>{"13", "10.000000"}));
}

// The arrowhead of a dimension at the tip (0, 0) pointing along 180 degrees,
// with its z groups: barbs of length 1 at 180 +- 9.462322208 degrees from
// the tip; the corners are barb, barb, tip, tip.
constexpr std::string_view ARROWHEAD_AT_THE_ORIGIN_ALONG_180 = R"(  0
SOLID
  8
L1
  6
CONTINUOUS
 62
     7
 10
-0.986394
 20
-0.164399
 30
0.000000
 11
-0.986394
 21
0.164399
 31
0.000000
 12
0.000000
 22
0.000000
 32
0.000000
 13
0.000000
 23
0.000000
 33
0.000000
)";

TEST(TranslateGendim, ArrowheadBarbsOfDirection180) {
    DimensionRig rig('D', 3, false);
    rig.putArray("DIMA", {0, 0, 180});
    TarnEntity entity = gendim(50, 0, 0, 1);
    entity.flag = false;
    entity.text[0].clear();
    translateGendim(rig.translation, entity, 1);
    EXPECT_EQ(rig.output(), crlf(ARROWHEAD_AT_THE_ORIGIN_ALONG_180));
}

TEST(TranslateGendim, FirstPassDrawsIntoTheBlockAndEndsIt) {
    DimensionRig rig('D', 3, true);
    // One line (0, 0)-(10, 0), one arc about (5, 0) of radius 2 from 0 to
    // 90 degrees, one arrowhead at (0, 0) pointing back along 180 degrees.
    rig.putArray("DIMA", {0, 0, 10, 0, 5, 0, 2, 0, 90, 0, 0, 180});
    TarnEntity entity = gendim(55, 1, 1, 1);
    entity.flag = false;
    entity.text[0] = "DIM1";
    translateGendim(rig.translation, entity, 0);
    EXPECT_EQ(rig.blocks(), crlf(R"(  0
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
  0
ARC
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
 40
2.000000
 50
0.000000
 51
90.000000
)" + std::string(ARROWHEAD_AT_THE_ORIGIN_ALONG_180) +
                                 R"(  0
ENDBLK
  8
L1
)"));
    // Nothing goes into the target in the first pass; the extents hold the
    // barbs, the line and the arc's highest chord point (7, 2)... (5, 2).
    EXPECT_EQ(rig.output(), "");
    const DxfWriterState& writer = rig.translation.writer;
    EXPECT_NEAR(value(writer.extents[0].x), -0.986394L, 0.000001L);
    EXPECT_NEAR(value(writer.extents[0].y), -0.164399L, 0.000001L);
    EXPECT_NEAR(value(writer.extents[1].x), 10.0L, 0.000001L);
    EXPECT_NEAR(value(writer.extents[1].y), 2.0L, 0.000001L);
    EXPECT_FALSE(rig.arrayExists("DIMA"));
}

TEST(TranslateGendim, WithoutBlockFileTheGeometryGoesToWorldCoordinates) {
    // Version B: a front view (view y is world z) is no entity coordinate
    // system, so lines go to world coordinates; no DIMENSION in version B.
    DimensionRig rig('B', 3, false);
    const int view = rig.defineView(2, {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}});
    rig.putArray("DIMA", {1, 2, 3, 4});
    TarnEntity entity = gendim(52, 1, 0, 0);
    entity.viewIndex = static_cast<std::int16_t>(view);
    entity.flag = false;
    entity.text[0].clear();
    translateGendim(rig.translation, entity, 0);
    EXPECT_FALSE(rig.arrayExists("DIMA"));
    rig.putArray("DIMA", {1, 2, 3, 4}); // as the ARRAY statement writes it again
    translateGendim(rig.translation, entity, 1);
    EXPECT_EQ(rig.output(), crlf(R"(  0
LINE
  8
L1
  6
CONTINUOUS
 62
     7
 10
1.000000
 20
0.000000
 30
2.000000
 11
3.000000
 21
0.000000
 31
4.000000
)"));
    // Only the first pass wrote nothing and grew the extents by the world
    // points.
    const DxfWriterState& writer = rig.translation.writer;
    EXPECT_NEAR(value(writer.extents[0].x), 1.0L, 0.000001L);
    EXPECT_NEAR(value(writer.extents[1].x), 3.0L, 0.000001L);
    EXPECT_NEAR(value(writer.extents[0].y), 0.0L, 0.000001L);
    EXPECT_NEAR(value(writer.extents[1].y), 0.0L, 0.000001L);
}

TEST(TranslateGendim, MissingArrayFileReportsAndStillEndsTheBlock) {
    struct Case {
        std::string_view name;
        int mode;
        std::string_view blocks;
    };
    const Case cases[] = {
        {"first pass", 0, "  0\nENDBLK\n  8\nL1\n"},
        {"second pass", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DimensionRig rig('D', 3, true);
        TarnEntity entity = gendim(50, 1, 0, 0);
        entity.arrayName = "NOPE";
        translateGendim(rig.translation, entity, c.mode);
        EXPECT_EQ(rig.blocks(), crlf(c.blocks));
        EXPECT_EQ(rig.output(), "") << "no DIMENSION without its geometry";
        ASSERT_EQ(rig.messages.size(), 1U);
        EXPECT_EQ(rig.messages[0].first, 2);
        EXPECT_EQ(rig.messages[0].second, "Array (NOPE) not found for gendim");
    }
}

TEST(TranslateGendim, ShortArrayFileStopsTheDrawingAndEndsTheBlock) {
    DimensionRig rig('D', 2, true);
    // Three lines announced, one and a half given: one LINE, then ENDBLK.
    rig.putArray("DIMA", {0, 0, 10, 0, 1, 1});
    TarnEntity entity = gendim(55, 3, 1, 1);
    entity.flag = false;
    translateGendim(rig.translation, entity, 0);
    EXPECT_EQ(rig.blocks(), crlf(R"(  0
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
ENDBLK
  8
L1
)"));
    EXPECT_FALSE(rig.arrayExists("DIMA"));
}

TEST(TranslateGendim, ArcOfATurnedViewIsTurnedOnce) {
    // A view turned by 30 degrees about z: its arcs keep their plane
    // coordinates, turned by 30 degrees, in the block (drawn there as in the
    // top view) and in the entities (through the arc translator, which turns
    // them itself).
    struct Case {
        std::string_view name;
        bool blocks;
        int mode;
    };
    const Case cases[] = {
        {"into the block, first pass", true, 0},
        {"into the entities, no block file", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DimensionRig rig('D', 2, c.blocks);
        const int view =
            rig.defineView(2, {{{COS_30, -0.5L, 0.0L}, {0.5L, COS_30, 0.0L}, {0.0L, 0.0L, 1.0L}}});
        rig.putArray("DIMA", {10, 0, 1, 0, 90});
        TarnEntity entity = gendim(55, 0, 1, 0);
        entity.viewIndex = static_cast<std::int16_t>(view);
        entity.flag = false;
        translateGendim(rig.translation, entity, c.mode);
        const std::string written = c.blocks ? rig.blocks() : rig.output();
        const std::string arc = crlf(R"(  0
ARC
  8
L1
  6
CONTINUOUS
 62
     7
 10
8.660254
 20
5.000000
 40
1.000000
 50
30.000000
 51
120.000000
)");
        EXPECT_EQ(written.substr(0, arc.size()), arc);
    }
}

} // namespace
} // namespace zentrav
