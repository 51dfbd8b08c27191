// Faults of the file system during a translation, in both directions: a
// small drawing that uses every kind of file (for TARN: its array, tables,
// dimension block and FTEXT files; for DXF: block files, mesh files in the
// blocks and in the entities, a dimension's block) is translated as the
// scriptable command line translates it (the target under a temporary name
// beside an older target, the work directory beside it), once for every N
// with the Nth opening of a file failing, and once for every N with the Nth
// write failing. Each run ends either with the fatal error that the program
// reports as its one line and status 1 (the older target untouched), or
// completed with the clean run's target, or completed with a target that
// differs only where a numbered message says why. Never another exception,
// never a work directory or work file left, never a partial target.

#include "dxf_reader/dxf_to_tarn.h"
#include "platform/fatal_io_error.h"
#include "robustness/dxf_translation_check.h"
#include "robustness/faulty_files.h"
#include "robustness/translation_check.h"
#include "shell/job_setup.h"
#include "support/memory_files.h"
#include "support/scripted_terminal.h"
#include "tarn_reader/tarn_to_dxf.h"
#include "tarn_writer/text_fonts.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

constexpr std::string_view OLD_TARGET = "AN OLDER TRANSLATION\r\n";
constexpr int MESSAGE_NO_TEMPORARY_SPACE = 9;

// A DXF drawing written as "code|value|code|value|...", CR LF line ends.
std::string dxfText(std::string_view groups) {
    std::string text;
    std::size_t start = 0;
    while (start <= groups.size()) {
        const std::size_t bar = groups.find('|', start);
        const std::size_t end = bar == std::string_view::npos ? groups.size() : bar;
        text += groups.substr(start, end - start);
        text += "\r\n";
        start = end + 1;
    }
    return text;
}

const std::string TARN_DRAWING =
    "REM EVERY KIND OF WORK FILE\r\n"
    "ARRAY PTS[4][3]={ 0 0 0 10 0 0 10 10 0 0 10 0 }\r\n"
    "POLYGON 0, 0, 4, PTS, 1, 1, 1, 0, 0, 1\r\n"
    "ARRAY LIN[4]={ 0 0 10 0 }\r\n"
    "GENDIM 50, 1, 0, 0, LIN, 0, 0, 0, \"4\", 0, 1, 1, 1, 1, 1, 1, 0, 0, 1\r\n"
    "ARRAY HAT[2][4]={ 0 0 5 5 0 5 5 0 }\r\n"
    "XHATCH 2, HAT, 1, 1, 1, 1, 0, 0, 1\r\n"
    "LEADER 0, 40, 10, 30, 2, 0, 1, 8, 5, 1, 0, 0, 1\r\n"
    "FTEXT 0, -20, NOTES.TXT, 0, 2, 1, 1, 4, 6, 1, 0, 0, 1\r\n"
    "CIRCLE 5, 5, 0, 2, 1, 1, 1, 1, 0, 0, 1, 1\r\n"
    "LINE 0, 0, 0, 10, 10, 0\r\n";

// A polygon mesh of 2 x 2 vertices; flags "17" close it in M, "16" leave
// it open.
std::string mesh2x2(std::string_view flags) {
    return "0|POLYLINE|8|0|66|1|70|" + std::string(flags) +
           "|71|2|72|2|"
           "0|VERTEX|8|0|10|1.0|20|1.0|30|0.0|70|64|"
           "0|VERTEX|8|0|10|2.0|20|1.0|30|0.0|70|64|"
           "0|VERTEX|8|0|10|1.0|20|2.0|30|0.0|70|64|"
           "0|VERTEX|8|0|10|2.0|20|2.0|30|1.0|70|64|"
           "0|SEQEND|8|0|";
}

