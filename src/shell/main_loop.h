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
// translators with the source open, the target created under its temporary
// name and entityCount at -1; whatever a translator leaves open is closed
// afterwards. A completed translation's target is then put in place; a
// cancelled or incomplete one, or one an exception ended, is dropped, and an
// existing target of that name stays as it was.
void runMainLoop(ShellState& shell, const Translators& translators);

// The whole run: start-up, parseCommandLine, the main loop, then the exit,
// which deletes CTRL.VAR under the default prefix and clears the screen.
// Returns the exit code, 0. A run ended by an exception (a failed file, a
// signal) deletes CTRL.VAR too before the exception goes on.
int runShell(ShellState& shell,
             const Translators& translators,
             const std::vector<std::string>& parameters);

} // namespace zentrav
