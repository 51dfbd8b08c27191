// The TARN statement writers: colours, levels and the statement tail, the
// LINE, POINT, CIRCLE, ARC, TEXT and VIEW statements, ARRAY POLYDAT with
// POLYGON and its wrapping, four-point faces as polygons or edge lines, and
// the conversion of DXF text.

#include "tarn_writer/tarn_writers.h"
#include "tarn_writer_rig.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// The tail after the six coordinates is colour, level, line type, group and member. DXF colour 1
// becomes 12 through the colour table, and group 0 gives 0 for both group and member.
TEST(TarnLine, TheLineOfTheExample) {
    TarnWriterRig rig;
    writeLine(rig.translation, entityWithPoints(KIND_LINE, {{0, 0, 0}, {1, 2.5L, -3}}), 0);
    EXPECT_EQ(rig.output(),
              crlf("LINE    0.000000, 0.000000, 0.000000, 1.000000, 2.500000, -3.000000, 12, 2, "
                   "1, 0, 0\n"));
}

// Colours 1 to 16 go through the table, negative ones by their magnitude, so -3 gives the same 10
// as 3. Colour 0 and magnitudes above 16 take the colour of layer "0", which then passes through
// the same table: 256 with layer colour 5 is written as 9.
TEST(TarnColour, DxfColoursThroughTheTable) {
    struct Case {
        int dxf;
        int layerZeroColour;
        std::string_view written;
    };
    const Case cases[] = {
        {1, 7, "12"},
        {2, 7, "4"},
        {3, 7, "10"},
        {4, 7, "11"},
        {5, 7, "9"},
        {6, 7, "13"},
        {7, 7, "15"},
        {8, 7, "7"},
        {9, 7, "2"},
        {10, 7, "3"},
        {11, 7, "1"},
        {12, 7, "5"},
        {13, 7, "8"},
        {14, 7, "6"},
        {15, 7, "14"},
        {16, 7, "15"},
        {-3, 7, "10"},
        {-16, 7, "15"},
        {0, 3, "10"},
        {256, 5, "9"},
        {17, 2, "4"},
        {-256, 1, "12"},
        {-32768, 6, "13"},
        // A layer "0" colour outside 1-16 (the import never leaves one) as 7.
        {0, 0, "15"},
        {300, 200, "15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dxf);
        TarnWriterRig rig;
        // Entry 0 of the layer table carries the colour and line type used for layer "0"; the
        // named layers start at entry 1.
        rig.translation.layers.entries[0].colour = static_cast<std::int16_t>(c.layerZeroColour);
        writeColour(rig.translation, c.dxf);
        EXPECT_EQ(rig.output(), c.written);
    }
}

// A level other than 0 is written as it stands, even 17 with two layers in the table. Level 0 is
// replaced by the position, counted from 1, of the layer whose name is exactly "0", and stays 0 if
// there is none.
TEST(TarnLevel, LevelZeroIsTheLayerNamedZero) {
    struct Case {
        std::vector<std::string> layers;
        int level;
        std::string_view written;
    };
    const Case cases[] = {
        {{"WALLS", "0", "DOORS"}, 0, ", 2"},
        {{"0"}, 0, ", 1"},
        {{"WALLS", "DOORS"}, 0, ", 0"},
        {{}, 0, ", 0"},
        {{"WALLS", "0"}, 1, ", 1"},
        {{"WALLS", "0"}, 17, ", 17"},
        {{"00", "0 "}, 0, ", 0"}, // names compare exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        TarnWriterRig rig;
        LayerTable& layers = rig.translation.layers;
        for (const std::string& name : c.layers) {
            // The count is raised before it is used as the index, so the first name lands in entry
            // 1 and the count equals the index of the last name. For WALLS, "0", DOORS the layer
            // "0" is entry 2, hence the expected ", 2".
            layers.entries[static_cast<std::size_t>(++layers.count)].name = name;
        }
        writeLevel(rig.translation, c.level);
        EXPECT_EQ(rig.output(), c.written);
    }
}

// Every integer of a statement in plain decimal: one and two digits (put
// directly) and their neighbours on both sides (by the general conversion),
// negative ones and the widest.
TEST(TarnLevel, EveryLevelInPlainDecimal) {
    struct Case {
        int level;
        std::string_view written;
    };
    // The smallest int is spelled as a subtraction because 2147483648 by itself does not fit an
    // int.
    const Case cases[] = {
        {1, ", 1"},
        {9, ", 9"},
        {10, ", 10"},
        {42, ", 42"},
        {99, ", 99"},
        {100, ", 100"},
        {101, ", 101"},
        {256, ", 256"},
        {-1, ", -1"},
        {-10, ", -10"},
        {-99, ", -99"},
        {-100, ", -100"},
        {32767, ", 32767"},
        {2147483647, ", 2147483647"},
        {-2147483647 - 1, ", -2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        TarnWriterRig rig;
        writeLevel(rig.translation, c.level);
        EXPECT_EQ(rig.output(), c.written);
    }
}

// A positive style is written unchanged and 0 becomes the line type of layer "0". Styles -1 and -2
// leave the field out altogether, so the tail has two numbers instead of three. From -3 down to
// -10 the number written is the style plus 10: -3 gives 7 and -10 gives 0. Group and member appear
// with grouping on and a group above 0; otherwise both are 0.
TEST(TarnStatementTail, StyleGroupAndMember) {
    struct Case {
        int style;
        int group;
        bool grouping;
        std::int16_t member;
        std::string_view written;
    };
    // Layer "0" has line type 4 in every case.
    const Case cases[] = {
        {3, 0, false, 1, ", 3, 0, 0\n"},   {0, 0, false, 1, ", 4, 0, 0\n"},
        {-1, 0, false, 1, ", 0, 0\n"},     {-2, 0, false, 1, ", 0, 0\n"},
        {-3, 0, false, 1, ", 7, 0, 0\n"},  {-9, 0, false, 1, ", 1, 0, 0\n"},
        {-10, 0, false, 1, ", 0, 0, 0\n"}, {-4, 0, false, 1, ", 6, 0, 0\n"},
        {2, 5, true, 1, ", 2, 5, 1\n"},    {2, 5, true, 7, ", 2, 5, 7\n"},
        {-1, 5, true, 3, ", 5, 3\n"},      {2, 5, false, 7, ", 2, 0, 0\n"},
        {2, 0, true, 7, ", 2, 0, 0\n"},    {2, -1, true, 7, ", 2, 0, 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.written));
        TarnWriterRig rig;
        rig.translation.layers.entries[0].lineTypeCode = 4;
        rig.translation.options.grouping = c.grouping;
        // The member number comes from the translation and not from the call, so it has to be set
        // before the tail is written.
        rig.translation.groupMember = c.member;
        writeStatementTail(rig.translation, c.style, c.group);
        EXPECT_EQ(rig.output(), crlf(c.written));
    }
}

// The counter of a fresh translation stands at 8 and is raised before a view is written, so the
// first number handed back is 9. Afterwards the counter equals the last number used.
TEST(TarnView, NumberedFromNineOnEachCall) {
    TarnWriterRig rig;
    std::int16_t first = 0;
    std::int16_t second = 0;
    writeView(rig.translation, quarterTurn(), first);
    Matrix3 scaled = identityMatrix();
    // Two elements off the symmetric positions pin the order of the nine values as row by row:
    // m[0][0] comes first and m[2][1], at 2 x 3 + 1 = 7 counted from 0, comes eighth. A transposed
    // matrix would put -0.5 sixth.
    scaled.m[0][0] = 2.5L;
    scaled.m[2][1] = -0.5L;
    writeView(rig.translation, scaled, second);
    EXPECT_EQ(first, 9);
    EXPECT_EQ(second, 10);
    EXPECT_EQ(rig.translation.viewCounter, 10);
    EXPECT_EQ(rig.output(),
              crlf(quarterTurnView(9) +
                   "VIEW   10, 2.500000, 0.000000, 0.000000, 0.000000, 1.000000, 0.000000, "
                   "0.000000, -0.500000, 1.000000\n"));
}

TEST(TarnLine, LinesAndPointsWithTheirAttributes) {
    struct Case {
        std::string_view name;
        DxfEntityRecord record;
        bool isPoint = false;
        int group = 0;
        std::string_view expected;
    };
    // The quarter turn maps (x, y, z) to (y, -x, z), so the ends (1, 2, 3) and (4, 5, 6) are
    // expected as (2, -1, 3) and (5, -4, 6). Colour 256 takes the colour of layer "0", here 3,
    // which is written as 10.
    DxfEntityRecord inOcs = entityWithPoints(KIND_LINE, {{1, 2, 3}, {4, 5, 6}}, 256, 3, 2);
    inOcs.hasOcs = true;
    inOcs.ocsMatrix = quarterTurn();
    DxfEntityRecord pointInOcs = entityWithPoints(KIND_POINT, {{1, 2, 3}}, 5, 1, 3);
    pointInOcs.hasOcs = true;
    pointInOcs.ocsMatrix = quarterTurn();
    // Lines and points have their world coordinates written out, so an own coordinate system needs
    // no view number in the statement. A POINT has no line type field: its record carries line
    // type 3, yet the level is followed directly by group and member.
    const Case cases[] = {
        {"line on level 0 with layer 0's line type",
         entityWithPoints(KIND_LINE, {{-1.25L, 10, 0}, {100, 0.5L, 0}}, 0, 0, 0), false, 0,
         "LINE    -1.250000, 10.000000, 0.000000, 100.000000, 0.500000, 0.000000, 10, 2, 3, 0, "
         "0\n"},
        {"line mapped through its coordinate system", inOcs, false, 0,
         "LINE    2.000000, -1.000000, 3.000000, 5.000000, -4.000000, 6.000000, 10, 3, 2, 0, 0\n"},
        {"grouped line", entityWithPoints(KIND_LINE, {{0, 0, 0}, {1, 1, 1}}, 7, 4, 2), false, 6,
         "LINE    0.000000, 0.000000, 0.000000, 1.000000, 1.000000, 1.000000, 15, 4, 2, 6, 1\n"},
        {"point without line type", entityWithPoints(KIND_POINT, {{1, 2, 3}}, 1, 2, 3), true, 0,
         "POINT   1.000000, 2.000000, 3.000000, 12, 2, 0, 0\n"},
        {"point mapped", pointInOcs, true, 4,
         "POINT   2.000000, -1.000000, 3.000000, 9, 1, 4, 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TarnWriterRig rig;
        rig.translation.options.grouping = true;
        // Layer "0" is entry 2 and has colour 3 and line type 3.
        rig.translation.layers.count = 2;
        rig.translation.layers.entries[1].name = "A";
        rig.translation.layers.entries[2].name = "0";
        // Colour and line type are set in entry 0 although the name "0" stands in entry 2. The
        // name decides the level number, entry 0 the attributes: the line with colour, level and
        // line type all 0 ends in 10, 2, 3.
        rig.translation.layers.entries[0].colour = 3;
        rig.translation.layers.entries[0].lineTypeCode = 3;
        if (c.isPoint) {
            writePoint(rig.translation, c.record, c.group);
        } else {
            writeLine(rig.translation, c.record, c.group);
        }
        EXPECT_EQ(rig.output(), crlf(c.expected));
        EXPECT_EQ(rig.translation.viewCounter, 8); // lines and points write no view
    }
}

// A radius whose magnitude is below 0.000001 is replaced by 1, while 0.000001 itself is kept. Arc
// angles are brought into one turn: -90 becomes 270, 450 becomes 90 and 720.5 becomes 0.5. An end
// angle of exactly 360 stays 360 and is not folded to 0.
TEST(TarnCircleAndArc, RadiusAnglesAndLineType) {
    struct Case {
        std::string_view name;
        DxfEntityKind kind;
        long double radius;
        long double start;
        long double end;
        std::string_view expected;
    };
    const Case cases[] = {
        {"circle", KIND_CIRCLE, 2.5L, 0, 0,
         "CIRCLE  1.000000, 2.000000, 3.000000, 2.500000, 1, 12, 2, 3, 0, 0\n"},
        {"circle of radius 0", KIND_CIRCLE, 0, 0, 0,
         "CIRCLE  1.000000, 2.000000, 3.000000, 1.000000, 1, 12, 2, 3, 0, 0\n"},
        {"circle of a near-zero radius", KIND_CIRCLE, -0.0000009L, 0, 0,
         "CIRCLE  1.000000, 2.000000, 3.000000, 1.000000, 1, 12, 2, 3, 0, 0\n"},
        {"circle of the smallest radius kept", KIND_CIRCLE, 0.000001L, 0, 0,
         "CIRCLE  1.000000, 2.000000, 3.000000, 0.000001, 1, 12, 2, 3, 0, 0\n"},
        {"arc with angles out of range, always line type 1", KIND_ARC, 2, -90, 450,
         "ARC     1.000000, 2.000000, 3.000000, 2.000000, 270.000000, 90.000000, 1, 12, 2, 1, 0, "
         "0\n"},
        {"arc of radius 0", KIND_ARC, 0, 10, 360,
         "ARC     1.000000, 2.000000, 3.000000, 1.000000, 10.000000, 360.000000, 1, 12, 2, 1, 0, "
         "0\n"},
        {"a polyline's bulge arc is an arc", KIND_POLYLINE, 0.5L, 720.5L, -0.25L,
         "ARC     1.000000, 2.000000, 3.000000, 0.500000, 0.500000, 359.750000, 1, 12, 2, 1, 0, "
         "0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TarnWriterRig rig;
        // The record has line type 3 in every case. Circles write it, arcs put 1 in its place, so
        // the two differ in that field for the same input.
        DxfEntityRecord record = entityWithPoints(c.kind, {{1, 2, 3}}, 1, 2, 3);
        // Group 40 holds the radius, groups 50 and 51 the start and end angles in degrees. The
        // circle cases leave both angles at 0, and no angle shows up in their statements.
        record.group40 = c.radius;
        record.group50 = c.start;
        record.group51 = c.end;
        writeCircleOrArc(rig.translation, record, 0);
        EXPECT_EQ(rig.output(), crlf(c.expected));
    }
}

// The first extruded circle writes VIEW 9 and names it; the centre stays in
// its own coordinates; the next extruded entity gets 10, a plain one view 1.
TEST(TarnCircleAndArc, ExtrusionWritesAViewFirst) {
    TarnWriterRig rig;
    DxfEntityRecord circle = entityWithPoints(KIND_CIRCLE, {{1, 2, 3}}, 1, 2, 1);
    circle.group40 = 4;
    circle.hasOcs = true;
    circle.ocsMatrix = quarterTurn();
    // The arc keeps the matrix of the circle, and still a second VIEW with the same nine values is
    // expected: equal matrices do not share a view.
    DxfEntityRecord arc = circle;
    arc.entityKind = KIND_ARC;
    arc.group50 = 0;
    arc.group51 = 90;
    DxfEntityRecord plain = circle;
    plain.hasOcs = false;

    // The order of the calls fixes the numbers, because each extruded entity takes the next value
    // of the counter. The plain circle comes last to show that the views written before it do not
    // carry over: it names view 1 again.
    writeCircleOrArc(rig.translation, circle, 0);
    writeCircleOrArc(rig.translation, arc, 0);
    writeCircleOrArc(rig.translation, plain, 0);
    EXPECT_EQ(rig.output(),
              crlf(quarterTurnView(9) +
                   "CIRCLE  1.000000, 2.000000, 3.000000, 4.000000, 9, 12, 2, 1, 0, 0\n" +
                   quarterTurnView(10) +
                   "ARC     1.000000, 2.000000, 3.000000, 4.000000, 0.000000, 90.000000, 10, 12, "
                   "2, 1, 0, 0\n"
                   "CIRCLE  1.000000, 2.000000, 3.000000, 4.000000, 1, 12, 2, 1, 0, 0\n"));
    EXPECT_EQ(circle.viewNumber, 1); // the caller's record keeps its view
}

// A drawing of many extruded entities: the statement names the view just
// written, also beyond the 16 bits of a record's view number.
TEST(TarnCircleAndArc, ViewNumbersPastSixteenBits) {
    TarnWriterRig rig;
    // The next number, 40001, is above 32767, the largest signed 16-bit value. Had it passed
    // through such a field, the statement would name view -25535 and no longer match the VIEW line
    // before it.
    rig.translation.viewCounter = 40000;
    DxfEntityRecord circle = entityWithPoints(KIND_CIRCLE, {{0, 0, 0}}, 1, 1, 1);
    circle.group40 = 1;
    circle.hasOcs = true;
    circle.ocsMatrix = quarterTurn();
    writeCircleOrArc(rig.translation, circle, 0);
    EXPECT_EQ(rig.output(),
              crlf(quarterTurnView(40001) +
                   "CIRCLE  0.000000, 0.000000, 0.000000, 1.000000, 40001, 12, 1, 1, 0, 0\n"));
}

// The text stands between backquotes with a line end before the closing one. Blanks at its end are
// removed, those at the start stay, and a text left empty is written as one blank. The style field
// comes from the font code: negative codes add 10, so -4 gives 6 and -10 gives 0, and code 1 is
// written as 1.
TEST(TarnText, TwoLinesWithTheFontAsStyle) {
    struct Case {
        std::string_view name;
        std::string text;
        std::int16_t fontCode;
        int group;
        std::string_view expected;
    };
    const Case cases[] = {
        {"trailing blanks removed, version D Box", "AB  ", -9, 0,
         "TEXT    1.500000, -2.000000, `AB\n"
         "`, 30.000000, 2.500000, 0.930000, 1, 15, 2, 1, 0, 0\n"},
        {"version C Box", "AB", -10, 0,
         "TEXT    1.500000, -2.000000, `AB\n"
         "`, 30.000000, 2.500000, 0.930000, 1, 15, 2, 0, 0, 0\n"},
        {"no font chosen", "AB", 1, 0,
         "TEXT    1.500000, -2.000000, `AB\n"
         "`, 30.000000, 2.500000, 0.930000, 1, 15, 2, 1, 0, 0\n"},
        {"empty text as one blank, grouped", "", -4, 3,
         "TEXT    1.500000, -2.000000, ` \n"
         "`, 30.000000, 2.500000, 0.930000, 1, 15, 2, 6, 3, 1\n"},
        {"blanks only", "   ", -5, 0,
         "TEXT    1.500000, -2.000000, ` \n"
         "`, 30.000000, 2.500000, 0.930000, 1, 15, 2, 5, 0, 0\n"},
        {"converted", " 45%%d `x`  ", -8, 0,
         "TEXT    1.500000, -2.000000, ` 45\xF8 'x'\n"
         "`, 30.000000, 2.500000, 0.930000, 1, 15, 2, 2, 0, 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TarnWriterRig rig;
        rig.translation.options.grouping = true;
        rig.translation.options.textFontCode = c.fontCode;
        // The z value 7 and the line type 3 are there to be ignored: TEXT has two coordinates, and
        // its style field follows the font code.
        DxfEntityRecord record = entityWithPoints(KIND_TEXT, {{1.5L, -2, 7}}, 7, 2, 3);
        record.textValue = c.text;
        record.group50 = 30;
        record.group40 = 2.5L;
        // A width factor of 1 is written as 0.93, so the factor is scaled by 0.93 on its way out.
        record.group41 = 1;
        writeText(rig.translation, record, c.group);
        EXPECT_EQ(rig.output(), crlf(c.expected));
        // Trimming and converting must work on a copy, since the caller's record has to keep its
        // text as it was read.
        EXPECT_EQ(record.textValue, c.text);
    }
}

// The factor 2 gives 2 x 0.93 = 1.86. The rotation of -15 is written as it is, unlike the angles
// of an arc, which are brought into the range of one turn. The VIEW line has to come before the
// TEXT that names it.
TEST(TarnText, WidthFactorAndTheViewOfAnExtrudedText) {
    TarnWriterRig rig;
    rig.translation.options.textFontCode = -9;
    DxfEntityRecord record = entityWithPoints(KIND_TEXT, {{0, 0, 0}}, 1, 1, 1);
    record.textValue = "NOTE";
    record.group50 = -15;
    record.group40 = 0.25L;
    record.group41 = 2;
    record.hasOcs = true;
    record.ocsMatrix = quarterTurn();
    writeText(rig.translation, record, 0);
    EXPECT_EQ(rig.output(), crlf(quarterTurnView(9) + "TEXT    0.000000, 0.000000, `NOTE\n"
                                                      "`, -15.000000, 0.250000, 1.860000, 9, 12, "
                                                      "1, 1, 0, 0\n"));
}

// Sequences are taken from left to right and their results are not scanned again. "%%%%%d" splits
// into "%%%", a percent sign, and "%%d", the degree sign. An unknown letter after "%%" vanishes
// together with the two signs, while a single percent sign stays. Backquotes become apostrophes,
// also when they come from a code as in %%096, because a backquote ends the text in a TEXT
// statement.
TEST(ConvertText, ControlSequencesAndSigns) {
    struct Case {
        std::string input;
        std::string output;
    };
    // Some literals are split in two because a hexadecimal escape takes in all hex digits that
    // follow: "\xAF10" would be read as one escape. For %%nnn up to three digits are taken, so
    // %%0651 is code 65 followed by the character 1.
    const Case cases[] = {
        {"", " "},
        {"45%%d", "45\xF8"},
        {"%%D", "\xF8"},
        {"%%C10", "\xAE\xAF"
                  "10"},
        {"%%c", "\xAE\xAF"},
        {"5%%p0.1", "5\xF1"
                    "0.1"},
        {"%%P", "\xF1"},
        {"100%%%", "100%"},
        {"a%%ub%%Uc%%od%%Oe", "abcde"},
        {"%%065", "A"},
        {"%%65x", "Ax"},
        {"%%0651", "A1"}, // three digits at most
        {"%%126", "~"},
        {"%%127", "\xF8"},
        {"%%128", "\xF1"},
        {"%%129", "\xAE\xAF"},
        {"x%%130y", "xy"},
        {"x%%200y", "xy"},
        {"x%%999y", "xy"},
        {"%%037", "%"},
        {"%%37d", "%d"}, // a percent sign from its code starts no sequence
        {"%%096", "'"},
        {"%%32", " "},
        {"a%", "a%"},
        {"%", "%"},
        {"50% off", "50% off"},
        {"%d", "%d"},
        {"%%%%%d", "%\xF8"},
        {"%%%%", "%%"}, // "%%%" is a percent sign, the last one stands alone
        {"x%%qy", "xy"},
        {"x%%", "x"},
        {"%%", ""},
        {"it`s", "it's"},
        {"``", "''"},
        {"\xE9t\xE9", "\xE9t\xE9"}, // other code page 437 characters stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // convertText changes its argument in place, so each case works on a copy.
        std::string text = c.input;
        convertText(text);
        EXPECT_EQ(text, c.output);
    }
}

// Control codes would end the TEXT statement's line (10, 13) or are no
// text at all: %%nnn below 32 is dropped like the codes of 130 and more.
TEST(ConvertText, ControlCodesAreDropped) {
    // The last entry is a code of one digit, which the letter b behind it ends. With "013" the
    // input is "a%%013b", and the carriage return it stands for must not get into the text.
    for (const std::string_view code : {"000", "009", "010", "013", "026", "028", "031", "1"}) {
        SCOPED_TRACE(std::string(code));
        std::string text = "a%%" + std::string(code) + "b";
        convertText(text);
        EXPECT_EQ(text, "ab");
    }
}

// A full text of 79 characters loses nothing when a sequence in it becomes
// a shorter sign; a longer text is cut at 79.
TEST(ConvertText, SeventyNineCharacters) {
    // 38 + 3 + 38 characters make exactly 79. The three characters of the sequence shrink to two,
    // so the result has 78 and the last b must still be there.
    std::string full = std::string(38, 'a') + "%%c" + std::string(38, 'b');
    ASSERT_EQ(full.size(), 79U);
    convertText(full);
    EXPECT_EQ(full, std::string(38, 'a') + "\xAE\xAF" + std::string(38, 'b'));

    // Here the sequence takes up the characters 77 to 79. It has to be recognised whole at the
    // very end of a full text, leaving 76 + 1 = 77 characters.
    std::string endsInSequence = std::string(76, 'a') + "%%d";
    convertText(endsInSequence);
    EXPECT_EQ(endsInSequence, std::string(76, 'a') + "\xF8");

    std::string tooLong(85, 'x');
    convertText(tooLong);
    EXPECT_EQ(tooLong, std::string(79, 'x'));
}

// The record of a polygon test: a face of the kind with four corners.
DxfEntityRecord face(DxfEntityKind kind,
                     std::initializer_list<Corner> corners,
                     std::int16_t colour = 1,
                     std::int16_t lineType = 1) {
    // The level is fixed at 2, which is the number after the second colour in the POLYGON
    // statements expected below.
    return entityWithPoints(kind, corners, colour, 2, lineType);
}

// A corner that lies within 0.000001 of one already kept is dropped, in z as well as in x and y,
// and corner 4 is also compared with corner 1. The array size is three times the corners left, 9
// or 12. POLYGON starts with 2 for a filled SOLID or TRACE and with 1 for an outline, then gives
// colour, corner count, array name and colour again before the usual tail.
TEST(TarnPolygon, DistinctCornersFillAndWrapping) {
    struct Case {
        std::string_view name;
        DxfEntityRecord record;
        bool fillMode;
        std::string_view expected;
    };
    // Polygon corners are mapped like the ends of a line, without a VIEW: (1, 2, 0) becomes (2,
    // -1, 0) and (0, 2, 3) becomes (2, 0, 3).
    DxfEntityRecord inOcs = face(KIND_3DFACE, {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 3}});
    inOcs.hasOcs = true;
    inOcs.ocsMatrix = quarterTurn();
    // The column is counted without the comma and blank after a value. Six blanks, "10.000000, "
    // with 11 characters and five times "0.000000, " with 10 make 67, so a seventh value of 8 ends
    // at column 75 and stays. With 100 in front it would end at 76 and moves down. The comma and
    // blank remain at the end of the broken line.
    const Case cases[] = {
        {"solid with corners 3 and 4 equal",
         face(KIND_SOLID, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}}), true,
         "ARRAY POLYDAT[9]={\n"
         "      0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000, 1.000000, \n"
         "      1.000000, 0.000000\n"
         "}\n"
         "POLYGON 2, 12, 3, POLYDAT, 12, 2, 1, 0, 0\n"},
        {"solid with fill mode off", face(KIND_SOLID, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}}),
         false,
         "ARRAY POLYDAT[9]={\n"
         "      0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000, 1.000000, \n"
         "      1.000000, 0.000000\n"
         "}\n"
         "POLYGON 1, 12, 3, POLYDAT, 12, 2, 1, 0, 0\n"},
        {"trace, the first corner repeated by the second (within 0.000001)",
         face(KIND_TRACE, {{5, 5, 0}, {5.0000004L, 5, 0}, {6, 5, 0}, {6, 6, 0}}, 3, 2), true,
         "ARRAY POLYDAT[9]={\n"
         "      5.000000, 5.000000, 0.000000, 6.000000, 5.000000, 0.000000, 6.000000, \n"
         "      6.000000, 0.000000\n"
         "}\n"
         "POLYGON 2, 10, 3, POLYDAT, 10, 2, 2, 0, 0\n"},
        {"3DFACE always outline; a value that ends at column 75 stays on its line",
         face(KIND_3DFACE, {{10, 0, 0}, {0, 0, 0}, {0, 2, 0}, {3, 4, 0}}), true,
         "ARRAY POLYDAT[12]={\n"
         "      10.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, \n"
         "      2.000000, 0.000000, 3.000000, 4.000000, 0.000000\n"
         "}\n"
         "POLYGON 1, 12, 4, POLYDAT, 12, 2, 1, 0, 0\n"},
        {"one that would end at column 76 starts the next line",
         face(KIND_3DFACE, {{100, 0, 0}, {0, 0, 0}, {0, 2, 0}, {3, 4, 0}}), true,
         "ARRAY POLYDAT[12]={\n"
         "      100.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, \n"
         "      0.000000, 2.000000, 0.000000, 3.000000, 4.000000, 0.000000\n"
         "}\n"
         "POLYGON 1, 12, 4, POLYDAT, 12, 2, 1, 0, 0\n"},
        {"values of different widths",
         face(KIND_SOLID,
              {{1234.5L, -12.25L, 0}, {2000, -12.25L, 0}, {2000, 100, 5}, {1234.5L, 100, 5}}, 256,
              0),
         true,
         "ARRAY POLYDAT[12]={\n"
         "      1234.500000, -12.250000, 0.000000, 2000.000000, -12.250000, 0.000000, \n"
         "      2000.000000, 100.000000, 5.000000, 1234.500000, 100.000000, 5.000000\n"
         "}\n"
         "POLYGON 2, 4, 4, POLYDAT, 4, 2, 3, 0, 0\n"},
        {"corners mapped through the coordinate system", inOcs, true,
         "ARRAY POLYDAT[12]={\n"
         "      0.000000, 0.000000, 0.000000, 0.000000, -1.000000, 0.000000, 2.000000, \n"
         "      -1.000000, 0.000000, 2.000000, 0.000000, 3.000000\n"
         "}\n"
         "POLYGON 1, 12, 4, POLYDAT, 12, 2, 1, 0, 0\n"},
        {"a triangle whose corner 4 repeats corner 1",
         face(KIND_SOLID, {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 0, 0.0000001L}}), true,
         "ARRAY POLYDAT[9]={\n"
         "      0.000000, 0.000000, 0.000000, 4.000000, 0.000000, 0.000000, 4.000000, \n"
         "      3.000000, 0.000000\n"
         "}\n"
         "POLYGON 2, 12, 3, POLYDAT, 12, 2, 1, 0, 0\n"},
        {"corners 0.000002 apart are distinct",
         face(KIND_3DFACE, {{0, 0, 0}, {0, 0, 0.000002L}, {1, 1, 0}, {1, 0, 0}}), true,
         "ARRAY POLYDAT[12]={\n"
         "      0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000002, 1.000000, \n"
         "      1.000000, 0.000000, 1.000000, 0.000000, 0.000000\n"
         "}\n"
         "POLYGON 1, 12, 4, POLYDAT, 12, 2, 1, 0, 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TarnWriterRig rig;
        rig.translation.options.fillMode = c.fillMode;
        // The case with colour 256 and line type 0 draws on these two: colour 2 is written as 4 in
        // both colour fields, and the style becomes 3.
        rig.translation.layers.entries[0].colour = 2;
        rig.translation.layers.entries[0].lineTypeCode = 3;
        writePolygon(rig.translation, c.record, 0);
        EXPECT_EQ(rig.output(), crlf(c.expected));
    }
}

TEST(TarnPolygon, GroupedPolygonCarriesGroupAndMember) {
    TarnWriterRig rig;
    rig.translation.options.grouping = true;
    rig.translation.groupMember = 4;
    // Fill mode is not set here, so the leading 2 of the expected POLYGON relies on a fresh
    // translation having it on. The last two numbers are group 2 from the call and member 4 from
    // the translation.
    writePolygon(rig.translation, face(KIND_SOLID, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}),
                 2);
    EXPECT_EQ(rig.output(),
              crlf("ARRAY POLYDAT[12]={\n"
                   "      0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000, 1.000000, \n"
                   "      1.000000, 0.000000, 0.000000, 1.000000, 0.000000\n"
                   "}\n"
                   "POLYGON 2, 12, 4, POLYDAT, 12, 2, 1, 2, 4\n"));
}

