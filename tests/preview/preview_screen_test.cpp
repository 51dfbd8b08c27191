// The character preview on the 80 x 25 screen: a rectangle of four lines
// in a drawing whose extents two points set, in "#" on "." and in braille.
//
// The extents 0..158 x 0..92 fill the 80 x 24 cells below the title: one
// dot a cell, a dot twice as tall as wide, so 0.5 cells a unit across and
// 0.25 down. The rectangle (20, 20)-(100, 60) then stands in columns
// 10..50 and rows 8..18 of the raster: screen columns 11..51, rows 10..20.

#include "shell/preview_screen.h"
#include "shell/screens.h"
#include "support/shell_fixture.h"
#include "preview_dxf.h"

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// Keeps the screen as shown when a key is read, and says whether braille
// can be shown.
struct CapturingTerminal : ScriptedTerminal {
    bool braille = false;
    Screen atKey{};
    int readKey() override {
        atKey = screen();
        return ScriptedTerminal::readKey();
    }
    bool showsBraille() const override { return braille; }
};

struct PreviewRig {
    CapturingTerminal terminal;
    MemoryFiles files;
    Console console{.terminal = terminal};
    ShellState shell{.console = console, .files = files};
};

std::string rectangleDrawing() {
    const std::string point = groups({{0, "POINT"}, {62, "1"}, {10, "0"}, {20, "0"}}) +
                              groups({{0, "POINT"}, {62, "1"}, {10, "158"}, {20, "92"}});
    return dxfText(line(20, 20, 100, 20, 3) + line(100, 20, 100, 60, 3) +
                   line(100, 60, 20, 60, 3) + line(20, 60, 20, 20, 3) + point);
}

TEST(CharacterPreview, RectangleInHashesOnDots) {
    PreviewRig rig;
    rig.files.putFile("PART1.DXF", rectangleDrawing());
    rig.shell.menuChoice = 'A';
    rig.shell.targetName = "PART1.DXF";
    rig.console.screen.at(5, 5).character = 'Z'; // the screen before, put back after
    rig.terminal.script({"x"});
    showTargetPreview(rig.shell, {});
    const Screen& shown = rig.terminal.atKey;
    EXPECT_EQ(screenRegion(shown, 1, 1, 80, 1), "PART1.DXF: 6 primitives   any key returns");
    EXPECT_EQ(screenRegion(shown, 1, 9, 60, 21),
              "............................................................\n"
              "..........#########################################.........\n"
              "..........#.......................................#.........\n"
              "..........#.......................................#.........\n"
              "..........#.......................................#.........\n"
              "..........#.......................................#.........\n"
              "..........#.......................................#.........\n"
              "..........#.......................................#.........\n"
              "..........#.......................................#.........\n"
              "..........#.......................................#.........\n"
              "..........#.......................................#.........\n"
              "..........#########################################.........\n"
              "............................................................");
    // The two points at the extents' corners, in red; the lines in green.
    EXPECT_EQ(shown.at(80, 2).character, '#');
    EXPECT_EQ(shown.at(1, 25).character, '#');
    EXPECT_EQ(shown.at(80, 2).colour, LIGHT_RED);
    EXPECT_EQ(shown.at(11, 10).colour, LIGHT_GREEN);
    EXPECT_EQ(shown.at(12, 12).colour, 8); // the field
    EXPECT_EQ(rig.terminal.screen().at(5, 5).character, 'Z');
}

// In braille: the same cells hold the edges, two dots across and four down
// each; a horizontal edge sets both dots of one dot row, a vertical one the
// four dots of one dot column.
TEST(CharacterPreview, BrailleCellsWhereTheTerminalShowsThem) {
    PreviewRig rig;
    rig.terminal.braille = true;
    rig.files.putFile("PART1.DXF", rectangleDrawing());
    rig.shell.menuChoice = 'A';
    rig.shell.targetName = "PART1.DXF";
    rig.terminal.script({"x"});
    showTargetPreview(rig.shell, {});
    const Screen& shown = rig.terminal.atKey;
    // 160 x 96 dots, the last of each way the extents' far edge: 159/158
    // dots a unit both ways (less than 95/92), the 92 units down centred
    // from dot 1.209. The rectangle's dots: x 20.13..100.63 (dots 20..101,
    // cells 10..50), y 33.41..73.66 (dots 33..74: dot row 1 of cell 8, 2 of
    // cell 18).
    int inked = 0;
    for (int row = PREVIEW_FIRST_ROW; row <= SCREEN_ROWS; ++row) {
        for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
            const ScreenCell& cell = shown.at(column, row);
            if (cell.braille) {
                ++inked;
            } else {
                EXPECT_EQ(cell.character, ' ') << column << ", " << row;
            }
        }
    }
    const ScreenCell& top = shown.at(31, 10); // in the middle of the top edge
    EXPECT_TRUE(top.braille);
    // The screen cell holds the braille character less U+2800, in braille's
    // own dot numbering (dots 1-3 and 7 down the left, 4-6 and 8 down the
    // right), which the terminal shows as it is.
    EXPECT_EQ(top.character, 0x12); // dots 2 and 5: both dots of the second dot row
    const ScreenCell& left = shown.at(11, 14); // on the left edge
    EXPECT_TRUE(left.braille);
    EXPECT_EQ(left.character, 0x47); // dots 1, 2, 3 and 7: the four left dots
    EXPECT_EQ(brailleCharacter(0x55), U'\u2847');
    EXPECT_EQ(inked, 2 * 41 + 2 * 9 + 2); // the edges' cells and the two points
}

TEST(CharacterPreview, SummaryNamesTheKey) {
    ShellFixture rig;
    rig.shell.entityCount = 4;
    rig.terminal.script({"p"});
    EXPECT_EQ(showJobSummary(rig.shell, true), 'P');
    EXPECT_EQ(screenRegion(rig.terminal.screen(), 1, 20, 40, 20), "P: a preview of the target");
}

TEST(CharacterPreview, ColoursOnTheTextScreen) {
    struct Case {
        int dxf;
        std::uint8_t screen;
    };
    const Case cases[] = {{1, LIGHT_RED}, {2, 14}, {3, LIGHT_GREEN}, {4, LIGHT_CYAN},
                          {5, 9},         {6, LIGHT_MAGENTA}, {7, WHITE}, {0, WHITE},
                          {8, 8},         {9, LIGHT_GREY}};
    for (const Case& c : cases) {
        EXPECT_EQ(screenColour(c.dxf), c.screen) << c.dxf;
    }
}

} // namespace
} // namespace zentrav
