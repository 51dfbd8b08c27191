#pragma once
// The console: five fixed windows on the 80 x 25 screen, the positioned
// write every screen is composed of, single keys without echo, and one line
// of edited input. Positions are column and row inside the selected window,
// counted from 1.
//
//   1: columns 1-80, rows 1-24   whole screen
//   2: columns 1-80, rows 1-13   translator title, formats, file names
//   3: columns 1-40, rows 14-24  dialogs, prompts, counts, listings
//   4: columns 41-80, rows 14-24 the ERROR/WARNING window
//   5: columns 1-40, row 24      the title notice

#include "platform/screen.h"
#include "platform/terminal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zentrav {

struct ShellState;

struct Console {
    Terminal& terminal;
    Screen screen{};
    int window = 1;                   // the selected window
    std::uint8_t colour = LIGHT_GREY; // colour of plain writes
    int cursorColumn = 1;             // inside the selected window
    int cursorRow = 1;
};

// Any number other than 1..5 selects window 1. The cursor goes to column 1,
// row 1 of the window.
void selectWindow(Console& console, int number);
// Writes at most the first 79 characters of text at column, row of the
// selected window in colour, clears the rest of the row and leaves the
// cursor after the text with colourAfter as the colour of plain writes.
// A position outside the window leaves the cursor where it was.
void writeAt(Console& console,
             std::string_view text,
             std::uint8_t colour,
             int column,
             int row,
             std::uint8_t colourAfter);
// Plain write at the cursor; past the window's right edge it continues on
// the next row. As on the text-mode console, writing a row's last column
// moves the cursor to the next row at once, and writing the window's last
// cell scrolls the window up one row.
void writeText(Console& console, std::string_view text);
void setColour(Console& console, std::uint8_t colour);
// A line end: column 1 of the next row; on the last row the window scrolls up.
void endLine(Console& console);
void clearWindow(Console& console);
void clearToEndOfLine(Console& console);
// Shows the screen on the terminal now.
void refreshScreen(Console& console);
// Shows the screen, waits for a key and returns it with a-z upper-cased.
int readKeyUpper(Console& console);
// Waits for one key press, as readKeyUpper. A function or cursor key is one
// press too: both its codes are read and 0 is returned, so that its second
// code (F7 sends the code of "A", the Up key that of "H") cannot answer the
// next question or type into the next name.
int readKeyPress(Console& console);
// Drops the keys typed while the program worked (during a pass) and not
// read yet; called before a question that follows such work, so that no key
// answers it before it is seen.
void discardTypedKeys(Console& console);
// One line of edited input at the cursor, echoed, up to maxLength characters
// (Backspace edits, function and cursor keys are ignored, further
// characters beyond maxLength too). Enter ends the line and moves the
// cursor to the next row; Esc abandons it: nothing is returned.
std::optional<std::string> readLine(Console& console, std::size_t maxLength);

// Mode 'D': asks in window 3 for a drive and/or path and lists the files
// there matching pattern (such as "*.TRN"), in pages, waiting for a key after
// each; Esc at the question leaves the listing with window 3 cleared. Mode 'E': deletes every file
// matching pattern, under defaultPrefix unless the pattern starts with a drive or a directory
// separator (the translation's work directory is given by its full path); a file that cannot be
// deleted stays, and nothing is shown. Other modes do nothing.
void listOrDeleteFiles(ShellState& shell, char mode, std::string_view pattern);

} // namespace zentrav
