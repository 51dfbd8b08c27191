/*
 * Checks how a DXF import turns the groups of one entity into a DxfEntityRecord, and what is then
 * worked out from that record. The path is the path of the import: the name gives a kind, the kind
 * picks the reset values, the groups overwrite them, and the layer fills in the level and whatever
 * colour or line type is still missing. Later tests take a filled record through the entity
 * coordinate system, the insert transform and text placement. EntityRig holds the translation
 * whose layer table, options and messages the calls share, so the order of reads within a test
 * matters. Slots and layer entries are counted from 1.
 */
#include "dxf_reader/dxf_groups.h"
#include "dxf_reader/entity_record.h"
#include "dxf_reader/tables_import.h"
#include "reader_rig.h"
#include "support/shell_fixture.h"
#include "tarn_writer/text_fonts.h"
#include "tarn_writer/translation.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

constexpr std::int16_t CHOSEN_FONT = -58; // a font code as a chosen font is kept

// A translation reset for import, with the font already chosen (so no
// question is asked unless a test wants it) and the messages collected.
struct EntityRig : ReaderRig {
    EntityRig() {
        initDxfImport(translation);
        // Set after initDxfImport, so that the chosen font holds whatever the import reset does to
        // the options.
        translation.options.textFontCode = CHOSEN_FONT;
    }
    LayerTable& layers() { return translation.layers; }
    // Defines a layer as the LAYER table would: the next entry.
    void defineLayer(std::string_view name,
                     std::string_view lineTypeName,
                     std::int16_t lineTypeCode,
                     std::int16_t colour) {
        // Counted up first, so the first layer lands in entry 1 and entry 0 stays unused; the
        // entry number is the level an entity gets. There is no check against the table's end, so
        // a test may define at most MAX_LAYERS layers. The guessed places are left alone, as a
        // lookup has to cope with entries it has not seen.
        const int k = ++translation.layers.count;
        translation.layers.entries[static_cast<std::size_t>(k)] =
            LayerEntry{std::string(name), std::string(lineTypeName), lineTypeCode, colour};
    }
};

// ---------------------------------------------------------------- kinds

TEST(DecodeEntityKind, ByTheLettersTheTableTests) {
    struct Case {
        std::string_view name;
        DxfEntityKind kind;
    };
    // An X inside a short name stands where the letter does not count. PXI is a POINT and PXL a
    // POLYLINE by the third letter alone, while L, C, I, V and D decide by the first. For AT names
    // the fourth letter tells D from R, so ATT and ATTX are no kind. After E the fourth letter
    // must be B or R, which keeps ENDSEC out, and the third letter sorts the 3D names.
    const Case cases[] = {
        {"LINE", KIND_LINE},       {"L", KIND_LINE},
        {"LWPOLYLINE", KIND_LINE}, {"POINT", KIND_POINT},
        {"PXI", KIND_POINT},       {"POLYLINE", KIND_POLYLINE},
        {"PXL", KIND_POLYLINE},    {"PO", KIND_NONE},
        {"PXX", KIND_NONE},        {"CIRCLE", KIND_CIRCLE},
        {"C", KIND_CIRCLE},        {"ARC", KIND_ARC},
        {"AXC", KIND_ARC},         {"ATTDEF", KIND_ATTDEF},
        {"AXTD", KIND_ATTDEF},     {"ATTRIB", KIND_ATTRIB},
        {"AXTR", KIND_ATTRIB},     {"AT", KIND_NONE},
        {"ATT", KIND_NONE},        {"ATTX", KIND_NONE},
        {"A", KIND_NONE},          {"TRACE", KIND_TRACE},
        {"TEXT", KIND_TEXT},       {"TX", KIND_NONE},
        {"SOLID", KIND_SOLID},     {"SHAPE", KIND_SHAPE},
        {"SEQEND", KIND_SEQEND},   {"SPLINE", KIND_NONE},
        {"S", KIND_NONE},          {"INSERT", KIND_INSERT},
        {"I", KIND_INSERT},        {"ENDBLK", KIND_ENDBLK},
        {"EXXB", KIND_ENDBLK},     {"EXXR", KIND_ENDBLK},
        {"ENDSEC", KIND_NONE},     {"ELLIPSE", KIND_NONE},
        {"END", KIND_NONE},        {"VERTEX", KIND_VERTEX},
        {"V", KIND_VERTEX},        {"DIMENSION", KIND_DIMENSION},
        {"D", KIND_DIMENSION},     {"3DLINE", KIND_3DLINE},
        {"3DFACE", KIND_3DFACE},   {"3XL", KIND_3DLINE},
        {"3DSOLID", KIND_NONE},    {"3D", KIND_NONE},
        {"", KIND_NONE},           {"HATCH", KIND_NONE},
        {"MTEXT", KIND_NONE},      {"line", KIND_NONE},
        {"XLINE", KIND_NONE},
    };
    EntityRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(decodeEntityKind(rig.translation, c.name), c.kind);
    }
    EXPECT_EQ(rig.fixture.terminal.keysRead(), 0U); // the font was chosen before
}

// Entities of later releases are left out whole, even where their letters
// would make them a kind; a name that only shares a left-out name's first
// letter and length, or that is one character longer, is read by its letters.
TEST(DecodeEntityKind, LeftOutNamesAndTheirNearMisses) {
    struct Case {
        std::string_view name;
        DxfEntityKind kind;
    };
    // Forty characters, longer than any left-out name in the cases, so a name of unusual length
    // still has to reach the decision by letters.
    const std::string longName = "L" + std::string(39, 'X');
    // A left-out name counts only when it matches whole. CAMERB has the length of CAMERA but
    // another last letter, so its C makes it a circle. POINTCLOUDE lies between POINTCLOUD and
    // POINTCLOUDEX, matches neither, and is a POINT by its third letter.
    const Case cases[] = {
        {"LIGHT", KIND_NONE},
        {"LARGE_RADIAL_DIMENSION", KIND_NONE},
        {"CAMERA", KIND_NONE},
        {"IMAGE", KIND_NONE},
        {"VIEWPORT", KIND_NONE},
        {"DGNUNDERLAY", KIND_NONE},
        {"DWFUNDERLAY", KIND_NONE},
        {"POINTCLOUD", KIND_NONE},
        {"POINTCLOUDEX", KIND_NONE},
        {"ACIDBLOCKREFERENCE", KIND_NONE},
        {"LIGHTS", KIND_LINE},
        {"LIGHU", KIND_LINE},
        {"LARGE_RADIAL_DIMENSIONS", KIND_LINE},
        {"CAMERB", KIND_CIRCLE},
        {"CAMER", KIND_CIRCLE},
        {"IMAGES", KIND_INSERT},
        {"VIEWPORU", KIND_VERTEX},
        {"DGNUNDERLAX", KIND_DIMENSION},
        {"POINTCLOUDE", KIND_POINT},
        {"camera", KIND_NONE}, // no kind starts with a small letter
        {longName, KIND_LINE},
    };
    EntityRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(decodeEntityKind(rig.translation, c.name), c.kind);
    }
}

