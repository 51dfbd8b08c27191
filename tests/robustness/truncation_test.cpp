// Drawings cut short: every golden input of both directions, the drawings
// of examples/ and every DXF sample beside the repository (when they are
// there), each cut at several points (after a statement's first character,
// inside its values, at a line end, between the CR and the LF; in DXF files
// inside a group code, inside a value, at a line end and before and after
// the sections), and each cut translated. Every translation must end in
// order: what every translation must hold (translation_check.h,
// dxf_translation_check.h), and a DXF file cut before its EOF group tells
// so exactly once, with message 27 ("end of file read: ... expected").

#include "robustness/dxf_translation_check.h"
#include "robustness/translation_check.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

namespace fs = std::filesystem;

const fs::path SOURCE_DIR = ZENTRAV_SOURCE_DIR;
const fs::path SAMPLES = ZENTRAV_SAMPLES_DIR;

// Files of a golden case folder that are not side files of the drawing.
const std::set<std::string> CASE_FILES{"input.trn",    "input.dxf", "expected.dxf",
                                       "expected.trn", "options",   "messages",
                                       "entity_count", "actual",    "actual.messages"};

// The bound of replayed block records for the cut drawings: the golden case
// of the bound itself would otherwise replay ten million records per cut.
constexpr std::int64_t RECORD_LIMIT = 100'000;

// Cuts past this offset are only made at a few points of a large sample,
// so that the test stays quick under the sanitizers.
constexpr std::size_t DENSE_CUTS_UP_TO = 64 * 1024;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string lowerExtension(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// The drawings of one direction: golden inputs (with their side files),
// examples/ and, for DXF, the samples.
struct Drawing {
    fs::path path;
    std::vector<SideFile> sideFiles;
};

std::vector<Drawing> drawings(std::string_view goldenFolder,
                              std::string_view inputName,
                              std::string_view extension,
                              bool samples) {
    std::vector<Drawing> found;
    for (const fs::directory_entry& folder :
         fs::directory_iterator(SOURCE_DIR / "tests/golden" / goldenFolder)) {
        if (!folder.is_directory() || !fs::exists(folder.path() / inputName)) {
            continue;
        }
        Drawing drawing{folder.path() / inputName, {}};
        for (const fs::directory_entry& file : fs::directory_iterator(folder.path())) {
            const std::string name = file.path().filename().string();
            if (file.is_regular_file() && CASE_FILES.count(name) == 0) {
                drawing.sideFiles.push_back({name, readBytes(file.path())});
            }
        }
        found.push_back(std::move(drawing));
    }
    std::vector<SideFile> exampleTexts;
    for (const fs::directory_entry& file : fs::directory_iterator(SOURCE_DIR / "examples")) {
        if (lowerExtension(file.path()) == ".txt") {
            exampleTexts.push_back({file.path().filename().string(), readBytes(file.path())});
        }
    }
    for (const fs::directory_entry& file : fs::directory_iterator(SOURCE_DIR / "examples")) {
        if (lowerExtension(file.path()) == extension) {
            found.push_back({file.path(), exampleTexts});
        }
    }
    std::error_code error;
    if (samples) {
        for (const fs::directory_entry& file : fs::directory_iterator(SAMPLES, error)) {
            if (file.is_regular_file() && lowerExtension(file.path()) == extension) {
                found.push_back({file.path(), {}});
            }
        }
    }
    std::sort(found.begin(), found.end(),
              [](const Drawing& a, const Drawing& b) { return a.path < b.path; });
    return found;
}

// A line of a file: where it starts and where its text ends (before its
// CR LF, LF or CR), and where the next one starts.
struct Line {
    std::size_t start;
    std::size_t end;
    std::size_t next;
};

std::vector<Line> linesOf(std::string_view text) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back({start, text.size(), text.size()});
            break;
        }
        std::size_t next = end + 1;
        if (text[end] == '\r' && next < text.size() && text[next] == '\n') {
            ++next;
        }
        lines.push_back({start, end, next});
        start = next;
    }
    return lines;
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Offsets to cut a TARN drawing at: after the first character of a line,
// in its middle, at its end, between its CR and LF, and after the first
// brackets and braces of ARRAY statements; about a dozen lines, spread.
std::vector<std::size_t> tarnCuts(std::string_view text) {
    std::set<std::size_t> cuts{0, 1};
    const std::vector<Line> lines = linesOf(text);
    const std::size_t step = std::max<std::size_t>(1, lines.size() / 12);
    for (std::size_t i = 0; i < lines.size(); i += step) {
        const Line& line = lines[i];
        cuts.insert({line.start + 1, (line.start + line.end) / 2, line.end, line.end + 1});
    }
    for (const char mark : {'[', '{', '`', '"'}) {
        std::size_t at = 0;
        for (int k = 0; k < 2 && (at = text.find(mark, at)) != std::string_view::npos; ++k) {
            cuts.insert({at, ++at});
        }
    }
    std::vector<std::size_t> result;
    for (const std::size_t cut : cuts) {
        if (cut < text.size()) {
            result.push_back(cut);
        }
    }
    return result;
}

