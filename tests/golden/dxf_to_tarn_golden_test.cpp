// Golden cases of the DXF-to-TARN translation: every folder under
// tests/golden/dxf_to_tarn is one drawing, translated in-process into a file
// system in memory by the translator's entry without a dialog (the one the
// scriptable command line runs) and compared byte for byte with the TARN
// file expected.
//
// A case folder holds
//   input.dxf      the DXF source
//   expected.trn   the TARN file, derived by hand
//   options        optional: the options of the scriptable command line
//                  after --dxf-to-tarn (--tarn-version A, --no-group,
//                  --no-thickness, --remarks, --font 3), blank-separated, on
//                  any number of lines; left out, every question takes the
//                  answer Enter gives and the font is Box
//   messages       optional: the numbered messages shown, one "N. text" a
//                  line, N being the message's number; left out, the
//                  translation shows none
//   entity_count   optional: the entity count the translation ends with
//                  (the entities of the ENTITIES section; 0 without one)
//   derive.py      optional: the small script that computed the longer
//                  numbers of expected.trn; not used by the test
// Any other file is put into the memory file system under its name. Case
// folders are named after the behaviour they pin, in letters, digits and
// underscores (the name is the test's name). The Python files beside the
// case folders (tarn_text.py, ...) are the derive.py scripts' spelling of
// TARN statements; only folders are cases.
// On a mismatch the test prints the first differing line and writes the
// output as `actual` (and the messages as `actual.messages`) beside the case.
//
// Every expected TARN file is also read back by the TARN-to-DXF translator
// with its default answers: the TARN this direction writes must be TARN the
// other direction reads, without a crash and without an unknown statement
// (message 5).

#include "dxf_reader/dxf_to_tarn.h"
#include "golden_cases.h"
#include "tarn_reader/tarn_to_dxf.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

namespace fs = std::filesystem;

const fs::path DXF_TO_TARN_CASES = fs::path(ZENTRAV_SOURCE_DIR) / "tests/golden/dxf_to_tarn";

const std::set<std::string> CASE_FILES{"input.dxf", "expected.trn",   "options",
                                       "messages",  "entity_count",   "derive.py",
                                       "actual",    "actual.messages"};

constexpr std::string_view SOURCE_NAME = "IN.DXF";
constexpr std::string_view TARGET_NAME = "OUT.TRN";

// The message of an unknown TARN statement.
constexpr int INVALID_COMMAND_MESSAGE = 5;

// The options of a case as the scriptable command line settles them:
// "--dxf-to-tarn", the case's options, a source and a target.
bool readCaseOptions(const std::string& text, DxfImportOptions& options, std::string& problem) {
    const CommandLine commandLine =
        readCaseCommandLine("--dxf-to-tarn", text, SOURCE_NAME, TARGET_NAME);
    if (commandLine.mode != CommandMode::DxfToTarn) {
        problem = "the options are not those of --dxf-to-tarn: " + commandLine.problem;
        return false;
    }
    options = commandLine.translation.dxfToTarn;
    return true;
}

class DxfToTarnGolden : public testing::TestWithParam<std::string> {};

TEST_P(DxfToTarnGolden, TranslatesToTheExpectedTarnFile) {
    const fs::path folder = DXF_TO_TARN_CASES / GetParam();
    ASSERT_TRUE(fs::exists(folder / "input.dxf")) << folder;
    ASSERT_TRUE(fs::exists(folder / "expected.trn")) << folder;

    DxfImportOptions options;
    std::string problem;
    ASSERT_TRUE(readCaseOptions(readBytes(folder / "options"), options, problem)) << problem;

    GoldenRun run(folder, CASE_FILES, folder / "input.dxf", SOURCE_NAME, TARGET_NAME);
    run.shell.optionsInMemory = true;
    translateDxfToTarnWithOptions(run.shell, options);
    run.expectOutcome("the TARN file", folder / "expected.trn");
    const std::vector<std::string> files = run.fixture.files.allFiles();
    EXPECT_TRUE(std::none_of(files.begin(), files.end(), [](const std::string& name) {
        return name.size() >= 4 && name.substr(name.size() - 4) == ".BLK";
    })) << "block files left behind";
}

// The expected TARN file read back by the TARN-to-DXF translator: it
// completes and knows every statement.
TEST_P(DxfToTarnGolden, ExpectedTarnFileReadsBackWithoutUnknownStatements) {
    const fs::path folder = DXF_TO_TARN_CASES / GetParam();
    ASSERT_TRUE(fs::exists(folder / "expected.trn")) << folder;

    ShellFixture fixture;
    ShellState& shell = fixture.shell;
    std::string unknownStatements;
    shell.messageEcho = [&unknownStatements](int number, const std::string& text) {
        if (number == INVALID_COMMAND_MESSAGE) {
            unknownStatements += "\n" + text;
        }
    };
    shell.jobCounter = 1;
    shell.problemCount = 0;
    shell.optionsInMemory = true;
    shell.sourceText.openText(readBytes(folder / "expected.trn"), "BACK.TRN");
    shell.targetText.open(fixture.files.create("BACK.DXF"), "BACK.DXF");

    translateTarnToDxfWithOptions(shell, settleTarnToDxfOptions({}));

    EXPECT_GE(shell.entityCount, 0) << "the translation back did not complete";
    EXPECT_TRUE(unknownStatements.empty())
        << "statements the TARN reader does not know:" << unknownStatements;
    const std::string dxf = fixture.files.fileBytes("BACK.DXF").value_or("");
    EXPECT_NE(dxf.find("ENTITIES"), std::string::npos) << "no DXF file written back";
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         DxfToTarnGolden,
                         testing::ValuesIn(caseNames(DXF_TO_TARN_CASES)),
                         caseTestName);

TEST(DxfToTarnGoldenFolder, HoldsCases) {
    EXPECT_FALSE(caseNames(DXF_TO_TARN_CASES).empty()) << DXF_TO_TARN_CASES;
}

} // namespace
} // namespace zentrav
