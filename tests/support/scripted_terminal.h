#pragma once
// A terminal for tests: keys come from a script the test writes ("A", then
// "part1", Enter, Esc, a function key as its two codes), and every screen the
// program shows is kept so the test can read its text and colours. A script
// that runs out throws ScriptExhausted, so a test never waits for a key.

#include "platform/screen.h"
#include "platform/terminal.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zentrav {

constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESCAPE = 27;
constexpr int SCAN_F1 = 59; // second code of F1; F2 = 60 ... F10 = 68
constexpr int SCAN_UP = 72;
constexpr int SCAN_LEFT = 75;
constexpr int SCAN_RIGHT = 77;
constexpr int SCAN_DOWN = 80;

// One step of a key script: a text (one key per character), or one key code.
struct ScriptStep {
    ScriptStep(const char* text) : ScriptStep(std::string_view(text)) {}
    ScriptStep(std::string_view text);
    ScriptStep(int code) : codes{code} {}

    std::vector<int> codes;  // key codes in the order readKey returns them
    bool typedAhead = false; // typed while the program worked, before any question
};

// A function or cursor key: the code 0, then its scan code.
ScriptStep extendedKey(int scanCode);
// Keys typed while the program was busy (during a pass), not in answer to a
// question: discardTypedKeys() drops them when they are next in the script;
// otherwise readKey returns them like any other key.
ScriptStep typedAhead(std::string_view text);

// Thrown by readKey when the script has no key left.
struct ScriptExhausted : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ScriptedTerminal : public Terminal {
public:
    ScriptedTerminal() = default;
    ScriptedTerminal(std::initializer_list<ScriptStep> steps) { script(steps); }

    // Appends keys to the script.
    void script(std::initializer_list<ScriptStep> steps);
    void script(const ScriptStep& step);

    void show(const Screen& screen) override;
    // The next scripted key; ScriptExhausted (naming the keys already read
    // and the screen as last shown) when there is none.
    int readKey() override;
    // Drops the typed-ahead keys at the front of the script.
    void discardTypedKeys() override;

    std::size_t keysLeft() const { return keys_.size(); }
    std::size_t keysDiscarded() const { return keysDiscarded_; }
    std::size_t keysRead() const { return keysRead_; }
    int showCount() const { return showCount_; }

    // The screen as last shown (blank before the first show).
    const Screen& screen() const { return shown_; }
    // The 25 rows of 80 characters, joined by '\n'.
    std::string text() const;
    // Row n (1..25), 80 characters.
    std::string row(int n) const;
    char character(int column, int row) const;
    std::uint8_t colour(int column, int row) const;

private:
    struct ScriptedKey {
        int code = 0;
        bool typedAhead = false;
    };
    std::deque<ScriptedKey> keys_;
    std::size_t keysRead_ = 0;
    std::size_t keysDiscarded_ = 0;
    int showCount_ = 0;
    Screen shown_;
};

// The 25 rows of 80 characters of a screen, joined by '\n'.
std::string screenText(const Screen& screen);
// Row n (1..25) of a screen, 80 characters.
std::string screenRow(const Screen& screen, int n);
// The rectangle of screen columns left..right and rows top..bottom, each row
// with its trailing blanks removed, rows joined by '\n' (a window's contents
// as a multi-line literal).
std::string screenRegion(const Screen& screen, int left, int top, int right, int bottom);

} // namespace zentrav
