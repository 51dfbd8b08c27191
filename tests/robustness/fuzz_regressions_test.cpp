// The inputs the DXF-to-TARN fuzz harness kept, each through the harness's
// own translation and checks (runDxfFuzzInput): the TARN file framed and
// cut into whole lines, no more output than the drawing and the replayed
// block records can give, only numbered messages, no work file or work
// directory left, and a TARN file up to 256 KB reading back to DXF. Each
// file of tests/fuzz/regressions/dxf_to_tarn is the option byte and the
// drawing as the fuzzer wrote them (the large ones cut down by hand to what
// keeps their fault); its README tells what each one found. A drawing whose
// inserts multiply also ends at the bound of replayed block records, with
// message 16 once, and well within the harness's time-out.

#include "robustness/dxf_translation_check.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

namespace fs = std::filesystem;

const fs::path REGRESSIONS = fs::path(ZENTRAV_SOURCE_DIR) / "tests/fuzz/regressions/dxf_to_tarn";

constexpr int MESSAGE_INSERT_EXPANSION_BOUND = 16;
// The harness runs with -timeout=20 to 25 s; a run of these inputs takes
// milliseconds, so even a slow sanitizer build stays far below this.
constexpr double SECONDS_ALLOWED = 10.0;

// What each input guards, by its file stem.
enum class Fault {
    // A check of the harness failed on the working tree the fuzzer ran
    // (libFuzzer's "deadly signal", no sanitizer report); no kept state of
    // the code fails on it.
    // Three of them start with a line that only begins like a binary DXF
    // file's ("AutoCAD Binary DXF  0"): such a file is text, translated
    // as any other.
    AbortedTheHarness,
    // A block that inserts itself: the replayed records multiply until the
    // bound stops them.
    InsertsMultiply,
};

struct Regression {
    std::string_view stem;
    Fault fault;
};

constexpr Regression REGRESSION_CASES[] = {
    {"near_binary_first_line_then_header_of_lost_codes", Fault::AbortedTheHarness},
    {"near_binary_first_line_then_header_of_broken_values", Fault::AbortedTheHarness},
    {"near_binary_first_line_then_dimension_block", Fault::AbortedTheHarness},
    {"dimension_on_layer_of_commas_with_lone_cr", Fault::AbortedTheHarness},
    {"dimension_text_of_high_bytes_amid_repeated_sections", Fault::AbortedTheHarness},
    {"self_inserting_block_inserted_twice", Fault::InsertsMultiply},
    {"self_inserting_block_as_insert_array", Fault::InsertsMultiply},
    {"self_inserting_array_of_thick_bulged_polylines", Fault::InsertsMultiply},
};

// The case's name in test listings.
void PrintTo(const Regression& regression, std::ostream* out) {
    *out << regression.stem;
}

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzRegressions : public testing::TestWithParam<Regression> {};

TEST_P(FuzzRegressions, EndsAsTheHarnessRequires) {
    const Regression regression = GetParam();
    const fs::path path = REGRESSIONS / (std::string(regression.stem) + ".dxf");
    ASSERT_TRUE(fs::is_regular_file(path)) << path;
    const std::string input = readBytes(path);
    ASSERT_GT(input.size(), 1U);

    const auto start = std::chrono::steady_clock::now();
    const DxfFuzzResult result = runDxfFuzzInput(input);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    SCOPED_TRACE(describeDxfOptions(result.options));
    EXPECT_EQ(result.problem, "");
    EXPECT_LT(seconds, SECONDS_ALLOWED);
    const DxfTranslationRun& run = result.run;
    EXPECT_FALSE(run.binaryRefused);
    EXPECT_GE(run.entityCount, 0);
    EXPECT_FALSE(run.workDirectoriesLeft);
    EXPECT_TRUE(run.strays.empty());
    const long boundMessages = std::count(run.messageNumbers.begin(), run.messageNumbers.end(),
                                          MESSAGE_INSERT_EXPANSION_BOUND);
    if (regression.fault == Fault::InsertsMultiply) {
        EXPECT_EQ(run.blockRecordsReplayed, FUZZ_BLOCK_RECORD_LIMIT);
        EXPECT_EQ(boundMessages, 1);
    } else {
        EXPECT_LT(run.blockRecordsReplayed, FUZZ_BLOCK_RECORD_LIMIT);
        EXPECT_EQ(boundMessages, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(DxfToTarn,
                         FuzzRegressions,
                         testing::ValuesIn(REGRESSION_CASES),
                         [](const testing::TestParamInfo<Regression>& param) {
                             return std::string(param.param.stem);
                         });

// Every kept input has its case above, so none is left out unrun.
TEST(FuzzRegressionFiles, EveryFileHasItsCase) {
    std::set<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(REGRESSIONS)) {
        if (entry.path().extension() == ".dxf") {
            files.insert(entry.path().stem().string());
        }
    }
    std::set<std::string> cases;
    for (const Regression& regression : REGRESSION_CASES) {
        cases.insert(std::string(regression.stem));
    }
    EXPECT_EQ(files, cases);
}

} // namespace
} // namespace zentrav
