#include "platform/fatal_io_error.h"
#include "platform/host_files.h"

#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

namespace fs = std::filesystem;

// A fresh host directory per test, removed with everything in it afterwards.
// Drive B is mapped to its subdirectory FLOPPY.
class HostFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zentrav-host-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern + "/";
        fs::create_directory(root_ + "FLOPPY");
        files_ = makeHostFiles({{'B', root_ + "FLOPPY"}});
    }
    void TearDown() override { fs::remove_all(root_); }

    void put(const std::string& relative, const std::string& bytes = "") {
        std::ofstream(root_ + relative, std::ios::binary) << bytes;
    }
    std::string bytesOf(const std::string& relative) {
        std::ifstream in(root_ + relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool existsHere(const std::string& relative) {
        return fs::exists(fs::symlink_status(root_ + relative));
    }
    // A file of the program's (a work file) written whole and closed.
    void writeWhole(const std::string& name, const std::string& bytes) {
        std::unique_ptr<OutputStream> out = files_->create(name);
        ASSERT_NE(out, nullptr);
        out->write(bytes.data(), bytes.size());
        out->close();
    }
    // What the program reads of a file; "(none)" when it cannot open it.
    std::string readBack(const std::string& name) {
        std::unique_ptr<InputStream> in = files_->openRead(name);
        return in == nullptr ? "(none)" : readAll(*in);
    }
    // What the host's file at path holds, read past the program.
    static std::string hostBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string readAll(InputStream& stream) {
        std::string bytes;
        char buffer[4096];
        for (std::size_t count; (count = stream.read(buffer, sizeof buffer)) > 0;) {
            bytes.append(buffer, count);
        }
        return bytes;
    }

    std::string root_; // host directory of the test, ending "/"
    std::unique_ptr<HostFiles> files_;
};

TEST_F(HostFilesTest, ResolvesEachComponentIgnoringCaseWithEitherSeparator) {
    fs::create_directories(root_ + "Dwg/Old.V2");
    put("Dwg/Part1.TRN", "LINE");
    put("Dwg/Old.V2/x.dxf");
    put("both.trn", "lower");
    put("BOTH.TRN", "upper");
    fs::create_directory(root_ + "data");
    put("DATA", "a file named like the directory");
    struct Case {
        std::string name;     // under root_
        std::string expected; // under root_
    };
    const Case CASES[] = {
        {"DWG\\PART1.TRN", "Dwg/Part1.TRN"},
        {"dwg/part1.trn", "Dwg/Part1.TRN"},
        {"Dwg/Part1.TRN", "Dwg/Part1.TRN"},
        {"dwg\\old.v2\\X.DXF", "Dwg/Old.V2/x.dxf"},
        {"dwg\\\\part1.trn", "Dwg/Part1.TRN"},
        {"./DWG/./PART1.TRN", "./Dwg/./Part1.TRN"},
        {"dwg\\OLD.V2\\..\\part1.trn", "Dwg/Old.V2/../Part1.TRN"},
        // An exact match wins; otherwise the first in byte order.
        {"both.trn", "both.trn"},
        {"BOTH.TRN", "BOTH.TRN"},
        {"Both.Trn", "BOTH.TRN"},
        // A directory component only matches a directory.
        {"DATA/new.trn", "data/new.trn"},
        {"Data", "DATA"},
        // What does not exist keeps the name as given.
        {"dwg\\NEW.DXF", "Dwg/NEW.DXF"},
        {"NoDir\\Dwg\\Part1.TRN", "NoDir/Dwg/Part1.TRN"},
        {"DWG\\", "Dwg/"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files_->resolve(root_ + c.name), root_ + c.expected);
    }
    const std::unique_ptr<InputStream> stream = files_->openRead(root_ + "DWG\\PART1.TRN");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(readAll(*stream), "LINE");
}

TEST_F(HostFilesTest, DriveLettersMapToDirectoriesAndUnmappedOnesToTheCurrentOne) {
    put("FLOPPY/Ctrl.Var", "D");
    const std::string floppy = root_ + "FLOPPY/";
    struct Case {
        std::string name;
        std::string expected;
    };
    const Case CASES[] = {
        {"B:CTRL.VAR", floppy + "Ctrl.Var"},
        {"b:ctrl.var", floppy + "Ctrl.Var"},
        {"B:\\CTRL.VAR", floppy + "Ctrl.Var"},
        {"B:/SUB/X.DXF", floppy + "SUB/X.DXF"},
        {"B:", floppy},
        {"C:NEW.TRN", "NEW.TRN"},
        {"a:\\OUT\\NEW.TRN", "OUT/NEW.TRN"},
        {"NEW.TRN", "NEW.TRN"},
        {"", ""},
        {"/tmp-zentrav-none/X", "/tmp-zentrav-none/X"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files_->resolve(c.name), c.expected);
    }
    std::unique_ptr<InputStream> stream = files_->openRead("b:CTRL.VAR");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(readAll(*stream), "D");
}

TEST_F(HostFilesTest, FindsOrdinaryFilesByWildcardInNameOrder) {
    for (const char* name : {"b.trn", "A.TRN", "C.DXF", "AB.TRNX", "LONG_DRAWING_NAME.TRN",
                             ".hidden.trn", "FLOPPY/F1.TRN"}) {
        put(name);
    }
    fs::create_directory(root_ + "DIR.TRN");
    ASSERT_EQ(::mkfifo((root_ + "PIPE.TRN").c_str(), 0600), 0);
    fs::create_symlink(root_ + "A.TRN", root_ + "LINKED.TRN");
    fs::create_symlink(root_ + "missing", root_ + "DANGLING.TRN");
    put(std::string(79, 'N') + ".TRN"); // 83 characters: no program text holds it
    put(std::string(75, 'M') + ".TRN"); // 79 characters
    struct Case {
        std::string pattern; // under root_ unless it names a drive
        std::vector<std::string> expected;
    };
    const Case CASES[] = {
        {"*.TRN",
         {"A.TRN", "LINKED.TRN", "LONG_DRAWING_NAME.TRN", std::string(75, 'M') + ".TRN", "b.trn"}},
        {"?.*", {"A.TRN", "C.DXF", "b.trn"}},
        {"a*", {"A.TRN", "AB.TRNX"}},
        {"*.trn?", {"AB.TRNX"}},
        {"c.dxf", {"C.DXF"}},
        {".*", {".hidden.trn"}},
        {"*.ARR", {}},
        {"", {}},
        {"FLOPPY\\*", {"F1.TRN"}},
        {"floppy/f?.trn", {"F1.TRN"}},
        {"NODIR\\*", {}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(files_->findFiles(root_ + c.pattern), c.expected);
    }
    EXPECT_EQ(files_->findFiles("B:*.TRN"), std::vector<std::string>{"F1.TRN"});
    EXPECT_EQ(files_->findFiles("b:\\F*"), std::vector<std::string>{"F1.TRN"});
}

TEST_F(HostFilesTest, CreateOpenRemoveAndRenameReportTheirResult) {
    put("Out.dxf", "old contents");
    fs::create_directory(root_ + "ADIR");

    // create replaces an existing file of the name, whatever its case.
    std::unique_ptr<OutputStream> out = files_->create(root_ + "OUT.DXF");
    ASSERT_NE(out, nullptr);
    out->write("0\r\n", 3);
    out->write("EOF\r\n", 5);
    out->close();
    EXPECT_EQ(bytesOf("Out.dxf"), "0\r\nEOF\r\n");
    EXPECT_FALSE(existsHere("OUT.DXF"));

    EXPECT_EQ(files_->create(root_ + "NODIR\\X.DXF"), nullptr);
    EXPECT_EQ(files_->create(root_ + "adir"), nullptr);
    EXPECT_EQ(files_->openRead(root_ + "MISSING.TRN"), nullptr);
    EXPECT_EQ(files_->openRead(root_ + "ADIR"), nullptr);

    put("A.TMP", "a");
    put("B.TMP", "b");
    EXPECT_TRUE(files_->rename(root_ + "a.tmp", root_ + "b.tmp"));
    EXPECT_FALSE(existsHere("A.TMP"));
    EXPECT_EQ(bytesOf("B.TMP"), "a");
    EXPECT_TRUE(files_->rename(root_ + "B.TMP", root_ + "New.Name"));
    EXPECT_EQ(bytesOf("New.Name"), "a");
    EXPECT_FALSE(files_->rename(root_ + "MISSING", root_ + "OTHER"));
    EXPECT_FALSE(existsHere("OTHER"));

    EXPECT_TRUE(files_->remove(root_ + "new.name"));
    EXPECT_FALSE(existsHere("New.Name"));
    EXPECT_FALSE(files_->remove(root_ + "new.name"));
    EXPECT_FALSE(files_->remove(root_ + "ADIR"));
    EXPECT_TRUE(existsHere("ADIR"));
}

// A host path taken as given is used exactly, its directory part too:
// beside a file that differs only in case, a new file is made and the
// other neither read nor replaced; forgotten, the name is a DOS name again.
TEST_F(HostFilesTest, HostPathTakenAsGivenIgnoresNamesThatDifferInCase) {
    fs::create_directory(root_ + "out");
    put("out/PART.DXF", "someone else's");
    const std::string given = root_ + "out/part.dxf";
    EXPECT_EQ(files_->resolve(given), root_ + "out/PART.DXF");

    files_->takeAsGiven(given);
    files_->takeAsGiven(given); // given twice: forgotten only after the second
    EXPECT_EQ(files_->resolve(given), given);
    EXPECT_EQ(files_->openRead(given), nullptr);
    std::string temporaryName;
    std::unique_ptr<OutputStream> out = files_->createTemporary(given, ".DXF", temporaryName);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(temporaryName.rfind(root_ + "out/.zentrav-", 0), 0U) << temporaryName;
    out->write("0\r\nEOF\r\n", 8);
    out->close();
    EXPECT_TRUE(files_->rename(temporaryName, given));
    EXPECT_EQ(bytesOf("out/part.dxf"), "0\r\nEOF\r\n");
    EXPECT_EQ(bytesOf("out/PART.DXF"), "someone else's");

    // The directory as spelt, not one that differs in case.
    const std::string elsewhere = root_ + "OUT/Part.dxf";
    EXPECT_EQ(files_->resolve(elsewhere), root_ + "out/PART.DXF");
    files_->takeAsGiven(elsewhere);
    EXPECT_EQ(files_->createTemporary(elsewhere, ".DXF", temporaryName), nullptr);
    EXPECT_EQ(files_->makeWorkDirectory(elsewhere), "");
    files_->forgetGiven(elsewhere);

    files_->forgetGiven(given);
    EXPECT_EQ(files_->resolve(given), given); // still given once
    files_->forgetGiven(given);
    EXPECT_EQ(files_->resolve(root_ + "OUT/Part.dxf"), root_ + "out/PART.DXF");
}

TEST_F(HostFilesTest, StreamsCarryLargeFilesWholeAndRewind) {
    std::string expected;
    std::unique_ptr<OutputStream> out = files_->create(root_ + "BIG.BLK");
    ASSERT_NE(out, nullptr);
    // 6-byte records, a few lines and one block larger than any buffer.
    for (int i = 0; i < 100000; ++i) {
        const char record[6] = {static_cast<char>(i), static_cast<char>(i >> 8), 'R', 'E', 'C', 0};
        out->write(record, sizeof record);
        expected.append(record, sizeof record);
    }
    const std::string block(300000, 'B');
    out->write(block.data(), block.size());
    expected += block;
    out->close();
    EXPECT_EQ(bytesOf("BIG.BLK"), expected);

    std::unique_ptr<InputStream> in = files_->openRead(root_ + "big.blk");
    ASSERT_NE(in, nullptr);
    // Record by record, the way the block files are read back.
    std::string recordWise;
    char record[6];
    for (std::size_t count; (count = in->read(record, sizeof record)) > 0;) {
        recordWise.append(record, count);
    }
    EXPECT_EQ(recordWise, expected);
    in->rewind();
    EXPECT_EQ(readAll(*in), expected);
}

TEST_F(HostFilesTest, StreamDestroyedWithoutCloseKeepsWhatWasWritten) {
    {
        std::unique_ptr<OutputStream> out = files_->create(root_ + "LAST.COL");
        ASSERT_NE(out, nullptr);
        out->write("123456", 6);
    }
    EXPECT_EQ(bytesOf("LAST.COL"), "123456");
}

TEST_F(HostFilesTest, FailedWriteAndReadRaiseFatalIoError) {
    // The host's full device takes the open but refuses every write.
    if (!fs::exists("/dev/full") || !fs::exists("/proc/self/mem")) {
        GTEST_SKIP() << "no /dev/full or /proc/self/mem on this host";
    }
    std::unique_ptr<OutputStream> full = files_->create("/dev/full");
    ASSERT_NE(full, nullptr);
    full->write("  0\r\nEOF\r\n", 10);
    try {
        full->close();
        ADD_FAILURE() << "closing after a refused write reported success";
    } catch (const FatalIoError& error) {
        EXPECT_EQ(error.operation, "write");
        EXPECT_EQ(error.file, "/dev/full");
        EXPECT_EQ(error.reason, "No space left on device");
    }

    std::unique_ptr<OutputStream> large = files_->create("/dev/full");
    ASSERT_NE(large, nullptr);
    const std::string block(1 << 17, 'X');
    EXPECT_THROW(large->write(block.data(), block.size()), FatalIoError);

    // Reading a process's own memory from address 0 fails with an I/O error.
    std::unique_ptr<InputStream> memory = files_->openRead("/proc/self/mem");
    ASSERT_NE(memory, nullptr);
    char buffer[16];
    try {
        memory->read(buffer, sizeof buffer);
        ADD_FAILURE() << "a failed read reported success";
    } catch (const FatalIoError& error) {
        EXPECT_EQ(error.operation, "read");
        EXPECT_EQ(error.file, "/proc/self/mem");
        EXPECT_EQ(error.reason, "Input/output error");
    }
}

// Only an ordinary file opens: a device that never ends, a directory and a
// pipe without a writer (which would block the open itself) do not.
TEST_F(HostFilesTest, OrdinaryFileOpensOnlyForAnOrdinaryFile) {
    put("NOTES.TXT", "a note");
    fs::create_directory(root_ + "DIR");
    ASSERT_EQ(::mkfifo((root_ + "PIPE").c_str(), 0644), 0);
    const std::unique_ptr<InputStream> note = files_->openOrdinaryFile(root_ + "notes.txt");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(readAll(*note), "a note");
    for (const std::string& name :
         {std::string("/dev/zero"), root_ + "DIR", root_ + "PIPE", root_ + "MISSING.TXT"}) {
        EXPECT_EQ(files_->openOrdinaryFile(name), nullptr) << name;
    }
}

// A target's temporary file: hidden and new beside its name, with the
// permissions of the file it replaces (or of a new file), found by no
// wildcard, and put in place by rename.
TEST_F(HostFilesTest, TemporaryFileIsMadeBesideItsTargetAndRenamedIntoPlace) {
    fs::create_directory(root_ + "OUT");
    put("OUT/OLD.DXF", "old");
    fs::permissions(root_ + "OUT/OLD.DXF", fs::perms::owner_read | fs::perms::group_read);
    std::string temporary;
    std::unique_ptr<OutputStream> stream =
        files_->createTemporary(root_ + "out/old.dxf", ".DXF", temporary);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(temporary.starts_with(root_ + "OUT/.zentrav-")) << temporary;
    EXPECT_TRUE(temporary.ends_with(".DXF"));
    EXPECT_EQ(fs::status(temporary).permissions(), fs::perms::owner_read | fs::perms::group_read);
    stream->write("new", 3);
    stream->close();
    EXPECT_EQ(files_->findFiles(root_ + "OUT/*.DXF"), std::vector<std::string>{"OLD.DXF"});
    EXPECT_TRUE(files_->rename(temporary, root_ + "out/old.dxf"));
    EXPECT_EQ(bytesOf("OUT/OLD.DXF"), "new");
    EXPECT_EQ(fs::status(root_ + "OUT/OLD.DXF").permissions(),
              fs::perms::owner_read | fs::perms::group_read);

    const mode_t mask = ::umask(022);
    std::string second;
    ASSERT_NE(files_->createTemporary(root_ + "OUT/NEW.DXF", ".DXF", second), nullptr);
    ::umask(mask);
    EXPECT_NE(second, temporary);
    EXPECT_EQ(fs::status(second).permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                    fs::perms::group_read | fs::perms::others_read);
    EXPECT_TRUE(files_->remove(second));
    EXPECT_EQ(files_->createTemporary(root_ + "NOWHERE/X.DXF", ".DXF", second), nullptr);
    EXPECT_EQ(fs::directory_iterator(root_ + "OUT")->path().filename(), "OLD.DXF");
}

TEST_F(HostFilesTest, WorkDirectoryIsMadeBesideTheNameAndRemovedWithItsFiles) {
    put("FLOPPY/TABLE.TMP", "the user's own");
    const std::string work = files_->makeWorkDirectory("B:CTRL.VAR");
    ASSERT_FALSE(work.empty());
    const std::string floppy = root_ + "FLOPPY/";
    EXPECT_EQ(work.substr(0, floppy.size() + 9), floppy + ".zentrav-");
    EXPECT_EQ(work.size(), floppy.size() + 16);
    EXPECT_EQ(work.back(), '/');
    EXPECT_TRUE(fs::is_directory(work));

    // A second translation in the same directory gets its own.
    const std::string other = files_->makeWorkDirectory("b:\\IO_TEST.DEF");
    EXPECT_NE(other, work);

    // Work files are named by the host path, used as it is.
    std::unique_ptr<OutputStream> table = files_->create(work + "TABLE.TMP");
    ASSERT_NE(table, nullptr);
    table->write("LTYPE", 5);
    table->close();
    EXPECT_EQ(files_->resolve(work + "table.tmp"), work + "table.tmp");
    std::unique_ptr<InputStream> tableRead = files_->openRead(work + "TABLE.TMP");
    ASSERT_NE(tableRead, nullptr);
    EXPECT_EQ(readAll(*tableRead), "LTYPE");
    tableRead.reset();
    EXPECT_EQ(files_->openRead(work + "NONE.ARR"), nullptr);
    EXPECT_EQ(files_->findFiles(work + "*.TMP"), std::vector<std::string>{"TABLE.TMP"});
    // The directory is hidden from the user's own searches.
    EXPECT_EQ(files_->findFiles("B:*"), std::vector<std::string>{"TABLE.TMP"});

    files_->removeWorkDirectory(work);
    EXPECT_FALSE(fs::exists(work));
    EXPECT_TRUE(fs::is_directory(other));
    EXPECT_EQ(bytesOf("FLOPPY/TABLE.TMP"), "the user's own");
    files_->removeWorkDirectory(other);
    EXPECT_FALSE(fs::exists(other));

    EXPECT_EQ(files_->makeWorkDirectory(root_ + "NODIR\\CTRL.VAR"), "");
}

// The open descriptors of this process.
std::size_t openDescriptors() {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"),
                                                  fs::directory_iterator()));
}

