// Hostile TARN drawings: every statement keyword with random, missing, huge,
// negative, malformed and non-numeric fields; files cut inside a statement;
// binary bytes, NUL, Ctrl-Z and every kind of line end; very long lines, ten
// thousand views, arrays of absurd dimensions, statements naming arrays that
// do not exist, and plain nonsense. Each drawing is translated in all four
// DXF versions and every output dimension, and each translation must end,
// read no more statements than the drawing has lines, write a well-formed
// DXF file, report only numbered messages and leave no work file behind.
// The drawings come from fixed seeds: every run translates the same ones.

#include "robustness/translation_check.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

using namespace std::string_literals;

// ===  Deterministic randomness (splitmix64): the same seed, the same drawing

struct Random {
    std::uint64_t state = 0;
};

std::uint64_t nextRandom(Random& random) {
    std::uint64_t z = (random.state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// 0 to limit - 1.
std::size_t randomBelow(Random& random, std::size_t limit) {
    return static_cast<std::size_t>(nextRandom(random) % limit);
}

bool randomChance(Random& random, int percent) {
    return static_cast<int>(randomBelow(random, 100)) < percent;
}

template <typename Items> const auto& randomItem(Random& random, const Items& items) {
    return items[randomBelow(random, std::size(items))];
}

// ===  Watchdog: a translation that does not end fails the run by name

// Aborts the test program, naming the drawing, when one translation takes
// longer than the limit; a hang then shows as a failure instead of a test
// that never ends.
class Watchdog {
public:
    Watchdog() : thread_([this] { watch(); }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void start(std::string what) {
        std::lock_guard<std::mutex> lock(mutex_);
        what_ = std::move(what);
        deadline_ = std::chrono::steady_clock::now() + LIMIT;
        running_ = true;
        changed_.notify_one();
    }
    void stop() {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
        changed_.notify_one();
    }

private:
    static constexpr std::chrono::seconds LIMIT{60};

    void watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stopping_) {
            if (!running_) {
                changed_.wait(lock);
            } else if (changed_.wait_until(lock, deadline_) == std::cv_status::timeout &&
                       running_ && std::chrono::steady_clock::now() >= deadline_) {
                std::fprintf(stderr, "the translation of %s did not end within %lld s\n",
                             what_.c_str(), static_cast<long long>(LIMIT.count()));
                std::abort();
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::string what_;
    std::chrono::steady_clock::time_point deadline_{};
    bool running_ = false;
    bool stopping_ = false;
    std::thread thread_; // last: starts once the members above exist
};

// ===  One hostile drawing, translated every way

struct HostileCase {
    std::string name;   // what the drawing holds
    std::string source; // the TARN bytes
    bool large = false; // translated once per DXF version only (see optionSets)
};

// The text files FTEXT statements may name (one holding a NUL and a Ctrl-Z,
// one empty); any other name is missing.
const std::vector<SideFile> SIDE_FILES{{"NOTES.TXT", "FIRST NOTE\r\nSECOND\0NOTE\r\n\x1A"s},
                                       {"EMPTY.TXT", ""}};

// Translates the drawing with every option set and reports each broken
// guarantee once per drawing, with the drawing's bytes to reproduce it.
void checkTranslations(Watchdog& watchdog, const HostileCase& hostile, unsigned variant) {
    for (const TarnToDxfOptions& options : optionSets(variant, hostile.large)) {
        const std::string what = hostile.name + " (" + describeOptions(options) + ")";
        watchdog.start(what);
        const TranslationRun run = runTranslation(hostile.source, options, SIDE_FILES);
        watchdog.stop();
        const std::string problem = translationProblem(run, hostile.source);
        if (!problem.empty()) {
            ADD_FAILURE() << what << ": " << problem
                          << "\nthe drawing: " << escapedBytes(hostile.source);
            return;
        }
    }
}

void checkAll(const std::vector<HostileCase>& cases) {
    Watchdog watchdog;
    unsigned variant = 0;
    for (const HostileCase& hostile : cases) {
        checkTranslations(watchdog, hostile, variant++);
    }
}

// ===  Field and statement generators

// Fields no statement reader should trust: huge, negative, malformed.
constexpr std::array<std::string_view, 42> HOSTILE_FIELDS{"1e300",
                                                          "-1e300",
                                                          "99999999999",
                                                          "-99999999999",
                                                          "1e",
                                                          "--5",
                                                          ".",
                                                          "E",
                                                          "-",
                                                          "+",
                                                          "1e+",
                                                          "-.",
                                                          ".e5",
                                                          "5..",
                                                          "1.2.3",
                                                          "1e-400",
                                                          "1e4932",
                                                          "-1e4933",
                                                          "1E99999999999",
                                                          "NaN",
                                                          "inf",
                                                          "-inf",
                                                          "0x1F",
                                                          "abc",
                                                          "ZZ",
                                                          "32767",
                                                          "32768",
                                                          "-32768",
                                                          "-32769",
                                                          "65536",
                                                          "-1",
                                                          "-5",
                                                          "0",
                                                          "-0",
                                                          "1e38",
                                                          "-1.7e38",
                                                          "3.5e38",
                                                          "1e-38",
                                                          "123456789012345678901234567890123",
                                                          "0000000000000000000000000000000000001",
                                                          "[",
                                                          "}"};

std::string validReal(Random& random) {
    const long whole = static_cast<long>(randomBelow(random, 200)) - 100;
    return std::to_string(whole) + "." + std::to_string(randomBelow(random, 1000));
}

std::string validInteger(Random& random) {
    return std::to_string(randomBelow(random, 12));
}

// An array name: one the drawing defines, a missing one, or a name that
// could leave the work directory.
constexpr std::array<std::string_view, 16> ARRAY_NAMES{
    "PTS",   "FLAT", "HAT", "DIMS", "CUBE", "pts", "NOPE", "ABCDEFGHIJKL",
    "../UP", "A/B",  "C:X", "..",   "*",    "?",   "",     ","};

constexpr std::array<std::string_view, 10> SPLINE_TYPES{"P3", "P2", "C3",    "C2", "X3",
                                                        "",   ",",  "PPPPP", "P",  "C9"};

constexpr std::array<std::string_view, 9> TEXT_FILE_NAMES{
    "NOTES.TXT",   "EMPTY.TXT", "MISSING.TXT", "",          "../../NOTES.TXT",
    "HOSTILE.DXF", "CTRL.VAR",  "*.TXT",       "NOTES.TXT/"};

// A delimited text: usually quoted, sometimes several lines, sometimes with
// an odd delimiter, sometimes never closed.
std::string textField(Random& random) {
    constexpr std::array<char, 4> DELIMITERS{'"', '"', '\'', '/'};
    const char delimiter = randomItem(random, DELIMITERS);
    std::string text(1, delimiter);
    const std::size_t lines = randomChance(random, 20) ? 1 + randomBelow(random, 14) : 1;
    for (std::size_t line = 0; line < lines; ++line) {
        if (line > 0) {
            text += "\r\n";
        }
        const std::size_t length = randomBelow(random, 12);
        for (std::size_t i = 0; i < length; ++i) {
            text += static_cast<char>(' ' + randomBelow(random, 95));
        }
    }
    if (!randomChance(random, 10)) {
        text += delimiter;
    }
    return text;
}

// One field of a statement by its kind: r real, i integer, t delimited
// text, a array name, s spline type code, f text file name.
std::string field(Random& random, char kind, int hostilePercent) {
    if (randomChance(random, hostilePercent / 4)) {
        return ""; // missing
    }
    switch (kind) {
    case 't':
        return textField(random);
    case 'a':
        return std::string(randomItem(random, ARRAY_NAMES));
    case 's':
        return std::string(randomItem(random, SPLINE_TYPES));
    case 'f':
        return std::string(randomItem(random, TEXT_FILE_NAMES));
    default:
        break;
    }
    if (randomChance(random, hostilePercent)) {
        return std::string(randomItem(random, HOSTILE_FIELDS));
    }
    return kind == 'r' ? validReal(random) : validInteger(random);
}

std::string separator(Random& random) {
    constexpr std::array<std::string_view, 8> SEPARATORS{", ", ", ", ",",   " ",
                                                         ",,", "\t", " , ", ",\x01"};
    return std::string(randomChance(random, 85) ? SEPARATORS[0] : randomItem(random, SEPARATORS));
}

// A statement keyword and the kinds of its fields. Every row of the keyword
// decision table is here, the qualified SET forms and the remarks included;
// statements that are recognised and skipped take a few fields of any kind.
struct Statement {
    std::string_view keyword;
    std::string_view fields;
};

constexpr std::string_view TEXT_PART = "rrtrrriiiiiii";

constexpr auto STATEMENTS = std::to_array<Statement>({
    {"LINE", "rrrrrriiiiiii"},
    {"LONE", "rrrrrr"},
    {"POINT", "rrriiiii"},
    {"CIRCLE", "rrrriiiiiiii"},
    {"ARC", "rrrrrriiiiiiii"},
    {"VLINE", "rrrrrriiiiiii"},
    {"VPOINT", "rrriiiii"},
    {"TEXT", TEXT_PART},
    {"FTEXT", "rrfrrriiiiiii"},
    {"GENDIM", "iiiiairrtrrriiiiiii"},
    {"LABEL", "rrrrrrirrtrrriiiiiii"},
    {"LEADER", "rrrrriiiiiiii"},
    {"POLYGON", "iiiaiiiiii"},
    {"VPOLYGON", "iiiariiiiiii"},
    {"POLYLINE", "iariiiiiiiiii"},
    {"SPLINE", "sairiiiiiiii"},
    {"SPLINE", "saiiiiiiii"},
    {"XHATCH", "iaiiiiiii"},
    {"XHATCH", "iiaiiiiiii"},
    {"WITH", "rrrriiiiiii"},
    {"CONIC", "rrrrrrrrrrriiiiiiii"},
    {"VIEW", "irrrrrrrrr"},
    {"SET VIEW,", "i"},
    {"CAGE", "i"},
    {"SETLEV", "i"},
    {"SET LEVEL,", "i"},
    {"SETCOL", "i"},
    {"SET COLOR,", "i"},
    {"SETTYP", "i"},
    {"SET LINETYPE,", "i"},
    {"SET LINEWIDTH,", "i"},
    {"SETTEXT", "rrri"},
    {"SET TEXTHEIGHT,", "r"},
    {"SET TEXTASPECT,", "r"},
    {"SET TEXTANGLE,", "r"},
    {"SET TEXTFONT,", "i"},
    {"SETPEN", "i"},
    {"SET PEN,", "i"},
    {"SET CENTRE,", "ri"},
    {"SET CXYZ,", "i"},
    {"SET DXXT,", "ri"},
    {"SET DXXI,", "ri"},
    {"SET DXXO,", "ri"},
    {"SET DXXW,", "ri"},
    {"SET INFO,", "i"},
    {"SET MODE,", "i"},
    {"SET PRINT,", "i"},
    {"SET UNITS,", "i"},
    {"SET QUUX,", "i"},
    {"SET", "rr"},
    {"SETCUR", "i"},
    {"SETD", "i"},
    {"REM", "tt"},
    {"REM PLOT", "rr"},
    {"REM GROUP", "ii"},
    {"AUTO", ""},
    {"REDRAW", ""},
    {"LEVELS", "iii"},
    {"GROUP", "iiii"},
    {":", "ii"},
    {"AROUND", "rr"},
    {"CHAIN", "rr"},
    {"CADD", "i"},
    {"CLEAR", ""},
    {"CLEARS", "i"},
    {"CALL", "t"},
    {"COOL", "i"},
    {"CASE", "i"},
    {"DELETE", "i"},
    {"DISPLAY", "i"},
    {"DRUM", "i"},
    {"EXEC", "t"},
    {"EDIT", "i"},
    {"GXXA", "ii"},
    {"GXXFX", "ii"},
    {"GXXEXX", "ii"},
    {"GXXEXXM", "ii"},
    {"GXXEXXX", "ii"},
    {"GXXPL", "ii"},
    {"GXXPO", "ii"},
    {"HATCH", "ia"},
    {"IF", "ii"},
    {"INPUT", "i"},
    {"LOCATE", "rr"},
    {"MOVE", "rr"},
    {"OPEN", "f"},
    {"PIECE", "rr"},
    {"PXXXP", "ii"},
    {"PRXXG", "ii"},
    {"PAINT", "ii"},
    {"PRINT", "t"},
    {"ROAD", "ii"},
    {"SCALE", "r"},
    {"SIZE", "r"},
    {"SPREAD", "r"},
    {"WAIT", "i"},
    {"WRITE", "t"},
    {"WINDOW", "rrrr"},
});

// Arrays the statements above name, and views other than the top view; the
// drawing defines them again before each statement, as a use consumes them.
constexpr std::string_view PROLOGUE =
    "VIEW 2, 0.8660254038, -0.5, 0, 0.5, 0.8660254038, 0, 0, 0, 1\r\n"
    "VIEW 3, 1, 0, 0, 0, 0, -1, 0, 1, 0\r\n"
    "VIEW 4, 2, 0, 0, 0, 2, 0, 0, 0, 2\r\n";

constexpr std::string_view ARRAYS =
    "ARRAY PTS[4][3]={0 0 0 4 0 1 4 3 2 0 3 0 }\r\n"
    "ARRAY FLAT[4][2]={0 0 4 0 4 3 0 3 }\r\n"
    "ARRAY HAT[8]={0 -2 10 -2 0 -3 10 -3 }\r\n"
    "ARRAY DIMS[10]={0 0 10 0 0 0 180 10 0 0 }\r\n"
    "ARRAY CUBE[2][12]={1 0 0 0 0 1 0 0 0 0 1 0 1 1 1 1 0 0 0 0 0 0 0 0 }\r\n";

// A keyword as a hostile source may write it: cased any way, with leading
// blanks or control characters.
std::string keywordText(Random& random, std::string_view keyword) {
    std::string text;
    if (randomChance(random, 15)) {
        text += randomChance(random, 50) ? "   " : "\t\x01 ";
    }
    for (const char character : keyword) {
        text += randomChance(random, 20) && character >= 'A' && character <= 'Z'
                    ? static_cast<char>(character - 'A' + 'a')
                    : character;
    }
    return text;
}

// One statement line; fields may be missing, doubled or extra.
std::string statementLine(Random& random, const Statement& statement, int hostilePercent) {
    std::string line = keywordText(random, statement.keyword);
    line += ' ';
    std::string kinds(statement.fields);
    if (randomChance(random, hostilePercent / 3) && !kinds.empty()) {
        kinds.resize(randomBelow(random, kinds.size())); // cut short
    }
    if (randomChance(random, hostilePercent / 5)) {
        kinds += "rirt"; // more fields than the statement has
    }
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (i > 0) {
            line += separator(random);
        }
        line += field(random, kinds[i], hostilePercent);
    }
    return line;
}

// An ARRAY statement: names, dimensions and values of every sort.
std::string arrayStatement(Random& random) {
    // Arrays beyond the largest size are the array family's; here the
    // dimensions stay small enough for many statements per drawing.
    constexpr std::array<std::string_view, 13> DIMENSIONS{
        "[4][3]",  "[2]",      "[0]",
        "[-5]",    "[-1][-1]", "[99999999999]",
        "[1e300]", "[]",       "[2][3][4][5][6][7][8][9][10][11][12]",
        "[2,3]",   "[",        "[65536]",
        "[8][-1]"};
    std::string line =
        keywordText(random, "ARRAY") + " " + std::string(randomItem(random, ARRAY_NAMES));
    line += randomItem(random, DIMENSIONS);
    line += randomChance(random, 90) ? "={" : "=";
    const std::size_t values = randomBelow(random, 16);
    for (std::size_t i = 0; i < values; ++i) {
        line += field(random, 'r', 30);
        line += randomChance(random, 10) ? ",\r\n" : " ";
    }
    if (randomChance(random, 85)) {
        line += "}";
    }
    return line;
}

// Each line of a drawing ends with one of the line ends a source may use.
std::string lineEnd(Random& random, int oddPercent) {
    constexpr std::array<std::string_view, 4> ENDS{"\r\n", "\n", "\r", "\n\r"};
    return std::string(randomChance(random, oddPercent) ? randomItem(random, ENDS) : ENDS[0]);
}

// ===  The families of hostile drawings

// Every keyword, four times over, with fields ever more hostile; the third
// seed of each keyword cuts the file inside its last statement.
std::vector<HostileCase> keywordCases() {
    std::vector<HostileCase> cases;
    for (std::size_t s = 0; s < STATEMENTS.size(); ++s) {
        for (std::uint64_t seed = 0; seed < 3; ++seed) {
            Random random{s * 7919 + seed};
            std::string source(PROLOGUE);
            const bool namesArrays = STATEMENTS[s].fields.find('a') != std::string_view::npos;
            for (const int hostilePercent : {10, 40, 70, 100}) {
                if (namesArrays) {
                    source += ARRAYS;
                }
                source += statementLine(random, STATEMENTS[s], hostilePercent);
                source += lineEnd(random, 10);
            }
            if (seed == 2) {
                source.resize(source.size() - 1 - randomBelow(random, 20));
            } else {
                source += "LINE 0, 0, 0, 1, 1, 1\r\n";
            }
            cases.push_back(
                {std::string(STATEMENTS[s].keyword) + " seed " + std::to_string(seed), source});
        }
    }
    return cases;
}

// Files that end inside a statement: inside TEXT quotes, inside ARRAY
// braces and names, right after a keyword.
std::vector<HostileCase> truncationCases() {
    std::vector<HostileCase> cases{
        {"end inside TEXT quotes", "TEXT 1, 2, \"ABC"},
        {"end inside TEXT quotes after a line end", "TEXT 1, 2, \"ABC\r\nDEF\r\n"},
        {"end inside a GENDIM text",
         std::string(ARRAYS) + "GENDIM 50, 1, 0, 0, DIMS, 0, 0, 0, \"12"},
        {"end inside a LABEL text", "LABEL 0, 0, 5, 5, 10, 5, 0, 1, 1, \"AB\r\n"},
        {"end after the TEXT delimiter", "TEXT 1, 2, \""},
        {"end inside ARRAY braces", "ARRAY PTS[3]={1, 2"},
        {"end inside ARRAY braces after a comma", "ARRAY PTS[3]={1, 2,\r\n"},
        {"end before the ARRAY brace", "ARRAY PTS[3]="},
        {"end inside the ARRAY dimensions", "ARRAY PTS[3"},
        {"end inside the ARRAY name", "ARRAY PT"},
        {"end inside ARRAY values then a use", "ARRAY PTS[4][3]={0 0 0 4\r\n"
                                               "POLYGON 1, 0, 4, PTS, 1, 1, 1, 0, 0, 1"},
        {"end inside a qualified SET", "SET LEVEL"},
        {"end inside a REM", "REM P"},
        {"end inside an XHATCH name", std::string(ARRAYS) + "XHATCH 2, HA"},
        {"end inside a spline type", "SPLINE P"},
        {"end inside an FTEXT name", "FTEXT 1, 2, NOTES.T"},
    };
    for (const Statement& statement : STATEMENTS) {
        cases.push_back(
            {"end after " + std::string(statement.keyword), std::string(statement.keyword)});
        cases.push_back({"end after " + std::string(statement.keyword) + " and a blank",
                         "LINE 0, 0, 0, 1, 1, 1\r\n" + std::string(statement.keyword) + " "});
    }
    return cases;
}

// Binary bytes, NUL, Ctrl-Z and line ends of every kind.
std::vector<HostileCase> byteCases() {
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte) {
        everyByte += static_cast<char>(byte);
    }
    std::vector<HostileCase> cases{
        {"every byte in order", everyByte},
        {"every byte after a LINE", "LINE " + everyByte},
        {"every byte inside TEXT quotes", "TEXT 1, 2, \"" + everyByte + "\", 0, 1, 1\r\n"},
        {"every byte inside ARRAY braces", "ARRAY PTS[9]={" + everyByte + "}\r\n"},
        {"NUL in a keyword", "LI\0NE 0, 0, 0, 1, 1, 1\r\n"s},
        {"NUL in fields", "LINE 0, \0, 0, 1\0, 1, 1\r\nCIRCLE \0\0\0\r\n"s},
        {"NUL inside a text", "TEXT 1, 2, \"A\0B\", 0, 1, 1\r\n"s},
        {"only NUL bytes", std::string(300, '\0')},
        {"Ctrl-Z in a LINE", "LINE 0, 0, 0\x1A, 1, 1, 1\r\nLINE 1, 1, 1, 2, 2, 2\r\n"},
        {"Ctrl-Z inside TEXT quotes", "TEXT 1, 2, \"AB\x1A"
                                      "CD\", 0, 1, 1\r\n"},
        {"Ctrl-Z inside ARRAY braces", "ARRAY PTS[4][3]={0 0 0 4\x1A 0 1 }\r\n"
                                       "POLYGON 1, 0, 4, PTS, 1, 1, 1, 0, 0, 1\r\n"},
        {"Ctrl-Z first", "\x1ALINE 0, 0, 0, 1, 1, 1\r\n"},
        {"lone CR line ends",
         "LINE 0, 0, 0, 1, 1, 1\rTEXT 1, 2, \"A\rB\", 0, 1, 1\rARRAY PTS[2]={1\r2}\r"
         "CIRCLE 0, 0, 0, 1\r"},
        {"LF CR line ends", "LINE 0, 0, 0, 1, 1, 1\n\rPOINT 1, 1, 1\n\rTEXT 0, 0, \"A\n\rB\"\n\r"},
        {"only line ends", "\r\n\r\r\n\n\n\r\r\r\n"},
        {"empty drawing", ""},
        {"one blank", " "},
    };
    for (std::uint64_t seed = 0; seed < 12; ++seed) {
        Random random{0xB1A5ULL + seed};
        std::string bytes;
        const std::size_t length = 1 + randomBelow(random, 2000);
        for (std::size_t i = 0; i < length; ++i) {
            bytes += static_cast<char>(randomBelow(random, 256));
        }
        cases.push_back({"random bytes seed " + std::to_string(seed), bytes});
        // Statements with random bytes spliced into them.
        std::string spliced(ARRAYS);
        for (int line = 0; line < 20; ++line) {
            std::string statement = statementLine(random, randomItem(random, STATEMENTS), 30);
            statement.insert(randomBelow(random, statement.size() + 1), 1,
                             static_cast<char>(randomBelow(random, 256)));
            spliced += statement + lineEnd(random, 30);
        }
        cases.push_back({"statements with a random byte seed " + std::to_string(seed), spliced});
    }
    return cases;
}

// Lines of 100 000 characters in every place a line can be long.
std::vector<HostileCase> longLineCases() {
    constexpr std::size_t LONG = 100000;
    const std::string digits(LONG, '7');
    const std::string letters(LONG, 'A');
    std::string values;
    for (std::size_t i = 0; values.size() < LONG; ++i) {
        values += std::to_string(i % 10) + " ";
    }
    std::string commas(LONG, ',');
    return {
        {"a keyword of 100000 letters", letters + " 1, 2\r\nLINE 0, 0, 0, 1, 1, 1\r\n"},
        {"a LINE field of 100000 digits", "LINE " + digits + ", 0, 0, 1, 1, 1\r\n"},
        {"a LINE field of 100000 digits after a point", "LINE 0." + digits + ", 0, 0, 1, 1, 1\r\n"},
        {"a TEXT of 100000 characters", "TEXT 1, 2, \"" + letters + "\", 0, 1, 1\r\n"},
        {"a TEXT of 100000 characters never closed", "TEXT 1, 2, \"" + letters},
        {"a REM of 100000 characters", "REM " + letters + "\r\nPOINT 1, 1, 1\r\n"},
        {"a LINE of 100000 commas", "LINE " + commas + "\r\n"},
        {"a LINE of 100000 blanks", "LINE " + std::string(LONG, ' ') + "1\r\n"},
        {"an ARRAY of 50000 values on one line",
         "ARRAY BIG[30000]={" + values +
             "}\r\nPOLYLINE 100, BIG, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1\r\n"
             "ARRAY BIG[30000]={" +
             values + "}\r\nSPLINE P3, BIG, 100, 1, 1, 1, 0, 0, 1, 1\r\n",
         true},
        {"an ARRAY name of 100000 characters", "ARRAY " + letters + "[2]={1 2}\r\n"},
        {"an array name field of 100000 characters", "POLYGON 1, 0, 4, " + letters + ", 1\r\n"},
        {"an FTEXT name of 100000 characters", "FTEXT 1, 2, " + letters + ", 0, 1, 1\r\n"},
        {"a SET qualifier of 100000 characters", "SET " + letters + ", 1\r\n"},
        {"a spline type of 100000 characters", "SPLINE " + letters + ", PTS, 2\r\n"},
    };
}

// Ten thousand views, and statements in views defined, undefined and past
// the table's end.
std::vector<HostileCase> viewCases() {
    std::string many;
    for (int view = 2; view <= 10001; ++view) {
        many += "VIEW " + std::to_string(view) + ", 0, 0, 1, 1, 0, 0, 0, 1, 0\r\n";
    }
    std::string uses;
    for (const int view : {1, 50, 99, 100, 101, 5000, 10001, 32767, -1, 0}) {
        const std::string number = std::to_string(view);
        uses += "CIRCLE 5, 5, 0, 2, " + number + ", 1, 1, 1, 0, 0, 1, 1\r\n";
        uses += "TEXT 1, 1, \"V\", 0, 1, 1, " + number + ", 1, 1, 1, 0, 0, 1\r\n";
        uses += "SET VIEW, " + number + "\r\nLEADER 0, 0, 10, 0, 1, 0, , 1, 1, 1, 0, 0, 1\r\n";
    }
    std::string degenerate;
    int number = 2;
    for (const std::string_view matrix :
         {"0, 0, 0, 0, 0, 0, 0, 0, 0", "1e300, 0, 0, 0, 1e300, 0, 0, 0, 1e300",
          "1e-300, 0, 0, 0, 1e-300, 0, 0, 0, 1e-300", "1, 1, 1, 1, 1, 1, 1, 1, 1",
          "-1, 0, 0, 0, -1, 0, 0, 0, -1", "NaN, inf, -inf, 1e, --5, ., E, x, ",
          "99999999999, -99999999999, 1, 0, 0, 1, 0, 1, 0"}) {
        const std::string view = std::to_string(number++);
        degenerate += "VIEW " + view + ", " + std::string(matrix) + "\r\n";
        degenerate += std::string(ARRAYS);
        degenerate += "CIRCLE 5, 5, 0, 2, " + view + ", 1, 1, 1, 0, 0, 1, 1\r\n";
        degenerate += "ARC 5, 5, 0, 3, 10, 350, " + view + ", 1, 1, 1, 0, 0, 1, 1\r\n";
        degenerate += "TEXT 1, 1, \"ABC\", 30, 2, 1, " + view + ", 1, 1, 1, 0, 0, 1\r\n";
        degenerate += "VLINE 0, 0, 0, 1, 1, 1, " + view + ", 1, 1, 1, 0, 0, 1\r\n";
        degenerate += "VPOLYGON 1, 0, 4, FLAT, 3, " + view + ", 1, 1, 1, 0, 0, 1\r\n";
        degenerate += "SPLINE P2, FLAT, 4, 2, " + view + ", 1, 1, 1, 0, 0, 1, 1\r\n";
        degenerate += "XHATCH 2, HAT, " + view + ", 1, 1, 1, 0, 0, 1\r\n";
        degenerate += "LEADER 0, 0, 10, 0, 1, 0, " + view + ", 1, 1, 1, 0, 0, 1\r\n";
        degenerate +=
            "LABEL 0, 0, 5, 5, 10, 5, 0, 1, 1, \"AB\", 0, 1, 1, " + view + ", 1, 1, 1, 0, 0, 1\r\n";
        degenerate +=
            "GENDIM 50, 1, 0, 0, DIMS, 0, 0, 0, \"4\", 0, 1, 1, " + view + ", 1, 1, 1, 0, 0, 1\r\n";
        degenerate += "WITH 0, 0, 5, 5, " + view + ", 1, 1, 1, 0, 0, 1\r\n";
        degenerate +=
            "CONIC 1, 0, 1, 0, 0, -25, 5, 0, 0, 5, 0, " + view + ", 1, 1, 1, 0, 0, 1, 1\r\n";
    }
    return {{"10000 views", many + uses, true},
            {"statements in undefined views", uses},
            {"views of degenerate matrices", degenerate}};
}

// Arrays of absurd dimensions and values, used by every statement that
// reads arrays, with point counts to match and to mismatch; and one array of
// the largest size with the largest point count.
std::string arrayUses(std::string_view define, const std::string& count) {
    std::string source;
    const std::string d(define);
    source += d + "POLYGON 1, 0, " + count + ", A, 1, 1, 1, 0, 0, 1\r\n";
    source += d + "POLYGON 2, 0, " + count + ", A, 1, 1, 1, 0, 0, 1\r\n";
    source += d + "POLYLINE " + count + ", A, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1\r\n";
    source += d + "VPOLYGON 1, 0, " + count + ", A, 3, 3, 1, 1, 1, 0, 0, 1\r\n";
    for (const std::string_view type : {"P3", "P2", "C3", "C2"}) {
        source +=
            d + "SPLINE " + std::string(type) + ", A, " + count + ", 1, 1, 1, 1, 0, 0, 1, 1\r\n";
    }
    source += d + "XHATCH " + count + ", A, 1, 1, 1, 1, 0, 0, 1\r\n";
    for (const std::string_view kind : {"50", "51", "52", "53", "54", "55"}) {
        source += d + "GENDIM " + std::string(kind) + ", " + count + ", " + count + ", " + count +
                  ", A, 0, 0, 0, \"1\", 0, 1, 1, 1, 1, 1, 1, 0, 0, 1\r\n";
    }
    return source;
}

std::vector<HostileCase> arrayCases() {
    // Dimensions and counts that read alike (a huge, a non-numeric and a
    // missing integer all read as -1) are here once.
    constexpr std::array<std::string_view, 10> DIMENSIONS{
        "[99999999999]",
        "[-5]",
        "[-1][-1]",
        "[0]",
        "[]",
        "[2][3][4][5][6][7][8][9][10][11][12]",
        "[3][-3]",
        "[[[[",
        "[2,3]",
        "[1][1][1][1][1][1][1][1][1][1][1][1][1]"};
    constexpr std::array<std::string_view, 5> COUNTS{"30", "1e300", "0", "3", "32767"};
    std::vector<HostileCase> cases;
    for (const std::string_view dimensions : DIMENSIONS) {
        for (const std::string_view count : COUNTS) {
            const std::string define = "ARRAY A" + std::string(dimensions) +
                                       "={1e300 -1e300 NaN 1 2 3 4 5 6 7 8 9 10 11 12 }\r\n";
            cases.push_back(
                {"array " + std::string(dimensions) + " used with count " + std::string(count),
                 arrayUses(define, std::string(count))});
        }
    }
    // Dimensions whose product is at or beyond the largest array, used with
    // more points than they hold; one array as large as a drawing can make,
    // used whole.
    for (const std::string_view dimensions :
         {"[32767][32767]", "[200][200]", "[65536]", "[-32768][-1]"}) {
        cases.push_back({"array " + std::string(dimensions) + " used with count 300",
                         "ARRAY A" + std::string(dimensions) +
                             "={1 2 3 }\r\nSPLINE C2, A, 300, 1, 1, 1, 1, 0, 0, 1, 1\r\n",
                         true});
    }
    cases.push_back({"array [32767] used with count 32767",
                     "ARRAY A[32767]={1 2 3 }\r\nPOLYGON 1, 0, 32767, A, 1, 1, 1, 0, 0, 1\r\n",
                     true});
    return cases;
}

// Statements naming arrays that were never defined, were used up already,
// or whose names could leave the work directory.
std::vector<HostileCase> missingArrayCases() {
    std::vector<HostileCase> cases;
    for (const std::string_view name : ARRAY_NAMES) {
        const std::string n(name);
        std::string source = "ARRAY " + n + "[4][3]={0 0 0 4 0 1 4 3 2 0 3 0 }\r\n";
        source += "POLYGON 1, 0, 4, " + n + ", 1, 1, 1, 0, 0, 1\r\n"; // uses it up
        source += "POLYGON 1, 0, 4, " + n + ", 1, 1, 1, 0, 0, 1\r\n"; // finds none
        source += "POLYLINE 4, " + n + ", 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1\r\n";
        source += "VPOLYGON 1, 0, 4, " + n + ", 3, 1, 1, 1, 1, 0, 0, 1\r\n";
        source += "SPLINE P3, " + n + ", 4, 1, 1, 1, 0, 0, 1, 1\r\n";
        source += "SPLINE C2, " + n + ", 1, 0, 1, 1, 1, 1, 0, 0, 1, 1\r\n";
        source += "XHATCH 2, " + n + ", 1, 1, 1, 1, 0, 0, 1\r\n";
        source += "GENDIM 50, 1, 0, 0, " + n + ", 0, 0, 0, \"4\", 0, 1, 1, 1, 1, 1, 1, 0, 0, 1\r\n";
        source += "GENDIM 55, 1, 1, 1, " + n + ", 0, 0, 0, \"4\", 0, 1, 1, 1, 1, 1, 1, 0, 0, 1\r\n";
        cases.push_back({"the array name \"" + n + "\"", source});
    }
    return cases;
}

// Nonsense: punctuation, nesting and repetition where statements belong.
std::vector<HostileCase> nonsenseCases() {
    std::string nested;
    for (int i = 0; i < 3000; ++i) {
        nested += "[{\"";
    }
    std::string sets;
    for (int i = 0; i < 500; ++i) {
        sets += "SET SET SET, SET, , ,\r\n";
    }
    std::string quotes(20000, '"');
    std::string braces;
    for (int i = 0; i < 200; ++i) {
        braces += "ARRAY X[1]={{{{ }}}}\r\n}\r\n{\r\n";
    }
    std::string texts;
    for (int i = 0; i < 300; ++i) {
        texts += "TEXT 1, 2, \"\r\n";
    }
    std::string keywordsOnly;
    for (const Statement& statement : STATEMENTS) {
        keywordsOnly += std::string(statement.keyword) + "\r\n";
    }
    std::vector<HostileCase> cases{
        {"nested brackets, braces and quotes", nested + "\r\n" + nested},
        {"SET on SET", sets},
        {"20000 quotes", "TEXT 1, 2, " + quotes + "\r\n" + quotes},
        {"braces everywhere", braces},
        {"300 texts never closed", texts},
        {"every keyword alone on its line", keywordsOnly},
        {"GENDIM texts of twelve lines",
         std::string(ARRAYS) + "GENDIM 50, 1, 0, 0, DIMS, 0, 0, 0, \"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n"
                               "7\r\n8\r\n9\r\n10\r\n11\r\n12\", 0, 1, 1, 1, 1, 1, 1, 0, 0, 1\r\n"},
        {"three-line dimension texts of zero width",
         std::string(ARRAYS) +
             "GENDIM 55, 1, 0, 0, DIMS, 0, 0, 0, \"12\r\n+1\r\n-1\", 0, 0, 0, 1\r\n" +
             std::string(ARRAYS) +
             "GENDIM 55, 1, 0, 0, DIMS, 0, 0, 0, \"\r\n+1\r\n-1\", 0, 1e300, 1e300\r\n"},
        {"conics of every degenerate kind",
         "CONIC 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0\r\n"
         "CONIC 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0\r\n"
         "CONIC 1, 0, -1, 0, 0, 0, 1, 1, -1, -1, 0\r\n"
         "CONIC 0, 0, 1, -1, 0, 0, 0, 0, 100, 10, 0\r\n"
         "CONIC 1e300, 1e300, 1e300, 1e300, 1e300, 1e300, 1e300, 1e300, -1e300, -1e300, 1e300\r\n"
         "CONIC 1, 2, 1, 0, 0, -1, 1, 0, -1, 0, 0\r\n"
         "CONIC 1e-30, 0, 1e-30, 0, 0, -1, 1, 0, 0, 1, 0\r\n"
         "CONIC 1, 0, 1, 0, 0, -25, 5, 0, 5, 0, 0\r\n"
         "CONIC 1, 0, 4, 0, 0, -4, 2, 0, 2, 1e-12, 0\r\n"
         "CONIC 0, 0, 1, -4, 0, 0, 1e30, 2e15, 1e30, -2e15, 0\r\n"},
        {"arcs of every degenerate kind",
         "ARC 0, 0, 0, 0, 0, 90\r\nARC 0, 0, 0, -5, 0, 90\r\nARC 0, 0, 0, 1e300, 0, 1e300\r\n"
         "ARC 0, 0, 0, 1, 1e300, -1e300\r\nARC 0, 0, 0, 1, 99999999999, 5\r\nCIRCLE 0, 0, 0, "
         "1e300\r\n"
         "CIRCLE 1e300, 1e300, 1e300, 1e-300\r\nARC 0, 0, 0, 1e-30, 10, 10\r\nARC 0, 0, 0, 1, 360, "
         "0\r\n"},
        {"texts of every degenerate size",
         "TEXT 1, 2, \"A\", 1e300, 1e300, 1e300\r\nTEXT 1e300, -1e300, \"AB\", -1e300, -1, 0\r\n"
         "TEXT 0, 0, \"ABC\", 0, 0, 0\r\nSETTEXT 1e300, 1e300, 1e300, 99999\r\nTEXT 0, 0, \"D\"\r\n"
         "LABEL 1e300, 0, -1e300, 0, 0, 1e300, 1, 1, 1, \"AB\", 0, 1e300, 1\r\n"
         "LEADER 0, 0, 0, 0, 0\r\nLEADER 0, 0, 1e300, 1e300, 1e300\r\nLEADER 0, 0, 1, 1, -5\r\n"},
    };
    return cases;
}

// Whole drawings of random statements with random hostility, line ends and
// an end anywhere.
std::vector<HostileCase> randomDrawingCases() {
    std::vector<HostileCase> cases;
    for (std::uint64_t seed = 0; seed < 60; ++seed) {
        Random random{0xD7A3ULL * (seed + 1)};
        std::string source = randomChance(random, 70) ? std::string(PROLOGUE) : std::string();
        const std::size_t statements = 5 + randomBelow(random, 40);
        const int hostilePercent = static_cast<int>(randomBelow(random, 101));
        for (std::size_t i = 0; i < statements; ++i) {
            source += randomChance(random, 20)
                          ? arrayStatement(random)
                          : statementLine(random, randomItem(random, STATEMENTS), hostilePercent);
            source += lineEnd(random, 20);
        }
        if (randomChance(random, 40)) {
            source.resize(randomBelow(random, source.size() + 1));
        }
        cases.push_back({"random drawing seed " + std::to_string(seed), source});
    }
    return cases;
}

// The smallest drawings of the faults these tests found, each translated
// every way like the others.
std::vector<HostileCase> foundFaultCases() {
    return {
        // A text run does not write a SPLINE, so it left the array file in
        // place; the XHATCH naming the same array then found it, advanced
        // the block number in that run only, and the label's INSERT named
        // LABEL2 where the first pass had defined LABEL1 (blends B and C).
        {"a spline's array not used up by a text run",
         "ARRAY H[4]={0 0 1 1 }\r\nSPLINE P2, H, 2, 0, 1\r\nXHATCH 1, H, 1\r\n"
         "LABEL 0, 0, 5, 5, 10, 5, 0, 1, 1, \"AB\"\r\n"},
        // Likewise a polygon's array, and a dimension's array in a graphics
        // run, which does not draw the dimension.
        {"a polygon's array not used up by a text run",
         "ARRAY H[4][3]={0 0 0 1 1 0 2 0 0 0 1 0 }\r\nPOLYGON 1, 0, 4, H, 1\r\nXHATCH 1, H, 1\r\n"
         "LABEL 0, 0, 5, 5, 10, 5, 0, 1, 1, \"AB\"\r\n"},
        {"a dimension's array not used up by a graphics run",
         "ARRAY H[4]={0 0 10 0 }\r\nGENDIM 55, 1, 0, 0, H, 0, 0, 0, \"10\", 0, 1, 1\r\n"
         "XHATCH 1, H, 1\r\nLABEL 0, 0, 5, 5, 10, 5, 0, 1, 1, \"AB\"\r\n"},
        // The array file an ARRAY statement wrote in the first pass was
        // still there when the second pass met a statement using the array
        // before its definition: the XHATCH was drawn in the second pass
        // only, as an INSERT of a block the first pass never defined.
        {"an array defined after its use", "XHATCH 1, H, 1\r\nARRAY H[4]={0 0 1 1 }\r\n"},
        {"an array defined after its use, then a label",
         "XHATCH 1, H, 1\r\nLABEL 0, 0, 5, 5, 10, 5, 0, 1, 1, \"AB\"\r\nARRAY H[4]={0 0 1 1 }\r\n"},
        // The first pass met the label's view 4 before its VIEW statement
        // and drew it in view 1; the second pass knew view 4 from the start,
        // left the label out as view-dependent text, and the second label's
        // INSERT named LABEL1, the first label's block, so AB was drawn in
        // place of CD (with the view-dependent text option off).
        {"a label in a view defined after it",
         "LABEL 0, 0, 5, 5, 10, 5, 0, 1, 1, \"AB\", 0, 1, 1, 4\r\n"
         "VIEW 4, 0, 0, 1, 1, 0, 0, 0, 1, 0\r\nLABEL 0, 0, 5, 5, 10, 5, 0, 1, 1, \"CD\"\r\n"},
        // The second pass began with the level the first pass ended with,
        // so the line went to layer L2, which the layer table never got.
        {"a line before the drawing's last level setting", "LINE 0, 0, 0, 1, 1, 0\r\nSETLEV 2\r\n"},
    };
}

// ===  Tests

TEST(TarnInputs, EveryKeywordWithHostileFields) {
    checkAll(keywordCases());
}

TEST(TarnInputs, FilesEndingInsideAStatement) {
    checkAll(truncationCases());
}

TEST(TarnInputs, BinaryBytesControlCharactersAndLineEnds) {
    checkAll(byteCases());
}

TEST(TarnInputs, VeryLongLines) {
    checkAll(longLineCases());
}

TEST(TarnInputs, TenThousandViewsAndDegenerateViews) {
    checkAll(viewCases());
}

TEST(TarnInputs, ArraysOfAbsurdDimensions) {
    checkAll(arrayCases());
}

TEST(TarnInputs, StatementsNamingMissingOrUnsafeArrays) {
    checkAll(missingArrayCases());
}

TEST(TarnInputs, DeepNonsense) {
    checkAll(nonsenseCases());
}

TEST(TarnInputs, RandomDrawings) {
    checkAll(randomDrawingCases());
}

TEST(TarnInputs, SmallestDrawingsOfTheFaultsFound) {
    checkAll(foundFaultCases());
}

// The checks themselves: every golden DXF file passes them, and each kind of
// damage to one of them is caught.
TEST(DxfLayoutCheck, PassesTheGoldenFilesAndCatchesEachDamage) {
    namespace fs = std::filesystem;
    const fs::path golden = fs::path(ZENTRAV_SOURCE_DIR) / "tests/golden/tarn_to_dxf";
    const auto readFile = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(golden)) {
        const fs::path expected = entry.path() / "expected.dxf";
        if (fs::exists(expected)) {
            ++files;
            EXPECT_EQ(dxfLayoutProblem(readFile(expected)), "") << expected;
        }
    }
    EXPECT_GT(files, 0) << golden;

    const std::string good =
        readFile(golden / "label_then_xhatch_blocks_label1_and_xhatch2/expected.dxf");
    ASSERT_FALSE(good.empty());
    ASSERT_EQ(dxfLayoutProblem(good), "");
    // Each damage replaces the first occurrence of a piece of the file.
    struct Damage {
        std::string_view name;
        std::string_view from;
        std::string_view to;
    };
    constexpr std::array<Damage, 15> DAMAGES{{
        {"a line ending in LF only", "  2\r\nTABLES\r\n", "  2\nTABLES\r\n"},
        {"a lone CR inside a value", "  2\r\nTABLES\r\n", "  2\r\nTAB\rLES\r\n"},
        {"a code line without its value", "  2\r\nTABLES\r\n", "  2\r\n"},
        {"a group code that is not a number", "  2\r\nTABLES\r\n", " X2\r\nTABLES\r\n"},
        {"a real that is not fixed point", " 10\r\n-0.500000\r\n", " 10\r\nnan\r\n"},
        {"an integer out of its range", " 70\r\n    64\r\n", " 70\r\n 99999\r\n"},
        {"a section never ended", "  0\r\nENDSEC\r\n  0\r\nSECTION\r\n  2\r\nTABLES",
         "  0\r\nSECTION\r\n  2\r\nTABLES"},
        {"a section without its name", "  2\r\nTABLES\r\n", "  8\r\nTABLES\r\n"},
        {"a table never ended", "  0\r\nENDTAB\r\n", ""},
        {"a block never ended", "  0\r\nENDBLK\r\n  8\r\nL1\r\n", ""},
        {"an insert of an undefined block", "  2\r\nLABEL1\r\n", "  2\r\nLABEL9\r\n"},
        {"a block never inserted", "  0\r\nINSERT\r\n", "  0\r\nPOINT\r\n"},
        {"an entity on a layer not in the table", "  8\r\nL1\r\n", "  8\r\nL7\r\n"},
        {"no EOF", "  0\r\nEOF\r\n", ""},
        {"groups after EOF", "  0\r\nEOF\r\n", "  0\r\nEOF\r\n  0\r\nLINE\r\n"},
    }};
    for (const Damage& damage : DAMAGES) {
        SCOPED_TRACE(damage.name);
        std::string damaged = good;
        const std::size_t at = damaged.find(damage.from);
        ASSERT_NE(at, std::string::npos);
        damaged.replace(at, damage.from.size(), damage.to);
        EXPECT_NE(dxfLayoutProblem(damaged), "");
    }
    // A polyline's vertices must end with SEQEND.
    const std::string polyline = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nPOLYLINE\r\n"
                                 "  0\r\nVERTEX\r\n  0\r\nLINE\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    EXPECT_NE(dxfLayoutProblem(polyline), "");
}

} // namespace
} // namespace zentrav
