/*
 * Turns one ncurses key report into the codes the key reader queues, with the function-key flag
 * deciding which of two separate paths is taken. The paths must stay apart because KEY_ constants
 * and Unicode characters overlap in number, so the same code can mean a key or a letter.
 */
#include "platform/curses_keys.h"

#include "platform/code_page_437.h"

#include <array>
#include <curses.h>

namespace zentrav {

namespace {

struct ExtendedKey {
    int cursesKey; // KEY_ constant
    int scanCode;  // second code of the key
};

// The keypad's corner and centre keys act as the cursor keys printed on them.
constexpr std::array<ExtendedKey, 18> EXTENDED_KEYS = {{
    {KEY_F(11), SCAN_CODE_F11},
    {KEY_F(12), SCAN_CODE_F12},
    {KEY_BTAB, SCAN_CODE_SHIFT_TAB},
    {KEY_HOME, SCAN_CODE_HOME},
    {KEY_A1, SCAN_CODE_HOME},
    {KEY_UP, SCAN_CODE_UP},
    {KEY_PPAGE, SCAN_CODE_PAGE_UP},
    {KEY_A3, SCAN_CODE_PAGE_UP},
    {KEY_LEFT, SCAN_CODE_LEFT},
    {KEY_B2, SCAN_CODE_CENTRE},
    {KEY_RIGHT, SCAN_CODE_RIGHT},
    {KEY_END, SCAN_CODE_END},
    {KEY_C1, SCAN_CODE_END},
    {KEY_DOWN, SCAN_CODE_DOWN},
    {KEY_NPAGE, SCAN_CODE_PAGE_DOWN},
    {KEY_C3, SCAN_CODE_PAGE_DOWN},
    {KEY_IC, SCAN_CODE_INSERT},
    {KEY_DC, SCAN_CODE_DELETE},
}};

constexpr int ENTER = 13;
constexpr int BACKSPACE = 8;
constexpr int DELETE_CHARACTER = 127;

} // namespace

std::vector<int> mapCursesKey(int code, bool functionKey) {
    if (functionKey) {
        // F1 to F10 have consecutive scan codes, so F3 gives 59 + 2 = 61; F11 would come out as 69
        // instead of 133, hence its table entry.
        if (code >= KEY_F(1) && code <= KEY_F(10)) {
            return {0, SCAN_CODE_F1 + (code - KEY_F(1))};
        }
        if (code == KEY_ENTER) {
            return {ENTER};
        }
        if (code == KEY_BACKSPACE) {
            return {BACKSPACE};
        }
        for (const ExtendedKey& key : EXTENDED_KEYS) {
            if (key.cursesKey == code) {
                return {0, key.scanCode};
            }
        }
        return {};
    }
    switch (code) {
    case '\r':
    case '\n':
        return {ENTER};
    case BACKSPACE:
    case DELETE_CHARACTER:
        return {BACKSPACE};
    default:
        break;
    }
    if (code <= 0) {
        // Ctrl-@ would read as the first half of a function key.
        return {};
    }
    // Control codes not caught above, such as Tab (9) and Esc (27), also pass unchanged here.
    if (code < 0x80) {
        return {code};
    }
    const std::uint8_t byte = unicodeToCp437(static_cast<char32_t>(code));
    // A 0 must not be passed on, since it announces a scan code; é (U+00E9) gives 130.
    if (byte == 0) {
        return {};
    }
    return {byte};
}

} // namespace zentrav
