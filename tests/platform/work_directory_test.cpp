/*
 * Checks that work files live in a directory of their own beside the user's files and vanish with
 * it, whether the owner ends normally, by an exception, or by being moved or created anew. Names
 * from a drawing pass through safeFileName() before they join the directory's path, so they cannot
 * point outside it. One test runs on the in-memory file system; the fixture's tests use a real
 * temporary directory mapped to drive B and compare what is left there with the user's two files.
 */
#include "platform/fatal_io_error.h"
#include "platform/host_files.h"
#include "platform/work_directory.h"
#include "support/memory_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

namespace fs = std::filesystem;

TEST(SafeFileName, ReplacesWhatCouldLeaveTheDirectory) {
    struct Case {
        std::string_view name;
        std::string_view safe;
    };
    // Separators, the drive colon, control characters and DEL each become an underscore. Dots stay
    // unless the whole name is "." or "..", which name directories; the empty name becomes "_"
    // because it would leave just the directory's path. The name with a NUL needs its length
    // given, as the literal would otherwise end at the A.
    constexpr Case CASES[] = {
        {"PTS.ARR", "PTS.ARR"},
        {"../X", ".._X"},
        {"..\\X", ".._X"},
        {"/ETC/PASSWD", "_ETC_PASSWD"},
        {"C:BLOCK", "C_BLOCK"},
        {"..", "__"},
        {".", "_"},
        {"", "_"},
        {"A\tB\x7F", "A_B_"},
        {std::string_view("A\0B", 3), "A_B"},
        {"...", "..."},
        {".X", ".X"},
        {"*D1", "*D1"},
        {"\xB3\xC4", "\xB3\xC4"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(safeFileName(c.name), c.safe);
    }
}

TEST(WorkDirectory, WorksOnTheMemoryFileSystemOfTests) {
    MemoryFiles files;
    files.mapDrive('B', "B");
    // Has the same name as a work file written below, so a mix-up of the two would change its
    // bytes.
    files.putFile("B:TABLE.TMP", "user's table");
    {
        WorkDirectory work(files, "B:CTRL.VAR");
        EXPECT_EQ(files.workDirectories(), std::vector<std::string>{work.path()});
        files.putFile(work.fileName("TABLE.TMP"), "LTYPE");
        files.putFile(work.fileName("../TABLE.TMP"), "array");
        // The user's table and two work files: "../TABLE.TMP" became ".._TABLE.TMP" and so did not
        // land on either of the others.
        EXPECT_EQ(files.allFiles().size(), 3u);
    }
    EXPECT_TRUE(files.workDirectories().empty());
    EXPECT_EQ(files.allFiles(), std::vector<std::string>{"/B/TABLE.TMP"});
    EXPECT_EQ(files.fileBytes("B:TABLE.TMP"), "user's table");
}

// A host directory standing for drive B, with a file of the user's in it.
class WorkDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zentrav-work-XXXXXX").string();
        // mkdtemp() writes the chosen name over the X's in place, so pattern must be a modifiable
        // string and holds the real path afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // The closing slash lets names be appended directly and makes entries() cut off exactly
        // the prefix.
        root_ = pattern + "/";
        std::ofstream(root_ + "X", std::ios::binary) << "user's X";
        std::ofstream(root_ + "TABLE.TMP", std::ios::binary) << "user's table";
        files_ = makeHostFiles({{'B', root_}});
    }
    void TearDown() override { fs::remove_all(root_); }

    // Every entry under root_, relative, in order.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(root_)) {
            names.push_back(entry.path().string().substr(root_.size()));
        }
        // Directory iteration has no fixed order, and the tests compare with the sorted
        // userFiles_.
        std::sort(names.begin(), names.end());
        return names;
    }
    void write(const std::string& name, std::string_view bytes) {
        std::unique_ptr<OutputStream> out = files_->create(name);
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_NE(out, nullptr) << name;
        out->write(bytes.data(), bytes.size());
        out->close();
    }

    std::string root_;
    std::unique_ptr<HostFiles> files_;
    const std::vector<std::string> userFiles_{"TABLE.TMP", "X"};
};

TEST_F(WorkDirectoryTest, HoldsWorkFilesAndRemovesThemAtTheEnd) {
    {
        WorkDirectory work(*files_, "B:CTRL.VAR");
        ASSERT_TRUE(work.isOpen());
        EXPECT_EQ(work.path().substr(0, root_.size()), root_);
        EXPECT_TRUE(fs::is_directory(work.path()));
        EXPECT_EQ(work.fileName("TABLE.TMP"), work.path() + "TABLE.TMP");
        write(work.fileName("TABLE.TMP"), "LTYPE");
        write(work.fileName("DIM_BLK.TMP"), "BLOCK");
        // An array named ../X stays inside, beside the other work files.
        write(work.fileName("../X"), "array");
        write(work.fileName("..\\X"), "array 2");
        // Four writes leave three names, because "../X" and "..\X" both become ".._X".
        EXPECT_EQ(files_->findFiles(work.path() + "*"),
                  (std::vector<std::string>{".._X", "DIM_BLK.TMP", "TABLE.TMP"}));
    }
    EXPECT_EQ(entries(), userFiles_);
    // The list of names cannot show an overwritten file, so the contents of the user's X are read
    // as well.
    std::ifstream in(root_ + "X");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "user's X");
}

