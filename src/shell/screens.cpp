#include "shell/screens.h"

#include "common/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

namespace zentrav {

namespace {

// The main menu, in the order it is written (window 1). Later pieces on a
// row are written after earlier ones, so a positioned piece clears only what
// lies to its right.
constexpr auto MAIN_MENU = std::to_array<ScreenPiece>({
    {"ZENTRAV ", 8, 5, WHITE},
    {"\\zen-trav\\ ", 0, 0, LIGHT_MAGENTA},
    {"_", 25, 4, LIGHT_MAGENTA},
    {"n ", 28, 5, LIGHT_CYAN},
    {"1: ", 30, 5, WHITE},
    {"a process of transforming CAD data from one", 0, 0, LIGHT_GREY, true},
    {" format into another.", 9, 6, LIGHT_GREY},
    {"2: ", 32, 6, WHITE},
    {"an inexplicable or mysterious transmuting", 0, 0, LIGHT_GREY, true},
    {"         of CAD data.", 0, 0, LIGHT_GREY, true},
    {"ZENTRAV offers:", 8, 10, WHITE},
    {"A - ", 10, 12, LIGHT_GREY},
    {"TARN to DXF translation.", 0, 0, LIGHT_RED},
    {"B - ", 10, 13, LIGHT_GREY},
    {"DXF to TARN translation.", 0, 0, LIGHT_RED},
    {"E - ", 10, 15, LIGHT_GREY},
    {"Exit to DOS.", 0, 0, LIGHT_RED},
    {"Your choice: ", 8, 17, LIGHT_RED},
});

// The head of the about screen (window 1).
constexpr auto ABOUT_HEAD = std::to_array<ScreenPiece>({
    {"ZENTRAV", 37, 1, WHITE},
    {"v", 38, 2, LIGHT_CYAN},
    {"3.1", 40, 2, LIGHT_RED},
    {"PLEASE NOTE:", 3, 4, WHITE},
});

// The sixteen numbered lines of the about screen: line n stands at column 3,
// row n + 5. Lines 10 to 12 are the distribution notice.
constexpr auto ABOUT_LINES = std::to_array<std::string_view>({
    "   ZENTRAV provides a thorough method of translating CAD data between",
    "the TARN and DXF formats.  If a data type is not directly translatable",
    "between the two formats, every attempt is made to preserve the original",
    "shape of the data through the use of approximation and dissection",
    "techniques.  Additionally, each directional translator provides control",
    "features to permit tailoring of the target file to meet the users needs.",
    "These shape preservation techniques and control features are detailed in",
    "the ZENTRAV User Manual.",
    "  ",
    "   This copy of ZENTRAV may be used, copied and distributed freely,",
    "provided that it is distributed complete and unaltered.  It is supplied",
    "as is, without warranty of any kind.",
    "  ",
    "  ",
    "  The TARN and DXF formats used were as defined by VELDAR v6.5 and",
    "AutoCAD Release 10 respectively.",
});
static_assert(ABOUT_LINES.size() == 16);

constexpr int ABOUT_LINE_COLUMN = 3;
constexpr int ABOUT_FIRST_ROW = 6;
constexpr std::string_view ABOUT_PROMPT = " Press any key to continue . . .";
constexpr std::string_view SUMMARY_PROMPT = "Press any key to continue. . .";
constexpr int COUNT_FIELD_WIDTH = 5;

// The entity kinds the translation left out, under the entity count.
constexpr std::string_view DROPPED_LABEL = "Left out: ";
constexpr std::size_t SUMMARY_WIDTH = 39; // window 3 less its last column

// "KIND n, KIND n" in the order first met, cut to width with "..." at its
// end when it is longer.
std::string droppedKindsText(const ShellState& shell, std::size_t width) {
    std::string text;
    for (const auto& [kind, count] : shell.droppedKinds) {
        if (!text.empty()) {
            text += ", ";
        }
        text += kind + " " + std::to_string(count);
    }
    constexpr std::string_view ELLIPSIS = "...";
    if (text.size() > width) {
        text.resize(width - ELLIPSIS.size());
        text += ELLIPSIS;
    }
    return text;
}

// count right-aligned in at least width characters; a count that needs more
// digits widens the field instead of losing them.
std::string rightAligned(std::int32_t count, int width) {
    std::array<char, 16> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), count);
    std::string text(digits.data(), result.ptr);
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    }
    return text;
}

} // namespace

