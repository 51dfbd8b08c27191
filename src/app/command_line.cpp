#include "app/command_line.h"

namespace zentrav {

namespace {

CommandLine badCommandLine(std::string problem) {
    CommandLine commandLine;
    commandLine.mode = CommandMode::BadCommandLine;
    commandLine.problem = std::move(problem);
    return commandLine;
}

char upperCase(char character) {
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A')
                                                : character;
}

} // namespace

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
    CommandLine commandLine;
    std::size_t next = 0;
    // --drive X=DIR, repeatable, before everything else.
    while (next < arguments.size() && arguments[next] == "--drive") {
        if (next + 1 == arguments.size()) {
            return badCommandLine("--drive needs X=DIR");
        }
        const std::string& mapping = arguments[next + 1];
        const char letter = mapping.empty() ? '\0' : upperCase(mapping[0]);
        if (mapping.size() < 3 || letter < 'A' || letter > 'Z' || mapping[1] != '=') {
            return badCommandLine("--drive needs X=DIR, not " + mapping);
        }
        commandLine.drives[letter] = mapping.substr(2);
        next += 2;
    }
    const std::vector<std::string> rest(arguments.begin() + static_cast<std::ptrdiff_t>(next),
                                        arguments.end());
    if (rest.empty() || !rest[0].starts_with("--")) {
        commandLine.parameters = rest;
        return commandLine;
    }
    // A first argument starting with "--" is an option of the program, not
    // a request letter. The scriptable translations are not part of this
    // build, so --tarn-to-dxf and --dxf-to-tarn are unknown options here.
    if (rest.size() == 1 && rest[0] == "--help") {
        commandLine.mode = CommandMode::Help;
        return commandLine;
    }
    if (rest.size() == 1 && rest[0] == "--version") {
        commandLine.mode = CommandMode::Version;
        return commandLine;
    }
    if (rest[0] == "--help" || rest[0] == "--version") {
        return badCommandLine(rest[0] + " takes no further arguments");
    }
    return badCommandLine("unknown option " + rest[0]);
}

std::string helpText() {
    std::string text(USAGE_LINE);
    text += "\n\n"
            "ZENTRAV translates CAD drawings between TARN (.TRN) and DXF (.DXF) in a\n"
            "full-screen text window of 80 x 25 characters.\n\n"
            "  zentrav                  the main menu: A TARN to DXF, B DXF to TARN, E exit\n"
            "  zentrav A PART1 PART1X   translate PART1.TRN into PART1X.DXF (asks the options)\n"
            "  zentrav B PART1 PART1X   translate PART1.DXF into PART1X.TRN\n"
            "  zentrav A                ask for both names; the request may also be written\n"
            "                           A/PART1/PART1X; a missing name is asked for\n"
            "  --drive X=DIR            drive X: stands for the directory DIR (repeatable,\n"
            "                           before everything else); other letters are the\n"
            "                           current directory\n"
            "  --help, --version        this text; the version\n\n"
            "Names are not case-sensitive; \\ and / both separate directories. A * or ?\n"
            "in the source name translates every matching drawing in turn.\n";
    return text;
}

} // namespace zentrav
