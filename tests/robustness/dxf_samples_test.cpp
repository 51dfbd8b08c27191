// Real DXF files written by other programs, translated to TARN in every
// TARN version: each translation ends, writes a TARN file framed by its
// opening view and its AUTO and REDRAW lines with CR LF line ends, leaves
// no work directory behind, and writes only statements the project's own
// TARN reader knows: the TARN file translated back to DXF raises no
// message 5 (unknown statement). The sample folder lies beside the
// repository; without it the test is skipped.
//
// With ZENTRAV_SAMPLES_SUMMARY=1 in the environment the test prints, per
// file, the entities read, the statements written and the messages raised
// by number (version D).

#include "dxf_reader/dxf_to_tarn.h"
#include "support/memory_files.h"
#include "support/scripted_terminal.h"
#include "tarn_reader/tarn_to_dxf.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

namespace fs = std::filesystem;

const fs::path SAMPLES = fs::path(ZENTRAV_SAMPLES_DIR);

constexpr std::string_view OPENING_VIEW = "VIEW    1,  1.0000,  0.0000,  0.0000,  0.0000,"
                                          "  1.0000,  0.0000,  0.0000,  0.0000,  1.0000\r\n";
constexpr std::string_view CLOSING_LINES = "AUTO   \r\nREDRAW \r\n";
constexpr int MESSAGE_UNKNOWN_STATEMENT = 5;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Translated {
    std::string target;
    std::map<int, int> messages; // number -> count
    std::int32_t entityCount = -1;
    bool workDirectoriesLeft = false;
    std::string exception;
};

Translated toTarn(const std::string& dxf, TarnVersion version) {
    ScriptedTerminal terminal;
    MemoryFiles files;
    Console console{.terminal = terminal};
    ShellState shell{.console = console, .files = files};
    Translated result;
    shell.messageEcho = [&result](int number, const std::string&) { ++result.messages[number]; };
    files.putFile("SAMPLE.DXF", dxf);
    shell.sourceText.open(files.openRead("SAMPLE.DXF"), "SAMPLE.DXF");
    shell.targetText.open(files.create("SAMPLE.TRN"), "SAMPLE.TRN");
    shell.jobCounter = 1;
    DxfImportOptions options;
    options.tarnVersion = version;
    try {
        translateDxfToTarnWithOptions(shell, settleDxfImportOptions(options));
    } catch (const std::exception& failure) {
        result.exception = failure.what();
    }
    result.target = files.fileBytes("SAMPLE.TRN").value_or("");
    result.entityCount = shell.entityCount;
    result.workDirectoriesLeft = !files.workDirectories().empty();
    return result;
}

// The messages of the TARN file translated back to DXF.
std::map<int, int> backToDxf(const std::string& tarn) {
    ScriptedTerminal terminal;
    MemoryFiles files;
    Console console{.terminal = terminal};
    ShellState shell{.console = console, .files = files};
    std::map<int, int> messages;
    shell.messageEcho = [&messages](int number, const std::string&) { ++messages[number]; };
    files.putFile("BACK.TRN", tarn);
    shell.sourceText.open(files.openRead("BACK.TRN"), "BACK.TRN");
    shell.targetText.open(files.create("BACK.DXF"), "BACK.DXF");
    shell.jobCounter = 1;
    translateTarnToDxfWithOptions(shell, settleTarnToDxfOptions({}));
    return messages;
}

// Statement lines: every line that starts a statement (not the values of an
// ARRAY, its closing brace, or the second line of a TEXT).
long statementCount(const std::string& tarn) {
    long count = 0;
    std::size_t start = 0;
    while (start < tarn.size()) {
        const char first = tarn[start];
        if (first != ' ' && first != '`' && first != '}' && first != '\r') {
            ++count;
        }
        const std::size_t end = tarn.find('\n', start);
        start = end == std::string::npos ? tarn.size() : end + 1;
    }
    return count;
}

// The first line that does not end with CR LF, or -1.
long firstBareLineEnd(const std::string& text) {
    long line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            if (i == 0 || text[i - 1] != '\r') {
                return line;
            }
            ++line;
        } else if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) {
            return line;
        }
    }
    return -1;
}

std::string messageList(const std::map<int, int>& messages) {
    std::ostringstream out;
    for (const auto& [number, count] : messages) {
        out << (out.tellp() > 0 ? ", " : "") << number << " x" << count;
    }
    return out.str().empty() ? "none" : out.str();
}

std::vector<fs::path> sampleFiles() {
    std::vector<fs::path> paths;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(SAMPLES, error)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (entry.is_regular_file() && extension == ".dxf") {
            paths.push_back(entry.path());
        }
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(DxfSamples, EveryFileTranslatesInEveryTarnVersion) {
    const std::vector<fs::path> samples = sampleFiles();
    if (samples.empty()) {
        GTEST_SKIP() << "no DXF samples in " << SAMPLES;
    }
    const bool printSummary = std::getenv("ZENTRAV_SAMPLES_SUMMARY") != nullptr;
    for (const fs::path& path : samples) {
        const std::string dxf = readBytes(path);
        for (const TarnVersion version :
             {TarnVersion::A, TarnVersion::B, TarnVersion::C, TarnVersion::D}) {
            SCOPED_TRACE(path.filename().string() + " version " +
                         std::string(1, static_cast<char>(version)));
            const Translated run = toTarn(dxf, version);
            ASSERT_EQ(run.exception, "");
            EXPECT_TRUE(run.target.starts_with(OPENING_VIEW));
            EXPECT_TRUE(run.target.ends_with(CLOSING_LINES));
            EXPECT_EQ(firstBareLineEnd(run.target), -1);
            EXPECT_FALSE(run.workDirectoriesLeft);
            EXPECT_GE(run.entityCount, 0);
            const std::map<int, int> back = backToDxf(run.target);
            EXPECT_EQ(back.count(MESSAGE_UNKNOWN_STATEMENT), 0U) << messageList(back);
            if (printSummary && version == TarnVersion::D) {
                std::cout << path.filename().string() << ": " << run.entityCount
                          << " entities read, " << statementCount(run.target)
                          << " statements written; messages " << messageList(run.messages)
                          << "\n";
            }
        }
    }
}

} // namespace
} // namespace zentrav
