/*
 * Composes numbered messages from a template and two inserts and checks how they land in the error
 * window. composeMessage and messageColour are tested on their own, while reportMessage and
 * showMessage draw through a ShellFixture and are judged by the text, colours and counters they
 * leave. The shell carries state from one message to the next: problemCount goes with the label
 * number and messageRow with the next window row, so what a call draws depends on the calls before
 * it. A new fixture starts both afresh.
 */
#include "shell/messages.h"
#include "support/shell_fixture.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// The error window as it stands: screen columns 41-80, rows 14-24.
std::string errorWindow(const Console& console) {
    // Trailing blanks of a row are dropped and rows are joined by line feeds with none after the
    // last, so these eleven rows give ten line feeds even when most are empty.
    return screenRegion(console.screen, 41, 14, 80, 24);
}

// The two inserts differ, so a template that takes them in the wrong order fails: 18 and 27 put
// the second insert before the first, while 2 and 22 keep the order.
TEST(ComposeMessage, EveryTemplateWithItsInsertsAndColour) {
    struct Case {
        int number;
        std::string_view expected;
        std::uint8_t colour;
    };
    constexpr Case CASES[] = {
        {1, "Array (AAA) has dimension errors", LIGHT_RED},
        {2, "Array (AAA) not found for BBB", LIGHT_RED},
        {3, "Array data error", LIGHT_RED},
        {4, "Array name exceeds 8 characters (AAA)", LIGHT_RED},
        {5, "Invalid command entry (AAA)", LIGHT_GREEN},
        {6, "Level referenced exceeds limit (AAA)", LIGHT_GREEN},
        {7, "AAA array name incorrect", LIGHT_RED},
        {8, "Spline typecode incorrect", LIGHT_RED},
        {9, "Temporary file space unavailable", LIGHT_RED},
        {10, "Undefined view referenced (AAA)", LIGHT_RED},
        {11, "View definitions exceed 100 (AAA)", LIGHT_RED},
        {12, "Unable to read FTEXT file (AAA)", LIGHT_RED},
        {13, "File AAA not found", LIGHT_GREEN},
        {14, "Unable to open AAA", LIGHT_GREEN},
        {15, "Unable to access default drive AAA", LIGHT_GREEN},
        {16, "AAA BBB", LIGHT_GREEN},
        {17, "Block nesting depth exceeds 40 (AAA)", LIGHT_RED},
        {18, "Group code BBB read: AAA expected", LIGHT_RED},
        {19, "Insert with undefined block name (AAA)", LIGHT_RED},
        {20, "Invalid entity (AAA) in block BBB", LIGHT_GREEN},
        {21, "Invalid entity (AAA) in Entity Section", LIGHT_GREEN},
        {22, "Invalid AAA code read (BBB)", LIGHT_RED},
        {23, "Polyline and/or Attributes nested", LIGHT_RED},
        {24, "Seqend without a beginning entity", LIGHT_GREEN},
        {25, "Undefined layer referenced (AAA)", LIGHT_GREEN},
        {26, "Unable to open block file (AAA)", LIGHT_RED},
        {27, "BBB read: AAA expected", LIGHT_RED},
        {28, "Unable to write block file (AAA)", LIGHT_RED},
        {29, "Layer definitions exceed 256 (AAA)", LIGHT_GREEN},
        {30, "Unable to open dimension file (AAA)", LIGHT_RED},
        {31, "Illegal AAA path given: BBB", LIGHT_GREEN},
        {32, "No file name specified: AAA", LIGHT_GREEN},
        {33, "View AAA not translatable into ECS", LIGHT_GREEN},
        {34, "Duplicate block file (AAA)", LIGHT_RED},
        {35, "TEXT entity exceeds 10 lines", LIGHT_GREEN},
        {36, "Characters not in code page 437 written as ? (AAA)", LIGHT_GREEN},
    };
    // A message added without a row here stops the build. Just the number of rows is compared, so
    // each row still needs its own message number.
    static_assert(std::size(CASES) == MESSAGE_COUNT);
    for (const Case& c : CASES) {
        SCOPED_TRACE("message " + std::to_string(c.number));
        EXPECT_EQ(composeMessage(c.number, "AAA", "BBB"), c.expected);
        EXPECT_EQ(messageColour(c.number), c.colour);
    }
}

