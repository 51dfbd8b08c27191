#include "dxf_reader/dxf_groups.h"
#include "reader_rig.h"
#include "support/shell_fixture.h"
#include "tarn_writer/translation.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// The group readers run over more shapes than the other reading tests:
// every line end, and pieces that cut lines anywhere.
const SourceShape GROUP_READING_SHAPES[] = {
    {"CrLf", "\r\n", SourceText::DEFAULT_CHUNK},
    {"CrLfChunk1", "\r\n", 1},
    {"CrLfChunk7", "\r\n", 7},
    {"Lf", "\n", SourceText::DEFAULT_CHUNK},
    {"LfChunk1", "\n", 1},
    {"CrChunk3", "\r", 3},
};

class DxfGroupReading : public ShapedReaderTest {
protected:
    // The line after the one a reader took: it must be the marker line.
    void expectNextLine() { EXPECT_EQ(readRawText(sourceText(), 79), "NEXT"); }
};

TEST_P(DxfGroupReading, GroupCodesAndIntegerValues) {
    struct Case {
        std::string_view line;
        int code;
    };
    const Case cases[] = {
        {"  0", 0},     {" 10", 10},      {"999", 999},  {"0", 0},           {"", -1},
        {"8x", -1},     {"  8 rest", 8},  {"[62]", 62},  {"-5", -5},         {"+7", 7},
        {"1001", 1001}, {"32767", 32767}, {"32768", -1}, {"-32768", -32768}, {"\t8", -1},
        {"ABC", -1},    {"   ", -1},      {"1.5", -1},
        // Three characters that are not a right-aligned code: read as any
        // integer field is (a blank ends the number).
        {"1 0", 1},     {" 1 ", 1},       {"-10", -10},  {"+10", 10},        {"[10", 10},
        {"007", 7},     {" 07", 7},       {"0 7", 0},    {"x10", -1},        {"1x0", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("line \"" + std::string(c.line) + "\"");
        source(std::string(c.line) + "\nNEXT\n");
        EXPECT_EQ(readGroupCode(sourceText()), c.code);
        expectNextLine();
        source(std::string(c.line) + "\nNEXT\n");
        EXPECT_EQ(readIntValue(sourceText()), c.code);
        expectNextLine();
        // After a line read, when the source's buffer already holds the
        // line (the common case of a drawing, read in large pieces).
        source("FIRST\n" + std::string(c.line) + "\nNEXT\n");
        EXPECT_EQ(readRawText(sourceText(), 79), "FIRST");
        EXPECT_EQ(readGroupCode(sourceText()), c.code);
        expectNextLine();
    }
}

TEST_P(DxfGroupReading, RealValues) {
    struct Case {
        std::string_view line;
        long double value;
    };
    const Case cases[] = {
        {"1.5", 1.5L},   {"  -2.25  ", -2.25L}, {"0.0", 0.0L},     {"-.5", -0.5L},
        {"5.", 5.0L},    {"1.5e3", 1500.0L},    {"2.5E+00", 2.5L}, {"-1.25E2", -125.0L},
        {"", 0.0L},      {"abc", 0.0L},         {"1.5x", 0.0L},    {"12", 12.0L},
        {"\t3.5", 3.5L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("line \"" + std::string(c.line) + "\"");
        source(std::string(c.line) + "\nNEXT\n");
        EXPECT_EQ(readRealValue(sourceText()), value(Float48(c.value)));
        expectNextLine();
        source(std::string(c.line) + "\nNEXT\n");
        EXPECT_EQ(value(readStoredReal(sourceText())), value(Float48(c.value)));
        expectNextLine();
    }
}

TEST_P(DxfGroupReading, NamesLoseTheirBlanksAndAreUpperCased) {
    struct Case {
        std::string line;
        std::string name;     // readName
        std::string longName; // readLongName
    };
    const Case cases[] = {
        {"Section", "SECTION", "SECTION"},
        {"ENDSEC", "ENDSEC", "ENDSEC"},
        {" ENT ITI ES ", "ENTITIES", "ENTITIES"},
        // Cut to 12 characters before the blanks go.
        {"E N T I T I E S", "ENTITI", "ENTITIES"},
        {"$clayer", "$CLAYER", "$CLAYER"},
        {"", "", ""},
        {"   ", "", ""},
        {"m\xE4nner", "M\xE4NNER", "M\xE4NNER"}, // only a-z change
        {std::string(90, 'x'), std::string(12, 'X'), std::string(79, 'X')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("line \"" + c.line + "\"");
        source(c.line + "\nNEXT\n");
        EXPECT_EQ(readName(sourceText()), c.name);
        expectNextLine();
        source(c.line + "\nNEXT\n");
        EXPECT_EQ(readLongName(sourceText()), c.longName);
        expectNextLine();
        // Into a string that held a longer name: nothing of it stays.
        std::string name(100, '#');
        source(c.line + "\nNEXT\n");
        readLongNameInto(sourceText(), name);
        EXPECT_EQ(name, c.longName);
        expectNextLine();
    }
}

TEST_P(DxfGroupReading, RawTextsKeepBlanksAndCase) {
    struct Case {
        std::string_view line;
        std::size_t capacity;
        std::string_view text;
    };
    const std::string longLine(300, 'a'); // read in several pieces
    const std::string longText(200, 'a');
    const Case cases[] = {
        {longLine, 200, longText},
        {longLine, 400, longLine},
        {"  Walls", 12, "  Walls"},
        {"Walls  ", 12, "Walls  "},
        {"ABCDEFGHIJKLMNOP", 12, "ABCDEFGHIJKL"},
        {"a text, with commas", 79, "a text, with commas"},
        {"", 12, ""},
        {"exactly12chr", 12, "exactly12chr"},
        // Control bytes other than CR and LF, and bytes above 127, are part
        // of the line.
        {"a\tb\x0b\x0c\x01z\x0e", 79, "a\tb\x0b\x0c\x01z\x0e"},
        {"\xE9t\xE9\x8D\x8A\xFF", 79, "\xE9t\xE9\x8D\x8A\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("line \"" + std::string(c.line) + "\"");
        source(std::string(c.line) + "\nNEXT\n");
        EXPECT_EQ(readRawText(sourceText(), c.capacity), c.text);
        expectNextLine();
        // Read into a string that held a longer text: nothing of it stays.
        std::string text(100, '#');
        source(std::string(c.line) + "\nNEXT\n");
        readRawTextInto(sourceText(), c.capacity, text);
        EXPECT_EQ(text, c.text);
        expectNextLine();
        // After a line read, when the source's buffer already holds the line.
        source("FIRST\n" + std::string(c.line) + "\nNEXT\n");
        EXPECT_EQ(readRawText(sourceText(), 79), "FIRST");
        EXPECT_EQ(readRawText(sourceText(), c.capacity), c.text);
        expectNextLine();
    }
    // A layer name with two leading blanks is another layer than the name
    // without them.
    source("  WALLS\n");
    EXPECT_NE(readRawText(sourceText(), 12), "WALLS");
}

// The line end is found wherever it falls within or after a run of eight
// bytes, and a byte just below or above CR and LF (control bytes, bytes
// above 127 whose low bits are those of CR or LF) at any place of a run is
// part of the line, however many follow.
TEST_P(DxfGroupReading, LineEndsFoundAtEveryPlaceOfARun) {
    for (std::size_t length = 0; length <= 18; ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        std::string line;
        for (std::size_t k = 0; k < length; ++k) {
            line += static_cast<char>('A' + k);
        }
        source(line + "\nNEXT\n");
        EXPECT_EQ(readRawText(sourceText(), 79), line);
        expectNextLine();
    }
    const char neighbours[] = {'\x00', '\x09', '\x0b', '\x0c', '\x0e', '\x1b',
                               '\x7f', '\x8a', '\x8d', '\x8e', '\xff'};
    for (const char neighbour : neighbours) {
        for (std::size_t place = 0; place < 17; ++place) {
            SCOPED_TRACE("byte " + std::to_string(static_cast<unsigned char>(neighbour)) +
                         " at " + std::to_string(place));
            std::string line(19, 'q');
            line[place] = neighbour;
            if (place + 1 < line.size()) {
                line[place + 1] = neighbour; // two in a row, too
            }
            source(line + "\nNEXT\n");
            EXPECT_EQ(readRawText(sourceText(), 79), line);
            expectNextLine();
        }
    }
}

TEST_P(DxfGroupReading, SkipValuePassesOneLine) {
    source("anything at all, 1 2 3\nNEXT\n");
    skipValue(sourceText());
    expectNextLine();
    source("\nNEXT\n");
    skipValue(sourceText());
    expectNextLine();
    // Lines of every length up to two runs of eight and a long one, with
    // control bytes inside: each is passed whole, the line count with it.
    for (const std::size_t length : {1, 7, 8, 9, 15, 16, 17, 300}) {
        SCOPED_TRACE("length " + std::to_string(length));
        std::string line(length, '7');
        line[length / 2] = '\t';
        source("FIRST\n" + line + "\nNEXT\n");
        EXPECT_EQ(readRawText(sourceText(), 79), "FIRST");
        skipValue(sourceText());
        EXPECT_EQ(sourceText().lineNumber(), 2);
        expectNextLine();
    }
}

TEST_P(DxfGroupReading, ExpectGroupCodeReportsAnotherCode) {
    struct Case {
        std::string_view line;
        int expected;
        int code;
        std::string_view message; // empty: none
    };
    const Case cases[] = {
        {"  0", 0, 0, ""},
        {" 70", 70, 70, ""},
        {"  8", 0, 8, "18. Group code 8 read: 0 expected"},
        {" 10", 0, 10, "18. Group code 10 read: 0 expected"},
        {"  0", 10, 0, "18. Group code 0 read: 10 expected"},
        // Codes are cut to three characters.
        {"1001", 0, 1001, "18. Group code 100 read: 0 expected"},
        {"1001", 1001, 1001, ""},
        {"", 2, -1, "18. Group code -1 read: 2 expected"},
        {"x", 70, -1, "18. Group code -1 read: 70 expected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("line \"" + std::string(c.line) + "\"");
        messages.clear();
        source(std::string(c.line) + "\nNEXT\n");
        EXPECT_EQ(expectGroupCode(fixture.shell, c.expected), c.code);
        expectNextLine();
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty()) << messages.front();
        } else {
            EXPECT_EQ(messages, std::vector<std::string>{std::string(c.message)});
        }
    }
}

TEST_P(DxfGroupReading, ExpectNameReportsAnotherName) {
    struct Case {
        std::string_view line;
        std::string_view expected;
        std::string_view message; // empty: none
    };
    const Case cases[] = {
        {"ENDSEC", "ENDSEC", ""},
        {"endsec", "ENDSEC", ""},
        {" END SEC", "ENDSEC", ""},
        {"SECTION", "ENDSEC", "27. SECTION read: ENDSEC expected"},
        {"ENDSE", "ENDSEC", "27. ENDSE read: ENDSEC expected"},
        // The name is cut to 12 characters before its blanks go.
        {"E N D S E C X", "ENDSEC", ""},
        {"E N T I T I E S", "ENTITIES", "27. ENTITI read: ENTITIES expected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("line \"" + std::string(c.line) + "\"");
        messages.clear();
        source(std::string(c.line) + "\nNEXT\n");
        expectName(fixture.shell, c.expected);
        expectNextLine();
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty()) << messages.front();
        } else {
            EXPECT_EQ(messages, std::vector<std::string>{std::string(c.message)});
        }
    }
}

