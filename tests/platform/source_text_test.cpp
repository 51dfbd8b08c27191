#include "platform/source_text.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// Chunk sizes that put every byte, and so every CR LF pair, across a refill
// at some point, plus the size the program uses.
constexpr std::size_t CHUNK_SIZES[] = {1, 2, 7, SourceText::DEFAULT_CHUNK};

struct Line {
    std::string text;
    long number; // lineNumber() while the line is read
    bool operator==(const Line&) const = default;
};

// Reads the source the way the statement readers do: characters up to the
// line end, then skipLine().
std::vector<Line> readLines(SourceText& source) {
    std::vector<Line> lines;
    while (!source.eof()) {
        Line line{"", source.lineNumber()};
        while (!source.eoln()) {
            line.text += source.read();
        }
        lines.push_back(line);
        source.skipLine();
    }
    return lines;
}

std::ostream& operator<<(std::ostream& out, const Line& line) {
    return out << line.number << ":\"" << line.text << "\"";
}

TEST(SourceText, EndsLinesAtCrLfLoneLfAndLoneCrWithAnyChunkSize) {
    struct Case {
        std::string_view name;
        std::string_view text;
        std::vector<Line> lines;
    };
    const Case CASES[] = {
        {"dos lines", "LINE 1\r\nPOINT 2\r\n", {{"LINE 1", 0}, {"POINT 2", 1}}},
        {"host lines", "LINE 1\nPOINT 2\n", {{"LINE 1", 0}, {"POINT 2", 1}}},
        {"lone cr", "LINE 1\rPOINT 2\r", {{"LINE 1", 0}, {"POINT 2", 1}}},
        {"no final line end", "LINE 1\r\nPOINT", {{"LINE 1", 0}, {"POINT", 1}}},
        {"cr cr lf is two ends", "A\r\r\nB", {{"A", 0}, {"", 1}, {"B", 2}}},
        {"lf cr is two ends", "A\n\rB", {{"A", 0}, {"", 1}, {"B", 2}}},
        {"empty lines", "\r\n\n\r", {{"", 0}, {"", 1}, {"", 2}}},
        {"mixed", "A\nB\r\nC\rD", {{"A", 0}, {"B", 1}, {"C", 2}, {"D", 3}}},
        {"cr lf at 7-byte chunk edge",
         "ABCDEF\r\nGHIJK\r\nL",
         {{"ABCDEF", 0}, {"GHIJK", 1}, {"L", 2}}},
        {"ctrl-z ends the text",
         "A\r\nB\x1A"
         "C\r\nD\r\n",
         {{"A", 0}, {"B", 1}}},
        {"ctrl-z at a line start", "A\r\n\x1A\r\nB", {{"A", 0}}},
        {"ctrl-z first",
         "\x1A"
         "A",
         {}},
        {"empty source", "", {}},
        {"bytes above 127 kept", "\xB3\xC4\xDB\r\n", {{"\xB3\xC4\xDB", 0}}},
    };
    for (const Case& c : CASES) {
        for (const std::size_t chunk : CHUNK_SIZES) {
            SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
            SourceText source;
            source.openText(std::string(c.text), "PART1.TRN", chunk);
            EXPECT_EQ(readLines(source), c.lines);
            EXPECT_TRUE(source.eof());
        }
    }
}

TEST(SourceText, ReadStopsAtTheLineEndUntilSkipLine) {
    for (const std::size_t chunk : CHUNK_SIZES) {
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        SourceText source;
        source.openText("AB\r\nC", "PART1.TRN", chunk);
        EXPECT_EQ(source.peek(), 'A');
        EXPECT_EQ(source.read(), 'A');
        EXPECT_FALSE(source.eoln());
        EXPECT_EQ(source.read(), 'B');
        // At the line end read() and peek() give CR and consume nothing.
        EXPECT_TRUE(source.eoln());
        EXPECT_EQ(source.read(), '\r');
        EXPECT_EQ(source.peek(), '\r');
        EXPECT_EQ(source.read(), '\r');
        EXPECT_FALSE(source.eof());
        EXPECT_EQ(source.lineNumber(), 0);
        source.skipLine();
        EXPECT_EQ(source.lineNumber(), 1);
        EXPECT_EQ(source.read(), 'C');
        // The end of the text counts as a line end too.
        EXPECT_TRUE(source.eoln());
        EXPECT_TRUE(source.eof());
        EXPECT_EQ(source.read(), '\r');
        source.skipLine();
        EXPECT_TRUE(source.eof());
    }
}

TEST(SourceText, SkipLineDiscardsTheRestOfTheLine) {
    for (const std::size_t chunk : CHUNK_SIZES) {
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        SourceText source;
        source.openText("LINE 0,0,0,1,1,0\r\nPOINT\nARC\r", "PART1.TRN", chunk);
        EXPECT_EQ(source.read(), 'L');
        source.skipLine();
        EXPECT_EQ(source.read(), 'P');
        source.skipLine();
        source.skipLine();
        EXPECT_TRUE(source.eof());
        EXPECT_EQ(source.lineNumber(), 3);
    }
}

