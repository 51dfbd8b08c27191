// INSERT expansion from block files made here record by record: the
// placement of points, circles, arcs and texts through the insert levels
// (scale, rotation, mirroring, extrusion), the layers resolved level by
// level, remarks and the depth line, nested inserts written in place with
// the parent's file kept open, 41 levels and a block inserting itself
// (message 17), a missing block file (message 26), column and row arrays,
// group numbers, dimension records, and the bound of the records one
// insert replays (message 16).

#include "dxf_reader/block_file.h"
#include "dxf_reader/inserts.h"
#include "dxf_reader/tables_import.h"
#include "support/shell_fixture.h"
#include "tarn_writer/remarks.h"
#include "tarn_writer/translation.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

constexpr std::int16_t CHOSEN_FONT = -10; // Box, written as font 0

using Lines = std::vector<std::string>;

struct Record {
    BlockRecordCode code = 0;
    DxfEntityRecord record{};
};

DxfEntityRecord at(long double x1,
                   long double y1,
                   long double z1,
                   long double x2 = 0,
                   long double y2 = 0,
                   long double z2 = 0) {
    DxfEntityRecord record;
    record.pointX[1] = x1;
    record.pointY[1] = y1;
    record.pointZ[1] = z1;
    record.pointX[2] = x2;
    record.pointY[2] = y2;
    record.pointZ[2] = z2;
    return record;
}

Record line(long double x1, long double y1, long double x2, long double y2) {
    return {RECORD_LINE, at(x1, y1, 0, x2, y2, 0)};
}

Record arc(long double x, long double y, long double r, long double start, long double end) {
    Record result{RECORD_ARC, at(x, y, 0)};
    result.record.group40 = r;
    result.record.group50 = start;
    result.record.group51 = end;
    return result;
}

Record text(long double x, long double y, long double height, long double rotation) {
    Record result{RECORD_TEXT, at(x, y, 0)};
    result.record.group40 = height;
    result.record.group50 = rotation;
    result.record.group41 = 1.0L;
    result.record.textValue = "AB";
    return result;
}

// An insert record as a block file holds one (scales 1, rotation 0).
DxfEntityRecord insertOf(std::string_view block, long double x = 0, long double y = 0) {
    DxfEntityRecord insert = at(x, y, 0);
    insert.entityKind = KIND_INSERT;
    insert.nameValue = std::string(block);
    insert.group41 = 1.0L;
    insert.group42 = 1.0L;
    insert.group43 = 1.0L;
    insert.group70 = 1;
    insert.group71 = 1;
    return insert;
}

Record nested(std::string_view block, long double x = 0, long double y = 0) {
    return {RECORD_INSERT, insertOf(block, x, y)};
}

// The extrusion (0, 0, -1): x and z turned round.
Matrix3 upsideDown() {
    Matrix3 matrix = identityMatrix();
    matrix.m[0][0] = -1.0L;
    matrix.m[2][2] = -1.0L;
    return matrix;
}

struct InsertRig {
    ShellFixture fixture;
    DxfToTarnTranslation translation{.shell = fixture.shell};
    Lines messages;

