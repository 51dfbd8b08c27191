// The drawings the speed benchmark translates, translated once each by the
// real program at 100 000 statements or entities and pinned by the SHA-256
// of the file it writes: a change made for speed that alters a single
// output byte of either direction fails here. Not timed. The digests were
// taken from the translations while every golden case of both directions
// and every example passed; a change that is meant to alter the output
// (a mended rule) updates them with the digest this test prints.

#include "generators.h"
#include "sha256.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

namespace fs = std::filesystem;

constexpr long DRAWING_SIZE = 100'000;

std::string fileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A fresh directory, removed with everything in it at the end of the test.
struct ScratchDirectory {
    fs::path path;
    ScratchDirectory() {
        std::string pattern = (fs::temp_directory_path() / "zentrav-generated-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path = pattern;
        }
    }
    ~ScratchDirectory() {
        if (!path.empty()) {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    }
};

// Runs the program with arguments in directory, its standard output and
// error into files there; returns the exit status (-1 when it did not exit).
int runProgram(const std::vector<std::string>& arguments, const fs::path& directory) {
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(directory.c_str()) != 0 || std::freopen("stdout.txt", "w", stdout) == nullptr ||
            std::freopen("stderr.txt", "w", stderr) == nullptr) {
            _exit(127);
        }
        std::vector<char*> argv{const_cast<char*>(ZENTRAV_BINARY)};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(ZENTRAV_BINARY, argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

TEST(Sha256, GivesTheDigestsOfTheStandardsExamples) {
    EXPECT_EQ(test::sha256Hex(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(test::sha256Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(test::sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million bytes: many blocks, and the length's high bytes in use.
    EXPECT_EQ(test::sha256Hex(std::string(1'000'000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(GeneratedDrawings, TarnToDxfGivesThePinnedFile) {
    ScratchDirectory work;
    ASSERT_FALSE(work.path.empty());
    ASSERT_TRUE(bench::writeTarnDrawing(work.path / "BENCH.TRN", DRAWING_SIZE));
    ASSERT_EQ(runProgram({"--tarn-to-dxf", "BENCH.TRN", "BENCH.DXF"}, work.path), 0)
        << fileBytes(work.path / "stderr.txt");
    EXPECT_EQ(fileBytes(work.path / "stdout.txt"), "BENCH.TRN -> BENCH.DXF: 100000 entities\n");
    EXPECT_EQ(fileBytes(work.path / "stderr.txt"), "");
    EXPECT_EQ(test::sha256Hex(fileBytes(work.path / "BENCH.DXF")),
              "8e0b17bed0495d245a18fef8af4c538ae2512eca8d8476136d03c32e0bc7641a");
}

TEST(GeneratedDrawings, DxfToTarnGivesThePinnedFile) {
    ScratchDirectory work;
    ASSERT_FALSE(work.path.empty());
    ASSERT_TRUE(bench::writeDxfDrawing(work.path / "BENCH.DXF", DRAWING_SIZE));
    ASSERT_EQ(runProgram({"--dxf-to-tarn", "BENCH.DXF", "BENCH.TRN"}, work.path), 0)
        << fileBytes(work.path / "stderr.txt");
    EXPECT_EQ(fileBytes(work.path / "stdout.txt"), "BENCH.DXF -> BENCH.TRN: 100000 entities\n");
    EXPECT_EQ(fileBytes(work.path / "stderr.txt"), "");
    EXPECT_EQ(test::sha256Hex(fileBytes(work.path / "BENCH.TRN")),
              "8839f6d206e8916e95d7f6eac844e3db34ac010461bc4b0cf195228543eef29b");
}

} // namespace
} // namespace zentrav
