#pragma once
// The program's outermost loop: the command line's request and names, the
// main menu, one translation job per pass (job set-up, one translator, the
// summary), the drawing-by-drawing progress of a wildcard batch, and the
// exit that removes the options file.

#include "shell/shell_state.h"

#include <string>
#include <vector>

namespace zentrav {

// Fills menuChoice, jobCounter, sourceName and targetName from the command
// line's parameters: joined with "/", blanks removed, split at "/" into the
// request letter, the source name and the target name, upper-cased. A
// request other than A or B leaves menuChoice at '?' (the menu is shown) but
// still passes the names on.
void parseCommandLine(ShellState& shell, const std::vector<std::string>& parameters);

// Runs the main loop until the user chooses E. Each job calls one of the
// translators with the source open, the target created and entityCount at
// -1; whatever a translator leaves open is closed afterwards, and a target
// still open when an exception ends the translation is removed as
// incomplete.
void runMainLoop(ShellState& shell, const Translators& translators);

// The whole run: start-up, parseCommandLine, the main loop, then the exit,
// which deletes CTRL.VAR under the default prefix and clears the screen.
// Returns the exit code, 0.
int runShell(ShellState& shell,
             const Translators& translators,
             const std::vector<std::string>& parameters);

} // namespace zentrav
