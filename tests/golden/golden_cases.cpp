/*
 * Prepares a translation of one golden case and judges what it leaves behind. The GoldenRun
 * constructor fills the memory file system, hooks up message collection and opens source and
 * target on the shell state. The caller then runs the translator on that shell and calls
 * expectOutcome last, which reads back the entity count, the target's bytes and the collected
 * messages. Its checks are non-fatal, so after a wrong count the target and the messages are still
 * compared.
 */
#include "golden_cases.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace zentrav {

namespace fs = std::filesystem;

namespace {

void writeBytes(const fs::path& path, const std::string& bytes) {
    // Binary mode keeps CR and LF as they are, and truncation leaves no tail of a longer earlier
    // output.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The lines of a text, split at LF (a CR before it stays visible).
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (const char character : text) {
        line.push_back(character);
        if (character == '\n') {
            // The LF stays part of its line, so a missing final line end counts as a difference:
            // "a\nb" gives "a\n" and "b", while "a\n" gives one line.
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
            // Bytes from 128 up arrive here unchanged; compared as a signed char they would be
            // negative and pass for control characters.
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
        // Removing a file that does not exist is no error, so a case that never failed passes here
        // too.
        fs::remove(actualPath);
        return;
    }
    writeBytes(actualPath, actual);
    ADD_FAILURE() << what << " differs from the expected; " << firstDifference(expected, actual)
                  << "\nthe output was written to " << actualPath.string();
}

} // namespace

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> caseNames(const fs::path& casesFolder) {
    std::vector<std::string> names;
    // Iterating a missing folder would throw; this way it yields an empty list.
    if (fs::is_directory(casesFolder)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(casesFolder)) {
            if (entry.is_directory()) {
                names.push_back(entry.path().filename().string());
            }
        }
    }
    // Directory iteration has no specified order, so sorting keeps the order of the tests stable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string caseTestName(const testing::TestParamInfo<std::string>& param) {
    return param.param;
}

CommandLine readCaseCommandLine(std::string_view modeOption,
                                const std::string& optionsText,
                                std::string_view sourceName,
                                std::string_view targetName) {
    std::istringstream words(optionsText);
    std::vector<std::string> arguments{std::string(modeOption)};
    // Extraction splits at any whitespace, line ends included, and knows no quoting, so an
    // option's value cannot contain a blank. "--dims 2\n--lines" adds the three words "--dims",
    // "2" and "--lines".
    arguments.insert(arguments.end(), std::istream_iterator<std::string>(words),
                     std::istream_iterator<std::string>());
    arguments.emplace_back(sourceName);
    arguments.emplace_back(targetName);
    return readCommandLine(arguments);
}

GoldenRun::GoldenRun(const fs::path& caseFolder,
                     const std::set<std::string>& caseFiles,
                     const fs::path& source,
                     std::string_view sourceName,
                     std::string_view target)
    : folder(caseFolder), targetName(target) {
    // Subfolders are neither entered nor copied.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && caseFiles.count(name) == 0) {
            fixture.files.putFile(name, readBytes(entry.path()));
        }
    }
    // The lambda holds this object's address, which is why a run must not be copied.
    shell.messageEcho = [this](int number, const std::string& text) {
        messages += std::to_string(number) + ". " + text + "\n";
    };
    shell.jobCounter = 1;
    shell.problemCount = 0;
    shell.sourceText.openText(readBytes(source), std::string(sourceName));
    // The target is created under the same name that expectOutcome later uses to fetch its bytes.
    shell.targetText.open(fixture.files.create(targetName), targetName);
}

void GoldenRun::expectOutcome(std::string_view what, const fs::path& expected) {
    EXPECT_GE(shell.entityCount, 0) << "the translation did not complete";
    if (fs::exists(folder / "entity_count")) {
        // Compared as text, so the file must hold the number and exactly one LF, as in "12\n".
        EXPECT_EQ(std::to_string(shell.entityCount) + "\n", readBytes(folder / "entity_count"))
            << "the entity count";
    }
    // A target absent from the memory file system is compared as an empty output.
    compareOutput(folder, what, readBytes(expected),
                  fixture.files.fileBytes(targetName).value_or(""), "actual");
    compareOutput(folder, "the messages", readBytes(folder / "messages"), messages,
                  "actual.messages");
    EXPECT_TRUE(fixture.files.workDirectories().empty()) << "work files left behind";
}

} // namespace zentrav
