// The scriptable command line as a user meets it: the real program run on
// drawings in a fresh directory, its exit status, its standard output and
// standard error, and what it leaves on disk; and the promise that
// --tarn-to-dxf gives the same DXF file as the interactive dialog answered
// the same way.

#include "app/command_line.h"
#include "app/unavailable_translators.h"
#include "platform/fatal_io_error.h"
#include "platform/host_files.h"
#include "shell/console.h"
#include "shell/main_loop.h"
#include "shell/messages.h"
#include "support/scripted_terminal.h"
#include "tarn_reader/tarn_to_dxf.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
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

// A fresh directory for one test, removed with everything in it.
class TemporaryDirectory {
public:
    TemporaryDirectory() {
        std::string pattern = (fs::temp_directory_path() / "zentrav-cli-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~TemporaryDirectory() {
        std::error_code error;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(path_, error);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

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

// Starts the program with arguments in directory, standard output and
// error into files there; returns its process id.
pid_t startProgram(const std::vector<std::string>& arguments,
                   const fs::path& directory,
                   const std::string& limitFileSize = "") {
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(directory.c_str()) != 0) {
            _exit(126);
        }
        const int output = open(".stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errors = open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(output, STDOUT_FILENO);
        dup2(errors, STDERR_FILENO);
        if (!limitFileSize.empty()) {
            // Writes beyond the limit fail with EFBIG instead of a signal.
            signal(SIGXFSZ, SIG_IGN);
            const rlim_t bytes = std::strtoul(limitFileSize.c_str(), nullptr, 10);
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
    return child;
}

ProgramRun finishProgram(pid_t child, const fs::path& directory) {
    ProgramRun run;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child) {
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    run.output = readFile(directory / ".stdout");
    run.errors = readFile(directory / ".stderr");
    fs::remove(directory / ".stdout");
    fs::remove(directory / ".stderr");
    return run;
}

ProgramRun runProgram(const std::vector<std::string>& arguments,
                      const fs::path& directory,
                      const std::string& limitFileSize = "") {
    return finishProgram(startProgram(arguments, directory, limitFileSize), directory);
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
                                      .translateDxfToTarn =
                                          makeUnavailableTranslators().translateDxfToTarn};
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
    EXPECT_EQ(run.errors, "5. Invalid command entry (QUUX    )\n"
                          "6. Level referenced exceeds limit (300)\n");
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
    EXPECT_EQ(run.output, "dwg/P1.TRN -> out/P1.DXF: 1 entities\n"
                          "dwg/p2.trn -> out/p2.dxf: 2 entities\n");
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(entries(directory / "out"), (std::vector<std::string>{"P1.DXF", "p2.dxf"}));
    EXPECT_EQ(entries(directory.path()), (std::vector<std::string>{"dwg", "out"}));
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
// stay as they are; CTRL.VAR and the work directories are gone at the end.
TEST(ScriptedTranslation, LeavesTheUsersFilesAndNoWorkFilesBehind) {
    const TemporaryDirectory directory;
    writeFile(directory / "PART1.TRN", WARNING_DRAWING);
    const std::vector<std::pair<std::string, std::string>> userFiles{{"NOTES.TMP", "my notes\n"},
                                                                     {"PTS.ARR", "my points\n"},
                                                                     {"TABLE.TMP", "my table\n"},
                                                                     {"DIM_BLK.TMP", "my blocks\n"},
                                                                     {"OLD.BLK", "my block\n"}};
    for (const auto& [name, bytes] : userFiles) {
        writeFile(directory / name, bytes);
    }
    const ProgramRun run =
        runProgram({"--tarn-to-dxf", "PART1.TRN", "PART1.DXF"}, directory.path());
    EXPECT_EQ(run.status, STATUS_COMPLETED) << run.errors;
    for (const auto& [name, bytes] : userFiles) {
        EXPECT_EQ(readFile(directory / name), bytes) << name;
    }
    EXPECT_FALSE(fs::exists(directory / "CTRL.VAR"));
    EXPECT_TRUE(noWorkDirectory(directory.path()));
}

TEST(ScriptedTranslation, RefusesABadCommandLineWithStatusTwoAndTheUsage) {
    struct Case {
        std::string_view name;
        std::vector<std::string> arguments;
        std::string_view problem; // the first line of standard error
    };
    const Case cases[] = {
        {"no target", {"--tarn-to-dxf", "PART1.TRN"}, "--tarn-to-dxf needs SOURCE and TARGET"},
        {"three paths",
         {"--tarn-to-dxf", "PART1.TRN", "A.DXF", "B.DXF"},
         "--tarn-to-dxf needs SOURCE and TARGET"},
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
        const ProgramRun run = runProgram(c.arguments, directory.path());
        EXPECT_EQ(run.status, STATUS_BAD_COMMAND_LINE);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors, "zentrav: " + std::string(c.problem) + "\n" + usageText());
        EXPECT_EQ(entries(directory.path()), (std::vector<std::string>{"PART1.DXF", "PART1.TRN"}));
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
        {"direction not in this build",
         {"--dxf-to-tarn", "--tarn-version", "C", "PART1.DXF", "PART1.TRN"},
         "",
         "zentrav: DXF to TARN translation is not available in this build. (PART1.DXF not "
         "translated)\n"},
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
        const ProgramRun run = runProgram(c.arguments, directory.path(), c.limitFileSize);
        EXPECT_EQ(run.status, STATUS_FILE_FAILED);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors, c.errors);
        EXPECT_EQ(entries(directory.path()), (std::vector<std::string>{"PART1.DXF", "PART1.TRN"}));
        EXPECT_EQ(readFile(directory / "PART1.DXF"), "an older translation\r\n");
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

// SIGTERM while the drawing is being read: status 128 + 15, and the run
// leaves no partial target, the old target as it was, no work directory and
// no CTRL.VAR. The drawing comes through a pipe, so the program is surely
// still reading when the signal arrives.
TEST(ScriptedTranslation, LeavesNothingButTheOldTargetWhenInterrupted) {
    const TemporaryDirectory directory;
    const fs::path pipe = directory / "PART1.TRN";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    writeFile(directory / "PART1.DXF", "an older translation\r\n");
    const pid_t child = startProgram({"--tarn-to-dxf", "PART1.TRN", "PART1.DXF"}, directory.path());
    const int writer = open(pipe.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    const std::string lines = "LINE 0, 0, 0, 10, 10, 0\r\nCIRCLE 5, 5, 0, 2, 1\r\n";
    ASSERT_EQ(write(writer, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    // The translation has begun once its target's work directory is there.
    for (int i = 0; i < 500 && noWorkDirectory(directory.path()); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(noWorkDirectory(directory.path()));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(child, SIGTERM);
    const ProgramRun run = finishProgram(child, directory.path());
    close(writer);
    EXPECT_EQ(run.status, 128 + SIGTERM);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(entries(directory.path()), (std::vector<std::string>{"PART1.DXF", "PART1.TRN"}));
    EXPECT_EQ(readFile(directory / "PART1.DXF"), "an older translation\r\n");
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
         STATUS_COMPLETED, "PART1.TRN -> PART1.DXF: 7 entities\n", "5. Invalid command entry (X)\n",
         "NEW\r\n"},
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
        request.source = "PART1.TRN";
        request.target = "PART1.DXF";
        std::ostringstream output;
        std::ostringstream errors;
        const std::unique_ptr<HostFiles> files = makeHostFiles();
        EXPECT_EQ(runTarnToDxfCommand(*files, request, c.translate, output, errors), c.status);
        EXPECT_EQ(output.str(), c.output);
        EXPECT_EQ(errors.str(), c.errors);
        EXPECT_EQ(readFile("PART1.DXF"), c.target);
        EXPECT_EQ(entries("."), (std::vector<std::string>{"PART1.DXF", "PART1.TRN"}));
        fs::current_path(before);
    }
}

TEST(ScriptedTranslation, HelpNamesTheScriptableForms) {
    const TemporaryDirectory directory;
    const ProgramRun run = runProgram({"--help"}, directory.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.output.starts_with(usageText())) << run.output;
    EXPECT_NE(run.output.find("SOURCE -> TARGET: N entities"), std::string::npos);
}

} // namespace
} // namespace zentrav