// The DXF drawing of every kind of work file: a block SQ of a line and a
// mesh inserted as a 2 x 2 array, a dimension's block, a mesh and a line
// among the entities; the two meshes' flags as given.
std::string dxfDrawing(std::string_view blockMeshFlags, std::string_view entityMeshFlags) {
    return dxfText("0|SECTION|2|BLOCKS|"
                   "0|BLOCK|8|0|2|SQ|70|0|10|0.0|20|0.0|30|0.0|"
                   "0|LINE|8|0|10|0.0|20|0.0|30|0.0|11|1.0|21|0.0|31|0.0|" +
                   mesh2x2(blockMeshFlags) +
                   "0|ENDBLK|8|0|"
                   "0|BLOCK|8|0|2|*D0|70|1|10|0.0|20|0.0|30|0.0|"
                   "0|LINE|8|0|10|0.0|20|0.5|30|0.0|11|0.0|21|3.5|31|0.0|"
                   "0|LINE|8|0|10|0.0|20|3.0|30|0.0|11|10.0|21|3.0|31|0.0|"
                   "0|TEXT|8|0|10|4.0|20|3.5|30|0.0|40|1.0|1|10.00|"
                   "0|ENDBLK|8|0|"
                   "0|ENDSEC|"
                   "0|SECTION|2|ENTITIES|"
                   "0|INSERT|8|0|2|SQ|10|5.0|20|5.0|30|0.0|70|2|71|2|44|3.0|45|3.0|" +
                   mesh2x2(entityMeshFlags) +
                   "0|DIMENSION|8|0|2|*D0|10|0.0|20|0.0|30|0.0|11|0.0|21|0.0|31|0.0|70|0|"
                   "13|0.0|23|0.0|14|10.0|24|0.0|"
                   "0|LINE|8|0|10|0.0|20|0.0|30|0.0|11|3.0|21|4.0|31|0.0|"
                   "0|ENDSEC|0|EOF");
}

const std::string DXF_DRAWING = dxfDrawing("17", "17");

// One direction: its source and target names, the drawing and its side
// files, and the translator with its options bound.
struct Direction {
    std::string name;
    std::string source;
    std::string target;
    std::string extension;
    std::string drawing;
    std::vector<SideFile> sideFiles;
    std::function<void(ShellState&)> translate;
};

Direction tarnToDxf() {
    TarnToDxfOptions options;
    options.dxfVersion = 'D';
    options.outputDims = 3;
    options.usePolylines = true;
    options.arcsToPolylines = 'N';
    options.textGraphicsBlend = 'A';
    options.splineSegments = 1;
    return {"TARN to DXF",
            "IN/P.TRN",
            "OUT/T.DXF",
            ".DXF",
            TARN_DRAWING,
            {{"IN/NOTES.TXT", "FIRST NOTE\r\nSECOND NOTE\r\n"}, {"NOTES.TXT", "A NOTE\r\n"}},
            [options](ShellState& shell) { translateTarnToDxfWithOptions(shell, options); }};
}

Direction dxfToTarn(TarnVersion version, std::string drawing = DXF_DRAWING) {
    DxfImportOptions options;
    options.tarnVersion = version;
    options.textFontCode = textFontCodeForKey('1', version);
    options = settleDxfImportOptions(options);
    return {std::string("DXF to TARN, version ") + static_cast<char>(version),
            "IN/P.DXF",
            "OUT/T.TRN",
            ".TRN",
            std::move(drawing),
            {},
            [options](ShellState& shell) { translateDxfToTarnWithOptions(shell, options); }};
}

// What one run left.
struct FaultRun {
    bool completed = false;         // the target was put in place
    std::string failure;            // the FatalIoError's operation, when one ended the run
    std::string otherException;     // anything else that escaped
    std::vector<int> messages;      // numbered messages shown
    std::string target;             // the target's bytes afterwards
    std::vector<std::string> files; // every file left, by resolved name
    bool workDirectoriesLeft = false;
    int openings = 0; // counted by FaultyFiles
    std::vector<std::string> openingLog;
    int writes = 0;
};

