// Faults and interruptions from outside, in both directions, as a user of
// the program meets them: a target on a device that is full (and on one
// that takes everything), a target directory made read-only once the job
// is set up, every opening and every write of a run failing in turn on the
// host's files, SIGINT and SIGTERM during a long translation, and a source
// that vanishes between the search and the open. Each ends with the one
// fatal error line, exit status 1 (or 128 + the signal), no work directory,
// no partial target and an existing target untouched.

#include "app/command_line.h"
#include "dxf_reader/dxf_to_tarn.h"
#include "platform/fatal_io_error.h"
#include "platform/host_files.h"
#include "robustness/faulty_files.h"
#include "shell/main_loop.h"
#include "support/host_directory.h"
#include "support/memory_files.h"
#include "support/scripted_terminal.h"
#include "tarn_reader/tarn_to_dxf.h"

#include <algorithm>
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
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr uid_t NOBODY = 65534;
constexpr std::string_view OLD_TARGET = "an older translation\r\n";

// ===  Files and directories

std::vector<std::string> entries(const fs::path& directory) {
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

const fs::path EXAMPLES = fs::path(ZENTRAV_SOURCE_DIR) / "examples";

// ===  The program, started as a user starts it

struct ProgramRun {
    int status = -1;
    std::string output;
    std::string errors;
};

struct Start {
    std::vector<std::string> arguments;
    fs::path directory;        // the current directory
    fs::path outputs;          // where .stdout and .stderr go
    bool unprivileged = false; // run as nobody when the test runs as root
};

pid_t startProgram(const Start& start) {
    const pid_t child = fork();
    if (child == 0) {
        const int output =
            open((start.outputs / ".stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int errors =
            open((start.outputs / ".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        dup2(output, STDOUT_FILENO);
        dup2(errors, STDERR_FILENO);
        for (const int signalNumber : {SIGPIPE, SIGXFSZ, SIGINT, SIGTERM, SIGQUIT, SIGHUP}) {
            signal(signalNumber, SIG_DFL);
        }
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        if (start.unprivileged && geteuid() == 0 && (setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) {
            _exit(124);
        }
        if (chdir(start.directory.c_str()) != 0) {
            _exit(126);
        }
        std::vector<char*> argv{const_cast<char*>(ZENTRAV_BINARY)};
        for (const std::string& argument : start.arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(ZENTRAV_BINARY, argv.data());
        _exit(127);
    }
    return child;
}

ProgramRun finishProgram(pid_t child, const fs::path& outputs) {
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

ProgramRun runProgram(const Start& start) {
    return finishProgram(startProgram(start), start.outputs);
}

bool stillRunning(pid_t child) {
    int status = 0;
    return waitpid(child, &status, WNOHANG) == 0;
}

// Waits up to limit for condition; true when it came.
template <typename Condition> bool waitFor(Condition condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The entries of directory that the program made: its temporary target
// (.zentrav-XXXXXX.DXF) and its work directory (.zentrav-XXXXXX).
std::vector<std::string> programEntries(const fs::path& directory) {
    std::vector<std::string> made;
    for (const std::string& name : entries(directory)) {
        if (name.starts_with(".zentrav-")) {
            made.push_back(name);
        }
    }
    return made;
}

// ===  The drawings of both directions

struct Road {
    std::string name;
    std::string option; // --tarn-to-dxf or --dxf-to-tarn
    std::string source; // its name in the test's directory
    std::string target;
    std::string drawing;   // a small drawing with work files of every kind
    std::string extension; // of the temporary target
};

std::vector<Road> roads() {
    return {{"TARN to DXF", "--tarn-to-dxf", "PART1.TRN", "PART1.DXF",
             readFile(EXAMPLES / "BRACKET.TRN"), ".DXF"},
            {"DXF to TARN", "--dxf-to-tarn", "PART1.DXF", "PART1.TRN",
             readFile(fs::path(ZENTRAV_SOURCE_DIR) /
                      "tests/golden/dxf_to_tarn/insert_nested_then_more_entities/input.dxf"),
             ".TRN"}};
}

// A long translation in each direction: for TARN, circles in a turned view
// dissected into chords (statements of them); for DXF, a small file, a
// block of 200 lines inserted as an array of columns x 100 copies (20000
// block records replayed for each column).
std::string longTarnDrawing(int statements) {
    std::string drawing = "VIEW 2, 0, -1, 0, 1, 0, 0, 0, 0, 1\r\n";
    for (int i = 0; i < statements; ++i) {
        drawing += "CIRCLE " + std::to_string(i % 1000) + ", 5, 0, 2, 2, 1, 1, 1, 0, 0, 1, 1\r\n";
    }
    return drawing;
}

std::string longDxfDrawing(int columns) {
    std::string block =
        "  0\r\nSECTION\r\n  2\r\nBLOCKS\r\n  0\r\nBLOCK\r\n  8\r\n0\r\n  2\r\nMANY\r\n"
        " 70\r\n0\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n 30\r\n0.0\r\n";
    for (int i = 0; i < 200; ++i) {
        block += "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n" + std::to_string(i) +
                 ".0\r\n 20\r\n0.0\r\n 30\r\n0.0\r\n 11\r\n" + std::to_string(i) +
                 ".0\r\n 21\r\n1.0\r\n 31\r\n0.0\r\n";
    }
    block += "  0\r\nENDBLK\r\n  8\r\n0\r\n  0\r\nENDSEC\r\n";
    return block +
           "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nINSERT\r\n  8\r\n0\r\n  2\r\nMANY\r\n"
           " 10\r\n0.0\r\n 20\r\n0.0\r\n 30\r\n0.0\r\n 70\r\n" +
           std::to_string(columns) +
           "\r\n 71\r\n100\r\n"
           " 44\r\n300.0\r\n 45\r\n2.0\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
}

// ===  A target on a device

// A device node like /dev/full (or /dev/null) in directory when the test
// may make one (as root), else the host's own: a target there must be
// written in place, never replaced by renaming a file over it.
fs::path deviceLike(const fs::path& directory, const std::string& name, unsigned minor) {
    const fs::path node = directory / name;
    if (geteuid() == 0 && mknod(node.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0) {
        return node;
    }
    return fs::path("/dev") / name;
}

TEST(Faults, ATargetOnAFullDeviceEndsWithTheFatalLineAndTheDeviceStays) {
    for (const Road& road : roads()) {
        SCOPED_TRACE(road.name);
        const TemporaryDirectory directory;
        writeFile(directory / road.source, road.drawing);
        writeFile(directory / "BRACKET.TXT", readFile(EXAMPLES / "BRACKET.TXT"));
        const fs::path full = deviceLike(directory.path(), "full", 7);
        const fs::path null = deviceLike(directory.path(), "null", 3);
        const std::vector<std::string> before = entries(directory.path());
        const std::vector<std::string> temporaryBefore = programEntries(fs::temp_directory_path());

        const ProgramRun onFull = runProgram(
            {{road.option, road.source, full.string()}, directory.path(), directory.path()});
        EXPECT_EQ(onFull.status, 1);
        EXPECT_EQ(onFull.output, "");
        EXPECT_EQ(onFull.errors,
                  "zentrav: write failed: " + full.string() + ": No space left on device\n");
        // A device that takes everything: the translation completes.
        const ProgramRun onNull = runProgram(
            {{road.option, road.source, null.string()}, directory.path(), directory.path()});
        EXPECT_EQ(onNull.status, 0) << onNull.errors;
        EXPECT_TRUE(onNull.output.starts_with(road.source + " -> " + null.string() + ": "))
            << onNull.output;

        for (const fs::path& device : {full, null}) {
            EXPECT_TRUE(fs::is_character_file(device)) << device << " was replaced";
        }
        EXPECT_EQ(entries(directory.path()), before);
        // Beside a device there is no room for work files: they went to the
        // host's temporary directory, and are gone.
        EXPECT_EQ(programEntries(fs::temp_directory_path()), temporaryBefore);
    }
}

// ===  A target directory made read-only once the job is set up

// A long translation is stopped (SIGSTOP) once its target's temporary file
// is there beside the target (and its work directory for TARN), the
// directory is made read-only, and the run goes on (SIGCONT). It fails at
// the end, where the complete target cannot be put in place; the older
// target stays as it was. What the program made in the directory before it
// became read-only cannot be removed from it (KNOWN_ISSUES.md): only those
// entries are left, the work directory emptied.
TEST(Faults, ATargetDirectoryMadeReadOnlyAfterTheSetUpLeavesTheOlderTarget) {
    const struct {
        std::string option;
        std::string source;
        std::string target;
        std::string drawing;
        std::size_t made; // entries the job makes beside its target at its start
    } longRoads[] = {{"--tarn-to-dxf", "LONG.TRN", "LONG.DXF", longTarnDrawing(20000), 2},
                     {"--dxf-to-tarn", "LONG.DXF", "LONG.TRN", longDxfDrawing(10), 1}};
    for (const auto& road : longRoads) {
        SCOPED_TRACE(road.option);
        const TemporaryDirectory directory;
        const fs::path out = directory / "out";
        fs::create_directory(out);
        writeFile(out / road.target, OLD_TARGET);
        writeFile(directory / road.source, road.drawing);
        if (geteuid() == 0) {
            // Root writes into any directory: the run is made as nobody.
            for (const fs::path& path :
                 {directory.path(), out, out / road.target, directory / road.source}) {
                ASSERT_EQ(chown(path.c_str(), NOBODY, NOBODY), 0);
            }
        }
        const pid_t child = startProgram({{road.option, road.source, "out/" + road.target},
                                          directory.path(),
                                          directory.path(),
                                          true});
        const std::string extension = road.target.substr(road.target.size() - 4);
        EXPECT_TRUE(waitFor(
            [&] {
                const std::vector<std::string> made = programEntries(out);
                return std::count_if(made.begin(), made.end(),
                                     [&](const std::string& name) {
                                         return name.ends_with(extension);
                                     }) == 1 &&
                       made.size() >= road.made;
            },
            20s));
        kill(child, SIGSTOP);
        const bool running = stillRunning(child);
        const std::vector<std::string> madeBefore = programEntries(out);
        fs::permissions(out, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec);
        kill(child, SIGCONT);
        const ProgramRun run = finishProgram(child, directory.path());
        fs::permissions(out, fs::perms::owner_all, fs::perm_options::add);
        ASSERT_TRUE(running) << "the translation ended before its directory became read-only";

        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, "");
        EXPECT_TRUE(run.errors.ends_with("zentrav: rename failed: out/" + road.target +
                                         ": Permission denied\n"))
            << run.errors;
        EXPECT_EQ(readFile(out / road.target), OLD_TARGET);
        for (const std::string& name : programEntries(out)) {
            // The temporary target, and the work directory emptied.
            EXPECT_TRUE(name.ends_with(extension) || entries(out / name).empty()) << name;
            EXPECT_NE(std::find(madeBefore.begin(), madeBefore.end(), name), madeBefore.end())
                << name << " was made in the read-only directory";
        }
    }
}

// A source is read from its start more than once: a pipe cannot be, and
// the run ends with its one line (KNOWN_ISSUES.md), leaving nothing.
TEST(Faults, APipeAsTheSourceEndsWithTheFatalLine) {
    for (const Road& road : roads()) {
        SCOPED_TRACE(road.name);
        const TemporaryDirectory directory;
        const TemporaryDirectory outputs;
        const fs::path pipe = directory / road.source;
        ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
        writeFile(directory / road.target, OLD_TARGET);
        const pid_t child = startProgram(
            {{road.option, road.source, road.target}, directory.path(), outputs.path()});
        int writer = -1;
        ASSERT_TRUE(waitFor(
            [&] {
                writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
                return writer >= 0;
            },
            10s));
        fcntl(writer, F_SETFL, fcntl(writer, F_GETFL) & ~O_NONBLOCK);
        signal(SIGPIPE, SIG_IGN); // the program may stop reading before the end
        const ssize_t written = write(writer, road.drawing.data(), road.drawing.size());
        static_cast<void>(written);
        close(writer);
        const ProgramRun run = finishProgram(child, outputs.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, "");
        EXPECT_TRUE(
            run.errors.ends_with("zentrav: rewind failed: " + road.source + ": Illegal seek\n"))
            << run.errors;
        std::vector<std::string> expected{road.source, road.target};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(entries(directory.path()), expected);
        EXPECT_EQ(readFile(directory / road.target), OLD_TARGET);
    }
}

// ===  Every opening and every write failing in turn, on the host's files

// The scriptable run in this process, on the host's files in a fresh
// directory behind FaultyFiles: for every N, the Nth opening (then the Nth
// write) fails. The run ends with status 1 and exactly one fatal line, the
// older target untouched and nothing else left; or with status 0 and the
// clean run's target (with a numbered message where a failed opening is
// one the translation goes on after, as FTEXT's message 12).
TEST(Faults, EveryOpeningAndEveryWriteFailingInTurnEndsCleanly) {
    for (const Road& road : roads()) {
        const TemporaryDirectory directory;
        const fs::path before = fs::current_path();
        fs::current_path(directory.path());
        writeFile(road.source, road.drawing);
        writeFile("BRACKET.TXT", readFile(EXAMPLES / "BRACKET.TXT"));
        std::vector<std::string> original{"BRACKET.TXT", road.source, road.target};
        std::sort(original.begin(), original.end());

        const CommandLine commandLine = readCommandLine({road.option, road.source, road.target});
        ASSERT_EQ(commandLine.mode,
                  road.option == "--tarn-to-dxf" ? CommandMode::TarnToDxf : CommandMode::DxfToTarn);
        std::vector<std::string> openingLog;
        const auto runOnce = [&](int failOpening, int failWrite, int& openings, int& writes,
                                 std::string& errors) {
            writeFile(road.target, OLD_TARGET);
            const std::unique_ptr<HostFiles> host = makeHostFiles();
            FaultyFiles files(*host);
            files.failOpening(failOpening);
            files.failWrite(failWrite);
            std::ostringstream out;
            std::ostringstream err;
            const int status = road.option == "--tarn-to-dxf"
                                   ? runTarnToDxfCommand(files, commandLine.translation,
                                                         translateTarnToDxfWithOptions, out, err)
                                   : runDxfToTarnCommand(files, commandLine.translation,
                                                         translateDxfToTarnWithOptions, out, err);
            openings = files.openings();
            writes = files.writes();
            openingLog = files.openingLog();
            errors = err.str();
            return status;
        };
        int openings = 0;
        int writes = 0;
        std::string errors;
        ASSERT_EQ(runOnce(0, 0, openings, writes, errors), 0) << errors;
        const std::string clean = readFile(road.target);
        const std::string cleanErrors = errors;
        const int cleanOpenings = openings;
        const int cleanWrites = writes;
        const std::vector<std::string> cleanLog = openingLog;
        const auto opening = [&cleanLog](int k) {
            return k >= 1 && k <= static_cast<int>(cleanLog.size())
                       ? cleanLog[static_cast<std::size_t>(k - 1)]
                       : std::string();
        };
        ASSERT_GT(cleanOpenings, 3);
        RecordProperty(road.option + " openings", cleanOpenings);
        RecordProperty(road.option + " writes", cleanWrites);
        for (int kind = 0; kind < 2; ++kind) {
            const int last = kind == 0 ? cleanOpenings : cleanWrites;
            for (int n = 1; n <= last; ++n) {
                SCOPED_TRACE(road.name + (kind == 0 ? ": opening " : ": write ") +
                             std::to_string(n) + " of " + std::to_string(last) + " fails " +
                             (kind == 0 ? opening(n) : std::string()));
                const int status =
                    runOnce(kind == 0 ? n : 0, kind == 1 ? n : 0, openings, writes, errors);
                EXPECT_EQ(entries("."), original) << "a work file or temporary target was left";
                if (status == 0) {
                    EXPECT_NE(kind, 1) << "a failed write was taken for one that succeeded";
                    if (readFile(road.target) != clean &&
                        !(kind == 0 && silentDifferenceAllowed(opening(n), opening(n + 1)))) {
                        EXPECT_NE(errors, cleanErrors) << "a different target, and no message";
                    }
                    continue;
                }
                EXPECT_EQ(status, 1);
                EXPECT_EQ(readFile(road.target), OLD_TARGET);
                // The messages of the drawing, then one line saying what failed.
                const std::size_t fatal = errors.rfind("zentrav: ");
                ASSERT_NE(fatal, std::string::npos) << errors;
                EXPECT_EQ(errors.find("zentrav: "), fatal) << errors;
                EXPECT_NE(errors.find(" failed: ", fatal), std::string::npos) << errors;
                EXPECT_EQ(std::count(errors.begin() + static_cast<std::ptrdiff_t>(fatal),
                                     errors.end(), '\n'),
                          1)
                    << errors;
            }
        }
        fs::current_path(before);
    }
}

// ===  Signals during a long translation

TEST(Faults, SigintAndSigtermDuringALongTranslationLeaveOnlyTheOlderTarget) {
    const struct {
        std::string option;
        std::string source;
        std::string target;
        std::string drawing;
    } longRoads[] = {{"--tarn-to-dxf", "LONG.TRN", "LONG.DXF", longTarnDrawing(200000)},
                     {"--dxf-to-tarn", "LONG.DXF", "LONG.TRN", longDxfDrawing(100)}};
    for (const auto& road : longRoads) {
        for (const int signalNumber : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(road.option + " " + strsignal(signalNumber));
            const TemporaryDirectory directory;
            const TemporaryDirectory outputs;
            writeFile(directory / road.source, road.drawing);
            writeFile(directory / road.target, OLD_TARGET);
            const pid_t child = startProgram(
                {{road.option, road.source, road.target}, directory.path(), outputs.path()});
            // Under way: its temporary target and work directory are there,
            // and it has run a while.
            EXPECT_TRUE(waitFor([&] { return programEntries(directory.path()).size() == 2; }, 60s));
            std::this_thread::sleep_for(200ms);
            ASSERT_TRUE(stillRunning(child)) << "the translation ended before the signal";
            kill(child, signalNumber);
            const ProgramRun run = finishProgram(child, outputs.path());
            EXPECT_EQ(run.status, 128 + signalNumber);
            EXPECT_EQ(run.output, "");
            EXPECT_EQ(run.errors, "");
            std::vector<std::string> expected{road.source, road.target};
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(entries(directory.path()), expected);
            EXPECT_EQ(readFile(directory / road.target), OLD_TARGET);
        }
    }
}

// ===  A source that vanishes between the search and the open

// The scriptable batch: the drawing that vanished fails with the fatal line
// and status 1; the others are translated.
TEST(Faults, ASourceThatVanishesAfterTheSearchFailsAloneInAScriptableBatch) {
    for (const Road& road : roads()) {
        SCOPED_TRACE(road.name);
        const TemporaryDirectory directory;
        const fs::path before = fs::current_path();
        fs::current_path(directory.path());
        const std::string extension = road.source.substr(road.source.size() - 4);
        const std::string other = extension == ".TRN" ? ".DXF" : ".TRN";
        for (const std::string name : {"A", "B", "C"}) {
            writeFile(name + extension, road.drawing);
        }
        writeFile("BRACKET.TXT", readFile(EXAMPLES / "BRACKET.TXT"));
        fs::create_directory("out");
        const std::unique_ptr<HostFiles> host = makeHostFiles();
        FaultyFiles files(*host);
        files.afterFind([&](const std::vector<std::string>& found) {
            if (found.size() == 3) {
                fs::remove(found[1]);
            }
        });
        const CommandLine commandLine = readCommandLine({road.option, "*" + extension, "out"});
        std::ostringstream out;
        std::ostringstream err;
        const int status = road.option == "--tarn-to-dxf"
                               ? runTarnToDxfCommand(files, commandLine.translation,
                                                     translateTarnToDxfWithOptions, out, err)
                               : runDxfToTarnCommand(files, commandLine.translation,
                                                     translateDxfToTarnWithOptions, out, err);
        EXPECT_EQ(status, 1);
        EXPECT_TRUE(err.str().ends_with("zentrav: open failed: B" + extension +
                                        ": No such file or directory\n"))
            << err.str();
        // One line for each drawing done, the same count for both copies.
        const std::string lines = out.str();
        const std::string first = lines.substr(0, lines.find('\n') + 1);
        const std::string count = first.substr(first.find(": "));
        EXPECT_EQ(lines, "A" + extension + " -> out/A" + other + count + "C" + extension +
                             " -> out/C" + other + count);
        EXPECT_EQ(entries("out"), (std::vector<std::string>{"A" + other, "C" + other}));
        fs::current_path(before);
    }
}

// The full-screen batch: the job whose drawing vanished ends the program
// with its fatal line (FatalIoError "open" for that drawing, which main
// reports), after the earlier drawing was translated, and leaves no
// temporary target, work directory or IO_TEST.DEF behind.
TEST(Faults, ASourceThatVanishesAfterTheSearchEndsAFullScreenBatch) {
    ScriptedTerminal terminal;
    MemoryFiles memory;
    FaultyFiles files(memory);
    Console console{.terminal = terminal};
    ShellState shell{.console = console, .files = files};
    for (const char* name : {"P1.TRN", "P2.TRN", "P3.TRN"}) {
        memory.putFile(name, "LINE 0, 0, 0, 1, 1, 0\r\n");
    }
    // Each job of the batch searches again and takes the next drawing: the
    // second job's drawing goes right after its search.
    int searches = 0;
    files.afterFind([&](const std::vector<std::string>& found) {
        if (++searches == 2 && found.size() == 3) {
            memory.remove(found[1]);
        }
    });
    const Translators translators{.translateTarnToDxf =
                                      [](ShellState& job) {
                                          job.targetText.writeLine("TRANSLATED");
                                          job.sourceText.close();
                                          job.targetText.close();
                                          job.entityCount = 1;
                                      },
                                  .translateDxfToTarn = [](ShellState&) {}};
    // The menu, the notice, Enter for every drawing, Enter for the target
    // directory, the first summary.
    terminal.script({"a", " ", KEY_ENTER, KEY_ENTER, " "});
    try {
        runShell(shell, translators, {});
        ADD_FAILURE() << "the batch went on without its drawing";
    } catch (const FatalIoError& failure) {
        EXPECT_EQ(failure.operation, "open");
        EXPECT_NE(failure.file.find("P2.TRN"), std::string::npos) << failure.file;
    }
    EXPECT_EQ(memory.fileBytes("P1.DXF"), "TRANSLATED\r\n");
    std::vector<std::string> left = memory.allFiles();
    EXPECT_EQ(left, (std::vector<std::string>{"/P1.DXF", "/P1.TRN", "/P3.TRN"}));
    EXPECT_TRUE(memory.workDirectories().empty());
}

// ===  Hostile target names

// Every path under root, files and directories, relative to it.
std::vector<std::string> tree(const fs::path& root) {
    std::vector<std::string> paths;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        paths.push_back(fs::relative(entry.path(), root).string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Target names with "..", "/", "\", control characters or 200 characters,
// on the scriptable command line (host paths; "\" separates directories as
// "/" does): the one file the name stands for is written, or nothing when it
// cannot be; nothing else appears anywhere around, and the work directory
// and temporary target are gone.
TEST(HostileTargets, OnlyTheChosenTargetIsWritten) {
    const std::string longName(200, 'T');
    const struct {
        std::string target;  // as given, run from root/work
        std::string written; // what appears, relative to root; empty: nothing
        int status;
    } cases[] = {
        {"../work/./sub/../T.OUT", "work/T.OUT", 0},
        {"sub\\..\\..\\B.OUT", "B.OUT", 0},
        {std::string("C\x01\x1f") + "D.OUT", std::string("work/C\x01\x1f") + "D.OUT", 0},
        {longName + ".OUT", "work/" + longName + ".OUT", 0},
        {"nowhere/../T.OUT", "", 1},
        {"T.OUT/", "", 1},
        {"..", "", 2},
        {"sub", "", 2},
    };
    for (const Road& road : roads()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(road.name + " into " + c.target);
            const TemporaryDirectory root;
            fs::create_directories(root / "work/sub");
            writeFile(root / "work" / road.source, road.drawing);
            writeFile(root / "work/BRACKET.TXT", readFile(EXAMPLES / "BRACKET.TXT"));
            const TemporaryDirectory outputs;
            std::vector<std::string> expected = tree(root.path());
            const ProgramRun run =
                runProgram({{road.option, road.source, c.target}, root / "work", outputs.path()});
            EXPECT_EQ(run.status, c.status) << run.errors;
            if (!c.written.empty()) {
                expected.push_back(c.written);
                std::sort(expected.begin(), expected.end());
            }
            EXPECT_EQ(tree(root.path()), expected);
        }
    }
}

} // namespace
} // namespace zentrav