TEST_F(WorkDirectoryTest, IsRemovedWhileAnErrorUnwinds) {
    // Declared outside the try block, since the work directory no longer exists when the path is
    // checked.
    std::string path;
    try {
        WorkDirectory work(*files_, "B:CTRL.VAR");
        path = work.path();
        write(work.fileName("PTS.ARR"), "records");
        // A work file left open when the error strikes goes too.
        std::unique_ptr<OutputStream> open = files_->create(work.fileName("BLK1.BLK"));
        // The stream is declared after the work directory, so unwinding destroys it first and the
        // directory is removed after that.
        open->write("half", 4);
        throw FatalIoError("write", "OUT.DXF", "No space left on device");
    } catch (const FatalIoError&) {
    }
    // A path that was set shows that the directory had been made, and that the exception caught
    // did not come from its construction.
    ASSERT_FALSE(path.empty());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(entries(), userFiles_);
}

TEST_F(WorkDirectoryTest, MovesAndRecreatesWithoutLeavingDirectories) {
    WorkDirectory first(*files_, "B:CTRL.VAR");
    const std::string firstPath = first.path();
    WorkDirectory moved = std::move(first);
    EXPECT_FALSE(first.isOpen());
    EXPECT_EQ(moved.path(), firstPath);
    EXPECT_TRUE(fs::is_directory(firstPath));
    // Creating over an open directory removes the old one first or last, but must not leave it
    // behind.
    moved.create(*files_, "B:CTRL.VAR");
    EXPECT_FALSE(fs::exists(firstPath));
    EXPECT_TRUE(fs::is_directory(moved.path()));
    moved.remove();
    EXPECT_FALSE(moved.isOpen());
    // A second remove() on a closed directory must do nothing.
    moved.remove();
    EXPECT_EQ(entries(), userFiles_);
}

// A name asked for again, among more names than are remembered, is the
// same file name; a directory made again or moved names its files under
// its own path.
TEST_F(WorkDirectoryTest, FileNamesFollowTheDirectoryAcrossRepeatsAndRecreation) {
    WorkDirectory work(*files_, "B:CTRL.VAR");
    // Twelve requests for seven different names, with repeats both close together and far apart;
    // "A/B" and ".." are there because their file names differ from the names asked for.
    const std::vector<std::string> names{"PL.ARR", "SP.ARR", "PL.ARR", "A/B", "C.ARR",
                                         "D.ARR",  "E.ARR",  "PL.ARR", "A/B", "..",
                                         "SP.ARR", "C.ARR"};
    const auto expectUnder = [&names](const WorkDirectory& directory) {
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            EXPECT_EQ(directory.fileName(name), directory.path() + safeFileName(name));
        }
    };
    expectUnder(work);
    const std::string firstPath = work.path();
    work.create(*files_, "B:CTRL.VAR");
    // With an equal path, a remembered file name from the old directory would go unnoticed in the
    // checks that follow.
    ASSERT_NE(work.path(), firstPath);
    expectUnder(work);
    WorkDirectory moved = std::move(work);
    expectUnder(moved);
    moved.create(*files_, "B:CTRL.VAR");
    expectUnder(moved);
    // PL.ARR was asked for before the move, yet the emptied object must throw and not answer from
    // memory.
    EXPECT_THROW(work.fileName("PL.ARR"), std::logic_error);
}

TEST_F(WorkDirectoryTest, ReportsADirectoryThatCannotBeMade) {
    WorkDirectory work;
    // Asking for a name before create() is a caller's mistake and gives logic_error, unlike the
    // FatalIoError for a directory the system refuses to make.
    EXPECT_THROW(work.fileName("TABLE.TMP"), std::logic_error);
    try {
        work.create(*files_, "B:NODIR\\CTRL.VAR");
        ADD_FAILURE() << "a work directory in a missing directory was reported made";
    } catch (const FatalIoError& error) {
        EXPECT_EQ(error.operation, "create");
        EXPECT_EQ(error.reason, "No such file or directory");
    }
    EXPECT_FALSE(work.isOpen());
    // Also shows that the missing NODIR was not created along the way.
    EXPECT_EQ(entries(), userFiles_);
}

} // namespace
} // namespace zentrav
