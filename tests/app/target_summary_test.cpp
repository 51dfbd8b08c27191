// What the batch report says of a target, read back from the file: the
// kinds of statements or entities, its digest and size; and the progress
// line's text.

#include "app/progress_line.h"
#include "app/target_summary.h"
#include "tools/sha256.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

namespace fs = std::filesystem;

using Kinds = std::map<std::string, std::int64_t>;

// Each row's map is compared whole, so a kind counted by mistake fails the row just as a missing
// one or a wrong number does.
TEST(CountTargetKinds, CountsTarnStatementsByKeywordAndNotTheirContinuations) {
    struct Case {
        std::string_view name;
        std::string_view text;
        Kinds expected;
    };
    // A statement can run over several lines, and a continuation must not be taken for a keyword.
    // In the GENDIM row the backquote opens a text that closes on the next line, so MAX there is
    // text and not a kind. In the REM row the quote opens nothing; if it did, the LINE after it
    // would be swallowed. SET is keyed with its setting but not its value: LEVEL, 2 and LEVEL, 3
    // share one key with count 2.
    const Case cases[] = {
        {"keywords, SET with its setting",
         "VIEW    1, 1.0\r\nSET LEVEL, 2\r\nSET COLOR, 15\r\nSET LEVEL, 3\r\nLINE    1\r\n"
         "LINE    2\r\n",
         {{"VIEW", 1}, {"SET LEVEL", 2}, {"SET COLOR", 1}, {"LINE", 2}}},
        {"a text's closing quote on the next line",
         "TEXT    85.0, 7.0, `SLOT\r\n`, 0.0, 2.5\r\nLINE    1\r\n",
         {{"TEXT", 1}, {"LINE", 1}}},
        {"a text of several lines whose second line starts with a letter",
         "GENDIM 50, 1, 0, 2, GENDAT, 1, 0, 0, `12.5\r\nMAX`, 0.0\r\nPOINT 1\r\n",
         {{"GENDIM", 1}, {"POINT", 1}}},
        {"array numbers and the closing brace",
         "ARRAY POLYDAT[6]={\r\n      1.0, 2.0, 3.0,\r\n      4.0, 5.0, 6.0\r\n}\r\nPOLYGON 2\r\n",
         {{"ARRAY", 1}, {"POLYGON", 1}}},
        {"a remark with a quote in it opens no text",
         "REM    BLOCK `X\r\nLINE    1\r\n",
         {{"REM", 1}, {"LINE", 1}}},
        {"line ends of this host, no line end at the end",
         "LINE 1\nCIRCLE 2\nARC 3",
         {{"LINE", 1}, {"CIRCLE", 1}, {"ARC", 1}}},
        {"lower case and blank lines",
         "line 1\r\n\r\n  \r\nLEVELS  1\r\n",
         {{"LINE", 1}, {"LEVELS", 1}}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(countTargetKinds(c.text, TargetFormat::Tarn), c.expected);
    }
}

TEST(CountTargetKinds, CountsTheEntitiesOfTheDxfEntitiesSectionOnly) {
    struct Case {
        std::string_view name;
        std::string_view text;
        Kinds expected;
    };
    // DXF comes in pairs of lines, a group code and then its value, and an entity starts where the
    // code is 0. In the first row layer 0 and colour 0 are values; a counter looking for any line
    // holding 0 would take the line after them as an entity name. The LINE inside BLOCKS is left
    // out, so LINE is 2 and not 3. In the second row ENDSEC stands under code 1, so the POINT
    // after it still counts.
    const Case cases[] = {
        {"blocks and tables are not entities; a value 0 is not a group code",
         "  0\r\nSECTION\r\n  2\r\nTABLES\r\n  0\r\nTABLE\r\n  2\r\nLAYER\r\n  0\r\nLAYER\r\n"
         "  2\r\n0\r\n  0\r\nENDTAB\r\n  0\r\nENDSEC\r\n"
         "  0\r\nSECTION\r\n  2\r\nBLOCKS\r\n  0\r\nBLOCK\r\n  0\r\nLINE\r\n  0\r\nENDBLK\r\n"
         "  0\r\nENDSEC\r\n"
         "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLINE\r\n  8\r\n0\r\n 62\r\n     0\r\n"
         "  0\r\nPOLYLINE\r\n  0\r\nVERTEX\r\n  0\r\nVERTEX\r\n  0\r\nSEQEND\r\n"
         "  0\r\nLINE\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n",
         {{"LINE", 2}, {"POLYLINE", 1}, {"VERTEX", 2}, {"SEQEND", 1}}},
        {"a text whose value is ENDSEC is not the section's end",
         "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nTEXT\r\n  1\r\nENDSEC\r\n  0\r\nPOINT\r\n"
         "  0\r\nENDSEC\r\n",
         {{"TEXT", 1}, {"POINT", 1}}},
        {"no ENTITIES section", "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  0\r\nENDSEC\r\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(countTargetKinds(c.text, TargetFormat::Dxf), c.expected);
    }
}

class SummaryFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp needs the six X at the very end and overwrites them in place, so the pattern is
        // a mutable string that afterwards holds the real name.
        std::string pattern = (fs::temp_directory_path() / "zentrav-summary-XXXXXX").string();
        // A fatal failure here keeps the test body from running without its directory.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
    }
    void TearDown() override { fs::remove_all(directory_); }
    std::string write(const std::string& name, const std::string& bytes) {
        const fs::path path = directory_ / name;
        // Binary mode writes the bytes as given, so size and digest can be compared with the
        // string. The stream is a temporary: it is flushed and closed at the end of this
        // statement, before a caller can read the file.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    fs::path directory_;
};

TEST_F(SummaryFile, GivesSizeDigestAndKindsAcrossTheReadsPieces) {
    // The SHA-256 test vector of FIPS 180-2.
    const TargetSummary abc = summarizeTarget(write("abc", "abc"), TargetFormat::Tarn);
    EXPECT_TRUE(abc.read);
    EXPECT_EQ(abc.bytes, 3);
    EXPECT_EQ(abc.sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    // Far more than one piece of reading, with lines and a text cut at the
    // pieces' borders.
    std::string text;
    // One round adds two statements on three lines, 37 bytes plus twice the digits of i, about
    // 1.39 million bytes in all. The growing numbers shift the lines, so borders between pieces
    // fall at varying places in them.
    for (int i = 0; i < 30000; ++i) {
        text += "LINE    " + std::to_string(i) + ", 0\r\nTEXT    1, 2, `T" + std::to_string(i) +
                "\r\n`, 0\r\n";
    }
    const TargetSummary big = summarizeTarget(write("big.trn", text), TargetFormat::Tarn);
    EXPECT_TRUE(big.read);
    EXPECT_EQ(big.bytes, static_cast<std::int64_t>(text.size()));
    // The expected digest is taken over the whole string at once, so a byte lost or repeated
    // between pieces would show.
    EXPECT_EQ(big.sha256, test::sha256Hex(text));
    // The open text must be remembered from one piece to the next, and a piece's end must not
    // count as a line's end; otherwise the kinds or their numbers would differ.
    EXPECT_EQ(big.kinds, (Kinds{{"LINE", 30000}, {"TEXT", 30000}}));

    const TargetSummary missing =
        summarizeTarget((directory_ / "none").string(), TargetFormat::Dxf);
    EXPECT_FALSE(missing.read);
    // An unread file has no digest at all, which keeps it apart from an empty file, whose SHA-256
    // is a full 64 digits.
    EXPECT_EQ(missing.sha256, "");
}

TEST(ProgressText, FitsTheTerminalAndKeepsTheEndOfTheName) {
    ProgressState state;
    state.filesDone = 12;
    state.filesTotal = 2000;
    state.currentName = "archive/2019/parts/BRACKET.TRN";
    // Given on its own and not derived from the bytes below, which would make 33%.
    state.currentPercent = 45;
    state.bytesDone = 3'000'000;
    state.bytesTotal = 9'000'000;
    // 3 MB in 2 s: 1.5 MB/s, 6 MB left: 4 s.
    EXPECT_EQ(progressText(state, 2.0, 80),
              "12/2000 files  archive/2019/parts/BRACKET.TRN 45%  1.5 MB/s  0:04 left");
    // Everything but the name takes 40 characters. With 49 to fill, 9 remain: three dots and the
    // last six characters of the name. The counts, percent, rate and time stay whole.
    EXPECT_EQ(progressText(state, 2.0, 50), "12/2000 files  ...ET.TRN 45%  1.5 MB/s  0:04 left");
    EXPECT_EQ(progressText(state, 2.0, 50).size(), 49u);
    // Too narrow even for the counts: cut, never wider than the terminal.
    EXPECT_EQ(progressText(state, 2.0, 10), "12/2000 f");

    ProgressState end = state;
    end.filesDone = 2000;
    // Without a name the percent goes too, though currentPercent is still 45 in the copy.
    end.currentName.clear();
    end.bytesDone = end.bytesTotal;
    // 9 MB in 3723 s is 2.4 kB/s; nothing left, no time left shown.
    EXPECT_EQ(progressText(end, 3723.0, 80), "2000/2000 files  2 kB/s");
    ProgressState slow = state;
    slow.bytesDone = 1000;
    // 1 kB in 1 s: 8 999 000 bytes left take 8999 s, 2:29:59.
    EXPECT_EQ(progressText(slow, 1.0, 80),
              "12/2000 files  archive/2019/parts/BRACKET.TRN 45%  1 kB/s  2:29:59 left");
}

} // namespace
} // namespace zentrav
