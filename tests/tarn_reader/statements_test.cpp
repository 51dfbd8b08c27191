/*
 * Runs the statement readers on short source texts and compares what they leave behind: entries in
 * the view table, fields of a TarnEntity, reported messages, drawing extents and target text. The
 * view table belongs to the translation and not to the source, so a test can read its views first
 * and then set a new source with the statement under test. Where a 77 follows the statement,
 * reading it back proves that the reader consumed its own line and nothing more.
 */
#include "common/readers.h"
#include "dxf_writer/views.h"
#include "statement_rig.h"
#include "tarn_reader/statements.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

std::int16_t dxfColour(std::int16_t tarnColour) {
    // Works on the by-value copy, since mapColour changes its argument. The tests can then state
    // colours as they stand in the source, whatever the mapping makes of them.
    mapColour(tarnColour);
    return tarnColour;
}

// The matrix of a view entry, row by row.
std::vector<long double> matrixOf(const ViewEntry& entry) {
    std::vector<long double> elements;
    // Row order matches the order of the numbers in a VIEW line, so expected matrices can be
    // written as they appear in the source.
    for (const auto& row : entry.matrix.m) {
        for (const Float48& element : row) {
            elements.push_back(value(element));
        }
    }
    return elements;
}

// Matrix of view 1, which is in the table before any VIEW line has been read.
const std::vector<long double> IDENTITY = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Each VIEW source line is read after its keyword, as the passes do.
void readViews(StatementRig& rig, std::string source) {
    rig.setSource(std::move(source));
    // Ends only because each call consumes a line. The whole source is used up, so a test that
    // wants to look at a following line must call readViewStatement itself.
    while (!rig.source().eof()) {
        readViewStatement(rig.translation);
    }
}

TEST(ReadViewStatement, AddsANewViewWithItsMatrixRowByRow) {
    StatementRig rig;
    readViews(rig, " 2, 0, 1, 0, 0, 0, 1, 1, 0, 0\n 3, 1, 2\n");
    // Two lines give a count of 3 because view 1 already holds entry 1. The assertion stops the
    // test before entries that might not exist are examined.
    ASSERT_EQ(rig.translation.viewCount, 3);
    const ViewEntry& two = rig.translation.viewTable[2];
    EXPECT_EQ(two.number, 2);
    EXPECT_EQ(two.ecsStatus, ECS_UNCLASSIFIED);
    EXPECT_EQ(value(two.ecsAngle), 0);
    EXPECT_EQ(matrixOf(two), (std::vector<long double>{0, 1, 0, 0, 0, 1, 1, 0, 0}));
    // Missing elements are 0.
    EXPECT_EQ(matrixOf(rig.translation.viewTable[3]),
              (std::vector<long double>{1, 2, 0, 0, 0, 0, 0, 0, 0}));
    // findView returns the table index, not the view number; here the two happen to agree.
    EXPECT_EQ(findView(rig.translation, 3), 3);
    EXPECT_TRUE(rig.messages.empty());
}

