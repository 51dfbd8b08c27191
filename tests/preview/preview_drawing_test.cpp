// The drawing model: entities flattened into world primitives, inserts
// expanded, extents from what is drawn, and the bounds that hold against
// hostile drawings.

#include "preview/preview_drawing.h"
#include "preview_dxf.h"

#include <chrono>
#include <cmath>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

std::string block(const std::string& name, double baseX, double baseY, const std::string& body) {
    return groups({{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}, {10, std::to_string(baseX)},
                   {20, std::to_string(baseY)}, {30, "0"}}) +
           body + groups({{0, "ENDBLK"}, {8, "0"}});
}

std::string insert(const std::string& name, GroupList more) {
    std::string text = groups({{0, "INSERT"}, {8, "0"}, {2, name}});
    text += groups(more);
    return text;
}

void expectPoint(const PreviewDrawing& drawing, std::size_t index, double x, double y) {
    ASSERT_LT(index, drawing.points.size());
    EXPECT_NEAR(drawing.points[index].x, x, 1e-9) << "point " << index;
    EXPECT_NEAR(drawing.points[index].y, y, 1e-9) << "point " << index;
}

// A block's line from (base + (1, 0)) to (base + (2, 0)) placed by inserts
// of each kind: the world ends worked out by hand (base point taken off,
// scaled, turned, moved; array copies along the turned axes).
TEST(PreviewDrawing, InsertsPlaceTheirBlocks) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> groups;
        std::vector<PreviewPoint> ends; // two per copy
    };
    const Case cases[] = {
        {"moved", {{10, "10"}, {20, "20"}}, {{11, 20}, {12, 20}}},
        {"scaled", {{10, "0"}, {20, "0"}, {41, "3"}, {42, "2"}}, {{3, 0}, {6, 0}}},
        {"turned", {{10, "0"}, {20, "0"}, {50, "90"}}, {{0, 1}, {0, 2}}},
        {"mirrored", {{10, "0"}, {20, "0"}, {41, "-1"}}, {{-1, 0}, {-2, 0}}},
        {"array",
         {{10, "0"}, {20, "0"}, {70, "2"}, {71, "2"}, {44, "10"}, {45, "5"}},
         {{1, 0}, {2, 0}, {11, 0}, {12, 0}, {1, 5}, {2, 5}, {11, 5}, {12, 5}}},
        {"turned array",
         {{10, "0"}, {20, "0"}, {50, "90"}, {70, "2"}, {44, "10"}},
         {{0, 1}, {0, 2}, {0, 11}, {0, 12}}},
    };
    const std::string blocks = block("B", 5, 5, line(6, 5, 7, 5));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = groups({{0, "INSERT"}, {8, "0"}, {2, "B"}});
        for (const auto& [code, value] : c.groups) {
            text += groups({{code, value}});
        }
        const PreviewDrawing drawing = readPreviewDrawing(dxfText(text, "", blocks));
        EXPECT_EQ(drawing.entityCount, 1);
        ASSERT_EQ(drawing.primitives.size(), c.ends.size() / 2);
        for (std::size_t k = 0; k < c.ends.size(); ++k) {
            expectPoint(drawing, k, c.ends[k].x, c.ends[k].y);
        }
    }
}

// Blocks inside blocks: each level's placement applied after the inner one.
TEST(PreviewDrawing, NestedInsertsCompose) {
    const std::string blocks =
        block("INNER", 0, 0, line(1, 0, 2, 0)) +
        block("OUTER", 0, 0, insert("INNER", {{10, "10"}, {20, "0"}, {41, "2"}, {42, "2"}}));
    const PreviewDrawing drawing =
        readPreviewDrawing(dxfText(insert("OUTER", {{10, "0"}, {20, "0"}, {50, "90"}}), "", blocks));
    ASSERT_EQ(drawing.primitives.size(), 1u);
    // INNER's (1, 0) scaled by 2 and moved by 10: (12, 0), then turned: (0, 12).
    expectPoint(drawing, 0, 0, 12);
    expectPoint(drawing, 1, 0, 14);
}

// A circle of a turned-over entity system (extrusion 0, 0, -1) lies at
// -x: the arbitrary axis algorithm gives x' = -x, y' = y.
TEST(PreviewDrawing, EntityCoordinateSystemsAreResolved) {
    const std::string circle = groups(
        {{0, "CIRCLE"}, {10, "5"}, {20, "3"}, {30, "0"}, {40, "1"}, {210, "0"}, {220, "0"}, {230, "-1"}});
    const PreviewDrawing drawing = readPreviewDrawing(dxfText(circle));
    ASSERT_EQ(drawing.primitives.size(), 1u);
    const PreviewPrimitive& arc = drawing.primitives[0];
    EXPECT_EQ(arc.kind, PrimitiveKind::Arc);
    EXPECT_NEAR(arc.centre.x, -5, 1e-12);
    EXPECT_NEAR(arc.centre.y, 3, 1e-12);
    EXPECT_NEAR(drawing.extents.minX, -6, 1e-12);
    EXPECT_NEAR(drawing.extents.maxX, -4, 1e-12);
    EXPECT_NEAR(drawing.extents.minY, 2, 1e-12);
    EXPECT_NEAR(drawing.extents.maxY, 4, 1e-12);
}

