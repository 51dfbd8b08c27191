/*
 * Checks how text from a DXF drawing becomes code page 437, with "?" for each character that page
 * lacks. The header's version and code page name select a source encoding, settleTextEncoding
 * stores it in a TextEncoding, and decodeText then rewrites strings in place with it. That object
 * lives on from text to text: it holds the opened converters and the running count of replaced
 * characters, so settling has to come before decoding. The later tests follow the same path
 * through importHeader and readEntity, and finally through whole translations, where the count
 * ends up in message 36.
 */
#include "dxf_reader/dxf_groups.h"
#include "dxf_reader/dxf_to_tarn.h"
#include "dxf_reader/entity_record.h"
#include "dxf_reader/tables_import.h"
#include "dxf_reader/text_encoding.h"
#include "reader_rig.h"
#include "tarn_writer/translation.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// Bytes shown as C escapes, so a failure names the byte that differs.
std::string shown(std::string_view bytes) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string text;
    for (const char byte : bytes) {
        // Where char is signed, byte E9 is -23: it would shift to a negative index into HEX. As
        // unsigned it is 233, so the high half gives 14 (E) and the low half 9, shown as \xE9.
        const auto code = static_cast<unsigned char>(byte);
        if (code >= 0x20 && code < 0x7F) {
            text += byte;
        } else {
            text += "\\x";
            text += HEX[code >> 4];
            text += HEX[code & 0xF];
        }
    }
    return text;
}

