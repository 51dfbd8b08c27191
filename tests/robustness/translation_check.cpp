/*
 * Drives a drawing through the translator and judges the outcome in two separate steps.
 * runTranslation gathers bytes, message numbers, the statement count and leftovers into a
 * TranslationRun without judging them; translationProblem then reads that record and passes the
 * bytes to dxfLayoutProblem. That check splits the file into code and value pairs, tests each
 * value by its code's kind and feeds entity and name groups into one Layout, whose names are
 * compared only after the last group. Problems travel as strings, empty meaning none, and the
 * first one found ends the check. The remaining functions choose option sets and format failure
 * reports.
 */
#include "robustness/translation_check.h"

#include "support/shell_fixture.h"
#include "tarn_reader/tarn_to_dxf.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <exception>
#include <limits>
#include <set>

namespace zentrav {

namespace {

constexpr std::string_view SOURCE_NAME = "HOSTILE.TRN";
constexpr std::string_view TARGET_NAME = "HOSTILE.DXF";
// Compared byte for byte with the file's tail, so the padding of the code counts here, although
// parseIntegerLine would accept a bare "0" as well.
constexpr std::string_view DXF_END = "  0\r\nEOF\r\n";
constexpr int FIRST_MESSAGE = 1;
constexpr int LAST_MESSAGE = 35;

std::string upperCased(std::string text) {
    for (char& character : text) {
        // toupper is undefined for negative values other than EOF, so a char above 127 must pass
        // through unsigned char first.
        character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    }
    return text;
}

// The kinds of value a DXF group code carries in the versions written here.
enum class ValueKind { Text, Real, Int16, Int32, Unknown };

// The ranges don't overlap, so the order of the tests is free. Codes in the gaps, such as 80 or
// 148, come out as Unknown, which valueProblem reports; a writer that starts using a new code
// needs its range added here.
ValueKind valueKind(int code) {
    if ((code >= 0 && code <= 9) || (code >= 100 && code <= 109) || code == 999 ||
        (code >= 1000 && code <= 1009)) {
        return ValueKind::Text;
    }
    if ((code >= 10 && code <= 59) || (code >= 140 && code <= 147) ||
        (code >= 210 && code <= 239) || (code >= 1010 && code <= 1059)) {
        return ValueKind::Real;
    }
    if ((code >= 60 && code <= 79) || (code >= 170 && code <= 175) ||
        (code >= 1060 && code <= 1070)) {
        return ValueKind::Int16;
    }
    if ((code >= 90 && code <= 99) || code == 1071) {
        return ValueKind::Int32;
    }
    return ValueKind::Unknown;
}

// An integer line: blanks, then an optional minus and digits, nothing else.
bool parseIntegerLine(std::string_view line, long long& value) {
    // Only spaces are skipped; a tab stays in place and makes from_chars fail.
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return false;
    }
    const char* first = line.data() + start;
    const char* last = line.data() + line.size();
    const std::from_chars_result result = std::from_chars(first, last, value);
    // Both halves are needed: ec catches a line without digits or a number too large for long
    // long, while ptr catches leftovers. "  70" passes, but "70 " stops before its last blank and
    // fails.
    return result.ec == std::errc() && result.ptr == last;
}

// A real line as the writer makes it: an optional minus, digits, a point
// and six decimals.
bool isFixedPointReal(std::string_view line) {
    // Traced on "-12.500000": the minus moves i to 1, the digits to 3, where the point stands;
    // after it i is 4, and 10 - 4 leaves the six decimals. "1.5", ".500000" and a value with
    // leading blanks all fail.
    std::size_t i = 0;
    if (i < line.size() && line[i] == '-') {
        ++i;
    }
    const std::size_t digitsStart = i;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) {
        ++i;
    }
    // The length test must come before line[i], since a line of digits alone leaves i at its end.
    if (i == digitsStart || i >= line.size() || line[i] != '.') {
        return false;
    }
    ++i;
    const std::size_t decimals = line.size() - i;
    return decimals == 6 &&
           std::all_of(line.begin() + static_cast<std::ptrdiff_t>(i), line.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

std::string valueProblem(int code, std::string_view value) {
    long long integer = 0;
    switch (valueKind(code)) {
    case ValueKind::Text:
        // Only group 0 has a rule for its text; other text groups may be empty or begin with a
        // blank.
        if (code == 0 && (value.empty() || value.front() == ' ')) {
            return "group 0 without an entity name";
        }
        return {};
    case ValueKind::Real:
        return isFixedPointReal(value) ? std::string()
                                       : "group " + std::to_string(code) + " holds no real: \"" +
                                             std::string(value) + "\"";
    case ValueKind::Int16:
        // The value is parsed as long long and then held against the limits, so 40000 parses but
        // is still refused as more than 32767.
        if (!parseIntegerLine(value, integer) ||
            integer < std::numeric_limits<std::int16_t>::min() ||
            integer > std::numeric_limits<std::int16_t>::max()) {
            return "group " + std::to_string(code) + " holds no 16-bit integer: \"" +
                   std::string(value) + "\"";
        }
        return {};
    case ValueKind::Int32:
        if (!parseIntegerLine(value, integer) ||
            integer < std::numeric_limits<std::int32_t>::min() ||
            integer > std::numeric_limits<std::int32_t>::max()) {
            return "group " + std::to_string(code) + " holds no 32-bit integer: \"" +
                   std::string(value) + "\"";
        }
        return {};
    case ValueKind::Unknown:
        break;
    }
    return "unknown group code " + std::to_string(code);
}

// The nesting of the structures a DXF file opens and must close.
struct Layout {
    bool inSection = false;
    // Stays set after ENDSEC until the next SECTION brings its name, so inSection, not this
    // string, tells whether a section is open.
    std::string section; // name of the open section
    bool inTable = false;
    bool inBlock = false;
    bool inPolyline = false; // a POLYLINE's vertices until SEQEND
    bool ended = false;      // EOF was met
    // Raised by SECTION and consumed by the very next group, which must be the name.
    bool expectSectionName = false;
    std::string entity; // name of the entity or table entry whose groups follow

    // Names defined and names referred to, checked once the file is read.
    std::set<std::string> layers{"0"};     // LAYER entries; layer 0 always exists
    std::set<std::string> lineTypes;       // LTYPE entries
    std::set<std::string> blocks;          // BLOCK definitions
    std::vector<std::string> layerUses;    // group 8 of entities and blocks
    std::vector<std::string> lineTypeUses; // group 6 of entities
    std::vector<std::string> blockUses;    // group 2 of INSERT and DIMENSION
};

// The effect of a name group (2, 6 or 8) on the names the file defines and
// uses; a problem (a block defined twice), or empty.
std::string noteName(Layout& layout, int code, std::string_view value) {
    const std::string name(value);
    // Inside TABLES names are definitions only: groups 6 and 8 there, such as the line type of a
    // LAYER entry, don't count as uses.
    if (layout.section == "TABLES") {
        if (code == 2 && layout.entity == "LAYER") {
            layout.layers.insert(name);
        } else if (code == 2 && layout.entity == "LTYPE") {
            layout.lineTypes.insert(name);
        }
        return {};
    }
    if (code == 2 && layout.entity == "BLOCK") {
        // insert reports through second whether the name was new, so the definition and the
        // duplicate test are one step.
        if (!layout.blocks.insert(name).second) {
            return "the block " + name + " defined twice";
        }
    } else if (code == 2 && (layout.entity == "INSERT" || layout.entity == "DIMENSION")) {
        layout.blockUses.push_back(name);
    } else if (code == 8) {
        // The entity isn't consulted, so a group 8 in any section other than TABLES counts as a
        // use of its layer.
        layout.layerUses.push_back(name);
    } else if (code == 6) {
        layout.lineTypeUses.push_back(name);
    }
    return {};
}

// The first name used and never defined, or empty.
std::string undefinedName(const Layout& layout) {
    // Returns a pointer into the layout's own vector, which outlives the call; null means that
    // every use has its definition. Working on the collected lists lets a name be used earlier in
    // the file than it is defined.
    const auto firstMissing = [](const std::vector<std::string>& uses,
                                 const std::set<std::string>& defined) -> const std::string* {
        for (const std::string& name : uses) {
            if (defined.count(name) == 0) {
                return &name;
            }
        }
        return nullptr;
    };
    if (const std::string* name = firstMissing(layout.blockUses, layout.blocks)) {
        return "an INSERT or DIMENSION of the undefined block " + *name;
    }
    // Each block the first pass defines stands for one statement, which the
    // second pass inserts once: a block left out or inserted twice means
    // the inserts name the blocks of other statements. (An anonymous *D
    // block may stay unused: a dimension whose array is missing gets no
    // DIMENSION entity.)
    for (const std::string& block : layout.blocks) {
        // With blocks B and *D1 and the uses B, B, the count for B is 2 and is reported; the 0 for
        // *D1 passes because of its asterisk. Uses of undefined blocks were already ruled out
        // above.
        const auto uses = std::count(layout.blockUses.begin(), layout.blockUses.end(), block);
        if (uses > 1 || (uses == 0 && !block.starts_with('*'))) {
            return "the block " + block + (uses == 0 ? " never inserted" : " inserted twice");
        }
    }
    if (const std::string* name = firstMissing(layout.layerUses, layout.layers)) {
        return "the layer " + *name + " used but not in the LAYER table";
    }
    if (const std::string* name = firstMissing(layout.lineTypeUses, layout.lineTypes)) {
        return "the line type " + *name + " used but not in the LTYPE table";
    }
    return {};
}

// The effect of one group 0 on the layout; a problem, or empty.
std::string enterEntity(Layout& layout, std::string_view name) {
    if (layout.ended) {
        return "groups after EOF";
    }
    // Stands before all other rules, so ENDSEC or EOF can't slip past an open POLYLINE, and the
    // closing checks below needn't look at inPolyline.
    if (layout.inPolyline && name != "VERTEX" && name != "SEQEND") {
        return "POLYLINE without SEQEND before " + std::string(name);
    }
    // These three names only adjust the polyline state and then run on, as they must also meet the
    // section, table and block rules below.
    if (name == "SEQEND") {
        if (!layout.inPolyline) {
            return "SEQEND without a POLYLINE";
        }
        layout.inPolyline = false;
    } else if (name == "POLYLINE") {
        layout.inPolyline = true;
    } else if (name == "VERTEX" && !layout.inPolyline) {
        return "VERTEX outside a POLYLINE";
    }
    if (name == "SECTION") {
        if (layout.inSection) {
            return "SECTION inside the section " + layout.section;
        }
        layout.inSection = true;
        layout.expectSectionName = true;
        return {};
    }
    if (name == "EOF") {
        if (layout.inSection) {
            return "EOF inside the section " + layout.section;
        }
        layout.ended = true;
        return {};
    }
    // SECTION and EOF have returned by now; whatever gets this far needs an open section.
    if (!layout.inSection) {
        return std::string(name) + " outside any section";
    }
    if (name == "ENDSEC") {
        if (layout.inTable) {
            return "TABLE without ENDTAB in " + layout.section;
        }
        if (layout.inBlock) {
            return "BLOCK without ENDBLK in " + layout.section;
        }
        layout.inSection = false;
        return {};
    }
    if (name == "TABLE" || name == "ENDTAB") {
        if (layout.section != "TABLES") {
            return std::string(name) + " in the section " + layout.section;
        }
        // One comparison covers both faults: TABLE while a table is open gives true == true, and
        // ENDTAB while none is open gives false == false. The right order makes the two sides
        // differ.
        if ((name == "TABLE") == layout.inTable) {
            return name == "TABLE" ? "TABLE inside a TABLE" : "ENDTAB without a TABLE";
        }
        layout.inTable = name == "TABLE";
        return {};
    }
    if (name == "BLOCK" || name == "ENDBLK") {
        if (layout.section != "BLOCKS") {
            return std::string(name) + " in the section " + layout.section;
        }
        // The same comparison as for TABLE and ENDTAB, with inBlock as the state.
        if ((name == "BLOCK") == layout.inBlock) {
            return name == "BLOCK" ? "BLOCK inside a BLOCK" : "ENDBLK without a BLOCK";
        }
        layout.inBlock = name == "BLOCK";
        return {};
    }
    if (layout.section == "BLOCKS" && !layout.inBlock) {
        return std::string(name) + " in BLOCKS outside a BLOCK";
    }
    if (layout.section == "TABLES" && !layout.inTable) {
        return std::string(name) + " in TABLES outside a TABLE";
    }
    return {};
}

} // namespace

TranslationRun runTranslation(std::string_view source,
                              const TarnToDxfOptions& options,
                              const std::vector<SideFile>& sideFiles) {
    ShellFixture fixture;
    // The side files must be in place before the translation starts, as the drawing may refer to
    // them.
    for (const SideFile& file : sideFiles) {
        fixture.files.putFile(file.name, file.bytes);
    }
    ShellState& shell = fixture.shell;
    TranslationRun run;
    // Keeps the number and drops the text; translationProblem checks nothing but the range of the
    // numbers.
    shell.messageEcho = [&run](int number, const std::string&) {
        run.messageNumbers.push_back(number);
    };
    shell.jobCounter = 1;
    shell.problemCount = 0;
    shell.sourceText.openText(std::string(source), std::string(SOURCE_NAME));
    shell.targetText.open(fixture.files.create(TARGET_NAME), std::string(TARGET_NAME));
    // An exception is recorded instead of passed on, so the leftovers are still collected below
    // and the caller can report it together with the drawing and options.
    try {
        translateTarnToDxfWithOptions(shell, options);
    } catch (const std::exception& error) {
        run.exception = error.what();
    } catch (...) {
        run.exception = "an exception of unknown type";
    }
    run.entityCount = shell.entityCount;
    // A missing target becomes an empty string, which dxfLayoutProblem refuses because no EOF was
    // met.
    run.dxf = fixture.files.fileBytes(TARGET_NAME).value_or("");
    run.workDirectoriesLeft = !fixture.files.workDirectories().empty();

    // Both sides of the comparison are resolved names in upper case, so a file whose name differs
    // only in case is no stray. A new file that the translation may rightly leave has to be added
    // to this list.
    std::vector<std::string> expected{upperCased(fixture.files.resolve(TARGET_NAME)),
                                      upperCased(fixture.files.resolve(OPTIONS_FILE_NAME))};
    for (const SideFile& file : sideFiles) {
        expected.push_back(upperCased(fixture.files.resolve(file.name)));
    }
    for (const std::string& name : fixture.files.allFiles()) {
        if (std::find(expected.begin(), expected.end(), upperCased(name)) == expected.end()) {
            run.strays.push_back(name);
        }
    }
    return run;
}

long sourceLineCount(std::string_view source) {
    long lines = 0;
    std::size_t i = 0;
    bool open = false; // characters since the last line end
    while (i < source.size()) {
        const char character = source[i];
        if (character == '\r' || character == '\n') {
            ++lines;
            open = false;
            // CR LF is stepped over as one end, and the bound keeps a CR in last place from
            // reading past the source. "A\r\nB\rC" gives two ends plus the open C, so 3 lines.
            i += character == '\r' && i + 1 < source.size() && source[i + 1] == '\n' ? 2 : 1;
        } else {
            open = true;
            ++i;
        }
    }
    return open ? lines + 1 : lines;
}

std::string dxfLayoutProblem(std::string_view dxf) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < dxf.size()) {
        const std::size_t end = dxf.find("\r\n", start);
        const std::string lineNumber = std::to_string(lines.size() + 1);
        if (end == std::string_view::npos) {
            return "line " + lineNumber + " does not end with CR LF";
        }
        const std::string_view line = dxf.substr(start, end - start);
        // The split was at the first CR LF, so any CR or LF still in the line stands alone:
        // "A\r\r\n" yields "A\r" and is refused.
        if (line.find_first_of("\r\n") != std::string_view::npos) {
            return "line " + lineNumber + " holds a lone CR or LF";
        }
        lines.push_back(line);
        start = end + 2;
    }
    // An even count is what makes lines[i + 1] valid in the loop below.
    if (lines.size() % 2 != 0) {
        return "an odd number of lines: a code line without its value";
    }
    Layout layout;
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        const auto where = [i] {
            return " (lines " + std::to_string(i + 1) + "-" + std::to_string(i + 2) + ")";
        };
        long long code = 0;
        // The range is tested while the code is still a long long, so the cast to int can't change
        // it.
        if (!parseIntegerLine(lines[i], code) || code < 0 || code > 1071) {
            return "no group code: \"" + std::string(lines[i]) + "\"" + where();
        }
        const int groupCode = static_cast<int>(code);
        const std::string_view value = lines[i + 1];
        std::string problem = valueProblem(groupCode, value);
        // Comes before the group 0 branch, so an ENDSEC right after SECTION is reported as a
        // missing name and never reaches enterEntity.
        if (problem.empty() && layout.expectSectionName) {
            layout.expectSectionName = false;
            if (groupCode != 2 || value.empty()) {
                problem = "SECTION without its name";
            }
            layout.section = std::string(value);
        } else if (problem.empty() && groupCode == 0) {
            problem = enterEntity(layout, value);
            // Set for structure words too. The group 2 after TABLE therefore meets the entity
            // TABLE, and a table called LAYER isn't taken for a layer of that name.
            layout.entity = std::string(value);
        } else if (problem.empty() && (groupCode == 2 || groupCode == 6 || groupCode == 8)) {
            problem = noteName(layout, groupCode, value);
        }
        if (!problem.empty()) {
            return problem + where();
        }
    }
    // Both tests are needed: ended shows that EOF was accepted as a group, while the tail
    // comparison also catches groups after it that aren't group 0, which enterEntity never sees.
    if (!layout.ended || !dxf.ends_with(DXF_END)) {
        return "the file does not end with \"  0\\r\\nEOF\\r\\n\"";
    }
    // Left to the end, when all definitions have been collected.
    return undefinedName(layout);
}

