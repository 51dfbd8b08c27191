// The scriptable forms' options become the answers the dialog would have
// given: left-out options are what Enter gives, and an option the chosen
// version does not ask is settled as the dialog settles it.

#include "app/command_line.h"

#include <algorithm>
#include <unistd.h>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

TEST(TarnToDxfRequest, SettlesTheOptionsByTheDialogsRules) {
    // The rows fill these fields by position, so a field added or moved here changes what each row
    // means.
    struct Expected {
        char dxfVersion;
        // 4 is 2-D with elevation, 2 is 2-D without it, 3 is 3-D.
        int outputDims;
        bool usePolylines;
        // A letter, 'Y' or 'N', unlike the switches around it, which are bool.
        char arcsToPolylines;
        bool viewText;
        bool viewDrawing;
        char blend;
        int splineSegments;
    };
    struct Case {
        std::string_view name;
        std::vector<std::string> options;
        Expected expected;
    };
    // The version decides both the defaults and which options count. Without --dims, A, B and C
    // give 4 and D gives 3; --dims 2 is taken in B but settled to 3 in D. Polylines are the
    // default in B and D, lines in A and C; --polylines changes C but has no effect in A. An
    // option that does not apply is settled quietly, not reported as a problem. Letters are
    // accepted in either case and stored as capitals.
    const Case cases[] = {
        {"nothing given: Enter everywhere", {}, {'D', 3, true, 'N', false, false, 'A', 1}},
        {"version A: elevated 2-D, lines",
         {"--dxf-version", "A"},
         {'A', 4, false, 'N', false, false, 'A', 1}},
        {"version B: polylines", {"--dxf-version", "B"}, {'B', 4, true, 'N', false, false, 'A', 1}},
        {"version C: lines", {"--dxf-version=C"}, {'C', 4, false, 'N', false, false, 'A', 1}},
        {"lower-case letters",
         {"--dxf-version", "c", "--blend", "b"},
         {'C', 4, false, 'N', false, false, 'B', 1}},
        {"version A never polylines",
         {"--dxf-version", "A", "--polylines"},
         {'A', 4, false, 'N', false, false, 'A', 1}},
        {"version D always 3-D", {"--dims", "2"}, {'D', 3, true, 'N', false, false, 'A', 1}},
        {"2-D without elevation",
         {"--dxf-version", "B", "--dims", "2"},
         {'B', 2, true, 'N', false, false, 'A', 1}},
        {"3-D",
         {"--dxf-version", "C", "--dims", "3", "--polylines"},
         {'C', 3, true, 'N', false, false, 'A', 1}},
        {"lines in version D", {"--lines"}, {'D', 3, false, 'N', false, false, 'A', 1}},
        {"every switch",
         {"--arcs-to-segments", "--view-text", "--view-drawing", "--blend", "C",
          "--spline-segments", "5"},
         {'D', 3, true, 'Y', true, true, 'C', 5}},
        {"a value after =", {"--spline-segments=3"}, {'D', 3, true, 'N', false, false, 'A', 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The drive goes in front of the direction, so each row also shows that a general option
        // and the translation's options are read from one command line.
        std::vector<std::string> arguments{"--drive", "B=/data", "--tarn-to-dxf"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.insert(arguments.end(), {"IN.TRN", "OUT.DXF"});
        const CommandLine commandLine = readCommandLine(arguments);
        // A failure here ends the whole test, not just this row, since the options of a rejected
        // command line mean nothing; the problem text tells why it was rejected.
        ASSERT_EQ(commandLine.mode, CommandMode::TarnToDxf) << commandLine.problem;
        EXPECT_EQ(commandLine.drives, (std::map<char, std::string>{{'B', "/data"}}));
        EXPECT_EQ(commandLine.translation.sources, std::vector<std::string>{"IN.TRN"});
        EXPECT_EQ(commandLine.translation.target, "OUT.DXF");
        const TarnToDxfOptions& options = commandLine.translation.tarnToDxf;
        EXPECT_EQ(options.dxfVersion, c.expected.dxfVersion);
        EXPECT_EQ(options.outputDims, c.expected.outputDims);
        EXPECT_EQ(options.usePolylines, c.expected.usePolylines);
        EXPECT_EQ(options.arcsToPolylines, c.expected.arcsToPolylines);
        EXPECT_EQ(options.translateViewText, c.expected.viewText);
        EXPECT_EQ(options.translateViewDrawing, c.expected.viewDrawing);
        EXPECT_EQ(options.textGraphicsBlend, c.expected.blend);
        EXPECT_EQ(options.splineSegments, c.expected.splineSegments);
    }
}

TEST(TarnToDxfRequest, TakesOptionsAnywhereBeforeTwoDashes) {
    // One switch stands between the paths and one after them. The target is the last path, not the
    // last argument, so OUT.DXF is still found in front of --lines.
    const CommandLine afterPaths =
        readCommandLine({"--tarn-to-dxf", "IN.TRN", "--view-text", "OUT.DXF", "--lines"});
    ASSERT_EQ(afterPaths.mode, CommandMode::TarnToDxf) << afterPaths.problem;
    EXPECT_EQ(afterPaths.translation.sources, std::vector<std::string>{"IN.TRN"});
    EXPECT_EQ(afterPaths.translation.target, "OUT.DXF");
    EXPECT_TRUE(afterPaths.translation.tarnToDxf.translateViewText);
    // Version D, taken when none is given, would use polylines, so false proves that the trailing
    // --lines was read.
    EXPECT_FALSE(afterPaths.translation.tarnToDxf.usePolylines);

    // --lines in front of the two dashes is still an option; what follows them is a path even if
    // it looks like one, here even like the real switch --view-text.
    const CommandLine dashed =
        readCommandLine({"--tarn-to-dxf", "--lines", "--", "--odd.trn", "--view-text"});
    ASSERT_EQ(dashed.mode, CommandMode::TarnToDxf) << dashed.problem;
    EXPECT_EQ(dashed.translation.sources, std::vector<std::string>{"--odd.trn"});
    EXPECT_EQ(dashed.translation.target, "--view-text");
    // The name that became the target must not act as a switch as well.
    EXPECT_FALSE(dashed.translation.tarnToDxf.translateViewText);
}

TEST(DxfToTarnRequest, SettlesTheOptionsByTheDialogsRules) {
    struct Case {
        std::string_view name;
        std::vector<std::string> options;
        TarnVersion version;
        bool grouping;
        bool thickness;
        bool remarks;
        int fontCode; // the stored code of the font key
    };
    // The stored font code depends on the version as well as on the key: key 6 gives -4 in version
    // D but -5 in version C, and with no key D gives -9 and A gives -10. Version A also turns
    // grouping off without --no-group. Thickness is kept unless switched off, while remarks must
    // be asked for.
    const Case cases[] = {
        {"nothing given", {}, TarnVersion::D, true, true, false, -9},
        {"version A: no grouping, font numbers from 0",
         {"--tarn-version", "A"},
         TarnVersion::A,
         false,
         true,
         false,
         -10},
        {"every switch",
         {"--no-group", "--no-thickness", "--remarks"},
         TarnVersion::D,
         false,
         false,
         true,
         -9},
        {"font S Bold2 in version D", {"--font", "6"}, TarnVersion::D, true, true, false, -4},
        {"font S Bold2 in version C",
         {"--tarn-version", "C", "--font=6"},
         TarnVersion::C,
         true,
         true,
         false,
         -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments{"--dxf-to-tarn"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.insert(arguments.end(), {"IN.DXF", "OUT.TRN"});
        const CommandLine commandLine = readCommandLine(arguments);
        // As in the other direction, the options are compared only once the command line is
        // accepted.
        ASSERT_EQ(commandLine.mode, CommandMode::DxfToTarn) << commandLine.problem;
        const DxfImportOptions& options = commandLine.translation.dxfToTarn;
        EXPECT_EQ(options.tarnVersion, c.version);
        EXPECT_EQ(options.grouping, c.grouping);
        EXPECT_EQ(options.preserveThickness, c.thickness);
        EXPECT_EQ(options.remarks, c.remarks);
        EXPECT_EQ(options.textFontCode, c.fontCode);
    }
}

// The batch options are the same for both directions, anywhere before
// "--"; every path but the last is a source.
TEST(BatchRequest, ReadsTheBatchOptionsAndTheSources) {
    using Paths = std::vector<std::string>;
    // The expected number depends on the machine, so it is worked out here, with a cap of 1024;
    // --jobs=1025 is refused below. The L makes both arguments of std::min long, the type sysconf
    // returns.
    const int processors = static_cast<int>(std::min(1024L, sysconf(_SC_NPROCESSORS_ONLN)));
    struct Case {
        std::string_view name;
        Paths arguments;          // after the direction
        // Compared with the end of the reported problem, so a row need not spell out what stands
        // before it.
        std::string_view problem; // empty: a request
        Paths sources;
        std::string target;
        // Options a row does not name keep the defaults of BatchOptions, so {} means that nothing
        // was changed.
        BatchOptions batch;
    };
    // In the second row options stand between the sources, and a and b are still both collected.
    // The -1 after --jobs is taken as its value and refused as such, not read as an option. A
    // missing value and an empty one are told apart: --report at the end needs a value, --report=
    // has a bad one. -q and --quiet count as one option when repeated, and the problem names the
    // spelling that came second.
    const Case cases[] = {
        {"left out", {"A.TRN", "OUT"}, "", {"A.TRN"}, "OUT", {}},
        {"every option, several sources",
         {"--jobs", "8", "--recursive", "a", "--skip-existing", "--report", "r.json", "-q", "b",
          "out"},
         "",
         {"a", "b"},
         "out",
         {.jobs = 8,
          .recursive = true,
          .skipExisting = true,
          .reportFile = "r.json",
          .quiet = true}},
        {"--jobs=0 is one per processor",
         {"--jobs=0", "a", "out"},
         "",
         {"a"},
         "out",
         {.jobs = processors}},
        {"--quiet", {"--quiet", "a", "out"}, "", {"a"}, "out", {.quiet = true}},
        {"-q after -- is a path", {"--", "-q", "out"}, "", {"-q"}, "out", {}},
        {"--jobs below 0", {"--jobs", "-1", "a", "out"}, "bad value for --jobs: -1", {}, "", {}},
        {"--jobs not a number",
         {"--jobs", "many", "a", "out"},
         "bad value for --jobs: many",
         {},
         "",
         {}},
        {"--jobs too many", {"--jobs=1025", "a", "out"}, "bad value for --jobs: 1025", {}, "", {}},
        {"--report without a file", {"a", "out", "--report"}, "--report needs a value", {}, "", {}},
        {"--report empty", {"--report=", "a", "out"}, "bad value for --report: ", {}, "", {}},
        {"-q and --quiet", {"-q", "--quiet", "a", "out"}, "--quiet given twice", {}, "", {}},
        {"-q twice", {"-q", "-q", "a", "out"}, "-q given twice", {}, "", {}},
        {"--recursive twice",
         {"--recursive", "--recursive", "a", "out"},
         "--recursive given twice",
         {},
         "",
         {}},
        {"--recursive with a value",
         {"--recursive=yes", "a", "out"},
         "--recursive takes no value",
         {},
         "",
         {}},
        {"one path", {"--jobs", "2", "a"}, "needs SOURCE and TARGET", {}, "", {}},
    };
    // The same rows run in both directions, so A.TRN is also given as a source to --dxf-to-tarn:
    // at this stage names are not checked against the direction.
    for (const std::string direction : {"--tarn-to-dxf", "--dxf-to-tarn"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(direction + ": " + std::string(c.name));
            Paths arguments{direction};
            arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
            const CommandLine commandLine = readCommandLine(arguments);
            if (!c.problem.empty()) {
                EXPECT_EQ(commandLine.mode, CommandMode::BadCommandLine);
                EXPECT_TRUE(commandLine.problem.ends_with(c.problem)) << commandLine.problem;
                // A rejected row has no request to compare; its sources, target and batch are left
                // empty as fillers.
                continue;
            }
            // The rows are shared by both directions, so any accepted mode will do here; the exact
            // modes are checked by the tests above.
            ASSERT_NE(commandLine.mode, CommandMode::BadCommandLine) << commandLine.problem;
            const TranslationRequest& request = commandLine.translation;
            EXPECT_EQ(request.sources, c.sources);
            EXPECT_EQ(request.target, c.target);
            EXPECT_EQ(request.batch.jobs, c.batch.jobs);
            EXPECT_EQ(request.batch.recursive, c.batch.recursive);
            EXPECT_EQ(request.batch.skipExisting, c.batch.skipExisting);
            EXPECT_EQ(request.batch.reportFile, c.batch.reportFile);
            EXPECT_EQ(request.batch.quiet, c.batch.quiet);
            // No batch option sets progress, so it must stay false even in rows without --quiet.
            EXPECT_FALSE(request.batch.progress) << "main decides, from standard error";
        }
    }
}

} // namespace
} // namespace zentrav
