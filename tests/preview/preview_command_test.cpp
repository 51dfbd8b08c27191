// The preview command: its command line, and --preview-both of every
// drawing of examples/ and of the sample folder (skipped without it),
// which must complete and write a picture.

#include "app/preview_command.h"
#include "dxf_reader/dxf_to_tarn.h"
#include "tarn_reader/tarn_to_dxf.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

namespace fs = std::filesystem;

// Runs the preview command in-process with the real TARN and DXF translators and checks its
// status, its two text streams and the files it leaves. Each test hands run() an argument list and
// gets back a PreviewRun; tests that write pictures put them in a Scratch directory. The fixed
// cases cover refused command lines, a missing source and one SVG. The folder tests share
// previewBothOfEvery, which needs only a completed status and a PNG signature per drawing, not
// particular picture contents.
const PreviewTranslations TRANSLATIONS{translateTarnToDxfWithOptions,
                                       translateDxfToTarnWithOptions};

// A directory of its own for each instance, removed at scope exit, also when an ASSERT returns
// early from the test.
struct Scratch {
    fs::path path;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "preview-test-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so it needs the writable string, not a
        // constant.
        path = ::mkdtemp(pattern.data());
    }
    ~Scratch() {
        // With an error code remove_all reports failure without throwing a filesystem error out of
        // the destructor; a failed cleanup is ignored.
        std::error_code error;
        fs::remove_all(path, error);
    }
};

struct PreviewRun {
    int status = -1;
    std::string out;
    std::string err;
};

PreviewRun run(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    PreviewRun result;
    result.status = runPreviewCommand(arguments, TRANSLATIONS, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

// Returns fewer than size bytes for a shorter file, and an empty string when the file cannot be
// opened, so a missing picture fails the caller's comparison.
std::string head(const fs::path& file, std::size_t size) {
    std::ifstream stream(file, std::ios::binary);
    std::string bytes(size, '\0');
    stream.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(stream.gcount()));
    return bytes;
}

const std::string PNG_SIGNATURE = "\x89PNG\r\n\x1a\n";

TEST(PreviewCommand, BadCommandLines) {
    const std::string plate = std::string(ZENTRAV_SOURCE_DIR) + "/examples/PLATE.TRN";
    // Cases that name plate use a real drawing, so a missing source is not what gets them refused.
    // The last one ends in an option without its value.
    const std::vector<std::vector<std::string>> cases = {
        {"--preview"},
        {"--preview", "out.png"},
        {"--preview", "out.gif", plate},
        {"--preview", "out.png", "--size", "10x10", plate},
        {"--preview", "out.png", "--size", "800", plate},
        {"--preview", "out.png", "--size", "800x600", "--size", "800x600", plate},
        {"--preview", "out.png", "*.TRN"},
        {"--preview", "out.png", "--font", "2", plate}, // a --dxf-to-tarn option for a TARN source
        {"--preview", "out.png", "--no-such-option", plate},
        {"--preview-both", "out.png", plate, "--size"},
    };
    for (const auto& arguments : cases) {
        const PreviewRun result = run(arguments);
        EXPECT_EQ(result.status, STATUS_BAD_COMMAND_LINE) << arguments.back() << result.err;
        EXPECT_NE(result.err.find("usage:"), std::string::npos);
        EXPECT_EQ(result.out, "");
    }
}

TEST(PreviewCommand, MissingSourceFails) {
    Scratch scratch;
    const PreviewRun result = run({"--preview", (scratch.path / "out.png").string(),
                            (scratch.path / "NONE.DXF").string()});
    EXPECT_EQ(result.status, STATUS_FILE_FAILED);
    EXPECT_NE(result.err.find("No such file"), std::string::npos);
    // A failed run must not leave a picture behind.
    EXPECT_FALSE(fs::exists(scratch.path / "out.png"));
}

// A TARN source with translation options, a size, and a source told by
// its content (no extension): the picture is written, nothing else left.
TEST(PreviewCommand, WritesThePictureAndNothingElse) {
    Scratch scratch;
    const fs::path source = scratch.path / "plate";
    fs::copy_file(fs::path(ZENTRAV_SOURCE_DIR) / "examples/PLATE.TRN", source);
    const fs::path out = scratch.path / "plate.svg";
    const PreviewRun result = run({"--preview", out.string(), "--dxf-version", "B", "--size", "640x480",
                            source.string()});
    // ASSERT, because the checks below need the written picture.
    ASSERT_EQ(result.status, STATUS_COMPLETED) << result.err;
    EXPECT_NE(result.out.find(" -> " + out.string() + ": "), std::string::npos);
    const std::string svg = head(out, 400);
    EXPECT_NE(svg.find("viewBox=\"0 0 640 480\""), std::string::npos) << svg;
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(scratch.path)) {
        static_cast<void>(entry);
        ++files;
    }
    EXPECT_EQ(files, 2u); // the source and the picture
}

void previewBothOfEvery(const fs::path& folder) {
    Scratch scratch;
    double slowest = 0;
    std::string slowestName;
    std::size_t count = 0;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // The comparison is case-sensitive: .dxf is taken, .trn is not.
        const std::string extension = entry.path().extension().string();
        if (extension == ".TRN" || extension == ".DXF" || extension == ".dxf") {
            files.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting makes runs repeatable.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        // The whole file name is kept, so PLATE.TRN and PLATE.DXF give PLATE.TRN.png and
        // PLATE.DXF.png instead of overwriting each other.
        const fs::path out = scratch.path / (file.filename().string() + ".png");
        const auto start = std::chrono::steady_clock::now();
        const PreviewRun result = run({"--preview-both", out.string(), file.string()});
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // EXPECT lets the remaining drawings run after one fails.
        EXPECT_EQ(result.status, STATUS_COMPLETED) << file << "\n" << result.err;
        EXPECT_EQ(head(out, 8), PNG_SIGNATURE) << file;
        if (seconds > slowest) {
            slowest = seconds;
            slowestName = file.filename().string();
        }
        ++count;
    }
    // Without this a folder with no matching drawings would pass unnoticed.
    EXPECT_GT(count, 0u);
    std::printf("%zu drawings of %s; the slowest %s in %.2f s\n", count, folder.c_str(),
                slowestName.c_str(), slowest);
}

TEST(PreviewCommand, BothSidesOfEveryExample) {
    previewBothOfEvery(fs::path(ZENTRAV_SOURCE_DIR) / "examples");
}

TEST(PreviewCommand, BothSidesOfEverySample) {
    if (!fs::is_directory(ZENTRAV_SAMPLES_DIR)) {
        // GTEST_SKIP returns from the test, so the folder is not iterated when absent.
        GTEST_SKIP() << "no samples at " << ZENTRAV_SAMPLES_DIR;
    }
    previewBothOfEvery(ZENTRAV_SAMPLES_DIR);
}

} // namespace
} // namespace zentrav