// Three rules meet here. From AC1021 on the text is UTF-8 whatever page is named; before that a
// known page name decides, even beside a version that cannot be read, such as R14; without a known
// name, AC1012 and later fall back to CP1252, and older or unreadable versions leave the bytes as
// code page 437.
TEST(TextCodePage, FromTheVersionAndTheCodePageNamed) {
    struct Case {
        std::string_view acadVersion;
        std::string_view dwgCodePage;
        std::string_view expected; // iconv name; empty: the bytes as code page 437
    };
    // The near misses matter most: AC10X5 and AC101 do not count as versions, so they get no
    // CP1252, while blanks around a value and lower case letters make no difference.
    constexpr Case CASES[] = {
        {"", "", ""},
        {"AC1009", "", ""},
        {"AC1011", "", ""},
        {"AC1006", "SOMETHING", ""},
        {"AC1012", "", "CP1252"},
        {"AC1015", "", "CP1252"},
        {"AC1018", "SOMETHING", "CP1252"},
        {"AC1009", "ANSI_1251", "CP1251"},
        {"", "ANSI_1250", "CP1250"},
        {"AC1015", "ANSI_1258", "CP1258"},
        {"AC1015", "ANSI_874", "CP874"},
        {"AC1015", "ANSI_932", "CP932"},
        {"AC1015", "ANSI_1361", "JOHAB"},
        {"AC1015", "DOS437", ""},
        {"AC1015", "DOS850", "CP850"},
        {"AC1015", "DOS869", "CP869"},
        {"AC1015", "MACINTOSH", "MACINTOSH"},
        {"AC1015", "BIG5", "CP950"},
        {"AC1015", "ISO8859-5", "ISO-8859-5"},
        {"AC1015", "ASCII", "CP1252"},
        {" ac1018 ", "  ansi_1253 ", "CP1253"},
        {"AC1018", "dos866", "CP866"},
        {"AC1021", "", "UTF-8"},
        {"AC1021", "ANSI_1251", "UTF-8"},
        {"AC1032", "DOS850", "UTF-8"},
        {"AC10X5", "", ""},
        {"AC101", "", ""},
        {"R14", "ANSI_1252", "CP1252"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(std::string(c.acadVersion) + " / " + std::string(c.dwgCodePage));
        EXPECT_EQ(textCodePage(c.acadVersion, c.dwgCodePage), c.expected);
    }
}

TEST(DecodeText, EachTextAsCodePage437WithTheCharactersReplaced) {
    // The bytes of text depend on the version and page beside it, while expected is in code page
    // 437. The same e acute is therefore E9 in an ANSI_1252 source, C3 A9 in a UTF-8 one and 82 in
    // each result.
    struct Case {
        std::string_view name;
        std::string_view acadVersion;
        std::string_view dwgCodePage;
        std::string_view text; // as the source holds it
        std::string_view expected;
        std::int64_t replaced;
    };
    // Bytes combine before they are judged. In ANSI_1258, "a" and the combining grave CC join into
    // one a grave, 85 in code page 437. In ANSI_932, 95 5C is a single character, so its 5C must
    // not start an escape and U+00E9 stays plain text. Broken UTF-8 counts by the byte: E4 B8
    // without its third byte gives two "?". A line feed or nul written as an escape becomes "?",
    // though raw control bytes stand.
    constexpr Case CASES[] = {
        // The drawing's code page
        {"ANSI_1252 e acute", "AC1015", "ANSI_1252", "Caf\xE9", "Caf\x82", 0},
        {"Release 13 without a code page", "AC1015", "", "Caf\xE9", "Caf\x82", 0},
        {"ANSI_1252 undefined byte", "AC1015", "ANSI_1252", "a\x81z", "a?z", 1},
        {"ANSI_1251 Cyrillic", "AC1015", "ANSI_1251", "\xCF\xF0\xE8\xE2\xE5\xF2", "??????", 6},
        {"ANSI_1251 signs kept", "AC1015", "ANSI_1251", "\xAB\xCF\xE8\xBB 20\xB0",
         "\xAE??\xAF 20\xF8", 2},
        {"DOS850 differs from 437", "AC1015", "DOS850", "\x82\x9B", "\x82?", 1},
        {"ANSI_1258 base and combining mark", "AC1015", "ANSI_1258", "a\xCC", "\x85", 0},
        {"ANSI_932 trail byte 5C is no backslash", "AC1015", "ANSI_932", "\x95\x5CU+00E9",
         "?U+00E9", 1},
        {"ANSI_932 lead byte at the end", "AC1015", "ANSI_932", "ab\x82", "ab?", 1},
        {"UTF-8 from AC1021", "AC1021", "ANSI_1251", "Caf\xC3\xA9 20\xC2\xB0", "Caf\x82 20\xF8", 0},
        {"UTF-8 CJK", "AC1027", "", "\xE4\xB8\xAD!", "?!", 1},
        {"UTF-8 stray byte", "AC1021", "", "a\xFF-", "a?-", 1},
        {"UTF-8 overlong pair", "AC1021", "", "\xC0\xAF", "??", 2},
        {"UTF-8 cut at the end", "AC1021", "", "x\xE4\xB8", "x??", 2},
        {"old drawing: bytes stand", "AC1009", "", "\x82\xE9\xFF", "\x82\xE9\xFF", 0},
        {"DOS437: bytes stand", "AC1015", "DOS437", "\x9B\xE1", "\x9B\xE1", 0},
        {"control bytes stand", "AC1021", "", "a\tb\xC3\xA9", "a\tb\x82", 0},
        // \U+XXXX
        {"unicode e acute", "AC1009", "", "\\U+00E9", "\x82", 0},
        {"unicode lower case", "AC1015", "", "x\\u+00e9y", "x\x82y", 0},
        {"unicode Greek in 437", "AC1009", "", "\\U+03A9\\U+0393", "\xEA\xE2", 0},
        {"unicode CJK", "AC1009", "", "\\U+4E2D", "?", 1},
        {"unicode beside a byte of 437", "AC1009", "", "\x82\\U+00E9", "\x82\x82", 0},
        {"unicode in UTF-8 drawing", "AC1021", "", "\xC3\xA9\\U+00B1", "\x82\xF1", 0},
        {"unicode line feed", "AC1009", "", "a\\U+000Ab", "a?b", 1},
        {"unicode nul", "AC1009", "", "\\U+0000", "?", 1},
        {"unicode surrogate", "AC1009", "", "\\U+D800", "?", 1},
        {"unicode percent then %% code", "AC1009", "", "\\U+0025%d", "%%d", 0},
        // \M+nXXXX: the degree sign in each of the five code pages
        {"multibyte 932", "AC1015", "", "\\M+1818B", "\xF8", 0},
        {"multibyte 950", "AC1015", "", "\\M+2A258", "\xF8", 0},
        {"multibyte 949", "AC1015", "", "\\M+3A1C6", "\xF8", 0},
        {"multibyte 1361 Johab", "AC1015", "", "\\M+4D956", "\xF8", 0},
        {"multibyte 936", "AC1015", "", "\\M+5A1E3", "\xF8", 0},
        {"multibyte 932 alpha", "AC1009", "", "x\\m+183bfy", "x\xE0y", 0},
        {"multibyte 932 kana", "AC1015", "", "\\M+182A0", "?", 1},
        {"multibyte invalid pair", "AC1015", "", "\\M+1FFFF", "?", 1},
        {"multibyte two characters", "AC1015", "", "\\M+10041", "?", 1},
        // Not escapes: kept as they stand
        {"three hex digits", "AC1015", "", "\\U+12", "\\U+12", 0},
        {"three hex digits then text", "AC1015", "", "\\U+00EZ", "\\U+00EZ", 0},
        {"no plus", "AC1015", "", "\\U00E9", "\\U00E9", 0},
        {"other letter", "AC1015", "", "\\P\\X+0041", "\\P\\X+0041", 0},
        {"multibyte page 0", "AC1015", "", "\\M+0818B", "\\M+0818B", 0},
        {"multibyte page 6", "AC1015", "", "\\M+6818B", "\\M+6818B", 0},
        {"multibyte three digits", "AC1015", "", "\\M+1818", "\\M+1818", 0},
        {"backslash at the end", "AC1015", "", "C:\\", "C:\\", 0},
        {"path", "AC1021", "", "C:\\DIR\\U+", "C:\\DIR\\U+", 0},
        {"escape escaped", "AC1015", "", "\\\\U+00E9", "\\\x82", 0},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        // A fresh object for each case starts the count at zero and keeps one case's converter
        // away from the next.
        TextEncoding encoding;
        settleTextEncoding(encoding, c.acadVersion, c.dwgCodePage);
        std::string text(c.text);
        decodeText(encoding, text);
        // Both sides pass through shown, since most bytes above 7F would be unreadable in a
        // failure message.
        EXPECT_EQ(shown(text), shown(c.expected));
        EXPECT_EQ(encoding.replacedCharacters, c.replaced);
    }
}

// The limit applies to characters that come out, not to source bytes: 79 escapes of 8 bytes each
// are 632 bytes going in and 79 coming out. A character beyond the cut is dropped without being
// counted, so 80 unmappable escapes report 79 replacements.
TEST(DecodeText, KeepsAtMost79CharactersAndCountsOnlyThose) {
    struct Case {
        std::string_view name;
        std::string_view acadVersion;
        std::string piece; // repeated
        int repeats;
        std::string expectedPiece; // 79 of them
        std::int64_t replaced;
    };
    const Case cases[] = {
        {"ASCII", "AC1021", "a", 100, "a", 0},
        {"bytes of an old drawing", "AC1009", "\xE9", 100, "\xE9", 0},
        {"UTF-8 two bytes each", "AC1021", "\xC3\xA9", 79, "\x82", 0},
        {"UTF-8 three bytes each", "AC1021", "\xE2\x89\xA1", 90, "\xF0", 0},
        {"unicode escapes", "AC1015", "\\U+00E9", 79, "\x82", 0},
        {"multibyte escapes", "AC1015", "\\M+1818B", 79, "\xF8", 0},
        {"replaced past the cut", "AC1015", "\\U+4E2D", 80, "?", 79},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextEncoding encoding;
        settleTextEncoding(encoding, c.acadVersion, "");
        std::string text;
        std::string expected;
        for (int i = 0; i < c.repeats; ++i) {
            text += c.piece;
        }
        for (std::size_t i = 0; i < LONG_TEXT; ++i) {
            expected += c.expectedPiece;
        }
        // Keeps the case itself within the source length decodeText is tested for; a longer text
        // here would be a mistake in the table, not a failure of the decoder.
        ASSERT_LE(text.size(), TEXT_SOURCE_BYTES);
        decodeText(encoding, text);
        EXPECT_EQ(shown(text), shown(expected));
        EXPECT_EQ(encoding.replacedCharacters, c.replaced);
    }
}

// Converters are opened on first need. Pure ASCII is the same in the source page and in code page
// 437, so it needs neither, and %% codes and quotes pass through untouched.
TEST(DecodeText, PlainAsciiOpensNoConverterAndEachIsOpenedOnce) {
    TextEncoding encoding;
    settleTextEncoding(encoding, "AC1015", "ANSI_1251");
    std::string plain = "PLAIN TEXT 1.5 %%c `quoted`";
    decodeText(encoding, plain);
    EXPECT_EQ(plain, "PLAIN TEXT 1.5 %%c `quoted`");
    EXPECT_EQ(encoding.source, nullptr);
    EXPECT_EQ(encoding.codePage437, nullptr);

    std::string first = "\xAB\xCF\xBB";
    decodeText(encoding, first);
    ASSERT_NE(encoding.source, nullptr);
    ASSERT_NE(encoding.codePage437, nullptr);
    // The addresses are kept just for comparison: if the second text opened a converter again, the
    // object would normally sit elsewhere.
    const void* source = encoding.source.get();
    const void* output = encoding.codePage437.get();
    std::string second = "\xE8\xBB";
    decodeText(encoding, second);
    EXPECT_EQ(shown(second), shown("?\xAF"));
    EXPECT_EQ(encoding.source.get(), source);
    EXPECT_EQ(encoding.codePage437.get(), output);
    // One Cyrillic letter from each text, CF and then E8; the guillemets AB and BB have places in
    // code page 437 and are not counted.
    EXPECT_EQ(encoding.replacedCharacters, 2);
}

TEST(DecodeText, CodePagesIconvLacksReplaceWhatNeedsThem) {
    TextEncoding encoding;
    // Set directly, without settleTextEncoding, because no header value leads to a name iconv does
    // not know.
    encoding.codePage = "NO-SUCH-CODE-PAGE";
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    // Losing the source page costs just the bytes above 7F. ASCII needs no conversion, and a \U+
    // escape names its character directly, so it still reaches 82 through the code page 437
    // converter.
    constexpr Case CASES[] = {
        {"Cafe", "Cafe"},
        {"Caf\xE9", "Caf?"},
        {"\\U+00E9\xE9", "\x82?"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(shown(c.text));
        std::string text(c.text);
        decodeText(encoding, text);
        EXPECT_EQ(shown(text), shown(c.expected));
    }
    // One object serves all three cases, so this is their sum: 0, 1 and 1.
    EXPECT_EQ(encoding.replacedCharacters, 2);
    EXPECT_EQ(encoding.source, nullptr);

    // An iconv without any of its code pages: ASCII survives, and each
    // byte beyond it and each escape is one "?".
    TextEncoding noConverter;
    settleTextEncoding(noConverter, "AC1021", "");
    noConverter.unavailable = ~0U;
    // C3 A9 would be one character in UTF-8, but with no converter to join them the two bytes give
    // two "?"; the two escapes bring the total to four.
    std::string text = "a\xC3\xA9\\U+00E9\\M+1818B";
    decodeText(noConverter, text);
    EXPECT_EQ(shown(text), "a????");
    EXPECT_EQ(noConverter.replacedCharacters, 4);
}

// Arbitrary bytes as a value line can hold them (anything but a line end),
// and escapes among them, in every code page: at most 79 characters come
// out, no line end among them, and each "?" that was not in the text is
// counted.
TEST(DecodeText, ArbitraryBytesInEveryCodePage) {
    constexpr std::string_view CODE_PAGES[] = {
        "ANSI_874",  "ANSI_932",  "ANSI_936",  "ANSI_949",  "ANSI_950",  "ANSI_1250", "ANSI_1251",
        "ANSI_1252", "ANSI_1253", "ANSI_1254", "ANSI_1255", "ANSI_1256", "ANSI_1257", "ANSI_1258",
        "ANSI_1361", "DOS437",    "DOS850",    "DOS864",    "DOS869",    "MACINTOSH", "ISO8859-7",
    };
    // Fragments that chance can join into whole escapes, as "\U+", "00" and "8B" make \U+008B, or
    // leave broken in the middle.
    constexpr std::string_view PIECES[] = {"\\U+", "\\M+1", "\\M+4", "\\U+0", "00", "8B", "\\"};
    std::uint32_t state = 12345; // a fixed sequence: every run the same
    auto next = [&state]() {
        state = state * 1103515245U + 12345U;
        // The low bits of such a generator repeat after very few steps, and the remainders by 4
        // and 256 below would use exactly those. Dropping eight bits avoids the short cycle; the
        // unsigned multiplication wraps by definition.
        return state >> 8;
    };
    for (const std::string_view codePage : CODE_PAGES) {
        SCOPED_TRACE(codePage);
        // AC1021 overrides the page named, so the second pass feeds the random bytes to the UTF-8
        // decoder.
        for (const std::string_view version : {"AC1015", "AC1021"}) {
            // Shared by all 200 rounds, so a text that ends in the middle of a character is
            // followed by another one on the same converters, and the count has to be compared by
            // its growth.
            TextEncoding encoding;
            settleTextEncoding(encoding, version, codePage);
            for (int round = 0; round < 200; ++round) {
                std::string text;
                const std::size_t length = next() % (TEXT_SOURCE_BYTES + 1);
                while (text.size() < length) {
                    if (next() % 4 == 0) {
                        text += PIECES[next() % std::size(PIECES)];
                    } else {
                        const char byte = static_cast<char>(next() % 256);
                        // With line ends kept out of the input, one found after decoding can only
                        // have come from the decoder.
                        text += byte == '\r' || byte == '\n' ? 'x' : byte;
                    }
                }
                // Taken before the call, because decodeText overwrites the text.
                const long questionMarksBefore = std::count(text.begin(), text.end(), '?');
                const std::int64_t countBefore = encoding.replacedCharacters;
                decodeText(encoding, text);
                ASSERT_LE(text.size(), LONG_TEXT) << shown(text);
                EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << shown(text);
                const long questionMarks = std::count(text.begin(), text.end(), '?');
                // An upper bound rather than equality, since question marks of the text itself may
                // fall beyond the 79 character cut. With 2 of its own and 5 counted replacements,
                // at most 7 may come out.
                EXPECT_LE(questionMarks - (encoding.replacedCharacters - countBefore),
                          questionMarksBefore);
            }
        }
    }
}

TEST(SettleTextEncoding, ASecondHeaderReplacesTheConverter) {
    TextEncoding encoding;
    settleTextEncoding(encoding, "AC1015", "ANSI_1251");
    std::string cyrillic = "\xC3\xA9";
    decodeText(encoding, cyrillic);
    EXPECT_EQ(shown(cyrillic), "??"); // U+0413 and U+00A9
    settleTextEncoding(encoding, "AC1021", "");
    std::string utf8 = "\xC3\xA9";
    decodeText(encoding, utf8);
    EXPECT_EQ(shown(utf8), shown("\x82"));
    EXPECT_EQ(encoding.replacedCharacters, 2); // the count goes on
}

// The header settles the encoding; the entities' texts are read with it.
class EncodingReading : public ShapedReaderTest {
protected:
    void SetUp() override { initDxfImport(translation); }
};

TEST_P(EncodingReading, HeaderSettlesTheCodePageOfTheEntityTexts) {
    // The entity groups begin without a kind, because the test sets entityKind itself; each entity
    // runs up to the next group code 0.
    source("  9\n$ACADVER\n  1\nAC1015\n  9\n$DWGCODEPAGE\n  3\nANSI_1251\n  0\nENDSEC\n"
           "  8\nWALLS\n  1\n\xAB\xCF\xE8\xBB %%d\n 40\n2.5\n  0\n"
           "  8\nWALLS\n 10\n1.0\n  0\n");
    // Has to run before readEntity: it takes the source past ENDSEC and settles the code page the
    // text below is decoded with.
    importHeader(translation);
    EXPECT_EQ(translation.textEncoding.codePage, "CP1251");
    EXPECT_EQ(messages, Messages{}); // $DWGCODEPAGE's group 3 is read, not reported

    DxfEntityRecord record;
    record.entityKind = KIND_TEXT;
    readEntity(translation, record);
    EXPECT_EQ(shown(record.textValue), shown("\xAE??\xAF %%d")); // the %% code for the writer
    EXPECT_EQ(value(record.group40), 2.5L);

    // A later entity without a text does not decode the one kept again.
    record.entityKind = KIND_VERTEX;
    readEntity(translation, record);
    // The record still holds the decoded text. Taken as CP1251 a second time, its AE and AF would
    // be two more characters outside code page 437 and the count would be 4.
    EXPECT_EQ(translation.textEncoding.replacedCharacters, 2);
}

TEST_P(EncodingReading, LongUtf8TextKeeps79CharactersAndTheGroupsAfterIt) {
    std::string letters;
    for (int i = 0; i < 100; ++i) {
        letters += "\xC3\xA9"; // 200 bytes
    }
    source("  9\n$ACADVER\n  1\nAC1027\n  0\nENDSEC\n"
           "  1\n" +
           letters + "\n 40\n3.0\n  0\n");
    importHeader(translation);
    DxfEntityRecord record;
    record.entityKind = KIND_TEXT;
    readEntity(translation, record);
    EXPECT_EQ(record.textValue, std::string(LONG_TEXT, '\x82'));
    // Shows that the unused rest of the long line was consumed; otherwise it would be taken for
    // the next group code and 3.0 would be lost.
    EXPECT_EQ(value(record.group40), 3.0L);
    // The 21 letters cut off are not replacements.
    EXPECT_EQ(translation.textEncoding.replacedCharacters, 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, EncodingReading, testing::ValuesIn(SOURCE_SHAPES), shapeTestName);

TEST(ReportReplacedCharacters, OnceWithTheCount) {
    ReaderRig rig;
    reportReplacedCharacters(rig.translation);
    EXPECT_TRUE(rig.messages.empty()) << "no message without replaced characters";

    rig.translation.textEncoding.replacedCharacters = 12;
    reportReplacedCharacters(rig.translation);
    // The second call must add nothing, so the comparison below is with the whole list of
    // messages.
    reportReplacedCharacters(rig.translation);
    EXPECT_EQ(rig.messages, Messages{"36. Characters not in code page 437 written as ? (12)"});
}

// Message 36 comes once per drawing, after everything else the drawing
// reported, with the count of that drawing alone.
TEST(ReportReplacedCharacters, OncePerDrawingAtItsEnd) {
    struct Case {
        std::string_view name;
        std::string dxf;
        Messages messages;
    };
    // The first drawing has two CJK characters as UTF-8 and one as an escape, hence 3, and its
    // undefined layer is reported once for both texts. The second has no header and an e acute
    // that code page 437 holds, so it expects silence.
    const Case cases[] = {
        {"two texts, three characters",
         "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1021\n  0\nENDSEC\n"
         "  0\nSECTION\n  2\nENTITIES\n"
         "  0\nTEXT\n  8\nQ\n  1\n\xE4\xB8\xAD\xE6\x96\x87\n"
         "  0\nTEXT\n  8\nQ\n  1\n\\U+4E2D\n"
         "  0\nENDSEC\n  0\nEOF\n",
         {"25. Undefined layer referenced (Q)",
          "36. Characters not in code page 437 written as ? (3)"}},
        {"the next drawing counts afresh",
         "  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  8\n0\n  1\nplain \\U+00E9\n"
         "  0\nENDSEC\n  0\nEOF\n",
         {}},
    };
    // One rig and shell for both drawings: a count carried over from the first would show up as a
    // message in the second.
    ReaderRig rig;
    ShellState& shell = rig.fixture.shell;
    shell.optionsInMemory = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.messages.clear();
        rig.source(c.dxf);
        shell.targetText.open(rig.fixture.files.create("OUT.TRN"), "OUT.TRN");
        translateDxfToTarnWithOptions(shell, settleDxfImportOptions({}));
        EXPECT_EQ(rig.messages, c.messages);
        // The position in the table gives the number of texts, 2 and then 1. This works because c
        // is a reference into cases; a copy would have an unrelated address.
        EXPECT_EQ(shell.entityCount, 2 - (&c - cases));
    }
}

} // namespace
} // namespace zentrav