TEST(DecodeEntityKind, FirstTextLikeEntityAsksForTheFontOnce) {
    for (const std::string_view first : {"TEXT", "ATTRIB", "DIMENSION"}) {
        SCOPED_TRACE(std::string(first));
        EntityRig rig;
        rig.translation.options.textFontCode = 1; // no font chosen yet
        // One key for one question. The LINE and ATTDEF decoded first must leave it unread, since
        // neither kind asks for the font.
        rig.fixture.terminal.script({"3"});
        EXPECT_EQ(decodeEntityKind(rig.translation, "LINE"), KIND_LINE);
        EXPECT_EQ(decodeEntityKind(rig.translation, "ATTDEF"), KIND_ATTDEF);
        EXPECT_EQ(rig.fixture.terminal.keysRead(), 0U);
        // The kind returned is not looked at here, because the same three names are decoded again
        // below; this call is made for the question it asks.
        decodeEntityKind(rig.translation, first);
        EXPECT_EQ(rig.fixture.terminal.keysRead(), 1U);
        EXPECT_TRUE(textFontChosen(rig.translation.options));
        // The code kept depends on the key and on the version set in the options, so the expected
        // value is worked out from both rather than written as a number.
        EXPECT_EQ(rig.translation.options.textFontCode,
                  textFontCodeForKey('3', rig.translation.options.tarnVersion));
        // No key is left: a second question would end the test.
        EXPECT_EQ(decodeEntityKind(rig.translation, "TEXT"), KIND_TEXT);
        EXPECT_EQ(decodeEntityKind(rig.translation, "ATTRIB"), KIND_ATTRIB);
        EXPECT_EQ(decodeEntityKind(rig.translation, "DIMENSION"), KIND_DIMENSION);
        EXPECT_EQ(rig.fixture.terminal.keysRead(), 1U);
    }
}

// ---------------------------------------------------------------- resets

// Every field of the record away from its reset value.
DxfEntityRecord dirtyRecord(DxfEntityKind kind) {
    // Each value differs from what resetEntity gives for the kinds tested, so a field the reset
    // forgets shows up. A view number of 9 is used because that field restarts at 1 and not at 0.
    // When adding a field to the record, give it such a value here and a check in the reset tests.
    DxfEntityRecord record;
    record.layerName = "WALLS";
    record.lineTypeName = "DASHED";
    record.elevation = 5.0L;
    record.thickness = 6.0L;
    record.level = 3;
    record.lineType = 2;
    record.colour = 4;
    record.viewNumber = 9;
    // Slots run from 1, and the value tells both axis and slot: slot 2 holds 12, 22 and 32, slot 8
    // holds 18, 28 and 38. The reset tests rely on these numbers.
    for (int slot = 1; slot <= POINT_SLOTS; ++slot) {
        record.pointX[slot] = 10.0L + slot;
        record.pointY[slot] = 20.0L + slot;
        record.pointZ[slot] = 30.0L + slot;
    }
    for (int slot = 1; slot <= AUX_SLOTS; ++slot) {
        record.auxPoint[slot] = 40.0L + slot;
    }
    // One element off the diagonal is enough to make isIdentity fail until the matrix is set
    // again.
    record.ocsMatrix.m[0][1] = 0.5L;
    record.hasOcs = true;
    record.group40 = 2.0L;
    record.group50 = 3.0L;
    record.group51 = 4.0L;
    record.group41 = 5.0L;
    record.group42 = 6.0L;
    record.group43 = 7.0L;
    record.extrusion = {Float48(1.0L), Float48(2.0L), Float48(3.0L)};
    record.group44 = 8.0L;
    record.group45 = 9.0L;
    record.vertexCounter = 5;
    record.entityKind = kind;
    record.meshRow = 2;
    record.meshColumn = 3;
    record.group66 = 1;
    record.group70 = 9;
    record.group71 = 10;
    record.group72 = 11;
    record.group73 = 12;
    record.group74 = 13;
    record.polylineMode = POLYLINE_MESH;
    record.polylineFlags = 16;
    record.promptValue = "prompt";
    record.textStyle = "ROMAN";
    record.nameValue = "BLOCK";
    record.textValue = "text";
    return record;
}

bool isIdentity(const Matrix3& matrix) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Compared without a tolerance: the identity is expected to be written as exact ones
            // and zeros, so a matrix that merely comes close is refused.
            if (value(matrix.m[i][j]) != (i == j ? 1.0L : 0.0L)) {
                return false;
            }
        }
    }
    return true;
}

