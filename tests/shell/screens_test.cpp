/*
 * Draws the shell's screens on a ShellRig and compares them with the expected picture. Text is
 * checked as whole regions, colour and exact position through expectColoured, which first brings
 * the terminal up to date with the console. Screens that wait for a key take it from a script,
 * which has to be set before the screen is shown. The later tests cover the job summary and the
 * entity count, whose line sits at the same place in both.
 */
#include "shell/screens.h"
#include "shell_rig.h"

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// A run of text expected at a screen position in one colour.
struct ColouredText {
    std::string_view text;
    int column = 0; // screen column of the first character
    int row = 0;    // screen row
    std::uint8_t colour = LIGHT_GREY;
};

// Without the refresh, the terminal could still lack what the console has drawn. A mismatch ends
// this helper at the first wrong cell, but the calling test goes on.
void expectColoured(ShellRig& rig, std::span<const ColouredText> runs) {
    refreshScreen(rig.console);
    for (const ColouredText& run : runs) {
        SCOPED_TRACE(std::string(run.text));
        for (std::size_t i = 0; i < run.text.size(); ++i) {
            // A run lies on a single row, since the column just counts up and does not wrap.
            // Positions start at 1.
            const int column = run.column + static_cast<int>(i);
            ASSERT_EQ(rig.terminal.character(column, run.row), run.text[i])
                << "column " << column << ", row " << run.row;
            // The colour of a blank is not compared because it cannot be seen, so a run may span
            // blanks that were drawn in another colour.
            if (run.text[i] != ' ') {
                ASSERT_EQ(rig.terminal.colour(column, run.row), run.colour)
                    << "column " << column << ", row " << run.row;
            }
        }
    }
}

// Trailing blanks are dropped, so the prompt ends at its colon here, and the last line feed stands
// for the empty row 25. Each doubled backslash is one screen column, which makes the rest of that
// source line look shifted to the right.
TEST(MainMenu, ShowsTheMenuCharacterForCharacter) {
    ShellRig rig;
    showMainMenu(rig.shell);
    EXPECT_EQ(rig.wholeScreen(),
              "\n"
              "\n"
              "\n"
              "                        _\n"
              "       ZENTRAV \\zen-trav\\  n 1: a process of transforming CAD data from one\n"
              "         format into another.  2: an inexplicable or mysterious transmuting\n"
              "         of CAD data.\n"
              "\n"
              "\n"
              "       ZENTRAV offers:\n"
              "\n"
              "         A - TARN to DXF translation.\n"
              "         B - DXF to TARN translation.\n"
              "\n"
              "         E - Exit to DOS.\n"
              "\n"
              "       Your choice:\n"
              "\n"
              "\n"
              "\n"
              "\n"
              "\n"
              "\n"
              "ZENTRAV 3.1  TARN <-> DXF translator\n");
}

TEST(MainMenu, ShowsEachPieceInItsColour) {
    ShellRig rig;
    showMainMenu(rig.shell);
    // The runs cover what the picture above cannot show, the colours, and also the blank after
    // "Your choice:". Cells between runs are not looked at.
    constexpr ColouredText RUNS[] = {
        {"_", 25, 4, LIGHT_MAGENTA},
        {"ZENTRAV ", 8, 5, WHITE},
        {"\\zen-trav\\ ", 16, 5, LIGHT_MAGENTA},
        {"n", 28, 5, LIGHT_CYAN},
        {"1: ", 30, 5, WHITE},
        {"a process of transforming CAD data from one", 33, 5, LIGHT_GREY},
        {" format into another.", 9, 6, LIGHT_GREY},
        {"2: ", 32, 6, WHITE},
        {"an inexplicable or mysterious transmuting", 35, 6, LIGHT_GREY},
        {"         of CAD data.", 1, 7, LIGHT_GREY},
        {"ZENTRAV offers:", 8, 10, WHITE},
        {"A - ", 10, 12, LIGHT_GREY},
        {"TARN to DXF translation.", 14, 12, LIGHT_RED},
        {"B - ", 10, 13, LIGHT_GREY},
        {"DXF to TARN translation.", 14, 13, LIGHT_RED},
        {"E - ", 10, 15, LIGHT_GREY},
        {"Exit to DOS.", 14, 15, LIGHT_RED},
        {"Your choice: ", 8, 17, LIGHT_RED},
        {"ZENTRAV 3.1  TARN <-> DXF translator", 1, 24, WHITE},
    };
    // This also refreshes the terminal before its cursor is read. The prompt starts at column 8
    // and is 13 characters long with its final blank, so the cursor belongs at column 21.
    expectColoured(rig, RUNS);
    // The answer is typed after the prompt, in white, in the whole screen.
    EXPECT_EQ(rig.terminal.screen().cursorColumn, 21);
    EXPECT_EQ(rig.terminal.screen().cursorRow, 17);
    EXPECT_EQ(rig.console.colour, WHITE);
    EXPECT_EQ(rig.console.window, 1);
}