// The line's length found eight bytes at a time is the first CR or LF's
// place, whatever stands around it: other control characters (the bytes
// just below and above CR and LF), bytes of 128 and more, which borrow
// differently, and a line end at every place of a word and past its end.
TEST(SourceText, LineLengthStopsAtTheFirstCrOrLf) {
    // CR and LF last.
    const std::string bytes{'\x00', '\x01', '\x09', '\x0b', '\x0c', '\x0e', '\x1a', '\x7f',
                            '\x80', '\x8a', '\x8d', '\xff', 'A',    'Z',    '0',    '9',
                            ' ',    ',',    '.',    '"',    '\r',   '\n'};
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    for (int round = 0; round < 20000; ++round) {
        std::string text(next() % 40, ' ');
        for (char& character : text) {
            // Line ends are rarer than other bytes, so that long lines occur.
            character = bytes[next() % (next() % 4 == 0 ? bytes.size() : bytes.size() - 2)];
        }
        const std::size_t expected = std::min(text.find_first_of("\r\n"), text.size());
        ASSERT_EQ(lineLength(text), expected) << "round " << round;
    }
}

TEST(SourceText, RewindReadsTheSameTextAgain) {
    for (const std::size_t chunk : CHUNK_SIZES) {
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        SourceText source;
        source.openText("LINE\r\nARC\nEND\x1Atrailing", "PART1.TRN", chunk);
        const std::vector<Line> first = readLines(source);
        ASSERT_EQ(first.size(), 3u);
        source.rewind();
        EXPECT_EQ(source.lineNumber(), 0);
        EXPECT_EQ(readLines(source), first);
        // A rewind in the middle of a line starts over as well.
        source.rewind();
        EXPECT_EQ(source.read(), 'L');
        EXPECT_EQ(source.read(), 'I');
        source.rewind();
        EXPECT_EQ(readLines(source), first);
    }
}

TEST(SourceText, LargeSourceReadsWholeAcrossRefills) {
    // 200000 lines, the line ends cycling through the three kinds, so line
    // ends fall on every position of the default buffer.
    std::string text;
    constexpr int LINE_COUNT = 200000;
    constexpr std::string_view ENDS[] = {"\r\n", "\n", "\r"};
    for (int i = 0; i < LINE_COUNT; ++i) {
        text += "LINE " + std::to_string(i);
        text += ENDS[i % 3];
    }
    SourceText source;
    source.openText(text, "BIG.TRN");
    const std::vector<Line> lines = readLines(source);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(LINE_COUNT));
    for (int i = 0; i < LINE_COUNT; i += 997) {
        EXPECT_EQ(lines[static_cast<std::size_t>(i)], (Line{"LINE " + std::to_string(i), i}));
    }
    EXPECT_EQ(lines.back(), (Line{"LINE 199999", LINE_COUNT - 1}));
}

// A line costs its own length whichever line end the file uses: finding
// the end of a line must not scan the rest of the buffer for the kind of
// line end the file does not use. Each kind gives every line, in at
// most a few times the time of CR LF (a scan to the buffer's end per line
// takes hundreds of times as long with the large buffer).
TEST(SourceText, EveryKindOfLineEndReadsInTimeLinearInTheText) {
    constexpr int LINE_COUNT = 100000;
    const auto drawing = [](std::string_view end) {
        std::string text;
        for (int i = 0; i < LINE_COUNT; ++i) {
            text += "LINE " + std::to_string(i) + ", 0, 0, 11.5, 5.25, 1.5";
            text += end;
        }
        return text;
    };
    // The fastest of a few runs, so another process on the machine does not
    // decide the outcome.
    const auto readTime = [](const std::string& text, std::size_t chunk, std::size_t& lines) {
        auto best = std::chrono::steady_clock::duration::max();
        for (int run = 0; run < 5; ++run) {
            SourceText source;
            source.openText(text, "BIG.TRN", chunk);
            const auto start = std::chrono::steady_clock::now();
            lines = 0;
            while (!source.eof()) {
                source.read();
                source.skipLine();
                ++lines;
            }
            best = std::min(best, std::chrono::steady_clock::now() - start);
        }
        return best;
    };
    for (const std::size_t chunk : {SourceText::DEFAULT_CHUNK, std::size_t{1} << 20}) {
        std::size_t crLfLines = 0;
        const auto crLf = readTime(drawing("\r\n"), chunk, crLfLines);
        EXPECT_EQ(crLfLines, static_cast<std::size_t>(LINE_COUNT));
        for (const std::string_view end : {"\n", "\r"}) {
            SCOPED_TRACE("line end " + std::to_string(static_cast<int>(end[0])) + ", chunk " +
                         std::to_string(chunk));
            std::size_t lines = 0;
            const auto time = readTime(drawing(end), chunk, lines);
            EXPECT_EQ(lines, static_cast<std::size_t>(LINE_COUNT));
            EXPECT_LT(time, 4 * crLf + std::chrono::milliseconds(2));
        }
    }
}

TEST(SourceText, ClosedSourceReadsAsEmpty) {
    SourceText source;
    EXPECT_FALSE(source.isOpen());
    source.openText("LINE\r\n", "PART1.TRN");
    EXPECT_TRUE(source.isOpen());
    EXPECT_EQ(source.name(), "PART1.TRN");
    source.close();
    EXPECT_FALSE(source.isOpen());
    EXPECT_TRUE(source.eof());
    EXPECT_TRUE(source.eoln());
    EXPECT_EQ(source.read(), '\r');
}

} // namespace
} // namespace zentrav
