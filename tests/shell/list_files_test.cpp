/*
 * Drives listOrDeleteFiles in its two modes against files held in memory and a terminal fed with
 * scripted keys. In mode 'D' the function asks for a drive or path and pages through the matching
 * names; in mode 'E' it deletes the matches without touching the screen. The tests put files in
 * place, script keys where some are needed, make the call and check window snapshots or the files
 * that remain. Snapshot 0 shows the question, and every further key read adds one.
 */
#include "shell/console.h"
#include "shell/shell_state.h"
#include "support/memory_files.h"
#include "support/scripted_terminal.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// Keeps window 3 as it stood at every key the program waited for.
class KeyScreenTerminal : public ScriptedTerminal {
public:
    // The snapshot is taken before the base call, so it is kept even when the script has run out
    // and that call throws. Rows 14 to 24 give 11 lines, so an empty window reads as 10 newlines.
    int readKey() override {
        windowsAtKeys.push_back(screenRegion(screen(), 1, 14, 40, 24));
        return ScriptedTerminal::readKey();
    }
    std::vector<std::string> windowsAtKeys;
};

// Members are initialised in the order they are declared, so terminal and files have to stand
// above console and shell, which are built from them.
struct ListingFixture {
    KeyScreenTerminal terminal;
    MemoryFiles files;
    Console console{.terminal = terminal};
    ShellState shell{.console = console, .files = files};
};

// Zero padding keeps name order equal to number order: P02 sorts before P10, whereas P2 would come
// after it.
std::string numberedName(int i) {
    return "P" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".TRN";
}

TEST(ListFiles, AsksForTheDriveOrPathWithThePatternAsDefault) {
    ListingFixture fixture;
    EXPECT_THROW(listOrDeleteFiles(fixture.shell, 'D', "*.TRN"), ScriptExhausted);
    EXPECT_EQ(fixture.terminal.windowsAtKeys.at(0),
              "Enter the drive and/or path\n"
              "containing the file(s): [A:*.TRN]\n\n\n\n\n\n\n\n\n");
    const Screen& screen = fixture.terminal.screen();
    EXPECT_EQ(screen.at(1, 15).colour, LIGHT_RED);
    // The text before the default fills 24 columns, so column 25 holds its opening bracket.
    EXPECT_EQ(screen.at(25, 15).colour, WHITE);
    EXPECT_EQ(screen.cursorColumn, 1);
    EXPECT_EQ(screen.cursorRow, 16);
}

// Esc at the question leaves the listing, as at every other prompt: no
// directory is shown and no key is waited for.
TEST(ListFiles, EscAtTheQuestionLeavesTheListing) {
    ListingFixture fixture;
    fixture.files.putFile("PART1.TRN", "");
    // Three letters and Esc make four key reads. A directory page would wait for a fifth.
    fixture.terminal.script({"dwg", KEY_ESCAPE});
    listOrDeleteFiles(fixture.shell, 'D', "*.TRN");
    EXPECT_EQ(fixture.terminal.keysLeft(), 0u);
    EXPECT_EQ(fixture.terminal.windowsAtKeys.size(), 4u);
    EXPECT_EQ(screenRegion(fixture.console.screen, 1, 14, 40, 24), std::string(10, '\n'));
}

