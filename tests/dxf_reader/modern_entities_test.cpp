// The entity kinds of later DXF releases: the MTEXT text stripped of its
// formatting and laid out line by line, LWPOLYLINEs and LEADERs as the
// classic polylines and solids the translation writes, the groups and
// sections of later releases read past without a message, and the count of
// the kinds left out.

#include "dxf_reader/dxf_groups.h"
#include "dxf_reader/dxf_to_tarn.h"
#include "dxf_reader/entities.h"
#include "dxf_reader/modern_entities.h"
#include "dxf_reader/mtext.h"
#include "dxf_reader/tables_import.h"
#include "support/shell_fixture.h"
#include "tarn_writer/translation.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

using Messages = std::vector<std::string>;
using Lines = std::vector<std::string>;
using DroppedKinds = std::vector<std::pair<std::string, std::int64_t>>;

// The value is a view, so its text must live until groups() has copied it; the string literals and
// the local strings passed in these tests do.
struct Group {
    int code;
    std::string_view value;
};

// Groups as DXF text with LF line ends.
std::string groups(std::initializer_list<Group> list) {
    std::string text;
    for (const Group& group : list) {
        // Sixteen bytes hold a 32-bit int at its longest: eleven characters, the LF and the
        // closing zero make thirteen, so snprintf does not cut a code short.
        char code[16];
        // The code is right-aligned in three columns, so 8 becomes "  8" and 62 becomes " 62".
        // Extended data codes such as 1001 are wider than the field and come out whole in four
        // columns.
        std::snprintf(code, sizeof code, "%3d\n", group.code);
        text += code;
        // The value goes in as it stands. An LF inside it would be read as the start of the next
        // group, so values must be single lines; an empty value still gets its own line, which
        // keeps code and value in step.
        text += group.value;
        text += '\n';
    }
    return text;
}

// The group 0 that starts an entity is written here, so the list holds what follows it. Without a
// list the result is the two lines of the name group alone, and results can be joined one after
// another into a section.
std::string entity(std::string_view name, std::initializer_list<Group> list = {}) {
    return "  0\n" + std::string(name) + "\n" + groups(list);
}

// text with every LF made CR LF.
std::string crlf(std::string_view text) {
    std::string result;
    for (const char character : text) {
        // A CR is put before each LF whether or not one is already there, so the expected texts
        // passed in must have bare LF ends; "\r\n" would become "\r\r\n".
        if (character == '\n') {
            result += '\r';
        }
        result += character;
    }
    return result;
}

// A translation reset with the font chosen (Box, version D), the target
// OUT.TRN open and the messages collected.
struct ModernRig {
    // Members are set up in the order they are declared, and the next one takes its shell from
    // this fixture, so the fixture has to stay first.
    ShellFixture fixture;
    DxfToTarnTranslation translation{.shell = fixture.shell};
    Messages messages;

    // The echo set up below captures this rig by its address. A copied or moved rig would go on
    // collecting into the old object, so each test builds its own rig in place.
    ModernRig() {
        initDxfImport(translation);
        // Chosen after initDxfImport, so that the reset cannot overwrite it.
        translation.options.textFontCode = -9;
        fixture.shell.targetText.open(fixture.files.create("OUT.TRN"), "OUT.TRN");
        // Messages are kept as "number. text", the form in which the tests compare them, for
        // example "21. Invalid entity (IMAGE) in Entity Section".
        fixture.shell.messageEcho = [this](int number, const std::string& text) {
            messages.push_back(std::to_string(number) + ". " + text);
        };
    }
    // The ENTITIES section of entities translated; the target written.
    std::string run(std::string_view entities) {
        // The caller passes bare entities with no SECTION or ENTITIES groups in front, because
        // translateEntities is called directly as if the section's opening had been read. The
        // ENDSEC and EOF added here end the section and leave one group to check behind it.
        fixture.shell.sourceText.openText(std::string(entities) + "  0\nENDSEC\n  0\nEOF\n",
                                          "TEST.DXF");
        translateEntities(translation);
        // The next group must be the 0 / EOF pair. This fails if the translation stops before
        // ENDSEC or reads beyond it, which would put a following section out of step.
        EXPECT_EQ(readGroupCode(fixture.shell.sourceText), 0);
        EXPECT_EQ(readName(fixture.shell.sourceText), "EOF");
        // The target is closed before its bytes are fetched, so that the whole text has reached
        // the file.
        fixture.shell.targetText.close();
        // A file that exists but is empty gives "", while a missing one gives the marker, so a
        // test that expects "" also proves that the target was created.
        return fixture.files.fileBytes("OUT.TRN").value_or("<no OUT.TRN>");
    }
};

