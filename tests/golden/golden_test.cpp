// Golden cases of the TARN-to-DXF translation: every folder under
// tests/golden/tarn_to_dxf is one drawing, translated in-process into a file
// system in memory by the translator's entry without a dialog (the one the
// scriptable command line runs) and compared byte for byte with the DXF
// file expected.
//
// A case folder holds
//   input.trn      the TARN source
//   expected.dxf   the DXF file, derived by hand
//   options        optional: the options of the scriptable command line
//                  after --tarn-to-dxf (--dxf-version C, --dims 2, --lines,
//                  --blend B, ...), blank-separated, on any number of lines;
//                  left out, every question takes the answer Enter gives
//   messages       optional: the numbered messages shown, one "N. text" a
//                  line; left out, the translation shows none
//   entity_count   optional: the entity count the translation ends with
//                  (the number of statement lines of its last run)
//   any other file is put into the memory file system under its name (the
//   text files of FTEXT statements, for instance).
// Case folders are named after the behaviour they pin, in letters, digits
// and underscores (the name is the test's name).
// On a mismatch the test prints the first differing line and writes the
// output as `actual` (and the messages as `actual.messages`) beside the case.

#include "golden_cases.h"
#include "tarn_reader/tarn_to_dxf.h"

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

namespace fs = std::filesystem;

const fs::path TARN_TO_DXF_CASES = fs::path(ZENTRAV_SOURCE_DIR) / "tests/golden/tarn_to_dxf";

const std::set<std::string> CASE_FILES{"input.trn",    "expected.dxf", "options",        "messages",
                                       "entity_count", "actual",       "actual.messages"};

constexpr std::string_view SOURCE_NAME = "INPUT.TRN";
constexpr std::string_view TARGET_NAME = "OUTPUT.DXF";

// The options of a case as the scriptable command line settles them:
// "--tarn-to-dxf", the case's options, a source and a target.
bool readCaseOptions(const std::string& text, TarnToDxfOptions& options, std::string& problem) {
    const CommandLine commandLine =
        readCaseCommandLine("--tarn-to-dxf", text, SOURCE_NAME, TARGET_NAME);
    if (commandLine.mode != CommandMode::TarnToDxf) {
        problem = "the options are not those of --tarn-to-dxf: " + commandLine.problem;
        return false;
    }
    options = commandLine.translation.tarnToDxf;
    return true;
}

class TarnToDxfGolden : public testing::TestWithParam<std::string> {};

TEST_P(TarnToDxfGolden, TranslatesToTheExpectedDxfFile) {
    const fs::path folder = TARN_TO_DXF_CASES / GetParam();
    ASSERT_TRUE(fs::exists(folder / "input.trn")) << folder;
    ASSERT_TRUE(fs::exists(folder / "expected.dxf")) << folder;

    TarnToDxfOptions options;
    std::string problem;
    ASSERT_TRUE(readCaseOptions(readBytes(folder / "options"), options, problem)) << problem;

    GoldenRun run(folder, CASE_FILES, folder / "input.trn", SOURCE_NAME, TARGET_NAME);
    translateTarnToDxfWithOptions(run.shell, options);
    run.expectOutcome("the DXF file", folder / "expected.dxf");
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         TarnToDxfGolden,
                         testing::ValuesIn(caseNames(TARN_TO_DXF_CASES)),
                         caseTestName);

TEST(TarnToDxfGoldenFolder, HoldsCases) {
    EXPECT_FALSE(caseNames(TARN_TO_DXF_CASES).empty()) << TARN_TO_DXF_CASES;
}

} // namespace
} // namespace zentrav
