// DXF DIMENSIONs into TARN from the block files of their pictures: the
// GENDIM text assembled from one to five pieces (joined along the text
// direction, stacked across it, a stacked fraction, three lines, a
// tolerance pair), the text-less dimension, the limits of six lines, two
// arcs and two arrowheads, the arrowhead directions, the GENDIM types, the
// dimension groups of versions A and B (255 members, the group limit,
// dimensions inside inserts), message 30, the nesting limit, a dimension
// with an extrusion, and a dimension translated to TARN and back to DXF
// with its arrowheads where they were. Every expected text is worked out by
// hand; pieces are on layer "0" (colour 7, TARN 15; line type 1), texts 1
// high with width factor 1 unless a case says otherwise.

#include "dxf_reader/block_file.h"
#include "dxf_reader/dimensions.h"
#include "dxf_reader/dxf_to_tarn.h"
#include "dxf_reader/entity_record.h"
#include "dxf_reader/tables_import.h"
#include "support/dxf_reading.h"
#include "support/dxf_text.h"
#include "support/shell_fixture.h"
#include "tarn_reader/tarn_to_dxf.h"
#include "tarn_writer/remarks.h"
#include "tarn_writer/translation.h"

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

using Messages = std::vector<std::string>;

// One record of a block file: its code and the fields of its body.
struct Piece {
    BlockRecordCode code = RECORD_LINE;
    DxfEntityRecord record;
};

Piece piece(BlockRecordCode code) {
    Piece result;
    result.code = code;
    result.record.entityKind = code;
    resetEntity(result.record);
    return result;
}

Piece line(long double x1, long double y1, long double x2, long double y2) {
    Piece result = piece(RECORD_LINE);
    DxfEntityRecord& record = result.record;
    record.pointX[1] = x1;
    record.pointY[1] = y1;
    record.pointX[2] = x2;
    record.pointY[2] = y2;
    return result;
}

struct Corner {
    long double x;
    long double y;
};

// A SOLID arrowhead as the block file holds it: the two barbs as corners 1
// and 2, the tip as corners 3 and 4.
Piece arrowhead(Corner barb1, Corner barb2, Corner tip) {
    Piece result = piece(RECORD_SOLID);
    DxfEntityRecord& record = result.record;
    const Corner corners[] = {barb1, barb2, tip, tip};
    for (int corner = 1; corner <= 4; ++corner) {
        record.pointX[corner] = corners[corner - 1].x;
        record.pointY[corner] = corners[corner - 1].y;
    }
    return result;
}

Piece arc(long double x, long double y, long double radius, long double start, long double end) {
    Piece result = piece(RECORD_ARC);
    DxfEntityRecord& record = result.record;
    record.pointX[1] = x;
    record.pointY[1] = y;
    record.group40 = radius;
    record.group50 = start;
    record.group51 = end;
    return result;
}

Piece text(long double x,
           long double y,
           std::string_view value,
           long double rotation = 0.0L,
           long double height = 1.0L) {
    Piece result = piece(RECORD_TEXT);
    DxfEntityRecord& record = result.record;
    record.pointX[1] = x;
    record.pointY[1] = y;
    record.group40 = height;
    record.group50 = rotation;
    record.group41 = 1.0L;
    record.textValue = std::string(value);
    return result;
}

// A dimension record as the ENTITIES section hands it over.
DxfEntityRecord dimension(std::string_view block, int type = 0) {
    DxfEntityRecord record;
    record.entityKind = KIND_DIMENSION;
    resetEntity(record);
    record.nameValue = std::string(block);
    record.group70 = static_cast<std::int16_t>(type);
    return record;
}

// A DXF-to-TARN translation as it stands in its ENTITIES section: reset, the
// font chosen (Box), the target OUT.TRN open, messages collected.
struct DimensionRig {
    ShellFixture fixture;
    DxfToTarnTranslation translation{.shell = fixture.shell};
    Messages messages;

