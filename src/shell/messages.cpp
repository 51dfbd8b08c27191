/*
 * Turns a message number and two inserts into one text and writes it, numbered and wrapped, into
 * the error window. reportMessage composes the text, hands it to the echo callback if one is set,
 * and passes it to showMessage for the window work. Both depend on problemCount, which numbers the
 * entries and mutes the window when negative. messageRow persists between calls, so each new entry
 * starts below the previous one until the bottom row is reached and line ends scroll the window
 * instead.
 */
#include "shell/messages.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <string>

namespace zentrav {

namespace {

// One numbered message: its text with "{A}" and "{B}" where the two inserts
// go, and the colour it is shown in (light green for the notices about the
// user's names and entries, light red for faults in the data).
struct MessageTemplate {
    std::string_view text;
    std::uint8_t colour = LIGHT_RED;
};

// A message's number is its position here, counted from 1, so moving an entry renumbers it for the
// callers. "Temporary file space unavailable" has to stay ninth to match
// MESSAGE_WORK_FILES_FAILED.
constexpr MessageTemplate MESSAGES[] = {
    {"Array ({A}) has dimension errors", LIGHT_RED},
    {"Array ({A}) not found for {B}", LIGHT_RED},
    {"Array data error", LIGHT_RED},
    {"Array name exceeds 8 characters ({A})", LIGHT_RED},
    {"Invalid command entry ({A})", LIGHT_GREEN},
    {"Level referenced exceeds limit ({A})", LIGHT_GREEN},
    {"{A} array name incorrect", LIGHT_RED},
    {"Spline typecode incorrect", LIGHT_RED},
    {"Temporary file space unavailable", LIGHT_RED},
    {"Undefined view referenced ({A})", LIGHT_RED},
    {"View definitions exceed 100 ({A})", LIGHT_RED},
    {"Unable to read FTEXT file ({A})", LIGHT_RED},
    {"File {A} not found", LIGHT_GREEN},
    {"Unable to open {A}", LIGHT_GREEN},
    {"Unable to access default drive {A}", LIGHT_GREEN},
    {"{A} {B}", LIGHT_GREEN},
    {"Block nesting depth exceeds 40 ({A})", LIGHT_RED},
    {"Group code {B} read: {A} expected", LIGHT_RED},
    {"Insert with undefined block name ({A})", LIGHT_RED},
    {"Invalid entity ({A}) in block {B}", LIGHT_GREEN},
    {"Invalid entity ({A}) in Entity Section", LIGHT_GREEN},
    {"Invalid {A} code read ({B})", LIGHT_RED},
    {"Polyline and/or Attributes nested", LIGHT_RED},
    {"Seqend without a beginning entity", LIGHT_GREEN},
    {"Undefined layer referenced ({A})", LIGHT_GREEN},
    {"Unable to open block file ({A})", LIGHT_RED},
    {"{B} read: {A} expected", LIGHT_RED},
    {"Unable to write block file ({A})", LIGHT_RED},
    {"Layer definitions exceed 256 ({A})", LIGHT_GREEN},
    {"Unable to open dimension file ({A})", LIGHT_RED},
    {"Illegal {A} path given: {B}", LIGHT_GREEN},
    {"No file name specified: {A}", LIGHT_GREEN},
    {"View {A} not translatable into ECS", LIGHT_GREEN},
    {"Duplicate block file ({A})", LIGHT_RED},
    {"TEXT entity exceeds 10 lines", LIGHT_GREEN},
    {"Characters not in code page 437 written as ? ({A})", LIGHT_GREEN},
};
// Stops the build when an entry is added without raising MESSAGE_COUNT, the bound isMessageNumber
// tests against. It does not notice two entries that changed places.
static_assert(std::size(MESSAGES) == MESSAGE_COUNT);

constexpr std::size_t MAX_TEXT_LENGTH = 79;
constexpr int ERROR_WINDOW = 4;
constexpr int LAST_MESSAGE_ROW = 11;
// Window 4 is 40 columns wide; column 40 is never written, so no row of a
// message wraps by itself.
constexpr int MESSAGE_COLUMNS = 39;

bool isMessageNumber(int number) {
    return number >= 1 && number <= MESSAGE_COUNT;
}

// number must have passed isMessageNumber: nothing is checked here, and 0 would become a huge
// index.
const MessageTemplate& messageTemplate(int number) {
    return MESSAGES[static_cast<std::size_t>(number - 1)];
}

// The next row of the error window for a continuation or the next message;
// on the last row the line end scrolls the window instead.
void advanceMessageRow(ShellState& shell) {
    if (shell.messageRow == LAST_MESSAGE_ROW) {
        endLine(shell.console);
    } else {
        ++shell.messageRow;
    }
}

} // namespace

std::string composeMessage(int number, std::string_view insertA, std::string_view insertB) {
    if (!isMessageNumber(number)) {
        return {};
    }
    const std::string_view text = messageTemplate(number).text;
    std::string message;
    // Only the template is scanned. Inserts go straight to the result, so an insert that itself
    // contains "{B}" is shown literally.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, "{A}") == 0 || text.compare(i, 3, "{B}") == 0) {
            message += (text[i + 1] == 'A' ? insertA : insertB).substr(0, MAX_TEXT_LENGTH);
            // Skips two of the placeholder's three characters; the loop's own step takes the
            // third.
            i += 2;
        } else {
            message.push_back(text[i]);
        }
    }
    // The minimum matters because resize would otherwise pad a shorter message with zero
    // characters up to 79.
    message.resize(std::min(message.size(), MAX_TEXT_LENGTH));
    return message;
}