TEST_P(DxfGroupReading, AtTheEndEveryReaderGivesItsEmptyValue) {
    for (const std::string_view text : {"", "  0\n", "  0"}) {
        SCOPED_TRACE("source \"" + std::string(text) + "\"");
        source(text);
        if (!text.empty()) {
            EXPECT_EQ(readGroupCode(sourceText()), 0);
        }
        EXPECT_TRUE(sourceText().eof());
        for (int round = 0; round < 3; ++round) {
            EXPECT_EQ(readGroupCode(sourceText()), -1);
            EXPECT_EQ(readIntValue(sourceText()), -1);
            EXPECT_EQ(readRealValue(sourceText()), 0.0L);
            EXPECT_EQ(readName(sourceText()), "");
            EXPECT_EQ(readLongName(sourceText()), "");
            EXPECT_EQ(readRawText(sourceText(), 79), "");
            skipValue(sourceText());
        }
        EXPECT_TRUE(messages.empty());
    }
}

TEST_P(DxfGroupReading, LastLineWithoutLineEndIsReadWhole) {
    source("  0\nEOF");
    EXPECT_EQ(readGroupCode(sourceText()), 0);
    EXPECT_FALSE(sourceText().eof());
    EXPECT_EQ(readName(sourceText()), "EOF");
    EXPECT_TRUE(sourceText().eof());
}

