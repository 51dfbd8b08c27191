// The DXF file around the entities: the writer's start values, the drawing
// extents and the HEADER with its margins, the LTYPE and LAYER tables in
// TABLE.TMP, the blocks of DIM_BLK.TMP, their copy into the target, what
// happens when a work file cannot be made or reopened, and the colours.

#include "dxf_writer/dxf_entities.h"
#include "dxf_writer/dxf_groups.h"
#include "dxf_writer/dxf_sections.h"
#include "writer_rig.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// TABLE.TMP from its start to the entry of layer 0.
constexpr std::string_view TABLES_HEAD = R"(  0
SECTION
  2
TABLES
  0
TABLE
  2
LTYPE
 70
     4
  0
LTYPE
  2
CONTINUOUS
 70
    64
  3
Solid line
 72
    65
 73
     0
 40
0.000000
  0
LTYPE
  2
DASHED
 70
    64
  3
-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- 
 72
    65
 73
     2
 40
0.750000
 49
0.500000
 49
-0.250000
  0
LTYPE
  2
CENTER
 70
    64
  3
---- - ---- - ---- - ---- - ---- - ---- - ----
 72
    65
 73
     4
 40
1.750000
 49
1.000000
 49
-0.250000
 49
0.250000
 49
-0.250000
  0
LTYPE
  2
HIDDEN
 70
    64
  3
----- - - ----- - - ----- - - ----- - - ----
 72
    65
 73
     6
 40
2.500000
 49
1.250000
 49
-0.250000
 49
0.250000
 49
-0.250000
 49
0.250000
 49
-0.250000
  0
ENDTAB
  0
TABLE
  2
LAYER
 70
   257
  0
LAYER
  2
0
 70
     0
 62
     7
  6
CONTINUOUS
)";

// TABLE.TMP after the layer entries.
constexpr std::string_view TABLES_TAIL = R"(  0
ENDTAB
  0
TABLE
  2
STYLE
 70
     0
  0
ENDTAB
  0
TABLE
  2
VIEW
 70
     0
  0
ENDTAB
  0
ENDSEC
  0
SECTION
  2
BLOCKS
)";

// The coordinates keep their default values, and the sample block depends on these being zero.
TarnEntity onLevel(int level, std::string_view lineTypeName, int colour) {
    TarnEntity entity;
    entity.level = static_cast<std::int16_t>(level);
    entity.layerName = "L" + std::to_string(level);
    entity.lineTypeName = lineTypeName; // the callers name constants
    entity.colour = static_cast<std::int16_t>(colour);
    return entity;
}

TEST(DxfSections, LayerTableTakesEachLevelOnceInTheOrderMet) {
    WriterRig rig;
    // Entries are accepted between beginTablesFile and endTablesFile; a tablesFailed of 0 shows
    // that the file is open for them.
    beginTablesFile(rig.translation);
    EXPECT_EQ(rig.translation.writer.tablesFailed, 0);
    writeLayerEntry(rig.translation, onLevel(5, "DASHED", 1));
    writeLayerEntry(rig.translation, onLevel(2, "CONTINUOUS", 11));
    writeLayerEntry(rig.translation, onLevel(5, "HIDDEN", 3)); // level 5 is already in
    endTablesFile(rig.translation);
    writeLayerEntry(rig.translation, onLevel(9, "CENTER", 4)); // the file is closed

    // The first entity met on a level settles its entry, so L5 keeps DASHED and colour 1, not
    // HIDDEN and 3. The entries stand in the order met, 5 before 2, and the colour is written as
    // it comes, without a pass through mapColour.
    const std::string layers = R"(  0
LAYER
  2
L5
 70
    64
  6
DASHED
 62
     1
  0
LAYER
  2
L2
 70
    64
  6
CONTINUOUS
 62
    11
)";
    // The work file is read directly, before any copy into the target, so the comparison covers
    // what the table writers themselves leave in it.
    EXPECT_EQ(rig.workFile("TABLE.TMP"),
              crlf(std::string(TABLES_HEAD) + layers + std::string(TABLES_TAIL)));
}