// The 79-character limit applies twice: to each insert before it is joined in, and to the finished
// text.
TEST(ComposeMessage, CutsEachInsertAndTheWholeTextTo79Characters) {
    const std::string longA(100, 'a');
    const std::string longB(100, 'b');
    struct Case {
        const char* name;
        int number;
        std::string insertA;
        std::string insertB;
        std::string expected;
    };
    // With message 2, "Array (" takes 7 characters, which leaves 72 of the long insert. With 16,
    // the first insert fills all 79 and the second disappears; 77 characters plus " b" make
    // exactly 79 and lose nothing. Blank inserts are not trimmed, so message 14 ends in two
    // blanks.
    const Case CASES[] = {
        {"second insert first", 18, "10", "0", "Group code 0 read: 10 expected"},
        {"text cut after a long insert", 2, longA, "X", "Array (" + std::string(72, 'a')},
        {"insert cut before joining", 16, longA, "b", std::string(79, 'a')},
        {"second insert cut", 27, "x", longB, std::string(79, 'b')},
        {"exactly 79 kept", 16, std::string(77, 'a'), "b", std::string(77, 'a') + " b"},
        {"blank inserts", 14, " ", " ", "Unable to open  "},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(composeMessage(c.number, c.insertA, c.insertB), c.expected);
    }
}

// The label "1. " fills columns 41 to 43 in white. The text of message 13 has 24 characters and so
// runs from column 44 to 67 in its own colour. Two one-line messages move messageRow from 1 to 3.
TEST(ShowMessage, WritesTheWhiteLabelAndTheTextInItsColour) {
    ShellFixture fixture;
    reportMessage(fixture.shell, 13, "PART1.TRN", " ");
    reportMessage(fixture.shell, 3, " ", " ");
    EXPECT_EQ(errorWindow(fixture.console), "1. File PART1.TRN not found\n"
                                            "2. Array data error\n\n\n\n\n\n\n\n\n");
    const Screen& screen = fixture.console.screen;
    EXPECT_EQ(screen.at(41, 14).colour, WHITE);
    EXPECT_EQ(screen.at(43, 14).colour, WHITE);
    EXPECT_EQ(screen.at(44, 14).colour, LIGHT_GREEN);
    EXPECT_EQ(screen.at(67, 14).colour, LIGHT_GREEN);
    EXPECT_EQ(screen.at(44, 15).colour, LIGHT_RED);
    EXPECT_EQ(fixture.shell.problemCount, 2);
    EXPECT_EQ(fixture.shell.messageRow, 3);
    EXPECT_EQ(fixture.console.window, 4);
}

// A line holds 39 columns, of which "1. " takes 3, leaving 36. "Array (BRACKET_ASSEMBLY_LEFT) has"
// is 33 long and "dimension" no longer fits, so the break falls on the blank between them, which
// is dropped. The continuation starts under the text, not under the label, and counts as a second
// row in messageRow.
TEST(ShowMessage, WrapsAtTheLastBlankAndIndentsTheContinuation) {
    ShellFixture fixture;
    reportMessage(fixture.shell, 1, "BRACKET_ASSEMBLY_LEFT", " ");
    EXPECT_EQ(screenRegion(fixture.console.screen, 41, 14, 80, 16),
              "1. Array (BRACKET_ASSEMBLY_LEFT) has\n"
              "   dimension errors\n");
    EXPECT_EQ(fixture.console.screen.at(44, 15).colour, LIGHT_RED);
    EXPECT_EQ(fixture.shell.messageRow, 3);
}

// The first blank comes after 50 characters, beyond the 36 that fit, so the word itself is cut at
// 36. The remaining 14 and " end" go on the next row.
TEST(ShowMessage, SplitsHardWhenNoBlankFitsTheWidth) {
    ShellFixture fixture;
    reportMessage(fixture.shell, 16, std::string(50, 'x'), "end");
    EXPECT_EQ(screenRegion(fixture.console.screen, 41, 14, 80, 16),
              "1. " + std::string(36, 'x') + "\n   " + std::string(14, 'x') + " end\n");
}

