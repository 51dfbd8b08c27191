#include "tarn_reader/keywords.h"

#include "dxf_writer/translation.h"
#include "platform/source_text.h"
#include "shell/console.h"
#include "shell/messages.h"
#include "shell/screens.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

namespace zentrav {

namespace {

// Markers of the two keyword forms that read on past the keyword.
constexpr StatementCode QUALIFIED_SET = -1; // SET, its separator and a qualifier up to ","
constexpr StatementCode REMARK_FORM = -2;   // REM and up to three more characters

// One row of a decision table: the letters tested at their positions, '?'
// where a position is not tested, and the code the row gives.
struct KeywordRule {
    std::string_view pattern;
    StatementCode code;
};

// The keyword table, letters k1 to k8. A keyword no row matches is not
// recognised. Only the letters written here are ever tested, so LINE, LONE
// and LINEX are all code 1, and a keyword is known by its first few
// distinguishing letters.
constexpr std::array KEYWORD_RULES{
    KeywordRule{":???????", 73},
    KeywordRule{"A?O?????", 88},
    KeywordRule{"A?T?????", CODE_AUTO},
    KeywordRule{"A?C?????", CODE_ARC},
    KeywordRule{"A?R?????", CODE_ARRAY},
    KeywordRule{"C?A?????", 55},
    KeywordRule{"C?D?????", 86},
    KeywordRule{"C?E?? ??", 56},
    KeywordRule{"C?E??S??", 97},
    KeywordRule{"C?G?????", CODE_SET_VIEW},
    KeywordRule{"C?L?????", 89},
    KeywordRule{"C?N?????", CODE_CONIC},
    KeywordRule{"C?O?????", 80},
    KeywordRule{"C?R?????", CODE_CIRCLE},
    KeywordRule{"C?S?????", 34},
    KeywordRule{"D?L?????", 57},
    KeywordRule{"D?S?????", 58},
    KeywordRule{"D?U?????", 20},
    KeywordRule{"E?E?????", 35},
    KeywordRule{"E?I?????", 59},
    KeywordRule{"F???????", CODE_FTEXT},
    KeywordRule{"G??A????", 81},
    KeywordRule{"G??D????", CODE_GENDIM},
    KeywordRule{"G??F????", 62},
    KeywordRule{"G??G????", 96},
    KeywordRule{"G??I????", 63},
    KeywordRule{"G??K????", 64},
    KeywordRule{"G??M????", 65},
    KeywordRule{"G??N????", 66},
    KeywordRule{"G??O????", 70},
    KeywordRule{"G??S????", 82},
    KeywordRule{"G??U????", CODE_GROUP},
    KeywordRule{"G??V????", 69},
    KeywordRule{"G??E?? ?", 60},
    KeywordRule{"G??E??M?", 61},
    KeywordRule{"G??E??X?", 92},
    KeywordRule{"G??PL???", 67},
    KeywordRule{"G??PO???", 68},
    KeywordRule{"H???????", 22},
    KeywordRule{"IF??????", 71},
    KeywordRule{"IN??????", 72},
    KeywordRule{"L?A?????", CODE_LEADER},
    KeywordRule{"L?B?????", CODE_LABEL},
    KeywordRule{"L?C?????", 93},
    KeywordRule{"L?N?????", CODE_LINE},
    KeywordRule{"L?V?????", CODE_LEVELS},
    KeywordRule{"M???????", 36},
    KeywordRule{"O???????", 74},
    KeywordRule{"P???E???", 37},
    KeywordRule{"P???L???", CODE_POLYLINE},
    KeywordRule{"P???P???", 77},
    KeywordRule{"PO??G???", CODE_POLYGON},
    KeywordRule{"PR??G???", 85},
    KeywordRule{"PA??T???", 75},
    KeywordRule{"PO??T???", CODE_POINT},
    KeywordRule{"PR??T???", 76},
    KeywordRule{"R?A?????", 78},
    KeywordRule{"R?D?????", CODE_REDRAW},
    KeywordRule{"R?M?????", REMARK_FORM},
    KeywordRule{"SC??????", 29},
    KeywordRule{"SI??????", 87},
    KeywordRule{"SPL?????", CODE_SPLINE},
    KeywordRule{"SPR?????", 95},
    KeywordRule{"SE?CO???", CODE_SET_COLOUR},
    KeywordRule{"SE?CU???", 54},
    KeywordRule{"SE?D????", 39},
    KeywordRule{"SE?L????", CODE_SET_LEVEL},
    KeywordRule{"SE?P????", CODE_SET_PEN},
    KeywordRule{"SE?TE???", CODE_SET_TEXT},
    KeywordRule{"SE?TY???", CODE_SET_LINE_TYPE},
    KeywordRule{"SE? ????", QUALIFIED_SET},
    KeywordRule{"T???????", CODE_TEXT},
    KeywordRule{"V??W????", CODE_VIEW},
    KeywordRule{"V??N????", CODE_VIEW_LINE},
    KeywordRule{"V??I????", CODE_VIEW_POINT},
    KeywordRule{"V??L????", CODE_VPOLYGON},
    KeywordRule{"WA??????", 40},
    KeywordRule{"WR??????", 79},
    KeywordRule{"WIN?????", 41},
    KeywordRule{"WIT?????", CODE_VIEW_PLANE_LINE},
    KeywordRule{"X???????", CODE_XHATCH},
};

// The qualifier table of the SET form, letters q1 to q5 (k4 to k8): SET
// LEVEL, SET LINETYPE and SET COLOR give the codes of SETLEV, SETTYP and
// SETCOL. A qualifier starting with C that no C row names is code 0 without
// a message.
constexpr std::size_t QUALIFIER_LENGTH = 5;
constexpr std::array QUALIFIER_RULES{
    KeywordRule{"C?L??", CODE_SET_COLOUR},
    KeywordRule{"C?N??", 83},
    KeywordRule{"C????", CODE_NONE},
    KeywordRule{"D??T?", 49},
    KeywordRule{"D??I?", 51},
    KeywordRule{"D??O?", 52},
    KeywordRule{"D??W?", 84},
    KeywordRule{"E??F?", CODE_SET_TEXT_FONT},
    KeywordRule{"E??AN", CODE_SET_TEXT_ANGLE},
    KeywordRule{"E??AS", CODE_SET_TEXT_ASPECT},
    KeywordRule{"E??H?", CODE_SET_TEXT_HEIGHT},
    KeywordRule{"I????", 98},
    KeywordRule{"L???T", CODE_SET_LINE_TYPE},
    KeywordRule{"L???W", CODE_SET_LINE_WIDTH},
    KeywordRule{"L???L", CODE_SET_LEVEL},
    KeywordRule{"M????", 53},
    KeywordRule{"PE???", CODE_SET_PEN},
    KeywordRule{"PR???", 94},
    KeywordRule{"U????", 50},
    KeywordRule{"V????", CODE_SET_VIEW},
};

template <std::size_t N>
constexpr bool patternsHaveLength(const std::array<KeywordRule, N>& rules, std::size_t length) {
    for (const KeywordRule& rule : rules) {
        if (rule.pattern.size() != length) {
            return false;
        }
    }
    return true;
}
static_assert(patternsHaveLength(KEYWORD_RULES, KEYWORD_LENGTH));
static_assert(patternsHaveLength(QUALIFIER_RULES, QUALIFIER_LENGTH));

// The rows of a table that start with each letter: a keyword can only match
// the rows of its own first letter, as every row tests it (no row starts
// with "?"), and those rows stand together in the table, in its order.
struct RuleRange {
    std::uint8_t first = 0; // index of the letter's first row
    std::uint8_t end = 0;   // one past its last row
};

template <std::size_t N>
constexpr bool rowsGroupedByFirstLetter(const std::array<KeywordRule, N>& rules) {
    for (std::size_t i = 0; i < N; ++i) {
        if (rules[i].pattern[0] == '?') {
            return false;
        }
        for (std::size_t j = i + 2; j < N; ++j) {
            if (rules[j].pattern[0] == rules[i].pattern[0] &&
                rules[j - 1].pattern[0] != rules[i].pattern[0]) {
                return false;
            }
        }
    }
    return N < 256;
}
static_assert(rowsGroupedByFirstLetter(KEYWORD_RULES));
static_assert(rowsGroupedByFirstLetter(QUALIFIER_RULES));

template <std::size_t N>
constexpr std::array<RuleRange, 256> rangesByFirstLetter(const std::array<KeywordRule, N>& rules) {
    std::array<RuleRange, 256> ranges{};
    for (std::size_t i = 0; i < N; ++i) {
        RuleRange& range = ranges[static_cast<unsigned char>(rules[i].pattern[0])];
        if (range.end == 0) {
            range.first = static_cast<std::uint8_t>(i);
        }
        range.end = static_cast<std::uint8_t>(i + 1);
    }
    return ranges;
}
constexpr std::array<RuleRange, 256> KEYWORD_RANGES = rangesByFirstLetter(KEYWORD_RULES);
constexpr std::array<RuleRange, 256> QUALIFIER_RANGES = rangesByFirstLetter(QUALIFIER_RULES);

// Up to eight letters as one number, letter i in byte i, so that a row is
// tested in one comparison.
constexpr std::uint64_t packLetters(std::string_view letters) {
    std::uint64_t packed = 0;
    for (std::size_t i = 0; i < letters.size() && i < KEYWORD_LENGTH; ++i) {
        packed |= std::uint64_t{static_cast<unsigned char>(letters[i])} << (8 * i);
    }
    return packed;
}

// A row as the letters it tests (a mask of the tested bytes) and their
// values: letters match it when they agree with it in every tested byte.
struct PackedRule {
    std::uint64_t mask = 0;
    std::uint64_t letters = 0;
};

template <std::size_t N>
constexpr std::array<PackedRule, N> packRules(const std::array<KeywordRule, N>& rules) {
    std::array<PackedRule, N> packed{};
    for (std::size_t row = 0; row < N; ++row) {
        const std::string_view pattern = rules[row].pattern;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            if (pattern[i] != '?') {
                packed[row].mask |= std::uint64_t{0xFF} << (8 * i);
            }
        }
        packed[row].letters = packLetters(pattern) & packed[row].mask;
    }
    return packed;
}
constexpr std::array<PackedRule, KEYWORD_RULES.size()> PACKED_KEYWORD_RULES =
    packRules(KEYWORD_RULES);
constexpr std::array<PackedRule, QUALIFIER_RULES.size()> PACKED_QUALIFIER_RULES =
    packRules(QUALIFIER_RULES);

// The codes after which the drawing is known to hold graphics or text.
constexpr std::array<StatementCode, 14> GRAPHIC_CODES{
    CODE_LINE,      CODE_POINT,      CODE_CIRCLE,          CODE_ARC,      CODE_LEADER,
    CODE_POLYGON,   CODE_POLYLINE,   CODE_VIEW_PLANE_LINE, CODE_VPOLYGON, CODE_XHATCH,
    CODE_VIEW_LINE, CODE_VIEW_POINT, CODE_SPLINE,          CODE_CONIC};
constexpr std::array<StatementCode, 4> TEXT_CODES{CODE_GENDIM, CODE_LABEL, CODE_TEXT, CODE_FTEXT};

char upperCase(char character) {
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A')
                                                : character;
}

bool isAbove32(char character) {
    return static_cast<unsigned char>(character) > 32;
}

// The code of the first row that matches letters (as many as the rows'
// patterns have), among the rows of its first letter.
template <std::size_t N>
std::optional<StatementCode> lookUp(const std::array<KeywordRule, N>& rules,
                                    const std::array<PackedRule, N>& packedRules,
                                    const std::array<RuleRange, 256>& ranges,
                                    std::string_view letters) {
    const RuleRange range = ranges[static_cast<unsigned char>(letters[0])];
    const std::uint64_t packed = packLetters(letters.substr(0, rules[0].pattern.size()));
    for (std::size_t row = range.first; row < range.end; ++row) {
        if ((packed & packedRules[row].mask) == packedRules[row].letters) {
            return rules[row].code;
        }
    }
    return std::nullopt;
}

// The rest of a SET form up to its first ",": the qualifier, stored from
// position 4 on. A "T" directly after the keyword (the T of TEXT...) is not
// stored, so SET TEXTHEIGHT is classified by EXTHE.
void readQualifier(SourceText& source, KeywordBuffer& keyword) {
    const std::size_t keywordLetters = keyword.stored;
    // The characters the buffer holds first, the same steps as below: the
    // rest, if the buffer ends before the "," or the line end, one by one.
    const std::string_view text = source.buffered();
    std::size_t taken = 0;
    bool ended = false;
    while (taken < text.size() && !ended) {
        const char character = upperCase(text[taken]);
        if (character == '\r' || character == '\n') {
            ended = true; // the line end stays unread
        } else if (character == ',') {
            ++taken;
            ended = true;
        } else {
            if (!(character == 'T' && keyword.stored == keywordLetters)) {
                keyword.store(character);
            }
            ++taken;
        }
    }
    source.skip(taken);
    while (!ended && !source.eoln()) {
        const char character = upperCase(source.read());
        if (character == ',') {
            break;
        }
        if (!(character == 'T' && keyword.stored == keywordLetters)) {
            keyword.store(character);
        }
    }
}

// The qualifier table's answer for the letters after "SET".
std::optional<StatementCode> lookUpQualifier(const KeywordBuffer& keyword) {
    return lookUp(QUALIFIER_RULES, PACKED_QUALIFIER_RULES, QUALIFIER_RANGES,
                  keyword.text().substr(3));
}

std::optional<StatementCode> classifyQualifiedSet(SourceText& source, KeywordBuffer& keyword) {
    readQualifier(source, keyword);
    return lookUpQualifier(keyword);
}

// REM and its kin: up to three more characters on the line; the first of
// them picks the remark kind (P plot, G group, anything else plain).
StatementCode classifyRemark(SourceText& source, KeywordBuffer& keyword) {
    char first = ' ';
    for (int i = 0; i < 3 && !source.eoln(); ++i) {
        const char character = upperCase(source.read());
        if (i == 0) {
            first = character;
        }
        keyword.store(character);
    }
    if (first == 'P') {
        return CODE_REMARK_PLOT;
    }
    if (first == 'G') {
        return CODE_REMARK_GROUP;
    }
    return CODE_REMARK;
}

// What a code tells of the drawing, one entry per code of the keyword
// table (all of them from 0 to 127), so that each statement asks one entry
// rather than searching the two lists.
enum CodeKind : std::uint8_t { KIND_OTHER, KIND_GRAPHIC, KIND_TEXT };
constexpr std::size_t CODE_KIND_COUNT = 128;
constexpr std::array<CodeKind, CODE_KIND_COUNT> CODE_KINDS = [] {
    std::array<CodeKind, CODE_KIND_COUNT> kinds{};
    for (const StatementCode code : GRAPHIC_CODES) {
        kinds[static_cast<std::size_t>(code)] = KIND_GRAPHIC;
    }
    for (const StatementCode code : TEXT_CODES) {
        kinds[static_cast<std::size_t>(code)] = KIND_TEXT;
    }
    return kinds;
}();

template <std::size_t N>
constexpr bool codesBelow(const std::array<KeywordRule, N>& rules, std::size_t limit) {
    for (const KeywordRule& rule : rules) {
        if (rule.code >= 0 && static_cast<std::size_t>(rule.code) >= limit) {
            return false;
        }
    }
    return true;
}
static_assert(codesBelow(KEYWORD_RULES, CODE_KIND_COUNT) &&
              codesBelow(QUALIFIER_RULES, CODE_KIND_COUNT));

CodeKind kindOf(StatementCode code) {
    return code >= 0 && static_cast<std::size_t>(code) < CODE_KIND_COUNT
               ? CODE_KINDS[static_cast<std::size_t>(code)]
               : KIND_OTHER;
}

} // namespace