    explicit DimensionRig(TarnVersion version = TarnVersion::D) {
        initDxfImport(translation);
        translation.options.tarnVersion = version;
        translation.options.grouping = version != TarnVersion::A;
        translation.options.textFontCode = version == TarnVersion::D ? -9 : -10;
        fixture.shell.targetText.open(fixture.files.create("OUT.TRN"), "OUT.TRN");
        fixture.shell.messageEcho = [this](int number, const std::string& message) {
            messages.push_back(std::to_string(number) + ". " + message);
        };
    }

    // The block file of the block: the base point, then the pieces.
    void storeBlock(std::string_view name, std::initializer_list<Piece> pieces) {
        storeBlock(name, std::vector<Piece>(pieces));
    }
    void storeBlock(std::string_view name, const std::vector<Piece>& pieces) {
        BlockFile file;
        ASSERT_TRUE(createBlockFile(fixture.files, blockFileName(translation, name), file));
        DxfEntityRecord base;
        for (const BlockRecordCode code : {RECORD_BASE_X, RECORD_BASE_Y, RECORD_BASE_Z}) {
            writeBlockRecord(file, code, base);
        }
        for (const Piece& each : pieces) {
            writeBlockRecord(file, each.code, each.record);
        }
        closeBlockFile(file);
    }

    std::string output() {
        fixture.shell.targetText.close();
        return fixture.files.fileBytes("OUT.TRN").value_or("<no OUT.TRN>");
    }
    // Translates the dimension (group 0, as in the ENTITIES section) and
    // returns the whole target.
    std::string translate(const DxfEntityRecord& record, int group = 0) {
        translateDimension(translation, record, group);
        return output();
    }
};

// The GENDIM statement (to the end of the output).
std::string gendimOf(const std::string& output) {
    const std::size_t start = output.find("GENDIM ");
    return start == std::string::npos ? "<no GENDIM>" : output.substr(start);
}

// The numbers of the ARRAY GENDAT block as written.
std::vector<std::string> gendatValues(const std::string& output) {
    std::vector<std::string> values;
    const std::size_t head = output.find("]={\r\n");
    const std::size_t end = output.find("\r\n}\r\n");
    if (head == std::string::npos || end == std::string::npos || end < head) {
        ADD_FAILURE() << "no ARRAY GENDAT block in " << output;
        return values;
    }
    std::string value;
    for (std::size_t i = head + 5; i < end + 2; ++i) {
        const char character = output[i];
        if (character == ',' || character == '\r') {
            if (!value.empty()) {
                values.push_back(value);
            }
            value.clear();
        } else if (character != ' ' && character != '\n') {
            value += character;
        }
    }
    return values;
}

// ---- the dimension text

struct TextCase {
    std::string_view name;
    std::vector<Piece> pieces;
    std::string gendim; // from the text position to the end of the statement
};

