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

#include "app/command_line.h"
#include "support/shell_fixture.h"
#include "tarn_reader/tarn_to_dxf.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

namespace fs = std::filesystem;

const fs::path TARN_TO_DXF_CASES = fs::path(ZENTRAV_SOURCE_DIR) / "tests/golden/tarn_to_dxf";

const std::set<std::string> CASE_FILES{"input.trn",    "expected.dxf", "options",        "messages",
                                       "entity_count", "actual",       "actual.messages"};

constexpr std::string_view SOURCE_NAME = "INPUT.TRN";
constexpr std::string_view TARGET_NAME = "OUTPUT.DXF";

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The options of a case as the scriptable command line settles them:
// "--tarn-to-dxf", the case's options, a source and a target.
bool readCaseOptions(const std::string& text, TarnToDxfOptions& options, std::string& problem) {
    std::istringstream words(text);
    std::vector<std::string> arguments{"--tarn-to-dxf"};
    arguments.insert(arguments.end(), std::istream_iterator<std::string>(words),
                     std::istream_iterator<std::string>());
    arguments.emplace_back(SOURCE_NAME);
    arguments.emplace_back(TARGET_NAME);
    const CommandLine commandLine = readCommandLine(arguments);
    if (commandLine.mode != CommandMode::TarnToDxf) {
        problem = "the options are not those of --tarn-to-dxf: " + commandLine.problem;
        return false;
    }
    options = commandLine.translation.tarnToDxf;
    return true;
}

// The lines of a text, split at LF (a CR before it stays visible).
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (const char character : text) {
        line.push_back(character);
        if (character == '\n') {
            lines.push_back(line);
            line.clear();
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// A line with its control characters written as escapes.
std::string visible(const std::string& line) {
    std::string result;
    for (const char character : line) {
        if (character == '\r') {
            result += "\\r";
        } else if (character == '\n') {
            result += "\\n";
        } else if (static_cast<unsigned char>(character) < 32) {
            result += "\\x" + std::to_string(static_cast<int>(character));
        } else {
            result.push_back(character);
        }
    }
    return "\"" + result + "\"";
}

// Where two texts first differ, line by line.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    const std::vector<std::string> expectedLines = splitLines(expected);
    const std::vector<std::string> actualLines = splitLines(actual);
    const std::size_t lines = std::max(expectedLines.size(), actualLines.size());
    for (std::size_t i = 0; i < lines; ++i) {
        const std::string want = i < expectedLines.size() ? expectedLines[i] : "";
        const std::string got = i < actualLines.size() ? actualLines[i] : "";
        if (want != got || i >= expectedLines.size() || i >= actualLines.size()) {
            return "first difference at line " + std::to_string(i + 1) + ": expected " +
                   (i < expectedLines.size() ? visible(want) : "<end of file>") + ", actual " +
                   (i < actualLines.size() ? visible(got) : "<end of file>");
        }
    }
    return "no difference";
}

// Compares one output of a case; on a mismatch reports the first differing
// line and writes the output beside the case, otherwise removes a stale one.
void compareOutput(const fs::path& folder,
                   std::string_view what,
                   const std::string& expected,
                   const std::string& actual,
                   const std::string& actualName) {
    const fs::path actualPath = folder / actualName;
    if (expected == actual) {
        fs::remove(actualPath);
        return;
    }
    writeBytes(actualPath, actual);
    ADD_FAILURE() << what << " differs from the expected; " << firstDifference(expected, actual)
                  << "\nthe output was written to " << actualPath.string();
}

std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    if (fs::is_directory(TARN_TO_DXF_CASES)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(TARN_TO_DXF_CASES)) {
            if (entry.is_directory()) {
                names.push_back(entry.path().filename().string());
            }
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

class TarnToDxfGolden : public testing::TestWithParam<std::string> {};

TEST_P(TarnToDxfGolden, TranslatesToTheExpectedDxfFile) {
    const fs::path folder = TARN_TO_DXF_CASES / GetParam();
    ASSERT_TRUE(fs::exists(folder / "input.trn")) << folder;
    ASSERT_TRUE(fs::exists(folder / "expected.dxf")) << folder;

    TarnToDxfOptions options;
    std::string problem;
    ASSERT_TRUE(readCaseOptions(readBytes(folder / "options"), options, problem)) << problem;

    ShellFixture fixture;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && CASE_FILES.count(name) == 0) {
            fixture.files.putFile(name, readBytes(entry.path()));
        }
    }
    ShellState& shell = fixture.shell;
    std::string messages;
    shell.messageEcho = [&messages](int number, const std::string& text) {
        messages += std::to_string(number) + ". " + text + "\n";
    };
    shell.jobCounter = 1;
    shell.problemCount = 0;
    shell.sourceText.openText(readBytes(folder / "input.trn"), std::string(SOURCE_NAME));
    shell.targetText.open(fixture.files.create(TARGET_NAME), std::string(TARGET_NAME));

    translateTarnToDxfWithOptions(shell, options);

    EXPECT_GE(shell.entityCount, 0) << "the translation did not complete";
    if (fs::exists(folder / "entity_count")) {
        EXPECT_EQ(std::to_string(shell.entityCount) + "\n", readBytes(folder / "entity_count"))
            << "the entity count";
    }
    compareOutput(folder, "the DXF file", readBytes(folder / "expected.dxf"),
                  fixture.files.fileBytes(TARGET_NAME).value_or(""), "actual");
    compareOutput(folder, "the messages", readBytes(folder / "messages"), messages,
                  "actual.messages");
    EXPECT_TRUE(fixture.files.workDirectories().empty()) << "work files left behind";
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         TarnToDxfGolden,
                         testing::ValuesIn(caseNames()),
                         [](const testing::TestParamInfo<std::string>& param) {
                             return param.param;
                         });

TEST(TarnToDxfGoldenFolder, HoldsCases) {
    EXPECT_FALSE(caseNames().empty()) << TARN_TO_DXF_CASES;
}

} // namespace
} // namespace zentrav
