// The DXF drawing of examples/, FLANGE.DXF (a two-bolt oval flange as a CAD
// program writes it: layers with colours and line types, the plate's outline
// as a closed polyline with half-circle bulges and a thickness, the bore with
// its keyway, the bolt holes, centre lines, a leader with a filled
// arrowhead, a title and notes with diameter and degree signs), is what a
// new user tries first in the DXF-to-TARN direction. With the default
// answers it translates, without a message, into exactly FLANGE.TRN beside
// it; the program itself, run as the README says, writes the same file; and
// that TARN file reads back through the TARN-to-DXF translator with no
// unknown statement. (The other DXF files of the folder are translations of
// its TARN drawings, checked by the examples test.)

#include "app/command_line.h"
#include "dxf_reader/dxf_to_tarn.h"
#include "robustness/translation_check.h"
#include "shell/console.h"
#include "support/memory_files.h"
#include "support/scripted_terminal.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

namespace fs = std::filesystem;

const fs::path EXAMPLES = fs::path(ZENTRAV_SOURCE_DIR) / "examples";

// The entities of FLANGE.DXF as the translator counts them: the polyline's
// header, its four vertices and its SEQEND, the bore's arc, nine lines (the
// keyway, the centre lines and the leader), the two holes, the arrowhead
// and the three texts.
constexpr int FLANGE_ENTITIES = 22;
constexpr int MESSAGE_UNKNOWN_STATEMENT = 5;

std::string fileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Where two texts part: the number of the first line that differs and both
// versions of it, with control and non-ASCII bytes escaped.
std::string firstDifference(const std::string& actual, const std::string& expected) {
    std::size_t start = 0;
    for (long line = 1;; ++line) {
        const std::size_t actualEnd = actual.find('\n', start);
        const std::size_t expectedEnd = expected.find('\n', start);
        const std::string actualLine = actual.substr(start, actualEnd - start);
        const std::string expectedLine = expected.substr(start, expectedEnd - start);
        if (actualLine != expectedLine || actualEnd != expectedEnd) {
            return "line " + std::to_string(line) + ":\n  actual   " + escapedBytes(actualLine) +
                   "\n  expected " + escapedBytes(expectedLine);
        }
        if (actualEnd == std::string::npos) {
            return "no difference";
        }
        start = actualEnd + 1;
    }
}

// The answers a user gives by pressing Enter at every question, as the
// scriptable command line settles them.
DxfImportOptions defaultAnswers() {
    const CommandLine commandLine = readCommandLine({"--dxf-to-tarn", "FLANGE.DXF", "FLANGE.TRN"});
    EXPECT_EQ(commandLine.mode, CommandMode::DxfToTarn);
    return commandLine.translation.dxfToTarn;
}

struct DxfToTarnRun {
    std::string tarn;                // the target's bytes
    std::vector<int> messageNumbers; // the numbered messages, in order
    std::int32_t entityCount = -1;
    std::vector<std::string> files; // every file left, by resolved name
    bool workDirectoriesLeft = false;
};

// Translates dxf in memory as FLANGE.DXF into FLANGE.TRN.
DxfToTarnRun toTarn(const std::string& dxf, const DxfImportOptions& options) {
    ScriptedTerminal terminal;
    MemoryFiles files;
    Console console{.terminal = terminal};
    ShellState shell{.console = console, .files = files};
    DxfToTarnRun run;
    shell.messageEcho = [&run](int number, const std::string&) {
        run.messageNumbers.push_back(number);
    };
    files.putFile("FLANGE.DXF", dxf);
    shell.sourceText.open(files.openRead("FLANGE.DXF"), "FLANGE.DXF");
    shell.targetText.open(files.create("FLANGE.TRN"), "FLANGE.TRN");
    shell.jobCounter = 1;
    translateDxfToTarnWithOptions(shell, options);
    run.tarn = files.fileBytes("FLANGE.TRN").value_or("");
    run.entityCount = shell.entityCount;
    run.files = files.allFiles();
    run.workDirectoriesLeft = !files.workDirectories().empty();
    return run;
}