TEST(TranslateDimension, AssemblesTheTextFromItsPieces) {
    const std::string tail = "1, 15, 0, 1, 0, 0\r\n"; // view 1, colour, level, Box, no group
    const TextCase cases[] = {
        {"OnePiece",
         {text(3, 4, "12.5")},
         "3.000000, 4.000000, `12.5`, 0.000000, 1.000000, 1.000000, "},
        // Side by side along the text: joined, nearest the lower left corner first.
        {"TwoAlongTheText",
         {text(2, 0, ".50"), text(0, 0, "12")},
         "0.000000, 0.000000, `12.50`, 0.000000, 1.000000, 1.000000, "},
        // Stacked across the text: the upper piece first, on two lines.
        {"TwoAcrossTheText",
         {text(5, 1, "+0.1"), text(5, 0, "-0.1")},
         "5.000000, 1.000000, `+0.1\r\n-0.1`, 0.000000, 1.000000, 1.000000, "},
        {"TwoAlongATextTurnedUp",
         {text(0, 2, "50", 90), text(0, 0, "12", 90)},
         "0.000000, 0.000000, `1250`, 90.000000, 1.000000, 1.000000, "},
        // Upside down: reading starts at the upper right corner.
        {"TwoAlongATextUpsideDown",
         {text(8, 0, "CD", 180), text(10, 0, "AB", 180)},
         "10.000000, 0.000000, `ABCD`, 180.000000, 1.000000, 1.000000, "},
        {"TwoAlongATextTurnedDown",
         {text(0, 0, "34", 270), text(0, 2, "12", 270)},
         "0.000000, 2.000000, `1234`, 270.000000, 1.000000, 1.000000, "},
        // The second piece a hair below the first: the direction to it is
        // just under 360, which is the text's direction 0 all the same.
        {"AlongTheTextAcrossTheZeroDirection",
         {text(0, 0, "12"), text(2, -0.00001L, "34")},
         "0.000000, 0.000000, `1234`, 0.000000, 1.000000, 1.000000, "},
        // Of a blank ending one piece and one beginning the next, one goes.
        {"JoinedBlanksKeepOne",
         {text(0, 0, "12 "), text(2, 0, " mm")},
         "0.000000, 0.000000, `12 mm`, 0.000000, 1.000000, 1.000000, "},
        {"ThreeAlongTheText",
         {text(1, 0, "2"), text(0, 0, "1"), text(2, 0, "3")},
         "0.000000, 0.000000, `123`, 0.000000, 1.000000, 1.000000, "},
        // A numerator above a denominator and a unit: a stacked fraction on
        // one line, placed between numerator and denominator.
        {"ThreeAsAStackedFraction",
         {text(0, 1, "1"), text(0, 0, "2"), text(2, 0.5L, "mm")},
         "0.000000, 0.500000, `1/2mm`, 0.000000, 1.000000, 1.000000, "},
        // A value with a tolerance pair beside it: three lines, upper first.
        {"ThreeAsAValueAndTolerances",
         {text(0, 0, "10"), text(3, 0.5L, "+0.1"), text(3, -0.5L, "-0.1")},
         "0.000000, 0.000000, `10\r\n+0.1\r\n-0.1`, 0.000000, 1.000000, 1.000000, "},
        {"Four",
         {text(0, 0, "1"), text(1, 0, "2"), text(2, 0, "3"), text(3, 0, "4")},
         "0.000000, 0.000000, `13/24`, 0.000000, 1.000000, 1.000000, "},
        {"Five",
         {text(0, 0, "a"), text(1, 0, "b"), text(2, 0, "c"), text(3, 0, "d"), text(4, 0, "e")},
         "0.000000, 0.000000, `abcde`, 0.000000, 1.000000, 1.000000, "},
        // More than five: one blank at the origin; the attributes are still
        // those of the last text read.
        {"Six",
         {text(1, 1, "a"), text(2, 1, "b"), text(3, 1, "c"), text(4, 1, "d"), text(5, 1, "e"),
          text(6, 1, "f", 30, 2)},
         "0.000000, 0.000000, ` `, 30.000000, 2.000000, 1.000000, "},
        {"JoinedCutTo79",
         {text(0, 0, std::string(40, 'A')), text(40, 0, std::string(45, 'B'))},
         "0.000000, 0.000000, `" + std::string(40, 'A') + std::string(39, 'B') +
             "`, 0.000000, 1.000000, 1.000000, "},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        DimensionRig rig;
        rig.storeBlock("*D1", c.pieces);
        const std::string output = rig.translate(dimension("*D1"));
        EXPECT_EQ(gendimOf(output), "GENDIM 50, 0, 0, 0, GENDAT, 1, " + c.gendim + tail);
        // No lines, arcs or arrowheads: an empty array whose brace closes
        // on its first line, so that no "}" is left for a TARN reader to
        // take as a statement.
        EXPECT_EQ(output.substr(0, output.find("GENDIM")), "ARRAY GENDAT[0]={}\r\n");
    }
}