TEST(DxfSections, ExtentsGrowByEachWorldPoint) {
    struct Case {
        std::string_view name;
        std::vector<std::pair<long double, long double>> points;
        long double minX, minY, maxX, maxY;
    };
    // The start corners are inverted, low (1, 1) and high (0, 0), to mark that no point has been
    // met. The first point has to replace both: with (10, 20) a plain minimum would leave the low
    // corner at (1, 1).
    const Case CASES[] = {
        {"none: the initial inverted corners", {}, 1, 1, 0, 0},
        {"one point", {{10, 20}}, 10, 20, 10, 20},
        {"line 0,0 to 10,5", {{0, 0}, {10, 5}}, 0, 0, 10, 5},
        {"spread in every direction", {{3, 7}, {-1, 10}, {5, 2}, {4, -3}}, -1, -3, 5, 10},
        {"points inside change nothing", {{0, 0}, {10, 10}, {5, 5}}, 0, 0, 10, 10},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        WriterRig rig;
        for (const auto& [x, y] : c.points) {
            extendExtents(rig.translation, x, y);
        }
        const auto& extents = rig.translation.writer.extents;
        // Exact equality works here because the coordinates are small whole numbers, which the
        // stored format holds without rounding.
        EXPECT_EQ(static_cast<long double>(extents[0].x), c.minX);
        EXPECT_EQ(static_cast<long double>(extents[0].y), c.minY);
        EXPECT_EQ(static_cast<long double>(extents[1].x), c.maxX);
        EXPECT_EQ(static_cast<long double>(extents[1].y), c.maxY);
    }
}

TEST(DxfSections, HeaderHoldsExtentsAndLimitsWithFivePercentMargins) {
    struct Case {
        std::string_view name;
        std::vector<std::pair<long double, long double>> points;
        std::string_view minX, minY, maxX, maxY; // the value lines
    };
    // The margin is a twentieth of the size in each direction: 100 by 50 gives 5 and 2.5, so x
    // runs from -5 to 105 and y from -2.5 to 52.5. Without geometry the inverted corners are 1
    // apart, and the margin of 0.05 is taken from the size without its sign, giving 0.95 and 0.05.
    // A single point has no size and so gets no margin.
    const Case CASES[] = {
        {"no geometry", {}, "0.950000", "0.950000", "0.050000", "0.050000"},
        {"one point: no margin", {{10, 20}}, "10.000000", "20.000000", "10.000000", "20.000000"},
        {"100 by 50", {{0, 0}, {100, 50}}, "-5.000000", "-2.500000", "105.000000", "52.500000"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        WriterRig rig;
        for (const auto& [x, y] : c.points) {
            extendExtents(rig.translation, x, y);
        }
        writeHeaderVariables(rig.translation);
        EXPECT_EQ(rig.output(), crlf(headerVariables(c.minX, c.minY, c.maxX, c.maxY)));
    }
}

// A block as a dimension writer leaves it in DIM_BLK.TMP.
void writeSampleBlock(WriterRig& rig) {
    TextWriter& blocks = rig.translation.dimBlocksFile;
    TarnEntity line = onLevel(1, "CONTINUOUS", 11);
    // Element 2 holds the x of the end point and comes out as group 11; the other coordinates stay
    // at zero.
    line.x[2] = f48(10);
    writeTextGroup(blocks, 0, "BLOCK");
    writeTextGroup(blocks, 8, "L1");
    writeTextGroup(blocks, 2, "DIM1");
    writeIntGroup(blocks, 70, 0);
    writeRealGroup(blocks, 10, 0);
    writeRealGroup(blocks, 20, 0);
    writeDxfLine(rig.translation, blocks, line, LINE_KIND_3D);
    writeTextGroup(blocks, 0, "ENDBLK");
    writeTextGroup(blocks, 8, "L1");
}

constexpr std::string_view SAMPLE_BLOCK = R"(  0
BLOCK
  8
L1
  2
DIM1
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
    11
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
ENDBLK
  8
L1
)";

TEST(DxfSections, WholeFileAroundTheEntities) {
    WriterRig rig;
    rig.setTarget('D', 3);
    // The sample block is written into this file, so the test stops here if it could not be made.
    ASSERT_TRUE(createDimBlocksFile(rig.translation));
    EXPECT_TRUE(rig.translation.dimBlocksOpen);
    EXPECT_TRUE(rig.translation.dimensionEntities);
    beginTablesFile(rig.translation);
    writeLayerEntry(rig.translation, onLevel(1, "CONTINUOUS", 11));
    writeSampleBlock(rig);
    // The extents must be complete before writeDxfFile runs, because the HEADER is the first thing
    // it writes. The box of 10 by 5 gets margins of 0.5 and 0.25, which are the values in the
    // header below.
    extendExtents(rig.translation, 0, 0);
    extendExtents(rig.translation, 10, 5);
    // Both work files are ended before writeDxfFile, which opens them again to copy them into the
    // target.
    endTablesFile(rig.translation);
    closeDimBlocksFile(rig.translation);

    // The callback runs once the ENTITIES section has been opened, and what it writes lands
    // between that line and the closing ENDSEC and EOF.
    writeDxfFile(rig.translation, [](TarnToDxfTranslation& translation) {
        TarnEntity insert = onLevel(1, "CONTINUOUS", 11);
        // View 1 is the predefined top view, whose direction is the default, so the INSERT carries
        // no extrusion groups.
        insert.viewIndex = 1;
        writeDxfInsert(translation, insert, "DIM1");
        // Layers met once the entities are being written are not entered.
        writeLayerEntry(translation, onLevel(7, "CONTINUOUS", 8));
    });

    const std::string header = headerSection("-0.500000", "-0.250000", "10.500000", "5.250000");
    const std::string layer1 = R"(  0
LAYER
  2
L1
 70
    64
  6
CONTINUOUS
 62
    11
)";
    // The first ENDSEC closes the BLOCKS section, which was opened by the last lines of the table
    // file and filled from the block file.
    const std::string entities = R"(  0