FaultRun runWithFault(const Direction& direction, int failOpening, int failWrite) {
    ScriptedTerminal terminal;
    MemoryFiles memory;
    FaultyFiles files(memory);
    Console console{.terminal = terminal};
    ShellState shell{.console = console, .files = files};
    FaultRun run;
    shell.messageEcho = [&run](int number, const std::string&) { run.messages.push_back(number); };
    shell.jobCounter = 1;
    shell.problemCount = 0; // messages are echoed from the first
    shell.optionsInMemory = true;
    memory.putFile(direction.source, direction.drawing);
    memory.putFile(direction.target, OLD_TARGET);
    for (const SideFile& file : direction.sideFiles) {
        memory.putFile(file.name, file.bytes);
    }
    files.failOpening(failOpening);
    files.failWrite(failWrite);
    try {
        // As runCommandJob: the source opened, the target's temporary file
        // made beside it with the work directory, the translation, and the
        // target put in place unless its work files failed (message 9).
        std::unique_ptr<InputStream> source = files.openRead(direction.source);
        if (source == nullptr) {
            throw FatalIoError("open", direction.source, "cannot be read");
        }
        if (!createPendingTarget(shell, direction.target, direction.extension)) {
            throw FatalIoError("create", direction.target, "cannot be created");
        }
        shell.workDirectoryNear = direction.target;
        shell.sourceText.open(std::move(source), direction.source);
        shell.entityCount = -1;
        direction.translate(shell);
        const bool workFilesFailed = std::find(run.messages.begin(), run.messages.end(),
                                               MESSAGE_NO_TEMPORARY_SPACE) != run.messages.end();
        if (shell.entityCount >= 0 && !workFilesFailed) {
            if (shell.targetText.isOpen()) {
                shell.targetText.close();
            }
            settleTarget(shell);
            run.completed = true;
        } else {
            run.failure = workFilesFailed ? "work files" : "incomplete";
        }
    } catch (const FatalIoError& failure) {
        run.failure = failure.operation;
    } catch (const std::exception& failure) {
        run.otherException = failure.what();
    }
    // As the job's guard does on every way out.
    dropPendingTarget(shell);
    if (shell.targetText.isOpen()) {
        shell.targetText.abandon();
    }
    if (shell.sourceText.isOpen()) {
        shell.sourceText.close();
    }
    run.target = memory.fileBytes(direction.target).value_or("");
    run.files = memory.allFiles();
    run.workDirectoriesLeft = !memory.workDirectories().empty();
    run.openings = files.openings();
    run.openingLog = files.openingLog();
    run.writes = files.writes();
    return run;
}