// A literal "%%d" in the drawing, written "%%%%%%d" in DXF, stays "%%d":
// the text is converted once, in both kinds of output.
TEST(TranslateDimension, ConvertsTheTextOnce) {
    {
        DimensionRig rig;
        rig.storeBlock("*D1", {text(0, 0, "%%%%%%d")});
        EXPECT_EQ(gendimOf(rig.translate(dimension("*D1"))),
                  "GENDIM 50, 0, 0, 0, GENDAT, 1, 0.000000, 0.000000, `%%d`, 0.000000, "
                  "1.000000, 1.000000, 1, 15, 0, 1, 0, 0\r\n");
    }
    {
        DimensionRig rig(TarnVersion::A);
        rig.storeBlock("*D1", {text(0, 0, "%%%%%%d")});
        EXPECT_EQ(rig.translate(dimension("*D1")),
                  "TEXT    0.000000, 0.000000, `%%d\r\n"
                  "`, 0.000000, 1.000000, 0.930000, 1, 15, 0, 0, 0, 0\r\n");
    }
}

// Without a text the GENDIM stands upright in the dimension's own colour
// and level, as high as its first arrowhead implies (the TARN side draws
// arrowheads 1.013793755 text heights long), or 1 high without one.
TEST(TranslateDimension, DimensionWithoutText) {
    {
        DimensionRig rig;
        rig.storeBlock("*D1", {line(0, 0, 8, 0), arrowhead({3, 0.5L}, {3, -0.5L}, {0, 0})});
        DxfEntityRecord record = dimension("*D1");
        record.colour = 3;
        record.level = 2;
        EXPECT_EQ(gendimOf(rig.translate(record)),
                  "GENDIM 50, 1, 0, 1, GENDAT, 1, 0.000000, 0.000000, ` `, 0.000000, 3.000000, "
                  "1.000000, 1, 10, 2, 1, 0, 0\r\n");
    }
    {
        DimensionRig rig;
        rig.storeBlock("*D1", {line(0, 0, 8, 0)});
        DxfEntityRecord record = dimension("*D1");
        record.colour = 1;
        EXPECT_EQ(gendimOf(rig.translate(record)),
                  "GENDIM 50, 1, 0, 0, GENDAT, 1, 0.000000, 0.000000, ` `, 0.000000, 1.000000, "
                  "1.000000, 1, 12, 0, 1, 0, 0\r\n");
    }
}

// ---- the numbers

// Seven lines, three arcs and three arrowheads: the first six lines, two
// arcs and two arrowheads are kept, in the counts and in the numbers.
TEST(TranslateDimension, KeepsSixLinesTwoArcsAndTwoArrowheads) {
    DimensionRig rig;
    std::vector<Piece> pieces;
    for (int i = 1; i <= 7; ++i) {
        pieces.push_back(line(i, 0, i, 1));
    }
    for (int i = 1; i <= 3; ++i) {
        pieces.push_back(arc(0, 0, i, 0, 90));
        pieces.push_back(
            arrowhead({i + 1.0L, 0.5L}, {i + 1.0L, -0.5L}, {static_cast<long double>(i), 0}));
    }
    pieces.push_back(text(0, 2, "7"));
    rig.storeBlock("*D1", pieces);
    const std::string output = rig.translate(dimension("*D1"));

    EXPECT_EQ(output.substr(0, output.find("\r\n")), "ARRAY GENDAT[40]={");
    std::vector<std::string> expected;
    for (int i = 1; i <= 6; ++i) {
        const std::string x = std::to_string(i) + ".000000";
        expected.insert(expected.end(), {x, "0.000000", x, "1.000000"});
    }
    for (int i = 1; i <= 2; ++i) {
        expected.insert(expected.end(), {"0.000000", "0.000000", std::to_string(i) + ".000000",
                                         "0.000000", "90.000000"});
    }
    for (int i = 1; i <= 2; ++i) {
        expected.insert(expected.end(), {std::to_string(i) + ".000000", "0.000000", "0.000000"});
    }
    EXPECT_EQ(gendatValues(output), expected);
    EXPECT_EQ(gendimOf(output).substr(0, 20), "GENDIM 50, 6, 2, 2, ");
}