std::string translationProblem(const TranslationRun& run, std::string_view source) {
    // The order runs from cause to effect: a translation that threw or stopped early would also
    // leave a broken file, and that would hide the real reason.
    if (!run.exception.empty()) {
        return "the translation threw: " + run.exception;
    }
    if (run.entityCount < 0) {
        return "the translation did not complete";
    }
    const long lines = sourceLineCount(source);
    // Each statement takes at least a line of its own, so a higher count means input was read more
    // than once. An empty source allows only 0.
    if (run.entityCount > lines) {
        return "the translation read " + std::to_string(run.entityCount) +
               " statements from a drawing of " + std::to_string(lines) + " lines";
    }
    const std::string layout = dxfLayoutProblem(run.dxf);
    if (!layout.empty()) {
        return "the DXF file is malformed: " + layout;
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
    return {};
}

std::vector<TarnToDxfOptions> optionSets(unsigned variant, bool large) {
    constexpr std::array<char, 3> BLENDS{'A', 'B', 'C'};
    std::vector<TarnToDxfOptions> sets;
    unsigned i = variant;
    // Each call uses the current i and then advances it, so the answers differ within a set as
    // well as between variants. For i = 1: polylines on, arcs 'N', view text on, view drawing off,
    // blend 'B' and 2 spline segments.
    const auto add = [&](char version, std::int16_t dims) {
        TarnToDxfOptions options;
        options.dxfVersion = version;
        options.outputDims = dims;
        options.usePolylines = (i & 1U) != 0;
        options.arcsToPolylines = (i & 2U) != 0 ? 'Y' : 'N';
        options.translateViewText = i % 3 != 0;
        options.translateViewDrawing = i % 4 != 1;
        options.textGraphicsBlend = BLENDS[i % BLENDS.size()];
        options.splineSegments = static_cast<std::int16_t>(1 + i % 5);
        sets.push_back(options);
        ++i;
    };
    // 2-D output is asked with or without the elevation to the start point.
    const std::int16_t flat = variant % 2 == 0 ? 4 : 2;
    // Four sets for a large drawing against seven otherwise; flat plays no part in the large case.
    if (large) {
        add('A', 2);
        add('B', 3);
        add('C', 4);
    } else {
        for (const char version : {'A', 'B', 'C'}) {
            add(version, flat);
            add(version, 3);
        }
    }
    add('D', 3);
    return sets;
}

std::string describeOptions(const TarnToDxfOptions& options) {
    std::string text = "version ";
    text += options.dxfVersion;
    text += ", dims " + std::to_string(options.outputDims);
    text += options.usePolylines ? ", polylines" : ", lines";
    // An answer that is off adds nothing, so a missing phrase in the report means no.
    text += options.arcsToPolylines == 'Y' ? ", arcs converted" : "";
    text += options.translateViewText ? ", view text" : "";
    text += options.translateViewDrawing ? ", view drawing" : "";
    text += ", blend ";
    text += options.textGraphicsBlend;
    text += ", " + std::to_string(options.splineSegments) + " spline segments";
    return text;
}

std::string escapedBytes(std::string_view bytes, std::size_t limit) {
    std::string text;
    // The limit counts bytes taken from the input; the escaped text can be up to four times as
    // long.
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\r') {
            text += "\\r";
        } else if (byte == '\n') {
            text += "\\n";
        } else if (byte == '\\' || byte == '"') {
            // With quotes and backslashes escaped as well, a report that wasn't cut can be pasted
            // into a C++ string literal to repeat the case.
            text += '\\';
            text += static_cast<char>(byte);
        } else if (byte < 32 || byte >= 127) {
            char buffer[8]; // octal: never runs into a following digit
            // A backslash, three digits and the terminating null take 5 of the 8 places; byte 26
            // becomes \032.
            std::snprintf(buffer, sizeof(buffer), "\\%03o", static_cast<unsigned>(byte));
            text += buffer;
        } else {
            text += static_cast<char>(byte);
        }
    }
    if (bytes.size() > limit) {
        // The number is the full size of the input, not the count of bytes left out.
        text += "... (" + std::to_string(bytes.size()) + " bytes)";
    }
    return "\"" + text + "\"";
}

} // namespace zentrav
