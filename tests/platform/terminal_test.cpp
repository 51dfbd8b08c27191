/*
 * Checks how keys and characters pass between curses, Unicode and DOS code page 437, and how a
 * terminal without a display behaves. The key and table tests meet in one rule: a character above
 * 127 comes in as a Unicode code point and goes out as its code page byte, so the key mapping must
 * agree with the reverse lookup.
 */
#include "platform/code_page_437.h"
#include "platform/curses_keys.h"
#include "platform/terminal.h"

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// After gtest: the KEY_ constants ncurses reports.
#include <curses.h>

namespace zentrav {
namespace {

TEST(MapCursesKey, GivesDosCodes) {
    struct Case {
        const char* name;
        int code;
        // Tells the two number ranges of code apart: true for a curses KEY_ constant, false for a
        // character's code point.
        bool functionKey;
        // One byte for a character, 0 and then a scan code for an extended key, and empty for
        // input that is to be ignored.
        std::vector<int> codes;
    };
    // The function keys are not one run: F1 to F10 give 58 plus their number (F10 is 68), but F11
    // and F12 give 122 plus it (F11 is 133). Enter and Backspace each arrive in three forms that
    // must end as 13 and 8.
    const Case CASES[] = {
        {"letter", 'a', false, {'a'}},
        {"capital", 'Q', false, {'Q'}},
        {"digit", '7', false, {'7'}},
        {"backslash", '\\', false, {'\\'}},
        {"tab", '\t', false, {9}},
        {"ctrl-a", 1, false, {1}},
        {"esc", 27, false, {27}},
        {"enter as cr", '\r', false, {13}},
        {"enter as lf", '\n', false, {13}},
        {"keypad enter", KEY_ENTER, true, {13}},
        {"backspace key", KEY_BACKSPACE, true, {8}},
        {"backspace as del", 127, false, {8}},
        {"backspace as ctrl-h", 8, false, {8}},
        {"ctrl-@ would look like a prefix", 0, false, {}},
        {"F1", KEY_F(1), true, {0, 59}},
        {"F2", KEY_F(2), true, {0, 60}},
        {"F9", KEY_F(9), true, {0, 67}},
        {"F10", KEY_F(10), true, {0, 68}},
        {"F11", KEY_F(11), true, {0, 133}},
        {"F12", KEY_F(12), true, {0, 134}},
        {"home", KEY_HOME, true, {0, 71}},
        {"up", KEY_UP, true, {0, 72}},
        {"page up", KEY_PPAGE, true, {0, 73}},
        {"left", KEY_LEFT, true, {0, 75}},
        {"right", KEY_RIGHT, true, {0, 77}},
        {"end", KEY_END, true, {0, 79}},
        {"down", KEY_DOWN, true, {0, 80}},
        {"page down", KEY_NPAGE, true, {0, 81}},
        {"insert", KEY_IC, true, {0, 82}},
        {"delete", KEY_DC, true, {0, 83}},
        {"keypad home", KEY_A1, true, {0, 71}},
        {"keypad page down", KEY_C3, true, {0, 81}},
        {"keypad centre", KEY_B2, true, {0, 76}},
        {"shift-tab", KEY_BTAB, true, {0, 15}},
        {"unknown function key", KEY_F(20), true, {}},
        {"mouse", KEY_MOUSE, true, {}},
        // A function key's number that is also a character's is told apart
        // by the flag: U+0192 is byte 0x9F, and KEY_F(1) is no character.
        {"florin", 0x192, false, {0x9F}},
        {"e acute", 0xE9, false, {0x82}},
        {"box corner", 0x2554, false, {0xC9}},
        {"full block", 0x2588, false, {0xDB}},
        {"no such character", 0x4E2D, false, {}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mapCursesKey(c.code, c.functionKey), c.codes);
    }
}

TEST(CodePage437, MapsEveryByteToItsOwnGlyph) {
    // Stops before 0x7F, whose glyph is U+2302 and not the character of the same number.
    for (int byte = 0x20; byte < 0x7F; ++byte) {
        EXPECT_EQ(CP437_TO_UNICODE[static_cast<std::size_t>(byte)], byte);
    }
    struct Case {
        std::uint8_t byte;
        char16_t glyph;
    };
    constexpr Case CASES[] = {
        {0x00, u' '},      {0x01, u'\u263A'}, {0x0F, u'\u263C'}, {0x18, u'\u2191'},
        {0x1F, u'\u25BC'}, {0x7F, u'\u2302'}, {0x80, u'\u00C7'}, {0x9B, u'\u00A2'},
        {0x9E, u'\u20A7'}, {0xA9, u'\u2310'}, {0xB0, u'\u2591'}, {0xB3, u'\u2502'},
        {0xBA, u'\u2551'}, {0xC4, u'\u2500'}, {0xC5, u'\u253C'}, {0xC9, u'\u2554'},
        {0xCD, u'\u2550'}, {0xD9, u'\u2518'}, {0xDA, u'\u250C'}, {0xDB, u'\u2588'},
        {0xDF, u'\u2580'}, {0xE1, u'\u00DF'}, {0xE6, u'\u00B5'}, {0xF8, u'\u00B0'},
        {0xFA, u'\u00B7'}, {0xFE, u'\u25A0'}, {0xFF, u'\u00A0'},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(CP437_TO_UNICODE[c.byte], c.glyph);
    }
    // Bytes 1 to 255 have 255 different glyphs, and each leads back to its byte.
    std::set<char16_t> glyphs;
    // Starts at 1 because byte 0 shows a space, as 0x20 does, and the reverse lookup can lead back
    // to only one of them.
    for (int byte = 1; byte < 256; ++byte) {
        const char16_t glyph = CP437_TO_UNICODE[static_cast<std::size_t>(byte)];
        glyphs.insert(glyph);
        EXPECT_EQ(unicodeToCp437(glyph), byte) << "byte " << byte;
    }
    EXPECT_EQ(glyphs.size(), 255u);
    EXPECT_EQ(unicodeToCp437(U'\u20AC'), 0); // the euro sign came later
}

// Showing a filled screen must pass without an exception, while asking for a key throws at once
// instead of waiting for one that cannot come.
TEST(NullTerminal, ShowsNothingAndRefusesKeys) {
    const std::unique_ptr<Terminal> terminal = makeNullTerminal();
    Screen screen;
    screen.at(1, 1) = {'A', WHITE};
    terminal->show(screen);
    EXPECT_THROW(terminal->readKey(), std::logic_error);
}

} // namespace
} // namespace zentrav
