// Batches of drawings on the scriptable command line, as a user converting
// an archive meets them: the real program with --jobs, several sources,
// --recursive, --skip-existing and --report, its targets, its standard
// output and error, what a signal leaves, and its progress line on a real
// terminal (tmux) and nowhere else.

#include "app/command_line.h"
#include "generators.h"
#include "support/host_directory.h"
#include "tools/sha256.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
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
using Json = nlohmann::json;
using Paths = std::vector<std::string>;

const fs::path EXAMPLES = fs::path(ZENTRAV_SOURCE_DIR) / "examples";

// Two problems: an unknown keyword twice (message 5) and a level above 256
// (message 6).
constexpr std::string_view WARNING_DRAWING = "LINE 0, 0, 0, 10, 10, 0\r\n"
                                             "QUUX 1, 2\r\n"
                                             "CIRCLE 5, 5, 0, 2, 1, 1, 300, 1, 0, 0, 1, 1\r\n"
                                             "QUUX 3, 4\r\n";

// Every file and directory under root, as paths relative to it, in name
// order; directories end in "/".
// Entries may vanish while the tree is read (a run going on).
Paths tree(const fs::path& root) {
    Paths names;
    std::error_code error;
    const std::size_t prefix = root.string().size() + 1;
    for (fs::recursive_directory_iterator entry(root, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string name = entry->path().string().substr(prefix);
        std::error_code kindError;
        const bool directory = entry->is_directory(kindError) && !entry->is_symlink(kindError);
        names.push_back(directory ? name + "/" : name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The names of hidden entries (temporary targets, work directories) under root.
Paths hiddenEntries(const fs::path& root) {
    Paths hidden;
    for (const std::string& name : tree(root)) {
        if (name.starts_with('.') || name.find("/.") != std::string::npos) {
            hidden.push_back(name);
        }
    }
    return hidden;
}

struct ProgramRun {
    int status = -1;
    std::string output;
    std::string errors;
};

// Starts the program with arguments in directory; standard output and
// error go to files in outputs. Signals have their default actions.
pid_t startProgram(const Paths& arguments, const fs::path& directory, const fs::path& outputs) {
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(directory.c_str()) != 0) {
            _exit(126);
        }
        const int output = open((outputs / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errors = open((outputs / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(output, STDOUT_FILENO);
        dup2(errors, STDERR_FILENO);
        for (const int signalNumber : {SIGPIPE, SIGINT, SIGTERM, SIGQUIT, SIGHUP}) {
            signal(signalNumber, SIG_DFL);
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

ProgramRun finishProgram(pid_t child, const fs::path& outputs) {
    ProgramRun run;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child) {
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    run.output = readFile(outputs / "stdout");
    run.errors = readFile(outputs / "stderr");
    return run;
}

ProgramRun runProgram(const Paths& arguments, const fs::path& directory) {
    const TemporaryDirectory outputs;
    return finishProgram(startProgram(arguments, directory, outputs.path()), outputs.path());
}

Paths lines(const std::string& text) {
    Paths result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        result.push_back(line);
    }
    return result;
}

// The sources named by the lines of standard output, in their order.
Paths sourcesOf(const std::string& output) {
    Paths sources;
    for (const std::string& line : lines(output)) {
        sources.push_back(line.substr(0, line.find(" -> ")));
    }
    return sources;
}

// A set of drawings of very different sizes, so that side by side the
// small ones finish long before the large ones before them: the examples,
// a drawing with warnings, generated drawings.
void writeArchive(const fs::path& in) {
    fs::create_directories(in);
    fs::copy_file(EXAMPLES / "BRACKET.TRN", in / "A1.TRN");
    ASSERT_TRUE(bench::writeTarnDrawing(in / "A2.TRN", 40000));
    writeFile(in / "A3.TRN", WARNING_DRAWING);
    fs::copy_file(EXAMPLES / "PLATE.TRN", in / "A4.TRN");
    ASSERT_TRUE(bench::writeTarnDrawing(in / "A5.TRN", 300));
    ASSERT_TRUE(bench::writeTarnDrawing(in / "B1.TRN", 25000));
    writeFile(in / "B2.TRN", WARNING_DRAWING);
    fs::copy_file(EXAMPLES / "FLANGE.TRN", in / "B3.TRN");
    ASSERT_TRUE(bench::writeTarnDrawing(in / "B4.TRN", 5000));
    writeFile(in / "B5.TRN", "LINE 0, 0, 0, 1, 1, 0\r\n");
}

// Side by side or one after the other: the same targets, byte for byte,
// and the same lines in the same order, a failing drawing in the middle
// included; the others complete.
TEST(BatchRun, EightWorkersGiveWhatOneGivesInInputOrder) {
    const TemporaryDirectory one;
    const TemporaryDirectory eight;
    for (const TemporaryDirectory* directory : {&one, &eight}) {
        writeArchive(directory->path() / "in");
        fs::create_directory(directory->path() / "out");
        // Unreadable: for root, whom permissions do not stop, a link to
        // nothing.
        if (geteuid() == 0) {
            fs::create_symlink("nowhere", directory->path() / "in/C.TRN");
        } else {
            writeFile(directory->path() / "in/C.TRN", WARNING_DRAWING);
            fs::permissions(directory->path() / "in/C.TRN", fs::perms::none);
        }
    }
    // A drawing that is not there and one that cannot be read, between the
    // others.
    const Paths sources{"in/A*.TRN", "in/GONE.TRN", "in/C.TRN", "in/B*.TRN", "out"};
    Paths serial{"--tarn-to-dxf", "--report", "report.json"};
    serial.insert(serial.end(), sources.begin(), sources.end());
    Paths parallel{"--tarn-to-dxf", "--jobs", "8", "--report", "report.json"};
    parallel.insert(parallel.end(), sources.begin(), sources.end());
    const ProgramRun first = runProgram(serial, one.path());
    const ProgramRun second = runProgram(parallel, eight.path());

    EXPECT_EQ(first.status, STATUS_FILE_FAILED);
    EXPECT_EQ(second.status, STATUS_FILE_FAILED);
    EXPECT_EQ(second.output, first.output);
    EXPECT_EQ(second.errors, first.errors);
    EXPECT_EQ(sourcesOf(first.output),
              (Paths{"in/A1.TRN", "in/A2.TRN", "in/A3.TRN", "in/A4.TRN", "in/A5.TRN", "in/B1.TRN",
                     "in/B2.TRN", "in/B3.TRN", "in/B4.TRN", "in/B5.TRN"}));
    const Paths targets{"A1.DXF", "A2.DXF", "A3.DXF", "A4.DXF", "A5.DXF",
                        "B1.DXF", "B2.DXF", "B3.DXF", "B4.DXF", "B5.DXF"};
    EXPECT_EQ(tree(one / "out"), targets);
    EXPECT_EQ(tree(eight / "out"), targets);
    for (const std::string& target : targets) {
        EXPECT_EQ(readFile(eight / ("out/" + target)), readFile(one / ("out/" + target))) << target;
    }
    // Standard error in input order: A3's messages, the two failures, B2's.
    const Paths errors = lines(first.errors);
    const Paths expected{
        "in/A1.TRN: 12. Unable to read FTEXT file (BRACKET.TXT)",
        "in/A3.TRN: 5. Invalid command entry (QUUX    )",
        "in/A3.TRN: 6. Level referenced exceeds limit (300)",
        "in/A3.TRN: 5. Invalid command entry (QUUX    )",
        "zentrav: open failed: in/GONE.TRN: No such file or directory",
        geteuid() == 0 ? "zentrav: open failed: in/C.TRN: No such file or directory"
                       : "zentrav: open failed: in/C.TRN: Permission denied",
        "in/B2.TRN: 5. Invalid command entry (QUUX    )",
        "in/B2.TRN: 6. Level referenced exceeds limit (300)",
        "in/B2.TRN: 5. Invalid command entry (QUUX    )",
    };
    EXPECT_EQ(errors, expected);
    EXPECT_EQ(first.errors.find('\r'), std::string::npos) << "no progress line off a terminal";

    for (const TemporaryDirectory* directory : {&one, &eight}) {
        const Json report = Json::parse(readFile(directory->path() / "report.json"));
        ASSERT_EQ(report["files"].size(), 12u);
        EXPECT_EQ(report["files"][5]["source"], "in/GONE.TRN");
        EXPECT_EQ(report["files"][5]["status"], "failed");
        EXPECT_EQ(report["files"][5]["failure"],
                  "open failed: in/GONE.TRN: No such file or directory");
        EXPECT_EQ(report["files"][6]["status"], "failed");
        EXPECT_EQ(report["totals"]["translated"], 10);
        EXPECT_EQ(report["totals"]["failed"], 2);
        EXPECT_EQ(hiddenEntries(directory->path()), Paths{});
    }
}

// Same sources and options: the same target bytes at another time and
// with another number of workers, in both directions; nothing in them
// names the machine.
TEST(BatchRun, TargetsAreTheSameAtAnyTimeAndAnyNumberOfWorkers) {
    struct Road {
        std::string option;
        std::string sourceExtension;
    };
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    for (const Road& road : {Road{"--tarn-to-dxf", ".TRN"}, Road{"--dxf-to-tarn", ".DXF"}}) {
        SCOPED_TRACE(road.option);
        const bool tarn = road.sourceExtension == ".TRN";
        const TemporaryDirectory directory;
        fs::create_directories(directory / "in");
        for (const std::string name : {"BRACKET", "FLANGE", "PLATE"}) {
            fs::copy_file(EXAMPLES / (name + road.sourceExtension),
                          directory / ("in/" + name + road.sourceExtension));
        }
        for (int i = 0; i < 6; ++i) {
            const fs::path path = directory / ("in/G" + std::to_string(i) + road.sourceExtension);
            ASSERT_TRUE(tarn ? bench::writeTarnDrawing(path, 2000 * (i + 1))
                             : bench::writeDxfDrawing(path, 2000 * (i + 1)));
        }
        fs::create_directories(directory / "first");
        fs::create_directories(directory / "later");
        const std::string pattern = "in/*" + road.sourceExtension;
        const ProgramRun first = runProgram({road.option, pattern, "first"}, directory.path());
        ASSERT_EQ(first.status, 0) << first.errors;
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        const ProgramRun later =
            runProgram({road.option, "--jobs", "8", pattern, "later"}, directory.path());
        ASSERT_EQ(later.status, 0) << later.errors;
        EXPECT_EQ(later.errors, first.errors);
        const Paths targets = tree(directory / "first");
        ASSERT_EQ(targets.size(), 9u);
        EXPECT_EQ(tree(directory / "later"), targets);
        for (const std::string& target : targets) {
            const std::string bytes = readFile(directory / ("first/" + target));
            EXPECT_EQ(readFile(directory / ("later/" + target)), bytes) << target;
            if (host[0] != '\0') {
                EXPECT_EQ(bytes.find(host), std::string::npos) << target << " names the host";
            }
        }
    }
}

// A tree of three levels below the source, mirrored under the target:
// only the drawings of the direction (any case of the extension), in name
// order, hidden names and links to directories left alone; side by side
// the directories are made as they are needed.
TEST(BatchRun, RecursiveMirrorsAThreeLevelTree) {
    for (const std::string jobs : {"1", "3"}) {
        SCOPED_TRACE("--jobs " + jobs);
        const TemporaryDirectory directory;
        const fs::path in = directory / "in";
        writeFile(in / "top.trn", "LINE 0, 0, 0, 1, 1, 0\r\n");
        writeFile(in / ".hidden.TRN", "LINE 0, 0, 0, 1, 1, 0\r\n");
        writeFile(in / "L1/mid.TRN", "LINE 0, 0, 0, 1, 1, 0\r\nPOINT 1, 1, 0\r\n");
        writeFile(in / "L1/notes.txt", "not a drawing\r\n");
        writeFile(in / "L1/L2/deep.Trn", WARNING_DRAWING);
        writeFile(in / "L1/L2/other.DXF", "  0\r\nEOF\r\n");
        writeFile(in / "L1/L2/L3/deeper.TRN", "CIRCLE 5, 5, 0, 2\r\n");
        fs::create_directory_symlink("..", in / "L1/loop");
        fs::create_directory(directory / "out");
        const ProgramRun run = runProgram(
            {"--tarn-to-dxf", "--recursive", "--jobs", jobs, "in", "out"}, directory.path());
        EXPECT_EQ(run.status, 0) << run.errors;
        // Byte order: "L1" before "loop" before "top.trn", "L2" before "mid.TRN".
        EXPECT_EQ(run.output, "in/L1/L2/L3/deeper.TRN -> out/L1/L2/L3/deeper.DXF: 1 entities\n"
                              "in/L1/L2/deep.Trn -> out/L1/L2/deep.DXF: 4 entities\n"
                              "in/L1/mid.TRN -> out/L1/mid.DXF: 2 entities\n"
                              "in/top.trn -> out/top.DXF: 1 entities\n");
        EXPECT_EQ(tree(directory / "out"),
                  (Paths{"L1/", "L1/L2/", "L1/L2/L3/", "L1/L2/L3/deeper.DXF", "L1/L2/deep.DXF",
                         "L1/mid.DXF", "top.DXF"}));
        // A directory source without --recursive is a bad command line.
        for (const Paths& arguments : {Paths{"--tarn-to-dxf", "in", "out"},
                                       Paths{"--tarn-to-dxf", "in/top.trn", "in/L1", "out"}}) {
            const ProgramRun flat = runProgram(arguments, directory.path());
            EXPECT_EQ(flat.status, STATUS_BAD_COMMAND_LINE);
            EXPECT_TRUE(flat.errors.starts_with("zentrav: SOURCE is a directory (--recursive "
                                                "translates the drawings under it): " +
                                                arguments[arguments.size() - 2] + "\n"))
                << flat.errors;
        }
        // A walked directory into a file is a bad command line.
        const ProgramRun intoFile =
            runProgram({"--tarn-to-dxf", "--recursive", "in", "out/top.DXF"}, directory.path());
        EXPECT_EQ(intoFile.status, STATUS_BAD_COMMAND_LINE);
        EXPECT_TRUE(intoFile.errors.starts_with(
            "zentrav: TARGET must be a directory when SOURCE is a directory: out/top.DXF\n"))
            << intoFile.errors;
    }
}

void setModified(const fs::path& path, std::chrono::seconds ago) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - ago);
}

// --skip-existing leaves a target newer than its source as it is, and
// translates one that is older or missing.
TEST(BatchRun, SkipExistingLeavesANewerTargetAlone) {
    for (const std::string jobs : {"1", "2"}) {
        SCOPED_TRACE("--jobs " + jobs);
        const TemporaryDirectory directory;
        writeFile(directory / "in/A.TRN", "LINE 0, 0, 0, 1, 1, 0\r\n");
        writeFile(directory / "in/B.TRN", "LINE 0, 0, 0, 1, 1, 0\r\n");
        writeFile(directory / "in/C.TRN", "LINE 0, 0, 0, 1, 1, 0\r\n");
        writeFile(directory / "out/A.DXF", "NEWER");
        writeFile(directory / "out/B.DXF", "OLDER");
        setModified(directory / "in/A.TRN", std::chrono::seconds(100));
        setModified(directory / "out/B.DXF", std::chrono::seconds(100));
        const ProgramRun run = runProgram({"--tarn-to-dxf", "--skip-existing", "--jobs", jobs,
                                           "--report", "r.json", "in/*.TRN", "out"},
                                          directory.path());
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.output, "in/A.TRN -> out/A.DXF: skipped\n"
                              "in/B.TRN -> out/B.DXF: 1 entities\n"
                              "in/C.TRN -> out/C.DXF: 1 entities\n");
        EXPECT_EQ(readFile(directory / "out/A.DXF"), "NEWER");
        EXPECT_NE(readFile(directory / "out/B.DXF"), "OLDER");
        EXPECT_EQ(readFile(directory / "out/C.DXF"), readFile(directory / "out/B.DXF"));
        const Json report = Json::parse(readFile(directory / "r.json"));
        EXPECT_EQ(report["files"][0]["status"], "skipped");
        EXPECT_EQ(report["files"][0]["bytes_out"], 5);
        EXPECT_EQ(report["files"][0]["entities"], nullptr);
        EXPECT_EQ(report["files"][1]["status"], "translated");
        EXPECT_EQ(report["totals"]["skipped"], 1);
        EXPECT_EQ(report["totals"]["translated"], 2);
        // Without the option every target is written again.
        const ProgramRun again = runProgram({"--tarn-to-dxf", "in/*.TRN", "out"}, directory.path());
        EXPECT_EQ(again.status, 0);
        EXPECT_EQ(readFile(directory / "out/A.DXF"), readFile(directory / "out/B.DXF"));
    }
}

// Sources and targets are host paths: a target beside a file whose name
// differs only in case is a new file, and the other is left as it was,
// for one drawing and for a batch alike; the report describes the new one.
TEST(BatchRun, ATargetNeverReplacesAFileThatDiffersInCase) {
    const Paths oneDrawing{"--tarn-to-dxf", "--report", "r.json", "in/part.trn", "out/part.dxf"};
    const Paths batch{"--tarn-to-dxf", "--report", "r.json", "--jobs", "2",
                      "in/part.trn",   "in/B.TRN",  "out"};
    for (const Paths& arguments : {oneDrawing, batch}) {
        SCOPED_TRACE(arguments.size());
        const TemporaryDirectory directory;
        writeFile(directory / "in/part.trn", "LINE 0, 0, 0, 1, 1, 0\r\n");
        writeFile(directory / "in/B.TRN", "LINE 0, 0, 0, 2, 2, 0\r\n");
        writeFile(directory / "out/PART.DXF", "someone else's");
        writeFile(directory / "out/Part.dxf", "another");
        const ProgramRun run = runProgram(arguments, directory.path());
        ASSERT_EQ(run.status, 0) << run.errors;
        const std::string target = lines(run.output).at(0).substr(15, 12);
        EXPECT_EQ(run.output.substr(0, 28), "in/part.trn -> " + target + ":") << run.output;
        ASSERT_TRUE(target == "out/part.dxf" || target == "out/part.DXF") << target;
        EXPECT_EQ(readFile(directory / "out/PART.DXF"), "someone else's");
        EXPECT_EQ(readFile(directory / "out/Part.dxf"), "another");
        const std::string written = readFile(directory / target);
        EXPECT_TRUE(written.ends_with("EOF\r\n")) << written.substr(0, 40);
        const Json report = Json::parse(readFile(directory / "r.json"));
        EXPECT_EQ(report["files"][0]["target"], target);
        EXPECT_EQ(report["files"][0]["bytes_out"], written.size());
        EXPECT_TRUE(hiddenEntries(directory.path()).empty());
    }
}

// The entities of the ENTITIES section of a DXF file by name, counted
// here on their own: every pair of lines, a 0-group naming what follows.
std::map<std::string, std::int64_t> entitiesOf(const std::string& dxf) {
    Paths pairs = lines(dxf);
    std::map<std::string, std::int64_t> counts;
    std::string section;
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        std::string code = pairs[i];
        std::string value = pairs[i + 1];
        code.erase(std::remove(code.begin(), code.end(), ' '), code.end());
        code.erase(std::remove(code.begin(), code.end(), '\r'), code.end());
        value.erase(std::remove(value.begin(), value.end(), '\r'), value.end());
        if (code == "2" && section == "?") {
            section = value;
        } else if (code == "0" && value == "SECTION") {
            section = "?";
        } else if (code == "0" && value == "ENDSEC") {
            section.clear();
        } else if (code == "0" && section == "ENTITIES") {
            ++counts[value];
        }
    }
    return counts;
}

// The report of a batch with warnings and a failure, checked against the
// files themselves: sizes, digests recomputed, the kinds counted again, the
// messages against standard error, the totals against the records.
TEST(BatchReport, MatchesTheFilesOfABatchWithWarnings) {
    const TemporaryDirectory directory;
    writeFile(directory / "in/A.TRN", WARNING_DRAWING);
    // By hand: two LINE statements and a CIRCLE give two LINE entities and
    // a CIRCLE in Release 10.
    writeFile(directory / "in/B.TRN", "LINE 0, 0, 0, 1, 1, 0\r\nLINE 1, 1, 0, 2, 0, 0\r\n"
                                      "CIRCLE 5, 5, 0, 2\r\n");
    fs::copy_file(EXAMPLES / "BRACKET.TRN", directory / "in/C.TRN");
    ASSERT_TRUE(bench::writeTarnDrawing(directory / "in/D.TRN", 3000));
    fs::create_directory(directory / "out");
    const ProgramRun run =
        runProgram({"--tarn-to-dxf", "--jobs", "3", "--report", "out/report.json", "in/A.TRN",
                    "in/GONE.TRN", "in/B.TRN", "in/C.TRN", "in/D.TRN", "out"},
                   directory.path());
    EXPECT_EQ(run.status, STATUS_FILE_FAILED);
    const Json report = Json::parse(readFile(directory / "out/report.json"));
    EXPECT_EQ(report["direction"], "tarn-to-dxf");
    const Json& files = report["files"];
    ASSERT_EQ(files.size(), 5u);
    EXPECT_EQ(files[2]["written"], (Json{{"CIRCLE", 1}, {"LINE", 2}}));
    EXPECT_EQ(
        files[0]["messages"],
        (Json::array(
            {{{"number", 5}, {"count", 2}, {"first_text", "Invalid command entry (QUUX    )"}},
             {{"number", 6},
              {"count", 1},
              {"first_text", "Level referenced exceeds limit (300)"}}})));
    EXPECT_EQ(files[1]["status"], "failed");
    EXPECT_EQ(files[1]["sha256"], nullptr);
    EXPECT_EQ(files[1]["bytes_out"], 0);
    EXPECT_EQ(files[1]["entities"], nullptr);

    const Paths outputLines = lines(run.output);
    const Paths errorLines = lines(run.errors);
    std::int64_t bytesIn = 0;
    std::int64_t bytesOut = 0;
    std::int64_t entities = 0;
    std::map<std::string, std::int64_t> written;
    for (const Json& record : files) {
        const std::string source = record["source"];
        SCOPED_TRACE(source);
        const std::string target = record["target"];
        EXPECT_EQ(target, "out/" + fs::path(source).stem().string() + ".DXF");
        bytesIn += record["bytes_in"].get<std::int64_t>();
        bytesOut += record["bytes_out"].get<std::int64_t>();
        // Messages: the lines of standard error that name this source.
        std::map<int, std::pair<std::int64_t, std::string>> messages;
        const std::regex messageLine("^(.*): ([0-9]+)\\. (.*)$");
        for (const std::string& line : errorLines) {
            std::smatch match;
            if (std::regex_match(line, match, messageLine) && match[1] == source) {
                auto& [count, first] = messages[std::stoi(match[2])];
                if (count++ == 0) {
                    first = match[3];
                }
            }
        }
        ASSERT_EQ(record["messages"].size(), messages.size());
        for (const Json& tally : record["messages"]) {
            const auto& [count, first] = messages.at(tally["number"].get<int>());
            EXPECT_EQ(tally["count"], count);
            EXPECT_EQ(tally["first_text"], first);
        }
        if (source == "in/GONE.TRN") {
            EXPECT_EQ(record["failure"], "open failed: in/GONE.TRN: No such file or directory");
            continue;
        }
        EXPECT_EQ(record["status"], "translated");
        EXPECT_EQ(record["failure"], nullptr);
        EXPECT_EQ(record["bytes_in"], fs::file_size(directory / source));
        const std::string bytes = readFile(directory / target);
        EXPECT_EQ(record["bytes_out"], bytes.size());
        EXPECT_EQ(record["sha256"], test::sha256Hex(bytes));
        EXPECT_EQ(record["written"], Json(entitiesOf(bytes)));
        const std::string countLine = source + " -> " + target + ": " +
                                      std::to_string(record["entities"].get<int>()) + " entities";
        EXPECT_NE(std::find(outputLines.begin(), outputLines.end(), countLine), outputLines.end())
            << countLine;
        entities += record["entities"].get<std::int64_t>();
        for (const auto& [kind, count] : entitiesOf(bytes)) {
            written[kind] += count;
        }
        EXPECT_GE(record["seconds"].get<double>(), 0.0);
    }
    const Json& totals = report["totals"];
    EXPECT_EQ(totals["files"], 5);
    EXPECT_EQ(totals["translated"], 4);
    EXPECT_EQ(totals["failed"], 1);
    EXPECT_EQ(totals["skipped"], 0);
    EXPECT_EQ(totals["bytes_in"], bytesIn);
    EXPECT_EQ(totals["bytes_out"], bytesOut);
    EXPECT_EQ(totals["entities"], entities);
    EXPECT_EQ(totals["written"], Json(written));
    // A has message 5 twice and 6 once; C (BRACKET) has 12 once.
    EXPECT_EQ(totals["messages"], (Json::array({{{"number", 5}, {"count", 2}},
                                                {{"number", 6}, {"count", 1}},
                                                {{"number", 12}, {"count", 1}}})));
    EXPECT_EQ(totals["dropped"], Json::array());
}

// The worker processes of a program (its children).
std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> children;
    std::istringstream text(readFile("/proc/" + std::to_string(parent) + "/task/" +
                                     std::to_string(parent) + "/children"));
    for (pid_t child = 0; text >> child;) {
        children.push_back(child);
    }
    return children;
}

// A worker that crashes fails its drawing alone: the others complete, the
// status is 1, and its crash handler leaves nothing behind.
TEST(BatchRun, AWorkerThatCrashesFailsItsDrawingAlone) {
    const TemporaryDirectory directory;
    fs::create_directory(directory / "in");
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(bench::writeTarnDrawing(directory / ("in/D" + std::to_string(i) + ".TRN"),
                                            i == 0 ? 400000 : 20000));
    }
    fs::create_directory(directory / "out");
    const TemporaryDirectory outputs;
    const pid_t child = startProgram({"--tarn-to-dxf", "--jobs", "2", "in/*.TRN", "out"},
                                     directory.path(), outputs.path());
    // The first worker takes D0, the long one.
    std::vector<pid_t> workers;
    for (int i = 0; i < 1000 && (workers.empty() || hiddenEntries(directory / "out").empty());
         ++i) {
        workers = childrenOf(child);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(workers.empty());
    std::sort(workers.begin(), workers.end());
    kill(workers.front(), SIGSEGV);
    const ProgramRun run = finishProgram(child, outputs.path());
    EXPECT_EQ(run.status, STATUS_FILE_FAILED);
    EXPECT_EQ(run.errors, "zentrav: translation failed: in/D0.TRN: its worker process ended by "
                          "signal 11 (Segmentation fault)\n");
    EXPECT_EQ(sourcesOf(run.output),
              (Paths{"in/D1.TRN", "in/D2.TRN", "in/D3.TRN", "in/D4.TRN", "in/D5.TRN"}));
    EXPECT_EQ(tree(directory / "out"), (Paths{"D1.DXF", "D2.DXF", "D3.DXF", "D4.DXF", "D5.DXF"}));
}

// A report that cannot be written stops the run before any drawing.
TEST(BatchReport, ThatCannotBeMadeStopsTheRunAtOnce) {
    const TemporaryDirectory directory;
    writeFile(directory / "in/A.TRN", "LINE 0, 0, 0, 1, 1, 0\r\n");
    fs::create_directory(directory / "out");
    const ProgramRun run = runProgram(
        {"--tarn-to-dxf", "--report", "nowhere/r.json", "in/*.TRN", "out"}, directory.path());
    EXPECT_EQ(run.status, STATUS_FILE_FAILED);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "zentrav: create failed: nowhere/r.json: No such file or directory\n");
    EXPECT_EQ(tree(directory.path()), (Paths{"in/", "in/A.TRN", "out/"}));
    // Nor may it take a drawing's place.
    const ProgramRun over =
        runProgram({"--tarn-to-dxf", "--report", "out/A.DXF", "in/*.TRN", "out"}, directory.path());
    EXPECT_EQ(over.status, STATUS_BAD_COMMAND_LINE);
    EXPECT_TRUE(over.errors.starts_with("zentrav: the report would replace a drawing: out/A.DXF\n"))
        << over.errors;
}

// The kinds the DXF reader left out: one "dropped:" line after the
// drawing's messages, and the same in the report; here from a stand-in
// translator, since the real reader's kinds are its own business.
TEST(BatchReport, GivesTheDroppedKindsOnStandardErrorAndInTheReport) {
    const TemporaryDirectory directory;
    const fs::path before = fs::current_path();
    fs::current_path(directory.path());
    writeFile("in/A.DXF", "  0\r\nEOF\r\n");
    writeFile("in/B.DXF", "  0\r\nEOF\r\n");
    fs::create_directory("out");
    const CommandLine commandLine =
        readCommandLine({"--dxf-to-tarn", "--report", "r.json", "in/*.DXF", "out"});
    ASSERT_EQ(commandLine.mode, CommandMode::DxfToTarn) << commandLine.problem;
    const DxfToTarnEntry translate = [](ShellState& shell, const DxfImportOptions&) {
        if (shell.sourceName == "in/A.DXF") {
            shell.messageEcho(24, "Seqend without a beginning entity");
            shell.droppedKinds = {{"HATCH", 2}, {"MTEXT", 1}};
        }
        shell.targetText.writeLine("VIEW    1");
        shell.targetText.writeLine("REM    A");
        shell.sourceText.close();
        shell.targetText.close();
        shell.entityCount = 3;
    };
    std::ostringstream output;
    std::ostringstream errors;
    const std::unique_ptr<HostFiles> files = makeHostFiles();
    EXPECT_EQ(runDxfToTarnCommand(*files, commandLine.translation, translate, output, errors),
              STATUS_COMPLETED);
    EXPECT_EQ(errors.str(), "in/A.DXF: 24. Seqend without a beginning entity\n"
                            "in/A.DXF: dropped: HATCH 2, MTEXT 1\n");
    const Json report = Json::parse(readFile("r.json"));
    EXPECT_EQ(report["files"][0]["dropped"], (Json::array({{{"kind", "HATCH"}, {"count", 2}},
                                                           {{"kind", "MTEXT"}, {"count", 1}}})));
    EXPECT_EQ(report["files"][1]["dropped"], Json::array());
    EXPECT_EQ(report["files"][0]["written"], (Json{{"REM", 1}, {"VIEW", 1}}));
    EXPECT_EQ(report["totals"]["dropped"], report["files"][0]["dropped"]);
    fs::current_path(before);
}

// A signal to the program during a run side by side: every worker stops,
// no temporary target or work directory stays, the status is 128 + the
// signal, and the targets in place are exactly those the log names.
TEST(BatchRun, ASignalStopsEveryWorkerAndLeavesNoPartialFile) {
    const TemporaryDirectory drawings;
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(bench::writeTarnDrawing(drawings / ("D" + std::to_string(10 + i) + ".TRN"),
                                            i % 3 == 0 ? 20000 : 150000));
    }
    for (const int signalNumber : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signalNumber));
        const TemporaryDirectory directory;
        const TemporaryDirectory outputs;
        fs::create_directory(directory / "out");
        const pid_t child = startProgram({"--tarn-to-dxf", "--jobs", "4", "--report", "report.json",
                                          drawings.path().string() + "/*.TRN", "out"},
                                         directory.path(), outputs.path());
        // Under way once temporary targets are there.
        for (int i = 0; i < 1000 && hiddenEntries(directory / "out").empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(hiddenEntries(directory / "out").empty());
        kill(child, signalNumber);
        const ProgramRun run = finishProgram(child, outputs.path());
        EXPECT_EQ(run.status, 128 + signalNumber);
        const Paths left = tree(directory / "out");
        EXPECT_EQ(hiddenEntries(directory / "out"), Paths{});
        EXPECT_LT(left.size(), 12u) << "the run was not stopped";
        // Nothing goes on writing after the program's end.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(tree(directory / "out"), left);
        Paths logged;
        for (const std::string& line : lines(run.output)) {
            logged.push_back(
                line.substr(line.find(" -> out/") + 8,
                            line.find(": ", line.find(" -> ")) - line.find(" -> out/") - 8));
        }
        std::sort(logged.begin(), logged.end());
        EXPECT_EQ(logged, left);
        Paths everything{"out/"};
        for (const std::string& name : left) {
            everything.push_back("out/" + name);
        }
        EXPECT_EQ(tree(directory.path()), everything) << "no report, no work directory";
    }
}

