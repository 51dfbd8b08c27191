#pragma once
// The numbered ERROR/WARNING window: every problem found during job set-up
// or translation is reported here as one of 35 numbered messages with two
// inserted texts. Reporting never stops anything; the caller decides what
// to do next. A negative problemCount mutes the window.

#include "shell/shell_state.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zentrav {

constexpr int MESSAGE_COUNT = 35;

// The text of message number with its inserts, cut to 79 characters.
std::string composeMessage(int number, std::string_view insertA, std::string_view insertB);
// The colour message number is shown in.
std::uint8_t messageColour(int number);
// Composes message number and shows it in the error window.
void reportMessage(ShellState& shell, int number, std::string_view insertA, std::string_view insertB);
// Shows one composed text, numbered, in the error window.
void showMessage(ShellState& shell, std::string_view text, std::uint8_t colour);

} // namespace zentrav