// Offsets to cut a DXF drawing at: inside a group code, inside its value,
// at the end of each and between the CR and LF, for about eight groups
// spread over the file (or its first DENSE_CUTS_UP_TO bytes), and right
// before every SECTION group and after every ENDSEC in that part; a large
// file is also cut at its middle line.
std::vector<std::size_t> dxfCuts(std::string_view text) {
    std::set<std::size_t> cuts{0, 1};
    const std::vector<Line> lines = linesOf(text);
    std::size_t dense = lines.size();
    while (dense > 0 && lines[dense - 1].start > DENSE_CUTS_UP_TO) {
        --dense;
    }
    const std::size_t step = std::max<std::size_t>(2, dense / 8 / 2 * 2);
    for (std::size_t i = 0; i + 1 < dense; i += step) {
        for (const Line& line : {lines[i], lines[i + 1]}) {
            cuts.insert({(line.start + line.end) / 2, line.end, line.end + 1});
        }
    }
    for (std::size_t i = 0; i + 1 < dense; ++i) {
        const std::string_view value =
            trimmed(text.substr(lines[i + 1].start, lines[i + 1].end - lines[i + 1].start));
        if (value == "SECTION") {
            cuts.insert(lines[i].start);
        } else if (value == "ENDSEC") {
            cuts.insert(lines[i + 1].next);
        }
    }
    if (dense < lines.size()) {
        cuts.insert(lines[lines.size() / 2].start);
    }
    std::vector<std::size_t> result;
    for (const std::size_t cut : cuts) {
        if (cut < text.size()) {
            result.push_back(cut);
        }
    }
    return result;
}

// Where the first EOF group ends (after the last letter of its name), or
// npos: a cut before it leaves the drawing without its end.
std::size_t endOfEofGroup(std::string_view text) {
    const std::vector<Line> lines = linesOf(text);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string_view code =
            trimmed(text.substr(lines[i].start, lines[i].end - lines[i].start));
        const std::string_view name =
            trimmed(text.substr(lines[i + 1].start, lines[i + 1].end - lines[i + 1].start));
        if (code == "0" && name == "EOF") {
            return lines[i + 1].end;
        }
    }
    return std::string_view::npos;
}

TEST(Truncation, EveryTarnDrawingCutShortTranslatesToAnOrderlyEnd) {
    const std::vector<Drawing> all = drawings("tarn_to_dxf", "input.trn", ".trn", false);
    ASSERT_GT(all.size(), 30U);
    unsigned variant = 0;
    std::size_t translated = 0;
    for (const Drawing& drawing : all) {
        const std::string text = readBytes(drawing.path);
        for (const std::size_t cut : tarnCuts(text)) {
            const std::string_view source = std::string_view(text).substr(0, cut);
            const std::vector<TarnToDxfOptions> sets = optionSets(variant);
            const TarnToDxfOptions& options = sets[variant % sets.size()];
            ++variant;
            const TranslationRun run = runTranslation(source, options, drawing.sideFiles);
            const std::string problem = translationProblem(run, source);
            EXPECT_EQ(problem, "") << drawing.path << " cut at " << cut << " ("
                                   << describeOptions(options) << "): " << escapedBytes(source);
            ++translated;
        }
    }
    RecordProperty("drawings", static_cast<int>(all.size()));
    RecordProperty("cuts", static_cast<int>(translated));
    EXPECT_GT(translated, 400U);
}

TEST(Truncation, EveryDxfDrawingCutShortTranslatesAndSaysItEndedEarlyOnce) {
    const std::vector<Drawing> all = drawings("dxf_to_tarn", "input.dxf", ".dxf", true);
    ASSERT_GT(all.size(), 40U);
    unsigned variant = 0;
    std::size_t translated = 0;
    for (const Drawing& drawing : all) {
        const std::string text = readBytes(drawing.path);
        const std::size_t eof = endOfEofGroup(text);
        for (const std::size_t cut : dxfCuts(text)) {
            const std::string_view source = std::string_view(text).substr(0, cut);
            const std::vector<DxfImportOptions> sets = dxfOptionSets(variant);
            const DxfImportOptions& options = sets[variant % sets.size()];
            ++variant;
            const DxfTranslationRun run = runDxfTranslation(source, options, RECORD_LIMIT);
            SCOPED_TRACE(drawing.path.filename().string() + " cut at " + std::to_string(cut) +
                         " (" + describeDxfOptions(options) + ")");
            EXPECT_EQ(dxfTranslationProblem(run, source, run.tarn.size() < 64 * 1024), "");
            if (eof == std::string_view::npos || cut < eof) {
                const auto early =
                    std::count_if(run.messageTexts.begin(), run.messageTexts.end(),
                                  [](const std::string& message) {
                                      return message.starts_with("end of file read: ");
                                  });
                EXPECT_EQ(early, 1) << "messages 27 of a drawing cut before its EOF";
            }
            ++translated;
        }
    }
    RecordProperty("drawings", static_cast<int>(all.size()));
    RecordProperty("cuts", static_cast<int>(translated));
    EXPECT_GT(translated, 500U);
}

} // namespace
} // namespace zentrav
