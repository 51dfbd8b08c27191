#include "support/scripted_terminal.h"
#include "tarn_reader/keywords.h"
#include "tarn_reader_rig.h"

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// The rest of the current source line, read up to its end: where the
// recogniser left the source for the statement's fields.
std::string restOfLine(SourceText& source) {
    std::string rest;
    while (!source.eoln()) {
        rest.push_back(source.read());
    }
    return rest;
}

struct KeywordCase {
    std::string_view name;
    std::string_view line;    // one statement line
    StatementCode code;       // what readStatementCode returns
    std::string_view message; // the message shown, empty for none
    std::string_view rest;    // what is left on the line for the fields
};

constexpr std::string_view NO_MESSAGE;

// One statement per row; the message, when there is one, is number 5.
const KeywordCase KEYWORD_CASES[] = {
    {"line", "LINE 0, 0", 1, NO_MESSAGE, "0, 0"},
    {"lone: only k1 and k3 are tested", "LONE 1", 1, NO_MESSAGE, "1"},
    {"linex", "LINEX 1", 1, NO_MESSAGE, "1"},
    {"lower case", "line 1", 1, NO_MESSAGE, "1"},
    {"leading blanks and tab", "  \t LINE 1", 1, NO_MESSAGE, "1"},
    {"keyword ends the line", "LINE", 1, NO_MESSAGE, ""},
    {"one-letter keyword ends the line", "T", 9, NO_MESSAGE, ""},
    {"eight letters, separator consumed", "POLYLINE 1", 10, NO_MESSAGE, "1"},
    {"nine letters: ninth consumed", "CIRCLEXYZ 1, 2", 3, NO_MESSAGE, " 1, 2"},
    {"nine letters, unknown", "QQQQQQQQQ 1", 0, "Invalid command entry (QQQQQQQQ)", " 1"},
    {"eight letters end the line", "SPLINEAB", 33, NO_MESSAGE, ""},
    {"unknown keyword", "ZOO 1", 0, "Invalid command entry (ZOO     )", "1"},
    {"FOO: F alone decides", "FOO 1", 91, NO_MESSAGE, "1"},
    {"known letter, unknown test", "LXX 1", 0, "Invalid command entry (LXX     )", "1"},
    {"blank line", "", 0, "Invalid command entry (        )", ""},
    {"line of blanks and a tab", "   \t", 0, "Invalid command entry (        )", ""},
    {"control character ends the keyword", "LI\x01NE 1", 0, "Invalid command entry (LI      )",
     "NE 1"},
    {"tab ends the keyword and the line", "LINE\t", 1, NO_MESSAGE, ""},
    {"SETLEV 5", "SETLEV 5", 24, NO_MESSAGE, "5"},
    {"SET LEVEL, 5", "SET LEVEL, 5", 24, NO_MESSAGE, " 5"},
    {"SET LINETYPE", "SET LINETYPE, 2", 27, NO_MESSAGE, " 2"},
    {"SET COLOR", "SET COLOR,3", 26, NO_MESSAGE, "3"},
    {"SET VIEW", "set view, 2", 23, NO_MESSAGE, " 2"},
    {"SET LINEWIDTH", "SET LINEWIDTH, 3", 38, NO_MESSAGE, " 3"},
    {"SET TEXTHEIGHT drops the T", "SET TEXTHEIGHT, 0.2", 45, NO_MESSAGE, " 0.2"},
    {"SET TEXTASPECT", "SET TEXTASPECT, 1.5", 46, NO_MESSAGE, " 1.5"},
    {"SET TEXTANGLE", "SET TEXTANGLE, 30", 47, NO_MESSAGE, " 30"},
    {"SET TEXTFONT", "SET TEXTFONT, 2", 48, NO_MESSAGE, " 2"},
    {"SET PEN", "SET PEN, 2", 25, NO_MESSAGE, " 2"},
    {"SET CXYZ: code 0, silent", "SET CXYZ, 1", 0, NO_MESSAGE, " 1"},
    {"SET QUUX", "SET QUUX, 1", 0, "Invalid command entry (SETQUUX )", " 1"},
    {"SET alone", "SET", 0, "Invalid command entry (SET     )", ""},
    {"second separator is stored", "SET  LEVEL, 1", 0, "Invalid command entry (SET LEVE)", " 1"},
    {"REM alone", "REM", 31, NO_MESSAGE, ""},
    {"REM text", "REM A NOTE", 31, NO_MESSAGE, "OTE"},
    {"REM PLOT", "REM PLOT", 43, NO_MESSAGE, "T"},
    {"REM GROUP", "REM GROUP", 44, NO_MESSAGE, "UP"},
    {"REM, four blanks, GROUP", "REM    GROUP", 31, NO_MESSAGE, "GROUP"},
    {"REMARK PLOT", "REMARK PLOT 1", 43, NO_MESSAGE, "T 1"},
};