bool isGraphicCode(StatementCode code) {
    return kindOf(code) == KIND_GRAPHIC;
}

bool isTextCode(StatementCode code) {
    return kindOf(code) == KIND_TEXT;
}

void KeywordBuffer::store(char letter) {
    if (stored < KEYWORD_LENGTH) {
        letters[stored] = letter;
    }
    ++stored;
}

namespace {

bool isLineEnd(char character) {
    return character == '\r' || character == '\n';
}

constexpr std::uint64_t EVERY_BYTE = 0x0101010101010101u;
constexpr std::uint64_t TOP_BITS = 0x80 * EVERY_BYTE;

// The common keyword, read eight bytes at a time: one to seven characters
// above code 32 at the start of the buffer, then a line end, or a blank or
// control character (consumed) with whatever after it, all among the bytes
// the buffer holds. The letters are stored upper-cased and the rest of the
// buffer left blank, as the steps below leave them; a blank or control
// character right before a line end stores a blank. False, with nothing
// changed, for any other start.
bool readShortKeyword(std::string_view text, SourceText& source, KeywordBuffer& keyword) {
    if constexpr (std::endian::native != std::endian::little) {
        return false;
    } else {
        if (text.size() < KEYWORD_LENGTH + 1) {
            return false;
        }
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, text.data(), sizeof bytes); // the first character in the lowest byte
        // A byte is above 32 when its top bit is set or its low seven bits
        // exceed 32: adding 127 - 32 to them carries into the top bit then,
        // and never into the next byte.
        const std::uint64_t low = bytes & ~TOP_BITS;
        const std::uint64_t above32 = ((low + (127 - 32) * EVERY_BYTE) | bytes) & TOP_BITS;
        const std::uint64_t notAbove32 = ~above32 & TOP_BITS;
        if (notAbove32 == 0) {
            return false; // eight characters or more
        }
        const auto length = static_cast<std::size_t>(std::countr_zero(notAbove32) / 8);
        if (length == 0) {
            return false; // blanks or control characters first
        }
        // Lower-case letters: top bit clear, low bits from 'a' to 'z'.
        const std::uint64_t fromA = (low + (128 - 'a') * EVERY_BYTE) & TOP_BITS;
        const std::uint64_t toZ = ((128 + 'z') * EVERY_BYTE - low) & TOP_BITS;
        const std::uint64_t lowerCase = fromA & toZ & ~bytes;
        const std::uint64_t upper = bytes - (lowerCase >> 2); // 'a' - 'A' is 32, the top bit / 4
        const std::uint64_t kept = (std::uint64_t{1} << (8 * length)) - 1;
        const std::uint64_t letters = (upper & kept) | (std::uint64_t{' '} * EVERY_BYTE & ~kept);
        std::memcpy(keyword.letters.data(), &letters, sizeof letters);
        keyword.stored = length;
        if (isLineEnd(text[length])) {
            source.skip(length);
        } else {
            if (isLineEnd(text[length + 1])) {
                keyword.stored = length + 1; // the blank that ends the line
            }
            source.skip(length + 1);
        }
        return true;
    }
}