TEST(AboutScreen, ShowsTheNoticeAndWaitsForOneKey) {
    ShellRig rig;
    // The second key is there to be left over: keysRead must stay at 1, so E remains for whoever
    // reads next.
    rig.terminal.script({"x", "E"});
    showAboutScreen(rig.shell);
    EXPECT_EQ(rig.terminal.keysRead(), 1u);
    EXPECT_EQ(rig.wholeScreen(),
              "                                    ZENTRAV\n"
              "                                     v 3.1\n"
              "\n"
              "  PLEASE NOTE:\n"
              "\n"
              "     ZENTRAV provides a thorough method of translating CAD data between\n"
              "  the TARN and DXF formats.  If a data type is not directly translatable\n"
              "  between the two formats, every attempt is made to preserve the original\n"
              "  shape of the data through the use of approximation and dissection\n"
              "  techniques.  Additionally, each directional translator provides control\n"
              "  features to permit tailoring of the target file to meet the users needs.\n"
              "  These shape preservation techniques and control features are detailed in\n"
              "  the ZENTRAV User Manual.\n"
              "\n"
              "     This copy of ZENTRAV may be used, copied and distributed freely,\n"
              "  provided that it is distributed complete and unaltered.  It is supplied\n"
              "  as is, without warranty of any kind.\n"
              "\n"
              "\n"
              "    The TARN and DXF formats used were as defined by VELDAR v6.5 and\n"
              "  AutoCAD Release 10 respectively.\n"
              "\n"
              "\n"
              " Press any key to continue . . .\n");
    // A sample of rows is enough for the colours because the full text has been compared already.
    // On row 2 the "v" and the number are separate runs, since their colours differ.
    constexpr ColouredText RUNS[] = {
        {"ZENTRAV", 37, 1, WHITE},
        {"v", 38, 2, LIGHT_CYAN},
        {"3.1", 40, 2, LIGHT_RED},
        {"PLEASE NOTE:", 3, 4, WHITE},
        {"   ZENTRAV provides a thorough method of translating CAD data between", 3, 6, WHITE},
        {"the ZENTRAV User Manual.", 3, 13, WHITE},
        {"as is, without warranty of any kind.", 3, 17, WHITE},
        {"AutoCAD Release 10 respectively.", 3, 21, WHITE},
        {" Press any key to continue . . .", 1, 24, LIGHT_RED},
    };
    expectColoured(rig, RUNS);
}

// The notice itself contains ZENTRAV, TARN and DXF, so the search uses longer strings found in the
// menu but not in the notice: one from its body and one from row 24.
TEST(AboutScreen, ReplacesWhateverWasOnTheScreen) {
    ShellRig rig;
    showMainMenu(rig.shell);
    rig.terminal.script({"x"});
    showAboutScreen(rig.shell);
    EXPECT_EQ(rig.wholeScreen().find("ZENTRAV offers:"), std::string::npos);
    EXPECT_EQ(rig.wholeScreen().find("TARN <-> DXF translator"), std::string::npos);
}

// The notice is written on row 24 whatever window the caller wants next. The argument names the
// window left selected, here 3.
TEST(TitleNotice, WritesWindowFiveAndSelectsTheGivenWindow) {
    ShellRig rig;
    showTitleNotice(rig.shell, 3);
    EXPECT_EQ(rig.region(1, 24, 80, 25), "ZENTRAV 3.1  TARN <-> DXF translator\n");
    EXPECT_EQ(rig.colourAt(1, 24), WHITE);
    EXPECT_EQ(rig.console.window, 3);
}