class KeywordCases : public testing::TestWithParam<std::size_t> {};

TEST_P(KeywordCases, CodeMessageAndWhereTheFieldsStart) {
    for (const KeywordCase& c : KEYWORD_CASES) {
        SCOPED_TRACE(c.name);
        TarnReaderRig rig;
        rig.source(std::string(c.line) + "\r\nNEXT\r\n", GetParam());
        EXPECT_EQ(readStatementCode(rig.translation), c.code);
        if (c.message.empty()) {
            EXPECT_TRUE(rig.messages.empty()) << rig.messages.front().text;
        } else {
            ASSERT_EQ(rig.messages.size(), 1U);
            EXPECT_EQ(rig.messages[0].number, 5);
            EXPECT_EQ(rig.messages[0].text, c.message);
        }
        EXPECT_EQ(restOfLine(rig.shell().sourceText), c.rest);
    }
}

// The same cases met again and again in one translation, whose remembered
// keywords and SET qualifiers then answer most of them: each keeps its own
// code, message and fields, in any order, the blank line excepted (a source
// line of its own cannot follow another statement's line unread).
TEST_P(KeywordCases, MetAgainInOneTranslationTheyReadAlike) {
    std::vector<const KeywordCase*> order;
    const std::size_t count = std::size(KEYWORD_CASES);
    for (std::size_t round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < count; ++i) {
            const KeywordCase& c =
                KEYWORD_CASES[round == 1 ? count - 1 - i : (i * 7 + round) % count];
            if (!c.line.empty()) {
                order.push_back(&c);
            }
        }
    }
    std::string source;
    for (const KeywordCase* c : order) {
        source.append(c->line).append("\r\n");
    }
    TarnReaderRig rig;
    rig.source(source, GetParam());
    std::size_t messages = 0;
    for (const KeywordCase* c : order) {
        SCOPED_TRACE(c->name);
        EXPECT_EQ(readStatementCode(rig.translation), c->code);
        if (!c->message.empty()) {
            ++messages;
            ASSERT_EQ(rig.messages.size(), messages);
            EXPECT_EQ(rig.messages.back().text, c->message);
        }
        ASSERT_EQ(rig.messages.size(), messages);
        EXPECT_EQ(restOfLine(rig.shell().sourceText), c->rest);
        rig.shell().sourceText.skipLine();
    }
}

// Reader chunks of one byte and of seven bytes cut the statements at every
// place; the whole buffer at once cuts none.
INSTANTIATE_TEST_SUITE_P(ChunkSizes,
                         KeywordCases,
                         testing::Values(std::size_t{1},
                                         std::size_t{7},
                                         SourceText::DEFAULT_CHUNK));

TEST(ReadStatementCode, KnowsEveryNamedKeyword) {
    struct Named {
        std::string_view keyword;
        StatementCode code;
    };
    const Named named[] = {
        {"LINE", 1},    {"POINT", 2},     {"CIRCLE", 3},    {"ARC", 4},      {"GENDIM", 5},
        {"LABEL", 6},   {"LEADER", 7},    {"POLYGON", 8},   {"TEXT", 9},     {"POLYLINE", 10},
        {"WITH", 11},   {"VPOLYGON", 12}, {"XHATCH", 13},   {"VLINE", 16},   {"VPOINT", 17},
        {"VIEW", 18},   {"AUTO", 19},     {"REDRAW", 21},   {"CHGVIEW", 23}, {"SETLEV", 24},
        {"SETPEN", 25}, {"SETCOL", 26},   {"SETTYP", 27},   {"LEVELS", 28},  {"SETTEXT", 30},
        {"GROUP", 32},  {"SPLINE", 33},   {"ARRAY", 42},    {"CONIC", 90},   {"FTEXT", 91},
        {":", 73},      {"GENE", 60},     {"GENERAM", 61},  {"GENERAX", 92}, {"GRAPLOT", 67},
        {"GRAPO", 68},  {"PRINT", 76},    {"PAINT", 75},    {"PRINGLE", 85}, {"CHECKS", 97},
        {"CHECK", 56},  {"SETCOUNT", 26}, {"SETCURVE", 54}, {"SPRAY", 95},   {"WRITE", 79},
        {"WINDOW", 41},
    };
    for (const Named& n : named) {
        SCOPED_TRACE(n.keyword);
        TarnReaderRig rig;
        rig.source(std::string(n.keyword) + " 1\r\n");
        EXPECT_EQ(readStatementCode(rig.translation), n.code);
        EXPECT_TRUE(rig.messages.empty());
    }
}