ENDSEC
  0
SECTION
  2
ENTITIES
  0
INSERT
  8
L1
 62
    11
  2
DIM1
 10
0.000000
 20
0.000000
 30
0.000000
  0
ENDSEC
  0
EOF
)";
    EXPECT_EQ(rig.output(), crlf(header + std::string(TABLES_HEAD) + layer1 +
                                 std::string(TABLES_TAIL) + std::string(SAMPLE_BLOCK) + entities));
    EXPECT_TRUE(rig.messages.empty());
    // The field that was 0 while the table file was open now holds TABLES_CLOSED, which is what
    // turns away the late entry for level 7.
    EXPECT_EQ(rig.translation.writer.tablesFailed, TABLES_CLOSED);
    // Both work files are removed once they have been copied, so a finished run leaves nothing but
    // the target.
    EXPECT_FALSE(rig.workFile("TABLE.TMP").has_value());
    EXPECT_FALSE(rig.workFile("DIM_BLK.TMP").has_value());
}

TEST(DxfSections, DimensionEntitiesOnlyForVersionsCAndD) {
    for (const char version : {'A', 'B', 'C', 'D'}) {
        SCOPED_TRACE(version);
        WriterRig rig;
        // The version is the only setting changed. The block file is opened for all four, and just
        // the flag for dimension entities depends on the letter.
        rig.translation.options.dxfVersion = version;
        ASSERT_TRUE(createDimBlocksFile(rig.translation));
        EXPECT_TRUE(rig.translation.dimBlocksOpen);
        EXPECT_EQ(rig.translation.dimensionEntities, version == 'C' || version == 'D');
    }
}