std::uint8_t messageColour(int number) {
    return isMessageNumber(number) ? messageTemplate(number).colour : std::uint8_t{LIGHT_RED};
}

void reportMessage(ShellState& shell,
                   int number,
                   std::string_view insertA,
                   std::string_view insertB) {
    assert(isMessageNumber(number));
    if (!isMessageNumber(number)) {
        return;
    }
    // Noted here because showMessage returns at once while the window is muted, which would leave
    // no trace of the failure.
    if (shell.problemCount < 0 && number == MESSAGE_WORK_FILES_FAILED) {
        shell.workFilesFailedUnseen = true;
    }
    const std::string text = composeMessage(number, insertA, insertB);
    // The echo runs before showMessage raises problemCount, so the callback still sees the count
    // without this message.
    if (shell.problemCount >= 0 && shell.messageEcho) {
        shell.messageEcho(number, text);
    }
    showMessage(shell, text, messageColour(number));
}

void showMessage(ShellState& shell, std::string_view text, std::uint8_t colour) {
    if (shell.problemCount < 0) {
        return;
    }
    Console& console = shell.console;
    selectWindow(console, ERROR_WINDOW);
    // Raised before the label is built, so the first entry reads "1. ". showJobSummary later takes
    // a count of 0 to mean that no problems occurred.
    ++shell.problemCount;
    const std::string label = std::to_string(shell.problemCount) + ". ";
    const int indent = static_cast<int>(label.size());
    writeAt(console, label, WHITE, 1, shell.messageRow, WHITE);

    // The label takes its columns from the text: "3. " leaves 36 of the 39 columns, "12. " leaves
    // 35. Even a ten-digit count leaves 27, so the width stays positive.
    const std::size_t width = static_cast<std::size_t>(MESSAGE_COLUMNS - indent);
    std::string_view remaining = text;
    if (remaining.size() <= width) {
        writeAt(console, remaining, colour, indent + 1, shell.messageRow, colour);
    } else {
        while (remaining.size() > width) {
            // Break after the last blank within the width, or hard at the width.
            const std::size_t blank = remaining.substr(0, width).rfind(' ');
            // The blank stays at the end of the finished row, so the next row begins with a word.
            // With the last blank at index 30, 31 characters are written. The length is at least
            // 1, so the loop always advances, and at most the width, so some text is left for the
            // final row.
            const std::size_t breakLength = blank == std::string_view::npos ? width : blank + 1;
            writeAt(console, remaining.substr(0, breakLength), colour, indent + 1, shell.messageRow,
                    colour);
            advanceMessageRow(shell);
            remaining.remove_prefix(breakLength);
        }
        writeAt(console,
                std::string(static_cast<std::size_t>(indent), ' ') + std::string(remaining), colour,
                1, shell.messageRow, colour);
    }
    endLine(console);
    // On the last row endLine has already scrolled the window, so the next entry uses the same row
    // again.
    if (shell.messageRow != LAST_MESSAGE_ROW) {
        ++shell.messageRow;
    }
}

} // namespace zentrav
