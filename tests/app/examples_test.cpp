// The drawings of examples/ are what a new user tries first: each TARN
// drawing there translates in every DXF version and output choice into a
// well-formed DXF file, and with the default answers into exactly the DXF
// file that stands beside it. The other files of the folder (texts named by
// FTEXT statements) are there for the drawings to read. A TARN drawing that
// is itself the translation of a DXF drawing of the folder (FLANGE.TRN of
// FLANGE.DXF) is checked the other way round by the DXF examples test.

#include "app/command_line.h"
#include "robustness/translation_check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

namespace fs = std::filesystem;

std::string fileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The DXF drawings of the folder whose TARN file beside them is their
// translation.
const std::vector<std::string> DXF_SOURCES{"FLANGE"};

bool translatedFromDxf(const fs::path& drawing) {
    return std::find(DXF_SOURCES.begin(), DXF_SOURCES.end(), drawing.stem().string()) !=
           DXF_SOURCES.end();
}

std::vector<fs::path> exampleDrawings() {
    std::vector<fs::path> drawings;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(ZENTRAV_SOURCE_DIR) / "examples")) {
        if (entry.is_regular_file() && entry.path().extension() == ".TRN") {
            drawings.push_back(entry.path());
        }
    }
    return drawings;
}

// The files of examples/ that are neither TARN nor DXF drawings.
std::vector<SideFile> sideFiles() {
    std::vector<SideFile> files;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(ZENTRAV_SOURCE_DIR) / "examples")) {
        const fs::path extension = entry.path().extension();
        if (entry.is_regular_file() && extension != ".TRN" && extension != ".DXF") {
            files.push_back({entry.path().filename().string(), fileBytes(entry.path())});
        }
    }
    return files;
}

TEST(Examples, TranslateInEveryVersionIntoWellFormedFiles) {
    const std::vector<fs::path> drawings = exampleDrawings();
    ASSERT_FALSE(drawings.empty());
    for (const fs::path& drawing : drawings) {
        SCOPED_TRACE(drawing.filename().string());
        const std::string source = fileBytes(drawing);
        for (unsigned variant = 0; variant < 4; ++variant) {
            for (const TarnToDxfOptions& options : optionSets(variant)) {
                SCOPED_TRACE(describeOptions(options));
                const TranslationRun run = runTranslation(source, options, sideFiles());
                EXPECT_EQ(translationProblem(run, source), "");
                EXPECT_GE(run.entityCount, 1);
            }
        }
    }
}

TEST(Examples, TranslateWithTheDefaultAnswersIntoTheFileBesideThem) {
    for (const fs::path& drawing : exampleDrawings()) {
        if (translatedFromDxf(drawing)) {
            continue;
        }
        SCOPED_TRACE(drawing.filename().string());
        fs::path expected = drawing;
        expected.replace_extension(".DXF");
        ASSERT_TRUE(fs::exists(expected));
        const CommandLine commandLine = readCommandLine({"--tarn-to-dxf", "IN.TRN", "OUT.DXF"});
        ASSERT_EQ(commandLine.mode, CommandMode::TarnToDxf);
        const TranslationRun run =
            runTranslation(fileBytes(drawing), commandLine.translation.tarnToDxf, sideFiles());
        EXPECT_TRUE(run.dxf == fileBytes(expected))
            << "the translation of " << drawing.filename().string() << " differs from "
            << expected.filename().string();
    }
}

} // namespace
} // namespace zentrav
