// The two passes over a TARN drawing: the extents the first pass gathers,
// the settings both passes read, the second pass's entities by mode, the
// placement of text by its view, and the whole DXF body with its three text
// and graphics blends and its entity count.

#include "dxf_writer/views.h"
#include "statement_rig.h"
#include "support/dxf_reading.h"
#include "tarn_reader/passes.h"
#include "tarn_reader/tarn_to_dxf.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

constexpr long double TOLERANCE = 0.000002L;

long double ld(const Float48& value) {
    return static_cast<long double>(value);
}

// The DXF colour number of a TARN colour.
long double mapped(std::int16_t colour) {
    mapColour(colour);
    return colour;
}

// A side view: its x runs along world y, its y along world z, its depth
// along world x (view to world, rows of the matrix).
constexpr std::string_view SIDE_VIEW_2 = "VIEW 2,0,0,1,1,0,0,0,1,0\r\n";

struct Extents {
    long double minX, minY, maxX, maxY;
};

TEST(FirstPass, ExtentsGrowByWhatEachStatementShows) {
    struct Case {
        std::string_view name;
        std::string source;
        bool viewText;
        Extents expected;
    };
    const Case cases[] = {
        {"line", "LINE 0,0,0,10,5,0\r\n", false, {0, 0, 10, 5}},
        {"point with a line", "LINE 0,0,0,1,1,0\r\nPOINT 3,7,0\r\n", false, {0, 0, 3, 7}},
        {"circle by its chord points", "CIRCLE 0,0,0,1\r\n", false, {-1, -1, 1, 1}},
        {"text of two characters, height 2", "TEXT 0,0,\"AB\",0,2\r\n", false, {0, 0, 2.6L, 2}},
        {"text of two lines from one point",
         "TEXT 0,0,\"AB\r\nABCD\",0,1\r\n",
         false,
         {0, 0, 2.6L, 1}},
        {"view line in world coordinates",
         std::string(SIDE_VIEW_2) + "VLINE 1,2,3,4,5,6,2\r\n",
         false,
         {3, 1, 6, 4}},
        {"view point in world coordinates",
         std::string(SIDE_VIEW_2) + "VPOINT 1,2,3,2\r\n",
         false,
         {3, 1, 3, 1}},
        // Measured in the world plane from the text's world point.
        {"side view text with view text on",
         std::string(SIDE_VIEW_2) + "TEXT 5,5,\"A\",0,1,1,2\r\n",
         true,
         {0, 5, 0.65L, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StatementRig rig;
        rig.translation.options.translateViewText = c.viewText;
        rig.setSource(c.source);
        runFirstPass(rig.translation);
        const auto& extents = rig.translation.writer.extents;
        EXPECT_NEAR(ld(extents[0].x), c.expected.minX, TOLERANCE);
        EXPECT_NEAR(ld(extents[0].y), c.expected.minY, TOLERANCE);
        EXPECT_NEAR(ld(extents[1].x), c.expected.maxX, TOLERANCE);
        EXPECT_NEAR(ld(extents[1].y), c.expected.maxY, TOLERANCE);
        EXPECT_EQ(rig.targetBytes(), "");
        EXPECT_EQ(rig.fixture.shell.entityCount, -1);
    }
}

// Text of a side view is not translated without the view text option: it
// leaves the extents empty (minimum above maximum), as does an FTEXT whose
// file is missing.
TEST(FirstPass, UntranslatedTextHasNoExtents) {
    for (const std::string& source : {std::string(SIDE_VIEW_2) + "TEXT 5,5,\"AB\",0,2,1,2\r\n",
                                      std::string("FTEXT 5,5,MISSING.TXT,0,2\r\n")}) {
        SCOPED_TRACE(source);
        StatementRig rig;
        rig.setSource(source);
        runFirstPass(rig.translation);
        const auto& extents = rig.translation.writer.extents;
        EXPECT_GT(ld(extents[0].x), ld(extents[1].x));
    }
}

// The first pass reads the view, level and text settings (not the colour,
// which only the second pass reads).
TEST(FirstPass, SettingsOfViewLevelAndTextAreRead) {
    StatementRig rig;
    rig.setSource("SET VIEW, 0\r\nSETLEV 300\r\nSET TEXTHEIGHT, 2.5\r\n"
                  "SET TEXTASPECT, 0.5\r\nSETCOL 3\r\nSET VIEW, 7\r\nSETLEV 12\r\n");
    runFirstPass(rig.translation);
    const CurrentAttributes& current = rig.translation.current;
    EXPECT_EQ(current.currentView, 7);
    EXPECT_EQ(current.currentLevel, 12);
    EXPECT_EQ(ld(current.currentTextHeight), 2.5L);
    EXPECT_EQ(ld(current.currentTextAspect), 0.5L);
    EXPECT_EQ(current.currentColour, 1); // colour is a second-pass setting
    EXPECT_TRUE(rig.messages.empty());
}

TEST(FirstPass, TextExtentsFollowTheTextAngle) {
    StatementRig rig;
    TarnEntity text;
    text.code = CODE_TEXT;
    text.viewIndex = 1;
    text.z[1] = 2.0L;  // height
    text.w[2] = 90.0L; // angle
    text.x[1] = 10.0L;
    text.y[1] = 10.0L;
    text.text[0] = "ABC";
    text.count = 0;
    measureTextExtents(rig.translation, text);
    const auto& extents = rig.translation.writer.extents;
    // Up the y axis 0.65 x 2 x 3 = 3.9 long; its top points to negative x.
    EXPECT_NEAR(ld(extents[0].x), 8.0L, TOLERANCE);
    EXPECT_NEAR(ld(extents[1].x), 10.0L, TOLERANCE);
    EXPECT_NEAR(ld(extents[0].y), 10.0L, TOLERANCE);
    EXPECT_NEAR(ld(extents[1].y), 13.9L, TOLERANCE);
}

// A text whose box the extents hold already is not measured point by
// point; the extents must end as they would after every point. Checked for
// random texts (angles all round, one to ten lines, heights of either sign,
// empty lines) from a fixed seed against the extents of the same text
// measured alone, joined with those held before.
TEST(FirstPass, TextExtentsJoinThoseHeldBefore) {
    std::mt19937_64 random(1222);
    const auto uniform = [&random](long double low, long double high) {
        return low + (high - low) * static_cast<long double>(random() >> 11) * 0x1p-53L;
    };
    for (int i = 0; i < 3000; ++i) {
        SCOPED_TRACE(i);
        TarnEntity text;
        text.code = CODE_TEXT;
        text.viewIndex = 1;
        text.x[1] = uniform(-1000, 1000);
        text.y[1] = uniform(-1000, 1000);
        text.z[1] = random() % 6 == 0 ? -uniform(0, 5) : uniform(0, 20);
        text.w[2] =
            random() % 3 == 0 ? static_cast<long double>(random() % 8) * 45.0L : uniform(0, 360);
        text.count = static_cast<std::int16_t>(random() % TEXT_LINES);
        for (int line = 0; line <= text.count; ++line) {
            text.text[static_cast<std::size_t>(line)] = std::string(random() % 30, 'W');
        }
        StatementRig before;
        StatementRig alone;
        // A box about the text's insertion point that may hold the text,
        // part of it or nothing of it.
        const long double half = uniform(0, 200);
        const long double cx = value(text.x[1]) + uniform(-100, 100);
        const long double cy = value(text.y[1]) + uniform(-100, 100);
        extendExtents(before.translation, cx - half, cy - half);
        extendExtents(before.translation, cx + half, cy + half);
        measureTextExtents(before.translation, text);
        measureTextExtents(alone.translation, text);

        const auto& got = before.translation.writer.extents;
        const auto& measured = alone.translation.writer.extents;
        EXPECT_EQ(ld(got[0].x), std::min(ld(measured[0].x), ld(Float48(cx - half))));
        EXPECT_EQ(ld(got[0].y), std::min(ld(measured[0].y), ld(Float48(cy - half))));
        EXPECT_EQ(ld(got[1].x), std::max(ld(measured[1].x), ld(Float48(cx + half))));
        EXPECT_EQ(ld(got[1].y), std::max(ld(measured[1].y), ld(Float48(cy + half))));
    }
}

// ===  Second pass

struct SecondPassRig : StatementRig {
    // Runs the first pass (its messages muted, as the driver runs it) and
    // one run of the second in mode over source; the entities written.
    std::vector<DxfEntityGroups> run(const std::string& source, int mode) {
        setSource(source);
        fixture.shell.problemCount = -1;
        runFirstPass(translation);
        fixture.shell.problemCount = 0;
        fixture.shell.sourceText.rewind();
        fixture.shell.entityCount = 0;
        runSecondPass(translation, mode);
        return dxfEntities(targetBytes());
    }
};

TEST(SecondPass, EachModeWritesItsKindOfEntity) {
    const std::string source = "LINE 0,0,0,1,1,0\r\nTEXT 0,0,\"A\"\r\nPOINT 1,1,0\r\n"
                               "CIRCLE 0,0,0,1\r\nVLINE 0,0,0,1,1,0,1\r\nVPOINT 2,2,0,1\r\n";
    struct Case {
        int mode;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {PASS_ALL, {"LINE", "TEXT", "POINT", "CIRCLE", "LINE", "POINT"}},
        {PASS_TEXT, {"TEXT"}},
        {PASS_GRAPHICS, {"LINE", "POINT", "CIRCLE", "LINE", "POINT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SecondPassRig rig;
        EXPECT_EQ(entityNames(rig.run(source, c.mode)), c.names);
        EXPECT_EQ(rig.fixture.shell.entityCount, 6); // every statement counted in every mode
    }
}

TEST(SecondPass, SettingStatements) {
    SecondPassRig rig;
    const auto entities = rig.run("SETCOL 3\r\nLINE 0,0,0,1,1,0\r\n"
                                  "SET LINEWIDTH, 4\r\nSETLEV 0\r\nLINE 0,0,0,1,1,0\r\n"
                                  "SETTYP 2\r\nSETLEV 5\r\nLINE 0,0,0,1,1,0\r\n",
                                  PASS_ALL);
    ASSERT_EQ(entities.size(), 3U);
    EXPECT_EQ(groupReal(entities[0], 62), 10.0L); // TARN colour 3 in DXF
    EXPECT_EQ(groupText(entities[1], 8), "L1");   // level 0 is level 1
    EXPECT_EQ(groupText(entities[2], 8), "L5");
    EXPECT_EQ(groupText(entities[2], 6), "DASHED");
    EXPECT_EQ(rig.translation.current.currentLineWidth, 3); // 4 is kept odd
    EXPECT_EQ(rig.messages, (std::vector<Message>{{6, "Level referenced exceeds limit (0)"}}));
}

TEST(SecondPass, LineWidthOutsideItsRangeIsIgnored) {
    struct Case {
        std::string_view source;
        int width;
    };
    constexpr Case CASES[] = {
        {"SET LINEWIDTH, 4\r\n", 3},   {"SET LINEWIDTH, 5\r\n", 5},
        {"SET LINEWIDTH, 20\r\n", 1},  {"SET LINEWIDTH, 7\r\nSET LINEWIDTH, 0\r\n", 7},
        {"SET LINEWIDTH, 15\r\n", 15},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.source);
        SecondPassRig rig;
        rig.run(std::string(c.source), PASS_ALL);
        EXPECT_EQ(rig.translation.current.currentLineWidth, c.width);
    }
}

TEST(SecondPass, FtextWithoutItsFileWritesNothingInAnyMode) {
    for (const int mode : {PASS_ALL, PASS_TEXT, PASS_GRAPHICS}) {
        SCOPED_TRACE(mode);
        SecondPassRig rig;
        rig.fixture.files.putFile("NOTE.TXT", "FIRST\r\nSECOND\r\n");
        const auto entities =
            rig.run("FTEXT 0,0,MISSING.TXT,0,1\r\nFTEXT 0,0,NOTE.TXT,0,1\r\n", mode);
        const std::vector<std::string> expected = mode == PASS_GRAPHICS
                                                      ? std::vector<std::string>{}
                                                      : std::vector<std::string>{"TEXT", "TEXT"};
        EXPECT_EQ(entityNames(entities), expected);
        EXPECT_EQ(rig.messageNumbers(), std::vector<int>{12});
    }
}

// The statements that name arrays or build blocks are read whole in every
// mode, whatever they write: the statement after them is still read in
// step, and each counts as one statement.
TEST(SecondPass, CompositeStatementsKeepTheDrawingInStep) {
    const std::string source = "ARRAY PTS[2][3]={0 0 0 1 1 0}\r\n"
                               "POLYGON 0,0,2,PTS,1,1\r\n"
                               "GENDIM 50,1,0,2,DIMA,0,0,0,\"10\"\r\n"
                               "LABEL 0,0,1,1,2,2,0,0,0,\"A\"\r\n"
                               "XHATCH 1,HATCH,1\r\n"
                               "LEADER 0,0,1,1,0.2,0,1\r\n"
                               "SPLINE P3,PTS,2,1\r\n"
                               "CONIC 1,0,1,0,0,-1,1,0,0,1,0,1\r\n"
                               "LINE 7,8,0,9,10,0,5\r\n";
    for (const int mode : {PASS_ALL, PASS_TEXT, PASS_GRAPHICS}) {
        SCOPED_TRACE(mode);
        SecondPassRig rig;
        const auto entities = rig.run(source, mode);
        EXPECT_EQ(rig.fixture.shell.entityCount, 9);
        if (mode == PASS_TEXT) {
            continue; // the LINE is a graphic entity
        }
        ASSERT_FALSE(entities.empty());
        const DxfEntityGroups& line = entities.back();
        EXPECT_EQ(line.front().value, "LINE");
        EXPECT_EQ(groupReal(line, 10), 7.0L);
        EXPECT_EQ(groupReal(line, 21), 10.0L);
        EXPECT_EQ(groupReal(line, 62), mapped(5));
    }
}

constexpr long double COS_30 = 0.86602540378443864676L;

std::string rotatedView2() {
    return "VIEW 2," + std::to_string(static_cast<double>(COS_30)) + ",-0.5,0,0.5," +
           std::to_string(static_cast<double>(COS_30)) + ",0,0,0,1\r\n";
}

TEST(SecondPass, TextIsPlacedByItsView) {
    {
        SCOPED_TRACE("view turned 30 degrees, Release 10");
        SecondPassRig rig;
        rig.translation.options.translateViewText = true;
        rig.translation.options.outputDims = 3;
        const auto entities = rig.run(rotatedView2() + "TEXT 2,0,\"A\",10,1,1,2\r\n", PASS_ALL);
        ASSERT_EQ(entities.size(), 1U);
        EXPECT_NEAR(groupReal(entities[0], 10), 2.0L * COS_30, 0.00001L);
        EXPECT_NEAR(groupReal(entities[0], 20), 1.0L, 0.00001L);
        EXPECT_NEAR(groupReal(entities[0], 50), 40.0L, 0.0001L);
        EXPECT_FALSE(hasGroup(entities[0], 210));
    }
    {
        SCOPED_TRACE("side view, Release 10: entity coordinates");
        SecondPassRig rig;
        rig.translation.options.translateViewText = true;
        rig.translation.options.outputDims = 3;
        const auto entities =
            rig.run(std::string(SIDE_VIEW_2) + "TEXT 5,6,\"A\",0,1,1,2\r\n", PASS_ALL);
        ASSERT_EQ(entities.size(), 1U);
        EXPECT_EQ(groupReal(entities[0], 10), 5.0L);
        EXPECT_EQ(groupReal(entities[0], 20), 6.0L);
        EXPECT_EQ(groupReal(entities[0], 210), 1.0L);
        EXPECT_EQ(groupReal(entities[0], 220), 0.0L);
        EXPECT_EQ(groupReal(entities[0], 230), 0.0L);
    }
    {
        SCOPED_TRACE("side view, version C: world coordinates");
        SecondPassRig rig;
        rig.translation.options.translateViewText = true;
        rig.translation.options.dxfVersion = 'C';
        rig.translation.options.outputDims = 3;
        const auto entities =
            rig.run(std::string(SIDE_VIEW_2) + "TEXT 5,6,\"A\",0,1,1,2\r\n", PASS_ALL);
        ASSERT_EQ(entities.size(), 1U);
        EXPECT_NEAR(groupReal(entities[0], 10), 0.0L, TOLERANCE);
        EXPECT_NEAR(groupReal(entities[0], 20), 5.0L, TOLERANCE);
        EXPECT_NEAR(groupReal(entities[0], 30), 6.0L, TOLERANCE);
        EXPECT_NEAR(groupReal(entities[0], 50), 90.0L, 0.0001L); // view x is world y
        EXPECT_FALSE(hasGroup(entities[0], 210));
    }
    {
        SCOPED_TRACE("side view without view text");
        SecondPassRig rig;
        const auto entities =
            rig.run(std::string(SIDE_VIEW_2) + "TEXT 5,6,\"A\",0,1,1,2\r\n", PASS_ALL);
        EXPECT_TRUE(entities.empty());
    }
}

// ===  The whole body, through the driver's entry without a dialog

struct BodyRun {
    std::vector<std::string> names;
    std::int32_t entityCount = 0;
    std::string dxf;
};

BodyRun translate(const std::string& source, char blend) {
    ShellFixture fixture;
    fixture.files.putFile("PART1.TRN", source);
    fixture.shell.sourceText.open(fixture.files.openRead("PART1.TRN"), "PART1.TRN");
    fixture.shell.targetText.open(fixture.files.create("PART1.DXF"), "PART1.DXF");
    TarnToDxfOptions options;
    options.textGraphicsBlend = blend;
    options.splineSegments = 1;
    translateTarnToDxfWithOptions(fixture.shell, options);
    BodyRun run;
    run.dxf = fixture.files.fileBytes("PART1.DXF").value_or("");
    run.names = entityNames(dxfEntities(run.dxf));
    run.entityCount = fixture.shell.entityCount;
    return run;
}

TEST(DxfBody, BlendOrdersTextAndGraphics) {
    const std::string source = "TEXT 0,0,\"A\"\r\nLINE 0,0,0,1,1,0\r\nREM\r\n"
                               "TEXT 0,0,\"B\"\r\nPOINT 1,1,0\r\n";
    struct Case {
        char blend;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {'A', {"TEXT", "LINE", "TEXT", "POINT"}},
        {'B', {"LINE", "POINT", "TEXT", "TEXT"}},
        {'C', {"TEXT", "TEXT", "LINE", "POINT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blend);
        const BodyRun run = translate(source, c.blend);
        EXPECT_EQ(run.names, c.names);
        EXPECT_EQ(run.entityCount, 5); // the statement lines, counted by the last run only
        EXPECT_TRUE(run.dxf.ends_with("  0\r\nENDSEC\r\n  0\r\nEOF\r\n"));
    }
}

// The entity count is the number of statement lines: remarks, settings,
// definitions, unknown keywords and blank lines included.
TEST(DxfBody, EntityCountIsTheNumberOfStatementLines) {
    const std::string source = "REM A DRAWING\r\nVIEW 2,1,0,0,0,1,0,0,0,1\r\nSETLEV 3\r\n"
                               "LINE 0,0,0,1,1,0\r\nFOO 1,2\r\n\r\nARRAY X[2]={1 2}\r\n"
                               "TEXT 0,0,\"T\"\r\nAUTO\r\nREDRAW";
    for (const char blend : {'A', 'B', 'C'}) {
        SCOPED_TRACE(blend);
        EXPECT_EQ(translate(source, blend).entityCount, 10);
    }
}

// The second pass starts from the text defaults, whatever the first pass
// left; each text takes the settings met before it.
TEST(DxfBody, TextDefaultsComeFromTheSettingsBeforeTheText) {
    const BodyRun run = translate("TEXT 0,0,\"A\"\r\nSETTEXT 3, 0.93, 45, 2\r\n"
                                  "TEXT 0,0,\"B\"\r\nSET TEXTHEIGHT, x\r\nTEXT 0,0,\"C\"\r\n",
                                  'A');
    const auto entities = dxfEntities(run.dxf);
    ASSERT_EQ(entities.size(), 3U);
    EXPECT_EQ(groupReal(entities[0], 40), 1.0L);
    EXPECT_FALSE(hasGroup(entities[0], 50));
    EXPECT_EQ(groupReal(entities[1], 40), 3.0L);
    EXPECT_EQ(groupReal(entities[1], 50), 45.0L);
    EXPECT_FALSE(hasGroup(entities[1], 41));     // aspect 0.93 is a width factor of 1
    EXPECT_EQ(groupReal(entities[2], 40), 3.0L); // a bad height changes nothing
}

// In blend B the text run starts from the text defaults again, after the
// graphics run has read the settings.
TEST(DxfBody, TextRunOfBlendBStartsFromTheTextDefaults) {
    const BodyRun run = translate("TEXT 0,0,\"A\"\r\nLINE 0,0,0,1,1,0\r\nSET TEXTHEIGHT, 4\r\n"
                                  "TEXT 0,0,\"B\"\r\n",
                                  'B');
    ASSERT_EQ(run.names, (std::vector<std::string>{"LINE", "TEXT", "TEXT"}));
    const auto entities = dxfEntities(run.dxf);
    EXPECT_EQ(groupReal(entities[1], 40), 1.0L);
    EXPECT_EQ(groupReal(entities[2], 40), 4.0L);
}

// A statement whose writer is not called in a run (a POLYGON in the text
// run, a GENDIM in the graphics run) still uses up its array there, as it
// does in the first pass and in blend A: an XHATCH naming the same array
// then finds none in any run, and the block numbers of the inserts stay
// those of the blocks, LABEL1 and DIM2, in every blend.
TEST(DxfBody, ArraysAreUsedUpAlikeInEveryRunOfABlend) {
    const std::string source = "ARRAY PTS[3][3]={0 0 0 4 0 0 4 3 0 }\r\n"
                               "POLYGON 0, 0, 3, PTS, 1, 1\r\n"
                               "XHATCH 1, PTS, 1\r\n"
                               "LABEL 0, 0, 5, 5, 10, 5, 0, 1, 1, \"AB\"\r\n"
                               "ARRAY LIN[4]={10 0 0 0 }\r\n"
                               "GENDIM 55, 1, 0, 0, LIN, 0, 0, 0, \"4\"\r\n"
                               "XHATCH 1, LIN, 1\r\n";
    for (const char blend : {'A', 'B', 'C'}) {
        SCOPED_TRACE(blend);
        const BodyRun run = translate(source, blend);
        std::vector<std::string> blocks;
        const std::vector<DxfGroup> groups = dxfGroups(run.dxf);
        for (std::size_t i = 0; i < groups.size(); ++i) {
            if (groups[i].code == 0 && groups[i].value == "BLOCK") {
                std::size_t name = i + 1;
                while (name < groups.size() && groups[name].code != 2) {
                    ++name;
                }
                ASSERT_LT(name, groups.size());
                blocks.push_back(groups[name].value);
            }
        }
        EXPECT_EQ(blocks, (std::vector<std::string>{"LABEL1", "DIM2"}));
        std::vector<std::string> inserts;
        for (const DxfEntityGroups& entity : dxfEntities(run.dxf)) {
            if (entity.front().value == "INSERT") {
                inserts.push_back(groupText(entity, 2));
            }
        }
        EXPECT_EQ(inserts, (std::vector<std::string>{"LABEL1", "DIM2"}));
    }
}

// An array defined after the statements that name it is not there for them
// in any pass or run: the array files a pass or run leaves behind are not
// taken into the next. The XHATCH gets no block (none is defined) and the
// POLYGON writes nothing, as in the first pass.
TEST(DxfBody, ArraysLeftByOneRunAreNotFoundInTheNext) {
    const std::string source = "XHATCH 1, H, 1\r\n"
                               "POLYGON 0, 0, 2, P, 1, 1\r\n"
                               "ARRAY H[4]={0 0 1 1 }\r\n"
                               "ARRAY P[2][3]={0 0 0 1 1 0 }\r\n"
                               "TEXT 0, 0, \"A\"\r\n";
    for (const char blend : {'A', 'B', 'C'}) {
        SCOPED_TRACE(blend);
        const BodyRun run = translate(source, blend);
        EXPECT_EQ(run.names, std::vector<std::string>{"TEXT"});
        EXPECT_EQ(run.dxf.find("BLOCK\r\n"), std::string::npos);
    }
}

// Every run of the second pass starts from the drawing's own start: view,
// level and colour as the first pass met them at each statement, not as
// the previous pass or run left them. The LINE and the TEXT stand before
// the settings, so both are on L1 in colour 1 and the text in the top view
// is written, in every blend.
TEST(DxfBody, EachRunStartsFromTheStartOfTheDrawingsSettings) {
    const std::string source = std::string(SIDE_VIEW_2) + "LINE 0,0,0,1,1,0\r\nTEXT 0,0,\"A\"\r\n"
                                                          "SETLEV 2\r\nSETCOL 3\r\nSET VIEW, 2\r\n";
    struct Case {
        char blend;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {'A', {"LINE", "TEXT"}},
        {'B', {"LINE", "TEXT"}},
        {'C', {"TEXT", "LINE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blend);
        const BodyRun run = translate(source, c.blend);
        EXPECT_EQ(run.names, c.names);
        for (const DxfEntityGroups& entity : dxfEntities(run.dxf)) {
            SCOPED_TRACE(entity.front().value);
            EXPECT_EQ(groupText(entity, 8), "L1");
            EXPECT_EQ(groupReal(entity, 62), mapped(1));
        }
        EXPECT_EQ(run.dxf.find("LAYER\r\n  2\r\nL2\r\n"), std::string::npos);
    }
}

// A view is defined from its VIEW statement on, in the second pass as in
// the first: the label above VIEW 2 is in the top view in both (block
// LABEL1, with its text AB), so the label below it keeps the block LABEL2
// of its own text; the circle below VIEW 2 is in the side view.
TEST(DxfBody, AViewIsDefinedFromItsViewStatementOn) {
    const std::string source = "LABEL 0, 0, 5, 5, 10, 5, 0, 1, 1, \"AB\", 0, 1, 1, 2\r\n" +
                               std::string(SIDE_VIEW_2) +
                               "LABEL 0, 0, 5, 5, 10, 5, 0, 1, 1, \"CD\"\r\n"
                               "CIRCLE 0,0,0,5,2\r\n";
    const BodyRun run = translate(source, 'A');
    ASSERT_EQ(run.names, (std::vector<std::string>{"INSERT", "INSERT", "CIRCLE"}));
    const auto entities = dxfEntities(run.dxf);
    EXPECT_EQ(groupText(entities[0], 2), "LABEL1");
    EXPECT_FALSE(hasGroup(entities[0], 210));
    EXPECT_EQ(groupText(entities[1], 2), "LABEL2");
    EXPECT_EQ(groupReal(entities[2], 210), 1.0L);
    // The text of each block, the first group 1 after its name in BLOCKS.
    for (const auto& [block, text] : {std::pair{"LABEL1", "AB"}, std::pair{"LABEL2", "CD"}}) {
        SCOPED_TRACE(block);
        const std::size_t head = run.dxf.find(std::string("  2\r\n") + block + "\r\n");
        ASSERT_NE(head, std::string::npos);
        const std::size_t line = run.dxf.find("\r\n  1\r\n", head);
        ASSERT_NE(line, std::string::npos);
        EXPECT_EQ(run.dxf.substr(line + 7, run.dxf.find("\r\n", line + 7) - line - 7), text);
    }
}

TEST(DxfBody, HeaderTablesAndBlocksComeBeforeTheEntities) {
    const BodyRun run = translate("LINE 0,0,0,10,5,0\r\nSETLEV 2\r\nPOINT 1,1,0\r\n", 'A');
    const std::vector<DxfGroup> groups = dxfGroups(run.dxf);
    std::vector<std::string> sections;
    for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
        if (groups[i].code == 0 && groups[i].value == "SECTION") {
            sections.push_back(groups[i + 1].value);
        }
    }
    EXPECT_EQ(sections, (std::vector<std::string>{"HEADER", "TABLES", "BLOCKS", "ENTITIES"}));
    // The extents with their 5 % margins, and the layers met in the first pass.
    EXPECT_NE(run.dxf.find("$EXTMIN\r\n 10\r\n-0.500000\r\n 20\r\n-0.250000\r\n"),
              std::string::npos);
    EXPECT_NE(run.dxf.find("$EXTMAX\r\n 10\r\n10.500000\r\n 20\r\n5.250000\r\n"),
              std::string::npos);
    EXPECT_NE(run.dxf.find("LAYER\r\n  2\r\nL1\r\n"), std::string::npos);
    EXPECT_NE(run.dxf.find("LAYER\r\n  2\r\nL2\r\n"), std::string::npos);
}

} // namespace
} // namespace zentrav
