// The scriptable command line as a user meets it: the real program run on
// drawings in a fresh directory, its exit status, its standard output and
// standard error, and what it leaves on disk; and the promise that
// --tarn-to-dxf gives the same DXF file as the interactive dialog answered
// the same way.

#include "app/command_line.h"
#include "dxf_reader/dxf_to_tarn.h"
#include "platform/fatal_io_error.h"
#include "platform/host_files.h"
#include "shell/console.h"
#include "shell/main_loop.h"
#include "shell/messages.h"
#include "support/host_directory.h"
#include "support/scripted_terminal.h"
#include "tarn_reader/tarn_to_dxf.h"
#include "tarn_writer/text_fonts.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

namespace fs = std::filesystem;

// A drawing with something for every answer of the dialog: arcs of the top
// view (arc conversion), a turned view with text (view-dependent text),
// polylines where curves are dissected, a spline (the spline question), a
// leader (its block), text and graphics (the blend question).
constexpr std::string_view BOTH_ROADS_DRAWING =
    "REM A DRAWING FOR BOTH ROADS\r\n"
    "VIEW 2, 0, -1, 0, 1, 0, 0, 0, 0, 1\r\n"
    "LINE 0, 0, 0, 50, 0, 3, 1, 1, 1, 0, 0, 1, 1\r\n"
    "CIRCLE 25, 25, 0, 10, 1, 2, 2, 1, 0, 0, 1, 1\r\n"
    "ARC 25, 25, 1, 15, 30, 150, 1, 3, 2, 2, 0, 0, 1, 1\r\n"
    "ARC 5, 5, 0, 3, 0, 90, 2, 3, 2, 2, 0, 0, 1, 1\r\n"
    "TEXT 5, 55, \"BOTH ROADS\", 0, 2, 1, 1, 4, 3, 1, 0, 0, 1\r\n"
    "TEXT 10, 10, \"TURNED\", 0, 1, 1, 2, 5, 3, 1, 0, 0, 1\r\n"
    "ARRAY NODES[4][3]={0 0 0 10 5 0 20 0 0 30 5 0}\r\n"
    "SPLINE P3, NODES, 4, 6, 4, 1, 0, 0, 1, 1\r\n"
    "ARRAY SQUARE[4][3]={60 0 0 70 0 0 70 10 0 60 10 0}\r\n"
    "POLYGON 0, 0, 4, SQUARE, 7, 4, 1, 0, 0, 1\r\n"
    "LEADER 0, 40, 10, 30, 2, 0, 1, 8, 5, 1, 0, 0, 1\r\n"
    "POINT 40, 40, 2, 9, 5, 0, 0, 1\r\n";

// A small drawing with two problems: an unknown keyword and a level above
// 256.
constexpr std::string_view WARNING_DRAWING = "LINE 0, 0, 0, 10, 10, 0\r\n"
                                             "QUUX 1, 2\r\n"
                                             "CIRCLE 5, 5, 0, 2, 1, 1, 300, 1, 0, 0, 1, 1\r\n"
                                             "ARRAY PTS[2]={1 2 }\r\n";

// Every entry of a directory, by name, in name order.
std::vector<std::string> entries(const fs::path& directory) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// True when no work directory (.zentrav-XXXXXX) is left in directory.
bool noWorkDirectory(const fs::path& directory) {
    for (const std::string& name : entries(directory)) {
        if (name.starts_with(".zentrav-")) {
            return false;
        }
    }
    return true;
}

struct ProgramRun {
    int status = -1;    // exit status; 128 + n after signal n
    std::string output; // standard output
    std::string errors; // standard error
};

// How the program is started, beyond its arguments and directory.
struct StartOptions {
    std::string limitFileSize = ""; // bytes a process may write to one file; "" no limit
    bool closedOutput = false;      // standard output a pipe nobody reads
    bool removedDirectory = false;  // the directory is removed before the program starts
    fs::path outputs = {};          // where .stdout and .stderr go; empty: the directory
                                    // (its parent when it is removed)
};

fs::path outputsOf(const fs::path& directory, const StartOptions& options) {
    if (!options.outputs.empty()) {
        return options.outputs;
    }
    return options.removedDirectory ? directory.parent_path() : directory;
}