// Keywords met before are answered from memory: whatever the order in
// which they come back, known and unknown ones alternating, each keeps its
// own code and an unknown one its message.
TEST(ReadStatementCode, KeywordsMetAgainKeepTheirOwnCodes) {
    struct Named {
        std::string_view keyword;
        StatementCode code;
    };
    const std::vector<Named> named{
        {"LINE", 1},    {"ZOO", 0},       {"POINT", 2},    {"LXX", 0},     {"CIRCLE", 3},
        {"ARC", 4},     {"TEXT", 9},      {"SETLEV", 24},  {"SETCOL", 26}, {"SETTYP", 27},
        {"ARRAY", 42},  {"LINEX", 1},     {"VIEW", 18},    {"VLINE", 16},  {"QQQ", 0},
        {"GENDIM", 5},  {"GENE", 60},     {"GENERAM", 61}, {"PRINT", 76},  {"PAINT", 75},
        {"POLYGON", 8}, {"POLYLINE", 10}, {"WITH", 11},    {"WINDOW", 41}, {"XHATCH", 13},
        {"LABEL", 6},   {"LEADER", 7},    {"LEVELS", 28},  {"LOCK", 93},   {"SPLINE", 33},
        {"SPRAY", 95},  {"CONIC", 90},    {"CHECK", 56},   {"CHECKS", 97}, {"SETPEN", 25},
        {"FTEXT", 91},  {"SCALE", 29},    {"SIZE", 87},
    };
    std::vector<Named> order;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < named.size(); ++i) {
            order.push_back(
                named[round == 1 ? named.size() - 1 - i : (i * 7 + round) % named.size()]);
        }
    }
    TarnReaderRig rig;
    std::string source;
    for (const Named& n : order) {
        source.append(n.keyword).append(" 1\r\n");
    }
    rig.source(source);
    std::size_t messages = 0;
    for (const Named& n : order) {
        SCOPED_TRACE(n.keyword);
        EXPECT_EQ(readStatementCode(rig.translation), n.code);
        rig.shell().sourceText.skipLine();
        if (n.code == 0) {
            ++messages;
            ASSERT_EQ(rig.messages.size(), messages);
            EXPECT_EQ(rig.messages.back().text, "Invalid command entry (" + std::string(n.keyword) +
                                                    std::string(8 - n.keyword.size(), ' ') + ")");
        }
    }
    EXPECT_EQ(rig.messages.size(), messages);
}

TEST(ReadStatementCode, SetFormWithoutCommaStopsAtItsLineEnd) {
    TarnReaderRig rig;
    rig.source("SET LEVEL 5\r\nLINE 1\r\n");
    EXPECT_EQ(readStatementCode(rig.translation), 24);
    EXPECT_EQ(restOfLine(rig.shell().sourceText), "");
    rig.shell().sourceText.skipLine();
    EXPECT_EQ(readStatementCode(rig.translation), 1);
    EXPECT_EQ(restOfLine(rig.shell().sourceText), "1");
}

TEST(ReadStatementCode, NotesTextAndGraphicsStatements) {
    struct Step {
        std::string_view line;
        bool textSeen;
        bool graphicsSeen;
    };
    const Step steps[] = {
        {"SETLEV 2", false, false}, {"REM LINE", false, false}, {"VIEW 2", false, false},
        {"FTEXT 1", true, false},   {"SPLINE P3", true, true},
    };
    TarnReaderRig rig;
    std::string source;
    for (const Step& step : steps) {
        source.append(step.line).append("\r\n");
    }
    rig.source(source);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.line);
        readStatementCode(rig.translation);
        rig.shell().sourceText.skipLine();
        EXPECT_EQ(rig.translation.textSeen, step.textSeen);
        EXPECT_EQ(rig.translation.graphicsSeen, step.graphicsSeen);
    }

    for (const StatementCode code : {1, 2, 3, 4, 7, 8, 10, 11, 12, 13, 16, 17, 33, 90}) {
        EXPECT_TRUE(isGraphicCode(code)) << code;
        EXPECT_FALSE(isTextCode(code)) << code;
    }
    for (const StatementCode code : {5, 6, 9, 91}) {
        EXPECT_TRUE(isTextCode(code)) << code;
        EXPECT_FALSE(isGraphicCode(code)) << code;
    }
    for (const StatementCode code : {0, 18, 23, 24, 30, 31, 42, 43, 44}) {
        EXPECT_FALSE(isTextCode(code) || isGraphicCode(code)) << code;
    }
}

