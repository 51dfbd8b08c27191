#pragma once
// The 80 x 25 text screen of the program as cells of a character (code page
// 437 byte) and a colour (the 16 text-mode colours by index). The console's
// window model writes into it; a terminal backend shows it.

#include <array>
#include <cstdint>

namespace zentrav {

constexpr int SCREEN_COLUMNS = 80;
constexpr int SCREEN_ROWS = 25;

// Text-mode colour indexes used by the program.
enum Colour : std::uint8_t {
    CYAN = 3,
    LIGHT_GREY = 7,
    LIGHT_GREEN = 10,
    LIGHT_CYAN = 11,
    LIGHT_RED = 12,
    LIGHT_MAGENTA = 13,
    WHITE = 15,
};

struct ScreenCell {
    std::uint8_t character = ' '; // code page 437
    std::uint8_t colour = LIGHT_GREY;
    // The preview's raster: character holds the eight dots of a braille
    // cell (U+2800 plus character), which code page 437 lacks.
    bool braille = false;
};

struct Screen {
    std::array<ScreenCell, SCREEN_COLUMNS * SCREEN_ROWS> cells{};
    int cursorColumn = 1; // 1..80, screen coordinates
    int cursorRow = 1;    // 1..25

    ScreenCell& at(int column, int row) {
        return cells[static_cast<std::size_t>((row - 1) * SCREEN_COLUMNS + (column - 1))];
    }
    const ScreenCell& at(int column, int row) const {
        return cells[static_cast<std::size_t>((row - 1) * SCREEN_COLUMNS + (column - 1))];
    }
};

} // namespace zentrav