TEST(ListFiles, ShowsSevenNamesOnTheFirstPageAndEightOnLaterOnes) {
    struct Case {
        int files;
        int prompts; // "Press any key" waits after the answer
    };
    // The counts sit on the page limits: 7 names fill page one, 8 need a second page, 15 is 7 + 8,
    // and 16 opens a third. An empty listing still waits for one key.
    constexpr Case CASES[] = {{0, 1}, {1, 1}, {7, 1}, {8, 2}, {15, 2}, {16, 3}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(std::to_string(c.files) + " files");
        ListingFixture fixture;
        for (int i = 1; i <= c.files; ++i) {
            fixture.files.putFile(numberedName(i), "");
        }
        fixture.files.putFile("OTHER.DXF", "");
        fixture.terminal.script(KEY_ENTER);
        for (int i = 0; i < c.prompts; ++i) {
            fixture.terminal.script("x");
        }
        listOrDeleteFiles(fixture.shell, 'D', "*.TRN");
        EXPECT_EQ(fixture.terminal.keysLeft(), 0u);
        ASSERT_EQ(fixture.terminal.windowsAtKeys.size(), static_cast<std::size_t>(1 + c.prompts));

        // Every name on its page, the first page under the directory line.
        std::string expectedPage = "Directory - A:*.TRN";
        int line = 2;
        int page = 1;
        // Pads the page down to row 8 and puts the key prompt on row 9. With one file the next
        // free row is 3, so six newlines go in before the prompt.
        const auto endPage = [&] {
            while (line < 9) {
                expectedPage += "\n";
                ++line;
            }
            expectedPage += "\nPress any key to continue. . .\n\n";
            EXPECT_EQ(fixture.terminal.windowsAtKeys.at(static_cast<std::size_t>(page)),
                      expectedPage);
            ++page;
            expectedPage.clear();
            line = 1;
        };
        if (c.files == 0) {
            expectedPage += "\nNo files found.";
            line = 3;
        }
        for (int i = 1; i <= c.files; ++i) {
            expectedPage += (line == 1 ? "" : "\n") + numberedName(i);
            if (++line == 9) {
                endPage();
            }
        }
        // With 7 files the loop has already closed the page and set line back to 1; closing again
        // would expect a page that is not shown.
        if (line != 1) {
            endPage();
        }
        EXPECT_EQ(screenRegion(fixture.console.screen, 1, 14, 40, 24), "\n\n\n\n\n\n\n\n\n\n");
    }
}

TEST(ListFiles, TheAnswerGivesTheDirectoryToSearch) {
    struct Case {
        const char* answer;
        const char* searched;
        const char* listed;
    };
    // The pattern replaces whatever follows the last separator, so C:\DWG\OLD searches C:\DWG\. An
    // answer without a place (B) or with a misplaced colon (XY: or C:\A:B) falls back to the
    // default.
    constexpr Case CASES[] = {
        {"", "A:*.TRN", "HERE.TRN"},
        {"B", "A:*.TRN", "HERE.TRN"},
        {"B:", "B:*.TRN", "ON_B.TRN"},
        {"b:part1", "b:*.TRN", "ON_B.TRN"},
        {"C:\\DWG\\OLD", "C:\\DWG\\*.TRN", "IN_DWG.TRN"},
        {"\\DWG\\", "\\DWG\\*.TRN", "IN_DWG.TRN"},
        {"dwg/part1", "dwg/*.TRN", "IN_DWG.TRN"},
        {"XY:", "A:*.TRN", "HERE.TRN"},
        {"C:\\A:B", "A:*.TRN", "HERE.TRN"},
        {"EMPTY\\", "EMPTY\\*.TRN", "No files found."},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(std::string("answer ") + c.answer);
        ListingFixture fixture;
        fixture.files.mapDrive('B', "FLOPPY");
        fixture.files.putFile("HERE.TRN", "");
        fixture.files.putFile("B:ON_B.TRN", "");
        fixture.files.putFile("DWG/IN_DWG.TRN", "");
        fixture.files.putFile("EMPTY/IN_EMPTY.DXF", "");
        fixture.terminal.script({c.answer, KEY_ENTER, "x"});
        listOrDeleteFiles(fixture.shell, 'D', "*.TRN");
        // One wait for each typed character, one for Enter and one for the page: the answer B:
        // gives 2 + 2 = 4.
        ASSERT_EQ(fixture.terminal.windowsAtKeys.size(), 1u + std::strlen(c.answer) + 1u);
        const std::string& page = fixture.terminal.windowsAtKeys.back();
        EXPECT_EQ(page.substr(0, page.find('\n', page.find('\n') + 1)),
                  std::string("Directory - ") + c.searched + "\n" + c.listed);
    }
}