TEST(DxfExamples, FlangeTranslatesWithTheDefaultAnswersIntoTheTarnFileBesideIt) {
    const std::string expected = fileBytes(EXAMPLES / "FLANGE.TRN");
    ASSERT_FALSE(expected.empty()) << "examples/FLANGE.TRN is missing";
    const DxfToTarnRun run = toTarn(fileBytes(EXAMPLES / "FLANGE.DXF"), defaultAnswers());
    EXPECT_TRUE(run.tarn == expected) << "the translation of FLANGE.DXF differs from FLANGE.TRN at "
                                      << firstDifference(run.tarn, expected);
    EXPECT_EQ(run.messageNumbers, std::vector<int>{});
    EXPECT_EQ(run.entityCount, FLANGE_ENTITIES);
    // Nothing but the drawing and its translation: no block, mesh or options file.
    EXPECT_EQ(run.files, (std::vector<std::string>{"/FLANGE.DXF", "/FLANGE.TRN"}));
    EXPECT_FALSE(run.workDirectoriesLeft);
}

struct ProgramRun {
    int status = -1;
    std::string output; // standard output
    std::string errors; // standard error
};

// Runs the program with arguments in directory.
ProgramRun runProgram(const std::vector<std::string>& arguments, const fs::path& directory) {
    ProgramRun run;
    const pid_t child = fork();
    if (child == 0) {
        const int output =
            open((directory / ".stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errors =
            open((directory / ".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (chdir(directory.c_str()) != 0 || output < 0 || errors < 0) {
            _exit(126);
        }
        dup2(output, STDOUT_FILENO);
        dup2(errors, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(ZENTRAV_BINARY)};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(ZENTRAV_BINARY, argv.data());
        _exit(127);
    }
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    }
    run.output = fileBytes(directory / ".stdout");
    run.errors = fileBytes(directory / ".stderr");
    return run;
}

TEST(DxfExamples, TheProgramWritesTheSameTarnFileFromTheCommandLine) {
    std::string pattern = (fs::temp_directory_path() / "zentrav-dxf-example-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path directory = pattern;
    fs::copy_file(EXAMPLES / "FLANGE.DXF", directory / "FLANGE.DXF");

    const ProgramRun run = runProgram({"--dxf-to-tarn", "FLANGE.DXF", "FLANGE.TRN"}, directory);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output,
              "FLANGE.DXF -> FLANGE.TRN: " + std::to_string(FLANGE_ENTITIES) + " entities\n");
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(fileBytes(directory / "FLANGE.TRN") == fileBytes(EXAMPLES / "FLANGE.TRN"))
        << "the program's FLANGE.TRN differs from examples/FLANGE.TRN at "
        << firstDifference(fileBytes(directory / "FLANGE.TRN"), fileBytes(EXAMPLES / "FLANGE.TRN"));
    fs::remove_all(directory);
}

TEST(DxfExamples, FlangeTarnFileReadsBackWithoutUnknownStatements) {
    const std::string tarn = fileBytes(EXAMPLES / "FLANGE.TRN");
    ASSERT_FALSE(tarn.empty()) << "examples/FLANGE.TRN is missing";
    const CommandLine commandLine = readCommandLine({"--tarn-to-dxf", "FLANGE.TRN", "FLANGE.DXF"});
    ASSERT_EQ(commandLine.mode, CommandMode::TarnToDxf);
    const TranslationRun run = runTranslation(tarn, commandLine.translation.tarnToDxf);
    EXPECT_EQ(
        std::count(run.messageNumbers.begin(), run.messageNumbers.end(), MESSAGE_UNKNOWN_STATEMENT),
        0);
    EXPECT_EQ(translationProblem(run, tarn), "");
}

} // namespace
} // namespace zentrav