TEST(JobSummary, ShowsTheCountAndSaysWhenNoProblemWasReported) {
    struct Case {
        std::string_view name;
        std::int32_t entityCount;
        std::int32_t problemCount;
        std::string_view countLine;
        bool noProblemsLine;
    };
    // The count is right-aligned in five columns and pushes the line longer when it needs more, as
    // 1234567 does. 40000 would not fit a signed 16-bit integer, whose limit is 32767. The last
    // two cases have problems, so the line about none must be missing.
    constexpr Case CASES[] = {
        {"no problems", 42, 0, "Entity count:    42", true},
        {"zero entities", 0, 0, "Entity count:     0", true},
        {"five digits", 32767, 0, "Entity count: 32767", true},
        {"beyond 16 bits", 40000, 1, "Entity count: 40000", false},
        {"field grows", 1234567, 3, "Entity count: 1234567", false},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        ShellRig rig;
        rig.shell.entityCount = c.entityCount;
        rig.shell.problemCount = c.problemCount;
        rig.terminal.script({" ", "E"});
        showJobSummary(rig.shell);
        EXPECT_EQ(rig.terminal.keysRead(), 1u);
        // Eleven rows are compared, screen rows 14 to 24, which puts the count on row 16 and the
        // prompt on row 18, where the runs below expect them.
        EXPECT_EQ(rig.window3(), "Translation complete.\n\n" + std::string(c.countLine) +
                                     "\n\nPress any key to continue. . .\n\n\n\n\n\n");
        // Comparing with the flag tests both ways: the line must appear for zero problems and must
        // not appear for one or three.
        EXPECT_EQ(rig.errorWindow().starts_with("No problems encountered.\n"), c.noProblemsLine);
        // The label "Entity count: " has 14 characters, so substr(14) is the number with its
        // padding, and it begins at column 15.
        const ColouredText runs[] = {
            {"Translation complete.", 1, 14, WHITE},
            {"Entity count: ", 1, 16, LIGHT_CYAN},
            {c.countLine.substr(14), 15, 16, LIGHT_GREEN},
            {"Press any key to continue. . .", 1, 18, LIGHT_RED},
        };
        expectColoured(rig, runs);
        if (c.noProblemsLine) {
            EXPECT_EQ(rig.colourAt(41, 14), LIGHT_MAGENTA);
        }
    }
}

// The entity count's status line for counts of every width, each shown
// over a longer one: the count right-aligned in five light green columns
// (wider when it needs more), the label and the rest of the row cleared.
TEST(EntityCount, ShowsEveryCountRightAlignedOverWhateverWasThere) {
    struct Case {
        std::int32_t count;
        std::string_view field;
    };
    // The counts run from one to ten digits. 99999 is the last that fits the five columns, 100000
    // the first to widen them, and 2147483647 the largest 32-bit value.
    constexpr Case CASES[] = {
        {0, "    0"},
        {7, "    7"},
        {10, "   10"},
        {99, "   99"},
        {100, "  100"},
        {4096, " 4096"},
        {10000, "10000"},
        {99999, "99999"},
        {100000, "100000"},
        {1234567, "1234567"},
        {10000001, "10000001"},
        {987654321, "987654321"},
        {1000000000, "1000000000"},
        {2147483647, "2147483647"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.count);
        ShellRig rig;
        // Ten digits fill columns 15 to 24. A following 7 covers just 15 to 19, so 20 to 24 would
        // keep old digits if the rest of the row were not cleared.
        showEntityCount(rig.console, 2000000000);
        showEntityCount(rig.console, c.count);
        const std::string expected = "Entity count: " + std::string(c.field);
        // The left 40 columns are compared with their padding, so any leftover digit fails. The
        // row is read from the console's own screen, before the terminal is refreshed.
        EXPECT_EQ(screenRow(rig.console.screen, 16).substr(0, 40),
                  expected + std::string(40 - expected.size(), ' '));
        const ColouredText runs[] = {
            {"Entity count: ", 1, 16, LIGHT_CYAN},
            {c.field, 15, 16, LIGHT_GREEN},
        };
        expectColoured(rig, runs);
        // The cell after the number is blank, which expectColoured would skip, so its colour is
        // checked here: the clearing is done in the label's colour. For 7 that is column 20, for a
        // ten-digit count column 25.
        EXPECT_EQ(rig.colourAt(static_cast<int>(15 + c.field.size()), 16), LIGHT_CYAN);
    }
}

} // namespace
} // namespace zentrav
