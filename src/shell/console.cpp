#include "shell/console.h"

#include "shell/shell_state.h"

#include <array>
#include <string>
#include <vector>

namespace zentrav {

namespace {

// A window's rectangle in screen columns and rows, inclusive.
struct WindowRectangle {
    int left = 1;
    int top = 1;
    int right = SCREEN_COLUMNS;
    int bottom = SCREEN_ROWS - 1;
};

// Windows 1 to 5 (index 0 unused). Screen row 25 belongs to no window.
constexpr std::array<WindowRectangle, 6> WINDOWS{{
    {1, 1, 80, 24},
    {1, 1, 80, 24},
    {1, 1, 80, 13},
    {1, 14, 40, 24},
    {41, 14, 80, 24},
    {1, 24, 40, 24},
}};

constexpr std::size_t MAX_WRITE_LENGTH = 79;
constexpr int BACKSPACE_KEY = 8;
constexpr int DELETE_KEY = 127; // what many terminals send for Backspace
constexpr int LINE_FEED_KEY = 10;
constexpr int ENTER_KEY = 13;
constexpr int ESCAPE_KEY = 27;
constexpr int EXTENDED_KEY_PREFIX = 0;
constexpr int FIRST_PRINTABLE_KEY = 32;

const WindowRectangle& rectangle(const Console& console) {
    return WINDOWS[static_cast<std::size_t>(console.window)];
}

int windowWidth(const WindowRectangle& window) {
    return window.right - window.left + 1;
}
int windowHeight(const WindowRectangle& window) {
    return window.bottom - window.top + 1;
}

// Moves every row of the window up by one and blanks its last row.
void scrollUp(Console& console) {
    const WindowRectangle& window = rectangle(console);
    for (int row = window.top; row < window.bottom; ++row) {
        for (int column = window.left; column <= window.right; ++column) {
            console.screen.at(column, row) = console.screen.at(column, row + 1);
        }
    }
    for (int column = window.left; column <= window.right; ++column) {
        console.screen.at(column, window.bottom) = {' ', console.colour};
    }
}

// Moves the cursor to the next row, scrolling on the last one.
void nextRow(Console& console) {
    console.cursorColumn = 1;
    if (console.cursorRow < windowHeight(rectangle(console))) {
        ++console.cursorRow;
    } else {
        scrollUp(console);
    }
}

// Writes one character at the cursor and advances it. As on the text-mode
// console, the cursor wraps as soon as the last column of a row is written,
// and writing the last cell of the window scrolls it.
void putCharacter(Console& console, char character) {
    const WindowRectangle& window = rectangle(console);
    console.screen.at(window.left + console.cursorColumn - 1,
                      window.top + console.cursorRow - 1) = {static_cast<std::uint8_t>(character),
                                                             console.colour};
    if (console.cursorColumn < windowWidth(window)) {
        ++console.cursorColumn;
    } else {
        nextRow(console);
    }
}

// Moves the cursor to column, row of the selected window; a position outside
// the window leaves the cursor where it is, as the text-mode console does.
void moveCursor(Console& console, int column, int row) {
    const WindowRectangle& window = rectangle(console);
    if (column < 1 || column > windowWidth(window) || row < 1 || row > windowHeight(window)) {
        return;
    }
    console.cursorColumn = column;
    console.cursorRow = row;
}

} // namespace

void selectWindow(Console& console, int number) {
    console.window = number >= 1 && number <= 5 ? number : 1;
    console.cursorColumn = 1;
    console.cursorRow = 1;
}

void writeAt(Console& console,
             std::string_view text,
             std::uint8_t colour,
             int column,
             int row,
             std::uint8_t colourAfter) {
    setColour(console, colour);
    moveCursor(console, column, row);
    writeText(console, text.substr(0, MAX_WRITE_LENGTH));
    clearToEndOfLine(console);
    setColour(console, colourAfter);
}

void writeText(Console& console, std::string_view text) {
    for (const char character : text) {
        putCharacter(console, character);
    }
}

void setColour(Console& console, std::uint8_t colour) {
    console.colour = colour;
}

void endLine(Console& console) {
    nextRow(console);
}

void clearWindow(Console& console) {
    const WindowRectangle& window = rectangle(console);
    for (int row = window.top; row <= window.bottom; ++row) {
        for (int column = window.left; column <= window.right; ++column) {
            console.screen.at(column, row) = {' ', console.colour};
        }
    }
    console.cursorColumn = 1;
    console.cursorRow = 1;
}

void clearToEndOfLine(Console& console) {
    const WindowRectangle& window = rectangle(console);
    const int row = window.top + console.cursorRow - 1;
    for (int column = window.left + console.cursorColumn - 1; column <= window.right; ++column) {
        console.screen.at(column, row) = {' ', console.colour};
    }
}

void refreshScreen(Console& console) {
    const WindowRectangle& window = rectangle(console);
    console.screen.cursorColumn = window.left + console.cursorColumn - 1;
    console.screen.cursorRow = window.top + console.cursorRow - 1;
    console.terminal.show(console.screen);
}

int readKeyUpper(Console& console) {
    refreshScreen(console);
    const int key = console.terminal.readKey();
    return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
}

int readKeyPress(Console& console) {
    const int key = readKeyUpper(console);
    if (key == EXTENDED_KEY_PREFIX) {
        console.terminal.readKey(); // the scan code of a function or cursor key
    }
    return key;
}

void discardTypedKeys(Console& console) {
    console.terminal.discardTypedKeys();
}

std::optional<std::string> readLine(Console& console, std::size_t maxLength) {
    // Each typed character sits one cell after the one before it in the
    // window, so its place is the start cell plus its index; a scroll of the
    // window while echoing moves the start up one row.
    const int width = windowWidth(rectangle(console));
    const int height = windowHeight(rectangle(console));
    int startCell = (console.cursorRow - 1) * width + (console.cursorColumn - 1);
    std::string line;
    const auto eraseLast = [&] {
        line.pop_back();
        const int cell = startCell + static_cast<int>(line.size());
        if (cell >= 0) { // still inside the window
            moveCursor(console, cell % width + 1, cell / width + 1);
            putCharacter(console, ' ');
            moveCursor(console, cell % width + 1, cell / width + 1);
        }
    };
    for (;;) {
        refreshScreen(console);
        const int key = console.terminal.readKey();
        if (key == ENTER_KEY || key == LINE_FEED_KEY) {
            endLine(console);
            return line;
        }
        if (key == EXTENDED_KEY_PREFIX) {
            console.terminal.readKey(); // the scan code of a function or cursor key
        } else if (key == BACKSPACE_KEY || key == DELETE_KEY) {
            if (!line.empty()) {
                eraseLast();
            }
        } else if (key == ESCAPE_KEY) {
            while (!line.empty()) {
                eraseLast();
            }
            return std::nullopt;
        } else if (key >= FIRST_PRINTABLE_KEY && line.size() < maxLength) {
            if (console.cursorColumn == width && console.cursorRow == height) {
                startCell -= width; // this character scrolls the window up
            }
            putCharacter(console, static_cast<char>(key));
            line.push_back(static_cast<char>(key));
        }
    }
}

// ===  Listing and deleting files by pattern

namespace {

constexpr std::size_t MAX_ANSWER_LENGTH = 79;
constexpr std::size_t MAX_LISTED_NAME_LENGTH = 39; // one row of window 3, never wrapping
constexpr int LISTING_WINDOW = 3;
constexpr int FIRST_PAGE_LINE = 2; // below the "Directory - " line
constexpr int PROMPT_LINE = 9;     // "Press any key to continue. . ."
constexpr std::string_view CONTINUE_PROMPT = "Press any key to continue. . .";
constexpr std::string_view DIRECTORY_SEPARATORS = "\\/:";

bool isDirectorySeparator(char character) {
    return DIRECTORY_SEPARATORS.find(character) != std::string_view::npos;
}

void waitForContinue(ShellState& shell) {
    writeAt(shell.console, CONTINUE_PROMPT, LIGHT_RED, 1, PROMPT_LINE, WHITE);
    readKeyPress(shell.console);
    clearWindow(shell.console);
}

// The drive and/or directory the user typed: a trailing file name is
// dropped; an empty answer, or one with a ":" anywhere but second, is "A:".
std::string directoryOfAnswer(std::string answer) {
    while (!answer.empty() && !isDirectorySeparator(answer.back())) {
        answer.pop_back();
    }
    for (std::size_t i = 0; i < answer.size(); ++i) {
        if (answer[i] == ':' && i != 1) {
            return "A:";
        }
    }
    return answer.empty() ? "A:" : answer;
}

void listFiles(ShellState& shell, std::string_view pattern) {
    Console& console = shell.console;
    selectWindow(console, LISTING_WINDOW);
    clearWindow(console);
    int pageLine = FIRST_PAGE_LINE;
    writeAt(console, "Enter the drive and/or path", LIGHT_RED, 1, 1, LIGHT_RED);
    writeAt(console, "containing the file(s): ", LIGHT_RED, 1, 2, WHITE);
    writeText(console, "[A:");
    writeText(console, pattern);
    writeText(console, "] ");
    endLine(console);
    const std::optional<std::string> answer = readLine(console, MAX_ANSWER_LENGTH);
    clearWindow(console);
    if (!answer) {
        return; // Esc: no listing
    }

    const std::string searchPattern = directoryOfAnswer(*answer) + std::string(pattern);
    writeAt(console, "Directory - ", LIGHT_RED, 1, 1, WHITE);
    writeText(console, searchPattern);
    endLine(console);
    const std::vector<std::string> names = shell.files.findFiles(searchPattern);
    if (names.empty()) {
        writeText(console, "No files found.");
        endLine(console);
    }
    for (const std::string& name : names) {
        writeAt(console, std::string_view(name).substr(0, MAX_LISTED_NAME_LENGTH), WHITE, 1,
                pageLine, WHITE);
        ++pageLine;
        if (pageLine == PROMPT_LINE) {
            pageLine = 1;
            waitForContinue(shell);
        }
    }
    if (pageLine != 1) {
        waitForContinue(shell);
    }
}

// A pattern that starts with a drive or a directory separator names its
// own place (the translation's work directory is given by its full path);
// any other is looked for under the default prefix.
std::string placedPattern(const ShellState& shell, std::string_view pattern) {
    const bool hasDrive = pattern.size() >= 2 && pattern[1] == ':';
    const bool isAbsolute = !pattern.empty() && (pattern[0] == '\\' || pattern[0] == '/');
    if (hasDrive || isAbsolute) {
        return std::string(pattern);
    }
    return shell.defaultPrefix + std::string(pattern);
}

void deleteFiles(ShellState& shell, std::string_view pattern) {
    const std::string searchPattern = placedPattern(shell, pattern);
    std::size_t directoryLength = 0;
    for (std::size_t i = 0; i < searchPattern.size(); ++i) {
        if (isDirectorySeparator(searchPattern[i])) {
            directoryLength = i + 1;
        }
    }
    const std::string directory = searchPattern.substr(0, directoryLength);
    for (const std::string& name : shell.files.findFiles(searchPattern)) {
        shell.files.remove(directory + name); // a file that cannot be deleted stays
    }
}

} // namespace

void listOrDeleteFiles(ShellState& shell, char mode, std::string_view pattern) {
    if (mode == 'D') {
        listFiles(shell, pattern);
    } else if (mode == 'E') {
        deleteFiles(shell, pattern);
    }
}

} // namespace zentrav