struct ArrowCase {
    std::string_view name;
    Corner barb1;
    Corner barb2;
    Corner tip;
    std::vector<std::string> numbers; // tip x, tip y, direction
};

// The direction runs from the tip back along the arrow, to the middle of
// the barbs: what the TARN side needs to draw the barbs where they were.
TEST(TranslateDimension, ArrowheadDirectionsPointBackFromTheTip) {
    const ArrowCase cases[] = {
        {"TipLeft", {1, 3.166667L}, {1, 2.833333L}, {0, 3}, {"0.000000", "3.000000", "0.000000"}},
        {"TipRight",
         {9, 3.166667L},
         {9, 2.833333L},
         {10, 3},
         {"10.000000", "3.000000", "180.000000"}},
        {"TipDown", {-0.166667L, 1}, {0.166667L, 1}, {0, 0}, {"0.000000", "0.000000", "90.000000"}},
        {"TipUp",
         {-0.166667L, -1},
         {0.166667L, -1},
         {0, 0},
         {"0.000000", "0.000000", "270.000000"}},
        {"TipLowerLeft", {1, 1.2L}, {1.2L, 1}, {0, 0}, {"0.000000", "0.000000", "45.000000"}},
        {"TipUpperRight", {1, 1.2L}, {1.2L, 1}, {2, 2}, {"2.000000", "2.000000", "225.000000"}},
    };
    for (const ArrowCase& c : cases) {
        SCOPED_TRACE(c.name);
        DimensionRig rig;
        rig.storeBlock("*D1", {arrowhead(c.barb1, c.barb2, c.tip), text(0, 0, "1")});
        EXPECT_EQ(gendatValues(rig.translate(dimension("*D1"))), c.numbers);
    }
}

// The type of the GENDIM from the DXF type without its flag bits.
TEST(TranslateDimension, GendimTypeFromTheDimensionType) {
    const std::pair<int, std::string_view> cases[] = {
        {0, "GENDIM 50, "},   {1, "GENDIM 50, "},   {2, "GENDIM 53, "},   {3, "GENDIM 52, "},
        {4, "GENDIM 51, "},   {5, "GENDIM 50, "},   {6, "GENDIM 50, "},   {128, "GENDIM 50, "},
        {130, "GENDIM 53, "}, {131, "GENDIM 52, "}, {132, "GENDIM 51, "}, {160, "GENDIM 50, "},
    };
    for (const auto& [type, expected] : cases) {
        SCOPED_TRACE(type);
        DimensionRig rig;
        rig.storeBlock("*D1", {text(0, 0, "1")});
        EXPECT_EQ(gendimOf(rig.translate(dimension("*D1", type))).substr(0, 11), expected);
    }
}

// ---- an extrusion

// A dimension with the extrusion (0, 0, -1) at z 2: version D writes the
// numbers and the text in the dimension's plane and a VIEW for the plane;
// version A writes the lines in world coordinates and the text in its view.
TEST(TranslateDimension, DimensionWithAnExtrusion) {
    const std::initializer_list<Piece> pieces = {
        line(0, 0, 4, 0), arrowhead({1, 0.166667L}, {1, -0.166667L}, {0, 0}), text(2, 0.5L, "4")};
    DxfEntityRecord record = dimension("*D1");
    record.extrusion = {0.0L, 0.0L, -1.0L};
    buildOcsTransform(record);
    ASSERT_TRUE(record.hasOcs);
    record.pointZ[1] = 2.0L;
    const std::string view = "VIEW   9, -1.000000, 0.000000, 0.000000, 0.000000, 1.000000, "
                             "0.000000, 0.000000, 0.000000, -1.000000\r\n";
    {
        DimensionRig rig;
        rig.storeBlock("*D1", pieces);
        EXPECT_EQ(rig.translate(record),
                  "ARRAY GENDAT[7]={\r\n"
                  "      0.000000, 0.000000, 4.000000, 0.000000, 0.000000, 0.000000, 0.000000\r\n"
                  "}\r\n" +
                      view +
                      "GENDIM 50, 1, 0, 1, GENDAT, 1, 2.000000, 0.500000, `4`, 0.000000, "
                      "1.000000, 1.000000, 9, 15, 0, 1, 0, 0\r\n");
    }
    {
        DimensionRig rig(TarnVersion::A);
        rig.storeBlock("*D1", pieces);
        const std::string tail = ", 15, 0, 1, 0, 0\r\n";
        EXPECT_EQ(
            rig.translate(record),
            "LINE    0.000000, 0.000000, -2.000000, -4.000000, 0.000000, -2.000000" + tail +
                "LINE    -1.000000, 0.166667, -2.000000, -1.000000, -0.166667, -2.000000" + tail +
                "LINE    -1.000000, 0.166667, -2.000000, 0.000000, 0.000000, -2.000000" + tail +
                "LINE    -1.000000, -0.166667, -2.000000, 0.000000, 0.000000, -2.000000" + tail +
                view +
                "TEXT    2.000000, 0.500000, `4\r\n"
                "`, 0.000000, 1.000000, 0.930000, 9, 15, 0, 0, 0, 0\r\n");
    }
}

