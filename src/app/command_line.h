#pragma once
// The program's arguments: any leading "--drive X=DIR" options, which map
// drive letters of the drawings' names to host directories, then either the
// interactive request ("A PART1 PART1X", "A/PART1/PART1X", ...) that the
// shell reads, or --help or --version.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zentrav {

enum class CommandMode {
    Interactive,    // the menu, or the job the parameters request
    Help,           // print the usage and the forms, exit 0
    Version,        // print the version, exit 0
    BadCommandLine, // print the problem and the usage line, exit 2
};

struct CommandLine {
    CommandMode mode = CommandMode::Interactive;
    std::map<char, std::string> drives;  // upper-case drive letter -> host directory
    std::vector<std::string> parameters; // request letter, source, target for the shell
    std::string problem;                 // what is wrong with a bad command line
};

constexpr std::string_view USAGE_LINE =
    "usage: zentrav [--drive X=DIR]... [A|B [SOURCE [TARGET]]] | --help | --version";

// arguments are the program's arguments without the program name.
CommandLine readCommandLine(const std::vector<std::string>& arguments);

// The text --help prints: the usage line and what each form does.
std::string helpText();

} // namespace zentrav
