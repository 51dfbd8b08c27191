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

#include "app/command_line.h"
#include "dxf_reader/dxf_to_tarn.h"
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

const fs::path DXF_TO_TARN_CASES = fs::path(ZENTRAV_SOURCE_DIR) / "tests/golden/dxf_to_tarn";

const std::set<std::string> CASE_FILES{"input.dxf", "expected.trn",   "options",
                                       "messages",  "entity_count",   "derive.py",
                                       "actual",    "actual.messages"};

constexpr std::string_view SOURCE_NAME = "IN.DXF";
constexpr std::string_view TARGET_NAME = "OUT.TRN";

// The message of an unknown TARN statement.
constexpr int INVALID_COMMAND_MESSAGE = 5;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The options of a case as the scriptable command line settles them:
// "--dxf-to-tarn", the case's options, a source and a target.
bool readCaseOptions(const std::string& text, DxfImportOptions& options, std::string& problem) {
    std::istringstream words(text);
    std::vector<std::string> arguments{"--dxf-to-tarn"};
    arguments.insert(arguments.end(), std::istream_iterator<std::string>(words),
                     std::istream_iterator<std::string>());
    arguments.emplace_back(SOURCE_NAME);
    arguments.emplace_back(TARGET_NAME);
    const CommandLine commandLine = readCommandLine(arguments);
    if (commandLine.mode != CommandMode::DxfToTarn) {
        problem = "the options are not those of --dxf-to-tarn: " + commandLine.problem;
        return false;
    }
    options = commandLine.translation.dxfToTarn;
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
    if (fs::is_directory(DXF_TO_TARN_CASES)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(DXF_TO_TARN_CASES)) {
            if (entry.is_directory()) {
                names.push_back(entry.path().filename().string());
            }
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

class DxfToTarnGolden : public testing::TestWithParam<std::string> {};

TEST_P(DxfToTarnGolden, TranslatesToTheExpectedTarnFile) {
    const fs::path folder = DXF_TO_TARN_CASES / GetParam();
    ASSERT_TRUE(fs::exists(folder / "input.dxf")) << folder;
    ASSERT_TRUE(fs::exists(folder / "expected.trn")) << folder;

    DxfImportOptions options;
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
    shell.optionsInMemory = true;
    shell.sourceText.openText(readBytes(folder / "input.dxf"), std::string(SOURCE_NAME));
    shell.targetText.open(fixture.files.create(TARGET_NAME), std::string(TARGET_NAME));

    translateDxfToTarnWithOptions(shell, options);

    EXPECT_GE(shell.entityCount, 0) << "the translation did not complete";
    if (fs::exists(folder / "entity_count")) {
        EXPECT_EQ(std::to_string(shell.entityCount) + "\n", readBytes(folder / "entity_count"))
            << "the entity count";
    }
    compareOutput(folder, "the TARN file", readBytes(folder / "expected.trn"),
                  fixture.files.fileBytes(TARGET_NAME).value_or(""), "actual");
    compareOutput(folder, "the messages", readBytes(folder / "messages"), messages,
                  "actual.messages");
    EXPECT_TRUE(fixture.files.workDirectories().empty()) << "work files left behind";
    const std::vector<std::string> files = fixture.files.allFiles();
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
                         testing::ValuesIn(caseNames()),
                         [](const testing::TestParamInfo<std::string>& param) {
                             return param.param;
                         });

TEST(DxfToTarnGoldenFolder, HoldsCases) {
    EXPECT_FALSE(caseNames().empty()) << DXF_TO_TARN_CASES;
}

} // namespace
} // namespace zentrav
