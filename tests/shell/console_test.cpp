/*
 * Checks console output and key input by making calls on an in-memory screen and comparing its
 * cells, colours and cursor. Each test, and each case in a table, builds its own ShellFixture, so
 * no window, cursor or key script carries over. Writes, clears and scrolls take window
 * coordinates, while the checks read whole-screen coordinates: window 3 starts at screen row 14,
 * so its row 2 is screen row 15. Input tests script the keys before reading them, then compare the
 * result and, in the line tests, the echo.
 */
#include "shell/console.h"
#include "support/shell_fixture.h"

#include <string>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// Fills every cell of the screen, row 25 included, so tests see what a
// write or a clear touched.
void fillScreen(Console& console, char character) {
    for (ScreenCell& cell : console.screen.cells) {
        cell = {static_cast<std::uint8_t>(character), CYAN};
    }
}

// Edges are inclusive, 1-based screen positions. Blanks at the end of a row are dropped, so a
// cleared row reads as an empty string, whereas screenRow keeps all 80 columns.
std::string region(const Console& console, int left, int top, int right, int bottom) {
    return screenRegion(console.screen, left, top, right, bottom);
}

// The numbers 0, 6 and -3 name no window of their own and are expected to give the rectangle of
// window 1, which stops at row 24.
TEST(SelectWindow, ClearsExactlyTheWindowsRectangle) {
    struct Case {
        int number;
        int left, top, right, bottom;
    };
    constexpr Case CASES[] = {
        {1, 1, 1, 80, 24},  {2, 1, 1, 80, 13}, {3, 1, 14, 40, 24}, {4, 41, 14, 80, 24},
        {5, 1, 24, 40, 24}, {0, 1, 1, 80, 24}, {6, 1, 1, 80, 24},  {-3, 1, 1, 80, 24},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE("window " + std::to_string(c.number));
        ShellFixture fixture;
        Console& console = fixture.console;
        // The '#' differs from both a blank and '@', so a cell cleared outside the rectangle shows
        // up as clearly as one missed inside it.
        fillScreen(console, '#');
        selectWindow(console, c.number);
        clearWindow(console);
        // The '@' shows that clearing also leaves the cursor in the window's top left cell, which
        // is screen column 41, row 14 for window 4.
        writeText(console, "@");
        for (int row = 1; row <= SCREEN_ROWS; ++row) {
            for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
                const bool inside =
                    column >= c.left && column <= c.right && row >= c.top && row <= c.bottom;
                const char expected = column == c.left && row == c.top ? '@' : (inside ? ' ' : '#');
                if (console.screen.at(column, row).character != expected) {
                    ADD_FAILURE() << "cell " << column << "," << row << " holds '"
                                  << console.screen.at(column, row).character << "'";
                    // Ends the whole test at the first wrong cell, because one misplaced edge
                    // could otherwise report hundreds of them.
                    return;
                }
            }
        }
    }
}

// The clearing runs from the end of the text to the window's right edge at column 40. The four '#'
// before column 5 and the other half of the screen must survive.
TEST(WriteAt, WritesAtTheWindowPositionAndClearsTheRestOfTheRowInsideTheWindow) {
    ShellFixture fixture;
    Console& console = fixture.console;
    fillScreen(console, '#');
    selectWindow(console, 3);
    writeAt(console, "Directory - ", LIGHT_RED, 5, 2, WHITE);
    writeText(console, "A:*.TRN");
    EXPECT_EQ(region(console, 1, 14, 80, 16),
              "################################################################################\n"
              "####Directory - A:*.TRN                 ########################################\n"
              "################################################################################");
    EXPECT_EQ(console.screen.at(5, 15).colour, LIGHT_RED);
    EXPECT_EQ(console.screen.at(16, 15).colour, LIGHT_RED);
    EXPECT_EQ(console.screen.at(17, 15).colour, WHITE); // colour-after for the plain write
    EXPECT_EQ(console.colour, WHITE);
    // The first text has 12 characters and covers columns 5 to 16, the second has 7 and covers 17
    // to 23, so the cursor rests at 24.
    EXPECT_EQ(console.cursorColumn, 24);
    EXPECT_EQ(console.cursorRow, 2);
}

// Column 80 is cleared rather than written. With 79 characters the cursor stays on row 1, so row 2
// keeps its '#'.
TEST(WriteAt, ShowsOnlyTheFirst79Characters) {
    ShellFixture fixture;
    Console& console = fixture.console;
    fillScreen(console, '#');
    std::string text;
    for (int i = 0; i < 100; ++i) {
        text.push_back(static_cast<char>('0' + i % 10));
    }
    writeAt(console, text, WHITE, 1, 1, WHITE);
    EXPECT_EQ(screenRow(console.screen, 1), text.substr(0, 79) + " ");
    EXPECT_EQ(screenRow(console.screen, 2), std::string(80, '#'));
    EXPECT_EQ(console.cursorColumn, 80);
    EXPECT_EQ(console.cursorRow, 1);
}

