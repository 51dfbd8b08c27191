#include "platform/fatal_io_error.h"
#include "support/memory_files.h"
#include "support/scripted_terminal.h"

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// The buffer is smaller than the test data on purpose: "LINE" has four bytes, so it takes at least
// two reads, and a read that returns 0 ends the loop.
std::string readAll(InputStream& stream) {
    std::string bytes;
    char buffer[3];
    for (std::size_t count; (count = stream.read(buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, count);
    }
    return bytes;
}

TEST(MemoryFiles, NamesCompareCaseInsensitivelyWithEitherSeparator) {
    MemoryFiles files;
    files.putFile("DWG\\Part1.TRN", "LINE");
    const std::unique_ptr<InputStream> stream = files.openRead("dwg/PART1.trn");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(readAll(*stream), "LINE");
    // The result keeps the spelling asked for; the stored name keeps the one given to putFile.
    EXPECT_EQ(files.resolve("./dwg\\..\\DWG/part1.trn"), "/DWG/part1.trn");
    EXPECT_EQ(files.allFiles(), std::vector<std::string>{"/DWG/Part1.TRN"});
    EXPECT_EQ(files.openRead("PART1.TRN"), nullptr);
}

TEST(MemoryFiles, FindsFilesOfOneDirectoryInNameOrder) {
    MemoryFiles files;
    for (const char* name : {"b.trn", "A.TRN", "C.DXF", "SUB/D.TRN", "AB.TRNX"}) {
        files.putFile(name, "");
    }
    EXPECT_EQ(files.findFiles("*.TRN"), (std::vector<std::string>{"A.TRN", "b.trn"}));
    // Matching ignores case but the order does not: 'C' sorts before 'b'.
    EXPECT_EQ(files.findFiles("?.*"), (std::vector<std::string>{"A.TRN", "C.DXF", "b.trn"}));
    EXPECT_EQ(files.findFiles("sub\\*"), std::vector<std::string>{"D.TRN"});
    EXPECT_TRUE(files.findFiles("*.ARR").empty());
}

TEST(MemoryFiles, DrivesMapToDirectoriesAndUnmappedOnesToTheCurrentOne) {
    MemoryFiles files;
    files.mapDrive('b', "FLOPPY");
    files.putFile("B:CTRL.VAR", "D");
    files.putFile("C:IO_TEST.DEF", "");
    EXPECT_EQ(files.allFiles(), (std::vector<std::string>{"/FLOPPY/CTRL.VAR", "/IO_TEST.DEF"}));
}

TEST(MemoryFiles, CreateReplacesAndInjectedFailuresHappen) {
    MemoryFiles files;
    files.putFile("OUT.DXF", "old");
    files.failCreate("*.DEF");
    // The first write succeeds and the second throws, leaving none of its bytes in the file.
    files.failWrite("OUT.DXF", 2);
    EXPECT_EQ(files.create("a:IO_TEST.def"), nullptr);
    std::unique_ptr<OutputStream> stream = files.create("out.dxf");
    ASSERT_NE(stream, nullptr);
    // create empties an existing file at once, before anything is written.
    EXPECT_EQ(files.fileBytes("OUT.DXF"), "");
    stream->write("0\r\n", 3);
    EXPECT_THROW(stream->write("SECTION", 7), FatalIoError);
    EXPECT_EQ(files.fileBytes("OUT.DXF"), "0\r\n");

    files.failRemove("OUT.DXF");
    EXPECT_FALSE(files.remove("OUT.DXF"));
    files.failOpenRead("OUT.*");
    EXPECT_EQ(files.openRead("OUT.DXF"), nullptr);
    EXPECT_TRUE(files.exists("OUT.DXF"));
}

TEST(MemoryFiles, WorkDirectoryIsRemovedWithItsFiles) {
    MemoryFiles files;
    files.mapDrive('B', "B");
    const std::string work = files.makeWorkDirectory("B:CTRL.VAR");
    // The directory is made beside the file named, and its final slash lets a file name be
    // appended directly.
    EXPECT_EQ(work, "/B/.zentrav-000001/");
    files.putFile(work + "TABLE.TMP", "x");
    files.putFile("B:TABLE.TMP", "user's own");
    EXPECT_EQ(files.workDirectories(), std::vector<std::string>{work});
    files.removeWorkDirectory(work);
    EXPECT_TRUE(files.workDirectories().empty());
    EXPECT_EQ(files.allFiles(), std::vector<std::string>{"/B/TABLE.TMP"});
}

TEST(ScriptedTerminal, GivesScriptedCodesThenThrows) {
    ScriptedTerminal terminal{"A", "p1", KEY_ENTER, extendedKey(SCAN_F1), KEY_ESCAPE};
    std::vector<int> codes;
    while (terminal.keysLeft() > 0) {
        codes.push_back(terminal.readKey());
    }
    EXPECT_EQ(codes, (std::vector<int>{'A', 'p', '1', 13, 0, 59, 27}));
    EXPECT_THROW(terminal.readKey(), ScriptExhausted);
}

TEST(ScriptedTerminal, KeepsTheLastShownScreen) {
    ScriptedTerminal terminal;
    Screen screen;
    screen.at(80, 25) = {'Z', WHITE};
    screen.at(1, 2) = {'Q', LIGHT_RED};
    terminal.show(screen);
    // 25 rows of 80 characters and 24 line ends between them make 2024.
    EXPECT_EQ(terminal.text().size(), 25u * 81u - 1u);
    EXPECT_EQ(terminal.row(25), std::string(79, ' ') + "Z");
    EXPECT_EQ(terminal.character(1, 2), 'Q');
    EXPECT_EQ(terminal.colour(1, 2), LIGHT_RED);
    // Row 1 is blank and shrinks to nothing, row 2 loses the blank after Q, and the line end
    // between them stays.
    EXPECT_EQ(screenRegion(terminal.screen(), 1, 1, 2, 2), "\nQ");
}

} // namespace
} // namespace zentrav
