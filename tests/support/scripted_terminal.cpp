/*
 * Plays a queue of key codes to the code under test and keeps the screen last shown for the test
 * to inspect. A script is split into single codes at the back of keys_; readKey takes them from
 * the front, and discardTypedKeys drops those marked as typed ahead. Rows and columns count from
 * 1.
 */
#include "support/scripted_terminal.h"

namespace zentrav {

ScriptStep::ScriptStep(std::string_view text) {
    codes.reserve(text.size());
    for (const char character : text) {
        // Through unsigned char, so characters above 127 give 128 to 255 instead of negative codes
        // where char is signed.
        codes.push_back(static_cast<unsigned char>(character));
    }
}

ScriptStep extendedKey(int scanCode) {
    ScriptStep step(0);
    step.codes.push_back(scanCode);
    return step;
}

ScriptStep typedAhead(std::string_view text) {
    ScriptStep step(text);
    step.typedAhead = true;
    return step;
}

void ScriptedTerminal::script(std::initializer_list<ScriptStep> steps) {
    for (const ScriptStep& step : steps) {
        script(step);
    }
}

void ScriptedTerminal::script(const ScriptStep& step) {
    for (const int code : step.codes) {
        keys_.push_back({code, step.typedAhead});
    }
}

void ScriptedTerminal::show(const Screen& screen) {
    shown_ = screen;
    ++showCount_;
}

int ScriptedTerminal::readKey() {
    // Running out throws instead of waiting, so a test that wants one key too many ends with the
    // screen it stood on.
    if (keys_.empty()) {
        throw ScriptExhausted("the key script ran out after " + std::to_string(keysRead_) +
                              " keys; the screen was:\n" + text());
    }
    const int key = keys_.front().code;
    keys_.pop_front();
    ++keysRead_;
    return key;
}

void ScriptedTerminal::discardTypedKeys() {
    // Stops at the first key not typed ahead: with "AB" typed ahead, then "C", then "D" typed
    // ahead, A and B go and D stays behind C.
    while (!keys_.empty() && keys_.front().typedAhead) {
        keys_.pop_front();
        ++keysDiscarded_;
    }
}

std::string ScriptedTerminal::text() const {
    return screenText(shown_);
}

std::string ScriptedTerminal::row(int n) const {
    return screenRow(shown_, n);
}

char ScriptedTerminal::character(int column, int row) const {
    return static_cast<char>(shown_.at(column, row).character);
}

std::uint8_t ScriptedTerminal::colour(int column, int row) const {
    return shown_.at(column, row).colour;
}

std::string screenRow(const Screen& screen, int n) {
    std::string text(SCREEN_COLUMNS, ' ');
    for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
        text[static_cast<std::size_t>(column - 1)] =
            static_cast<char>(screen.at(column, n).character);
    }
    return text;
}

std::string screenText(const Screen& screen) {
    std::string text;
    text.reserve(SCREEN_ROWS * (SCREEN_COLUMNS + 1));
    for (int n = 1; n <= SCREEN_ROWS; ++n) {
        if (n > 1) {
            text.push_back('\n');
        }
        text += screenRow(screen, n);
    }
    return text;
}

std::string screenRegion(const Screen& screen, int left, int top, int right, int bottom) {
    std::string text;
    for (int n = top; n <= bottom; ++n) {
        if (n > top) {
            text.push_back('\n');
        }
        std::string line = screenRow(screen, n).substr(static_cast<std::size_t>(left - 1),
                                                       static_cast<std::size_t>(right - left + 1));
        // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
        // is erased and an empty row remains.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line;
    }
    return text;
}

} // namespace zentrav
