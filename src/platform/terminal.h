#pragma once
// Where the screen is shown and keys come from. The ncurses backend drives a
// real terminal; the scripted backend takes keys from a test and lets the
// test read the screen.

#include "platform/screen.h"

#include <memory>
#include <string>

namespace zentrav {

class Terminal {
public:
    virtual ~Terminal() = default;
    // Shows the screen as it stands now (only what changed is sent).
    virtual void show(const Screen& screen) = 0;
    // Waits for one key and returns its code, 1..255. A function or cursor
    // key arrives as 0 on one call and its DOS scan code on the next
    // (F1 = 59 ... F10 = 68, Up = 72, Left = 75, Right = 77, Down = 80, ...).
    // Throws Interrupted when a signal arrives during the wait.
    virtual int readKey() = 0;
    // Drops the keys typed and not read yet (keys pressed while a pass ran),
    // so that none of them answers the next question unseen.
    virtual void discardTypedKeys() = 0;
    // True when braille cells (ScreenCell::braille) can be shown: the
    // terminal's locale is UTF-8.
    virtual bool showsBraille() const { return false; }
};

// The ncurses backend. Throws std::runtime_error with one clear line when
// the terminal is smaller than 80 x 25; the destructor restores the terminal.
std::unique_ptr<Terminal> makeCursesTerminal();

// The terminal of the scriptable command line: show() and
// discardTypedKeys() do nothing and readKey() throws std::logic_error,
// since no dialog may run there.
std::unique_ptr<Terminal> makeNullTerminal();

} // namespace zentrav