TEST(ReadViewStatement, ADefinedViewIsNeverChanged) {
    StatementRig rig;
    // Views 1 and 5 are each given a second, different matrix. View 1 is predefined, so even its
    // first line in the source counts as a redefinition; view 5 keeps the matrix of its first
    // line. Neither repeat adds an entry or reports anything.
    readViews(rig, " 1, 2, 0, 0, 0, 2, 0, 0, 0, 2\n"
                   " 5, 0, -1, 0, 1, 0, 0, 0, 0, 1\n"
                   " 5, 9, 9, 9, 9, 9, 9, 9, 9, 9\n"
                   " 1, 0, 1, 0, 1, 0, 0, 0, 0, 1\n");
    ASSERT_EQ(rig.translation.viewCount, 2);
    EXPECT_EQ(rig.translation.viewTable[1].number, 1);
    EXPECT_EQ(matrixOf(rig.translation.viewTable[1]), IDENTITY);
    // Number 5 sits in entry 2: entries follow the order of definition, not the view number.
    EXPECT_EQ(rig.translation.viewTable[2].number, 5);
    EXPECT_EQ(matrixOf(rig.translation.viewTable[2]),
              (std::vector<long double>{0, -1, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_TRUE(rig.messages.empty());
}

TEST(ReadViewStatement, TheHundredthNewViewIsReported) {
    // View 1 takes the first entry: the source can add 99 views.
    std::string source;
    // Numbers 2 to 100 are 99 new views, which with view 1 fill the table to exactly 100.
    for (int number = 2; number <= 100; ++number) {
        source += " " + std::to_string(number) + ", 1, 0, 0, 0, 1, 0, 0, 0, 1\n";
    }
    source += " 50, 2, 0, 0, 0, 2, 0, 0, 0, 2\n";  // defined already: no message
    source += " 101, 2, 0, 0, 0, 2, 0, 0, 0, 2\n"; // one too many
    source += " 7\n";                              // the line after is read as usual
    StatementRig rig;
    rig.setSource(source);
    // 99 new views, the repeat of 50 and the surplus 101 make 101 calls. readViews would not do
    // here, as it would also consume the line with the 7.
    for (int i = 0; i < 101; ++i) {
        readViewStatement(rig.translation);
    }
    EXPECT_EQ(rig.translation.viewCount, 100);
    EXPECT_EQ(rig.translation.viewTable[100].number, 100);
    // 0 means not found, which works because entries are counted from 1.
    EXPECT_EQ(findView(rig.translation, 101), 0);
    // A single message shows that the repeat of view 50 was recognised even with the table full;
    // only the new number 101 hit the limit.
    EXPECT_EQ(rig.messages, (std::vector<Message>{{11, "View definitions exceed 100 (101)"}}));
    EXPECT_EQ(readInteger(rig.source()), 7);
}

// ===
// Polygons.

struct PolygonCase {
    std::string_view name;
    StatementCode code;
    std::string_view source;
    // Zero-based here, so n[0] is compared with entity.n[1]. The order is the entity's, not the
    // source's: "2, 5, 4" in the first polygon row becomes 4, 2, 5. Unused places expect 0.
    std::array<std::int16_t, 4> n; // n[1] .. n[4]
    std::string_view arrayName;
    long double depth;       // w[1]
    // 0 when the depth was read or the statement has none, 1 when its field is empty, as in "VP, ,
    // 2".
    std::int16_t count;      // read status of the real, where there is one
    std::int16_t view;       // after normalisation
    std::int16_t tarnColour; // before the DXF mapping
    std::int16_t level;
    std::int16_t lineType;
    // Two source fields between line type and pen are skipped: "3, 7, 2, 4, 5, 6" gives colour 3,
    // level 7, line type 2 and pen 6.
    std::int16_t pen;
    std::int16_t lineWidth;
    std::vector<int> messages;
};

// clang-format off
const std::vector<PolygonCase> POLYGON_CASES = {
    {"polygon", CODE_POLYGON, "2, 5, 4, PTS, 3, 7, 2, 4, 5, 6", {4, 2, 5, 0}, "PTS", 0, 0, 1, 3, 7, 2, 6, 1, {}},
    {"vpolygon", CODE_VPOLYGON, "1, 5, 3, vp, 2.5, 2, 3, 7, 2, 4, 5, 6", {3, 1, 5, 0}, "VP", 2.5L, 0, 2, 3, 7, 2, 6, 1, {}},
    {"vpolygon without depth", CODE_VPOLYGON, "1, 5, 3, VP, , 2, 3, 7", {3, 1, 5, 0}, "VP", 0, 1, 2, 3, 7, 1, 1, 1, {}},
    {"polyline", CODE_POLYLINE, "6, PL, 1.5, 7, 8, 9, 3, 7, 2, 4, 5, 6, 5", {6, 7, 8, 9}, "PL", 1.5L, 0, 1, 3, 7, 2, 6, 5, {}},
    {"polygon with no attributes", CODE_POLYGON, "2, 1, 3, A", {3, 2, 1, 0}, "A", 0, 0, 1, 1, 1, 1, 1, 1, {}},
    {"line ends before the array name", CODE_POLYGON, "2, 1, 3,", {3, 2, 1, 0}, "NULL", 0, 0, 1, 1, 1, 1, 1, 1, {7}},
};
// clang-format on

TEST(ReadPolygonStatement, FieldsByStatement) {
    for (const PolygonCase& c : POLYGON_CASES) {
        SCOPED_TRACE(c.name);
        StatementRig rig;
        // Defines view 2 for the VPOLYGON rows. The next setSource replaces the text but leaves
        // the view table as it is.
        readViews(rig, " 2, 1, 0, 0, 0, 0, -1, 0, 1, 0\n");
        rig.setSource(std::string(c.source) + "\n77\n");
        TarnEntity entity;
        entity.code = c.code;
        readPolygonStatement(rig.translation, entity);

        EXPECT_EQ(entity.n[1], c.n[0]);
        EXPECT_EQ(entity.n[2], c.n[1]);
        EXPECT_EQ(entity.n[3], c.n[2]);
        EXPECT_EQ(entity.n[4], c.n[3]);
        EXPECT_EQ(entity.arrayName, c.arrayName);
        EXPECT_EQ(value(entity.w[1]), c.depth);
        EXPECT_EQ(entity.count, c.count);
        EXPECT_EQ(entity.view, c.view);
        EXPECT_EQ(entity.viewIndex, c.view); // view 2 is the second entry
        EXPECT_EQ(entity.colour, dxfColour(c.tarnColour));
        EXPECT_EQ(entity.level, c.level);
        // The layer name is derived from the level, so level 7 gives "L7", and a missing level,
        // which defaults to 1, gives "L1".
        EXPECT_EQ(entity.layerName, "L" + std::to_string(c.level));
        EXPECT_EQ(entity.lineType, c.lineType);
        EXPECT_EQ(entity.pen, c.pen);
        EXPECT_EQ(entity.lineWidth, c.lineWidth);
        EXPECT_EQ(rig.messageNumbers(), c.messages);
        EXPECT_EQ(readInteger(rig.source()), 77);
    }
}

TEST(ReadPolygonStatement, EmptyNameFieldNamesTheStatement) {
    StatementRig rig;
    rig.setSource("2, 1, 3,\n");
    TarnEntity entity;
    entity.code = CODE_POLYGON;
    readPolygonStatement(rig.translation, entity);
    // The table checks the number 7 alone; this pins the text, which begins with the kind of
    // statement being read.
    EXPECT_EQ(rig.messages, (std::vector<Message>{{7, "Polygon array name incorrect"}}));
}

// ===
// Leaders, conics.

TEST(ReadLeaderStatement, ArrowSizeBecomesTheBarbLengthAndEveryLeaderCountsABlock) {
    StatementRig rig;
    // Two leaders in one source, read one after the other on the same translation, so that the
    // block counter can be seen to go on from the first to the second.
    rig.setSource("0, 0, 10, 0, 6, 1, 1, 3, 7, 2, 0, 0, 4\n"
                  "1.5, 2.5, 3, 4\n"
                  "77\n");
    TarnEntity first;
    first.code = CODE_LEADER;
    readLeaderStatement(rig.translation, first);
    EXPECT_EQ(value(first.x[1]), 0);
    EXPECT_EQ(value(first.y[1]), 0);
    EXPECT_EQ(value(first.x[2]), 10);
    EXPECT_EQ(value(first.y[2]), 0);
    // The size read is 6, the stored length the square root of 37, that is of 6 * 6 + 1 * 1. The
    // root has no exact binary form, hence the tolerance instead of an exact comparison.
    EXPECT_NEAR(value(first.w[2]), 6.08276253L, 1e-9L);
    EXPECT_EQ(first.count, 0);
    EXPECT_EQ(first.n[1], 1);
    EXPECT_EQ(first.view, 1);
    EXPECT_EQ(first.colour, dxfColour(3));
    EXPECT_EQ(first.level, 7);
    EXPECT_EQ(first.lineType, 2);
    EXPECT_EQ(first.pen, 4);
    // The counter already moves while the statement is read; nothing has been written to the
    // target at this point.
    EXPECT_EQ(rig.translation.writer.blockCounter, 1);

    // No arrow size: 0, and the status of that missing real.
    TarnEntity second;
    second.code = CODE_LEADER;
    readLeaderStatement(rig.translation, second);
    EXPECT_EQ(value(second.x[1]), 1.5L);
    EXPECT_EQ(value(second.y[2]), 4);
    EXPECT_EQ(value(second.w[2]), 0);
    // A length of 0 could also have been given in the source; the status 1 in count tells that the
    // field was missing.
    EXPECT_EQ(second.count, 1);
    EXPECT_EQ(rig.translation.writer.blockCounter, 2);
    EXPECT_EQ(readInteger(rig.source()), 77);
}

TEST(ReadConicStatement, CoefficientsEndsDepthAndAttributes) {
    StatementRig rig;
    // With the coefficients in the usual order for a general conic this is x² + y² - 4 = 0, a
    // circle of radius 2, and both ends, (2, 0) and (0, 2), lie on it.
    rig.setSource("1, 0, 1, 0, 0, -4, 2, 0, 0, 2, 3.5, 1, 3, 7, 2, 0, 0, 6, 5\n77\n");
    TarnEntity entity;
    entity.code = CODE_CONIC;
    readConicStatement(rig.translation, entity);
    const std::vector<long double> coefficients = {value(entity.w[1]), value(entity.w[2]),
                                                   value(entity.w[3]), value(entity.w[4]),
                                                   value(entity.w[5]), value(entity.w[6])};
    EXPECT_EQ(coefficients, (std::vector<long double>{1, 0, 1, 0, 0, -4}));
    // The ends go to points 5 and 6, not to 1 and 2.
    EXPECT_EQ(value(entity.x[5]), 2);
    EXPECT_EQ(value(entity.y[5]), 0);
    EXPECT_EQ(value(entity.x[6]), 0);
    EXPECT_EQ(value(entity.y[6]), 2);
    EXPECT_EQ(value(entity.z[3]), 3.5L);
    // The one depth field, 3.5, is stored twice, in z[3] and in z[1].
    EXPECT_EQ(value(entity.z[1]), 3.5L);
    EXPECT_EQ(entity.view, 1);
    EXPECT_EQ(entity.colour, dxfColour(3));
    EXPECT_EQ(entity.level, 7);
    EXPECT_EQ(entity.lineType, 2);
    EXPECT_EQ(entity.pen, 6);
    EXPECT_EQ(entity.lineWidth, 5);
    EXPECT_EQ(readInteger(rig.source()), 77);
}

// ===
// The line in a view's plane.

struct ViewPlaneLineCase {
    std::string_view name;
    int view;               // 1: the top view; 2: a front view (view y is world z)
    bool translateViewText; // the option that decides
    bool translateViewDrawing;
    char dxfVersion;
    // Mode 0 is the first pass, which measures and writes nothing. Modes 1 and 3 write the line
    // without touching the extents, and mode 2, text only, does neither.
    int mode;
    bool measured; // the extents grow by the two world points
    bool written;  // one LINE in the target
};

// clang-format off
const std::vector<ViewPlaneLineCase> VIEW_PLANE_LINE_CASES = {
    {"top view, first pass", 1, false, false, 'D', 0, true, false},
    {"top view, all entities", 1, false, false, 'D', 1, false, true},
    {"top view, graphics only", 1, false, false, 'D', 3, false, true},
    {"top view, text only", 1, false, false, 'D', 2, false, false},
    {"front view, options off, first pass", 2, false, false, 'D', 0, false, false},
    {"front view, options off, all entities", 2, false, false, 'D', 1, false, false},
    {"front view, drawing option only", 2, false, true, 'D', 1, false, false},
    {"front view, drawing option only, first pass", 2, false, true, 'D', 0, false, false},
    {"front view, text option, first pass", 2, true, false, 'D', 0, true, false},
    {"front view, text option, all entities", 2, true, false, 'D', 1, false, true},
    {"front view, text option, version C", 2, true, false, 'C', 3, false, true},
};
// clang-format on

TEST(TranslateViewPlaneLine, TheViewTextOptionDecidesAndTheLineIsAPlainLine) {
    for (const ViewPlaneLineCase& c : VIEW_PLANE_LINE_CASES) {
        SCOPED_TRACE(c.name);
        // A fresh rig per case, as extents and target text would otherwise add up over the rows.
        StatementRig rig;
        // Front view: world = (x, 0, y) for the view point (x, y, 0).
        readViews(rig, " 2, 1, 0, 0, 0, 0, -1, 0, 1, 0\n");
        rig.translation.options.translateViewText = c.translateViewText;
        rig.translation.options.translateViewDrawing = c.translateViewDrawing;
        rig.translation.options.dxfVersion = c.dxfVersion;
        // The ends (1, 2) and (4, 3) in view coordinates, then the view, followed by the
        // attributes. Both ends differ in x and y, so swapped coordinates would show.
        rig.setSource("1, 2, 4, 3, " + std::to_string(c.view) + ", 3, 7, 1, 0, 0, 1\n77\n");
        // Has to be a copy: the extents are changed in place by the call below, and a reference
        // would compare them with themselves.
        const auto extentsBefore = rig.translation.writer.extents;
        TarnEntity entity;
        entity.code = CODE_VIEW_PLANE_LINE;
        translateViewPlaneLine(rig.translation, entity, c.mode);
        // The line is consumed in every case, also where it is neither measured nor written;
        // otherwise the next statement would start in the middle of it.
        EXPECT_EQ(readInteger(rig.source()), 77);

        const auto& extents = rig.translation.writer.extents;
        if (c.measured) {
            // World points: (1, 2, 0) and (4, 3, 0) in the top view; (1, 0, 2)
            // and (4, 0, 3) in the front view.
            const long double yLow = c.view == 1 ? 2 : 0;
            // In the front view the source's y becomes world z, so both world y values are 0. The
            // z range is not compared.
            const long double yHigh = c.view == 1 ? 3 : 0;
            EXPECT_EQ(value(extents[0].x), 1);
            EXPECT_EQ(value(extents[0].y), yLow);
            EXPECT_EQ(value(extents[1].x), 4);
            EXPECT_EQ(value(extents[1].y), yHigh);
        } else {
            // An unmeasured line must leave the extents exactly as they were after the views were
            // read.
            EXPECT_EQ(value(extents[0].x), value(extentsBefore[0].x));
            EXPECT_EQ(value(extents[0].y), value(extentsBefore[0].y));
            EXPECT_EQ(value(extents[1].x), value(extentsBefore[1].x));
            EXPECT_EQ(value(extents[1].y), value(extentsBefore[1].y));
        }

        const std::string target = rig.targetBytes();
        if (c.written) {
            // A LINE, never a 3DLINE, even in version C with two different z.
            EXPECT_EQ(target.rfind("  0\r\nLINE\r\n", 0), 0U) << target;
            // The prefix test already fixes the first entity; this and the next check rule out a
            // 3DLINE or a second entity later on. The search for the next group 0 starts at offset
            // 1 to skip the one that opens the LINE.
            EXPECT_EQ(target.find("3DLINE"), std::string::npos) << target;
            EXPECT_EQ(target.find("  0\r\n", 1), std::string::npos) << target;
            EXPECT_NE(target.find(" 10\r\n1.000000\r\n"), std::string::npos) << target;
            EXPECT_NE(target.find(" 11\r\n4.000000\r\n"), std::string::npos) << target;
        } else {
            // Nothing at all may reach the target, not even the start of an entity.
            EXPECT_EQ(target, "");
        }
    }
}

} // namespace
} // namespace zentrav
