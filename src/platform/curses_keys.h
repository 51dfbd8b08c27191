#pragma once
// The keyboard as the program knows it: every key press is one or two codes,
// characters as their code page 437 byte (1..255), function and cursor keys
// as 0 followed by their DOS scan code. This turns what ncurses reports into
// those codes.

#include <vector>

namespace zentrav {

// DOS scan codes, the second code of a function or cursor key.
constexpr int SCAN_CODE_F1 = 59; // F2 = 60 ... F10 = 68
constexpr int SCAN_CODE_F11 = 133;
constexpr int SCAN_CODE_F12 = 134;
constexpr int SCAN_CODE_SHIFT_TAB = 15;
constexpr int SCAN_CODE_HOME = 71;
constexpr int SCAN_CODE_UP = 72;
constexpr int SCAN_CODE_PAGE_UP = 73;
constexpr int SCAN_CODE_LEFT = 75;
constexpr int SCAN_CODE_CENTRE = 76;
constexpr int SCAN_CODE_RIGHT = 77;
constexpr int SCAN_CODE_END = 79;
constexpr int SCAN_CODE_DOWN = 80;
constexpr int SCAN_CODE_PAGE_DOWN = 81;
constexpr int SCAN_CODE_INSERT = 82;
constexpr int SCAN_CODE_DELETE = 83;

// The codes of one key as ncurses reported it: code is a KEY_ constant when
// functionKey is set (get_wch gave KEY_CODE_YES), otherwise the Unicode
// character typed. Enter (CR, LF or the keypad's Enter) gives 13, Backspace
// (KEY_BACKSPACE, DEL or Ctrl-H) 8, Esc 27. A key with no DOS code (a
// character outside code page 437, an unknown function key) gives nothing.
std::vector<int> mapCursesKey(int code, bool functionKey);

} // namespace zentrav