void drawScreenPieces(Console& console, std::span<const ScreenPiece> pieces) {
    for (const ScreenPiece& piece : pieces) {
        if (piece.column > 0) {
            writeAt(console, piece.text, piece.colour, piece.column, piece.row, piece.colour);
        } else {
            setColour(console, piece.colour);
            writeText(console, piece.text);
        }
        if (piece.endsLine) {
            endLine(console);
        }
    }
}

void showTitleNotice(ShellState& shell, int window) {
    selectWindow(shell.console, 5);
    writeAt(shell.console, TITLE_NOTICE, WHITE, 1, 1, WHITE);
    selectWindow(shell.console, window);
}

void showMainMenu(ShellState& shell) {
    selectWindow(shell.console, 1);
    clearWindow(shell.console);
    showTitleNotice(shell, 1);
    drawScreenPieces(shell.console, MAIN_MENU);
    setColour(shell.console, WHITE);
}

void showAboutScreen(ShellState& shell) {
    Console& console = shell.console;
    selectWindow(console, 1);
    clearWindow(console);
    drawScreenPieces(console, ABOUT_HEAD);
    int row = ABOUT_FIRST_ROW;
    for (std::string_view line : ABOUT_LINES) {
        writeAt(console, line, WHITE, ABOUT_LINE_COLUMN, row, WHITE);
        ++row;
    }
    writeAt(console, ABOUT_PROMPT, LIGHT_RED, 1, 24, WHITE);
    readKeyPress(console);
}

int showJobSummary(ShellState& shell, bool offerPreview) {
    Console& console = shell.console;
    if (shell.problemCount == 0) {
        selectWindow(console, 4);
        writeAt(console, "No problems encountered.", LIGHT_MAGENTA, 1, 1, WHITE);
    }
    selectWindow(console, 3);
    clearWindow(console);
    writeAt(console, "Translation complete.", WHITE, 1, 1, WHITE);
    writeAt(console, "Entity count: ", LIGHT_CYAN, 1, 3, LIGHT_GREEN);
    writeText(console, rightAligned(shell.entityCount, COUNT_FIELD_WIDTH));
    if (!shell.droppedKinds.empty()) {
        writeAt(console, DROPPED_LABEL, LIGHT_CYAN, 1, 4, LIGHT_GREEN);
        writeText(console, droppedKindsText(shell, SUMMARY_WIDTH - DROPPED_LABEL.size()));
    }
    writeAt(console, SUMMARY_PROMPT, LIGHT_RED, 1, 5, WHITE);
    if (offerPreview) {
        writeAt(console, "P: a preview of the target", LIGHT_CYAN, 1, 7, WHITE);
    }
    // Keys pressed while the second pass ran would dismiss the summary unseen.
    discardTypedKeys(console);
    return readKeyPress(console);
}