TEST(ShowMessage, NinthAndTenthLabelsNarrowTheLine) {
    // 36 characters fit after "9. " (39 - 3) but not after "10. " (39 - 4).
    const std::string text(36, 'y');
    ShellFixture fixture;
    // Eight short messages use up the one-digit labels before the ninth, so that the same text can
    // then be shown under both label widths.
    for (int i = 1; i <= 8; ++i) {
        showMessage(fixture.shell, "m", LIGHT_RED);
    }
    showMessage(fixture.shell, text, LIGHT_RED);
    showMessage(fixture.shell, text, LIGHT_RED);
    // The continuation of the tenth ends on row 11, whose line end scrolls.
    EXPECT_EQ(screenRegion(fixture.console.screen, 41, 21, 80, 24),
              "9. " + text + "\n10. " + std::string(35, 'y') + "\n    y\n");
    EXPECT_EQ(fixture.console.screen.at(80, 21).character, ' '); // column 40 stays blank
    EXPECT_EQ(fixture.shell.messageRow, 11);
}

// Window row 11 is screen row 24. Ending a line there scrolls the window up by one, so after
// eleven messages the first is gone, rows 14 to 23 hold 2 to 11, and the bottom row is blank
// again.
TEST(ShowMessage, OnRowElevenTheWindowScrollsAndTheNewestStaysVisible) {
    ShellFixture fixture;
    for (int i = 1; i <= 11; ++i) {
        reportMessage(fixture.shell, 10, std::to_string(i), " ");
    }
    EXPECT_EQ(errorWindow(fixture.console), "2. Undefined view referenced (2)\n"
                                            "3. Undefined view referenced (3)\n"
                                            "4. Undefined view referenced (4)\n"
                                            "5. Undefined view referenced (5)\n"
                                            "6. Undefined view referenced (6)\n"
                                            "7. Undefined view referenced (7)\n"
                                            "8. Undefined view referenced (8)\n"
                                            "9. Undefined view referenced (9)\n"
                                            "10. Undefined view referenced (10)\n"
                                            "11. Undefined view referenced (11)\n");
    // The row stays at 11 after a scroll, so later messages are written on the bottom row too.
    EXPECT_EQ(fixture.shell.messageRow, 11);

    reportMessage(fixture.shell, 10, "12", " ");
    EXPECT_EQ(screenRegion(fixture.console.screen, 41, 22, 80, 24),
              "11. Undefined view referenced (11)\n"
              "12. Undefined view referenced (12)\n");

    // A message of two lines scrolls twice: label 12 moves from row 23 to 21, and 13 takes rows 22
    // and 23.
    reportMessage(fixture.shell, 1, "BRACKET_ASSEMBLY_LEFT", " ");
    EXPECT_EQ(screenRegion(fixture.console.screen, 41, 20, 80, 24),
              "11. Undefined view referenced (11)\n"
              "12. Undefined view referenced (12)\n"
              "13. Array (BRACKET_ASSEMBLY_LEFT) has\n"
              "    dimension errors\n");
    // Scrolling must stay inside the window: the part of row 13 above it and the whole of row 25
    // below it keep their blanks.
    EXPECT_EQ(screenRow(fixture.console.screen, 13).substr(40), std::string(40, ' '));
    EXPECT_EQ(screenRow(fixture.console.screen, 25), std::string(80, ' '));
}

// A problemCount of -1 mutes reporting altogether: no text, no count, no row advance and no echo.
TEST(ReportMessage, MutedWindowShowsAndCountsNothing) {
    ShellFixture fixture;
    std::vector<std::pair<int, std::string>> echoed;
    fixture.shell.messageEcho = [&](int number, const std::string& text) {
        echoed.emplace_back(number, text);
    };
    // A shown message leaves window 4 selected, so starting from window 3 reveals whether the
    // muted call switched windows.
    selectWindow(fixture.console, 3);
    fixture.shell.problemCount = -1;
    // The copy has to be taken before the report, or there would be nothing to compare with.
    const Screen before = fixture.console.screen;
    reportMessage(fixture.shell, 5, "LINX", " ");
    EXPECT_EQ(fixture.shell.problemCount, -1);
    EXPECT_EQ(fixture.shell.messageRow, 1);
    EXPECT_EQ(fixture.console.window, 3);
    EXPECT_EQ(screenText(fixture.console.screen), screenText(before));
    EXPECT_TRUE(echoed.empty());

    // Zero ends the muting, and the next message gets label 1. The echo receives the number and
    // the composed text without that label.
    fixture.shell.problemCount = 0;
    reportMessage(fixture.shell, 18, "10", "0");
    EXPECT_EQ(echoed,
              (std::vector<std::pair<int, std::string>>{{18, "Group code 0 read: 10 expected"}}));
    EXPECT_EQ(screenRegion(fixture.console.screen, 41, 14, 80, 14),
              "1. Group code 0 read: 10 expected");
}

} // namespace
} // namespace zentrav