    InsertRig() {
        initDxfImport(translation);
        translation.options.textFontCode = CHOSEN_FONT;
        fixture.shell.messageEcho = [this](int number, const std::string& message) {
            messages.push_back(std::to_string(number) + ". " + message);
        };
        fixture.shell.targetText.open(fixture.files.create("OUT.TRN"), "OUT.TRN");
    }
    // A block file as the BLOCKS section leaves it: base (0, 0, 0), then
    // the records.
    void putBlock(std::string_view name, const std::vector<Record>& records) {
        BlockFile file;
        ASSERT_TRUE(createBlockFile(fixture.files, blockFileName(translation, name), file));
        const DxfEntityRecord origin;
        for (const BlockRecordCode code : {RECORD_BASE_X, RECORD_BASE_Y, RECORD_BASE_Z}) {
            writeBlockRecord(file, code, origin);
        }
        for (const Record& record : records) {
            writeBlockRecord(file, record.code, record.record);
        }
        closeBlockFile(file);
    }
    void defineLayer(std::string_view name, std::int16_t colour, std::int16_t lineType) {
        const int k = ++translation.layers.count;
        translation.layers.entries[static_cast<std::size_t>(k)] =
            LayerEntry{std::string(name), "X", lineType, colour};
    }
    // Expands insert as the ENTITIES section does.
    void expand(const DxfEntityRecord& insert) { expandInsertArray(translation, insert); }
    // The TARN lines written so far.
    Lines output() {
        fixture.shell.targetText.flush();
        const std::string bytes = fixture.files.fileBytes("OUT.TRN").value_or("");
        Lines lines;
        std::size_t start = 0;
        while (start < bytes.size()) {
            const std::size_t end = bytes.find("\r\n", start);
            lines.push_back(bytes.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }
    std::string window3Row(int row) const {
        std::string text;
        for (int column = 1; column <= 20; ++column) {
            text += static_cast<char>(fixture.console.screen.at(column, 13 + row).character);
        }
        return text;
    }
};

// A LINE statement from (x1, y1, 0) to (x2, y2, 0) on layer "0" without
// a colour: TARN colour 15 of layer "0", level 0, line type 1.
std::string
lineStatement(std::string_view x1, std::string_view y1, std::string_view x2, std::string_view y2) {
    return "LINE    " + std::string(x1) + ", " + std::string(y1) + ", 0.000000, " +
           std::string(x2) + ", " + std::string(y2) + ", 0.000000, 15, 0, 1, 0, 0";
}

// ===  Placement

TEST(InsertPlacement, LineScaledTurnedAndMovedWithRemarksOnAndOff) {
    for (const bool remarks : {false, true}) {
        SCOPED_TRACE(remarks);
        InsertRig rig;
        rig.translation.options.remarks = remarks;
        rig.putBlock("B", {line(0, 0, 1, 0)});
        DxfEntityRecord insert = insertOf("B", 10, 5);
        insert.group41 = 2.0L;
        insert.group42 = 2.0L;
        insert.group43 = 2.0L;
        insert.group50 = 90.0L;
        rig.expand(insert);
        const std::string statement =
            lineStatement("10.000000", "5.000000", "10.000000", "7.000000");
        const Lines expected =
            remarks ? Lines{"REM    Begin Block 1 of Insert.", statement, "REM    End   Block 1"}
                    : Lines{statement};
        EXPECT_EQ(rig.output(), expected);
        EXPECT_EQ(rig.messages, Lines{});
        EXPECT_EQ(rig.translation.insertDepth, 0);
    }
}

TEST(InsertPlacement, PointsThroughTwoLevelsInnermostFirst) {
    InsertRig rig;
    rig.translation.insertDepth = 2;
    DxfEntityRecord& outer = rig.translation.insertStack[1];
    outer = insertOf("OUTER", 100, 0);
    outer.hasOcs = true;
    outer.ocsMatrix = upsideDown();
    DxfEntityRecord& inner = rig.translation.insertStack[2];
    inner = insertOf("INNER", 10, 5);
    inner.group41 = 2.0L;
    inner.group42 = 3.0L;
    inner.group43 = 4.0L;
    inner.group50 = 90.0L;
    DxfEntityRecord point = at(1, 1, 1, 0, 0, 0);
    placeThroughLevels(rig.translation, point, 2);
    // Inner: (2, 3, 4) turned a quarter to (-3, 2, 4), moved to (7, 7, 4);
    // outer: moved to (107, 7, 4), turned upside down to (-107, 7, -4).
    EXPECT_NEAR(value(point.pointX[1]), -107.0L, 1e-6);
    EXPECT_NEAR(value(point.pointY[1]), 7.0L, 1e-6);
    EXPECT_NEAR(value(point.pointZ[1]), -4.0L, 1e-6);
    // The origin of the block goes to the insertion points.
    EXPECT_NEAR(value(point.pointX[2]), -110.0L, 1e-6);
    EXPECT_NEAR(value(point.pointY[2]), 5.0L, 1e-6);
    EXPECT_NEAR(value(point.pointZ[2]), 0.0L, 1e-6);
}

TEST(InsertPlacement, LayersResolvedLevelByLevel) {
    struct Case {
        std::string_view name;
        std::string_view innerLayer;
        std::string_view outerLayer;
        std::int16_t colour; // the entity's own
        std::int16_t lineType;
        std::int16_t level; // what it ends with
        std::int16_t endColour;
        std::int16_t endLineType;
    };
    const Case cases[] = {
        {"layer 0 throughout keeps layer 0", "0", "0", 0, 0, 0, 0, 0},
        {"the inner insert's layer fills colour and line type", "L1", "0", 0, 0, 1, 3, 2},
        {"the outer layer wins the level, the inner one filled the rest", "L1", "L2", 0, 0, 2, 3,
         2},
        {"an own colour and line type stay", "0", "L2", 1, 4, 2, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        InsertRig rig;
        rig.defineLayer("L1", 3, 2);
        rig.defineLayer("L2", 5, 3);
        rig.translation.insertDepth = 2;
        rig.translation.insertStack[1] = insertOf("OUTER");
        rig.translation.insertStack[1].layerName = std::string(c.outerLayer);
        rig.translation.insertStack[2] = insertOf("INNER");
        rig.translation.insertStack[2].layerName = std::string(c.innerLayer);
        DxfEntityRecord record;
        record.colour = c.colour;
        record.lineType = c.lineType;
        placeThroughLevels(rig.translation, record, 1);
        EXPECT_EQ(record.level, c.level);
        EXPECT_EQ(record.colour, c.endColour);
        EXPECT_EQ(record.lineType, c.endLineType);
    }
}

TEST(InsertPlacement, LayerZeroInABlockTakesTheInsertsLayer) {
    InsertRig rig;
    rig.defineLayer("WALLS", 3, 2);
    rig.putBlock("B", {line(0, 0, 1, 0)});
    DxfEntityRecord insert = insertOf("B");
    insert.layerName = "WALLS";
    rig.expand(insert);
    // Colour 3 of WALLS is TARN colour 10, its line type 2, its level 1.
    EXPECT_EQ(rig.output(),
              Lines{"LINE    0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000, 10, 1, "
                    "2, 0, 0"});
}

TEST(InsertPlacement, ArcsMirroredTurnedAndScaled) {
    struct Case {
        std::string_view name;
        long double sx, sy, rotation;
        std::string statement;
    };
    // An arc about (1, 0, 0) of radius 1 from 0 to 90 degrees.
    const Case cases[] = {
        {"x scale -1: mirrored and swapped", -1, 1, 0,
         "ARC     -1.000000, 0.000000, 0.000000, 1.000000, 90.000000, 180.000000, 1, 15, 0, 1, "
         "0, 0"},
        {"y scale -1", 1, -1, 0,
         "ARC     1.000000, 0.000000, 0.000000, 1.000000, 270.000000, 0.000000, 1, 15, 0, 1, 0, "
         "0"},
        {"both scales -1: a half turn", -1, -1, 0,
         "ARC     -1.000000, 0.000000, 0.000000, 1.000000, 180.000000, 270.000000, 1, 15, 0, 1, "
         "0, 0"},
        {"scale (2, 3, 1): the x scale doubles the radius", 2, 3, 0,
         "ARC     2.000000, 0.000000, 0.000000, 2.000000, 0.000000, 90.000000, 1, 15, 0, 1, 0, "
         "0"},
        {"a quarter turn", 1, 1, 90,
         "ARC     0.000000, 1.000000, 0.000000, 1.000000, 90.000000, 180.000000, 1, 15, 0, 1, 0, "
         "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        InsertRig rig;
        rig.putBlock("B", {arc(1, 0, 1, 0, 90)});
        DxfEntityRecord insert = insertOf("B");
        insert.group41 = c.sx;
        insert.group42 = c.sy;
        insert.group50 = c.rotation;
        rig.expand(insert);
        EXPECT_EQ(rig.output(), Lines{c.statement});
    }
}

TEST(InsertPlacement, CircleInAnExtrudedInsertTakesItsMatrix) {
    InsertRig rig;
    Record circle = arc(1, 0, 1, 0, 0);
    circle.code = RECORD_CIRCLE;
    rig.putBlock("B", {circle});
    DxfEntityRecord insert = insertOf("B", 0, 0);
    insert.hasOcs = true;
    insert.ocsMatrix = upsideDown();
    rig.expand(insert);
    EXPECT_EQ(rig.output(),
              (Lines{"VIEW   9, -1.000000, 0.000000, 0.000000, 0.000000, 1.000000, 0.000000, "
                     "0.000000, 0.000000, -1.000000",
                     "CIRCLE  1.000000, 0.000000, 0.000000, 1.000000, 9, 15, 0, 1, 0, 0"}));
}

TEST(InsertPlacement, ExtrudedCircleTurnsItsMatrixWithTheInsert) {
    InsertRig rig;
    rig.translation.insertDepth = 1;
    DxfEntityRecord& insert = rig.translation.insertStack[1];
    insert = insertOf("B", 10, 0);
    insert.group50 = 90.0L;
    DxfEntityRecord circle = at(1, 0, 0);
    circle.entityKind = KIND_CIRCLE;
    circle.group40 = 1.0L;
    circle.hasOcs = true;
    circle.ocsMatrix = upsideDown();
    placeCircleThroughLevels(rig.translation, circle);
    // In world orientation the centre (-1, 0, 0) turns to (0, -1, 0) and
    // moves to (10, -1, 0); the matrix turns with it, the centre is
    // expressed in the turned system again.
    ASSERT_TRUE(circle.hasOcs);
    const long double expectedMatrix[3][3] = {{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            EXPECT_NEAR(value(circle.ocsMatrix.m[row][column]), expectedMatrix[row][column], 1e-6)
                << row << ", " << column;
        }
    }
    EXPECT_NEAR(value(circle.pointX[1]), 1.0L, 1e-6);
    EXPECT_NEAR(value(circle.pointY[1]), -10.0L, 1e-6);
    EXPECT_NEAR(value(circle.pointZ[1]), 0.0L, 1e-6);
    EXPECT_NEAR(value(circle.group40), 1.0L, 1e-9);
}

TEST(InsertPlacement, TextWidthHeightAndRotation) {
    struct Case {
        std::string_view name;
        long double sx, sy, textRotation, insertRotation;
        std::string secondLine;
    };
    const Case cases[] = {
        {"scale (2, 1, 1): width factor doubled", 2, 1, 0, 0,
         "`, 0.000000, 1.000000, 1.860000, 1, 15, 0, 0, 0, 0"},
        {"scale (1, 3, 1): height tripled, width a third", 1, 3, 0, 0,
         "`, 0.000000, 3.000000, 0.310000, 1, 15, 0, 0, 0, 0"},
        // w1 = 2 cos 30 + sin 30, w2 = cos 30 + 2 sin 30, rotation
        // arctan(sin 30 / (2 cos 30)).
        {"scale (2, 1, 1) of a text at 30 degrees", 2, 1, 30, 0,
         "`, 16.102114, 1.000000, 1.112422, 1, 15, 0, 0, 0, 0"},
        {"the insert's rotation is added", 1, 1, 30, 45,
         "`, 75.000000, 1.000000, 0.930000, 1, 15, 0, 0, 0, 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        InsertRig rig;
        rig.putBlock("B", {text(0, 0, 1, c.textRotation)});
        DxfEntityRecord insert = insertOf("B", 1, 2);
        insert.group41 = c.sx;
        insert.group42 = c.sy;
        insert.group50 = c.insertRotation;
        rig.expand(insert);
        EXPECT_EQ(rig.output(), (Lines{"TEXT    1.000000, 2.000000, `AB", c.secondLine}));
    }
}

// ===  Nesting

TEST(InsertNesting, NestedInsertsWrittenInPlaceThenTheRestOnce) {
    InsertRig rig;
    rig.translation.options.remarks = true;
    rig.putBlock("INNER", {line(0, 0, 0, 1)});
    rig.putBlock("OUTER", {line(1, 0, 2, 0), nested("INNER", 100, 0), line(3, 0, 4, 0),
                           nested("INNER", 200, 0), line(5, 0, 6, 0)});
    rig.expand(insertOf("OUTER"));
    EXPECT_EQ(rig.output(),
              (Lines{"REM    Begin Block 1 of Insert.",
                     lineStatement("1.000000", "0.000000", "2.000000", "0.000000"),
                     "REM    Begin Block 2 of Insert.",
                     lineStatement("100.000000", "0.000000", "100.000000", "1.000000"),
                     "REM    End   Block 2",
                     lineStatement("3.000000", "0.000000", "4.000000", "0.000000"),
                     "REM    Begin Block 2 of Insert.",
                     lineStatement("200.000000", "0.000000", "200.000000", "1.000000"),
                     "REM    End   Block 2",
                     lineStatement("5.000000", "0.000000", "6.000000", "0.000000"),
                     "REM    End   Block 1"}));
    EXPECT_EQ(rig.window3Row(4), " Insert depth:    1 "); // back at 1 after the nested ones
}

TEST(InsertNesting, FortyOneLevelsWriteFortyAndNameTheFortyFirst) {
    InsertRig rig;
    for (int level = 1; level <= 41; ++level) {
        std::vector<Record> records{line(level, 0, level, 1)};
        if (level < 41) {
            records.push_back(nested("L" + std::to_string(level + 1)));
        }
        rig.putBlock("L" + std::to_string(level), records);
    }
    rig.expand(insertOf("L1"));
    const Lines output = rig.output();
    ASSERT_EQ(output.size(), 40U);
    EXPECT_EQ(output.front(), lineStatement("1.000000", "0.000000", "1.000000", "1.000000"));
    EXPECT_EQ(output.back(), lineStatement("40.000000", "0.000000", "40.000000", "1.000000"));
    EXPECT_EQ(rig.messages, Lines{"17. Block nesting depth exceeds 40 (L41)"});
}

TEST(InsertNesting, BlockInsertingItselfEndsAtTheDeepestLevel) {
    InsertRig rig;
    rig.putBlock("SELF", {line(0, 0, 1, 0), nested("SELF", 1, 0)});
    rig.expand(insertOf("SELF"));
    const Lines output = rig.output();
    ASSERT_EQ(output.size(), 40U);
    // Each level moves the next one by 1 along x.
    EXPECT_EQ(output.back(), lineStatement("39.000000", "0.000000", "40.000000", "0.000000"));
    EXPECT_EQ(rig.messages, Lines{"17. Block nesting depth exceeds 40 (SELF)"});
}

TEST(InsertNesting, BlockInsertingItselfTwiceEndsAtTheBound) {
    // 2 to the 40th copies: the bound of replayed records ends it, message
    // 16 once, message 17 once for the cell.
    InsertRig rig;
    rig.putBlock("TWICE", {line(0, 0, 1, 0), nested("TWICE"), nested("TWICE")});
    expandInsertArrayWithin(rig.translation, insertOf("TWICE"), 10000);
    EXPECT_EQ(rig.messages, (Lines{"17. Block nesting depth exceeds 40 (TWICE)",
                                   "16. Insert expansion exceeds 10000 block records (TWICE)"}));
    EXPECT_LT(rig.output().size(), 10000U);
    EXPECT_EQ(rig.translation.insertDepth, 0);
}

TEST(InsertNesting, MissingBlockFileWritesNothing) {
    InsertRig rig;
    rig.translation.options.remarks = true;
    rig.putBlock("OUTER", {nested("GONE"), line(0, 0, 1, 0)});
    rig.expand(insertOf("NONE"));
    rig.expand(insertOf("OUTER"));
    EXPECT_EQ(rig.messages, (Lines{"26. Unable to open block file (NONE)",
                                   "26. Unable to open block file (GONE)"}));
    EXPECT_EQ(rig.output(), (Lines{"REM    Begin Block 1 of Insert.",
                                   lineStatement("0.000000", "0.000000", "1.000000", "0.000000"),
                                   "REM    End   Block 1"}));
}

TEST(InsertNesting, ArrayOfABlockWithoutFileIsReportedOnce) {
    InsertRig rig;
    rig.putBlock("OUTER", {nested("GONE"), nested("GONE"), line(0, 0, 1, 0)});
    DxfEntityRecord missing = insertOf("NONE");
    missing.group70 = 3;
    missing.group71 = 3;
    rig.expand(missing);
    DxfEntityRecord outer = insertOf("OUTER");
    outer.group70 = 2;
    rig.expand(outer);
    EXPECT_EQ(rig.messages, (Lines{"26. Unable to open block file (NONE)",
                                   "26. Unable to open block file (GONE)"}));
    EXPECT_EQ(rig.output().size(), 2U); // OUTER's line in both cells
}

TEST(InsertNesting, EveryCopyReplaysItsWholeBlock) {
    // Copies of one block follow each other at one depth: in the cells of
    // an array, and nested twice in a row. BIG takes more than one read.
    InsertRig rig;
    std::vector<Record> big;
    for (int i = 0; i < 2000; ++i) {
        big.push_back(line(i, 0, i, 1));
    }
    rig.putBlock("BIG", big);
    rig.putBlock("SMALL", {line(0, 0, 1, 0)});
    rig.putBlock("PAIR", {nested("SMALL", 0, 10), nested("SMALL", 0, 20), nested("BIG")});
    DxfEntityRecord insert = insertOf("PAIR");
    insert.group70 = 3;
    insert.group44 = 5000.0L;
    rig.expand(insert);
    const Lines output = rig.output();
    ASSERT_EQ(output.size(), 3U * 2002U);
    for (int cell = 0; cell < 3; ++cell) {
        SCOPED_TRACE(cell);
        const std::size_t first = static_cast<std::size_t>(cell) * 2002U;
        const std::string x0 = std::to_string(cell * 5000) + ".000000";
        const std::string x1 = std::to_string(cell * 5000 + 1) + ".000000";
        const std::string last = std::to_string(cell * 5000 + 1999) + ".000000";
        EXPECT_EQ(output[first], lineStatement(x0, "10.000000", x1, "10.000000"));
        EXPECT_EQ(output[first + 1], lineStatement(x0, "20.000000", x1, "20.000000"));
        EXPECT_EQ(output[first + 2], lineStatement(x0, "0.000000", x0, "1.000000"));
        EXPECT_EQ(output[first + 2001], lineStatement(last, "0.000000", last, "1.000000"));
    }
    EXPECT_EQ(rig.messages, Lines{});
}

TEST(InsertFilesKept, LaterInsertsReplayTheKeptFilesUntilTheyAreClosed) {
    // With the files kept, each INSERT goes back to the start of the file
    // its depth holds, or opens the one it needs in its place; closing them
    // makes the next INSERT open its block file anew.
    InsertRig rig;
    std::vector<Record> big;
    for (int i = 0; i < 2000; ++i) {
        big.push_back(line(i, 0, i, 1)); // more than one read of the block file
    }
    rig.putBlock("BIG", big);
    rig.putBlock("DOOR", {line(0, 0, 1, 0)});
    InsertFiles kept;
    for (const long double x : {0.0L, 10.0L}) {
        expandInsertArray(rig.translation, insertOf("DOOR", x), kept);
        expandInsertArray(rig.translation, insertOf("BIG", x), kept);
        expandInsertArray(rig.translation, insertOf("BIG", x + 1), kept);
    }
    Lines output = rig.output();
    ASSERT_EQ(output.size(), 2U * (1U + 2U * 2000U));
    EXPECT_EQ(output[0], lineStatement("0.000000", "0.000000", "1.000000", "0.000000"));
    EXPECT_EQ(output[2000], lineStatement("1999.000000", "0.000000", "1999.000000", "1.000000"));
    EXPECT_EQ(output[2001], lineStatement("1.000000", "0.000000", "1.000000", "1.000000"));
    EXPECT_EQ(output[4001], lineStatement("10.000000", "0.000000", "11.000000", "0.000000"));
    EXPECT_EQ(output[8001], lineStatement("2010.000000", "0.000000", "2010.000000", "1.000000"));

    // DOOR is the file depth 1 holds now only after the next DOOR insert:
    // it is then replayed from what was read, its file no longer needed.
    expandInsertArray(rig.translation, insertOf("DOOR", 20), kept);
    ASSERT_TRUE(rig.fixture.files.remove(blockFileName(rig.translation, "DOOR")));
    expandInsertArray(rig.translation, insertOf("DOOR", 30), kept);
    output = rig.output();
    ASSERT_EQ(output.size(), 8004U);
    EXPECT_EQ(output[8003], lineStatement("30.000000", "0.000000", "31.000000", "0.000000"));
    EXPECT_EQ(rig.messages, Lines{});

    // Closed, the next INSERT looks for the file again: gone, then stored
    // anew as a BLOCKS section would.
    closeInsertFiles(kept);
    expandInsertArray(rig.translation, insertOf("DOOR"), kept);
    EXPECT_EQ(rig.messages, Lines{"26. Unable to open block file (DOOR)"});
    rig.putBlock("DOOR", {line(5, 5, 6, 6)});
    expandInsertArray(rig.translation, insertOf("DOOR"), kept);
    output = rig.output();
    ASSERT_EQ(output.size(), 8005U);
    EXPECT_EQ(output.back(), lineStatement("5.000000", "5.000000", "6.000000", "6.000000"));
    EXPECT_EQ(rig.messages, Lines{"26. Unable to open block file (DOOR)"});
}

TEST(InsertNesting, NoBlockStoredAtAll) {
    InsertRig rig;
    rig.expand(insertOf("DOOR"));
    EXPECT_EQ(rig.messages, Lines{"26. Unable to open block file (DOOR)"});
    EXPECT_FALSE(rig.translation.workDirectory.isOpen());
}

// ===  Arrays, groups, records of other kinds

TEST(InsertArrays, ColumnsAndRowsAlongTheInsertsTurnedAxes) {
    // Two columns 10 apart and three rows 5 apart of a unit line along x,
    // columns outside and rows inside. The array turns with the insert: at
    // 90 degrees the columns step up and the rows to the left, and each
    // copy's line runs up.
    struct Case {
        long double rotation;
        std::vector<std::pair<std::string, std::string>> starts; // copy points
        bool up;                                                  // the line's direction
    };
    const Case cases[] = {
        {0.0L, {{"1", "1"}, {"1", "6"}, {"1", "11"}, {"11", "1"}, {"11", "6"}, {"11", "11"}},
         false},
        {90.0L, {{"1", "1"}, {"-4", "1"}, {"-9", "1"}, {"1", "11"}, {"-4", "11"}, {"-9", "11"}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.rotation));
        InsertRig rig;
        rig.putBlock("B", {line(0, 0, 1, 0)});
        DxfEntityRecord insert = insertOf("B", 1, 1);
        insert.group70 = 2;
        insert.group71 = 3;
        insert.group44 = 10.0L;
        insert.group45 = 5.0L;
        insert.group50 = c.rotation;
        rig.expand(insert);
        Lines expected;
        for (const auto& [x, y] : c.starts) {
            const std::string x2 = c.up ? x : std::to_string(std::stoi(x) + 1);
            const std::string y2 = c.up ? std::to_string(std::stoi(y) + 1) : y;
            expected.push_back(
                lineStatement(x + ".000000", y + ".000000", x2 + ".000000", y2 + ".000000"));
        }
        EXPECT_EQ(rig.output(), expected);
    }

    InsertRig none;
    none.putBlock("B", {line(0, 0, 1, 0)});
    DxfEntityRecord empty = insertOf("B");
    empty.group70 = 0;
    none.expand(empty);
    EXPECT_EQ(none.output(), Lines{});
}

TEST(InsertArrays, StatementsCarryTheGroupWhileGroupingIsOn) {
    InsertRig rig;
    rig.translation.options.grouping = true;
    rig.translation.groupCounter = 3;
    rig.putBlock("B", {line(0, 0, 1, 0)});
    rig.expand(insertOf("B"));
    EXPECT_EQ(rig.output(),
              Lines{"LINE    0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000, 15, 0, "
                    "1, 3, 1"});
}

TEST(InsertArrays, PolylineMarksAndDimensionRecords) {
    InsertRig rig;
    rig.translation.options.remarks = true;
    Record dimension{RECORD_DIMENSION, at(0, 0, 0)};
    dimension.record.nameValue = "*D1";
    rig.putBlock("B", {{RECORD_BEGIN_2D_POLYLINE, {}},
                       line(0, 0, 1, 0),
                       {RECORD_END_POLYLINE, {}},
                       {RECORD_BEGIN_MESH, {}},
                       dimension});
    rig.expand(insertOf("B"));
    EXPECT_EQ(rig.output(),
              (Lines{"REM    Begin Block 1 of Insert.", "REM    Begin Polyline in block",
                     lineStatement("0.000000", "0.000000", "1.000000", "0.000000"),
                     "REM    End   Polyline in block", "REM    Begin Polyline in block",
                     "REM    End   Block 1"}));
    // The dimension went to the dimension translation, which looked for its
    // picture's block.
    EXPECT_EQ(rig.messages, Lines{"30. Unable to open dimension file (*D1)"});
}

TEST(InsertArrays, BoundOfReplayedRecordsEndsTheInsert) {
    InsertRig rig;
    std::vector<Record> lines;
    for (int i = 0; i < 100; ++i) {
        lines.push_back(line(i, 0, i, 1));
    }
    rig.putBlock("BIG", lines);
    DxfEntityRecord insert = insertOf("BIG");
    insert.group70 = 3;
    // The open counts one, the base records three: 46 lines.
    expandInsertArrayWithin(rig.translation, insert, 50);
    EXPECT_EQ(rig.output().size(), 46U);
    EXPECT_EQ(rig.messages, Lines{"16. Insert expansion exceeds 50 block records (BIG)"});
    EXPECT_EQ(rig.translation.insertDepth, 0);
}

TEST(InsertArrays, TheBoundHoldsForTheWholeTranslation) {
    // Each copy costs 24: its file, three base records and 20 lines. The
    // third INSERT meets the bound of 50 after its file and one base record:
    // message 16 once, and neither it nor the fourth draws anything.
    InsertRig rig;
    std::vector<Record> lines;
    for (int i = 0; i < 20; ++i) {
        lines.push_back(line(i, 0, i, 1));
    }
    rig.putBlock("SMALL", lines);
    for (int i = 0; i < 4; ++i) {
        expandInsertArrayWithin(rig.translation, insertOf("SMALL"), 50);
    }
    EXPECT_EQ(rig.output().size(), 40U);
    EXPECT_EQ(rig.messages, Lines{"16. Insert expansion exceeds 50 block records (SMALL)"});
    EXPECT_EQ(rig.translation.blockRecordsReplayed, 50);
}

} // namespace
} // namespace zentrav
