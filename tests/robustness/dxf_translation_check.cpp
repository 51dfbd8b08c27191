/*
 * Runs one DXF drawing through the DXF-to-TARN translation on a file system in memory, records
 * what came of it, and judges the record afterwards. runDxfTranslation fills a DxfTranslationRun
 * even when the translation throws. dxfTranslationProblem then tests that record rule by rule and
 * returns the first broken rule as text, an empty string meaning none. Options come from a running
 * number or from one fuzz byte, and runDxfFuzzInput chains option byte, run and judgement for the
 * harness.
 */
#include "robustness/dxf_translation_check.h"

#include "dxf_reader/dxf_to_tarn.h"
#include "dxf_reader/tables_import.h"
#include "shell/messages.h"
#include "support/shell_fixture.h"
#include "tarn_writer/text_fonts.h"
#include "tarn_writer/translation.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <set>

namespace zentrav {

namespace {

constexpr std::string_view SOURCE_NAME = "HOSTILE.DXF";
constexpr std::string_view TARGET_NAME = "HOSTILE.TRN";
constexpr std::string_view BINARY_DXF_SENTINEL = "AutoCAD Binary DXF";
constexpr std::string_view OPENING_VIEW = "VIEW    1,  1.0000,  0.0000,  0.0000,  0.0000,"
                                          "  1.0000,  0.0000,  0.0000,  0.0000,  1.0000\r\n";
constexpr std::string_view CLOSING_LINES = "AUTO   \r\nREDRAW \r\n";
constexpr int FIRST_MESSAGE = 1;
constexpr int LAST_MESSAGE = MESSAGE_COUNT;

// Messages of the TARN reader that only a malformed TARN file raises: array
// dimension errors, array data errors, an array name too long, an unknown
// statement, a bad array name.
constexpr std::array<int, 5> MALFORMED_TARN_MESSAGES{1, 3, 4, 5, 7};

// Lines of TARN output one DXF group or one replayed block record may give
// at most: a circle or arc with thickness is written as both curves and an
// edge every 15 degrees, a bulged segment with thickness likewise, a
// dimension's picture as its GENDAT numbers; far more than any of them.
constexpr long LINES_PER_GROUP = 64;
constexpr long FRAMING_LINES = 1000; // opening view, level lines, LEVELS, AUTO, REDRAW

std::string upperCased(std::string text) {
    for (char& character : text) {
        // toupper is undefined for negative values, so a byte above 127 has to pass through
        // unsigned char first.
        character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    }
    return text;
}

// What the scriptable command line does, with the bound of replayed block
// records set first (translateDxfToTarnWithOptions leaves it at its
// default); the block records replayed.
std::int64_t
translateWithin(ShellState& shell, const DxfImportOptions& options, std::int64_t limit) {
    DxfToTarnTranslation translation{.shell = shell};
    initDxfImport(translation);
    // The assignment of the settled options replaces the whole struct, so the fillMode present
    // after initDxfImport is kept aside and put back. Without this the caller's fillMode would
    // take its place.
    const bool fillMode = translation.options.fillMode;
    translation.options = settleDxfImportOptions(options);
    translation.options.fillMode = fillMode;
    translation.blockRecordLimit = limit;
    writeTarnFile(translation);
    return translation.blockRecordsReplayed;
}

// Source and TARN lines are counted by the same function, so the bounds in dxfTranslationProblem
// compare like with like.
long lineCount(std::string_view text) {
    return sourceLineCount(text);
}

} // namespace

// Each call builds its own fixture, so no file, message or counter carries over from one run to
// the next.
DxfTranslationRun runDxfTranslation(std::string_view source,
                                    const DxfImportOptions& options,
                                    std::int64_t recordLimit) {
    ShellFixture fixture;
    ShellState& shell = fixture.shell;
    DxfTranslationRun run;
    // Number and text are appended together, so the same index in both vectors belongs to one
    // message.
    shell.messageEcho = [&run](int number, const std::string& text) {
        run.messageNumbers.push_back(number);
        run.messageTexts.push_back(text);
    };
    shell.jobCounter = 1;
    shell.problemCount = 0;
    shell.optionsInMemory = true;
    fixture.files.putFile(SOURCE_NAME, source);
    shell.sourceText.open(fixture.files.openRead(SOURCE_NAME), std::string(SOURCE_NAME));
    shell.targetText.open(fixture.files.create(TARGET_NAME), std::string(TARGET_NAME));
    shell.workDirectoryNear = std::string(TARGET_NAME);
    // The first line as the source text reads it: up to a line end, or the
    // Ctrl-Z that ends the text.
    const std::string_view firstLine =
        source.substr(0, source.find_first_of(std::string_view("\r\n\x1A", 3)));
    // The whole first line must match: the sentinel followed by CR counts as binary, the sentinel
    // followed by a further letter is translated as text. With no line end at all, the whole
    // source is compared.
    if (firstLine == BINARY_DXF_SENTINEL) {
        // Refused before anything is read (the caller names the file).
        run.binaryRefused = true;
        // Here a std::runtime_error is the expected outcome. A normal return is stored as an
        // exception text, which dxfTranslationProblem reports because it looks at that field
        // before binaryRefused.
        try {
            translateDxfToTarnWithOptions(shell, options);
            run.exception = "a binary DXF file was translated";
        } catch (const std::runtime_error&) {
        }
        return run;
    }
    // An escaped exception becomes text instead of ending the test, and the lines below still
    // collect the state it left. The replayed count then stays 0.
    try {
        run.blockRecordsReplayed = translateWithin(shell, options, recordLimit);
    } catch (const std::exception& error) {
        run.exception = error.what();
    } catch (...) {
        run.exception = "an exception of unknown type";
    }
    run.entityCount = shell.entityCount;
    // A missing target file gives an empty string, which tarnLayoutProblem rejects for lack of the
    // opening view.
    run.tarn = fixture.files.fileBytes(TARGET_NAME).value_or("");
    run.workDirectoriesLeft = !fixture.files.workDirectories().empty();
    // Names are resolved and upper-cased on both sides, so a difference in case alone does not
    // make the source or target a stray.
    const std::set<std::string> expected{upperCased(fixture.files.resolve(SOURCE_NAME)),
                                         upperCased(fixture.files.resolve(TARGET_NAME))};
    for (const std::string& name : fixture.files.allFiles()) {
        if (expected.count(upperCased(name)) == 0) {
            run.strays.push_back(name);
        }
    }
    return run;
}

DxfTranslationRun runDxfTranslation(std::string_view source, const DxfImportOptions& options) {
    return runDxfTranslation(source, options, MAX_BLOCK_RECORDS_REPLAYED);
}

std::string tarnLayoutProblem(std::string_view tarn) {
    if (!tarn.starts_with(OPENING_VIEW)) {
        return "the TARN file does not start with the identity VIEW 1 line";
    }
    if (!tarn.ends_with(CLOSING_LINES)) {
        return "the TARN file does not end with its AUTO and REDRAW lines";
    }
    long line = 1;
    std::size_t start = 0;
    while (start < tarn.size()) {
        // The search is for the CR LF pair, so a lone CR or LF stays inside the line's text and is
        // found below. "A\nB\r\n" gives the text "A\nB", with the bad byte at index 1.
        const std::size_t end = tarn.find("\r\n", start);
        if (end == std::string_view::npos) {
            return "line " + std::to_string(line) + " does not end with CR LF";
        }
        const std::string_view text = tarn.substr(start, end - start);
        const std::size_t bad = text.find_first_of(std::string_view("\r\n\x1A", 3));
        if (bad != std::string_view::npos) {
            return "line " + std::to_string(line) + " holds the byte " +
                   escapedBytes(text.substr(bad, 1)) + ": " + escapedBytes(text, 200);
        }
        start = end + 2;
        ++line;
    }
    return {};
}

// The order matters: a run that threw or was refused may hold no usable TARN text, so those cases
// return before the counts and the layout are looked at.
std::string
dxfTranslationProblem(const DxfTranslationRun& run, std::string_view source, bool readBack) {
    if (!run.exception.empty()) {
        return "the translation threw: " + run.exception;
    }
    if (run.binaryRefused) {
        return {};
    }
    if (run.entityCount < 0) {
        return "the translation did not complete";
    }
    const long sourceLines = lineCount(source);
    // A DXF group takes two lines, code and value, and an entity needs at least one group. A
    // drawing of 7 lines allows 7 / 2 + 1 = 4 entities; a fifth is reported.
    if (run.entityCount > sourceLines / 2 + 1) {
        return "the translation counted " + std::to_string(run.entityCount) +
               " entities in a drawing of " + std::to_string(sourceLines) + " lines";
    }
    const std::string layout = tarnLayoutProblem(run.tarn);
    if (!layout.empty()) {
        return layout;
    }
    const long targetLines = lineCount(run.tarn);
    // For 100 source lines and 10 replayed records the bound is 64 * (50 + 1 + 10) + 1000 = 4904
    // lines. Replayed records must count, since a short drawing can insert one block many times.
    const long bound =
        LINES_PER_GROUP * (sourceLines / 2 + 1 + run.blockRecordsReplayed) + FRAMING_LINES;
    if (targetLines > bound) {
        return "the TARN file has " + std::to_string(targetLines) + " lines for a drawing of " +
               std::to_string(sourceLines) + " lines and " +
               std::to_string(run.blockRecordsReplayed) + " block records replayed";
    }
    for (const int number : run.messageNumbers) {
        if (number < FIRST_MESSAGE || number > LAST_MESSAGE) {
            return "message number " + std::to_string(number) + " reported";
        }
    }
    if (run.workDirectoriesLeft) {
        return "a work directory was left behind";
    }
    if (!run.strays.empty()) {
        return "a work file was left behind: " + run.strays.front();
    }
    if (!readBack) {
        return {};
    }
    // These options are fixed, so the outcome of reading back depends on the TARN text and not on
    // the options that produced it.
    TarnToDxfOptions back;
    back.dxfVersion = 'D';
    back.outputDims = 3;
    back.usePolylines = true;
    back.arcsToPolylines = 'N';
    back.textGraphicsBlend = 'A';
    back.splineSegments = 1;
    const TranslationRun reading = runTranslation(run.tarn, back);
    for (const int number : reading.messageNumbers) {
        if (std::find(MALFORMED_TARN_MESSAGES.begin(), MALFORMED_TARN_MESSAGES.end(), number) !=
            MALFORMED_TARN_MESSAGES.end()) {
            return "the TARN file read back raises message " + std::to_string(number);
        }
    }
    // The TARN text is now the source of the second run, so it is passed where the drawing stood
    // in the first.
    const std::string problem = translationProblem(reading, run.tarn);
    if (!problem.empty()) {
        return "the TARN file read back: " + problem;
    }
    return {};
}

// One counter, raised per version, drives the other choices. Variant 0 gives A with groups,
// thickness and key 1; B without groups, key 2; C without thickness, key 3; D without either, key
// 4. Remarks first appear when the counter reaches 4.
std::vector<DxfImportOptions> dxfOptionSets(unsigned variant) {
    std::vector<DxfImportOptions> sets;
    unsigned i = variant;
    for (const TarnVersion version :
         {TarnVersion::A, TarnVersion::B, TarnVersion::C, TarnVersion::D}) {
        DxfImportOptions options;
        options.tarnVersion = version;
        options.grouping = (i & 1U) == 0;
        options.preserveThickness = (i & 2U) == 0;
        options.remarks = (i & 4U) != 0;
        options.textFontCode = textFontCodeForKey(static_cast<int>('1' + i % 6), version);
        sets.push_back(settleDxfImportOptions(options));
        ++i;
    }
    return sets;
}

std::string describeDxfOptions(const DxfImportOptions& options) {
    std::string text = "TARN version ";
    // The enumerator's value is the version's letter, so the cast prints it directly.
    text += static_cast<char>(options.tarnVersion);
    text += options.grouping ? ", groups" : ", no groups";
    text += options.preserveThickness ? ", thickness" : ", no thickness";
    text += options.remarks ? ", remarks" : "";
    text += ", font code " + std::to_string(options.textFontCode);
    return text;
}

// Every byte value gives a valid set. 0xB6 is 10110110 in binary: version C, grouping off,
// thickness on, remarks on, and the top bits 5 choose key 6. Top bits 6 and 7 wrap round to keys 1
// and 2.
DxfImportOptions dxfOptionsFromFuzzByte(std::uint8_t byte) {
    DxfImportOptions options;
    options.tarnVersion = static_cast<TarnVersion>('A' + (byte & 3U));
    options.grouping = (byte & 4U) == 0;
    options.preserveThickness = (byte & 8U) == 0;
    options.remarks = (byte & 16U) != 0;
    // The version must be set before this, because the font code is looked up for key and version
    // together.
    options.textFontCode =
        textFontCodeForKey(static_cast<int>('1' + (byte >> 5U) % 6U), options.tarnVersion);
    return settleDxfImportOptions(options);
}

DxfFuzzResult runDxfFuzzInput(std::string_view input) {
    DxfFuzzResult result;
    // front() on an empty view is undefined, so this test comes first. An input of one byte does
    // go on, as an empty drawing.
    if (input.empty()) {
        return result;
    }
    result.options = dxfOptionsFromFuzzByte(static_cast<std::uint8_t>(input.front()));
    const std::string_view source = input.substr(1);
    result.run = runDxfTranslation(source, result.options, FUZZ_BLOCK_RECORD_LIMIT);
    result.problem =
        dxfTranslationProblem(result.run, source, result.run.tarn.size() <= FUZZ_LARGEST_READ_BACK);
    return result;
}

} // namespace zentrav
