// Tests of the GENDIM, LABEL and XHATCH statements: their fields, the block
// names and counters of both passes, the block heads and texts they write
// into DIM_BLK.TMP, their INSERTs, the texts and hatch lines written without
// the block file, the three-line dimension text, and missing arrays.
// Expected groups are worked out by hand from the statements given.

#include "dxf_writer/dimensions.h"
#include "dxf_writer/polygons.h"
#include "dxf_writer/views.h"
#include "statement_rig.h"
#include "support/dxf_text.h"
#include "tarn_reader/arrays.h"
#include "tarn_reader/dimension_statements.h"
#include "tarn_reader/keywords.h"
#include "tarn_reader/passes.h"
#include "tarn_reader/statements.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

long double ld(const Float48& value) {
    return static_cast<long double>(value);
}

struct DimensionRig : StatementRig {
    // A translation to version (output dimensions as the dialog leaves
    // them: 3 for Release 10, else 2 with elevation); with blocks,
    // DIM_BLK.TMP is created as the dialog does.
    DimensionRig(char version, bool blocks) {
        translation.options.dxfVersion = version;
        translation.options.outputDims = version == 'D' ? 3 : 4;
        if (blocks) {
            EXPECT_TRUE(createDimBlocksFile(translation));
        }
    }

    // Defines view number with the matrix given row by row (view to world).
    int defineView(int number, std::array<std::array<long double, 3>, 3> rows) {
        const int index = ++translation.viewCount;
        ViewEntry& entry = translation.viewTable[static_cast<std::size_t>(index)];
        entry.number = static_cast<std::int16_t>(number);
        entry.ecsStatus = ECS_UNCLASSIFIED;
        for (std::size_t row = 0; row < 3; ++row) {
            for (std::size_t column = 0; column < 3; ++column) {
                entry.matrix.m[row][column] = Float48(rows[row][column]);
            }
        }
        return index;
    }

    // DIM_BLK.TMP as written so far.
    std::string blocks() {
        closeDimBlocksFile(translation);
        return fixture.files.fileBytes(translation.workDirectory.fileName("DIM_BLK.TMP"))
            .value_or("<no DIM_BLK.TMP>");
    }

    bool arrayExists(std::string_view name) const {
        return fixture.files.fileBytes(translation.workDirectory.fileName(arrayFileName(name)))
            .has_value();
    }
};

// One run over the source in mode, dispatching the statements of these
// tests as the passes do: the statement reader, then, for a dimension or a
// label whose text may be written, the dimension geometry or the label's
// leader (in the first pass and the text modes of the second).
void runStatements(DimensionRig& rig, int mode) {
    TarnToDxfTranslation& translation = rig.translation;
    SourceText& source = rig.source();
    source.rewind();
    translation.writer.blockCounter = 0;
    translation.writer.dimensionBlockCounter = 0;
    const bool drawsText = mode == PASS_FIRST || mode == PASS_ALL || mode == PASS_TEXT;
    while (!source.eof()) {
        TarnEntity entity;
        clearTarnEntity(entity);
        entity.code = readStatementCode(translation);
        const auto textAllowed = [&] {
            return viewAllowsOutput(translation, entity.viewIndex,
                                    translation.options.translateViewText);
        };
        switch (entity.code) {
        case CODE_GENDIM:
            translateGendimStatement(translation, entity, mode);
            if (drawsText && textAllowed()) {
                translateGendim(translation, entity, mode);
            }
            break;
        case CODE_LABEL:
            translateLabelStatement(translation, entity, mode);
            if (drawsText && textAllowed()) {
                writeLabelArrow(translation, entity, mode);
            }
            break;
        case CODE_XHATCH:
            translateHatchStatement(translation, entity, mode);
            break;
        case CODE_ARRAY:
            readArrayStatement(translation);
            break;
        case CODE_VIEW:
            readViewStatement(translation);
            break;
        default:
            ADD_FAILURE() << "statement code " << entity.code << " is not one of these tests";
            source.skipLine();
            break;
        }
    }
}