// ---- the MTEXT text

TEST(MTextLines, FormattingCodesStrippedAndLinesBroken) {
    struct Case {
        std::string_view name;
        std::string_view contents;
        Lines lines;
    };
    const Case cases[] = {
        {"plain", "plain", {"plain"}},
        {"empty", "", {""}},
        {"paragraphs", "a\\Pb\\P", {"a", "b", ""}},
        {"dimension text and column break", "12\\Xabove\\Nnext", {"12", "above", "next"}},
        {"alignment", "\\A1;3'-1\"", {"3'-1\""}},
        {"font in a group", "{\\fArial|b1|i0|c0|p34;Bold} text", {"Bold text"}},
        {"old font, height, width", "\\FROMANS;\\H2.5x;Big\\W0.8;Narrow", {"BigNarrow"}},
        {"colours", "\\C1;Red\\c16711680;True", {"RedTrue"}},
        {"tracking, obliquing, paragraph", "\\T1.2;\\Q15;\\pxqc;x", {"x"}},
        {"underline, overline, strike",
         "\\LUnder\\l \\OOver\\o \\KStrike\\k",
         {"Under Over Strike"}},
        {"stack with /", "1\\S1/2;\"", {"11/2\""}},
        {"stack with ^ and #", "\\S+0.1^-0.1; \\S3#4;", {"+0.1/-0.1 3/4"}},
        {"stack of one part", "m\\S2^;", {"m2"}},
        {"stack with formatting inside", "\\S{\\H0.5x;1}/2;", {"1/2"}},
        {"non-breaking space", "a\\~b", {"a b"}},
        {"escaped backslash and braces", "\\\\ \\{x\\}", {"\\ {x}"}},
        {"escaped backslash before P", "C:\\\\Pa", {"C:\\Pa"}},
        {"character escapes kept", "\\U+00E9t\\M+18140", {"\\U+00E9t\\M+18140"}},
        {"percent sequences kept", "%%d5 %%c", {"%%d5 %%c"}},
        {"carets", "a^Jb^Ic^ d", {"a", "b c^d"}},
        {"tab", "a\tb", {"a b"}},
        {"code without its semicolon loses only itself", "\\H2.5", {"2.5"}},
        {"unknown escape", "\\z\\;", {"z;"}},
        {"backslash at the end", "ab\\", {"ab"}},
    };
    for (const Case& c : cases) {
        // The trace adds the case's name to a failure, since the two compared lists alone do not
        // show which row of the table they came from.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mtextLines(c.contents), c.lines);
    }
}

// The length counts characters as they appear in the drawing, not bytes. It is a different measure
// from the limit that linePieces takes, which counts the stored text.
TEST(MTextLines, ShownLengthCountsEscapesAndSequencesOnce) {
    struct Case {
        std::string_view line;
        std::size_t shown;
    };
    // "\U+00E9t" is eight bytes but shows two characters. In "%%1275" the sequence takes three
    // digits, so the 5 is a character of its own and the result is 2. "%%u" switches underlining
    // and shows nothing, leaving 1 for "%%uA%%u". In "\xE9t\xE9" the first byte could begin a
    // UTF-8 sequence, but the t does not continue it, so each byte counts as one character: 3.
    const Case cases[] = {
        {"", 0},          {"ABCD", 4},   {"\\U+00E9t", 2}, {"\\M+18140x", 2},
        {"\\U+00G9", 7},                                                       // not an escape
        {"%%d5", 2},      {"%%1275", 2}, {"%%uA%%u", 1},   {"caf\xC3\xA9", 4}, // UTF-8
        {"caf\xE9", 4}, // one byte of a code page
        {"\xE9t\xE9", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line));
        EXPECT_EQ(shownLength(c.line), c.shown);
    }
}