// A work file is read back as just written, through the descriptor that
// wrote it or a new one: from its first byte, after it is written again
// (never the earlier contents), under its new name after a rename, not at
// all once removed; many files written before any is read all read back;
// and no descriptor stays open once the directory is gone.
TEST_F(HostFilesTest, WorkFilesReadBackWhatWasLastWrittenUnderTheirName) {
    const std::size_t descriptorsBefore = openDescriptors();
    const std::string work = files_->makeWorkDirectory(root_ + "CTRL.VAR");
    ASSERT_FALSE(work.empty());
    const auto write = [&](const std::string& name, const std::string& bytes) {
        writeWhole(work + name, bytes);
    };
    const auto read = [&](const std::string& name) { return readBack(work + name); };

    write("P.ARR", "first");
    {
        std::unique_ptr<InputStream> in = files_->openRead(work + "P.ARR");
        ASSERT_NE(in, nullptr);
        char two[2];
        ASSERT_EQ(in->read(two, sizeof two), 2u);
        EXPECT_EQ(std::string(two, 2), "fi");
        EXPECT_EQ(readAll(*in), "rst");
        in->rewind();
        EXPECT_EQ(readAll(*in), "first");
    }
    EXPECT_EQ(read("P.ARR"), "first");
    write("P.ARR", "2nd");
    EXPECT_EQ(read("P.ARR"), "2nd");
    write("P.ARR", "third");
    EXPECT_TRUE(files_->remove(work + "P.ARR"));
    EXPECT_EQ(read("P.ARR"), "(none)");

    write("R.ARR", "renamed");
    EXPECT_TRUE(files_->rename(work + "R.ARR", work + "S.ARR"));
    EXPECT_EQ(read("R.ARR"), "(none)");
    EXPECT_EQ(read("S.ARR"), "renamed");

    // A file the program rewrites while it still reads it sees its new
    // contents, as any open file of the host does.
    write("T.BLK", "old block");
    std::unique_ptr<InputStream> reader = files_->openRead(work + "T.BLK");
    ASSERT_NE(reader, nullptr);
    write("T.BLK", "new");
    EXPECT_EQ(readAll(*reader), "new");
    reader.reset();

    // Two readers at once (a block inserted inside itself): the second
    // reads the host's file, which has the bytes by then.
    write("U.BLK", "nested block");
    std::unique_ptr<InputStream> outer = files_->openRead(work + "U.BLK");
    ASSERT_NE(outer, nullptr);
    std::unique_ptr<InputStream> inner = files_->openRead(work + "U.BLK");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(readAll(*inner), "nested block");
    EXPECT_EQ(readAll(*outer), "nested block");
    inner.reset();
    outer.reset();

    for (int i = 0; i < 40; ++i) {
        write("A" + std::to_string(i) + ".ARR", "array " + std::to_string(i));
    }
    for (int i = 39; i >= 0; --i) {
        EXPECT_EQ(read("A" + std::to_string(i) + ".ARR"), "array " + std::to_string(i));
    }
    // The host sees the same bytes.
    std::ifstream direct(work + "A7.ARR", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(direct), {}), "array 7");
    direct.close();

    write("LEFT.ARR", "never read");
    files_->removeWorkDirectory(work);
    EXPECT_FALSE(fs::exists(work));
    EXPECT_EQ(openDescriptors(), descriptorsBefore);
}