// The keyword read from the bytes the source holds, the same steps as the
// reader below takes character by character: the characters read are the
// same, and so are the letters stored and the character the keyword's end
// leaves unread. Wherever the reader below would ask for a byte the buffer
// does not hold yet (a keyword, or the blanks before it, reaching the end
// of the buffer), false, and nothing is consumed.
bool readKeywordInOneStep(SourceText& source, KeywordBuffer& keyword) {
    const std::string_view text = source.buffered();
    if (readShortKeyword(text, source, keyword)) {
        return true;
    }
    std::size_t i = 0;
    char current = ' ';
    while (!isAbove32(current)) {
        if (i == text.size()) {
            return false;
        }
        if (isLineEnd(text[i])) {
            break;
        }
        current = text[i++];
    }
    while (isAbove32(current) && keyword.stored < KEYWORD_LENGTH) {
        if (i == text.size()) {
            return false;
        }
        if (isLineEnd(text[i])) {
            break;
        }
        keyword.store(upperCase(current));
        current = text[i++];
    }
    if (keyword.stored < KEYWORD_LENGTH) {
        // Stopped at a line end, or at a character up to 32 with the line
        // end perhaps right after it.
        if (i == text.size()) {
            return false;
        }
        if (isLineEnd(text[i])) {
            keyword.store(isAbove32(current) ? upperCase(current) : ' ');
        }
    }
    source.skip(i);
    return true;
}

} // namespace

