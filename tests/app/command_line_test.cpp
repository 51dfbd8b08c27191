/*
 * Checks how an argument list becomes a CommandLine, and that the help text covers the forms the
 * program offers. A table drives most of it: each row is parsed on its own, its mode is compared
 * first, and the drives and parameters count only where the row expects a usable command line. For
 * a rejected one the test asks just for a non-empty problem text, and a separate test pins the
 * exact wording for a host path. Nothing here opens a file or starts the program.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace zentrav {
namespace {

TEST(ReadCommandLine, SeparatesDriveMappingsOptionsAndTheShellsParameters) {
    using Drives = std::map<char, std::string>;
    using Parameters = std::vector<std::string>;
    // In rows that expect BadCommandLine, drives and parameters stay empty and are not compared,
    // so they say nothing about what the parser leaves there.
    struct Case {
        std::string_view name;
        Parameters arguments;
        CommandMode mode;
        // Keyed by the upper-case letter whatever the case typed: b=/data/cad is expected under
        // 'B'.
        Drives drives;
        // Kept as typed and unsplit: a/part1/part1x stays one lower-case parameter.
        Parameters parameters;
    };
    // Options are read only ahead of the first parameter. So --drive b=/data/cad B gives a mapping
    // and the parameter B, while A --drive B=x gives three parameters and no mapping.
    const Case cases[] = {
        {"nothing", {}, CommandMode::Interactive, {}, {}},
        {"request",
         {"A", "PART1", "PART1X"},
         CommandMode::Interactive,
         {},
         {"A", "PART1", "PART1X"}},
        {"joined request", {"a/part1/part1x"}, CommandMode::Interactive, {}, {"a/part1/part1x"}},
        {"drive",
         {"--drive", "b=/data/cad", "B"},
         CommandMode::Interactive,
         {{'B', "/data/cad"}},
         {"B"}},
        {"drives repeat, the last wins",
         {"--drive", "C=one", "--drive", "D=two", "--drive", "C=three"},
         CommandMode::Interactive,
         {{'C', "three"}, {'D', "two"}},
         {}},
        {"help", {"--help"}, CommandMode::Help, {}, {}},
        {"short help", {"-h"}, CommandMode::Help, {}, {}},
        {"short help with more", {"-h", "A"}, CommandMode::BadCommandLine, {}, {}},
        {"host path on the request form",
         {"A", "/home/me/a", "/home/me/b"},
         CommandMode::BadCommandLine,
         {},
         {}},
        {"host path as the joined request", {"/A/PART1"}, CommandMode::BadCommandLine, {}, {}},
        {"relative names with backslashes",
         {"A", "DWG\\PART1", "OUT\\PART1"},
         CommandMode::Interactive,
         {},
         {"A", "DWG\\PART1", "OUT\\PART1"}},
        {"version", {"--version"}, CommandMode::Version, {}, {}},
        {"help after a drive", {"--drive", "B=x", "--help"}, CommandMode::Help, {{'B', "x"}}, {}},
        {"unknown option", {"--frobnicate"}, CommandMode::BadCommandLine, {}, {}},
        {"scriptable form without a target",
         {"--tarn-to-dxf", "A.TRN"},
         CommandMode::BadCommandLine,
         {},
         {}},
        {"help with more", {"--help", "A"}, CommandMode::BadCommandLine, {}, {}},
        {"drive without mapping", {"--drive"}, CommandMode::BadCommandLine, {}, {}},
        {"drive without directory", {"--drive", "B="}, CommandMode::BadCommandLine, {}, {}},
        {"drive without letter", {"--drive", "=/x"}, CommandMode::BadCommandLine, {}, {}},
        {"drive not a letter", {"--drive", "1=/x"}, CommandMode::BadCommandLine, {}, {}},
        {"drive after the request is a name",
         {"A", "--drive", "B=x"},
         CommandMode::Interactive,
         {},
         {"A", "--drive", "B=x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine commandLine = readCommandLine(c.arguments);
        EXPECT_EQ(commandLine.mode, c.mode);
        // The branch follows the expected mode, not the parsed one, so a row with a wrong mode
        // still has its other results checked.
        if (c.mode == CommandMode::BadCommandLine) {
            EXPECT_FALSE(commandLine.problem.empty());
            continue;
        }
        EXPECT_EQ(commandLine.drives, c.drives);
        EXPECT_EQ(commandLine.parameters, c.parameters);
    }
}

// A host path on the request form says how to write it instead.
TEST(ReadCommandLine, SaysHowToWriteAHostPathOnTheRequestForm) {
    const CommandLine commandLine = readCommandLine({"A", "PART1", "/home/me/b"});
    EXPECT_EQ(commandLine.mode, CommandMode::BadCommandLine);
    // The whole text is compared, so rewording the message means changing it here too. The doubled
    // backslashes are C++ escapes; the user sees \home\me\b.
    EXPECT_EQ(commandLine.problem,
              "/home/me/b: in the form A PART1 PART1X, / separates the request, the source and "
              "the target; write the path as \\home\\me\\b (quoted), or use --tarn-to-dxf or "
              "--dxf-to-tarn with host paths");
}

TEST(HelpText, StartsWithTheUsageLineAndNamesEveryForm) {
    const std::string text = helpText();
    // The added newline makes the usage line the entire first line, not merely a prefix of it.
    EXPECT_TRUE(text.starts_with(std::string(USAGE_LINE) + "\n"));
    for (const char* form :
         {"--drive X=DIR", "zentrav A PART1 PART1X", "--help", "-h", "--version", "--tarn-to-dxf",
          "--dxf-to-tarn", "--jobs N", "--recursive", "--skip-existing", "--report FILE.json",
          "-q, --quiet", "in any case"}) {
        // Searches the text anywhere, in any order, and prints the missing form because the loop
        // gives no other hint of it.
        EXPECT_NE(text.find(form), std::string::npos) << form;
    }
}

} // namespace
} // namespace zentrav