// A deleted work file is gone for the program at once, however the host
// keeps it: it cannot be read, found, renamed or deleted again; created
// again, it holds exactly its new bytes, in the same host file (no new
// file per array). Whatever is kept stays bounded and goes with the work
// directory.
TEST_F(HostFilesTest, DeletedWorkFileIsGoneForTheProgramAndItsNameServesAgain) {
    const std::size_t descriptorsBefore = openDescriptors();
    const std::string work = files_->makeWorkDirectory(root_ + "CTRL.VAR");
    ASSERT_FALSE(work.empty());
    const auto write = [&](const std::string& name, const std::string& bytes) {
        writeWhole(work + name, bytes);
    };
    const auto read = [&](const std::string& name) { return readBack(work + name); };
    const auto inode = [&](const std::string& name) {
        struct stat status {};
        return ::stat((work + name).c_str(), &status) == 0 ? status.st_ino : 0;
    };

    write("P.ARR", "a long first array");
    EXPECT_EQ(read("P.ARR"), "a long first array");
    const auto firstFile = inode("P.ARR");
    EXPECT_TRUE(files_->remove(work + "P.ARR"));
    EXPECT_EQ(read("P.ARR"), "(none)");
    EXPECT_EQ(files_->openOrdinaryFile(work + "P.ARR"), nullptr);
    EXPECT_FALSE(files_->remove(work + "P.ARR"));
    EXPECT_FALSE(files_->rename(work + "P.ARR", work + "Q.ARR"));
    EXPECT_EQ(read("Q.ARR"), "(none)");
    EXPECT_TRUE(files_->findFiles(work + "*.ARR").empty());

    write("P.ARR", "short");
    EXPECT_EQ(read("P.ARR"), "short");
    EXPECT_EQ(inode("P.ARR"), firstFile);
    EXPECT_EQ(files_->findFiles(work + "*.ARR"), std::vector<std::string>{"P.ARR"});
    // Read back through the program only, neither array has cost the host
    // a write.
    EXPECT_EQ(hostBytes(work + "P.ARR"), "");

    // A reader that has the file open when it is deleted reads it to its
    // end; nothing opens it afterwards.
    std::unique_ptr<InputStream> reader = files_->openRead(work + "P.ARR");
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(files_->remove(work + "P.ARR"));
    EXPECT_EQ(readAll(*reader), "short");
    reader.reset();
    EXPECT_EQ(read("P.ARR"), "(none)");

    // Renamed over a deleted name, a file takes its place.
    write("X.ARR", "x");
    EXPECT_TRUE(files_->remove(work + "X.ARR"));
    write("Y.ARR", "y");
    EXPECT_TRUE(files_->rename(work + "Y.ARR", work + "X.ARR"));
    EXPECT_EQ(read("X.ARR"), "y");
    EXPECT_EQ(read("Y.ARR"), "(none)");
    EXPECT_EQ(files_->findFiles(work + "*.ARR"), std::vector<std::string>{"X.ARR"});

    // When the host is to see a file (opened as an ordinary file, renamed),
    // it gets exactly the bytes last written, an older and longer file's
    // rest cut off.
    write("L.ARR", "a longer array");
    std::unique_ptr<InputStream> ordinary = files_->openOrdinaryFile(work + "L.ARR");
    ASSERT_NE(ordinary, nullptr);
    EXPECT_EQ(readAll(*ordinary), "a longer array");
    ordinary.reset();
    EXPECT_EQ(hostBytes(work + "L.ARR"), "a longer array");
    EXPECT_TRUE(files_->remove(work + "L.ARR"));
    write("L.ARR", "tiny");
    EXPECT_TRUE(files_->rename(work + "L.ARR", work + "M.ARR"));
    EXPECT_EQ(hostBytes(work + "M.ARR"), "tiny");
    EXPECT_EQ(read("M.ARR"), "tiny");
    EXPECT_TRUE(files_->remove(work + "M.ARR"));

    // Many arrays, each written, read and deleted: a few host files at most.
    for (int i = 0; i < 40; ++i) {
        const std::string name = "A" + std::to_string(i) + ".ARR";
        write(name, "array " + std::to_string(i));
        EXPECT_EQ(read(name), "array " + std::to_string(i));
        EXPECT_TRUE(files_->remove(work + name));
    }
    EXPECT_EQ(files_->findFiles(work + "*.ARR"), std::vector<std::string>{"X.ARR"});
    EXPECT_EQ(read("A0.ARR"), "(none)");
    EXPECT_EQ(read("A39.ARR"), "(none)");
    EXPECT_LE(std::distance(fs::directory_iterator(work), fs::directory_iterator()), 9);

    files_->removeWorkDirectory(work);
    EXPECT_FALSE(fs::exists(work));
    EXPECT_EQ(openDescriptors(), descriptorsBefore);
}

TEST_F(HostFilesTest, RemoveWorkDirectoryTouchesNothingElse) {
    fs::create_directory(root_ + "KEEP");
    put("KEEP/DRAWING.TRN", "mine");
    fs::create_directory(root_ + ".zentrav-fake");
    put(".zentrav-fake/DRAWING.TRN", "mine too");
    fs::create_directory_symlink(root_ + ".zentrav-fake", root_ + ".zentrav-link");
    files_->removeWorkDirectory(root_ + "KEEP/");
    files_->removeWorkDirectory(root_ + "KEEP");
    files_->removeWorkDirectory("");
    files_->removeWorkDirectory(root_ + ".zentrav-link/");
    EXPECT_EQ(bytesOf("KEEP/DRAWING.TRN"), "mine");
    EXPECT_EQ(bytesOf(".zentrav-fake/DRAWING.TRN"), "mine too");
}

} // namespace
} // namespace zentrav