KeywordBuffer readKeyword(SourceText& source) {
    KeywordBuffer keyword;
    if (readKeywordInOneStep(source, keyword)) {
        return keyword;
    }
    keyword = KeywordBuffer{};
    char current = ' ';
    while (!isAbove32(current) && !source.eoln()) {
        current = source.read();
    }
    while (isAbove32(current) && keyword.stored < KEYWORD_LENGTH && !source.eoln()) {
        keyword.store(upperCase(current));
        current = source.read();
    }
    // The last character of a line is read with the line end right after
    // it, so it has not been stored yet. A control character there (the
    // tab of a line of blanks and tabs) stays a blank.
    if (source.eoln() && keyword.stored < KEYWORD_LENGTH) {
        keyword.store(isAbove32(current) ? upperCase(current) : ' ');
    }
    return keyword;
}

namespace {

std::uint64_t packKeyword(const KeywordBuffer& keyword) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t packed = 0;
        static_assert(sizeof packed == KEYWORD_LENGTH);
        std::memcpy(&packed, keyword.letters.data(), sizeof packed);
        return packed;
    } else {
        return packLetters(keyword.text());
    }
}

// A table's answer for the keyword's letters, from the remembered answers
// when the same letters were looked up last in their slot.
template <std::size_t N, typename LookUp>
const RememberedKeyword& remembered(std::array<RememberedKeyword, N>& answers,
                                    const KeywordBuffer& keyword,
                                    LookUp lookUpLetters) {
    static_assert(std::has_single_bit(N));
    const std::uint64_t packed = packKeyword(keyword);
    constexpr std::uint64_t SPREAD = 0x9E3779B97F4A7C15u; // odd: all letters reach the top bits
    RememberedKeyword& slot = answers[(packed * SPREAD) >> (64 - std::countr_zero(N))];
    if (!slot.filled || slot.letters != packed) {
        const std::optional<StatementCode> code = lookUpLetters(keyword);
        slot = RememberedKeyword{packed, code.value_or(CODE_NONE), code.has_value(), true};
    }
    return slot;
}