TEST_P(DxfGroupReading, SourceHasEndedReportsTheEndOnce) {
    source("  0\nENDSEC\n");
    EXPECT_FALSE(sourceHasEnded(translation, "ENDSEC"));
    readGroupCode(sourceText());
    EXPECT_FALSE(sourceHasEnded(translation, "ENDSEC"));
    EXPECT_EQ(readName(sourceText()), "ENDSEC");
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(translation.sourceEnded);

    EXPECT_TRUE(sourceHasEnded(translation, "EOF"));
    EXPECT_TRUE(translation.sourceEnded);
    EXPECT_EQ(messages, std::vector<std::string>{"27. end of file read: EOF expected"});
    // Every later guard stops at once, without another message.
    EXPECT_TRUE(sourceHasEnded(translation, "ENDTAB"));
    EXPECT_TRUE(sourceHasEnded(translation, "ENDSEC"));
    EXPECT_EQ(messages.size(), 1U);
}

TEST_P(DxfGroupReading, SourceHasEndedStaysTrueOnceSet) {
    // Once the end was met, a source that is read again (another pass) does
    // not restart the reading loops of this translation.
    source("  0\nSECTION\n");
    translation.sourceEnded = true;
    EXPECT_TRUE(sourceHasEnded(translation, "ENDSEC"));
    EXPECT_TRUE(messages.empty());
}