// A piece that holds half an escape would show as stray characters, so a cut moves back to the
// start of an escape, a %% sequence or a UTF-8 character that would cross the limit.
TEST(MTextLines, LongLinesCutAtBlanksNeverInsideAnEscape) {
    struct Case {
        std::string_view name;
        std::string_view line;
        Lines pieces;
    };
    // The limit of ten is in stored bytes. "ab \U+00E9\U+00E9" shows only five characters but is
    // 17 bytes long: it is cut at the blank after "ab", and the remaining 14 bytes are cut between
    // the two escapes of seven. The blank at a cut is dropped. "abcdefghi" with a two-byte UTF-8
    // character would be eleven bytes, so that character moves to the next piece whole.
    const Case cases[] = {
        {"fits", "abcdefghij", {"abcdefghij"}},
        {"empty", "", {""}},
        {"at the last blank", "aaaa bbbb cccc", {"aaaa bbbb", "cccc"}},
        {"no blank", "abcdefghijkl", {"abcdefghij", "kl"}},
        {"escapes whole", "ab \\U+00E9\\U+00E9", {"ab", "\\U+00E9", "\\U+00E9"}},
        {"sequence whole", "abcdefgh%%127", {"abcdefgh", "%%127"}},
        {"UTF-8 whole", "abcdefghi\xC3\xA9", {"abcdefghi", "\xC3\xA9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(linePieces(c.line, 10), c.pieces);
    }
}

// ---- MTEXT placement

struct TextPlaced {
    long double x;
    long double y;
    long double rotation;
    long double height;
    std::string text;
};

// Runs one MTEXT through translateMText without a target to compare, and gathers what would be
// written. The callback runs once for each TEXT, with that line's data in the shared record.
std::vector<TextPlaced> placedTexts(const DxfGroupList& list) {
    ModernRig rig;
    std::vector<TextPlaced> texts;
    DxfEntityRecord record;
    translateMText(rig.translation, list, record, [&record, &texts] {
        // The record must already be turned into a TEXT when the callback runs, because code that
        // writes the entity chooses by its kind.
        EXPECT_EQ(record.entityKind, KIND_TEXT);
        // The values are copied out at once, as the same record is handed to the callback for
        // every line and the next line replaces its contents.
        texts.push_back(TextPlaced{value(record.pointX[1]), value(record.pointY[1]),
                                   value(record.group50), value(record.group40), record.textValue});
    });
    return texts;
}

// Lines 5/3 x 2 apart for height 2 (line spacing factor 1); a line's width
// estimated as 0.93 x height x its characters; the block from the top of
// its first line's capitals (one height above its base line) to the base
// line of its last.
TEST(MTextPlacement, AttachmentPointToEachLinesLowerLeft) {
    // The distance between base lines for height 2 and spacing factor 1: 5/3 x 2 = 3.333333. The
    // case with factor 1.5 multiplies it to 5.
    const long double pitch = 10.0L / 3.0L;
    struct Case {
        std::string_view name;
        DxfGroupList groups;
        std::vector<TextPlaced> texts;
    };
    // In the middle right case the block is 2 + 5 = 7 high, so the base lines lie at 3.5 - 2 = 1.5
    // and 1.5 - 5 = -3.5; each line is set back by its own width, 3.72 and 7.44. In the direction
    // case the text runs upwards, so its width 1.86 comes off y and its height 1 is added to x:
    // (6, 3.14). With extrusion (0, 0, -1) the entity's x axis is the world's reversed, so x 10
    // becomes -10 and direction (1, 0, 0) becomes 180 degrees.
    const std::vector<Case> cases{
        {"bottom left, two lines",
         {{10, "10"}, {20, "20"}, {40, "2"}, {71, "7"}, {1, "AB\\PC"}},
         {{10, 20 + pitch, 0, 2, "AB"}, {10, 20, 0, 2, "C"}}},
        {"top left by default, an empty line keeps its place",
         {{10, "0"}, {20, "0"}, {40, "2"}, {1, "A\\P\\PB"}},
         {{0, -2, 0, 2, "A"}, {0, -2 - 2 * pitch, 0, 2, "B"}}},
        {"middle centre",
         {{10, "0"}, {20, "0"}, {40, "2"}, {71, "5"}, {1, "ABCD"}},
         {{-0.93L * 2 * 4 / 2, -1, 0, 2, "ABCD"}}},
        {"middle right, line spacing factor 1.5",
         {{10, "0"}, {20, "0"}, {40, "2"}, {44, "1.5"}, {71, "6"}, {1, "AB\\PABCD"}},
         {{-0.93L * 2 * 2, (2 + 1.5L * pitch) / 2 - 2, 0, 2, "AB"},
          {-0.93L * 2 * 4, (2 + 1.5L * pitch) / 2 - 2 - 1.5L * pitch, 0, 2, "ABCD"}}},
        {"continuation groups first, then group 1",
         {{40, "1"}, {71, "7"}, {3, "ABC"}, {3, "DEF"}, {1, "GH"}},
         {{0, 0, 0, 1, "ABCDEFGH"}}},
        {"rotation of group 50 in degrees",
         {{40, "1"}, {50, "30"}, {71, "7"}, {1, "A"}},
         {{0, 0, 30, 1, "A"}}},
        {"direction wins over the rotation; top right",
         {{10, "5"},
          {20, "5"},
          {40, "1"},
          {50, "30"},
          {11, "0"},
          {21, "1"},
          {31, "0"},
          {71, "3"},
          {1, "AB"}},
         {{5 + 1, 5 - 0.93L * 2, 90, 1, "AB"}}},
        {"point and direction in world coordinates, extrusion (0, 0, -1)",
         {{10, "10"},
          {20, "20"},
          {30, "5"},
          {40, "1"},
          {11, "1"},
          {21, "0"},
          {31, "0"},
          {210, "0"},
          {220, "0"},
          {230, "-1"},
          {71, "7"},
          {1, "A"}},
         {{-10, 20, 180, 1, "A"}}},
        {"nothing but blanks: no text", {{40, "1"}, {1, "{\\H2x; }\\P"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TextPlaced> texts = placedTexts(c.groups);
        // An assertion rather than an expectation: with a different number of texts the loop below
        // would index past the end of the expected list.
        ASSERT_EQ(texts.size(), c.texts.size());
        for (std::size_t k = 0; k < texts.size(); ++k) {
            SCOPED_TRACE(texts[k].text);
            // Positions are compared with a tolerance because they come from estimated widths and
            // thirds that have no exact binary form.
            EXPECT_NEAR(texts[k].x, c.texts[k].x, 1e-6L);
            EXPECT_NEAR(texts[k].y, c.texts[k].y, 1e-6L);
            EXPECT_NEAR(texts[k].rotation, c.texts[k].rotation, 1e-5L);
            EXPECT_NEAR(texts[k].height, c.texts[k].height, 1e-9L);
            EXPECT_EQ(texts[k].text, c.texts[k].text);
        }
    }
}

// A line longer than a TEXT holds continues on the next line: nothing of
// the text is lost.
TEST(MTextPlacement, LongParagraphContinuesOnTheNextLines) {
    std::string paragraph;
    for (int word = 0; word < 20; ++word) {
        // Each word takes five characters and a blank; the digit cycles from 0 to 9, so a lost or
        // repeated word changes the text and the joined comparison below notices it.
        paragraph += "word" + std::to_string(word % 10) + " ";
    }
    paragraph.pop_back(); // 20 words of 5 characters: 119 characters
    // With attachment 7, bottom left, the last line stands on the insertion point at y 0 and
    // earlier lines are raised above it, so the number of pieces also decides where the first one
    // lies.
    const std::vector<TextPlaced> texts = placedTexts({{40, "1"}, {71, "7"}, {1, paragraph}});
    ASSERT_EQ(texts.size(), 2U);
    // The cut removes exactly one blank, so joining the pieces with one blank must give back the
    // paragraph.
    EXPECT_EQ(texts[0].text + " " + texts[1].text, paragraph);
    EXPECT_EQ(texts[0].text.size(), 77U); // 13 words: a 14th would pass 79
    // The second piece counts as a line of its own in the layout: the first is raised by one
    // pitch, 5/3 x 1, just as if the text had held a \P there.
    EXPECT_NEAR(texts[0].y, 5.0L / 3.0L, 1e-6L);
    EXPECT_NEAR(texts[1].y, 0.0L, 1e-6L);
}

TEST(MTextPlacement, WrittenAsTextStatementsOnTheEntitysLayerAndColour) {
    ModernRig rig;
    // The groups after 101 belong to an embedded object and repeat codes of the MTEXT itself.
    // Reading must stop taking values there, or the 99s would replace the insertion x of 1 and the
    // height of 2.5. The handle, owner and subclass groups at the start are passed over without a
    // message.
    const std::string target = rig.run(entity("MTEXT", {{5, "1F"},
                                                        {330, "1A"},
                                                        {100, "AcDbEntity"},
                                                        {8, "0"},
                                                        {62, "1"},
                                                        {100, "AcDbMText"},
                                                        {10, "1"},
                                                        {20, "2"},
                                                        {30, "0"},
                                                        {40, "2.5"},
                                                        {41, "30"},
                                                        {71, "7"},
                                                        {72, "1"},
                                                        {1, "{\\LA}\\PB"},
                                                        {73, "1"},
                                                        {44, "1"},
                                                        {101, "Embedded Object"},
                                                        {10, "99"},
                                                        {40, "99"}}));
    // Line pitch 5/3 x 2.5; TEXT 1 line 0 of 2 raised by one pitch.
    EXPECT_EQ(target, crlf("TEXT    1.000000, 6.166667, `A\n"
                           "`, 0.000000, 2.500000, 0.930000, 1, 12, 0, 1, 0, 0\n"
                           "TEXT    1.000000, 2.000000, `B\n"
                           "`, 0.000000, 2.500000, 0.930000, 1, 12, 0, 1, 0, 0\n"));
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(rig.messages.empty()) << rig.messages.front();
    // The MTEXT counts once although it wrote two TEXT statements; the count follows entities
    // read, not statements written.
    EXPECT_EQ(rig.fixture.shell.entityCount, 1);
}

// ---- LWPOLYLINE and LEADER

TEST(ModernPolylines, LwPolylineAsA2DPolyline) {
    ModernRig rig;
    // Closed, the last vertex's bulge 1 closing with a half circle;
    // elevation 2 and thickness 0 in an R2000-style entity.
    const std::string target = rig.run(entity("LWPOLYLINE", {{5, "2A"},
                                                             {330, "1F"},
                                                             {100, "AcDbEntity"},
                                                             {8, "0"},
                                                             {100, "AcDbPolyline"},
                                                             {90, "3"},
                                                             {70, "1"},
                                                             {43, "0.0"},
                                                             {38, "2"},
                                                             {10, "6"},
                                                             {20, "5"},
                                                             {10, "2"},
                                                             {20, "5"},
                                                             {40, "0.1"},
                                                             {41, "0.2"},
                                                             {10, "2"},
                                                             {20, "1"},
                                                             {91, "7"},
                                                             {42, "-1"}}));
    // Each straight segment is written with its end point first: the one from (6, 5) to (2, 5)
    // starts with 2, 5. The ARC is given counter-clockwise, so a clockwise bulge swaps its ends.
    EXPECT_EQ(
        target,
        crlf("LINE    2.000000, 5.000000, 2.000000, 6.000000, 5.000000, 2.000000, 15, 0, 1, 0, 0\n"
             "LINE    2.000000, 1.000000, 2.000000, 2.000000, 5.000000, 2.000000, 15, 0, 1, 0, 0\n"
             // From (2, 1) back to (6, 5) clockwise: centre (4, 3), radius
             // 2 x sqrt 2, counter-clockwise from (6, 5) at 45 degrees to
             // (2, 1) at 225.
             "ARC     4.000000, 3.000000, 2.000000, 2.828427, 45.000000, 225.000000, 1, 15, 0, 1, "
             "0, 0\n"));
    EXPECT_TRUE(rig.messages.empty()) << rig.messages.front();
    EXPECT_EQ(rig.fixture.shell.entityCount, 1);
    // The nesting must be back at None when the entity ends; a state left over from the polyline
    // would carry on into whatever entity comes next.
    EXPECT_EQ(rig.translation.nesting, NestingState::None);
}

TEST(ModernPolylines, LwPolylineWithoutVerticesWritesNothing) {
    ModernRig rig;
    // The closed flag must not make a segment out of nothing, and a group 20 with no 10 before it
    // does not start a vertex.
    EXPECT_EQ(rig.run(entity("LWPOLYLINE", {{8, "0"}, {90, "0"}, {70, "1"}, {20, "4"}})), "");
    EXPECT_EQ(rig.translation.nesting, NestingState::None);
}

// The leader's vertices as lines; a closed filled arrow 0.5 x 2 long (the
// DSTYLE override's DIMASZ times DIMSCALE), a third as wide, at the first
// vertex pointing away from the second.
TEST(ModernPolylines, LeaderWithItsArrowhead) {
    ModernRig rig;
    // The DSTYLE data comes in pairs: a 1070 with the number of a dimension variable, then a group
    // with its value. The 1070 / 0 after 1070 / 77 is thus a value, and reading it as another
    // variable number would put the pairs out of step. Here 41 gives 0.5 and 40 gives 2, so the
    // arrow is 1 long.
    const std::string leader =
        entity("LEADER", {{8, "0"},    {100, "AcDbLeader"}, {3, "STANDARD"}, {71, "1"},
                          {76, "3"},   {10, "0"},           {20, "0"},       {30, "0"},
                          {10, "4"},   {20, "3"},           {30, "0"},       {10, "8"},
                          {20, "3"},   {30, "0"},           {1001, "ACAD"},  {1000, "DSTYLE"},
                          {1002, "{"}, {1070, "41"},        {1040, "0.5"},   {1070, "40"},
                          {1040, "2"}, {1070, "77"},        {1070, "0"},     {1002, "}"}});
    // The first segment runs from (0, 0) to (4, 3) and is 5 long, which gives the arrow's
    // direction. An arrow of length 1 is 1/3 wide, so 1/6 lies on each side: the corners are (0.8
    // - 0.1, 0.6 + 0.133333) and (0.8 + 0.1, 0.6 - 0.133333), followed by the tip at the first
    // vertex.
    const std::string lines =
        "LINE    4.000000, 3.000000, 0.000000, 0.000000, 0.000000, 0.000000, 15, 0, 1, 0, 0\n"
        "LINE    8.000000, 3.000000, 0.000000, 4.000000, 3.000000, 0.000000, 15, 0, 1, 0, 0\n";
    // Direction (0.8, 0.6); the side (-0.6, 0.8) / 6; the foot at (0.8, 0.6).
    EXPECT_EQ(rig.run(leader),
              crlf(lines + "ARRAY POLYDAT[9]={\n"
                           "      0.700000, 0.733333, 0.000000, 0.900000, 0.466667, 0.000000, "
                           "0.000000, \n"
                           "      0.000000, 0.000000\n"
                           "}\n"
                           "POLYGON 2, 15, 3, POLYDAT, 15, 0, 1, 0, 0\n"));
    // A second rig is needed because run() closes its target at the end, and the count and the
    // messages start afresh as well.
    ModernRig noArrow;
    // Group 71 = 0 turns the arrowhead off while the lines stay the same. The vertices here carry
    // no group 30, and the equal result shows that a missing z counts as 0.
    const std::string withoutArrow = entity(
        "LEADER",
        {{8, "0"}, {71, "0"}, {10, "0"}, {20, "0"}, {10, "4"}, {20, "3"}, {10, "8"}, {20, "3"}});
    EXPECT_EQ(noArrow.run(withoutArrow), crlf(lines));
}

// Without a DSTYLE arrow size the arrow is 0.18 long; never longer than the
// first segment.
TEST(ModernPolylines, LeaderArrowSizeDefaultAndBound) {
    ModernRig rig;
    // The first segment is 0.09 long, half the default arrow, so the length is cut to 0.09 and
    // each half width is 0.09 / 6 = 0.015. Without the bound the foot would lie at y 0.18, beyond
    // the second vertex.
    const std::string target = rig.run(
        entity("LEADER",
               {{8, "0"}, {10, "0"}, {20, "0"}, {10, "0"}, {20, "0.09"}, {10, "1"}, {20, "0.09"}}));
    // The arrow from (0, 0) up to (0, 0.09), 0.09 / 6 to each side.
    EXPECT_NE(target.find("      -0.015000, 0.090000, 0.000000, 0.015000, 0.090000, 0.000000, "),
              std::string::npos)
        << target;
    ModernRig single;
    // One vertex has neither a segment to draw nor a direction for an arrow, so nothing is
    // written, even though no group 71 turns the arrowhead off.
    EXPECT_EQ(single.run(entity("LEADER", {{8, "0"}, {10, "1"}, {20, "1"}})), "");
}

// ---- later releases read past, kinds left out counted

// An R2000-style drawing: handles, owners, subclass markers, application
// groups, extended data and comments in the header, the tables, the blocks
// and the entities, and the sections without entities.
const std::string R2000_DRAWING = groups({{0, "SECTION"},
                                          {2, "HEADER"},
                                          {9, "$ACADVER"},
                                          {1, "AC1015"},
                                          {9, "$HANDSEED"},
                                          {5, "FF"},
                                          {9, "$LWDISPLAY"},
                                          {290, "0"},
                                          {9, "$CLAYER"},
                                          {8, "WALLS"},
                                          {0, "ENDSEC"},
                                          {0, "SECTION"},
                                          {2, "CLASSES"},
                                          {0, "CLASS"},
                                          {1, "ACDBDICTIONARYWDFLT"},
                                          {2, "AcDbDictionaryWithDefault"},
                                          {3, "ObjectDBX Classes"},
                                          {90, "0"},
                                          {280, "0"},
                                          {281, "0"},
                                          {0, "ENDSEC"},
                                          {0, "SECTION"},
                                          {2, "TABLES"},
                                          {0, "TABLE"},
                                          {2, "LAYER"},
                                          {5, "2"},
                                          {330, "0"},
                                          {100, "AcDbSymbolTable"},
                                          {70, "1"},
                                          {0, "LAYER"},
                                          {5, "10"},
                                          {102, "{ACAD_XDICTIONARY"},
                                          {360, "1B"},
                                          {102, "}"},
                                          {330, "2"},
                                          {100, "AcDbSymbolTableRecord"},
                                          {100, "AcDbLayerTableRecord"},
                                          {2, "WALLS"},
                                          {70, "0"},
                                          {62, "3"},
                                          {6, "CONTINUOUS"},
                                          {370, "-3"},
                                          {390, "F"},
                                          {0, "ENDTAB"},
                                          {0, "TABLE"},
                                          {2, "BLOCK_RECORD"},
                                          {5, "1"},
                                          {330, "0"},
                                          {100, "AcDbSymbolTable"},
                                          {70, "1"},
                                          {0, "BLOCK_RECORD"},
                                          {5, "1F"},
                                          {2, "*Model_Space"},
                                          {0, "ENDTAB"},
                                          {0, "ENDSEC"},
                                          {999, "the blocks"},
                                          {0, "SECTION"},
                                          {2, "BLOCKS"},
                                          {0, "BLOCK"},
                                          {5, "20"},
                                          {330, "1F"},
                                          {100, "AcDbEntity"},
                                          {8, "0"},
                                          {100, "AcDbBlockBegin"},
                                          {2, "*Model_Space"},
                                          {70, "0"},
                                          {10, "0"},
                                          {20, "0"},
                                          {30, "0"},
                                          {3, "*Model_Space"},
                                          {1, ""},
                                          {0, "ENDBLK"},
                                          {5, "21"},
                                          {330, "1F"},
                                          {100, "AcDbEntity"},
                                          {8, "0"},
                                          {100, "AcDbBlockEnd"},
                                          {0, "ENDSEC"},
                                          {0, "SECTION"},
                                          {2, "ENTITIES"},
                                          {0, "LINE"},
                                          {5, "30"},
                                          {102, "{ACAD_REACTORS"},
                                          {330, "40"},
                                          {102, "}"},
                                          {330, "1F"},
                                          {100, "AcDbEntity"},
                                          {8, "WALLS"},
                                          {370, "25"},
                                          {420, "255"},
                                          {100, "AcDbLine"},
                                          {10, "0"},
                                          {20, "0"},
                                          {30, "0"},
                                          {11, "1"},
                                          {21, "0"},
                                          {31, "0"},
                                          {1001, "APP"},
                                          {1000, "text"},
                                          {1040, "1.5"},
                                          {1071, "7"},
                                          {0, "ENDSEC"},
                                          {0, "SECTION"},
                                          {2, "OBJECTS"},
                                          {0, "DICTIONARY"},
                                          {5, "C"},
                                          {330, "0"},
                                          {100, "AcDbDictionary"},
                                          {3, "ACAD_GROUP"},
                                          {350, "D"},
                                          {0, "ENDSEC"},
                                          {0, "SECTION"},
                                          {2, "THUMBNAILIMAGE"},
                                          {90, "4"},
                                          {310, "0A0B0C0D"},
                                          {0, "ENDSEC"},
                                          {0, "EOF"}});

// Unlike ModernRig, this one takes a complete drawing through the whole translation, so the
// header, tables and blocks are read and the closing statements are written as well.
struct FileRig {
    ShellFixture fixture;
    Messages messages;

    FileRig() {
        // As in ModernRig the echo holds this object's address, so the rig must stay where it was
        // built while the shell is in use.
        fixture.shell.messageEcho = [this](int number, const std::string& text) {
            messages.push_back(std::to_string(number) + ". " + text);
        };
    }
    std::string translate(std::string_view dxf) {
        fixture.files.putFile("PART.DXF", dxf);
        // The source and target are opened here and handed over through the shell; the translation
        // reads and writes the texts it finds there.
        fixture.shell.sourceText.open(fixture.files.openRead("PART.DXF"), "PART.DXF");
        fixture.shell.targetText.open(fixture.files.create("PART.TRN"), "PART.TRN");
        fixture.shell.jobCounter = 1;
        translateDxfToTarnWithOptions(fixture.shell, settleDxfImportOptions({}));
        // The bytes are taken right after the call with no close in between, so the expected text
        // also depends on the translation having written out its target by the time it returns.
        return fixture.files.fileBytes("PART.TRN").value_or("<none>");
    }
};

TEST(LaterReleases, R2000DrawingTranslatesWithoutAMessage) {
    FileRig rig;
    // $CLAYER names WALLS in the header, before the LAYER table defines it, yet SET LEVEL gives 1:
    // the name has to be kept until the table has been read. The LINE has no group 62, so its
    // colour 10 comes from the layer's 3, and its true colour in group 420 does not change that.
    // The empty *Model_Space block adds no statement.
    const std::string target = rig.translate(R2000_DRAWING);
    EXPECT_TRUE(rig.messages.empty())
        << rig.messages.size() << " messages, the first " << rig.messages.front();
    // The layer table was read: WALLS is level 1, colour 3 (TARN 10), and
    // the current level.
    EXPECT_EQ(target,
              crlf("VIEW    1,  1.0000,  0.0000,  0.0000,  0.0000,  1.0000,  0.0000,  0.0000,"
                   "  0.0000,  1.0000\n"
                   "SET LEVEL, 1\nSET LINETYPE, 1\nSET COLOR, 10\n"
                   "LINE    0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000, 10, 1, "
                   "1, 0, 0\n"
                   "LEVELS  1, 1, 1\nAUTO   \nREDRAW \n"));
    // Only the LINE counts. The CLASS, BLOCK_RECORD and DICTIONARY entries are passed over with
    // their tables or sections and count neither as entities nor as kinds left out.
    EXPECT_EQ(rig.fixture.shell.entityCount, 1);
    EXPECT_TRUE(rig.fixture.shell.droppedKinds.empty());
}

// Each kind left out keeps its message (21, or 20 in a block) and is
// counted by its name; a HATCH's boundary is drawn and its fill counted;
// the count starts again with the next translation.
TEST(LaterReleases, KindsLeftOutAreCountedInTheOrderFirstMet) {
    // The block section comes first in the drawing, so its WIPEOUT and VIEWPORT fix the first two
    // places in the count before any entity of the main section is read.
    const std::string blocks = groups({{0, "SECTION"},
                                       {2, "BLOCKS"},
                                       {0, "BLOCK"},
                                       {2, "B"},
                                       {10, "0"},
                                       {20, "0"},
                                       {30, "0"},
                                       {0, "WIPEOUT"},
                                       {8, "0"},
                                       {0, "VIEWPORT"},
                                       {8, "0"},
                                       {0, "ENDBLK"},
                                       {0, "ENDSEC"}});
    // The HATCH states no boundary paths (group 91 = 0), so nothing of it can be drawn, but its
    // fill is still counted. The IMAGE carries the name of block B in group 2 and must still be
    // treated as a kind left out, not as a reference to the block.
    const std::string entities =
        groups({{0, "SECTION"}, {2, "ENTITIES"}, {0, "VIEWPORT"}, {8, "0"},
                {10, "1"},      {0, "HATCH"},    {8, "0"},        {70, "1"},
                {91, "0"},      {0, "3DSOLID"},  {8, "0"},        {0, "ACAD_PROXY_ENTITY"},
                {8, "0"},       {0, "IMAGE"},    {8, "0"},        {2, "B"},
                {0, "SHAPE"},   {8, "0"},        {0, "WIPEOUT"},  {8, "0"},
                {0, "ENDSEC"},  {0, "EOF"}});
    FileRig rig;
    // An entry from an earlier run is planted here; it must be gone afterwards, so the list has to
    // be cleared by the translation and not by its caller.
    rig.fixture.shell.droppedKinds = {{"STALE", 9}};
    rig.translate(blocks + entities);
    // The blocks and the main section share one count: WIPEOUT is met once in block B and once as
    // the last entity, giving 2, and it keeps first place from the earlier meeting.
    const DroppedKinds expected{{"WIPEOUT", 2}, {"VIEWPORT", 2},          {"HATCH fill", 1},
                                {"3DSOLID", 1}, {"ACAD_PROXY_ENTITY", 1}, {"IMAGE", 1},
                                {"SHAPE", 1}};
    EXPECT_EQ(rig.fixture.shell.droppedKinds, expected);
    // Messages are repeated for each occurrence, in reading order, while the count merges them by
    // name. HATCH and SHAPE appear in the count but have no message, so the two lists differ in
    // more than form.
    EXPECT_EQ(rig.messages, (Messages{"20. Invalid entity (WIPEOUT) in block B",
                                      "20. Invalid entity (VIEWPORT) in block B",
                                      "21. Invalid entity (VIEWPORT) in Entity Section",
                                      "21. Invalid entity (3DSOLID) in Entity Section",
                                      "21. Invalid entity (ACAD_PROXY_ENTITY) in Entity Section",
                                      "21. Invalid entity (IMAGE) in Entity Section",
                                      "21. Invalid entity (WIPEOUT) in Entity Section"}));
    // HATCH and SHAPE count as entities; the kinds left out do not.
    EXPECT_EQ(rig.fixture.shell.entityCount, 2);
}

} // namespace
} // namespace zentrav