const RememberedKeyword& lookUpKeyword(TarnToDxfTranslation& translation,
                                       const KeywordBuffer& keyword) {
    return remembered(translation.rememberedKeywords, keyword, [](const KeywordBuffer& letters) {
        return lookUp(KEYWORD_RULES, PACKED_KEYWORD_RULES, KEYWORD_RANGES, letters.text());
    });
}

// The qualified SET form's code: the qualifier read on, then the
// qualifier table's answer, remembered like the keywords'.
std::optional<StatementCode> classifyRememberedSet(TarnToDxfTranslation& translation,
                                                   KeywordBuffer& keyword) {
    readQualifier(translation.shell.sourceText, keyword);
    const RememberedKeyword& answer =
        remembered(translation.rememberedQualifiers, keyword, lookUpQualifier);
    return answer.recognised ? std::optional<StatementCode>(answer.code) : std::nullopt;
}

// The classification of a keyword whose table answer is code: the SET
// and remark forms read on.
std::optional<StatementCode>
finishClassifying(SourceText& source, KeywordBuffer& keyword, std::optional<StatementCode> code) {
    if (code == QUALIFIED_SET) {
        return classifyQualifiedSet(source, keyword);
    }
    if (code == REMARK_FORM) {
        return classifyRemark(source, keyword);
    }
    return code;
}

} // namespace