// An arc's extents are its own, not its circle's: 0 to 90 degrees of
// radius 2 about the origin reach (0..2, 0..2).
TEST(PreviewDrawing, ArcExtentsCoverTheArcOnly) {
    const std::string arc = groups(
        {{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "2"}, {50, "0"}, {51, "90"}});
    const PreviewDrawing drawing = readPreviewDrawing(dxfText(arc));
    EXPECT_NEAR(drawing.extents.minX, 0, 1e-12);
    EXPECT_NEAR(drawing.extents.minY, 0, 1e-12);
    EXPECT_NEAR(drawing.extents.maxX, 2, 1e-12);
    EXPECT_NEAR(drawing.extents.maxY, 2, 1e-12);
}

// A polyline's bulge of 1 is a half circle: from (0, 0) to (2, 0) it
// passes below through (1, -1) (a positive bulge turns counter-clockwise).
TEST(PreviewDrawing, PolylineBulgesBecomeArcs) {
    const std::string polyline =
        groups({{0, "POLYLINE"}, {66, "1"}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "0"},
                {0, "VERTEX"}, {10, "0"}, {20, "0"}, {42, "1"},
                {0, "VERTEX"}, {10, "2"}, {20, "0"},
                {0, "SEQEND"}});
    const PreviewDrawing drawing = readPreviewDrawing(dxfText(polyline));
    ASSERT_EQ(drawing.primitives.size(), 1u);
    EXPECT_EQ(drawing.entityCount, 1);
    const PreviewPrimitive& path = drawing.primitives[0];
    EXPECT_GT(path.count, 10u);
    for (std::size_t k = path.first; k < path.first + path.count; ++k) {
        EXPECT_NEAR(std::hypot(drawing.points[k].x - 1, drawing.points[k].y), 1, 1e-9);
        EXPECT_LE(drawing.points[k].y, 1e-12);
    }
    EXPECT_NEAR(drawing.extents.minY, -1, 1e-3);
}

TEST(PreviewDrawing, KindsNotDrawnAreCounted) {
    const std::string text = groups({{0, "HATCH"}, {8, "0"}}) + groups({{0, "HATCH"}, {8, "0"}}) +
                             groups({{0, "WIPEOUT"}, {8, "0"}}) + line(0, 0, 1, 1);
    const PreviewDrawing drawing = readPreviewDrawing(dxfText(text));
    EXPECT_EQ(drawing.entityCount, 4);
    EXPECT_EQ(drawing.primitives.size(), 1u);
    EXPECT_EQ(drawing.notDrawn.at("HATCH"), 2);
    EXPECT_EQ(drawing.notDrawn.at("WIPEOUT"), 1);
}

// Hostile input: nothing crashes, nothing unbounded, the problem is said.
TEST(PreviewDrawing, HostileCoordinatesAreDroppedNotDrawn) {
    const std::string text = line(0, 0, 1, 1) + line(0, 0, 1e300, 1) +
                             groups({{0, "LINE"}, {10, "nan"}, {20, "0"}, {11, "1"}, {21, "1"}}) +
                             groups({{0, "CIRCLE"}, {10, "0"}, {20, "0"}, {40, "1e200"}}) +
                             groups({{0, "LINE"}, {10, "1e999"}, {20, "0"}, {11, "1"}, {21, "1"}}) +
                             groups({{0, "LINE"}, {10, "x1"}, {20, "0"}, {11, "1"}, {21, "1"}});
    const PreviewDrawing drawing = readPreviewDrawing(dxfText(text));
    EXPECT_EQ(drawing.primitives.size(), 1u);
    EXPECT_EQ(drawing.droppedPrimitives, 5);
    EXPECT_EQ(drawing.extents.maxX, 1);
}

TEST(PreviewDrawing, ZeroExtentsAndEmptyDrawings) {
    const PreviewDrawing point =
        readPreviewDrawing(dxfText(groups({{0, "POINT"}, {10, "3"}, {20, "4"}})));
    EXPECT_FALSE(point.extents.empty);
    EXPECT_EQ(point.extents.minX, point.extents.maxX);
    const PreviewDrawing empty = readPreviewDrawing(dxfText(""));
    EXPECT_TRUE(empty.extents.empty);
    EXPECT_EQ(empty.entityCount, 0);
    const PreviewDrawing nothing = readPreviewDrawing("");
    EXPECT_TRUE(nothing.primitives.empty());
}