std::vector<std::string> filesOf(const Direction& direction) {
    MemoryFiles memory;
    std::vector<std::string> names{memory.resolve(direction.source),
                                   memory.resolve(direction.target)};
    for (const SideFile& file : direction.sideFiles) {
        names.push_back(memory.resolve(file.name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The guarantees of one faulty run against the clean one.
void expectCleanEnd(const Direction& direction,
                    const FaultRun& clean,
                    const FaultRun& run,
                    const std::string& failedOpening = {},
                    const std::string& nextOpening = {}) {
    EXPECT_EQ(run.otherException, "");
    EXPECT_FALSE(run.workDirectoriesLeft);
    EXPECT_EQ(run.files, filesOf(direction)) << "a work file or temporary target was left";
    if (!run.completed) {
        EXPECT_NE(run.failure, "");
        EXPECT_EQ(run.target, OLD_TARGET) << "the older target was touched";
        return;
    }
    EXPECT_EQ(direction.extension == ".DXF" ? dxfLayoutProblem(run.target)
                                            : tarnLayoutProblem(run.target),
              "");
    if (run.target != clean.target && !silentDifferenceAllowed(failedOpening, nextOpening)) {
        // Completed with less: a numbered message must say so.
        std::string openings;
        for (const std::string& opening : run.openingLog) {
            openings += "\n  " + opening;
        }
        EXPECT_NE(run.messages, clean.messages)
            << "the target differs from the clean run's, and nothing told the user; openings:"
            << openings;
    }
}

class FaultInjection : public testing::TestWithParam<int> {};

Direction directionOf(int index) {
    return index == 0 ? tarnToDxf() : dxfToTarn(index == 1 ? TarnVersion::A : TarnVersion::D);
}

TEST_P(FaultInjection, TheNthOpeningFailingForEveryN) {
    const Direction direction = directionOf(GetParam());
    const FaultRun clean = runWithFault(direction, 0, 0);
    ASSERT_TRUE(clean.completed) << clean.failure << clean.otherException;
    ASSERT_GT(clean.openings, 5) << "the drawing uses too few files to say much";
    RecordProperty("openings", clean.openings);
    int fatal = 0;
    for (int n = 1; n <= clean.openings + 1; ++n) {
        SCOPED_TRACE(
            direction.name + ": opening " + std::to_string(n) + " of " +
            std::to_string(clean.openings) + " fails (" +
            (n <= clean.openings ? clean.openingLog[static_cast<std::size_t>(n - 1)] : "none") +
            ")");
        const FaultRun run = runWithFault(direction, n, 0);
        const auto opening = [&clean](int k) {
            return k <= clean.openings ? clean.openingLog[static_cast<std::size_t>(k - 1)]
                                       : std::string();
        };
        expectCleanEnd(direction, clean, run, opening(n), opening(n + 1));
        fatal += run.completed ? 0 : 1;
        if (n > clean.openings) {
            EXPECT_TRUE(run.completed);
            EXPECT_EQ(run.target, clean.target);
        }
    }
    EXPECT_GT(fatal, 0);
}

TEST_P(FaultInjection, TheNthWriteFailingForEveryN) {
    const Direction direction = directionOf(GetParam());
    const FaultRun clean = runWithFault(direction, 0, 0);
    ASSERT_TRUE(clean.completed) << clean.failure << clean.otherException;
    ASSERT_GT(clean.writes, 3);
    RecordProperty("writes", clean.writes);
    for (int n = 1; n <= clean.writes + 1; ++n) {
        SCOPED_TRACE(direction.name + ": write " + std::to_string(n) + " of " +
                     std::to_string(clean.writes) + " fails");
        const FaultRun run = runWithFault(direction, 0, n);
        expectCleanEnd(direction, clean, run);
        if (n <= clean.writes) {
            // A write that did not happen is never taken for one that did.
            EXPECT_FALSE(run.completed) << "a failed write was ignored";
            EXPECT_EQ(run.failure, "write");
        } else {
            EXPECT_TRUE(run.completed);
            EXPECT_EQ(run.target, clean.target);
        }
    }
}

// The number of the first opening of the clean run that names what (0 when
// none does).
int openingNamed(const FaultRun& clean, std::string_view what) {
    for (std::size_t i = 0; i < clean.openingLog.size(); ++i) {
        if (clean.openingLog[i] == what) {
            return static_cast<int>(i + 1);
        }
    }
    return 0;
}

// The faults the sweeps above found, each as its own case. The first pass
// of TARN to DXF shows no problems (the second shows them once), so a work
// file it could not create went without a word and the target was put in
// place without what that file held; and an array file it wrote and could
// not read back gave the two passes different blocks, whose inserts then
// named a block the file does not define.
TEST(FaultInjectionCases, WorkFilesLostInTheFirstPassAreNeverPassedOver) {
    const Direction direction = tarnToDxf();
    const FaultRun clean = runWithFault(direction, 0, 0);
    ASSERT_TRUE(clean.completed);
    const struct {
        std::string_view opening;
        std::string failure;
        bool messageNine;
    } cases[] = {
        {"create /OUT/.zentrav-000001/LIN.ARR", "work files", true},
        {"create /OUT/.zentrav-000001/HAT.ARR", "work files", true},
        {"read /OUT/.zentrav-000001/HAT.ARR", "open", false},
        {"read /OUT/.zentrav-000001/LIN.ARR", "open", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opening);
        const int n = openingNamed(clean, c.opening);
        ASSERT_GT(n, 0);
        const FaultRun run = runWithFault(direction, n, 0);
        EXPECT_FALSE(run.completed);
        EXPECT_EQ(run.failure, c.failure);
        EXPECT_EQ(std::count(run.messages.begin(), run.messages.end(), MESSAGE_NO_TEMPORARY_SPACE) >
                      0,
                  c.messageNine);
        EXPECT_EQ(run.target, OLD_TARGET);
        EXPECT_EQ(run.files, filesOf(direction));
    }
}

// A mesh closed in M keeps its first row in FIRST.COL and its last in
// LAST.COL and opens both again at its SEQEND to write the closing faces
// (lines in versions A and B). When either cannot be opened there, the
// closing is skipped without a word and the translation goes on: it
// completes with the TARN file of the same drawing whose mesh is open in M
// (flags 16 instead of 17), shows the clean run's messages, and leaves no
// mesh file or work directory. The block SQ's mesh closes first (the
// BLOCKS section comes first), then the mesh among the entities.
TEST(FaultInjectionCases, MeshClosingFileThatCannotBeOpenedSkipsTheClosing) {
    for (const TarnVersion version : {TarnVersion::A, TarnVersion::D}) {
        const Direction direction = dxfToTarn(version);
        const FaultRun clean = runWithFault(direction, 0, 0);
        ASSERT_TRUE(clean.completed) << clean.failure << clean.otherException;
        // The closings' openings: each read of FIRST.COL, and the read of
        // LAST.COL that follows it.
        std::vector<int> closings;
        for (std::size_t i = 0; i < clean.openingLog.size(); ++i) {
            const std::string& opening = clean.openingLog[i];
            if (opening.starts_with("read ") && opening.ends_with("/FIRST.COL")) {
                ASSERT_LT(i + 1, clean.openingLog.size());
                ASSERT_TRUE(clean.openingLog[i + 1].starts_with("read "));
                ASSERT_TRUE(clean.openingLog[i + 1].ends_with("/LAST.COL"));
                closings.push_back(static_cast<int>(i + 1));
                closings.push_back(static_cast<int>(i + 2));
            }
        }
        ASSERT_EQ(closings.size(), 4U) << "two meshes closed in M, two files each";
        const std::string blockMeshOpen =
            runWithFault(dxfToTarn(version, dxfDrawing("16", "17")), 0, 0).target;
        const std::string entityMeshOpen =
            runWithFault(dxfToTarn(version, dxfDrawing("17", "16")), 0, 0).target;
        ASSERT_NE(blockMeshOpen, clean.target);
        ASSERT_NE(entityMeshOpen, clean.target);
        for (std::size_t k = 0; k < closings.size(); ++k) {
            const int n = closings[k];
            SCOPED_TRACE(direction.name + ": " + clean.openingLog[static_cast<std::size_t>(n - 1)] +
                         " fails");
            const FaultRun run = runWithFault(direction, n, 0);
            EXPECT_EQ(run.otherException, "");
            EXPECT_TRUE(run.completed) << run.failure;
            EXPECT_EQ(run.target, k < 2 ? blockMeshOpen : entityMeshOpen);
            EXPECT_EQ(run.messages, clean.messages);
            EXPECT_EQ(run.files, filesOf(direction)) << "a mesh file was left";
            EXPECT_FALSE(run.workDirectoriesLeft);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothDirections,
                         FaultInjection,
                         testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<int>& param) {
                             return std::string(param.param == 0   ? "TarnToDxf"
                                                : param.param == 1 ? "DxfToTarnVersionA"
                                                                   : "DxfToTarnVersionD");
                         });

} // namespace
} // namespace zentrav
