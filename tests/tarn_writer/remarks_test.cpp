// The REM lines of each kind, written only with remarks on, and the block
// file names: short names kept, long ones folded into eight characters,
// all of them inside the translation's work directory.

#include "platform/fatal_io_error.h"
#include "tarn_writer/remarks.h"
#include "tarn_writer_rig.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

TEST(Remarks, EachKindWithRemarksOn) {
    struct Case {
        int kind;
        int number;
        std::string_view expected;
    };
    const Case cases[] = {
        {REMARK_DIMENSION_GROUP, 12, "REM    GROUP \"DIM#_12\", 12, 255\n"},
        {REMARK_BEGIN_BLOCK, 3, "REM    Begin Block 3 of Insert.\n"},
        {REMARK_END_BLOCK, 3, "REM    End   Block 3\n"},
        {REMARK_BEGIN_BLOCK_POLYLINE, 3, "REM    Begin Polyline in block\n"},
        {REMARK_END_BLOCK_POLYLINE, 3, "REM    End   Polyline in block\n"},
        {REMARK_BEGIN_MESH, 3, "REM    Begin 3D Mesh definition\n"},
        {REMARK_BEGIN_3D_POLYLINE, 3, "REM    Begin 3D Polyline definition\n"},
        {REMARK_BEGIN_2D_POLYLINE, 3, "REM    Begin 2D Polyline definition\n"},
        {REMARK_END_POLYLINE, 3, "REM    End   Polyline definition\n"},
        {REMARK_BEGIN_BLOCK, 40, "REM    Begin Block 40 of Insert.\n"},
        {0, 3, ""},
        {10, 3, ""},
        {-2, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TarnWriterRig rig;
        rig.translation.options.remarks = true;
        writeRemark(rig.translation, c.kind, c.number, "DOOR");
        EXPECT_EQ(rig.output(), crlf(c.expected));
    }
}

TEST(Remarks, NothingWithRemarksOff) {
    TarnWriterRig rig;
    for (int kind = -1; kind <= 10; ++kind) {
        writeRemark(rig.translation, kind, 3, "DOOR");
    }
    EXPECT_EQ(rig.output(), "");
}

TEST(BlockFileStem, ShortNamesKeptLongNamesFolded) {
    struct Case {
        std::string name;
        std::string_view fileName;
    };
    const Case cases[] = {
        {"DOOR", "DOOR.BLK"},
        {"*X12", "ZX12.BLK"},
        {"*U3", "ZU3.BLK"},
        {"MY DOOR", "MYDOOR.BLK"},
        {"Mesh", "MESH.BLK"}, // as the BLOCK header's upper-cased MESH
        {"_Oblique", "_OBLIQUE.BLK"},
        {"*d22", "ZD22.BLK"},
        {"ABCDEFGH", "ABCDEFGH.BLK"},          // 8 characters stay
        {"ABCD EFGH ", "ABCDEFGH.BLK"},        // 8 once the blanks are gone
        {"LONGBLOCKNAME", "QITRMFZE.BLK"},     // 13: parts of 2, a remainder of 3
        {"longblockname", "QITRMFZE.BLK"},     // values taken upper-cased
        {"ABCDEFGHIJ", "QVCIOU_B.BLK"},        // 10: no remainder after 5 x 2
        {"ABCDEFGHIJKL", "QVCIOUBD.BLK"},      // 12: remainder KL
        {std::string(9, 'A'), "QOOOOOYA.BLK"}, // 9: the length letter A
        {std::string(34, 'A'), "QOOOOOYZ.BLK"},
        {std::string(35, 'A'), "QTTTTT_9.BLK"}, // beyond 34: the digit 9
        {std::string(40, 'A'), "QOOOOO_9.BLK"},
        {"", ".BLK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(blockFileStem(c.name), c.fileName);
    }
}

// A 40-character name of mixed characters: parts of 8 characters each
// weighted 1 to 8, no remainder, and the digit 9 for the length.
TEST(BlockFileStem, FortyCharacterName) {
    // Each part: "ABCDEFGH" weighted 1 to 8 is 65+132+201+272+345+420+497+576 =
    // 2508, folded 3 + 18 + 12 = 33, then 1 + 7 = 8 (H).
    const std::string name = "ABCDEFGHABCDEFGHABCDEFGHABCDEFGHABCDEFGH";
    ASSERT_EQ(name.size(), 40U);
    EXPECT_EQ(blockFileStem(name), "QHHHHH_9.BLK");
}

TEST(BlockFileName, InTheWorkDirectoryMadeOnFirstUse) {
    TarnWriterRig rig;
    EXPECT_TRUE(rig.fixture.files.workDirectories().empty());
    const std::string door = blockFileName(rig.translation, "DOOR");
    ASSERT_EQ(rig.fixture.files.workDirectories().size(), 1U);
    const std::string directory = rig.fixture.files.workDirectories().front();
    EXPECT_EQ(door, directory + "DOOR.BLK");
    EXPECT_EQ(blockFileName(rig.translation, "LONGBLOCKNAME"), directory + "QITRMFZE.BLK");
    EXPECT_EQ(blockFileName(rig.translation, "A/B\\C:D"), directory + "A_B_C_D.BLK");
    EXPECT_EQ(rig.fixture.files.workDirectories().size(), 1U);
}

TEST(BlockFileName, BesideTheShellsWorkDirectoryName) {
    TarnWriterRig rig;
    rig.fixture.files.mapDrive('B', "B");
    rig.fixture.shell.defaultPrefix = "B:";
    EXPECT_EQ(blockFileName(rig.translation, "*X3"), "/B/.zentrav-000001/ZX3.BLK");
}

TEST(BlockFileName, AWorkDirectoryThatCannotBeMadeIsFatal) {
    TarnWriterRig rig;
    rig.fixture.files.failWorkDirectories();
    EXPECT_THROW(blockFileName(rig.translation, "DOOR"), FatalIoError);
    EXPECT_FALSE(rig.translation.workDirectory.isOpen());
}

} // namespace
} // namespace zentrav
