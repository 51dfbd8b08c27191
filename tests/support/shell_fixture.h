#pragma once
// The shell as tests build it: a scripted terminal, a file system in memory,
// the console on top of that terminal and the shell state on both. Tests
// script keys and put files before calling the operation they check.

#include "shell/console.h"
#include "shell/shell_state.h"
#include "support/memory_files.h"
#include "support/scripted_terminal.h"

namespace zentrav {

struct ShellFixture {
    ScriptedTerminal terminal;
    MemoryFiles files;
    Console console{.terminal = terminal};
    ShellState shell{.console = console, .files = files};
};

} // namespace zentrav