namespace {

// The status line's place: row 3 of window 3, which covers columns 1-40 and
// rows 14-24 of the screen.
constexpr int COUNT_WINDOW = 3;
constexpr int COUNT_WINDOW_ROW = 3;
constexpr int COUNT_SCREEN_ROW = 14 + COUNT_WINDOW_ROW - 1;
constexpr std::size_t COUNT_ROW_WIDTH = 40;
constexpr std::string_view COUNT_LABEL = "Entity count: ";
constexpr std::size_t COUNT_FIELD = 5; // the count right-aligned in 5 columns, or wider
constexpr std::size_t WIDEST_COUNT = 10; // the digits of 2147483647

// The columns a count takes: the field's five, or its digits when it has
// more. One test for a count that fits.
std::size_t countWidth(std::uint32_t count) {
    std::size_t width = COUNT_FIELD;
    for (std::uint32_t bound = 100'000; width < WIDEST_COUNT && count >= bound; bound *= 10) {
        ++width;
    }
    return width;
}

// The row as the label written at column 1 leaves it: the label, and the
// rest of the row cleared, in the label's colour.
constexpr std::array<ScreenCell, COUNT_ROW_WIDTH> countRowTemplate() {
    std::array<ScreenCell, COUNT_ROW_WIDTH> row{};
    for (std::size_t i = 0; i < COUNT_ROW_WIDTH; ++i) {
        row[i] = {i < COUNT_LABEL.size() ? static_cast<std::uint8_t>(COUNT_LABEL[i])
                                         : static_cast<std::uint8_t>(' '),
                  LIGHT_CYAN};
    }
    return row;
}
constexpr std::array<ScreenCell, COUNT_ROW_WIDTH> COUNT_ROW = countRowTemplate();

// The row as a count of each width (5 to 10 columns) leaves it, before its
// digits: the count's columns blank in the count's colour.
using CountRow = std::array<ScreenCell, COUNT_ROW_WIDTH>;
constexpr std::array<CountRow, WIDEST_COUNT - COUNT_FIELD + 1> COUNT_FIELD_ROWS = [] {
    std::array<CountRow, WIDEST_COUNT - COUNT_FIELD + 1> rows{};
    for (std::size_t width = COUNT_FIELD; width <= WIDEST_COUNT; ++width) {
        CountRow& row = rows[width - COUNT_FIELD];
        row = countRowTemplate();
        for (std::size_t i = 0; i < width; ++i) {
            row[COUNT_LABEL.size() + i] = {' ', LIGHT_GREEN};
        }
    }
    return rows;
}();

// The screen goes to the terminal every this many counts.
constexpr std::int32_t COUNT_REFRESH_INTERVAL = 4096;

} // namespace

void showEntityCount(Console& console, std::int32_t count) {
    ScreenCell* const row = &console.screen.at(1, COUNT_SCREEN_ROW);
    ScreenCell* const field = row + COUNT_LABEL.size();
    if (count >= 0) {
        // The count's digits from the right, two at a time, over its
        // columns blanked in its colour. This runs once for every entity.
        auto rest = static_cast<std::uint32_t>(count);
        const std::size_t width = countWidth(rest);
        const CountRow& blank = COUNT_FIELD_ROWS[width - COUNT_FIELD];
        std::copy(blank.begin(), blank.end(), row);
        ScreenCell* cell = field + width;
        const auto put = [&cell](char digit) {
            (--cell)->character = static_cast<std::uint8_t>(digit);
        };
        while (rest >= 100) {
            const std::size_t pair = 2 * (rest % 100);
            rest /= 100;
            put(DIGIT_PAIRS[pair + 1]);
            put(DIGIT_PAIRS[pair]);
        }
        if (rest >= 10) {
            put(DIGIT_PAIRS[2 * rest + 1]);
            put(DIGIT_PAIRS[2 * rest]);
        } else {
            put(static_cast<char>('0' + rest));
        }
    } else {
        std::copy(COUNT_ROW.begin(), COUNT_ROW.end(), row);
        char number[12];
        const char* const end = std::to_chars(number, number + sizeof number, count).ptr;
        const auto length = static_cast<std::size_t>(end - number);
        const std::size_t start = length < COUNT_FIELD ? COUNT_FIELD - length : 0;
        for (std::size_t i = 0; i < start; ++i) {
            field[i] = {' ', LIGHT_GREEN};
        }
        for (std::size_t i = 0; i < length; ++i) {
            field[start + i] = {static_cast<std::uint8_t>(number[i]), LIGHT_GREEN};
        }
    }
    console.window = COUNT_WINDOW;
    console.colour = LIGHT_GREEN;
    console.cursorColumn = 1;
    console.cursorRow = COUNT_WINDOW_ROW + 1;
    if (count % COUNT_REFRESH_INTERVAL == 0) {
        refreshScreen(console);
    }
}

} // namespace zentrav