std::string quoted(const std::string& text) {
    std::string result = "'";
    for (const char character : text) {
        result += character == '\'' ? std::string("'\\''") : std::string(1, character);
    }
    return result + "'";
}

std::string outputOf(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, count);
    }
    pclose(pipe);
    return output;
}

// A tmux server of its own, killed at the end.
class TmuxSession {
public:
    TmuxSession()
        : tmux_("tmux -L zentrav-batch-test-" + std::to_string(getpid()) + " -f /dev/null ") {}
    ~TmuxSession() { std::system((tmux_ + "kill-server >/dev/null 2>&1").c_str()); }
    bool start(const std::string& shellCommand) {
        return std::system((tmux_ + "new-session -d -x 100 -y 25 -s main " + quoted(shellCommand))
                               .c_str()) == 0;
    }
    std::string capture() { return outputOf(tmux_ + "capture-pane -p -t main"); }

private:
    std::string tmux_;
};

// On a terminal a long run shows one status line, updated in place and
// cleared at the end, one after the other and side by side; -q shows none.
// The run must take well over the half second after which the line shows,
// however fast the translation is on this machine: one drawing is timed
// first (by the processor time it takes, which a busy machine does not
// inflate as it does the clock), and the batch holds enough copies of it
// (hard links, so the sources cost no room) for two workers to take about
// two seconds.
TEST(ProgressLine, ShowsOnATerminalOnlyAndIsClearedAtTheEnd) {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "tmux is not installed";
    }
    const TemporaryDirectory directory;
    fs::create_directory(directory / "in");
    ASSERT_TRUE(bench::writeTarnDrawing(directory / "in/D1.TRN", 200000));
    const auto childSeconds = [] {
        rusage usage{};
        ::getrusage(RUSAGE_CHILDREN, &usage);
        return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    const double before = childSeconds();
    ASSERT_EQ(std::system((quoted(ZENTRAV_BINARY) + " --tarn-to-dxf -q " +
                           quoted((directory / "in/D1.TRN").string()) + " " +
                           quoted((directory / "ONE.DXF").string()) + " >/dev/null")
                              .c_str()),
              0);
    const double oneDrawing = childSeconds() - before;
    fs::remove(directory / "ONE.DXF");
    const int drawings = std::clamp(static_cast<int>(4.0 / std::max(oneDrawing, 0.01)) + 1, 4, 40);
    for (int i = 2; i <= drawings; ++i) {
        fs::create_hard_link(directory / "in/D1.TRN",
                             directory / ("in/D" + std::to_string(i) + ".TRN"));
    }
    const std::string count = std::to_string(drawings);
    // Between two drawings, or with both workers busy, the line names no
    // drawing: the count of files is on every line it shows.
    const std::regex statusLine("(^|\n)[0-9]+/" + count + " files( |$)");
    struct Case {
        std::string options;
        bool shown;
    };
    for (const Case& c :
         {Case{"--jobs 1", true}, Case{"--jobs 2", true}, Case{"--jobs 2 -q", false}}) {
        SCOPED_TRACE(c.options);
        fs::remove_all(directory / "out");
        fs::create_directory(directory / "out");
        fs::remove(directory / "status");
        const std::string script = "cd " + quoted(directory.path().string()) + " && clear && " +
                                   quoted(ZENTRAV_BINARY) + " --tarn-to-dxf " + c.options +
                                   " 'in/*.TRN' out > log; echo $? > status; sleep 60";
        TmuxSession tmux;
        ASSERT_TRUE(tmux.start(script));
        bool seen = false;
        std::string pane;
        for (int i = 0; i < 2400 && !fs::exists(directory / "status"); ++i) {
            pane = tmux.capture();
            seen = seen || std::regex_search(pane, statusLine);
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        ASSERT_TRUE(fs::exists(directory / "status"));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(seen, c.shown) << pane;
        pane = tmux.capture();
        EXPECT_EQ(pane.find(" files"), std::string::npos) << "left on the screen:\n" << pane;
        EXPECT_EQ(readFile(directory / "status"), "0\n");
        EXPECT_EQ(lines(readFile(directory / "log")).size(), static_cast<std::size_t>(drawings));
    }
}

// Many small drawings: the line stays on the screen from one drawing to the
// next instead of being erased after each and drawn again a tick later.
TEST(ProgressLine, StaysShownAcrossManySmallDrawings) {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "tmux is not installed";
    }
    const TemporaryDirectory directory;
    fs::create_directory(directory / "in");
    constexpr int DRAWINGS = 1500;
    for (int i = 1; i <= DRAWINGS; ++i) {
        ASSERT_TRUE(
            bench::writeTarnDrawing(directory / ("in/S" + std::to_string(i) + ".TRN"), 300));
    }
    const std::regex statusLine("(^|\n)[0-9]+/1500 files");
    for (const std::string options : {"--jobs 1", "--jobs 2"}) {
        SCOPED_TRACE(options);
        fs::remove_all(directory / "out");
        fs::create_directory(directory / "out");
        fs::remove(directory / "status");
        const std::string script = "cd " + quoted(directory.path().string()) + " && clear && " +
                                   quoted(ZENTRAV_BINARY) + " --tarn-to-dxf " + options +
                                   " 'in/*.TRN' out > log; echo $? > status; sleep 60";
        TmuxSession tmux;
        ASSERT_TRUE(tmux.start(script));
        int captures = 0;
        int shown = 0;
        bool once = false;
        for (int i = 0; i < 4000 && !fs::exists(directory / "status"); ++i) {
            const bool now = std::regex_search(tmux.capture(), statusLine);
            // Counted from the first sight of the line (it waits half a
            // second) to the end of the run.
            once = once || now;
            if (once && !fs::exists(directory / "status")) {
                ++captures;
                shown += now ? 1 : 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(fs::exists(directory / "status"));
        EXPECT_EQ(readFile(directory / "status"), "0\n");
        ASSERT_GE(captures, 5) << "the run was too short to watch";
        EXPECT_GE(shown * 10, captures * 8) << shown << " of " << captures << " captures";
    }
}

} // namespace
} // namespace zentrav