TEST(ListFiles, ColoursTheDirectoryLineAndCutsLongNamesToOneRow) {
    ListingFixture fixture;
    // The 49 characters are cut to 39, one less than the 40 columns compared, so the next name
    // still follows on the very next row.
    const std::string longName = std::string(45, 'L') + ".TRN";
    fixture.files.putFile(longName, "");
    fixture.files.putFile("SHORT.TRN", "");
    fixture.terminal.script({KEY_ENTER, "x"});
    listOrDeleteFiles(fixture.shell, 'D', "*.TRN");
    EXPECT_EQ(fixture.terminal.windowsAtKeys.back(),
              "Directory - A:*.TRN\n" + std::string(39, 'L') +
                  "\nSHORT.TRN\n\n\n\n\n\nPress any key to continue. . .\n\n");
    const Screen& screen = fixture.terminal.screen();
    EXPECT_EQ(screen.at(1, 14).colour, LIGHT_RED);
    EXPECT_EQ(screen.at(13, 14).colour, WHITE);
    EXPECT_EQ(screen.at(1, 15).colour, WHITE);
    EXPECT_EQ(screen.at(1, 22).colour, LIGHT_RED);
}

TEST(DeleteFiles, RemovesMatchingFilesUnderTheDefaultPrefixOnly) {
    ListingFixture fixture;
    fixture.files.mapDrive('B', "FLOPPY");
    fixture.shell.defaultPrefix = "B:";
    // Lower case two.arr must match as well, while the file in SUB and the ONE.ARR outside B: must
    // stay.
    for (const char* name : {"B:ONE.ARR", "B:two.arr", "B:KEEP.TMP", "ONE.ARR", "B:SUB/X.ARR"}) {
        fixture.files.putFile(name, "");
    }
    selectWindow(fixture.console, 3);
    const std::string before = screenText(fixture.console.screen);
    listOrDeleteFiles(fixture.shell, 'E', "*.ARR");
    EXPECT_EQ(fixture.files.allFiles(),
              (std::vector<std::string>{"/FLOPPY/KEEP.TMP", "/FLOPPY/SUB/X.ARR", "/ONE.ARR"}));
    listOrDeleteFiles(fixture.shell, 'E', "*.COL"); // nothing matches
    // KEEP.TMP would match under the B: prefix, so its survival shows that an unknown mode deletes
    // nothing.
    listOrDeleteFiles(fixture.shell, 'X', "*.TMP"); // not a mode
    EXPECT_EQ(fixture.files.allFiles().size(), 3u);
    EXPECT_EQ(screenText(fixture.console.screen), before);
    EXPECT_EQ(fixture.terminal.showCount(), 0);
}

TEST(DeleteFiles, APatternWithItsOwnPlaceIgnoresThePrefixAndFailuresAreSilent) {
    ListingFixture fixture;
    fixture.files.mapDrive('B', "FLOPPY");
    fixture.shell.defaultPrefix = "B:";
    const std::string work = fixture.files.makeWorkDirectory("B:CTRL.VAR");
    for (const std::string& name :
         {work + "A.BLK", work + "B.BLK", work + "C.BLK", std::string("B:USER.BLK")}) {
        fixture.files.putFile(name, "");
    }
    // B.BLK cannot be removed, yet C.BLK after it must still go: one failure does not stop the
    // rest.
    fixture.files.failRemove(work + "B.BLK");
    listOrDeleteFiles(fixture.shell, 'E', work + "*.BLK");
    EXPECT_EQ(fixture.files.allFiles(),
              (std::vector<std::string>{work + "B.BLK", "/FLOPPY/USER.BLK"}));
    fixture.files.putFile("C:LAST.COL", "");
    listOrDeleteFiles(fixture.shell, 'E', "C:LAST.COL");
    EXPECT_FALSE(fixture.files.exists("LAST.COL"));
}

} // namespace
} // namespace zentrav
