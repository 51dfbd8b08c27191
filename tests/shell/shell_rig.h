#pragma once
// The shell wired for the tests of the menu, the job set-up and the main
// loop: a scripted terminal that also keeps every screen shown (so a test
// can tell whether a screen appeared at all), the memory file system, and
// one ShellState on both, as the program's main holds them.

#include "shell/console.h"
#include "shell/shell_state.h"
#include "support/memory_files.h"
#include "support/scripted_terminal.h"

#include <string>
#include <string_view>
#include <vector>

namespace zentrav {

class RecordingTerminal : public ScriptedTerminal {
public:
    void show(const Screen& screen) override {
        ScriptedTerminal::show(screen);
        shownTexts_.push_back(screenText(screen));
    }
    // How often marker came onto the screen: shown screens holding it that
    // follow one without it.
    int appearances(std::string_view marker) const {
        int count = 0;
        bool before = false;
        for (const std::string& text : shownTexts_) {
            const bool now = text.find(marker) != std::string::npos;
            if (now && !before) {
                ++count;
            }
            before = now;
        }
        return count;
    }

    int readKey() override {
        screensAtKeys_.push_back(text());
        return ScriptedTerminal::readKey();
    }
    // How many keys were asked for while marker was on the screen (a screen
    // that waits for one key counts once each time it is shown).
    int keysReadOn(std::string_view marker) const {
        int count = 0;
        for (const std::string& text : screensAtKeys_) {
            count += text.find(marker) != std::string::npos ? 1 : 0;
        }
        return count;
    }

private:
    std::vector<std::string> shownTexts_;
    std::vector<std::string> screensAtKeys_; // the screen at each key asked for
};

struct ShellRig {
    RecordingTerminal terminal;
    MemoryFiles files;
    Console console{.terminal = terminal};
    ShellState shell{.console = console, .files = files};

    // The rectangle of screen columns left..right, rows top..bottom as it
    // stands now, each row without its trailing blanks.
    std::string region(int left, int top, int right, int bottom) {
        refreshScreen(console);
        return screenRegion(terminal.screen(), left, top, right, bottom);
    }
    std::string wholeScreen() { return region(1, 1, 80, 25); }
    // The input window (window 2: screen rows 1-13).
    std::string inputWindow() { return region(1, 1, 80, 13); }
    // The lower left window (window 3).
    std::string window3() { return region(1, 14, 40, 24); }
    // The ERROR/WARNING window (window 4).
    std::string errorWindow() { return region(41, 14, 80, 24); }
    // The colour of the cell at screen column, row as it stands now.
    std::uint8_t colourAt(int column, int row) {
        refreshScreen(console);
        return terminal.colour(column, row);
    }
};

} // namespace zentrav