// Each TEXT entity of the output as its insertion point and its line.
struct Text {
    std::string x;
    std::string y;
    std::string line;
    bool operator==(const Text&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Text& text) {
    return out << "(" << text.x << ", " << text.y << ") \"" << text.line << "\"";
}

std::vector<Text> textsOf(const std::string& dxf) {
    std::vector<Text> texts;
    for (const auto& [code, value] : dxfGroupTexts(dxf)) {
        if (code == "0" && value == "TEXT") {
            texts.emplace_back();
        } else if (!texts.empty() && code == "10") {
            texts.back().x = value;
        } else if (!texts.empty() && code == "20") {
            texts.back().y = value;
        } else if (!texts.empty() && code == "1") {
            texts.back().line = value;
        }
    }
    return texts;
}

// ===  GENDIM

TEST(GendimStatement, ReadsItsFieldsAndTakesTheTextsAttributes) {
    DimensionRig rig('D', false);
    rig.setSource("GENDIM 54, 1, 0, 2, dm, 7, 1.5, 2.5, \"12.50\", 0, 2, 1, 1, 3, 5, 2, 4, 6, 3\r\n"
                  "NEXT\r\n");
    TarnEntity entity;
    clearTarnEntity(entity);
    entity.code = readStatementCode(rig.translation);
    ASSERT_EQ(entity.code, CODE_GENDIM);
    translateGendimStatement(rig.translation, entity, PASS_GRAPHICS);
    EXPECT_EQ(entity.n[1], 50) << "54 is read as 50";
    EXPECT_EQ(entity.n[2], 1);
    EXPECT_EQ(entity.n[3], 0);
    EXPECT_EQ(entity.n[4], 2);
    EXPECT_EQ(entity.n[5], 7);
    EXPECT_EQ(entity.arrayName, "DM");
    // The text: height 2, aspect 1, view 1, colour 3, level 5, line type 2,
    // group 4, member 6, pen 3.
    EXPECT_EQ(entity.layerName, "L5");
    EXPECT_EQ(entity.lineTypeName, "DASHED");
    EXPECT_EQ(entity.viewIndex, 1);
    EXPECT_EQ(entity.colour, 10);
    EXPECT_EQ(entity.groupNumber, 4);
    EXPECT_EQ(entity.memberNumber, 6);
    EXPECT_EQ(entity.pen, 3);
    EXPECT_NEAR(ld(entity.w[2]), 2.02758751L, 0.000001L);
    EXPECT_NEAR(ld(entity.w[3]), 10.0L, 0.000001L) << "aspect x 5 characters x height";
    EXPECT_NEAR(ld(entity.w[4]), 2.0L, 0.000001L);
    // Without the block file no DIMENSION entity and no block name; the
    // block counter still advances; mode 3 writes nothing.
    EXPECT_FALSE(entity.flag);
    EXPECT_EQ(entity.text[0], "");
    EXPECT_EQ(rig.translation.writer.blockCounter, 1);
    EXPECT_EQ(rig.targetBytes(), "");
    EXPECT_EQ(rig.source().peek(), 'N') << "the statement ends with its line";
}

// The block of a GENDIM whose text "4" (height 1, aspect 1, colour 1) lies
// at the origin of the top view and whose one line runs from (10, 0) to
// (0, 0), in a Release 10 file.
std::string dimensionBlock(std::string_view name, int flags) {
    return crlf(R"(  0
BLOCK
  8
L1
  2
)") + std::string(name) +
           crlf(R"(
 70
     )") + std::to_string(flags) +
           crlf(R"(
 10
0.000000
 20
0.000000
 30
0.000000
  0
TEXT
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
 40
1.000000
 41
1.075269
  1
4
  0
LINE
  8
L1
  6
CONTINUOUS
 62
    11
 10
10.000000
 20
0.000000
 30
0.000000
 11
0.000000
 21
0.000000
 31
0.000000
  0
ENDBLK
  8
L1
)");
}

// Its DIMENSION: point 5 at the line's end (0, 0), the text's middle
// (0.5, 0), point 8 two heights below, point 7 as far below the line's
// start (10, 0).
std::string linearDimension(std::string_view name) {
    return crlf(R"(  0
DIMENSION
  8
L1
  2
)") + std::string(name) +
           crlf(R"(
 10
0.000000
 20
0.000000
 30
0.000000
 11
0.500000
 21
0.000000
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
)");
}

constexpr std::string_view GENDIM_TAIL =
    "1, 0, 0, %, 0, 0, 0, \"4\", 0, 1, 1, 1, 1, 1, 1, 0, 0, 1\r\n";

// ARRAY name with the line (10, 0)-(0, 0), then a GENDIM of kind using it.
std::string gendimWithArray(int kind, std::string_view array) {
    std::string tail(GENDIM_TAIL);
    tail.replace(tail.find('%'), 1, array);
    return "ARRAY " + std::string(array) + "[4]={10 0 0 0 }\r\nGENDIM " + std::to_string(kind) +
           ", " + tail;
}

TEST(GendimStatement, ReleaseTenNamesAnonymousBlocksForDimensionKinds) {
    DimensionRig rig('D', true);
    rig.setSource(gendimWithArray(50, "A1") + gendimWithArray(50, "A2") +
                  gendimWithArray(55, "A3"));
    runStatements(rig, PASS_FIRST);
    EXPECT_EQ(rig.blocks(),
              dimensionBlock("*D0", 1) + dimensionBlock("*D1", 1) + dimensionBlock("DIM3", 0));
    EXPECT_EQ(rig.targetBytes(), "") << "the first pass writes no entity";

    runStatements(rig, PASS_ALL);
    // The *D blocks are referred to by their DIMENSION entities, without an
    // INSERT; the DIM block of kind 55 is inserted.
    EXPECT_EQ(rig.targetBytes(), linearDimension("*D0") + linearDimension("*D1") + crlf(R"(  0
INSERT
  8
L1
 62
    11
  2
DIM3
 10
0.000000
 20
0.000000
 30
0.000000
)"));
    EXPECT_EQ(rig.translation.writer.blockCounter, 3);
    EXPECT_EQ(rig.translation.writer.dimensionBlockCounter, 2);
    EXPECT_TRUE(rig.messages.empty());
    EXPECT_FALSE(rig.arrayExists("A1"));
}

TEST(GendimStatement, VersionBInsertsADimBlockForEveryKind) {
    DimensionRig rig('B', true);
    rig.setSource(gendimWithArray(52, "A1"));
    runStatements(rig, PASS_FIRST);
    runStatements(rig, PASS_ALL);
    EXPECT_EQ(entityNames(rig.targetBytes()), std::vector<std::string>{"INSERT"});
    const DxfGroupTexts blocks = dxfGroupTexts(rig.blocks());
    ASSERT_GE(blocks.size(), 4U);
    EXPECT_EQ(blocks[2], (std::pair<std::string, std::string>{"2", "DIM1"}));
    EXPECT_EQ(blocks[3], (std::pair<std::string, std::string>{"70", "     0"}));
}

TEST(GendimStatement, TextMiddleOfTheSecondPassWithTheBlockFile) {
    DimensionRig rig('D', true);
    rig.setSource("GENDIM 55, 0, 0, 0, A, 0, 5, 5, \"100\", 90, 2, 1, 1, 1, 1, 1, 0, 0, 1\r\n");
    TarnEntity entity;
    clearTarnEntity(entity);
    entity.code = readStatementCode(rig.translation);
    translateGendimStatement(rig.translation, entity, PASS_ALL);
    // Half the first line's width (0.5 x 1 x 2 x 3) along 90 degrees.
    EXPECT_NEAR(ld(entity.x[6]), 5.0L, 0.000001L);
    EXPECT_NEAR(ld(entity.y[6]), 8.0L, 0.000001L);
    EXPECT_EQ(entity.text[0], "DIM1");
    EXPECT_EQ(entityNames(rig.targetBytes()), std::vector<std::string>{"INSERT"});
}

TEST(DimensionText, ThreeLinesAreAValueWithItsTolerances) {
    struct Case {
        std::string_view name;
        std::string_view text; // the delimited text and the three reals after it
        std::vector<Text> expected;
    };
    const Case cases[] = {
        {"value and tolerances: the tolerances at the value's end, 0.8 heights up",
         "\"12.50\r\n+0.1\r\n-0.1\", 0, 2, 1",
         {{"0.000000", "0.000000", "12.50"},
          {"10.000000", "1.600000", "+0.1"},
          {"10.000000", "-1.600000", "-0.1"}}},
        {"turned by 90 degrees",
         "\"12.50\r\n+0.1\r\n-0.1\", 90, 2, 1",
         {{"0.000000", "0.000000", "12.50"},
          {"-1.600000", "10.000000", "+0.1"},
          {"1.600000", "10.000000", "-0.1"}}},
        {"first line of zero width: straight up from its start",
         "\"12.50\r\n+0.1\r\n-0.1\", 0, 2, 0",
         {{"0.000000", "0.000000", "12.50"},
          {"0.000000", "1.600000", "+0.1"},
          {"0.000000", "-1.600000", "-0.1"}}},
        {"empty first line: 0.8 heights along the text",
         "\"\r\n+0.1\r\n-0.1\", 0, 2, 1",
         {{"0.000000", "0.000000", ""},
          {"1.600000", "0.000000", "+0.1"},
          {"1.600000", "-3.200000", "-0.1"}}},
        {"two lines: one text of two lines",
         "\"12.50\r\n+0.1\", 0, 2, 1",
         {{"0.000000", "0.000000", "12.50"}, {"0.000000", "-3.200000", "+0.1"}}},
        {"four lines: one text of four lines",
         "\"A\r\nB\r\nC\r\nD\", 0, 2, 1",
         {{"0.000000", "0.000000", "A"},
          {"0.000000", "-3.200000", "B"},
          {"0.000000", "-6.400000", "C"},
          {"0.000000", "-9.600000", "D"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DimensionRig rig('D', false);
        rig.setSource("GENDIM 55, 0, 0, 0, A, 0, 0, 0, " + std::string(c.text) +
                      ", 1, 1, 1, 1, 0, 0, 1\r\n");
        TarnEntity entity;
        clearTarnEntity(entity);
        entity.code = readStatementCode(rig.translation);
        translateGendimStatement(rig.translation, entity, PASS_TEXT);
        EXPECT_EQ(textsOf(rig.targetBytes()), c.expected);
    }
}

TEST(DimensionText, ThreeLinesWrittenByteForByte) {
    DimensionRig rig('D', false);
    TarnEntity text;
    clearTarnEntity(text);
    text.code = CODE_TEXT;
    text.layerName = "L1";
    text.lineTypeName = "CONTINUOUS";
    text.viewIndex = 1;
    text.colour = 11;
    text.count = 2;
    text.text[0] = "12.50";
    text.text[1] = "+0.1";
    text.text[2] = "-0.1";
    text.z[1] = Float48(2.0L);
    text.w[1] = Float48(0.93L);
    writeDimensionText(rig.translation, text, PASS_ALL);
    // Aspect 0.93: no width factor. The value's line is 0.93 x 2 x 5 = 9.3
    // wide.
    EXPECT_EQ(rig.targetBytes(), crlf(R"(  0
TEXT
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
 40
2.000000
  1
12.50
  0
TEXT
  8
L1
  6
CONTINUOUS
 62
    11
 10
9.300000
 20
1.600000
 30
0.000000
 40
2.000000
  1
+0.1
  0
TEXT
  8
L1
  6
CONTINUOUS
 62
    11
 10
9.300000
 20
-1.600000
 30
0.000000
 40
2.000000
  1
-0.1
)"));
}

// ===  LABEL

constexpr std::string_view LABEL_STATEMENT =
    "LABEL 0, 0, 5, 5, 10, 5, 9, 1, 1, \"AB\", 0, 2, 1, 1, 1, 1, 1, 0, 0, 1\r\n";

TEST(LabelStatement, ReadsItsPointsAndTakesTheTextsAttributes) {
    DimensionRig rig('D', false);
    rig.setSource(std::string(LABEL_STATEMENT));
    TarnEntity entity;
    clearTarnEntity(entity);
    entity.code = readStatementCode(rig.translation);
    ASSERT_EQ(entity.code, CODE_LABEL);
    translateLabelStatement(rig.translation, entity, PASS_GRAPHICS);
    const long double expected[3][2] = {{0, 0}, {5, 5}, {10, 5}};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(ld(entity.x[i]), expected[i - 1][0], 0.000001L) << i;
        EXPECT_NEAR(ld(entity.y[i]), expected[i - 1][1], 0.000001L) << i;
    }
    EXPECT_NEAR(ld(entity.w[2]), 2.02758751L, 0.000001L) << "barbs from the text height";
    EXPECT_EQ(entity.layerName, "L1");
    EXPECT_EQ(entity.colour, 11);
    EXPECT_EQ(rig.translation.writer.blockCounter, 1);
    EXPECT_EQ(rig.targetBytes(), "") << "mode 3 writes no text";
}

TEST(LabelStatement, WithTheBlockFileOpensLabelBlockAndInsertsIt) {
    DimensionRig rig('D', true);
    rig.setSource(std::string(LABEL_STATEMENT));
    TarnEntity entity;
    clearTarnEntity(entity);
    entity.code = readStatementCode(rig.translation);
    translateLabelStatement(rig.translation, entity, PASS_FIRST);
    // The block stays open for the label's leader.
    EXPECT_EQ(rig.blocks(), crlf(R"(  0
BLOCK
  8
L1
 70
     0
  2
LABEL1
 10
0.000000
 20
0.000000
 30
0.000000
  0
TEXT
  8
L1
  6
CONTINUOUS
 62
    11
 10
1.000000
 20
1.000000
 30
0.000000
 40
2.000000
 41
1.075269
  1
AB
)"));
    // The text's extents: from (1, 1) to 0.65 x 2 x 2 along and 2 up.
    const auto& extents = rig.translation.writer.extents;
    EXPECT_NEAR(ld(extents[0].x), 1.0L, 0.000001L);
    EXPECT_NEAR(ld(extents[1].x), 3.6L, 0.000001L);
    EXPECT_NEAR(ld(extents[1].y), 3.0L, 0.000001L);

    rig.source().rewind();
    rig.translation.writer.blockCounter = 0;
    clearTarnEntity(entity);
    entity.code = readStatementCode(rig.translation);
    translateLabelStatement(rig.translation, entity, PASS_TEXT);
    EXPECT_EQ(rig.targetBytes(), crlf(R"(  0
INSERT
  8
L1
 62
    11
  2
LABEL1
 10
0.000000
 20
0.000000
 30
0.000000
)"));
}

TEST(LabelStatement, WithoutTheBlockFileWritesItsTextInTheSecondPass) {
    DimensionRig rig('D', false);
    rig.setSource(std::string(LABEL_STATEMENT));
    TarnEntity entity;
    clearTarnEntity(entity);
    entity.code = readStatementCode(rig.translation);
    translateLabelStatement(rig.translation, entity, PASS_FIRST);
    EXPECT_EQ(rig.targetBytes(), "");
    rig.source().rewind();
    clearTarnEntity(entity);
    entity.code = readStatementCode(rig.translation);
    translateLabelStatement(rig.translation, entity, PASS_ALL);
    EXPECT_EQ(textsOf(rig.targetBytes()), (std::vector<Text>{{"1.000000", "1.000000", "AB"}}));
}

TEST(CompositeStatements, TextInAViewNotTranslatedIsNeitherWrittenNorCounted) {
    // A side view, with the option for view-dependent text off.
    const std::string view = "VIEW 2, 0, 0, 1, 1, 0, 0, 0, 1, 0\r\n";
    const std::string sources[] = {
        view + "LABEL 0, 0, 5, 5, 10, 5, 9, 1, 1, \"AB\", 0, 2, 1, 2, 1, 1, 1, 0, 0, 1\r\n",
        view + "ARRAY A[4]={1 2 3 4 }\r\n"
               "GENDIM 50, 1, 0, 0, A, 0, 1, 1, \"AB\", 0, 2, 1, 2, 1, 1, 1, 0, 0, 1\r\n",
    };
    for (const std::string& source : sources) {
        SCOPED_TRACE(source);
        DimensionRig rig('D', true);
        rig.setSource(source);
        runStatements(rig, PASS_FIRST);
        EXPECT_EQ(rig.translation.writer.blockCounter, 0);
        EXPECT_EQ(rig.translation.writer.dimensionBlockCounter, 0);
        runStatements(rig, PASS_ALL);
        EXPECT_EQ(rig.blocks(), "");
        EXPECT_EQ(rig.targetBytes(), "");
    }
}

// ===  XHATCH

// HAT holds three hatch lines: (0, 0)-(10, 0), (0, 1)-(10, 1), (0, 2)-(10, 2).
constexpr std::string_view HAT_ARRAY = "ARRAY HAT[12]={0 0 10 0 0 1 10 1 0 2 10 2 }\r\n";

TEST(HatchStatement, CountStandsBeforeTheArrayNameOrInItsPlace) {
    struct Case {
        std::string_view name;
        std::string_view fields;
        int count;
        std::size_t lines; // LINE entities written
    };
    const Case cases[] = {
        {"count, name", "2, HAT", 2, 2},
        {"a number, count, name", "k, 2, HAT", 2, 2},
        {"three, twelve, name: twelve lines, three in the array", "3, 12, HAT", 12, 3},
        {"a count with blanks after it", "k, 2 , HAT", 2, 2},
        {"a field that is no number counts 0", "2, 1X, HAT", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DimensionRig rig('D', false);
        rig.setSource(std::string(HAT_ARRAY) + "XHATCH " + std::string(c.fields) +
                      ", 1, 1, 1, 1, 0, 0, 1\r\n");
        TarnEntity entity;
        clearTarnEntity(entity);
        ASSERT_EQ(readStatementCode(rig.translation), CODE_ARRAY);
        readArrayStatement(rig.translation);
        entity.code = readStatementCode(rig.translation);
        translateHatchStatement(rig.translation, entity, PASS_ALL);
        EXPECT_EQ(entity.n[1], c.count);
        EXPECT_EQ(entity.arrayName, "HAT");
        EXPECT_EQ(entityNames(rig.targetBytes()), std::vector<std::string>(c.lines, "LINE"));
        EXPECT_FALSE(rig.arrayExists("HAT"));
        EXPECT_TRUE(rig.messages.empty());
    }
}

TEST(HatchStatement, WithTheBlockFileWritesItsBlockAndInsertsIt) {
    DimensionRig rig('D', true);
    rig.setSource(std::string(HAT_ARRAY) + "XHATCH 1, HAT, 1, 3, 2, 1, 0, 0, 1\r\n" +
                  "XHATCH 0, HAT, 1, 3, 2, 1, 0, 0, 1\r\n" + std::string(HAT_ARRAY) +
                  "XHATCH 0, HAT, 1, 3, 2, 1, 0, 0, 1\r\n");
    runStatements(rig, PASS_FIRST);
    // The second XHATCH finds no array (the first used it): message 2, no
    // block. The third announces no line: an empty block.
    EXPECT_EQ(rig.blocks(), crlf(R"(  0
BLOCK
  8
L2
 70
     0
  2
XHATCH1
 10
0.000000
 20
0.000000
 30
0.000000
  0
LINE
  8
L2
  6
CONTINUOUS
 62
    10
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
L2
  0
BLOCK
  8
L2
 70
     0
  2
XHATCH2
 10
0.000000
 20
0.000000
 30
0.000000
  0
ENDBLK
  8
L2
)"));
    runStatements(rig, PASS_ALL);
    EXPECT_EQ(rig.targetBytes(), crlf(R"(  0
INSERT
  8
L2
 62
    10
  2
XHATCH1
 10
0.000000
 20
0.000000
 30
0.000000
  0
INSERT
  8
L2
 62
    10
  2
XHATCH2
 10
0.000000
 20
0.000000
 30
0.000000
)"));
    const std::vector<Message> expected(2, Message{2, "Array (HAT) not found for xhatch"});
    EXPECT_EQ(rig.messages, expected) << "once in each pass";
}

TEST(HatchStatement, LinesOfAViewWithoutEntityCoordinatesGoToWorldCoordinates) {
    // Version B: a side view (view x along world y, view y along world z).
    DimensionRig rig('B', true);
    rig.translation.options.translateViewDrawing = true;
    rig.setSource("VIEW 2, 0, 0, 1, 1, 0, 0, 0, 1, 0\r\nARRAY H[4]={1 2 3 4 }\r\n"
                  "XHATCH 1, H, 2, 1, 1, 1, 0, 0, 1\r\n");
    runStatements(rig, PASS_FIRST);
    const DxfGroupTexts blocks = dxfGroupTexts(rig.blocks());
    // After the block head (no z: the view has no entity coordinate
    // system), the line at its world points, elevated to the start's z.
    ASSERT_GE(blocks.size(), 15U);
    const DxfGroupTexts line(blocks.begin() + 6, blocks.begin() + 15);
    const DxfGroupTexts expected{{"0", "LINE"},      {"8", "L1"},        {"6", "CONTINUOUS"},
                                 {"38", "2.000000"}, {"62", "    11"},   {"10", "0.000000"},
                                 {"20", "1.000000"}, {"11", "0.000000"}, {"21", "3.000000"}};
    EXPECT_EQ(line, expected);
    // The extents grew by the world points (0, 1) and (0, 3).
    const auto& extents = rig.translation.writer.extents;
    EXPECT_NEAR(ld(extents[0].y), 1.0L, 0.000001L);
    EXPECT_NEAR(ld(extents[1].y), 3.0L, 0.000001L);
}

TEST(HatchStatement, TextModeWritesNothingButCountsAndDeletesTheArray) {
    DimensionRig rig('D', false);
    rig.setSource(std::string(HAT_ARRAY) + "XHATCH 3, HAT, 1, 1, 1, 1, 0, 0, 1\r\n");
    runStatements(rig, PASS_TEXT);
    EXPECT_EQ(rig.targetBytes(), "");
    EXPECT_EQ(rig.translation.writer.blockCounter, 1);
    EXPECT_FALSE(rig.arrayExists("HAT"));
}

TEST(CompositeStatements, LabelThenHatchGiveLabel1AndXhatch2InOrder) {
    DimensionRig rig('D', true);
    rig.setSource(std::string(LABEL_STATEMENT) + std::string(HAT_ARRAY) +
                  "XHATCH 3, HAT, 1, 1, 1, 1, 0, 0, 1\r\n");
    runStatements(rig, PASS_FIRST);
    const DxfGroupTexts blocks = dxfGroupTexts(rig.blocks());
    std::vector<std::string> names;
    for (const auto& [code, value] : blocks) {
        if (code == "2") {
            names.push_back(value);
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"LABEL1", "XHATCH2"}));
    EXPECT_EQ(std::count(blocks.begin(), blocks.end(),
                         std::pair<std::string, std::string>{"0", "ENDBLK"}),
              2);
    runStatements(rig, PASS_ALL);
    const DxfGroupTexts target = dxfGroupTexts(rig.targetBytes());
    std::vector<std::string> inserts;
    for (const auto& [code, value] : target) {
        if (code == "2") {
            inserts.push_back(value);
        }
    }
    EXPECT_EQ(inserts, (std::vector<std::string>{"LABEL1", "XHATCH2"}));
    EXPECT_EQ(entityNames(rig.targetBytes()), (std::vector<std::string>{"INSERT", "INSERT"}));
}

} // namespace
} // namespace zentrav
