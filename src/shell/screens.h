#pragma once
// The shell's fixed screens: the main menu offering the two translation
// directions, the "PLEASE NOTE:" screen shown before the first job of a run,
// the one-line title notice at the foot of the lower left quarter, and the
// end-of-job summary with the number of entities translated.

#include "shell/shell_state.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace zentrav {

// The program's one-line notice (window 5 is 40 columns: at most 39 here,
// so the line never scrolls its one-row window).
constexpr std::string_view TITLE_NOTICE = "ZENTRAV 3.1  TARN <-> DXF translator";
static_assert(TITLE_NOTICE.size() <= 39);

// One piece of a fixed screen. A piece with a column is a positioned write
// (the rest of its row is cleared); a piece with column 0 continues at the
// cursor in its colour. endsLine moves the cursor to the next row after it.
struct ScreenPiece {
    std::string_view text;
    int column = 0;                   // 0: directly after the previous piece
    int row = 0;                      // of the selected window; unused with column 0
    std::uint8_t colour = LIGHT_GREY; // colour of the text
    bool endsLine = false;            // a line end follows the text
};

// Writes the pieces in order into the selected window.
void drawScreenPieces(Console& console, std::span<const ScreenPiece> pieces);

// Window 1 cleared, the title notice, the menu; the cursor is left after
// "Your choice: " with white as the colour of later text.
void showMainMenu(ShellState& shell);
// Window 1 cleared, the "PLEASE NOTE:" text; waits for any key.
void showAboutScreen(ShellState& shell);
// Writes the title notice in window 5, then selects window.
void showTitleNotice(ShellState& shell, int window);
// The summary of a completed translation: "No problems encountered." in the
// error window when no message was shown, "Translation complete." and the
// entity count in window 3; waits for any key and returns it. With
// offerPreview, a line names the key P that shows the target's preview.
int showJobSummary(ShellState& shell, bool offerPreview = false);
// The running count of a translation ("Entity count:" and the count at row 3
// of window 3): leaves the console as selecting window 3, writing the label
// in light cyan (clearing the rest of the row), the count in light green
// after it and a line end would, but sets the row's cells at once: this is
// done for every statement or entity, and a character at a time through the
// console it was a tenth of the translation. The count (at most 10 digits)
// always fits the row, so the window never scrolls here. The screen is
// refreshed at every 4096th count.
void showEntityCount(Console& console, std::int32_t count);

} // namespace zentrav