TEST(ReadStatementCode, CountsStatementsInWindowThree) {
    TarnReaderRig rig;
    rig.source("LINE 1\r\nZOO\r\nREM\r\n");
    rig.shell().entityCount = 0;
    for (int statement = 0; statement < 3; ++statement) {
        readStatementCode(rig.translation);
        rig.shell().sourceText.skipLine();
    }
    EXPECT_EQ(rig.shell().entityCount, 3);
    const Screen& screen = rig.fixture.console.screen;
    // Window 3 starts at screen row 14: its row 3 is screen row 16.
    EXPECT_EQ(screenRegion(screen, 1, 14, 40, 17), "\n\nEntity count:     3\n");
    EXPECT_EQ(screen.at(1, 16).colour, LIGHT_CYAN);
    EXPECT_EQ(screen.at(19, 16).colour, LIGHT_GREEN);
    EXPECT_EQ(rig.fixture.console.window, 3);
}

// Whatever window 3's row 3 held and wherever the console stood, the count
// rewrites the whole row (label and rest light cyan, the count light green)
// and leaves window 3 selected with the cursor at the start of its row 4.
TEST(ReadStatementCode, CountRewritesItsRowAndLeavesTheCursorBelowIt) {
    TarnReaderRig rig;
    Console& console = rig.fixture.console;
    selectWindow(console, 3);
    writeAt(console, std::string(40, '#'), WHITE, 1, 3, WHITE);
    console.screen.at(25, 16).braille = true;
    selectWindow(console, 4);
    rig.source("LINE 1\r\n");
    rig.shell().entityCount = 123456;
    readStatementCode(rig.translation);
    EXPECT_EQ(screenRow(console.screen, 16),
              "Entity count: 123457" + std::string(20, ' ') + std::string(40, ' '));
    for (int column = 1; column <= 40; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(console.screen.at(column, 16).colour,
                  column >= 15 && column <= 20 ? LIGHT_GREEN : LIGHT_CYAN);
        EXPECT_FALSE(console.screen.at(column, 16).braille);
    }
    EXPECT_EQ(console.window, 3);
    writeText(console, "Z");
    EXPECT_EQ(console.screen.at(1, 17).character, 'Z');
    EXPECT_EQ(console.screen.at(1, 17).colour, LIGHT_GREEN);
}

// A count at its largest value stays there instead of overflowing, and a
// number wider than five places is shown whole.
TEST(ReadStatementCode, CountStopsAtItsLargestValue) {
    TarnReaderRig rig;
    rig.source("LINE 1\r\nLINE 2\r\n");
    rig.shell().entityCount = 2147483646;
    for (int statement = 0; statement < 2; ++statement) {
        readStatementCode(rig.translation);
        rig.shell().sourceText.skipLine();
    }
    EXPECT_EQ(rig.shell().entityCount, 2147483647);
    EXPECT_EQ(screenRegion(rig.fixture.console.screen, 1, 16, 40, 17),
              "Entity count: 2147483647\n");
}

TEST(ReadStatementCode, CountsNothingDuringTheFirstPass) {
    TarnReaderRig rig;
    rig.source("LINE 1\r\n");
    rig.shell().entityCount = -1;
    readStatementCode(rig.translation);
    EXPECT_EQ(rig.shell().entityCount, -1);
    EXPECT_EQ(screenRegion(rig.fixture.console.screen, 1, 14, 40, 24), "\n\n\n\n\n\n\n\n\n\n");
}

TEST(ReadStatementCode, RefreshesTheTerminalOnlyEveryFewThousandStatements) {
    TarnReaderRig rig;
    std::string source;
    for (int i = 0; i < 5000; ++i) {
        source += "LINE 1\r\n";
    }
    rig.source(source);
    rig.shell().entityCount = 0;
    while (!rig.shell().sourceText.eof()) {
        readStatementCode(rig.translation);
        rig.shell().sourceText.skipLine();
    }
    EXPECT_EQ(rig.shell().entityCount, 5000);
    EXPECT_EQ(rig.fixture.terminal.showCount(), 1);
    EXPECT_NE(rig.fixture.terminal.text().find("Entity count:  4096"), std::string::npos);
}