// Statements are made in place in the target's buffer: one that does not
// fit behind the bytes waiting there goes out whole after them, so a long
// run of statements of several lengths (a POLYDAT of three lines, a TEXT of
// two) reads the same as each statement on its own.
TEST(TarnStatements, WholeAcrossTheTargetsBufferBoundaries) {
    TarnWriterRig rig;
    rig.translation.options.fillMode = true;
    const DxfEntityRecord line = entityWithPoints(KIND_LINE, {{0, 0, 0}, {1, 2.5L, -3}});
    // Colour 256 and line type 0 make this statement read the layer table as well, which gives the
    // 4 and the 3 in its expected text.
    const DxfEntityRecord solid = face(
        KIND_SOLID, {{1234.5L, -12.25L, 0}, {2000, -12.25L, 0}, {2000, 100, 5}, {1234.5L, 100, 5}},
        256, 0);
    DxfEntityRecord text = entityWithPoints(KIND_TEXT, {{1.5L, -2, 7}}, 7, 2, 3);
    text.textValue = " 45%%d `x`  ";
    text.group50 = 30;
    text.group40 = 2.5L;
    text.group41 = 1;
    rig.translation.options.textFontCode = -8;
    rig.translation.layers.entries[0].colour = 2;
    rig.translation.layers.entries[0].lineTypeCode = 3;

    const std::string lineText = "LINE    0.000000, 0.000000, 0.000000, 1.000000, 2.500000, "
                                 "-3.000000, 12, 2, 1, 0, 0\n";
    const std::string solidText =
        "ARRAY POLYDAT[12]={\n"
        "      1234.500000, -12.250000, 0.000000, 2000.000000, -12.250000, 0.000000, \n"
        "      2000.000000, 100.000000, 5.000000, 1234.500000, 100.000000, 5.000000\n"
        "}\n"
        "POLYGON 2, 4, 4, POLYDAT, 4, 2, 3, 0, 0\n";
    const std::string textText = "TEXT    1.500000, -2.000000, ` 45\xF8 'x'\n"
                                 "`, 30.000000, 2.500000, 0.930000, 1, 15, 2, 2, 0, 0\n";
    std::string expected;
    // The expected text counts one byte for each line end and the target receives two, so more
    // than three buffers' worth is written. The unequal lengths let the boundaries fall inside
    // different statements.
    while (expected.size() < 3 * TextWriter::BUFFER_SIZE) {
        writeLine(rig.translation, line, 0);
        writePolygon(rig.translation, solid, 0);
        writeText(rig.translation, text, 0);
        expected += lineText + solidText + textText;
    }
    EXPECT_EQ(rig.output(), crlf(expected));
}