// Window 4 is 40 columns by 11 rows, so column 41 and row 12 are each one too far. "C" and "D"
// therefore follow "AB" at columns 5 and 6.
TEST(WriteAt, APositionOutsideTheWindowLeavesTheCursorWhereItIs) {
    ShellFixture fixture;
    Console& console = fixture.console;
    selectWindow(console, 4);
    writeAt(console, "AB", WHITE, 3, 2, WHITE);
    writeAt(console, "C", WHITE, 41, 2, WHITE);
    writeAt(console, "D", WHITE, 1, 12, WHITE);
    EXPECT_EQ(region(console, 41, 14, 80, 15), "\n  ABCD");
}

TEST(WriteText, ContinuesOnTheNextRowPastTheRightEdge) {
    ShellFixture fixture;
    Console& console = fixture.console;
    fillScreen(console, '#');
    selectWindow(console, 4);
    clearWindow(console);
    // An empty text is used just to place the cursor. Five characters fit in columns 36 to 40, and
    // "FGH" continues at column 1 of the next row.
    writeAt(console, "", WHITE, 36, 1, WHITE);
    writeText(console, "ABCDEFGH");
    EXPECT_EQ(region(console, 41, 14, 80, 16), "                                   ABCDE\n"
                                               "FGH\n"
                                               "");
    EXPECT_EQ(screenRow(console.screen, 14).substr(0, 40), std::string(40, '#'));
}

// The scroll comes as soon as the 40th 'x' fills the last cell, not with the next character. The x
// row moves up to row 10, "top" is lost, and the cursor starts an empty row 11.
TEST(WriteText, FillingTheLastCellOfTheWindowScrollsIt) {
    ShellFixture fixture;
    Console& console = fixture.console;
    selectWindow(console, 3);
    clearWindow(console);
    writeAt(console, "top", WHITE, 1, 1, WHITE);
    writeAt(console, "", WHITE, 1, 11, WHITE);
    writeText(console, std::string(40, 'x'));
    EXPECT_EQ(region(console, 1, 14, 40, 24), "\n\n\n\n\n\n\n\n\n" + std::string(40, 'x') + "\n");
    EXPECT_EQ(console.cursorColumn, 1);
    EXPECT_EQ(console.cursorRow, 11);
}

TEST(EndLine, OnTheLastRowScrollsOnlyTheWindow) {
    ShellFixture fixture;
    Console& console = fixture.console;
    fillScreen(console, '#');
    selectWindow(console, 4);
    clearWindow(console);
    for (int row = 1; row <= 11; ++row) {
        writeAt(console, "line " + std::to_string(row), WHITE, 1, row, WHITE);
    }
    endLine(console);
    writeText(console, "new");
    EXPECT_EQ(region(console, 41, 13, 80, 25),
              "########################################\n"
              "line 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\nline 9\nline 10\nline 11\n"
              "new\n"
              "########################################");
    // Window 3 beside it was not written to, so it must still equal an untouched block of '#' of
    // the same size, 40 by 11.
    EXPECT_EQ(region(console, 1, 14, 40, 24), region(console, 1, 1, 40, 11));
}

// Window 1 ends at row 24, so a scroll there moves "bottom" to row 23 and blanks row 24, while the
// row below lies outside the window.
TEST(EndLine, InWindowOneNeverTouchesScreenRow25) {
    ShellFixture fixture;
    Console& console = fixture.console;
    fillScreen(console, '#');
    selectWindow(console, 1);
    writeAt(console, "bottom", WHITE, 1, 24, WHITE);
    endLine(console);
    EXPECT_EQ(screenRow(console.screen, 23), "bottom" + std::string(74, ' '));
    EXPECT_EQ(screenRow(console.screen, 24), std::string(80, ' '));
    EXPECT_EQ(screenRow(console.screen, 25), std::string(80, '#'));
}

// The "c" lands directly after "ab", which proves that the clearing left the cursor at column 3.
TEST(ClearToEndOfLine, BlanksToTheRightEdgeWithoutMovingTheCursor) {
    ShellFixture fixture;
    Console& console = fixture.console;
    fillScreen(console, '#');
    selectWindow(console, 5);
    writeText(console, "ab");
    clearToEndOfLine(console);
    writeText(console, "c");
    EXPECT_EQ(screenRow(console.screen, 24), "abc" + std::string(37, ' ') + std::string(40, '#'));
}