// What the recogniser made of every line of a source: each keyword buffer,
// the count of letters it stored, and the rest of the line it left.
std::string keywordsOfEveryLine(const std::string& text, std::size_t chunkSize) {
    SourceText source;
    source.openText(text, "TEST.TRN", chunkSize);
    std::string transcript;
    while (!source.eof()) {
        const KeywordBuffer keyword = readKeyword(source);
        transcript.append("[").append(keyword.text()).append("] ");
        transcript.append(std::to_string(keyword.stored)).append(" [");
        transcript.append(restOfLine(source)).append("]\n");
        source.skipLine();
    }
    return transcript;
}

// Keywords are read from the buffer in one step where it holds them, and
// character by character where a line crosses the end of the buffer: a
// source read in one-byte chunks takes the second way everywhere, so every
// other chunk size must give the same keywords and leave the same rests.
// The lines mix letters, blanks, tabs, control characters, bytes above 127,
// CR, LF and CR LF line ends, keywords longer than the buffer and a last
// line without a line end.
TEST(ReadKeyword, OneStepAndCharacterByCharacterReadAlike) {
    const std::string alphabet{"LINEseT:XYZaz`{@[  \t\t\x01\x1f!~\x7f\x80\xa1\xe1\xfa\xff,5."};
    const std::string_view lineEnds[] = {"\r\n", "\n", "\r"};
    std::mt19937 random(20261222);
    std::vector<std::string> sources{"LINE",
                                     "LINE\t",
                                     "\t",
                                     "POLYLINE",
                                     "POLYLINEX",
                                     "POLYLINE\r\nX",
                                     "A\r",
                                     "  \t\r\n\r\n",
                                     "CIRCLE 1\x1a LINE 2\r\n",
                                     "abcdefg \r\nLINE\t\r\nLINE\tX\r\nLI\r\n\xe1\xfaz{`@ 1\r\n"};
    for (int drawing = 0; drawing < 200; ++drawing) {
        std::string text;
        const int lines = static_cast<int>(random() % 8);
        for (int line = 0; line < lines; ++line) {
            const int length = static_cast<int>(random() % 14);
            for (int i = 0; i < length; ++i) {
                text.push_back(alphabet[random() % alphabet.size()]);
            }
            if (line + 1 < lines || random() % 2 == 0) {
                text.append(lineEnds[random() % 3]);
            }
        }
        sources.push_back(text);
    }
    for (const std::string& text : sources) {
        SCOPED_TRACE(testing::PrintToString(text));
        const std::string characterByCharacter = keywordsOfEveryLine(text, 1);
        for (const std::size_t chunkSize :
             {std::size_t{2}, std::size_t{3}, std::size_t{5}, std::size_t{8}, std::size_t{9},
              std::size_t{10}, SourceText::DEFAULT_CHUNK}) {
            EXPECT_EQ(keywordsOfEveryLine(text, chunkSize), characterByCharacter) << chunkSize;
        }
    }
    // A few of the lines by hand: a tab that ends the keyword and its line
    // leaves a blank stored after it, eight letters stop the buffer, and the
    // ninth character is read with them; Ctrl-Z ends the text.
    EXPECT_EQ(keywordsOfEveryLine("LINE\t", SourceText::DEFAULT_CHUNK), "[LINE    ] 5 []\n");
    EXPECT_EQ(keywordsOfEveryLine("POLYLINEX 1\n", SourceText::DEFAULT_CHUNK),
              "[POLYLINE] 8 [ 1]\n");
    EXPECT_EQ(keywordsOfEveryLine("LI\x01NE\rA", SourceText::DEFAULT_CHUNK),
              "[LI      ] 2 [NE]\n[A       ] 1 []\n");
    EXPECT_EQ(keywordsOfEveryLine("CIRCLE 1\x1a LINE 2\r\n", SourceText::DEFAULT_CHUNK),
              "[CIRCLE  ] 6 [1]\n");
    EXPECT_EQ(keywordsOfEveryLine("setlev 5\r\nz{`@\xe1 1\r\nARC\t\r\nARC \t\r\n",
                                  SourceText::DEFAULT_CHUNK),
              "[SETLEV  ] 6 [5]\n[Z{`@\xe1   ] 5 [1]\n[ARC     ] 4 []\n[ARC     ] 3 [\t]\n");
}

} // namespace
} // namespace zentrav