std::optional<StatementCode> classifyKeyword(SourceText& source, KeywordBuffer& keyword) {
    return finishClassifying(
        source, keyword,
        lookUp(KEYWORD_RULES, PACKED_KEYWORD_RULES, KEYWORD_RANGES, keyword.text()));
}

StatementCode readStatementCode(TarnToDxfTranslation& translation) {
    ShellState& shell = translation.shell;
    if (shell.entityCount >= 0) {
        // The count stops at its largest value rather than overflowing.
        if (shell.entityCount < std::numeric_limits<std::int32_t>::max()) {
            ++shell.entityCount;
        }
        showEntityCount(shell.console, shell.entityCount);
    }
    KeywordBuffer keyword = readKeyword(shell.sourceText);
    const RememberedKeyword& answer = lookUpKeyword(translation, keyword);
    std::optional<StatementCode> classified;
    if (answer.recognised) {
        // A code of 0 or more is the statement's; the SET and remark forms
        // read on.
        classified = answer.code >= 0 ? answer.code
                     : answer.code == QUALIFIED_SET
                         ? classifyRememberedSet(translation, keyword)
                         : finishClassifying(shell.sourceText, keyword, answer.code);
    }
    if (!classified) {
        reportMessage(shell, 5, keyword.text(), " ");
        return CODE_NONE;
    }
    const StatementCode code = *classified;
    const CodeKind kind = kindOf(code);
    if (kind == KIND_GRAPHIC) {
        translation.graphicsSeen = true;
    } else if (kind == KIND_TEXT) {
        translation.textSeen = true;
    }
    return code;
}

} // namespace zentrav