// Seven scripted steps give eight codes, because an extended key arrives as 0 followed by its scan
// code. '{' comes right after 'z' in ASCII and so tests the upper end of the letter range. The
// screen is shown once per code read.
TEST(ReadKeyUpper, ShowsTheScreenFirstAndUpperCasesLettersOnly) {
    ShellFixture fixture;
    fixture.terminal.script({"a", "z", "1", "{", "A", extendedKey(SCAN_F1), KEY_ESCAPE});
    writeAt(fixture.console, "Your choice: ", LIGHT_RED, 8, 17, WHITE);
    std::vector<int> keys;
    for (int i = 0; i < 8; ++i) {
        keys.push_back(readKeyUpper(fixture.console));
    }
    EXPECT_EQ(keys, (std::vector<int>{'A', 'Z', '1', '{', 'A', 0, SCAN_F1, KEY_ESCAPE}));
    EXPECT_EQ(fixture.terminal.showCount(), 8);
    EXPECT_EQ(fixture.terminal.row(17).substr(7, 13), "Your choice: ");
    // The prompt has 13 characters starting at column 8, which puts the cursor at 21.
    EXPECT_EQ(fixture.terminal.screen().cursorColumn, 21);
    EXPECT_EQ(fixture.terminal.screen().cursorRow, 17);
}

TEST(ReadLine, EchoesAndEditsTheLine) {
    struct Case {
        const char* name;
        std::vector<ScriptStep> keys;
        std::string expected;
    };
    const Case CASES[] = {
        {"plain", {"c:\\dwg\\", KEY_ENTER}, "c:\\dwg\\"},
        {"backspace", {"AB", KEY_BACKSPACE, "C", KEY_ENTER}, "AC"},
        {"delete key as backspace", {"AB", 127, KEY_ENTER}, "A"},
        {"backspace on empty line", {KEY_BACKSPACE, "B", KEY_ENTER}, "B"},
        {"function keys ignored", {"A", extendedKey(SCAN_LEFT), "B", KEY_ENTER}, "AB"},
        {"line feed ends", {"A:", 10}, "A:"},
        {"control keys ignored", {"A", 9, "B", KEY_ENTER}, "AB"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        ShellFixture fixture;
        // Steps are queued one at a time because the list of keys differs in length from case to
        // case.
        for (const ScriptStep& step : c.keys) {
            fixture.terminal.script(step);
        }
        selectWindow(fixture.console, 3);
        writeAt(fixture.console, "path: ", LIGHT_RED, 1, 3, WHITE);
        EXPECT_EQ(readLine(fixture.console, 79), c.expected);
        // Screen row 16 is row 3 of window 3. The erased characters must be gone from the echo
        // too, not just from the result.
        EXPECT_EQ(screenRegion(fixture.console.screen, 1, 16, 40, 16), "path: " + c.expected);
        EXPECT_EQ(fixture.console.cursorColumn, 1);
        EXPECT_EQ(fixture.console.cursorRow, 4);
        EXPECT_EQ(fixture.terminal.keysLeft(), 0u);
    }
}

// Esc leaves the question, as at every other prompt: nothing is returned,
// the echo is erased and the keys after it are not read.
TEST(ReadLine, EscAbandonsTheLine) {
    ShellFixture fixture;
    fixture.terminal.script({"XYZ", KEY_ESCAPE, "Q", KEY_ENTER});
    selectWindow(fixture.console, 3);
    writeAt(fixture.console, "path: ", LIGHT_RED, 1, 3, WHITE);
    EXPECT_EQ(readLine(fixture.console, 79), std::nullopt);
    // The region drops the blank after the colon, so this is the prompt with its whole echo
    // erased.
    EXPECT_EQ(screenRegion(fixture.console.screen, 1, 16, 40, 16), "path:");
    EXPECT_EQ(fixture.terminal.keysLeft(), 2u);
}

// Of the 85 characters only 42 are kept. Two backspaces leave 40, and "ab" brings the line back to
// 42. The window is 40 wide, so the erased and retyped cells are on its second row.
TEST(ReadLine, KeepsAtMostTheGivenLengthAndEditsAcrossRows) {
    ShellFixture fixture;
    fixture.terminal.script(
        {std::string(85, 'n').c_str(), KEY_BACKSPACE, KEY_BACKSPACE, "ab", KEY_ENTER});
    selectWindow(fixture.console, 3);
    clearWindow(fixture.console);
    EXPECT_EQ(readLine(fixture.console, 42), std::string(40, 'n') + "ab");
    EXPECT_EQ(region(fixture.console, 1, 14, 40, 16), std::string(40, 'n') + "\nab\n");
}

// The 40th 'm' fills the row and scrolls it away, leaving two on screen. The third backspace
// removes that 40th character from the line although its cell has gone, so 39 remain.
TEST(ReadLine, ErasesTheRightCellsAfterTheWindowScrolled) {
    ShellFixture fixture;
    fixture.terminal.script(
        {std::string(42, 'm').c_str(), KEY_BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE, KEY_ENTER});
    selectWindow(fixture.console, 5); // one row: every 40th character scrolls it
    EXPECT_EQ(readLine(fixture.console, 79), std::string(39, 'm'));
    EXPECT_EQ(screenRow(fixture.console.screen, 24).substr(0, 40), std::string(40, ' '));
}

} // namespace
} // namespace zentrav