// The record is dirtied with the kind already set, because resetEntity reads the kind from the
// record to pick the defaults. A group missing from the source then keeps the value given here.
TEST(ResetEntity, EveryFieldToItsStartWithTheDefaultsOfTheKind) {
    // group41, group42, group43, group51, group70, group71, slot 2 x and y
    struct Case {
        std::string_view name;
        DxfEntityKind kind;
        long double group41, group42, group43, group51;
        std::int16_t group70, group71;
        long double x2, y2;
    };
    // An ARC without group 51 ends at 360 degrees. INSERT starts with scales of 1 and with 1 in
    // groups 70 and 71, so a plain insert is placed once at full size; DIMENSION shares the scales
    // but not the two counts. TEXT alone puts 1 into x and y of slot 2, and KIND_NONE takes the
    // plain zeros.
    const Case cases[] = {
        {"LINE", KIND_LINE, 0, 0, 0, 0, 0, 0, 0, 0},
        {"ARC", KIND_ARC, 0, 0, 0, 360, 0, 0, 0, 0},
        {"TEXT", KIND_TEXT, 1, 0, 0, 0, 0, 0, 1, 1},
        {"SHAPE", KIND_SHAPE, 1, 0, 0, 0, 0, 0, 0, 0},
        {"ATTDEF", KIND_ATTDEF, 1, 0, 0, 0, 0, 0, 0, 0},
        {"ATTRIB", KIND_ATTRIB, 1, 0, 0, 0, 0, 0, 0, 0},
        {"INSERT", KIND_INSERT, 1, 1, 1, 0, 1, 1, 0, 0},
        {"DIMENSION", KIND_DIMENSION, 1, 1, 1, 0, 0, 0, 0, 0},
        {"POLYLINE", KIND_POLYLINE, 0, 0, 0, 0, 0, 0, 0, 0},
        {"unknown", KIND_NONE, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        DxfEntityRecord record = dirtyRecord(c.kind);
        resetEntity(record);
        EXPECT_EQ(record.layerName, "0");
        EXPECT_EQ(record.lineTypeName, "X");
        EXPECT_EQ(value(record.elevation), 0.0L);
        EXPECT_EQ(value(record.thickness), 0.0L);
        EXPECT_EQ(record.level, 0);
        EXPECT_EQ(record.lineType, 0);
        EXPECT_EQ(record.colour, 0);
        EXPECT_EQ(record.viewNumber, 1);
        // Stops at 7, the last slot that groups of the source can fill. Slot 8 is scratch space
        // and is checked on its own below.
        for (int slot = 1; slot <= 7; ++slot) {
            SCOPED_TRACE("slot " + std::to_string(slot));
            // Slot 2 is the one slot whose start depends on the kind, and there z is 0 even for
            // TEXT.
            const long double x = slot == 2 ? c.x2 : 0.0L;
            const long double y = slot == 2 ? c.y2 : 0.0L;
            EXPECT_EQ(value(record.pointX[slot]), x);
            EXPECT_EQ(value(record.pointY[slot]), y);
            EXPECT_EQ(value(record.pointZ[slot]), 0.0L);
            EXPECT_EQ(value(record.auxPoint[slot]), 0.0L);
        }
        // The working slot keeps its value.
        EXPECT_EQ(value(record.pointX[8]), 18.0L);
        EXPECT_EQ(value(record.pointY[8]), 28.0L);
        EXPECT_EQ(value(record.pointZ[8]), 38.0L);
        EXPECT_TRUE(isIdentity(record.ocsMatrix));
        EXPECT_FALSE(record.hasOcs);
        EXPECT_EQ(value(record.group40), 0.0L);
        EXPECT_EQ(value(record.group50), 0.0L);
        EXPECT_EQ(value(record.group41), c.group41);
        EXPECT_EQ(value(record.group42), c.group42);
        EXPECT_EQ(value(record.group43), c.group43);
        EXPECT_EQ(value(record.group51), c.group51);
        EXPECT_EQ(value(record.group44), 0.0L);
        EXPECT_EQ(value(record.group45), 0.0L);
        for (const Float48& component : record.extrusion) {
            EXPECT_EQ(value(component), 0.0L);
        }
        EXPECT_EQ(record.vertexCounter, 0);
        EXPECT_EQ(record.group66, 0);
        EXPECT_EQ(record.group70, c.group70);
        EXPECT_EQ(record.group71, c.group71);
        EXPECT_EQ(record.group72, 0);
        EXPECT_EQ(record.group73, 0);
        EXPECT_EQ(record.group74, 0);
        EXPECT_EQ(record.polylineMode, 0);
        EXPECT_EQ(record.polylineFlags, 0);
        EXPECT_EQ(record.promptValue, "");
        EXPECT_EQ(record.textStyle, "STANDARD");
        EXPECT_EQ(record.nameValue, "");
        EXPECT_EQ(record.textValue, "");
        // Not touched.
        EXPECT_EQ(record.entityKind, c.kind);
        // The mesh position runs on across entities, so starting a new entity must not set it
        // back.
        EXPECT_EQ(record.meshRow, 2);
        EXPECT_EQ(record.meshColumn, 3);
    }
}

// A text left as long as its default but with other bytes, or longer, or
// already at its default, reads as the default afterwards.
TEST(ResetEntity, TextsOfEveryLengthTakeTheirDefaults) {
    // Each row gives layer, line type, prompt, text style, name and text, in the order of the
    // assignments below. STANDARE has the eight characters of STANDARD and differs in the last, so
    // neither an equal length nor equal first letters may pass for the default already being
    // there.
    const std::string_view texts[][6] = {
        {"1", "Y", "P", "STANDARE", "N", "T"},
        {"", "", "", "", "", ""},
        {"0", "X", "", "STANDARD", "", ""},
        {"WALLS", "DASHED", "PROMPT", "ROMANS", "A BLOCK NAME", "A TEXT"},
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(std::string(text[0]));
        DxfEntityRecord record = dirtyRecord(KIND_LINE);
        record.layerName = text[0];
        record.lineTypeName = text[1];
        record.promptValue = text[2];
        record.textStyle = text[3];
        record.nameValue = text[4];
        record.textValue = text[5];
        resetEntity(record);
        EXPECT_EQ(record.layerName, "0");
        EXPECT_EQ(record.lineTypeName, "X");
        EXPECT_EQ(record.promptValue, "");
        EXPECT_EQ(record.textStyle, "STANDARD");
        EXPECT_EQ(record.nameValue, "");
        EXPECT_EQ(record.textValue, "");
    }
}

// A vertex is read into the record its polyline left behind, so its reset clears just slot 1 and
// groups 40 to 43, 50 and 70. Clearing more would lose the layer, colour and thickness that the
// vertices take over. Group 41 goes to 0 here, whereas resetEntity gives some kinds a 1.
TEST(ResetVertex, OnlyTheVertexFieldsStartAgain) {
    DxfEntityRecord record = dirtyRecord(KIND_VERTEX);
    resetVertex(record);
    EXPECT_EQ(value(record.pointX[1]), 0.0L);
    EXPECT_EQ(value(record.pointY[1]), 0.0L);
    EXPECT_EQ(value(record.pointZ[1]), 0.0L);
    for (const Float48* field :
         {&record.group40, &record.group41, &record.group42, &record.group43, &record.group50}) {
        EXPECT_EQ(value(*field), 0.0L);
    }
    EXPECT_EQ(record.group70, 0);
    // The rest stays as the polyline left it.
    const DxfEntityRecord before = dirtyRecord(KIND_VERTEX);
    // Compared with a second record from dirtyRecord, which is what this one held before the
    // reset.
    EXPECT_EQ(record.layerName, before.layerName);
    EXPECT_EQ(record.lineTypeName, before.lineTypeName);
    EXPECT_EQ(value(record.thickness), 6.0L);
    EXPECT_EQ(value(record.elevation), 5.0L);
    EXPECT_EQ(record.colour, 4);
    EXPECT_EQ(record.level, 3);
    EXPECT_EQ(record.lineType, 2);
    // Still 10 + 2 from dirtyRecord: of the points, the vertex reset touches slot 1 and no other.
    EXPECT_EQ(value(record.pointX[2]), 12.0L);
    EXPECT_EQ(value(record.group51), 4.0L);
    EXPECT_EQ(value(record.group44), 8.0L);
    EXPECT_EQ(value(record.extrusion[2]), 3.0L);
    EXPECT_TRUE(record.hasOcs);
    EXPECT_EQ(record.group71, 10);
    EXPECT_EQ(record.vertexCounter, 5);
    EXPECT_EQ(record.polylineFlags, 16);
    EXPECT_EQ(record.textValue, "text");
}

// ---------------------------------------------------------------- reading

class ReadEntity : public testing::TestWithParam<SourceShape> {
protected:
    // Googletest builds a new fixture for each test and each source shape, so the layer table, the
    // messages and the source start afresh every time.
    EntityRig rig;
    // Kept from one readNext to the next within a test. A vertex depends on that, as it takes over
    // what the entity before it left here.
    DxfEntityRecord record;

    // The groups of an entity after its name line; LF stands for the line
    // end of the shape. The next entity's name follows the closing code 0.
    void read(std::string_view groups, DxfEntityKind kind) {
        // The source begins after the name line, so no name is decoded here and the caller states
        // the kind.
        rig.source(groups, GetParam());
        readEntityGroups(kind);
    }
    // The next entity of the same source, into the same record: its name
    // line, then its groups.
    void readNext(DxfEntityKind kind) {
        // Takes the name line that follows the closing 0. Without this the name would be read as a
        // group code and the pairs of code and value would be out of step. The name itself is not
        // compared; the kind passed in decides.
        readName(rig.sourceText());
        readEntityGroups(kind);
    }
    void readEntityGroups(DxfEntityKind kind) {
        // Must come before readEntity, which starts the record again according to this kind.
        record.entityKind = kind;
        readEntity(rig.translation, record);
    }
    // Reads the name line away, so it comes last in a test, or at least not before a readNext. It
    // proves that the entity stopped exactly behind its closing code.
    void expectNextName(std::string_view name) { EXPECT_EQ(readName(rig.sourceText()), name); }
};

TEST_P(ReadEntity, GroupsGoToTheirFields) {
    // The point values count up so that each slot can be worked out: slot s takes codes 9 + s, 19
    // + s and 29 + s with 3s - 2, 3s - 1 and 3s. Code 13, for instance, is x of slot 4 and carries
    // 10. The codes are padded with blanks to varying widths, which must not matter.
    read("  8\nWalls 1\n  6\nDASHED\n 62\n     5\n 38\n1.5\n 39\n2.5\n"
         " 10\n1.0\n 20\n2.0\n 30\n3.0\n 11\n4.0\n 21\n5.0\n 31\n6.0\n"
         " 12\n7\n 22\n8\n 32\n9\n 13\n10\n 23\n11\n 33\n12\n 14\n13\n 24\n14\n 34\n15\n"
         " 15\n16\n 25\n17\n 35\n18\n 16\n19\n 26\n20\n 36\n21\n"
         " 40\n0.4\n 41\n0.41\n 42\n0.42\n 43\n0.43\n 44\n0.44\n 45\n0.45\n"
         " 50\n30.0\n 51\n60.0\n 66\n1\n 70\n    9\n 71\n2\n 72\n3\n 73\n4\n 74\n5\n"
         "210\n0.0\n220\n-1.0\n230\n0.5\n"
         "  1\n  Text with blanks, and case\n  2\nBlock name\n  3\nPrompt text\n"
         "  7\nRomanS\n  0\nLINE\n",
         KIND_POLYLINE);
    EXPECT_EQ(record.layerName, "Walls 1");
    EXPECT_EQ(record.lineTypeName, "DASHED");
    EXPECT_EQ(record.colour, 5);
    EXPECT_EQ(value(record.elevation), value(Float48(1.5L)));
    EXPECT_EQ(value(record.thickness), value(Float48(2.5L)));
    for (int slot = 1; slot <= 7; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        EXPECT_EQ(value(record.pointX[slot]), 3.0L * slot - 2.0L);
        EXPECT_EQ(value(record.pointY[slot]), 3.0L * slot - 1.0L);
        EXPECT_EQ(value(record.pointZ[slot]), 3.0L * slot);
    }
    // 0.4 has no exact binary form, so the expected number goes through Float48 as well and is
    // rounded the same way. Whole numbers and 0.5 are exact and can be compared directly.
    EXPECT_EQ(value(record.group40), value(Float48(0.4L)));
    EXPECT_EQ(value(record.group41), value(Float48(0.41L)));
    EXPECT_EQ(value(record.group42), value(Float48(0.42L)));
    EXPECT_EQ(value(record.group43), value(Float48(0.43L)));
    EXPECT_EQ(value(record.group44), value(Float48(0.44L)));
    EXPECT_EQ(value(record.group45), value(Float48(0.45L)));
    EXPECT_EQ(value(record.group50), 30.0L);
    EXPECT_EQ(value(record.group51), 60.0L);
    EXPECT_EQ(record.group66, 1);
    EXPECT_EQ(record.group70, 9);
    EXPECT_EQ(record.group71, 2);
    EXPECT_EQ(record.group72, 3);
    EXPECT_EQ(record.group73, 4);
    EXPECT_EQ(record.group74, 5);
    EXPECT_EQ(value(record.extrusion[0]), 0.0L);
    EXPECT_EQ(value(record.extrusion[1]), -1.0L);
    EXPECT_EQ(value(record.extrusion[2]), 0.5L);
    // The two leading blanks belong to the text and stay, unlike the blanks that pad the codes and
    // numbers.
    EXPECT_EQ(record.textValue, "  Text with blanks, and case");
    EXPECT_EQ(record.nameValue, "Block name");
    EXPECT_EQ(record.promptValue, "Prompt text");
    EXPECT_EQ(record.textStyle, "RomanS");
    EXPECT_EQ(record.lineType, 2); // its own DASHED
    expectNextName("LINE");
}

TEST_P(ReadEntity, CodesWithoutAPlaceAreSkippedSilently) {
    // Groups without a field stand between groups that have one. Their value line must be read
    // away too: were it left, the 9 after code 37 would count as a code and all that follows would
    // shift by a line. Code 37 lies just past 36, the last z, and y comes after the extended data
    // to show that reading goes on behind it.
    read("  5\n2F\n100\nAcDbEntity\n330\n1F\n  8\nA\n999\na comment\n"
         "102\n{ACAD_REACTORS\n102\n}\n 37\n9\n 60\n1\n 67\n1\n370\n-1\n"
         " 10\n1.0\n1001\nACAD\n1000\nextended\n1040\n2.0\n1070\n3\n 20\n2.0\n"
         "  4\nfour\n  9\nnine\n 90\n5\n280\n1\n  0\nARC\n",
         KIND_LINE);
    EXPECT_EQ(record.layerName, "A");
    EXPECT_EQ(value(record.pointX[1]), 1.0L);
    EXPECT_EQ(value(record.pointY[1]), 2.0L);
    EXPECT_EQ(value(record.pointZ[1]), 0.0L);
    EXPECT_EQ(record.colour, 2); // of the layer added for it, the first: 1 mod 16 + 1
    expectNextName("ARC");
    // The one message is about layer A, which the table lacks; the skipped codes add none.
    EXPECT_EQ(rig.messages, Messages{"25. Undefined layer referenced (A)"});
}

TEST_P(ReadEntity, DefaultsOfTheKindWhereGroupsAreMissing) {
    // TEXT and INSERT close right after their names, so whatever their records hold comes from the
    // reset and not from a group.
    read(" 10\n1\n 20\n2\n 40\n3\n 50\n45\n  0\nTEXT\n  0\nINSERT\n  0\nEOF\n", KIND_ARC);
    EXPECT_EQ(value(record.group51), 360.0L);
    EXPECT_EQ(value(record.group50), 45.0L);
    readNext(KIND_TEXT);
    EXPECT_EQ(value(record.group41), 1.0L);
    readNext(KIND_INSERT);
    EXPECT_EQ(value(record.group41), 1.0L);
    EXPECT_EQ(value(record.group42), 1.0L);
    EXPECT_EQ(value(record.group43), 1.0L);
    EXPECT_EQ(record.group70, 1);
    EXPECT_EQ(record.group71, 1);
    // No group 8: layer "0", level 0, nothing taken from a layer.
    EXPECT_EQ(record.layerName, "0");
    EXPECT_EQ(record.level, 0);
    EXPECT_EQ(record.colour, 0);
    EXPECT_EQ(record.lineType, 0);
    // The part after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(rig.messages.empty()) << rig.messages.front();
}

TEST_P(ReadEntity, MalformedNumbersReadAsZeroOrMinusOne) {
    // A real that cannot be read whole gives 0, so 1.5.5 is not cut to 1.5, and an empty line
    // gives 0 as well. An integer gives -1: 1e3 is a fair real but no integer. No message is
    // written, and each bad value uses up just its own line, so EOF is still found as the next
    // name.
    read(" 10\nabc\n 20\n1.5.5\n 62\nred\n 70\n1e3\n 40\n\n  0\nEOF\n", KIND_LINE);
    EXPECT_EQ(value(record.pointX[1]), 0.0L);
    EXPECT_EQ(value(record.pointY[1]), 0.0L);
    EXPECT_EQ(record.colour, -1);
    EXPECT_EQ(record.group70, -1);
    EXPECT_EQ(value(record.group40), 0.0L);
    EXPECT_TRUE(rig.messages.empty()) << rig.messages.front();
    expectNextName("EOF");
}

TEST_P(ReadEntity, TextsCutToTheirCapacity) {
    const std::string long100(100, 't');
    // Every text here is longer than its field: the text and the name keep 79 characters, while
    // prompt, text style, line type and layer keep 12.
    read("  1\n" + long100 + "\n  2\n" + long100 + "\n  3\n" + long100 + "\n  7\n" + long100 +
             "\n  6\nCONTINUOUS_LONG\n  8\nLAYER_NAME_LONG\n  0\nEOF\n",
         KIND_TEXT);
    EXPECT_EQ(record.textValue, std::string(79, 't'));
    EXPECT_EQ(record.nameValue, std::string(79, 't'));
    EXPECT_EQ(record.promptValue, std::string(12, 't'));
    EXPECT_EQ(record.textStyle, std::string(12, 't'));
    EXPECT_EQ(record.lineTypeName, "CONTINUOUS_L");
    EXPECT_EQ(record.layerName, "LAYER_NAME_L");
    // The layer is added under the cut name, the same one the record carries, so table and record
    // agree.
    EXPECT_EQ(rig.layer(1).name, "LAYER_NAME_L");
}

TEST_P(ReadEntity, LayerOfTheTableGivesLevelColourAndLineType) {
    rig.defineLayer("WALLS", "CENTER", 3, 6);
    rig.defineLayer("DOORS", "HIDDEN", 2, 9);
    // Four entities in a row: one that leaves everything to layer DOORS, one with a colour and
    // line type of its own, one on WALLS with a line type name that is not known, and one whose
    // layer differs from DOORS only in case.
    read("  8\nDOORS\n  0\nLINE\n  8\nDOORS\n 62\n2\n  6\nDASHDOT\n  0\nLINE\n"
         "  8\nWALLS\n  6\nDOT\n 62\n256\n  0\nLINE\n  8\ndoors\n  0\nEOF\n",
         KIND_LINE);
    // The level is the entry number, and DOORS was defined second.
    EXPECT_EQ(record.level, 2);
    EXPECT_EQ(record.colour, 9);
    EXPECT_EQ(record.lineType, 2);
    readNext(KIND_LINE);
    EXPECT_EQ(record.level, 2);
    EXPECT_EQ(record.colour, 2);   // its own
    EXPECT_EQ(record.lineType, 4); // its own DASHDOT wins over the layer's HIDDEN
    readNext(KIND_LINE);
    EXPECT_EQ(record.level, 1);
    EXPECT_EQ(record.colour, 256); // by layer stays as read
    EXPECT_EQ(record.lineType, 3); // DOT is no TARN line type: the layer's
    EXPECT_TRUE(rig.messages.empty()) << rig.messages.front();
    readNext(KIND_LINE); // names compare exactly: "doors" is another layer
    // The next free entry after the two defined ones, so doors was added and not matched with
    // DOORS.
    EXPECT_EQ(record.level, 3);
    EXPECT_EQ(rig.messages, Messages{"25. Undefined layer referenced (doors)"});
}

TEST_P(ReadEntity, UndefinedLayersAreAdded) {
    rig.defineLayer("WALLS", "CENTER", 3, 6);
    // NEW comes twice to show that it is added and reported once. OFF brings a negative colour and
    // a known line type for its new layer, PLAIN a line type name that is not known.
    read("  8\nNEW\n  0\nLINE\n  8\nNEW\n 62\n3\n  0\nLINE\n"
         "  8\nOFF\n 62\n-12\n  6\nPHANTOM\n  0\nLINE\n  8\nPLAIN\n  6\nDOT\n  0\nEOF\n",
         KIND_LINE);
    // Entry 2: colour 2 mod 16 + 1 = 3, continuous.
    ASSERT_EQ(rig.layers().count, 2);
    EXPECT_EQ(rig.layer(2).name, "NEW");
    EXPECT_EQ(rig.layer(2).colour, 3);
    EXPECT_EQ(rig.layer(2).lineTypeName, "CONTINUOUS");
    EXPECT_EQ(rig.layer(2).lineTypeCode, 1);
    EXPECT_EQ(record.level, 2);
    // The entity named no colour or line type, so it takes those of the layer just added for it.
    EXPECT_EQ(record.colour, 3);
    EXPECT_EQ(record.lineType, 1);
    readNext(KIND_LINE); // known now: no message
    EXPECT_EQ(record.level, 2);
    EXPECT_EQ(rig.layers().count, 2);
    readNext(KIND_LINE); // the entity's colour (made positive) and line type
    ASSERT_EQ(rig.layers().count, 3);
    // The layer gets 12 while the entity keeps its -12: the sign is dropped for the table entry
    // alone.
    EXPECT_EQ(rig.layer(3).colour, 12);
    EXPECT_EQ(rig.layer(3).lineTypeName, "PHANTOM");
    EXPECT_EQ(rig.layer(3).lineTypeCode, 4);
    EXPECT_EQ(record.colour, -12); // stays as read
    EXPECT_EQ(record.lineType, 4);
    readNext(KIND_LINE); // an unknown line type name is no line type
    ASSERT_EQ(rig.layers().count, 4);
    EXPECT_EQ(rig.layer(4).lineTypeName, "CONTINUOUS");
    // Entry 4 with no colour from the entity: 4 mod 16 + 1 = 5.
    EXPECT_EQ(rig.layer(4).colour, 5);
    EXPECT_EQ(record.level, 4);
    // The parentheses keep the list one macro argument, since commas within braces would split it.
    EXPECT_EQ(rig.messages, (Messages{"25. Undefined layer referenced (NEW)",
                                      "25. Undefined layer referenced (OFF)",
                                      "25. Undefined layer referenced (PLAIN)"}));
}

TEST_P(ReadEntity, AddedLayerColoursGoRoundSixteen) {
    std::string groups;
    for (int k = 1; k <= 17; ++k) {
        groups += "  8\nL" + std::to_string(k) + "\n  0\nLINE\n";
    }
    read(groups, KIND_LINE);
    // Starts at 2 because read() has already taken the first of the seventeen entities.
    for (int k = 2; k <= 17; ++k) {
        readNext(KIND_LINE);
    }
    ASSERT_EQ(rig.layers().count, 17);
    // Entry k gets k mod 16 + 1: entry 1 gives 2, entry 15 gives 16, entry 16 starts over at 1,
    // and entry 17 gives 2 again. Colour 0, which a record uses for no colour of its own, never
    // comes out of this.
    EXPECT_EQ(rig.layer(1).colour, 2);
    EXPECT_EQ(rig.layer(15).colour, 16);
    EXPECT_EQ(rig.layer(16).colour, 1);
    EXPECT_EQ(rig.layer(17).colour, 2);
    EXPECT_EQ(rig.messages.size(), 17U);
}

TEST_P(ReadEntity, FullTableSendsNewLayersToLevelOne) {
    // Fills the table to its last entry, so the next unknown name finds no room.
    for (int k = 1; k <= MAX_LAYERS; ++k) {
        rig.defineLayer("L" + std::to_string(k), "CENTER", 3, 6);
    }
    read("  8\nEXTRA\n  0\nLINE\n  8\nEXTRA\n 62\n4\n  6\nDASHED\n  0\nEOF\n", KIND_LINE);
    EXPECT_EQ(rig.layers().count, MAX_LAYERS);
    EXPECT_EQ(record.level, 1);
    // Level 1 is the level of L1, yet nothing else is taken from that layer: L1 has colour 6 and
    // line type 3, the entity gets the fixed 15 and 1.
    EXPECT_EQ(record.colour, 15);
    EXPECT_EQ(record.lineType, 1);
    readNext(KIND_LINE);
    EXPECT_EQ(record.level, 1);
    // A colour or line type given by the entity itself still goes first, even when the layer found
    // no room.
    EXPECT_EQ(record.colour, 4);
    EXPECT_EQ(record.lineType, 2);
    // Both messages come again for the second entity, because EXTRA was never stored and is
    // unknown each time.
    EXPECT_EQ(rig.messages, (Messages{"25. Undefined layer referenced (EXTRA)",
                                      "29. Layer definitions exceed 256 (EXTRA)",
                                      "25. Undefined layer referenced (EXTRA)",
                                      "29. Layer definitions exceed 256 (EXTRA)"}));
}

TEST_P(ReadEntity, VerticesKeepThePolylinesAttributes) {
    // The polyline gives z as 7 and the first vertex gives no z, so a 7 left over would show. The
    // second vertex leaves out groups 42 and 70, which the first one had set.
    read("  8\nPIPES\n 62\n5\n 39\n2.0\n 66\n1\n 70\n1\n 10\n0\n 20\n0\n 30\n7\n  0\nVERTEX\n"
         " 10\n1.0\n 20\n2.0\n 42\n0.5\n 70\n16\n  0\nVERTEX\n"
         " 10\n3.0\n 20\n4.0\n  8\nOTHER\n 62\n6\n 39\n1.0\n  0\nSEQEND\n"
         "  0\nLINE\n",
         KIND_POLYLINE);
    EXPECT_EQ(record.group70, 1);
    readNext(KIND_VERTEX);
    EXPECT_EQ(record.layerName, "PIPES");
    EXPECT_EQ(record.colour, 5);
    EXPECT_EQ(value(record.thickness), 2.0L);
    // Group 66 came with the polyline, and the vertex reset leaves it alone.
    EXPECT_EQ(record.group66, 1);
    EXPECT_EQ(value(record.pointX[1]), 1.0L);
    EXPECT_EQ(value(record.pointY[1]), 2.0L);
    EXPECT_EQ(value(record.pointZ[1]), 0.0L); // slot 1 starts again
    EXPECT_EQ(value(record.group42), 0.5L);
    EXPECT_EQ(record.group70, 16);
    readNext(KIND_VERTEX);
    EXPECT_EQ(record.layerName, "OTHER");
    EXPECT_EQ(record.colour, 6);
    EXPECT_EQ(value(record.thickness), 1.0L);
    EXPECT_EQ(value(record.group42), 0.0L); // the bulge of the vertex before is gone
    EXPECT_EQ(record.group70, 0);
    // PIPES was added as entry 1 when the polyline was read, OTHER as entry 2 by this vertex. The
    // level follows the vertex's own layer.
    EXPECT_EQ(record.level, 2);
    readNext(KIND_SEQEND);
    // Reading a SEQEND does not put the layer back to "0" either. The name is that of the last
    // vertex and not of the polyline, since the attributes pass from record to record.
    EXPECT_EQ(record.layerName, "OTHER");
    expectNextName("LINE");
}

TEST_P(ReadEntity, EndOfTheSourceInsideAnEntity) {
    // The source breaks off between code 20 and its value. The pairs read whole before that keep
    // their effect.
    read("  8\nWALLS\n 10\n1.5\n 20\n", KIND_LINE);
    EXPECT_TRUE(rig.translation.sourceEnded);
    EXPECT_EQ(record.layerName, "WALLS");
    EXPECT_EQ(value(record.pointX[1]), 1.5L);
    // The order shows the steps: the end is met while groups are read, and the layer is resolved
    // afterwards, even for an entity cut short.
    EXPECT_EQ(rig.messages, (Messages{"27. end of file read: ENDSEC expected",
                                      "25. Undefined layer referenced (WALLS)"}));
    // Reading on stops at once, without a further message.
    readNext(KIND_ARC);
    EXPECT_EQ(rig.messages.size(), 2U);
    // The record is started again before any group is looked for, so the default of an ARC is
    // there although nothing could be read. Its layer is "0" again, which brings no message.
    EXPECT_EQ(value(record.group51), 360.0L);
}

TEST_P(ReadEntity, EndOfTheSourceRightAfterTheClosingCode) {
    // Not even a line end follows the closing 0. That code alone completes the entity; the name
    // after it belongs to the next one, so its absence is no error here.
    read(" 10\n1.5\n  0", KIND_LINE);
    EXPECT_FALSE(rig.translation.sourceEnded); // the entity is whole
    EXPECT_EQ(value(record.pointX[1]), 1.5L);
    EXPECT_TRUE(rig.messages.empty()) << rig.messages.front();
}

// Runs each TEST_P above once for every entry of SOURCE_SHAPES, so a shape added there is covered
// without a change here.
INSTANTIATE_TEST_SUITE_P(SourceShapes, ReadEntity, testing::ValuesIn(SOURCE_SHAPES), shapeTestName);

TEST(ResolveEntityLayer, ByTheNameGiven) {
    // Insert expansion resolves a block entity by the INSERT's layer.
    EntityRig rig;
    rig.defineLayer("WALLS", "CENTER", 3, 6);
    rig.defineLayer("DOORS", "HIDDEN", 2, 9);
    DxfEntityRecord record;
    // Set to a layer that is also in the table, so the checks tell whether the argument or the
    // record's own name decides. WALLS would give level 1, DOORS gives 2.
    record.layerName = "WALLS";
    resolveEntityLayer(rig.translation, "DOORS", record);
    EXPECT_EQ(record.level, 2);
    EXPECT_EQ(record.colour, 9);
    EXPECT_EQ(record.lineType, 2);

    DxfEntityRecord onZero;
    onZero.level = 5; // layer "0" changes nothing
    resolveEntityLayer(rig.translation, "0", onZero);
    EXPECT_EQ(onZero.level, 5);
    EXPECT_EQ(onZero.colour, 0);
    EXPECT_EQ(onZero.lineType, 0);

    DxfEntityRecord missing;
    resolveEntityLayer(rig.translation, "NONE", missing);
    EXPECT_EQ(missing.level, 1);
    EXPECT_EQ(missing.colour, 15);
    EXPECT_EQ(missing.lineType, 1);
    EXPECT_TRUE(rig.messages.empty()); // resolving never reports
}

// Names that share their length or their first letter with others, and a
// layer with an empty name, each find their own level; the first of two
// entries of one name wins.
TEST(ResolveEntityLayer, NamesAlikeInLengthOrFirstLetter) {
    EntityRig rig;
    // WALLS stands first and eighth. A lookup that took the last match would give level 8 and
    // colour 8.
    const std::string_view names[] = {"WALLS",  "WALLX", "XALLS", "WALL",
                                      "WALLSS", "",      "W",     "WALLS"};
    // Runs with the entry number, so level and colour both name the entry that was found.
    std::int16_t colour = 1;
    for (const std::string_view name : names) {
        rig.defineLayer(name, "CONTINUOUS", 1, colour++);
    }
    struct Case {
        std::string_view name;
        std::int16_t level; // 1 when the table lacks it
        std::int16_t colour;
    };
    // Level 1 alone cannot tell a missing name from the first entry, but the colour can: 1 for
    // WALLS, 15 for a name the table lacks. The empty name is an ordinary name here and finds
    // entry 6.
    const Case cases[] = {
        {"WALLS", 1, 1}, {"WALLX", 2, 2}, {"XALLS", 3, 3},  {"WALL", 4, 4},   {"WALLSS", 5, 5},
        {"", 6, 6},      {"W", 7, 7},     {"WALLY", 1, 15}, {"walls", 1, 15}, {"X", 1, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("layer \"" + std::string(c.name) + "\"");
        DxfEntityRecord record;
        resolveEntityLayer(rig.translation, c.name, record);
        EXPECT_EQ(record.level, c.level);
        EXPECT_EQ(record.colour, c.colour);
    }
}

// The table's places guess where a name was found last: the cases above
// run three times, so the later rounds take their levels from the guesses;
// two names of one place take it from each other; a table renewed starts
// without guesses, and a guess whose entry no longer holds the name, or
// lies past the table's end, is searched again.
TEST(ResolveEntityLayer, GuessedPlacesGiveTheSameLevels) {
    EntityRig rig;
    rig.defineLayer("WALLS", "CONTINUOUS", 1, 1);
    rig.defineLayer("DOORS", "CONTINUOUS", 1, 2);
    rig.defineLayer("WALLS", "CONTINUOUS", 1, 3); // a second entry of one name: the first wins
    // A name sharing the place of "WALLS", found by trying names in turn.
    std::string sharer;
    // Both loops also test sharer, so the search stops at the first name that fits. The names have
    // three letters and so can never be WALLS itself.
    for (char first = 'A'; first <= 'Z' && sharer.empty(); ++first) {
        for (char second = 'A'; second <= 'Z' && sharer.empty(); ++second) {
            const std::string name{first, second, 'X'};
            if (LayerPlaces::placeOf(name) == LayerPlaces::placeOf("WALLS")) {
                sharer = name;
            }
        }
    }
    ASSERT_FALSE(sharer.empty());
    rig.defineLayer(sharer, "CONTINUOUS", 1, 4);
    // Takes a new record for every call, so a level left from an earlier lookup cannot pass for an
    // answer.
    const auto levelOf = [&rig](std::string_view name) {
        DxfEntityRecord record;
        resolveEntityLayer(rig.translation, name, record);
        return record.level;
    };
    // WALLS is looked up on both sides of the name that shares its place, so each lookup finds the
    // other's guess there. The search that follows must come back with entry 1 and not with the
    // second WALLS in entry 3.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_EQ(levelOf("WALLS"), 1);
        EXPECT_EQ(levelOf(sharer), 4);
        EXPECT_EQ(levelOf("DOORS"), 2);
        EXPECT_EQ(levelOf("WALLS"), 1);
        EXPECT_EQ(levelOf("WALLX"), 1); // not in the table: level 1 stands in
    }

    // A reference to the rig's own table: the changes below, the renewal included, act on the
    // table that levelOf reads.
    LayerTable& layers = rig.translation.layers;
    // Changed behind the back of the guesses, which still point DOORS at entry 2. The name there
    // has to be compared before a guess is believed; the full search then finds nothing, and level
    // 1 stands in.
    layers.entries[2].name = "GATES"; // "DOORS" is guessed at 2
    EXPECT_EQ(levelOf("DOORS"), 1);
    EXPECT_EQ(levelOf("GATES"), 2);
    // Entry 2 still holds the name GATES in the array, so comparing names is not enough: a guess
    // must also lie within the count.
    layers.count = 1; // "GATES" guessed at 2, now past the end
    EXPECT_EQ(levelOf("GATES"), 1);
    EXPECT_EQ(levelOf("WALLS"), 1);

    layers = LayerTable{};
    EXPECT_EQ(layers.places.index, LayerPlaces{}.index);
    rig.defineLayer("DOORS", "CONTINUOUS", 1, 5);
    rig.defineLayer("WALLS", "CONTINUOUS", 1, 6);
    // The two names have changed entries compared with the old order, so a guess of 1 for WALLS
    // carried over would point at DOORS.
    EXPECT_EQ(levelOf("WALLS"), 2);
    EXPECT_EQ(levelOf("DOORS"), 1);
}

// ---------------------------------------------------------------- geometry

TEST(BuildOcsTransform, ExtrusionsAlongTheWorldZAxisHaveNone) {
    // Directions that count as the world's Z axis: no extrusion at all, or one that differs from
    // (0, 0, 1) or from zero by less than a millionth in each component. Such entities already
    // have world coordinates.
    const long double cases[][3] = {
        {0, 0, 0}, {0, 0, 1}, {0, 0, 1.0000005L}, {0.0000009L, -0.0000009L, 1}, {0, 0, 0.0000005L},
    };
    for (const auto& extrusion : cases) {
        SCOPED_TRACE(std::to_string(static_cast<double>(extrusion[2])));
        DxfEntityRecord record;
        record.extrusion = {Float48(extrusion[0]), Float48(extrusion[1]), Float48(extrusion[2])};
        buildOcsTransform(record);
        EXPECT_FALSE(record.hasOcs);
        EXPECT_TRUE(isIdentity(record.ocsMatrix));
    }
}

TEST(BuildOcsTransform, EntityCoordinatesToWorld) {
    struct Case {
        std::string_view name;
        long double extrusion[3];
        long double entityPoint[3];
        long double worldPoint[3];
    };
    const long double r2 = std::sqrt(0.5L);
    const long double r3 = std::sqrt(1.0L / 3.0L);
    // The matrix turns entity x, y and z into multiples of the X axis, Y axis and normal. For the
    // downwards case, 1 x (-1, 0, 0) + 2 x (0, 1, 0) + 3 x (0, 0, -1) = (-1, 2, -3). The X axis
    // comes from the world's Y when the normal lies along Z, because the world's Z would then be
    // parallel to it and their cross product zero.
    const Case cases[] = {
        // Normal (0, 0, -1): X axis (0, 1, 0) x N = (-1, 0, 0), Y axis N x X = (0, 1, 0).
        {"downwards", {0, 0, -1}, {1, 2, 3}, {-1, 2, -3}},
        // Normal (1, 0, 0): X axis (0, 0, 1) x N = (0, 1, 0), Y axis N x X = (0, 0, 1).
        {"along x, x axis", {1, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {"along x, y axis", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"along x, normal", {1, 0, 0}, {0, 0, 1}, {1, 0, 0}},
        // Not of unit length: normalised to (1, 1, 1) / sqrt 3; X axis
        // (-1, 1, 0) / sqrt 2.
        {"diagonal, normal", {2, 2, 2}, {0, 0, 1}, {r3, r3, r3}},
        {"diagonal, x axis", {2, 2, 2}, {1, 0, 0}, {-r2, r2, 0}},
        // Upwards but not of unit length: a system all the same, the world's.
        {"upwards, longer", {0, 0, 5}, {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        DxfEntityRecord record;
        record.extrusion = {Float48(c.extrusion[0]), Float48(c.extrusion[1]),
                            Float48(c.extrusion[2])};
        buildOcsTransform(record);
        EXPECT_TRUE(record.hasOcs);
        Float48 x = c.entityPoint[0];
        Float48 y = c.entityPoint[1];
        Float48 z = c.entityPoint[2];
        // Works in place, so x, y and z hold the world point afterwards.
        transformPoint(x, y, z, record.ocsMatrix);
        EXPECT_NEAR(value(x), c.worldPoint[0], 1e-10L);
        EXPECT_NEAR(value(y), c.worldPoint[1], 1e-10L);
        EXPECT_NEAR(value(z), c.worldPoint[2], 1e-10L);
    }
}

TEST(ApplyInsertTransform, ScalesTurnsAndMoves) {
    struct Case {
        std::string_view name;
        long double scales[3];
        long double rotation;
        long double at[3];
        long double point[3];
        long double placed[3];
    };
    // The insertion point is added last, so it is neither scaled nor turned: (1, 1, 1) becomes (2,
    // 3, 4) and then (12, 23, 34). In the mirrored case (1, 2) is scaled to (-1, 2), and the half
    // turn makes it (1, -2). The turn is about Z, so z is only scaled and moved.
    const Case cases[] = {
        {"quarter turn", {1, 1, 1}, 90, {10, 20, 30}, {1, 0, 0}, {10, 21, 30}},
        {"scales", {2, 3, 4}, 0, {10, 20, 30}, {1, 1, 1}, {12, 23, 34}},
        {"half turn, mirrored", {-1, 1, 1}, 180, {0, 0, 0}, {1, 2, 0}, {1, -2, 0}},
        {"scaled quarter turn", {2, 2, 1}, 90, {0, 0, 0}, {1, 1, 5}, {-2, 2, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        DxfEntityRecord insert;
        insert.group41 = c.scales[0];
        insert.group42 = c.scales[1];
        insert.group43 = c.scales[2];
        insert.group50 = c.rotation;
        insert.pointX[1] = c.at[0];
        insert.pointY[1] = c.at[1];
        insert.pointZ[1] = c.at[2];
        Float48 x = c.point[0];
        Float48 y = c.point[1];
        Float48 z = c.point[2];
        applyInsertTransform(x, y, z, insert);
        // Within what the degree constant 0.0174532925 leaves of a turn.
        EXPECT_NEAR(value(x), c.placed[0], 1e-8L);
        EXPECT_NEAR(value(y), c.placed[1], 1e-8L);
        EXPECT_NEAR(value(z), c.placed[2], 1e-8L);
    }
}

// The kept turn of the last insert angle gives each point exactly what it
// gives computed afresh, as inserts of other angles come and go.
TEST(ApplyInsertTransform, KeptTurnGivesTheSamePointsBitForBit) {
    // Repeats in a row use the kept turn again, 30 also comes back after other angles, and the
    // rest are negative, beyond a full turn or close to one. The first angle is 0, so a turn that
    // has not been used yet must not pass for one already worked out.
    const long double angles[] = {0, 30, 30, 200, 30, -45, 720.5L, 720.5L, 0, 359.99L, 0.01L};
    InsertTurn turn;
    int step = 0;
    for (const long double angle : angles) {
        ++step;
        SCOPED_TRACE(step);
        DxfEntityRecord insert;
        insert.group41 = 1.5L;
        insert.group42 = -0.75L;
        insert.group43 = 2;
        insert.group50 = angle;
        // Moves with every step while the angle may stay, so keeping anything of the insert beyond
        // its turn would give a wrong point.
        insert.pointX[1] = 10 * step;
        insert.pointY[1] = -3;
        insert.pointZ[1] = 0.5L;
        Float48 keptX = 123.456L + step;
        Float48 keptY = -7.25L * step;
        Float48 keptZ = 1;
        Float48 freshX = keptX;
        Float48 freshY = keptY;
        Float48 freshZ = keptZ;
        applyInsertTransform(keptX, keptY, keptZ, insert, turn);
        applyInsertTransform(freshX, freshY, freshZ, insert);
        // Compared exactly and not within a tolerance: the kept turn is a shortcut and may not
        // change even the last bit of a coordinate.
        EXPECT_EQ(value(keptX), value(freshX));
        EXPECT_EQ(value(keptY), value(freshY));
        EXPECT_EQ(value(keptZ), value(freshZ));
    }
}

// Height 2, width factor 1 and the text ABCD unless a case says otherwise:
// a width of 0.65 x 2 x 4 = 5.2 characters' worth, the alignment point
// (10, 20). Centred: back by 2.6; right: by 5.2; middle, or set by its
// middle: down by 1; by its top: down by 2; turned 90 degrees, back is -y
// and down is +x.
TEST(PlaceJustifiedText, StartWorkedOutFromACopiedAlignmentPoint) {
    struct Case {
        std::string_view name;
        DxfEntityKind kind;
        std::int16_t horizontal; // group 72
        std::int16_t group73;    // vertical of a TEXT, field length of an ATTRIB
        std::int16_t group74;    // vertical of an ATTRIB or ATTDEF
        long double rotation;    // degrees
        long double widthFactor;
        std::string_view text;
        long double start[2]; // group 10 as read
        long double placed[2];
    };
    // Half width: 5.2 x 0.5 = 2.6, centred back by 1.3 to 8.7. AB with two blanks counts two
    // characters, again 2.6 wide. The text %%d is converted to one character, 1.3 wide, so right
    // alignment also gives 8.7. Centred by its top and turned 90: back 2.6 takes y to 17.4, down 2
    // takes x to 12. A start that differs from the alignment point stays, and so do aligned and
    // fitted texts.
    const Case cases[] = {
        {"centred", KIND_TEXT, 1, 0, 0, 0, 1, "ABCD", {10, 20}, {7.4L, 20}},
        {"right", KIND_TEXT, 2, 0, 0, 0, 1, "ABCD", {10, 20}, {4.8L, 20}},
        {"middle", KIND_TEXT, 4, 3, 0, 0, 1, "ABCD", {10, 20}, {7.4L, 19}},
        {"centred by its middle", KIND_TEXT, 1, 2, 0, 0, 1, "ABCD", {10, 20}, {7.4L, 19}},
        {"right by its top", KIND_TEXT, 2, 3, 0, 0, 1, "ABCD", {10, 20}, {4.8L, 18}},
        {"left by its top", KIND_TEXT, 0, 3, 0, 0, 1, "ABCD", {10, 20}, {10, 18}},
        {"left by its bottom", KIND_TEXT, 0, 1, 0, 0, 1, "ABCD", {10, 20}, {10, 20}},
        {"centred, turned 90", KIND_TEXT, 1, 0, 0, 90, 1, "ABCD", {10, 20}, {10, 17.4L}},
        {"centred by its top, turned 90", KIND_TEXT, 1, 3, 0, 90, 1, "ABCD", {10, 20}, {12, 17.4L}},
        {"half width", KIND_TEXT, 1, 0, 0, 0, 0.5L, "ABCD", {10, 20}, {8.7L, 20}},
        {"trailing blanks not counted", KIND_TEXT, 1, 0, 0, 0, 1, "AB  ", {10, 20}, {8.7L, 20}},
        {"characters as converted", KIND_TEXT, 2, 0, 0, 0, 1, "%%d", {10, 20}, {8.7L, 20}},
        {"attribute by its top (74)", KIND_ATTRIB, 2, 10, 3, 0, 1, "ABCD", {10, 20}, {4.8L, 18}},
        {"attribute, 73 the field length", KIND_ATTRIB, 0, 3, 0, 0, 1, "ABCD", {10, 20}, {10, 20}},
        {"definition centred", KIND_ATTDEF, 1, 0, 2, 0, 1, "ABCD", {10, 20}, {7.4L, 19}},
        {"start of its own", KIND_TEXT, 1, 0, 0, 0, 1, "ABCD", {5, 20}, {5, 20}},
        {"aligned", KIND_TEXT, 3, 0, 0, 0, 1, "ABCD", {10, 20}, {10, 20}},
        {"fitted", KIND_TEXT, 5, 2, 0, 0, 1, "ABCD", {10, 20}, {10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        DxfEntityRecord record;
        // The kind comes first because the reset reads it, and the reset comes before the groups
        // because it would wipe them.
        record.entityKind = c.kind;
        resetEntity(record);
        record.group72 = c.horizontal;
        record.group73 = c.group73;
        record.group74 = c.group74;
        record.group40 = 2.0L;
        record.group41 = c.widthFactor;
        record.group50 = c.rotation;
        record.textValue = std::string(c.text);
        record.pointX[1] = c.start[0];
        record.pointY[1] = c.start[1];
        // Slot 2 is the alignment point. A TEXT has (1, 1) there after the reset, so both
        // coordinates are set for each case.
        record.pointX[2] = 10.0L;
        record.pointY[2] = 20.0L;
        placeJustifiedText(record);
        EXPECT_NEAR(value(record.pointX[1]), c.placed[0], 1e-6L);
        EXPECT_NEAR(value(record.pointY[1]), c.placed[1], 1e-6L);
        // The alignment point is read and not moved; only the start in slot 1 changes.
        EXPECT_EQ(value(record.pointX[2]), 10.0L);
        EXPECT_EQ(value(record.pointY[2]), 20.0L);
    }
}

TEST(CopyPoint, CopiesTheThreeCoordinatesOfASlot) {
    DxfEntityRecord record;
    record.pointX[1] = 1.0L;
    record.pointY[1] = 2.0L;
    record.pointZ[1] = 3.0L;
    record.auxPoint[1] = 9.0L;
    // The target slot comes before the source slot: this copies slot 1 into the working slot 8.
    copyPoint(record, 8, 1);
    EXPECT_EQ(value(record.pointX[8]), 1.0L);
    EXPECT_EQ(value(record.pointY[8]), 2.0L);
    EXPECT_EQ(value(record.pointZ[8]), 3.0L);
    // Slot 2 was never filled and holds zeros, so the copy clears slot 1. The auxiliary value of
    // the slot is not part of a point and stays, as does the earlier copy in slot 8.
    copyPoint(record, 1, 2);
    EXPECT_EQ(value(record.pointX[1]), 0.0L);
    EXPECT_EQ(value(record.pointY[1]), 0.0L);
    EXPECT_EQ(value(record.pointZ[1]), 0.0L);
    EXPECT_EQ(value(record.auxPoint[1]), 9.0L);
    EXPECT_EQ(value(record.pointX[8]), 1.0L);
}

} // namespace
} // namespace zentrav