// Starts the program with arguments in directory, standard output and
// error into files there (or beside it when the directory goes); returns
// its process id. Signals have their default actions, as from a shell.
pid_t startProgram(const std::vector<std::string>& arguments,
                   const fs::path& directory,
                   const StartOptions& options = {}) {
    const fs::path outputs = outputsOf(directory, options);
    int pipeEnds[2] = {-1, -1};
    if (options.closedOutput && pipe(pipeEnds) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(directory.c_str()) != 0) {
            _exit(126);
        }
        const int output = open((outputs / ".stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errors = open((outputs / ".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(options.closedOutput ? pipeEnds[1] : output, STDOUT_FILENO);
        dup2(errors, STDERR_FILENO);
        if (options.closedOutput) {
            close(pipeEnds[0]);
            close(pipeEnds[1]);
        }
        if (options.removedDirectory && rmdir(directory.c_str()) != 0) {
            _exit(125);
        }
        for (const int signalNumber : {SIGPIPE, SIGXFSZ, SIGINT, SIGTERM, SIGQUIT, SIGHUP}) {
            signal(signalNumber, SIG_DFL);
        }
        const rlimit noCore{0, 0}; // a crash must leave nothing, not even a core file
        setrlimit(RLIMIT_CORE, &noCore);
        if (!options.limitFileSize.empty()) {
            const rlim_t bytes = std::strtoul(options.limitFileSize.c_str(), nullptr, 10);
            const rlimit limit{bytes, bytes};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv{const_cast<char*>(ZENTRAV_BINARY)};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(ZENTRAV_BINARY, argv.data());
        _exit(127);
    }
    if (options.closedOutput) {
        close(pipeEnds[0]); // nobody reads: the program's first line meets a closed pipe
        close(pipeEnds[1]);
    }
    return child;
}

ProgramRun finishProgram(pid_t child, const fs::path& directory, const StartOptions& options = {}) {
    const fs::path outputs = outputsOf(directory, options);
    ProgramRun run;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child) {
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    run.output = readFile(outputs / ".stdout");
    run.errors = readFile(outputs / ".stderr");
    fs::remove(outputs / ".stdout");
    fs::remove(outputs / ".stderr");
    return run;
}

ProgramRun runProgram(const std::vector<std::string>& arguments,
                      const fs::path& directory,
                      const StartOptions& options = {}) {
    return finishProgram(startProgram(arguments, directory, options), directory, options);
}

// Waits for a started program at most seconds; one still running then is
// killed (status 128 + SIGKILL).
ProgramRun finishWithin(pid_t child, const fs::path& directory, int seconds) {
    for (int i = 0; i < seconds * 100; ++i) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            ProgramRun run;
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            run.output = readFile(directory / ".stdout");
            run.errors = readFile(directory / ".stderr");
            fs::remove(directory / ".stdout");
            fs::remove(directory / ".stderr");
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGKILL);
    return finishProgram(child, directory);
}

// The interactive road: the program's shell on a scripted keyboard and the
// host's files, asked for "A PART1 OUT1" as on the command line, in
// directory (the current directory while it runs).
void translateInteractively(const fs::path& directory,
                            const std::vector<ScriptStep>& keys,
                            const std::vector<std::string>& request) {
    const fs::path before = fs::current_path();
    fs::current_path(directory);
    {
        ScriptedTerminal terminal;
        for (const ScriptStep& key : keys) {
            terminal.script(key);
        }
        const std::unique_ptr<HostFiles> files = makeHostFiles();
        Console console{.terminal = terminal};
        ShellState shell{.console = console, .files = *files};
        const Translators translators{.translateTarnToDxf = translateTarnToDxf,
                                      .translateDxfToTarn = translateDxfToTarn};
        try {
            EXPECT_EQ(runShell(shell, translators, request), 0);
        } catch (const ScriptExhausted& exhausted) {
            ADD_FAILURE() << "the dialog wanted more keys: " << exhausted.what();
        }
        EXPECT_EQ(terminal.keysLeft(), 0u) << "keys the dialog did not ask for";
    }
    fs::current_path(before);
}

TEST(ScriptedTranslation, GivesTheSameDxfFileAsTheDialogAnsweredTheSameWay) {
    struct Case {
        std::string_view name;
        std::vector<ScriptStep> keys; // dialog, spline, blend, summary, menu
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"every question answered with Enter",
         {KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER,
          "E"},
         {}},
        {"version C, elevated 2-D, polylines, arcs converted, view text, spline 3, blend B",
         {"C", "2", "Y", "P", "Y", "Y", "N", "3", "B", " ", "E"},
         {"--dxf-version", "C", "--dims", "4", "--polylines", "--arcs-to-segments", "--view-text",
          "--blend", "B", "--spline-segments", "3"}},
        {"version A in 3-D, view drawing, spline 5, blend C",
         {"A", "3", "N", "N", "Y", "5", "C", " ", "E"},
         {"--dxf-version", "A", "--dims", "3", "--view-drawing", "--spline-segments", "5",
          "--blend", "C"}},
        {"version D with lines, arcs converted, blend B",
         {"D", "L", "Y", "N", "N", "2", "B", " ", "E"},
         {"--lines", "--arcs-to-segments", "--spline-segments", "2", "--blend", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryDirectory directory;
        writeFile(directory / "PART1.TRN", BOTH_ROADS_DRAWING);

        translateInteractively(directory.path(), c.keys, {"A", "PART1", "OUT1"});

        std::vector<std::string> arguments{"--tarn-to-dxf"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.insert(arguments.end(), {"PART1.TRN", "OUT2.DXF"});
        const ProgramRun run = runProgram(arguments, directory.path());
        EXPECT_EQ(run.status, STATUS_COMPLETED) << run.errors;

        const std::string dialogFile = readFile(directory / "OUT1.DXF");
        const std::string scriptedFile = readFile(directory / "OUT2.DXF");
        EXPECT_GT(dialogFile.size(), 1000u);
        EXPECT_TRUE(dialogFile == scriptedFile) << "the files differ (" << dialogFile.size()
                                                << " and " << scriptedFile.size() << " bytes)";
        EXPECT_EQ(entries(directory.path()),
                  (std::vector<std::string>{"OUT1.DXF", "OUT2.DXF", "PART1.TRN"}));
    }
}

TEST(ScriptedTranslation, GivesTheSameTarnFileAsTheDialogAnsweredTheSameWay) {
    struct Case {
        std::string_view name;
        std::vector<ScriptStep> keys; // dialog, font, summary, menu
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"every question answered with Enter",
         {KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, " ", "E"},
         {}},
        {"version C, no groups, thickness, remarks, Bold",
         {"C", "N", "Y", "Y", "3", " ", "E"},
         {"--tarn-version", "C", "--no-group", "--remarks", "--font", "3"}},
        {"version A without thickness, S Bold2",
         {"A", "N", "N", "6", " ", "E"},
         {"--tarn-version", "A", "--no-thickness", "--font", "6"}},
    };
    const std::string flange =
        readFile(fs::path(ZENTRAV_SOURCE_DIR) / "examples" / "FLANGE.DXF");
    ASSERT_GT(flange.size(), 1000u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryDirectory directory;
        writeFile(directory / "PART1.DXF", flange);

        translateInteractively(directory.path(), c.keys, {"B", "PART1", "OUT1"});

        std::vector<std::string> arguments{"--dxf-to-tarn"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.insert(arguments.end(), {"PART1.DXF", "OUT2.TRN"});
        const ProgramRun run = runProgram(arguments, directory.path());
        EXPECT_EQ(run.status, STATUS_COMPLETED) << run.errors;

        const std::string dialogFile = readFile(directory / "OUT1.TRN");
        const std::string scriptedFile = readFile(directory / "OUT2.TRN");
        EXPECT_GT(dialogFile.size(), 1000u);
        EXPECT_TRUE(dialogFile == scriptedFile) << "the files differ (" << dialogFile.size()
                                                << " and " << scriptedFile.size() << " bytes)";
        EXPECT_EQ(entries(directory.path()),
                  (std::vector<std::string>{"OUT1.TRN", "OUT2.TRN", "PART1.DXF"}));
    }
}

TEST(ScriptedTranslation, RefusesABinaryDxfFileWithStatusOneAndNoTarget) {
    const TemporaryDirectory directory;
    writeFile(directory / "PART1.DXF",
              std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + std::string("\0\x07SECTION", 9));
    const ProgramRun run = runProgram({"--dxf-to-tarn", "PART1.DXF", "PART1.TRN"}, directory.path());
    EXPECT_EQ(run.status, STATUS_FILE_FAILED);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "zentrav: translation failed: PART1.DXF: a binary DXF file; only DXF "
                          "files in text form are translated\n");
    EXPECT_EQ(entries(directory.path()), std::vector<std::string>{"PART1.DXF"});
}

TEST(ScriptedTranslation, PrintsOneLinePerDrawingAndEveryMessageNumberedOnStandardError) {
    const TemporaryDirectory directory;
    writeFile(directory / "PART1.TRN", WARNING_DRAWING);
    // An older target, whose permissions the new one keeps.
    writeFile(directory / "PART1.DXF", "an older translation\r\n");
    fs::permissions(directory / "PART1.DXF",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const ProgramRun run =
        runProgram({"--tarn-to-dxf", "PART1.TRN", "PART1.DXF"}, directory.path());
    EXPECT_EQ(run.status, STATUS_COMPLETED);
    EXPECT_EQ(run.output, "PART1.TRN -> PART1.DXF: 4 entities\n");
    EXPECT_EQ(run.errors, "PART1.TRN: 5. Invalid command entry (QUUX    )\n"
                          "PART1.TRN: 6. Level referenced exceeds limit (300)\n");
    EXPECT_EQ(fs::status(directory / "PART1.DXF").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const std::string target = readFile(directory / "PART1.DXF");
    EXPECT_TRUE(target.starts_with("  0\r\nSECTION\r\n  2\r\nHEADER\r\n"));
    EXPECT_TRUE(target.ends_with("  0\r\nENDSEC\r\n  0\r\nEOF\r\n"));
    EXPECT_EQ(entries(directory.path()), (std::vector<std::string>{"PART1.DXF", "PART1.TRN"}));
}

TEST(ScriptedTranslation, TranslatesEveryMatchOfAWildcardIntoTheTargetDirectory) {
    const TemporaryDirectory directory;
    fs::create_directory(directory / "dwg");
    fs::create_directory(directory / "out");
    writeFile(directory / "dwg/P1.TRN", "LINE 0, 0, 0, 1, 1, 0\r\n");
    writeFile(directory / "dwg/p2.trn", "POINT 1, 2, 0\r\nPOINT 2, 3, 0\r\n");
    writeFile(directory / "dwg/NOTES.TXT", "not a drawing\r\n");
    const ProgramRun run = runProgram({"--tarn-to-dxf", "dwg/*.trn", "out"}, directory.path());
    EXPECT_EQ(run.status, STATUS_COMPLETED) << run.errors;
    // Every target ends in .DXF, whatever the case of its source's name:
    // the full-screen form appends the extension so too.
    EXPECT_EQ(run.output, "dwg/P1.TRN -> out/P1.DXF: 1 entities\n"
                          "dwg/p2.trn -> out/p2.DXF: 2 entities\n");
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(entries(directory / "out"), (std::vector<std::string>{"P1.DXF", "p2.DXF"}));
    EXPECT_EQ(entries(directory.path()), (std::vector<std::string>{"dwg", "out"}));
}

// The warnings of a batch can be told apart: each line names its drawing.
TEST(ScriptedTranslation, NamesTheSourceOfEveryMessageOfABatch) {
    const TemporaryDirectory directory;
    fs::create_directory(directory / "out");
    writeFile(directory / "A.TRN", "LINE 0, 0, 0, 1, 1, 0\r\nQUUX 1\r\n");
    writeFile(directory / "B.TRN", "SETLEV 0\r\nLINE 0, 0, 0, 1, 1, 0\r\nQQQ\r\n");
    const ProgramRun run = runProgram({"--tarn-to-dxf", "?.TRN", "out"}, directory.path());
    EXPECT_EQ(run.status, STATUS_COMPLETED) << run.errors;
    EXPECT_EQ(run.errors, "A.TRN: 5. Invalid command entry (QUUX    )\n"
                          "B.TRN: 6. Level referenced exceeds limit (0)\n"
                          "B.TRN: 5. Invalid command entry (QQQ     )\n");
    EXPECT_EQ(run.output, "A.TRN -> out/A.DXF: 2 entities\n"
                          "B.TRN -> out/B.DXF: 3 entities\n");
}

// SOURCE and TARGET are host paths: a drive letter given with --drive
// applies to the names inside the drawing, not to them.
TEST(ScriptedTranslation, UsesThePathsAsGivenWhateverTheDriveLetters) {
    const TemporaryDirectory directory;
    fs::create_directory(directory / "elsewhere");
    writeFile(directory / "elsewhere/X.TRN", "POINT 1, 1, 0\r\nPOINT 2, 2, 0\r\n");
    writeFile(directory / "B:X.TRN", "LINE 0, 0, 0, 1, 1, 0\r\n");
    const ProgramRun run = runProgram(
        {"--drive", "B=elsewhere", "--tarn-to-dxf", "B:X.TRN", "B:X.DXF"}, directory.path());
    EXPECT_EQ(run.status, STATUS_COMPLETED) << run.errors;
    EXPECT_EQ(run.output, "B:X.TRN -> B:X.DXF: 1 entities\n");
    EXPECT_EQ(entries(directory.path()),
              (std::vector<std::string>{"B:X.DXF", "B:X.TRN", "elsewhere"}));
    EXPECT_EQ(entries(directory / "elsewhere"), (std::vector<std::string>{"X.TRN"}));
}

// Files of the user's own that are named like the translation's work files
// stay as they are, and so does the CTRL.VAR of a full-screen batch going on
// in the same directory; no work directory is left at the end.
TEST(ScriptedTranslation, LeavesTheUsersFilesAndNoWorkFilesBehind) {
    const TemporaryDirectory directory;
    writeFile(directory / "PART1.TRN", WARNING_DRAWING);
    const std::vector<std::pair<std::string, std::string>> userFiles{
        {"NOTES.TMP", "my notes\n"}, {"PTS.ARR", "my points\n"},
        {"TABLE.TMP", "my table\n"}, {"DIM_BLK.TMP", "my blocks\n"},
        {"OLD.BLK", "my block\n"},   {"CTRL.VAR", "A\r\n2\r\n0\r\nY\r\n1\r\n1\r\nB\r\n3\r\n"},
        {"IO_TEST.DEF", "mine\n"}};
    for (const auto& [name, bytes] : userFiles) {
        writeFile(directory / name, bytes);
    }
    const ProgramRun run =
        runProgram({"--tarn-to-dxf", "PART1.TRN", "PART1.DXF"}, directory.path());
    EXPECT_EQ(run.status, STATUS_COMPLETED) << run.errors;
    for (const auto& [name, bytes] : userFiles) {
        EXPECT_EQ(readFile(directory / name), bytes) << name;
    }
    EXPECT_EQ(entries(directory.path()).size(), userFiles.size() + 2);
}

TEST(ScriptedTranslation, RefusesABadCommandLineWithStatusTwoAndTheUsage) {
    struct Case {
        std::string_view name;
        std::vector<std::string> arguments;
        std::string_view problem; // the first line of standard error
    };
    const Case cases[] = {
        {"no target", {"--tarn-to-dxf", "PART1.TRN"}, "--tarn-to-dxf needs SOURCE and TARGET"},
        {"several sources into a file",
         {"--tarn-to-dxf", "PART1.TRN", "A.DXF", "B.DXF"},
         "TARGET must be a directory when there are several sources: B.DXF"},
        {"unknown option",
         {"--tarn-to-dxf", "--colour", "PART1.TRN", "A.DXF"},
         "unknown option --colour for --tarn-to-dxf"},
        {"option of the other direction",
         {"--tarn-to-dxf", "--remarks", "PART1.TRN", "A.DXF"},
         "unknown option --remarks for --tarn-to-dxf"},
        {"version E",
         {"--tarn-to-dxf", "--dxf-version", "E", "PART1.TRN", "A.DXF"},
         "bad value for --dxf-version: E"},
        {"dims 5", {"--tarn-to-dxf", "--dims=5", "PART1.TRN", "A.DXF"}, "bad value for --dims: 5"},
        {"spline segments 0",
         {"--tarn-to-dxf", "--spline-segments", "0", "PART1.TRN", "A.DXF"},
         "bad value for --spline-segments: 0"},
        {"value missing",
         {"--tarn-to-dxf", "PART1.TRN", "A.DXF", "--blend"},
         "--blend needs a value"},
        {"polylines and lines",
         {"--tarn-to-dxf", "--polylines", "--lines", "PART1.TRN", "A.DXF"},
         "--polylines and --lines exclude each other"},
        {"an option twice",
         {"--tarn-to-dxf", "--view-text", "--view-text", "PART1.TRN", "A.DXF"},
         "--view-text given twice"},
        {"source and target the same file",
         {"--tarn-to-dxf", "PART1.TRN", "./PART1.TRN"},
         "SOURCE and TARGET name the same file: ./PART1.TRN"},
        {"two drawings into one target",
         {"--tarn-to-dxf", "PART1.TRN", "./PART1.TRN", "."},
         "two drawings would be translated into ./PART1.DXF"},
        {"a report over a target not yet made",
         {"--tarn-to-dxf", "--report", "sub/../NEW.DXF", "PART1.TRN", "NEW.DXF"},
         "the report would replace a drawing: sub/../NEW.DXF"},
        {"a report over a target not yet made, through a link",
         {"--tarn-to-dxf", "--report", "link/../NEW.DXF", "PART1.TRN", "deep/NEW.DXF"},
         "the report would replace a drawing: link/../NEW.DXF"},
        {"target a directory", {"--tarn-to-dxf", "PART1.TRN", "."}, "TARGET is a directory: ."},
        {"wildcard into a file",
         {"--tarn-to-dxf", "*.TRN", "ALL.DXF"},
         "TARGET must be a directory when SOURCE holds a wildcard: ALL.DXF"},
        {"wildcard that matches its own targets",
         {"--tarn-to-dxf", "*", "."},
         "SOURCE and TARGET name the same file: ./PART1.DXF"},
        {"wildcard in a directory",
         {"--tarn-to-dxf", "d*/PART1.TRN", "."},
         "a wildcard may stand only in the last part of SOURCE: d*/PART1.TRN"},
        {"bad option of --dxf-to-tarn",
         {"--dxf-to-tarn", "--font", "7", "PART1.DXF", "PART1.TRN"},
         "bad value for --font: 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryDirectory directory;
        writeFile(directory / "PART1.TRN", WARNING_DRAWING);
        writeFile(directory / "PART1.DXF", "an older translation\r\n");
        // A link to a directory one below: its ".." is the directory itself.
        fs::create_directories(directory / "deep/er");
        fs::create_directory_symlink("deep/er", directory / "link");
        const ProgramRun run = runProgram(c.arguments, directory.path());
        EXPECT_EQ(run.status, STATUS_BAD_COMMAND_LINE);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors, "zentrav: " + std::string(c.problem) + "\n" + usageText());
        EXPECT_EQ(entries(directory.path()),
                  (std::vector<std::string>{"PART1.DXF", "PART1.TRN", "deep", "link"}));
        EXPECT_TRUE(fs::is_empty(directory / "deep/er"));
        EXPECT_EQ(readFile(directory / "PART1.DXF"), "an older translation\r\n");
    }
}

// A drawing that cannot be read or a target that cannot be written: status
// 1, one line saying what failed, no partial target, an existing target
// untouched, and nothing else left behind.
TEST(ScriptedTranslation, ReportsAFileThatCannotBeReadOrWrittenWithStatusOne) {
    struct Case {
        std::string_view name;
        std::vector<std::string> arguments;
        std::string limitFileSize; // bytes a process may write to one file; "" no limit
        std::string_view errors;
    };
    // The file-size limit comes with SIGXFSZ at its default action, which
    // would kill a program that does not ignore it.
    const Case cases[] = {
        {"missing source",
         {"--tarn-to-dxf", "MISSING.TRN", "PART1.DXF"},
         "",
         "zentrav: open failed: MISSING.TRN: No such file or directory\n"},
        {"no match for a wildcard",
         {"--tarn-to-dxf", "*.XYZ", "."},
         "",
         "zentrav: no file matches *.XYZ\n"},
        {"target in a missing directory",
         {"--tarn-to-dxf", "PART1.TRN", "nowhere/PART1.DXF"},
         "",
         "zentrav: create failed: nowhere/PART1.DXF: No such file or directory\n"},
        {"disk full while the target is written",
         {"--tarn-to-dxf", "PART1.TRN", "PART1.DXF"},
         "4096",
         "zentrav: write failed: PART1.DXF: File too large\n"},
        {"missing DXF source",
         {"--dxf-to-tarn", "--tarn-version", "C", "MISSING.DXF", "PART1.TRN"},
         "",
         "zentrav: open failed: MISSING.DXF: No such file or directory\n"},
    };
    std::string drawing;
    for (int i = 0; i < 200; ++i) {
        drawing += "CIRCLE " + std::to_string(i) + ", 5, 0, 2, 1, 1, 1, 1, 0, 0, 1, 1\r\n";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryDirectory directory;
        writeFile(directory / "PART1.TRN", drawing);
        writeFile(directory / "PART1.DXF", "an older translation\r\n");
        const ProgramRun run =
            runProgram(c.arguments, directory.path(), {.limitFileSize = c.limitFileSize});
        EXPECT_EQ(run.status, STATUS_FILE_FAILED);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors, c.errors);
        EXPECT_EQ(entries(directory.path()), (std::vector<std::string>{"PART1.DXF", "PART1.TRN"}));
        EXPECT_EQ(readFile(directory / "PART1.DXF"), "an older translation\r\n");
    }
}

// A standard output that nobody reads ends the run at its first line, as
// any failed write does: status 1, one line on standard error, and no work
// directory, temporary file or CTRL.VAR left behind.
TEST(ScriptedTranslation, EndsWithStatusOneWhenStandardOutputIsClosed) {
    const TemporaryDirectory directory;
    fs::create_directory(directory / "a");
    fs::create_directory(directory / "out");
    writeFile(directory / "a/P1.TRN", "LINE 0, 0, 0, 1, 1, 0\r\n");
    writeFile(directory / "a/P2.TRN", "LINE 0, 0, 0, 2, 2, 0\r\n");
    const ProgramRun run =
        runProgram({"--tarn-to-dxf", "a/*.TRN", "out"}, directory.path(), {.closedOutput = true});
    EXPECT_EQ(run.status, STATUS_FILE_FAILED);
    EXPECT_EQ(run.errors, "zentrav: write failed: standard output: Broken pipe\n");
    // The first drawing was complete before its line was written.
    EXPECT_EQ(entries(directory / "out"), std::vector<std::string>{"P1.DXF"});
    EXPECT_EQ(entries(directory / "a"), (std::vector<std::string>{"P1.TRN", "P2.TRN"}));
    EXPECT_EQ(entries(directory.path()), (std::vector<std::string>{"a", "out"}));
}

// Started in a directory it cannot write (here one that no longer exists,
// which no user, root included, can write), a run makes its work files
// beside its target and gives the full translation; a target there too
// cannot be written at all: status 1 and nothing written.
TEST(ScriptedTranslation, NeedsNoWritableCurrentDirectory) {
    const TemporaryDirectory directory;
    fs::create_directory(directory / "work");
    fs::create_directory(directory / "gone");
    writeFile(directory / "work/PART1.TRN", BOTH_ROADS_DRAWING);
    const ProgramRun expected =
        runProgram({"--tarn-to-dxf", "--spline-segments", "2", "PART1.TRN", "EXPECTED.DXF"},
                   directory / "work");
    ASSERT_EQ(expected.status, STATUS_COMPLETED) << expected.errors;

    const ProgramRun run = runProgram({"--tarn-to-dxf", "--spline-segments", "2",
                                       (directory / "work/PART1.TRN").string(),
                                       (directory / "work/PART1.DXF").string()},
                                      directory / "gone", {.removedDirectory = true});
    EXPECT_EQ(run.status, STATUS_COMPLETED) << run.errors;
    // The same messages (message 9 not among them), named after the source as given.
    std::string messages = expected.errors;
    for (std::size_t at = 0; (at = messages.find("PART1.TRN: ", at)) != std::string::npos;) {
        const std::string named = (directory / "work/PART1.TRN").string() + ": ";
        messages.replace(at, 11, named);
        at += named.size();
    }
    EXPECT_EQ(run.errors, messages);
    EXPECT_EQ(readFile(directory / "work/PART1.DXF"), readFile(directory / "work/EXPECTED.DXF"));
    EXPECT_EQ(entries(directory / "work"),
              (std::vector<std::string>{"EXPECTED.DXF", "PART1.DXF", "PART1.TRN"}));

    fs::create_directory(directory / "gone");
    const ProgramRun nowhere =
        runProgram({"--tarn-to-dxf", (directory / "work/PART1.TRN").string(), "LOST.DXF"},
                   directory / "gone", {.removedDirectory = true});
    EXPECT_EQ(nowhere.status, STATUS_FILE_FAILED);
    EXPECT_EQ(nowhere.output, "");
    EXPECT_EQ(nowhere.errors, "zentrav: create failed: LOST.DXF: No such file or directory\n");
    EXPECT_EQ(entries(directory.path()), (std::vector<std::string>{"work"}));
}

// Runs share a directory without disturbing each other: eight at once over
// the same drawings, each with its own answers and target directory, give
// the targets that the same runs give one after the other, and leave
// nothing else behind.
TEST(ScriptedTranslation, RunsAtOnceInOneDirectoryAreIndependent) {
    const TemporaryDirectory directory;
    for (const char* name : {"P1.TRN", "P2.TRN", "P3.TRN"}) {
        writeFile(directory / name, BOTH_ROADS_DRAWING);
    }
    writeFile(directory / "CTRL.VAR", "B\r\n2\r\n0\r\nN\r\n0\r\n0\r\nA\r\n1\r\n");
    const std::vector<std::vector<std::string>> answers{
        {},
        {"--dxf-version", "A"},
        {"--dxf-version", "B", "--lines"},
        {"--dxf-version", "C", "--dims", "3", "--blend", "B"},
        {"--arcs-to-segments", "--spline-segments", "4"},
        {"--view-text", "--view-drawing", "--blend", "C"},
        {"--dxf-version", "B", "--dims", "2", "--arcs-to-segments"},
        {"--polylines", "--spline-segments", "5"},
    };
    const auto arguments = [&](std::size_t i, const std::string& out) {
        std::vector<std::string> all{"--tarn-to-dxf"};
        all.insert(all.end(), answers[i].begin(), answers[i].end());
        all.insert(all.end(), {"*.TRN", out});
        return all;
    };
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const std::string out = "serial" + std::to_string(i);
        fs::create_directory(directory / out);
        const ProgramRun run = runProgram(arguments(i, out), directory.path());
        ASSERT_EQ(run.status, STATUS_COMPLETED) << run.errors;
    }
    // Started together, each into a directory of its own outside, where
    // its standard output and error go too.
    const TemporaryDirectory outside;
    std::vector<pid_t> children;
    std::vector<fs::path> places;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        places.push_back(outside / ("at-once" + std::to_string(i)));
        fs::create_directory(places.back());
        children.push_back(startProgram(arguments(i, places.back().string()), directory.path(),
                                        {.outputs = places.back()}));
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(i);
        const ProgramRun run = finishProgram(children[i], directory.path(), {.outputs = places[i]});
        EXPECT_EQ(run.status, STATUS_COMPLETED) << run.errors;
        // Fourteen statements in each drawing.
        std::string lines;
        for (const char* name : {"P1", "P2", "P3"}) {
            lines += std::string(name) + ".TRN -> " + places[i].string() + "/" + name +
                     ".DXF: 14 entities\n";
        }
        EXPECT_EQ(run.output, lines);
    }
    for (std::size_t i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE(i);
        const fs::path serial = directory / ("serial" + std::to_string(i));
        EXPECT_EQ(entries(places[i]), (std::vector<std::string>{"P1.DXF", "P2.DXF", "P3.DXF"}));
        for (const char* name : {"P1.DXF", "P2.DXF", "P3.DXF"}) {
            EXPECT_TRUE(readFile(places[i] / name) == readFile(serial / name)) << name;
        }
    }
    std::vector<std::string> expected{"CTRL.VAR", "P1.TRN", "P2.TRN", "P3.TRN"};
    for (std::size_t i = 0; i < answers.size(); ++i) {
        expected.push_back("serial" + std::to_string(i));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(directory.path()), expected);
    EXPECT_EQ(readFile(directory / "CTRL.VAR"), "B\r\n2\r\n0\r\nN\r\n0\r\n0\r\nA\r\n1\r\n");
}

// An FTEXT that names a device that never ends, or a directory, gets
// message 12 at once, and the translation goes on.
TEST(ScriptedTranslation, FtextOfAnythingButAnOrdinaryFileGivesMessageTwelveAtOnce) {
    for (const char* name : {"/dev/zero", "/tmp", "NOTES"}) {
        SCOPED_TRACE(name);
        const TemporaryDirectory directory;
        fs::create_directory(directory / "NOTES");
        writeFile(directory / "PART1.TRN", "FTEXT 0,0," + std::string(name) +
                                               ",0,2,1,1,4,6,1,0,0,1\r\nLINE 0, 0, 0, 1, 1, 0\r\n");
        const pid_t child =
            startProgram({"--tarn-to-dxf", "PART1.TRN", "PART1.DXF"}, directory.path());
        const ProgramRun run = finishWithin(child, directory.path(), 20);
        EXPECT_EQ(run.status, STATUS_COMPLETED) << run.errors;
        EXPECT_EQ(run.errors,
                  "PART1.TRN: 12. Unable to read FTEXT file (" + std::string(name) + ")\n");
        EXPECT_EQ(run.output, "PART1.TRN -> PART1.DXF: 2 entities\n");
    }
}

// In a batch, a drawing whose target cannot be put in place does not stop
// the others; the run ends with status 1.
TEST(ScriptedTranslation, GoesOnWithTheBatchAfterADrawingFails) {
    const TemporaryDirectory directory;
    fs::create_directory(directory / "out");
    fs::create_directory(directory / "out/B.DXF"); // a directory where a target belongs
    writeFile(directory / "A.TRN", "LINE 0, 0, 0, 1, 1, 0\r\n");
    writeFile(directory / "B.TRN", "LINE 0, 0, 0, 2, 2, 0\r\n");
    writeFile(directory / "C.TRN", "LINE 0, 0, 0, 3, 3, 0\r\n");
    const ProgramRun run = runProgram({"--tarn-to-dxf", "?.TRN", "out/"}, directory.path());
    EXPECT_EQ(run.status, STATUS_FILE_FAILED);
    EXPECT_EQ(run.output, "A.TRN -> out/A.DXF: 1 entities\n"
                          "C.TRN -> out/C.DXF: 1 entities\n");
    EXPECT_TRUE(run.errors.starts_with("zentrav: rename failed: out/B.DXF: ")) << run.errors;
    EXPECT_EQ(entries(directory / "out"), (std::vector<std::string>{"A.DXF", "B.DXF", "C.DXF"}));
    EXPECT_TRUE(fs::is_directory(directory / "out/B.DXF"));
    EXPECT_TRUE(noWorkDirectory(directory / "out"));
    EXPECT_TRUE(noWorkDirectory(directory.path()));
}

// A signal while the drawing is being read: Ctrl-C, SIGTERM, SIGHUP and
// SIGQUIT end the run with status 128 + the signal after the clean-up; a
// crash (SIGSEGV, SIGABRT) cannot unwind, but its handler removes the work
// directory and the incomplete target before the signal ends the program.
// Either way no partial target, the old target as it was, no work
// directory and no CTRL.VAR. The drawing comes through a pipe, so the
// program is surely still reading when the signal arrives.
TEST(ScriptedTranslation, LeavesNothingButTheOldTargetWhenInterrupted) {
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT}) {
        SCOPED_TRACE(strsignal(signalNumber));
        const TemporaryDirectory directory;
        const fs::path pipe = directory / "PART1.TRN";
        ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
        writeFile(directory / "PART1.DXF", "an older translation\r\n");
        const pid_t child =
            startProgram({"--tarn-to-dxf", "PART1.TRN", "PART1.DXF"}, directory.path());
        // The program opens the pipe to read it; a program that never does
        // must not hang the test.
        int writer = -1;
        for (int i = 0; i < 1000 && writer < 0; ++i) {
            writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        if (writer < 0) {
            kill(child, SIGKILL);
            finishProgram(child, directory.path());
            ADD_FAILURE() << "the program did not open its drawing";
            continue;
        }
        fcntl(writer, F_SETFL, fcntl(writer, F_GETFL) & ~O_NONBLOCK);
        const std::string lines = "ARRAY PTS[2]={1 2 }\r\nLINE 0, 0, 0, 10, 10, 0\r\n"
                                  "CIRCLE 5, 5, 0, 2, 1\r\n";
        ASSERT_EQ(write(writer, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
        // The translation has begun once its target's temporary file and its
        // work directory are there.
        for (int i = 0; i < 500 && entries(directory.path()).size() < 6; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(entries(directory.path()).size(), 6u); // with .stdout, .stderr
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kill(child, signalNumber);
        const ProgramRun run = finishProgram(child, directory.path());
        close(writer);
        EXPECT_EQ(run.status, 128 + signalNumber);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(entries(directory.path()), (std::vector<std::string>{"PART1.DXF", "PART1.TRN"}));
        EXPECT_EQ(readFile(directory / "PART1.DXF"), "an older translation\r\n");
    }
}

// The run around the translator, with stand-ins for it on the host's files
// in a fresh current directory.
struct CommandRunCase {
    std::string_view name;
    TarnToDxfEntry translate;
    int status;
    std::string_view output;
    std::string_view errors;
    std::string_view target; // the target's bytes afterwards
};

TEST(TarnToDxfCommand, KeepsTheTranslatorsContractAndDropsAnIncompleteTarget) {
    const CommandRunCase cases[] = {
        {"completed, with a message",
         [](ShellState& shell, const TarnToDxfOptions& options) {
             EXPECT_TRUE(shell.sourceText.isOpen());
             EXPECT_TRUE(shell.targetText.isOpen());
             EXPECT_EQ(shell.entityCount, -1);
             EXPECT_EQ(shell.jobCounter, 1);
             EXPECT_EQ(options.dxfVersion, 'B');
             EXPECT_EQ(shell.sourceText.read(), 'L');
             reportMessage(shell, 5, "X", " ");
             shell.targetText.writeLine("NEW");
             shell.sourceText.close();
             shell.targetText.close();
             shell.entityCount = 7;
         },
         STATUS_COMPLETED, "PART1.TRN -> PART1.DXF: 7 entities\n",
         "PART1.TRN: 5. Invalid command entry (X)\n", "NEW\r\n"},
        {"completed without its work files",
         [](ShellState& shell, const TarnToDxfOptions&) {
             reportMessage(shell, 9, " ", " ");
             shell.targetText.writeLine("NO TABLES");
             shell.sourceText.close();
             shell.targetText.close();
             shell.entityCount = 1;
         },
         STATUS_FILE_FAILED, "",
         "PART1.TRN: 9. Temporary file space unavailable\n"
         "zentrav: translation failed: PART1.TRN: its work files could not be written beside "
         "PART1.DXF\n",
         "OLD"},
        {"its work directory beside the target, its target under a temporary name",
         [](ShellState& shell, const TarnToDxfOptions&) {
             EXPECT_EQ(workDirectoryNearName(shell), "./PART1.DXF");
             EXPECT_TRUE(shell.optionsInMemory);
             EXPECT_TRUE(shell.targetText.name().starts_with("./.zentrav-"))
                 << shell.targetText.name();
             EXPECT_TRUE(shell.targetText.name().ends_with(".DXF"));
             EXPECT_TRUE(fs::exists(shell.targetText.name()));
             writeTarnToDxfOptions(shell, TarnToDxfOptions{}); // kept in memory
             shell.entityCount = 0;
         },
         STATUS_COMPLETED, "PART1.TRN -> PART1.DXF: 0 entities\n", "", ""},
        {"a question asked where no terminal is",
         [](ShellState& shell, const TarnToDxfOptions&) {
             shell.targetText.writeLine("PARTIAL");
             readKeyUpper(shell.console);
         },
         STATUS_FILE_FAILED, "",
         "zentrav: translation failed: PART1.TRN: a key was asked for where no terminal is "
         "used\n",
         "OLD"},
        {"returned without completing",
         [](ShellState& shell, const TarnToDxfOptions&) { shell.targetText.writeLine("PARTIAL"); },
         STATUS_FILE_FAILED, "", "zentrav: translation failed: PART1.TRN: it did not complete\n",
         "OLD"},
        {"a failed write",
         [](ShellState& shell, const TarnToDxfOptions&) {
             shell.targetText.writeLine("PARTIAL");
             throw FatalIoError("write", shell.targetText.name(), "No space left on device");
         },
         STATUS_FILE_FAILED, "", "zentrav: write failed: PART1.DXF: No space left on device\n",
         "OLD"},
        {"cancelled as the DXF-to-TARN dialog cancels, deleting its own target",
         [](ShellState& shell, const TarnToDxfOptions&) {
             const std::string name = shell.targetText.name();
             shell.targetText.abandon();
             shell.files.remove(name);
         },
         STATUS_FILE_FAILED, "", "zentrav: translation failed: PART1.TRN: it did not complete\n",
         "OLD"},
    };
    for (const CommandRunCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryDirectory directory;
        const fs::path before = fs::current_path();
        fs::current_path(directory.path());
        writeFile("PART1.TRN", "LINE 0, 0, 0, 1, 1, 0\r\n");
        writeFile("PART1.DXF", "OLD");
        writeFile("CTRL.VAR", "B\r\n");
        TranslationRequest request;
        request.tarnToDxf.dxfVersion = 'B';
        request.sources = {"PART1.TRN"};
        request.target = "PART1.DXF";
        std::ostringstream output;
        std::ostringstream errors;
        const std::unique_ptr<HostFiles> files = makeHostFiles();
        EXPECT_EQ(runTarnToDxfCommand(*files, request, c.translate, output, errors), c.status);
        EXPECT_EQ(output.str(), c.output);
        EXPECT_EQ(errors.str(), c.errors);
        EXPECT_EQ(readFile("PART1.DXF"), c.target);
        EXPECT_EQ(entries("."), (std::vector<std::string>{"CTRL.VAR", "PART1.DXF", "PART1.TRN"}));
        EXPECT_EQ(readFile("CTRL.VAR"), "B\r\n");
        fs::current_path(before);
    }
}

// The DXF-to-TARN run is the same run: its options bound, its target a .TRN
// file written under a temporary name, its messages named after the source.
TEST(DxfToTarnCommand, RunsTheTranslationWithTheOptionsGiven) {
    const TemporaryDirectory directory;
    const fs::path before = fs::current_path();
    fs::current_path(directory.path());
    fs::create_directory("out");
    writeFile("a.dxf", "  0\r\nEOF\r\n");
    writeFile("B.DXF", "  0\r\nEOF\r\n");
    const CommandLine commandLine =
        readCommandLine({"--dxf-to-tarn", "--tarn-version", "C", "--font", "3", "*.dxf", "out"});
    ASSERT_EQ(commandLine.mode, CommandMode::DxfToTarn);
    std::vector<std::string> seen;
    const DxfToTarnEntry translate = [&](ShellState& shell, const DxfImportOptions& options) {
        EXPECT_EQ(options.tarnVersion, TarnVersion::C);
        EXPECT_EQ(options.textFontCode, textFontCodeForKey('3', TarnVersion::C));
        EXPECT_TRUE(shell.targetText.name().ends_with(".TRN"));
        EXPECT_EQ(workDirectoryNearName(shell), "./" + shell.targetName);
        seen.push_back(shell.sourceName);
        reportMessage(shell, 24, "Q", " ");
        shell.targetText.writeLine("VIEW    1");
        shell.sourceText.close();
        shell.targetText.close();
        shell.entityCount = 2;
    };
    std::ostringstream output;
    std::ostringstream errors;
    const std::unique_ptr<HostFiles> files = makeHostFiles();
    EXPECT_EQ(runDxfToTarnCommand(*files, commandLine.translation, translate, output, errors),
              STATUS_COMPLETED);
    EXPECT_EQ(seen, (std::vector<std::string>{"B.DXF", "a.dxf"}));
    EXPECT_EQ(output.str(), "B.DXF -> out/B.TRN: 2 entities\n"
                            "a.dxf -> out/a.TRN: 2 entities\n");
    EXPECT_EQ(errors.str(), "B.DXF: 24. Seqend without a beginning entity\n"
                            "a.dxf: 24. Seqend without a beginning entity\n");
    EXPECT_EQ(entries("out"), (std::vector<std::string>{"B.TRN", "a.TRN"}));
    EXPECT_EQ(readFile("out/a.TRN"), "VIEW    1\r\n");
    EXPECT_EQ(entries("."), (std::vector<std::string>{"B.DXF", "a.dxf", "out"}));
    fs::current_path(before);
}

// The DXF-to-TARN translation itself on the command line: a drawing of one
// line gives a TARN file and its count, and leaves no CTRL.VAR behind.
TEST(ScriptedTranslation, TranslatesADxfDrawingIntoTarn) {
    const TemporaryDirectory directory;
    writeFile(directory / "PART1.DXF", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
                                       "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n"
                                       " 11\r\n10.0\r\n 21\r\n5.0\r\n"
                                       "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
    const ProgramRun run =
        runProgram({"--dxf-to-tarn", "--font", "2", "PART1.DXF", "PART1.TRN"}, directory.path());
    EXPECT_EQ(run.status, STATUS_COMPLETED) << run.errors;
    EXPECT_EQ(run.output, "PART1.DXF -> PART1.TRN: 1 entities\n");
    const std::string target = readFile(directory / "PART1.TRN");
    EXPECT_NE(target.find("LINE"), std::string::npos) << target;
    EXPECT_EQ(entries(directory.path()), (std::vector<std::string>{"PART1.DXF", "PART1.TRN"}));
}

TEST(ScriptedTranslation, HelpNamesTheScriptableForms) {
    const TemporaryDirectory directory;
    const ProgramRun run = runProgram({"--help"}, directory.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.output.starts_with(usageText())) << run.output;
    for (const char* phrase :
         {"SOURCE -> TARGET: N entities", "SOURCE: N. text", "names take \\ between directories",
          "\\home\\me\\a", "statements read from a TARN source", "--font 1-6"}) {
        EXPECT_NE(run.output.find(phrase), std::string::npos) << phrase;
    }
    // -h is --help, not a request letter that opens the menu.
    const ProgramRun shortForm = runProgram({"-h"}, directory.path());
    EXPECT_EQ(shortForm.status, 0);
    EXPECT_EQ(shortForm.output, run.output);
}

// On the request form "/" separates the fields: a host path would silently
// become other fields, so it is refused with the way to write it.
TEST(ScriptedTranslation, RefusesAHostPathOnTheRequestForm) {
    const TemporaryDirectory directory;
    const ProgramRun run = runProgram({"A", "/home/me/a", "/home/me/b"}, directory.path());
    EXPECT_EQ(run.status, STATUS_BAD_COMMAND_LINE);
    EXPECT_EQ(run.errors, "zentrav: /home/me/a: in the form A PART1 PART1X, / separates the "
                          "request, the source and the target; write the path as \\home\\me\\a "
                          "(quoted), or use --tarn-to-dxf or --dxf-to-tarn with host paths\n" +
                              usageText());
    EXPECT_EQ(entries(directory.path()), std::vector<std::string>{});
}

// Esc at the first question of the dialog leaves an older target byte for
// byte, and no empty or temporary file beside it.
TEST(InteractiveTranslation, EscInTheDialogLeavesTheOlderTarget) {
    const TemporaryDirectory directory;
    writeFile(directory / "PART1.TRN", BOTH_ROADS_DRAWING);
    writeFile(directory / "OUT1.DXF", "an older translation\r\n");
    translateInteractively(directory.path(), {KEY_ESCAPE, "E"}, {"A", "PART1", "OUT1"});
    EXPECT_EQ(readFile(directory / "OUT1.DXF"), "an older translation\r\n");
    EXPECT_EQ(entries(directory.path()), (std::vector<std::string>{"OUT1.DXF", "PART1.TRN"}));
}

} // namespace
} // namespace zentrav