// Versions A and B write the edges as lines. C and D write a polygon, except when fewer than three
// corners are distinct: then they fall back to lines as well. An edge whose two ends are equal is
// left out, so four equal corners produce no output in either way.
TEST(TarnFourPointEntity, PolygonOrOneLinePerDistinctEdge) {
    const std::string square12 = "LINE    0.000000, 0.000000, 0.000000, 1.000000, 0.000000, "
                                 "0.000000, 12, 2, 1, 0, 0\n";
    const std::string square23 = "LINE    1.000000, 0.000000, 0.000000, 1.000000, 1.000000, "
                                 "0.000000, 12, 2, 1, 0, 0\n";
    const std::string square34 = "LINE    1.000000, 1.000000, 0.000000, 0.000000, 1.000000, "
                                 "0.000000, 12, 2, 1, 0, 0\n";
    // The closing edge runs from corner 4 back to corner 1. Together the four lines go once round
    // the square in corner order.
    const std::string square41 = "LINE    0.000000, 1.000000, 0.000000, 0.000000, 0.000000, "
                                 "0.000000, 12, 2, 1, 0, 0\n";
    const std::string squarePolygon =
        "ARRAY POLYDAT[12]={\n"
        "      0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000, 1.000000, \n"
        "      1.000000, 0.000000, 0.000000, 1.000000, 0.000000\n"
        "}\n"
        "POLYGON 1, 12, 4, POLYDAT, 12, 2, 1, 0, 0\n";
    // With corners 3 and 4 equal the edge between them has no length and is skipped. The last line
    // still starts at corner 4, which is the same point as corner 3, so the outline is closed.
    const std::string triangleLines =
        "LINE    0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000, 12, 2, 1, 0, 0\n"
        "LINE    1.000000, 0.000000, 0.000000, 1.000000, 1.000000, 0.000000, 12, 2, 1, 0, 0\n"
        "LINE    1.000000, 1.000000, 0.000000, 0.000000, 0.000000, 0.000000, 12, 2, 1, 0, 0\n";
    const std::string trianglePolygon =
        "ARRAY POLYDAT[9]={\n"
        "      0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000, 1.000000, \n"
        "      1.000000, 0.000000\n"
        "}\n"
        "POLYGON 1, 12, 3, POLYDAT, 12, 2, 1, 0, 0\n";
    const DxfEntityRecord square = face(KIND_3DFACE, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    const DxfEntityRecord triangle =
        face(KIND_3DFACE, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}});
    // Edges 1-2 and 3-4 have no length here, while 2-3 and 4-1 join the same two points in
    // opposite directions. Both are written, so the segment is expected twice.
    const DxfEntityRecord twoPairs =
        face(KIND_3DFACE, {{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {1, 1, 0}});
    const DxfEntityRecord allEqual =
        face(KIND_3DFACE, {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}});
    // Corners 3 and 4 only near each other: exactly distinct, so a polygon,
    // whose corner count takes them as one.
    const DxfEntityRecord nearTriangle =
        face(KIND_3DFACE, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1.0000004L, 0}});

    struct Case {
        std::string_view name;
        TarnVersion version;
        DxfEntityRecord record;
        std::string expected;
    };
    const Case cases[] = {
        {"version A square", TarnVersion::A, square, square12 + square23 + square34 + square41},
        {"version B square", TarnVersion::B, square, square12 + square23 + square34 + square41},
        {"version C square", TarnVersion::C, square, squarePolygon},
        {"version D square", TarnVersion::D, square, squarePolygon},
        {"version B triangle", TarnVersion::B, triangle, triangleLines},
        {"version D triangle", TarnVersion::D, triangle, trianglePolygon},
        {"version C near triangle", TarnVersion::C, nearTriangle, trianglePolygon},
        {"version C two pairs", TarnVersion::C, twoPairs,
         "LINE    0.000000, 0.000000, 0.000000, 1.000000, 1.000000, 0.000000, 12, 2, 1, 0, 0\n"
         "LINE    1.000000, 1.000000, 0.000000, 0.000000, 0.000000, 0.000000, 12, 2, 1, 0, 0\n"},
        {"version A all equal", TarnVersion::A, allEqual, ""},
        {"version D all equal", TarnVersion::D, allEqual, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TarnWriterRig rig;
        // The version is read from the options of the translation, so it has to be set before the
        // call.
        rig.translation.options.tarnVersion = c.version;
        writeFourPointEntity(rig.translation, c.record, 0);
        EXPECT_EQ(rig.output(), crlf(c.expected));
    }
}