// A newer DXF file keeps the measured value in group 42 of the DIMENSION:
// it does not stretch the picture.
TEST(TranslateDimension, MeasurementGroupsAreNoScale) {
    DimensionRig rig;
    rig.storeBlock("*D1", {line(0, 0, 4, 1), text(1, 2, "4")});
    DxfEntityRecord record = dimension("*D1");
    record.group41 = 1.5L;
    record.group42 = 4.0L;
    const std::string output = rig.translate(record);
    EXPECT_EQ(gendatValues(output),
              (std::vector<std::string>{"0.000000", "0.000000", "4.000000", "1.000000"}));
    EXPECT_EQ(gendimOf(output).substr(0, 51),
              "GENDIM 50, 1, 0, 0, GENDAT, 1, 1.000000, 2.000000, ");
}

// ---- versions A and B

TEST(TranslateDimension, OlderVersionsWriteThePicture) {
    DimensionRig rig(TarnVersion::A);
    rig.storeBlock("*D1", {line(0, 0, 12, 0), arc(0, 0, 10, 0, 90),
                           arrowhead({9.833333L, 1}, {10.166667L, 1}, {10, 0}),
                           text(7, 7.5L, "90%%d", 45, 2)});
    EXPECT_EQ(
        rig.translate(dimension("*D1", 2)),
        "LINE    0.000000, 0.000000, 0.000000, 12.000000, 0.000000, 0.000000, 15, 0, 1, 0, 0\r\n"
        "ARC     0.000000, 0.000000, 0.000000, 10.000000, 0.000000, 90.000000, 1, 15, 0, 1, 0, "
        "0\r\n"
        "LINE    9.833333, 1.000000, 0.000000, 10.166667, 1.000000, 0.000000, 15, 0, 1, 0, 0\r\n"
        "LINE    9.833333, 1.000000, 0.000000, 10.000000, 0.000000, 0.000000, 15, 0, 1, 0, 0\r\n"
        "LINE    10.166667, 1.000000, 0.000000, 10.000000, 0.000000, 0.000000, 15, 0, 1, 0, 0\r\n"
        "TEXT    7.000000, 7.500000, `90\xF8\r\n"
        "`, 45.000000, 2.000000, 0.930000, 1, 15, 0, 0, 0, 0\r\n");
    EXPECT_EQ(rig.translation.groupCounter, 1); // the remark's group, written with remarks only
}

