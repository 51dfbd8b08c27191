#pragma once
// The numbered ERROR/WARNING window: every problem found during job set-up
// or translation is reported here as one of 36 numbered messages with two
// inserted texts. Reporting never stops anything; the caller decides what
// to do next. A negative problemCount mutes the window.

#include "shell/shell_state.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zentrav {

constexpr int MESSAGE_COUNT = 36;
// "Temporary file space unavailable": a work file could not be made. Also
// noted while the window is muted (shell.workFilesFailedUnseen).
constexpr int MESSAGE_WORK_FILES_FAILED = 9;

// The text of message number with its inserts, cut to 79 characters.
std::string composeMessage(int number, std::string_view insertA, std::string_view insertB);
// The colour message number is shown in.
std::uint8_t messageColour(int number);
// Composes message number and shows it in the error window; unless the
// window is muted, also passes the number and the text to shell.messageEcho
// when that is set.
void reportMessage(ShellState& shell,
                   int number,
                   std::string_view insertA,
                   std::string_view insertB);
// Shows one composed text in the error window at messageRow, after its label
// (problemCount, then ". "), wrapped at the last blank that fits (or hard at
// the width) with continuation rows indented under the text; on row 11 each
// line end scrolls the window. Leaves window 4 selected. Does nothing while
// problemCount is negative.
void showMessage(ShellState& shell, std::string_view text, std::uint8_t colour);

} // namespace zentrav