TEST(PreviewDrawing, BrokenTextsStopWhereTheyBreak) {
    const PreviewDrawing binary = readPreviewDrawing(std::string("AutoCAD Binary DXF\r\n\x1a\0", 22));
    EXPECT_NE(binary.problem, "");
    // A group code that is no number: what came before is drawn.
    const PreviewDrawing cut =
        readPreviewDrawing(groups({{0, "SECTION"}, {2, "ENTITIES"}}) + line(0, 0, 1, 1) + "X\nY\n");
    EXPECT_EQ(cut.primitives.size(), 1u);
    EXPECT_NE(cut.problem.find("no group code"), std::string::npos);
    // Ending inside a group.
    const PreviewDrawing early = readPreviewDrawing(groups({{0, "SECTION"}, {2, "ENTITIES"}}) +
                                                    line(0, 0, 1, 1) + "0\n");
    EXPECT_EQ(early.primitives.size(), 1u);
    EXPECT_NE(early.problem, "");
}

// The sign codes as TARN to DXF writes them, the letter forms and plain
// character codes all reach the picture as the characters they stand for.
TEST(PreviewDrawing, TextControlCodesBecomeTheirCharacters) {
    struct Case {
        std::string raw;
        std::string drawn; // UTF-8
    };
    const Case cases[] = {
        {"45%%127", "45\u00B0"},       {"%%128%%1290.5", "\u00B1\u23000.5"},
        {"%%d%%p%%c", "\u00B0\u00B1\u2300"}, {"%%065B", "AB"},
        {"100%%%", "100%"},            {"%%uunder%%u", "under"},
    };
    for (const Case& c : cases) {
        const PreviewDrawing drawing = readPreviewDrawing(dxfText(groups(
            {{0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {1, c.raw}})));
        ASSERT_EQ(drawing.texts.size(), 1u) << c.raw;
        EXPECT_EQ(drawing.texts[0], c.drawn) << c.raw;
    }
}

// A block inserting itself, and ten levels of 4 x 4 arrays (16^10 copies
// asked for): stopped by the depth and by MAX_EXPANDED, quickly.
TEST(PreviewDrawing, RunawayInsertsAreBounded) {
    const std::string self = block("SELF", 0, 0, line(0, 0, 1, 0) + insert("SELF", {{10, "1"}}));
    const PreviewDrawing recursive = readPreviewDrawing(dxfText(insert("SELF", {}), "", self));
    EXPECT_EQ(recursive.primitives.size(), static_cast<std::size_t>(MAX_INSERT_DEPTH));
    EXPECT_EQ(recursive.notDrawn.at("INSERT nested deeper than 40"), 1);

    std::string blocks = block("L0", 0, 0, line(0, 0, 1, 0));
    for (int level = 1; level <= 10; ++level) {
        blocks += block("L" + std::to_string(level), 0, 0,
                        insert("L" + std::to_string(level - 1),
                               {{70, "4"}, {71, "4"}, {44, "2"}, {45, "2"}}));
    }
    const auto start = std::chrono::steady_clock::now();
    const PreviewDrawing huge = readPreviewDrawing(dxfText(insert("L10", {}), "", blocks));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(huge.cut);
    EXPECT_LE(huge.primitives.size(), MAX_PRIMITIVES);
    EXPECT_GT(huge.primitives.size(), 100'000u);
    EXPECT_LT(seconds, 20);

    // Copies of an empty block count too: 32767 x 32767 of nothing.
    const std::string empty = block("EMPTY", 0, 0, "");
    const PreviewDrawing none = readPreviewDrawing(
        dxfText(insert("EMPTY", {{70, "32767"}, {71, "32767"}}), "", empty));
    EXPECT_TRUE(none.cut);
    EXPECT_TRUE(none.primitives.empty());
}

TEST(PreviewDrawing, TellsDxfFromTarn) {
    EXPECT_TRUE(looksLikeDxf("  0\r\nSECTION\r\n  2\r\nHEADER\r\n"));
    EXPECT_TRUE(looksLikeDxf("999\ncomment\n0\nSECTION\n"));
    EXPECT_FALSE(looksLikeDxf("VIEW    1,1,0,0,0,1,0,0,0,1\r\nLINE    0,0,0,1,1,0\r\n"));
    EXPECT_FALSE(looksLikeDxf(""));
}

} // namespace
} // namespace zentrav