// The edge lines go through writeLine: mapped by the coordinate system,
// with the face's line type and group.
TEST(TarnFourPointEntity, EdgeLinesInTheFacesCoordinateSystem) {
    TarnWriterRig rig;
    rig.translation.options.tarnVersion = TarnVersion::A;
    rig.translation.options.grouping = true;
    // The turn maps the three distinct corners to (0, 0), (0, -2) and (1, -2). Corner 4 repeats
    // corner 3, which leaves three lines. Colour 5 is written as 9, and line type 4 is passed on
    // unchanged.
    DxfEntityRecord solid = face(KIND_SOLID, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 1, 0}}, 5, 4);
    solid.hasOcs = true;
    solid.ocsMatrix = quarterTurn();
    writeFourPointEntity(rig.translation, solid, 3);
    // All three lines carry group 3 and member 1: writing the edges of a face does not advance the
    // member number. No VIEW line is expected, since the coordinates are already mapped.
    EXPECT_EQ(rig.output(),
              crlf("LINE    0.000000, 0.000000, 0.000000, 0.000000, -2.000000, 0.000000, 9, 2, 4, "
                   "3, 1\n"
                   "LINE    0.000000, -2.000000, 0.000000, 1.000000, -2.000000, 0.000000, 9, 2, 4, "
                   "3, 1\n"
                   "LINE    1.000000, -2.000000, 0.000000, 0.000000, 0.000000, 0.000000, 9, 2, 4, "
                   "3, 1\n"));
}

} // namespace
} // namespace zentrav