// Version B with grouping: a dimension group collects 255 dimensions, each
// a member of its own number; the next one opens a new group.
TEST(TranslateDimension, DimensionGroupHoldsUpTo255Members) {
    DimensionRig rig(TarnVersion::B);
    rig.storeBlock("*D1", {line(0, 0, 1, 0)});
    for (int i = 1; i <= 256; ++i) {
        translateDimension(rig.translation, dimension("*D1"), 0);
        ASSERT_EQ(rig.translation.groupMember, 1) << "after dimension " << i;
    }
    const std::vector<std::string> lines = dxfLines(rig.output());
    ASSERT_EQ(lines.size(), 258u);
    const std::string start = "LINE    0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000, "
                              "15, 0, 1, ";
    EXPECT_EQ(lines[0], "GROUP \"DIM#_1\", 1, 255");
    EXPECT_EQ(lines[1], start + "1, 1");
    EXPECT_EQ(lines[2], start + "1, 2");
    EXPECT_EQ(lines[255], start + "1, 255");
    EXPECT_EQ(lines[256], "GROUP \"DIM#_2\", 2, 255");
    EXPECT_EQ(lines[257], start + "2, 1");
    EXPECT_EQ(rig.translation.groupCounter, 2);
}

// Beyond 128 groups a dimension group is only a remark, and its pieces are
// in no group.
TEST(TranslateDimension, DimensionGroupBeyondTheGroupLimit) {
    for (const bool remarks : {true, false}) {
        SCOPED_TRACE(remarks ? "remarks" : "no remarks");
        DimensionRig rig(TarnVersion::B);
        rig.translation.options.remarks = remarks;
        rig.translation.groupCounter = 128;
        rig.storeBlock("*D1", {line(0, 0, 1, 0)});
        translateDimension(rig.translation, dimension("*D1"), 0);
        translateDimension(rig.translation, dimension("*D1"), 0);
        const std::string piece = "LINE    0.000000, 0.000000, 0.000000, 1.000000, 0.000000, "
                                  "0.000000, 15, 0, 1, 0, 0\r\n";
        EXPECT_EQ(rig.output(),
                  (remarks ? "REM    GROUP \"DIM#_129\", 129, 255\r\n" : "") + piece + piece);
        EXPECT_FALSE(rig.translation.options.grouping);
    }
}

// Inside an insert a dimension is written with the insert's group and
// member 1, and leaves the dimension group of the ENTITIES section alone.
TEST(TranslateDimension, DimensionInsideAnInsert) {
    DimensionRig rig(TarnVersion::B);
    rig.storeBlock("*D1", {line(0, 0, 1, 0)});
    rig.translation.groupCounter = 4;
    translateDimension(rig.translation, dimension("*D1"), 4);
    EXPECT_EQ(rig.translation.dimensionGroupWord, NO_DIMENSION_GROUP);
    EXPECT_EQ(rig.translation.groupCounter, 4);
    EXPECT_EQ(rig.output(), "LINE    0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000, "
                            "15, 0, 1, 4, 1\r\n");
}

// ---- failures and limits

TEST(TranslateDimension, MissingBlockReportsMessage30) {
    for (const TarnVersion version : {TarnVersion::B, TarnVersion::D}) {
        SCOPED_TRACE(static_cast<char>(version));
        DimensionRig rig(version);
        rig.storeBlock("*D1", {line(0, 0, 1, 0)});
        EXPECT_EQ(rig.translate(dimension("*D2")), "");
        EXPECT_EQ(rig.messages, (Messages{"30. Unable to open dimension file (*D2)"}));
        EXPECT_EQ(rig.translation.groupCounter, 0);
        EXPECT_EQ(rig.translation.dimensionGroupWord, NO_DIMENSION_GROUP);
    }
    // No block stored at all: no work directory to look in either.
    DimensionRig rig;
    EXPECT_EQ(rig.translate(dimension("*D0")), "");
    EXPECT_EQ(rig.messages, (Messages{"30. Unable to open dimension file (*D0)"}));
    EXPECT_TRUE(rig.fixture.files.workDirectories().empty());
}