TEST(DxfSections, TablesFileThatCannotBeCreated) {
    WriterRig rig;
    rig.setTarget('D', 3);
    // The failure is set for the table file alone, before it is created, so the block file can
    // still be made and filled.
    rig.fixture.files.failCreate("*TABLE.TMP");
    ASSERT_TRUE(createDimBlocksFile(rig.translation));
    beginTablesFile(rig.translation);
    EXPECT_NE(rig.translation.writer.tablesFailed, 0);
    EXPECT_TRUE(rig.messages.empty()); // nothing said yet
    // With no table file the entry is dropped without a message or a failure, so callers need not
    // check tablesFailed first.
    writeLayerEntry(rig.translation, onLevel(1, "CONTINUOUS", 11));
    writeSampleBlock(rig);
    closeDimBlocksFile(rig.translation);

    // The failure noted by beginTablesFile is reported here, when the files are to be copied, and
    // just once.
    beginDxfEntities(rig.translation);
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_EQ(rig.messages[0].first, 9);
    EXPECT_EQ(rig.messages[0].second, "Temporary file space unavailable");
    // The blocks follow the HEADER directly, and BLOCKS is still closed.
    EXPECT_EQ(rig.output(), crlf(headerSection("0.950000", "0.950000", "0.050000", "0.050000") +
                                 std::string(SAMPLE_BLOCK) +
                                 R"(  0
ENDSEC
  0
SECTION
  2
ENTITIES
)"));
}

TEST(DxfSections, WorkFilesThatCannotBeReopenedAreReportedAndSkipped) {
    struct Case {
        std::string_view name;
        std::string_view failing;
        bool tablesCopied;
        bool blocksCopied;
    };
    // In each case one file fails and the other must still be copied, which shows that the two
    // copies do not depend on each other.
    const Case CASES[] = {
        {"tables", "*TABLE.TMP", false, true},
        {"blocks", "*DIM_BLK.TMP", true, false},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        WriterRig rig;
        rig.setTarget('D', 3);
        ASSERT_TRUE(createDimBlocksFile(rig.translation));
        beginTablesFile(rig.translation);
        writeSampleBlock(rig);
        endTablesFile(rig.translation);
        closeDimBlocksFile(rig.translation);
        // The failure is set after both files have been written and closed, so it affects the
        // reopening and not the creation.
        rig.fixture.files.failOpenRead(c.failing);

        copyTablesAndBlocks(rig.translation);
        ASSERT_EQ(rig.messages.size(), 1u);
        EXPECT_EQ(rig.messages[0].first, 9);
        // The ENDSEC is written whichever file is skipped. Without the tables the output starts
        // directly at the first BLOCK, since the SECTION and BLOCKS lines are part of the table
        // file.
        const std::string expected =
            (c.tablesCopied ? std::string(TABLES_HEAD) + std::string(TABLES_TAIL) : "") +
            (c.blocksCopied ? std::string(SAMPLE_BLOCK) : "") + "  0\nENDSEC\n";
        EXPECT_EQ(rig.output(), crlf(expected));
    }
}

TEST(DxfSections, NoWorkDirectoryMeansNoTablesAndNoBlocks) {
    WriterRig rig;
    // Neither work file can be made now, unlike in the tests above where one of them fails.
    rig.fixture.files.failWorkDirectories();
    EXPECT_FALSE(createDimBlocksFile(rig.translation));
    EXPECT_FALSE(rig.translation.dimBlocksOpen);
    EXPECT_FALSE(rig.translation.dimensionEntities);
    beginTablesFile(rig.translation);
    EXPECT_NE(rig.translation.writer.tablesFailed, 0);
    writeLayerEntry(rig.translation, onLevel(1, "CONTINUOUS", 11));
    copyTablesAndBlocks(rig.translation);
    // Two files are absent, yet a single message is given.
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_EQ(rig.messages[0].first, 9);
    EXPECT_EQ(rig.output(), crlf("  0\nENDSEC\n"));
}

TEST(DxfSections, LongLinesOfAWorkFileAreCutTo79Characters) {
    WriterRig rig;
    beginTablesFile(rig.translation);
    // The line goes straight into the open work file, past the group writers, so the cut that is
    // tested is the one made while copying. Of the 85 characters the last six are dropped.
    rig.translation.tablesFile.writeLine(std::string(85, 'x'));
    // The file is closed directly and not through endTablesFile, so the closing table lines do not
    // appear between the long line and the ENDSEC.
    rig.translation.tablesFile.close();
    copyTablesAndBlocks(rig.translation);
    EXPECT_EQ(rig.output(),
              crlf(std::string(TABLES_HEAD) + std::string(79, 'x') + "\n  0\nENDSEC\n"));
}

TEST(DxfSections, InitDxfWriterRestoresEveryStartValue) {
    WriterRig rig;
    TarnToDxfTranslation& translation = rig.translation;
    // Each value differs from the start value checked below, so a field that initDxfWriter leaves
    // alone is noticed. The list is positional and depends on the order of the fields in
    // TarnToDxfOptions.
    translation.options = TarnToDxfOptions{'B', 2, true, 'Y', true, true, 'C', 3};
    translation.dimBlocksOpen = translation.dimensionEntities = true;
    translation.textSeen = translation.graphicsSeen = true;
    extendExtents(translation, 5, 5);
    translation.writer.levelWritten.set(3);
    translation.writer.blockCounter = 4;
    translation.writer.dimensionBlockCounter = 2;
    translation.current.currentView = 3;
    translation.current.currentLevel = 9;
    translation.current.currentTextHeight = f48(2.5L);
    translation.current.currentTextFont = 4;
    rig.defineView(2, {{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}});
    // A second view has just been added; this line also spoils the matrix of view 1, so the
    // identity has to be written again and not merely assumed.
    translation.viewTable[1].matrix.m[0][1] = f48(1);
    rig.fixture.shell.entityCount = 12;

    initDxfWriter(translation);

    const TarnToDxfOptions& options = translation.options;
    EXPECT_EQ(options.dxfVersion, 'D');
    EXPECT_EQ(options.outputDims, 4);
    EXPECT_FALSE(options.usePolylines);
    EXPECT_EQ(options.arcsToPolylines, 'N');
    EXPECT_FALSE(options.translateViewText);
    EXPECT_FALSE(options.translateViewDrawing);
    EXPECT_EQ(options.textGraphicsBlend, '?');
    EXPECT_EQ(options.splineSegments, 0);
    EXPECT_FALSE(translation.dimBlocksOpen || translation.dimensionEntities ||
                 translation.textSeen || translation.graphicsSeen);
    EXPECT_EQ(translation.writer.extents[0].name, "$EXTMIN");
    // The corners go back to the inverted pair (1, 1) and (0, 0), so the points of an earlier
    // drawing cannot widen the next one.
    EXPECT_EQ(static_cast<long double>(translation.writer.extents[0].x), 1.0L);
    EXPECT_EQ(static_cast<long double>(translation.writer.extents[0].y), 1.0L);
    EXPECT_EQ(translation.writer.extents[1].name, "$EXTMAX");
    EXPECT_EQ(static_cast<long double>(translation.writer.extents[1].x), 0.0L);
    EXPECT_EQ(static_cast<long double>(translation.writer.extents[1].y), 0.0L);
    EXPECT_TRUE(translation.writer.levelWritten.none());
    EXPECT_EQ(translation.writer.blockCounter, 0);
    EXPECT_EQ(translation.writer.dimensionBlockCounter, 0);
    // The count starts at -1, not at 0.
    EXPECT_EQ(rig.fixture.shell.entityCount, -1);
    const CurrentAttributes& current = translation.current;
    EXPECT_EQ(current.currentView, 1);
    EXPECT_EQ(current.currentColour, 1);
    EXPECT_EQ(current.currentLevel, 1);
    EXPECT_EQ(current.currentLineType, 1);
    EXPECT_EQ(current.currentPen, 1);
    EXPECT_EQ(current.currentLineWidth, 1);
    EXPECT_EQ(static_cast<long double>(current.currentTextHeight), 1.0L);
    EXPECT_EQ(static_cast<long double>(current.currentTextAspect), 1.0L);
    EXPECT_EQ(static_cast<long double>(current.currentTextAngle), 0.0L);
    EXPECT_EQ(current.currentTextFont, 1);
    // One view remains, the top view at index 1. Index 0 is marked untranslatable, and the number
    // of the entry behind the top view is cleared to 0, so the view defined above cannot be found
    // again.
    EXPECT_EQ(translation.viewCount, 1);
    EXPECT_EQ(translation.viewTable[1].number, 1);
    EXPECT_EQ(translation.viewTable[1].ecsStatus, ECS_DIRECT);
    EXPECT_TRUE(isIdentityView(translation, 1));
    EXPECT_EQ(translation.viewTable[0].ecsStatus, ECS_UNTRANSLATABLE);
    EXPECT_EQ(translation.viewTable[2].number, 0);
}

TEST(DxfSections, ResetTextDefaultsLeavesTheOtherDefaults) {
    WriterRig rig;
    CurrentAttributes& current = rig.translation.current;
    current.currentTextHeight = f48(3);
    current.currentTextAspect = f48(0.5L);
    current.currentTextAngle = f48(45);
    current.currentTextFont = 6;
    // Level and colour are moved off their start value of 1 as well, since a reset that touched
    // them would otherwise go unseen.
    current.currentLevel = 7;
    current.currentColour = 4;
    resetTextDefaults(rig.translation);
    EXPECT_EQ(static_cast<long double>(current.currentTextHeight), 1.0L);
    EXPECT_EQ(static_cast<long double>(current.currentTextAspect), 1.0L);
    EXPECT_EQ(static_cast<long double>(current.currentTextAngle), 0.0L);
    EXPECT_EQ(current.currentTextFont, 1);
    EXPECT_EQ(current.currentLevel, 7);
    EXPECT_EQ(current.currentColour, 4);
}

TEST(DxfSections, TarnColoursBecomeDxfColourNumbers) {
    // The numbers 1 to 15 are mapped one to one onto 1 to 15, so no two colours fall together.
    // Values outside that range, here 0, 16 and -3, pass through unchanged. The mapping must be
    // applied once per colour: 1 becomes 11, and a second pass would turn that into 4.
    const std::pair<int, int> CASES[] = {
        {1, 11}, {2, 9},  {3, 10}, {4, 2},  {5, 12},  {6, 14}, {7, 8}, {8, 13},  {9, 5},
        {10, 3}, {11, 4}, {12, 1}, {13, 6}, {14, 15}, {15, 7}, {0, 0}, {16, 16}, {-3, -3},
    };
    for (const auto& [tarn, dxf] : CASES) {
        SCOPED_TRACE(tarn);
        // mapColour changes its argument in place, so it needs a variable of the type that the
        // entities use for their colour.
        std::int16_t colour = static_cast<std::int16_t>(tarn);
        mapColour(colour);
        EXPECT_EQ(colour, dxf);
    }
}

} // namespace
} // namespace zentrav
