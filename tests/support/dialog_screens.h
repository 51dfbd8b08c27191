#pragma once
// Dialogs as tests see them: a scripted terminal that keeps the screen as it
// stood at each key read, and window 3 (the dialog window, 40 x 11) written
// as a literal of its rows.

#include "support/scripted_terminal.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zentrav {

class KeyScreensTerminal : public ScriptedTerminal {
public:
    int readKey() override {
        screens.push_back(screen());
        return ScriptedTerminal::readKey();
    }
    std::vector<Screen> screens;
};

constexpr int WINDOW_3_ROWS = 11;

// Window 3 as a literal: the given rows, then empty ones up to its 11.
inline std::string window3(std::initializer_list<std::string_view> rows) {
    std::string text;
    int count = 0;
    for (const std::string_view row : rows) {
        text += row;
        text += '\n';
        ++count;
    }
    for (; count < WINDOW_3_ROWS; ++count) {
        text += '\n';
    }
    text.pop_back();
    return text;
}

// Window 3 of a screen.
inline std::string window3Of(const Screen& screen) {
    return screenRegion(screen, 1, 14, 40, 24);
}

} // namespace zentrav