// A dimension inside inserts 40 deep has no level left for itself: nothing
// is written. One level less is still drawn.
TEST(TranslateDimension, NoLevelLeftAtDepth40) {
    for (const TarnVersion version : {TarnVersion::A, TarnVersion::D}) {
        for (const std::int16_t depth : {std::int16_t{39}, std::int16_t{40}}) {
            SCOPED_TRACE(std::string(1, static_cast<char>(version)) + " at " +
                         std::to_string(depth));
            DimensionRig rig(version);
            rig.storeBlock("*D1", {line(0, 0, 1, 0), text(0, 1, "1")});
            for (int level = 1; level <= depth; ++level) {
                DxfEntityRecord& insert = rig.translation.insertStack[level];
                insert.entityKind = KIND_INSERT;
                resetEntity(insert);
            }
            rig.translation.insertDepth = depth;
            const std::string output = rig.translate(dimension("*D1"), 1);
            EXPECT_EQ(output.empty(), depth == 40) << output;
            EXPECT_EQ(rig.translation.insertDepth, depth);
            EXPECT_TRUE(rig.messages.empty());
        }
    }
}

// ---- there and back

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The linear dimension of the golden case dimension_linear_version_d,
// translated to TARN and back to DXF, has its arrowheads where they were:
// barbs at x = 1 for the tip at (0, 3), at x = 9 for the tip at (10, 3).
TEST(TranslateDimension, ArrowheadsComeBackWhereTheyWere) {
    const std::string source = readBytes(std::filesystem::path(ZENTRAV_SOURCE_DIR) /
                                         "tests/golden/dxf_to_tarn/dimension_linear_version_d/"
                                         "input.dxf");
    ASSERT_FALSE(source.empty());

    ShellFixture there;
    there.shell.optionsInMemory = true;
    there.shell.jobCounter = 1;
    there.shell.sourceText.openText(source, "IN.DXF");
    there.shell.targetText.open(there.files.create("OUT.TRN"), "OUT.TRN");
    DxfImportOptions importOptions;
    importOptions.textFontCode = -9;
    translateDxfToTarnWithOptions(there.shell, settleDxfImportOptions(importOptions));
    const std::string tarn = there.files.fileBytes("OUT.TRN").value_or("");
    ASSERT_NE(tarn.find("GENDIM"), std::string::npos) << tarn;

    ShellFixture back;
    Messages messages;
    back.shell.messageEcho = [&messages](int number, const std::string& message) {
        messages.push_back(std::to_string(number) + ". " + message);
    };
    back.shell.optionsInMemory = true;
    back.shell.jobCounter = 1;
    back.shell.sourceText.openText(tarn, "IN.TRN");
    back.shell.targetText.open(back.files.create("OUT.DXF"), "OUT.DXF");
    translateTarnToDxfWithOptions(back.shell, settleTarnToDxfOptions({}));
    EXPECT_TRUE(messages.empty()) << messages.front();

    struct Arrow {
        Corner tip;
        long double barbX;
    };
    const Arrow expected[] = {{{0, 3}, 1}, {{10, 3}, 9}};
    std::vector<DxfEntityGroups> solids;
    for (const DxfEntityGroups& entity :
         dxfEntitiesOf(dxfGroups(back.files.fileBytes("OUT.DXF").value_or("")))) {
        if (entity.front().value == "SOLID") {
            solids.push_back(entity);
        }
    }
    ASSERT_EQ(solids.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const DxfEntityGroups& solid = solids[i];
        const Arrow& arrow = expected[i];
        EXPECT_NEAR(groupReal(solid, 12), arrow.tip.x, 1e-6);
        EXPECT_NEAR(groupReal(solid, 22), arrow.tip.y, 1e-6);
        EXPECT_NEAR(groupReal(solid, 10), arrow.barbX, 1e-5);
        EXPECT_NEAR(groupReal(solid, 11), arrow.barbX, 1e-5);
        // One barb above the tip, one below, a sixth of the arrow's length.
        EXPECT_NEAR(std::fabs(groupReal(solid, 20) - 3.0L), 0.166667L, 1e-5);
        EXPECT_NEAR(groupReal(solid, 20) + groupReal(solid, 21), 6.0L, 1e-5);
    }
}

} // namespace
} // namespace zentrav