TEST_P(DxfGroupReading, CtrlZEndsTheSource) {
    source(std::string("  0\nEOF\n\x1A  0\nSECTION\n"));
    EXPECT_EQ(readGroupCode(sourceText()), 0);
    EXPECT_EQ(readName(sourceText()), "EOF");
    EXPECT_TRUE(sourceHasEnded(translation, "ENDSEC"));
    EXPECT_EQ(readGroupCode(sourceText()), -1);
}

INSTANTIATE_TEST_SUITE_P(SourceShapes,
                         DxfGroupReading,
                         testing::ValuesIn(GROUP_READING_SHAPES),
                         shapeTestName);

TEST(SameName, EveryByteCountsAndNothingMore) {
    struct Case {
        std::string_view name;
        std::string_view other;
        bool same;
    };
    const std::string_view withZero("A\0B", 3);
    const Case cases[] = {
        {"ENDSEC", "ENDSEC", true}, {"", "", true},          {"ENDSEC", "ENDSED", false},
        {"ENDSEC", "XNDSEC", false}, {"VERTEX", "ENDSEC", false}, {"ENDSE", "ENDSEC", false},
        {"", "E", false},            {"0", "0", true},           {"0", "O", false},
        {withZero, "A\0B", false},  {withZero, withZero, true},  {"endsec", "ENDSEC", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + std::string(c.name) + "\" and \"" + std::string(c.other) + "\"");
        EXPECT_EQ(sameName(c.name, c.other), c.same);
        EXPECT_EQ(sameName(c.other, c.name), c.same);
    }
}

TEST(HasAllBits, EveryBitOfTheMaskMustBeSet) {
    struct Case {
        int value;
        int mask;
        bool result;
    };
    const Case cases[] = {
        {9, 1, true},   {9, 16, false},  {9, 8, true},   {9, 9, true},    {9, 0, true},
        {0, 0, true},   {-1, 0, true},   {0, 1, false},  {1, 3, false},   {3, 3, true},
        {64, 64, true}, {127, 64, true}, {-1, 16, true}, {16, 17, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " mask " + std::to_string(c.mask));
        EXPECT_EQ(hasAllBits(c.value, c.mask), c.result);
    }
}

TEST(GroupCodeText, DecimalCutToItsWidth) {
    EXPECT_EQ(groupCodeText(0, 3), "0");
    EXPECT_EQ(groupCodeText(1001, 3), "100");
    EXPECT_EQ(groupCodeText(1001, 4), "1001");
    EXPECT_EQ(groupCodeText(32767, 4), "3276");
    EXPECT_EQ(groupCodeText(-1, 3), "-1");
    EXPECT_EQ(groupCodeText(-1234, 3), "-12");
}

} // namespace
} // namespace zentrav
