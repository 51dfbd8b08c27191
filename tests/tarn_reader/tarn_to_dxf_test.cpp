// The TARN-to-DXF driver: the option dialog question by question (texts,
// colours, echoes, Esc), the spline and blend questions, CTRL.VAR written
// and read back for the later drawings of a batch, message 33, the clean-up
// of the work files, the entry without a dialog giving the same DXF file,
// and whole jobs through the main loop.

#include "dxf_writer/dxf_sections.h"
#include "dxf_writer/translation.h"
#include "platform/fatal_io_error.h"
#include "shell/main_loop.h"
#include "support/dialog_screens.h"
#include "support/dxf_reading.h"
#include "support/memory_files.h"
#include "support/scripted_terminal.h"
#include "tarn_reader/tarn_to_dxf.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

struct Shown {
    int number = 0;
    std::string text;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& shown) {
    return out << shown.number << ". " << shown.text;
}

struct DriverRig {
    KeyScreensTerminal terminal;
    MemoryFiles files;
    Console console{.terminal = terminal};
    ShellState shell{.console = console, .files = files};
    std::vector<Shown> messages;

    DriverRig() {
        shell.messageEcho = [this](int number, const std::string& text) {
            messages.push_back({number, text});
        };
    }

    // The job as the set-up leaves it: the source open, the target created,
    // the first drawing of a job.
    void openJob(std::string_view source, std::int32_t jobCounter = 1) {
        files.putFile("PART1.TRN", source);
        shell.sourceText.open(files.openRead("PART1.TRN"), "PART1.TRN");
        shell.targetText.open(files.create("PART1.DXF"), "PART1.DXF");
        shell.jobCounter = jobCounter;
        shell.entityCount = -1;
        shell.problemCount = 0;
        shell.messageRow = 1;
    }

    // Window 3 as it stood when key number i (from 0) was read.
    std::string window3AtKey(std::size_t i) const {
        if (i >= terminal.screens.size()) {
            ADD_FAILURE() << "no key " << i << " was read";
            return {};
        }
        return window3Of(terminal.screens[i]);
    }
    // The colour of window 3's column, row when key number i was read.
    std::uint8_t colourAtKey(std::size_t i, int column, int row) const {
        return terminal.screens.at(i).at(column, 13 + row).colour;
    }
    // Window 3 now.
    std::string window3Now() { return window3Of(console.screen); }
    // Keys read while marker stood anywhere on the screen.
    int keysReadOn(std::string_view marker) const {
        int count = 0;
        for (const Screen& screen : terminal.screens) {
            count += screenText(screen).find(marker) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    std::string optionsFile() const { return files.fileBytes("CTRL.VAR").value_or("<none>"); }
    std::string target() const { return files.fileBytes("PART1.DXF").value_or("<none>"); }
};

// The options file lines, each ended by CR LF.
std::string lines(std::initializer_list<std::string_view> values) {
    std::string text;
    for (const std::string_view value : values) {
        text += value;
        text += "\r\n";
    }
    return text;
}

constexpr std::string_view LINE_ONLY = "LINE 0,0,0,1,1,0\r\n";

TEST(TarnToDxfDialog, EachQuestionItsTextColoursAndEcho) {
    DriverRig rig;
    rig.openJob(LINE_ONLY);
    rig.terminal.script({"c", "2", "y", "l", "y", "n", "n"});
    translateTarnToDxf(rig.shell);

    EXPECT_EQ(rig.window3AtKey(0), window3({"", "For which AutoCAD DXF version is",
                                            "this file being written?", " A - Prior to Version 2.5",
                                            " B - Version 2.5", " C - Version 2.6/Release 9",
                                            " D - Release 10", "Enter your choice (A-D): [D]"}));
    EXPECT_EQ(rig.colourAtKey(0, 1, 2), LIGHT_RED); // the question
    EXPECT_EQ(rig.colourAtKey(0, 2, 4), WHITE);     // the choice letter
    EXPECT_EQ(rig.colourAtKey(0, 6, 4), LIGHT_RED); // the version's name
    EXPECT_EQ(rig.colourAtKey(0, 1, 8), LIGHT_RED); // the prompt
    EXPECT_EQ(rig.colourAtKey(0, 26, 8), WHITE);    // the default

    EXPECT_EQ(rig.window3AtKey(1),
              window3({"", "Enter the dimensions for the output", "file (2 or 3): [2]"}));
    EXPECT_EQ(rig.colourAtKey(1, 16, 3), WHITE);
    EXPECT_EQ(rig.window3AtKey(2),
              window3({"", "Enter the dimensions for the output", "file (2 or 3): 2", "",
                       "Elevate entities to the starting", "point height (Y/N)? [Y]"}));
    EXPECT_EQ(rig.colourAtKey(2, 16, 3), WHITE); // the echo
    EXPECT_EQ(rig.window3AtKey(3),
              window3({"", "Use Polylines or Lines (P/L)? [L]", "", "",
                       "Elevate entities to the starting", "point height (Y/N)? Y"}));
    EXPECT_EQ(rig.colourAtKey(3, 1, 2), LIGHT_RED);
    EXPECT_EQ(rig.colourAtKey(3, 31, 2), WHITE);
    EXPECT_EQ(rig.window3AtKey(4),
              window3({"", "Use Polylines or Lines (P/L)? L", "", "",
                       "Convert View 1 arcs/circles to", "lines segments (Y/N)? [N]"}));
    EXPECT_EQ(rig.window3AtKey(5),
              window3({"", "Translate active-view dependent:", "  text entities (Y/N)? [N]", "",
                       "Convert View 1 arcs/circles to", "lines segments (Y/N)? Y"}));
    EXPECT_EQ(rig.colourAtKey(5, 23, 6), WHITE);
    EXPECT_EQ(rig.window3AtKey(6),
              window3({"", "Translate active-view dependent:", "  text entities (Y/N)? N",
                       "  drawing entities (Y/N)? [N]"}));
    EXPECT_EQ(rig.colourAtKey(6, 1, 4), LIGHT_RED);

    EXPECT_EQ(rig.terminal.keysLeft(), 0U);
    EXPECT_EQ(rig.shell.entityCount, 1);
    EXPECT_FALSE(rig.shell.sourceText.isOpen());
    EXPECT_FALSE(rig.shell.targetText.isOpen());
    // C, 2-D elevated, lines, arcs converted, no view-dependent entities;
    // the blend and spline questions never came up.
    EXPECT_EQ(rig.optionsFile(), lines({"C", "4", "0", "Y", "0", "0", "?", "0"}));
    EXPECT_EQ(rig.window3Now(), window3({"Executing: Pass2", "", "Entity count:     1"}));
    EXPECT_EQ(entityNames(dxfEntities(rig.target())), std::vector<std::string>{"LINE"});
}

TEST(TarnToDxfDialog, SplineAndBlendQuestionsDuringAndAfterTheFirstPass) {
    DriverRig rig;
    rig.openJob("TEXT 0,0,\"A\"\r\nLINE 0,0,0,1,1,0\r\nSPLINE P3,PTS,2,1\r\n");
    rig.terminal.script({"c", "2", "y", "l", "y", "n", "n", "3", "b"});
    translateTarnToDxf(rig.shell);

    EXPECT_EQ(rig.window3AtKey(7),
              window3({"Executing: Pass1", "Spline(s) in file.", "", "Enter the number of line",
                       "segments to be substituted", "between node points (1-5): [1]"}));
    EXPECT_EQ(rig.colourAtKey(7, 1, 1), LIGHT_GREY);
    EXPECT_EQ(rig.colourAtKey(7, 1, 2), LIGHT_RED);
    EXPECT_EQ(rig.colourAtKey(7, 28, 6), WHITE);
    EXPECT_EQ(rig.window3AtKey(8),
              window3({"", "Text and Graphics Blend", " A - As written in source file",
                       " B - Text overlaying graphics", " C - Graphics overlaying text", "",
                       "Enter your choice (A-B-C): [A]"}));
    EXPECT_EQ(rig.colourAtKey(8, 1, 2), LIGHT_CYAN);
    EXPECT_EQ(rig.colourAtKey(8, 2, 3), LIGHT_GREY);
    EXPECT_EQ(rig.colourAtKey(8, 1, 7), LIGHT_RED);
    EXPECT_EQ(rig.colourAtKey(8, 28, 7), WHITE);

    EXPECT_EQ(rig.terminal.keysLeft(), 0U);
    EXPECT_EQ(rig.optionsFile(), lines({"C", "4", "0", "Y", "0", "0", "B", "3"}));
    EXPECT_EQ(entityNames(dxfEntities(rig.target())), (std::vector<std::string>{"LINE", "TEXT"}));
    EXPECT_EQ(rig.shell.entityCount, 3);
}

// Esc at any question: nothing written to the target (which stays open and
// empty for the main loop to close), CTRL.VAR as it was, no work files.
TEST(TarnToDxfDialog, EscapeAtAnyQuestionCancels) {
    struct Case {
        std::string_view name;
        std::vector<ScriptStep> keys;
    };
    const Case cases[] = {
        {"version", {KEY_ESCAPE}},
        {"dimensions", {"A", KEY_ESCAPE}},
        {"elevation", {"B", "2", KEY_ESCAPE}},
        {"polylines", {"B", "3", KEY_ESCAPE}},
        {"arcs", {"D", "P", KEY_ESCAPE}},
        {"view text", {"D", "P", "N", KEY_ESCAPE}},
        {"view drawing", {"D", "P", "N", "Y", KEY_ESCAPE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriverRig rig;
        rig.files.putFile("CTRL.VAR", "LEFT BY AN EARLIER JOB\r\n");
        rig.openJob("TEXT 0,0,\"A\"\r\nLINE 0,0,0,1,1,0\r\nSPLINE P3,PTS,2,1\r\n");
        for (const ScriptStep& key : c.keys) {
            rig.terminal.script(key);
        }
        translateTarnToDxf(rig.shell);
        EXPECT_EQ(rig.terminal.keysLeft(), 0U);
        EXPECT_EQ(rig.terminal.screens.size(), c.keys.size()); // no further question
        EXPECT_EQ(rig.shell.entityCount, -1);
        EXPECT_TRUE(rig.shell.sourceText.isOpen());
        EXPECT_TRUE(rig.shell.targetText.isOpen());
        rig.shell.targetText.close();
        EXPECT_EQ(rig.target(), "");
        EXPECT_EQ(rig.optionsFile(), "LEFT BY AN EARLIER JOB\r\n");
        EXPECT_TRUE(rig.files.workDirectories().empty());
        EXPECT_EQ(rig.window3Now(), window3({}));
    }
}

// Which questions each version asks, and what the answers leave in
// CTRL.VAR (version, dimensions, polylines, arcs, view text, view drawing,
// blend, spline segments).
TEST(TarnToDxfDialog, VersionDecidesTheQuestions) {
    struct Case {
        std::string_view name;
        std::vector<ScriptStep> keys;
        std::string optionsFile;
    };
    const Case cases[] = {
        {"D: 3-D without asking, polylines by default",
         {"D", KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER},
         lines({"D", "3", "1", "N", "0", "0", "?", "0"})},
        {"Enter everywhere is version D",
         {KEY_ENTER, "L", "Y", "Y", "Y"},
         lines({"D", "3", "0", "Y", "1", "1", "?", "0"})},
        {"A: no polyline question",
         {"A", "3", "Y", "N", "N"},
         lines({"A", "3", "0", "Y", "0", "0", "?", "0"})},
        {"B: 5 is 2-D, N keeps it unelevated",
         {"B", "5", "N", KEY_ENTER, "Y", "Y", "Y"},
         lines({"B", "2", "1", "Y", "1", "1", "?", "0"})},
        {"C: lines by default, any key elevates",
         {"C", "2", "x", KEY_ENTER, "N", "N", "N"},
         lines({"C", "4", "0", "N", "0", "0", "?", "0"})},
        {"a function key is one answer, not two",
         {extendedKey(SCAN_F1), "L", "Y", "Y", "N"},
         lines({"D", "3", "0", "Y", "1", "0", "?", "0"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriverRig rig;
        rig.openJob(LINE_ONLY);
        for (const ScriptStep& key : c.keys) {
            rig.terminal.script(key);
        }
        translateTarnToDxf(rig.shell);
        EXPECT_EQ(rig.terminal.keysLeft(), 0U);
        EXPECT_EQ(rig.optionsFile(), c.optionsFile);
        EXPECT_EQ(rig.shell.entityCount, 1);
    }
}

TEST(TarnToDxfDialog, ScreensOfTheShorterDialogs) {
    {
        SCOPED_TRACE("version D");
        DriverRig rig;
        rig.openJob(LINE_ONLY);
        rig.terminal.script({"D", "P", "N", "N", "N"});
        translateTarnToDxf(rig.shell);
        EXPECT_EQ(rig.keysReadOn("Enter the dimensions"), 0);
        EXPECT_EQ(rig.keysReadOn("Elevate entities"), 0);
        EXPECT_EQ(rig.window3AtKey(1), window3({"", "Use Polylines or Lines (P/L)? [P]"}));
        EXPECT_EQ(rig.window3AtKey(2),
                  window3({"", "Use Polylines or Lines (P/L)? P", "", "",
                           "Convert View 1 arcs/circles to", "polylines (Y/N)? [N]"}));
    }
    {
        SCOPED_TRACE("version A");
        DriverRig rig;
        rig.openJob(LINE_ONLY);
        rig.terminal.script({"A", "3", "Y", "N", "N"});
        translateTarnToDxf(rig.shell);
        EXPECT_EQ(rig.keysReadOn("Use Polylines"), 0);
        EXPECT_EQ(rig.keysReadOn("Elevate entities"), 0);
        EXPECT_EQ(rig.window3AtKey(2),
                  window3({"", "Enter the dimensions for the output", "file (2 or 3): 3", "",
                           "Convert View 1 arcs/circles to", "lines segments (Y/N)? [N]"}));
        EXPECT_EQ(rig.window3AtKey(3),
                  window3({"", "Translate active-view dependent:", "  text entities (Y/N)? [N]", "",
                           "Convert View 1 arcs/circles to", "lines segments (Y/N)? Y"}));
    }
}

TEST(TarnToDxfDialog, SplineSegmentsAnswer) {
    struct Case {
        ScriptStep key;
        int segments;
    };
    const Case cases[] = {{"0", 1}, {"9", 1},       {"5", 5},       {"1", 1},
                          {"3", 3}, {KEY_ENTER, 1}, {KEY_ESCAPE, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.codes.front());
        DriverRig rig;
        TarnToDxfTranslation translation{.shell = rig.shell};
        initDxfWriter(translation);
        rig.terminal.script(c.key);
        askSplineSegments(translation);
        EXPECT_EQ(translation.options.splineSegments, c.segments);
        EXPECT_EQ(rig.window3Now(), window3({"Executing: Pass1"}));
    }
}

TEST(TarnToDxfDialog, BlendAnswer) {
    struct Case {
        ScriptStep key;
        char blend;
    };
    const Case cases[] = {{"a", 'A'}, {"b", 'B'}, {"C", 'C'}, {"D", 'A'}, {KEY_ENTER, 'A'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.codes.front());
        DriverRig rig;
        TarnToDxfTranslation translation{.shell = rig.shell};
        initDxfWriter(translation);
        rig.terminal.script(c.key);
        askBlend(translation);
        EXPECT_EQ(translation.options.textGraphicsBlend, c.blend);
        EXPECT_EQ(rig.window3Now(), window3({}));
    }
}

// A source of lines alone never asks for the blend.
TEST(TarnToDxfDialog, NoBlendQuestionWithoutTextAndGraphics) {
    for (const std::string_view source : {LINE_ONLY, std::string_view("TEXT 0,0,\"A\"\r\n")}) {
        SCOPED_TRACE(source);
        DriverRig rig;
        rig.openJob(source);
        rig.terminal.script({"D", "P", "N", "N", "N"});
        translateTarnToDxf(rig.shell);
        EXPECT_EQ(rig.keysReadOn("Text and Graphics Blend"), 0);
        EXPECT_EQ(rig.terminal.keysLeft(), 0U);
    }
}

// A later drawing of a batch reads the first drawing's answers and gets the
// dimension block file as the first one did; no question is asked.
TEST(TarnToDxfOptionsFile, LaterDrawingOfABatchReadsTheOptions) {
    struct Case {
        std::string_view name;
        std::optional<std::string> optionsFile;
        TarnToDxfOptions expected;
        bool dimensionEntities;
    };
    const Case cases[] = {
        {"options file", lines({"B", "2", "1", "Y", "1", "0", "C", "4"}),
         TarnToDxfOptions{.dxfVersion = 'B',
                          .outputDims = 2,
                          .usePolylines = true,
                          .arcsToPolylines = 'Y',
                          .translateViewText = true,
                          .translateViewDrawing = false,
                          .textGraphicsBlend = 'C',
                          .splineSegments = 4},
         false},
        {"no options file", std::nullopt, TarnToDxfOptions{}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriverRig rig;
        if (c.optionsFile) {
            rig.files.putFile("CTRL.VAR", *c.optionsFile);
        }
        rig.openJob(LINE_ONLY, 2);
        TarnToDxfTranslation translation{.shell = rig.shell};
        initDxfWriter(translation);
        EXPECT_NE(askTarnToDxfOptions(translation), ShellState::ESCAPE_KEY);
        const TarnToDxfOptions& options = translation.options;
        EXPECT_EQ(options.dxfVersion, c.expected.dxfVersion);
        EXPECT_EQ(options.outputDims, c.expected.outputDims);
        EXPECT_EQ(options.usePolylines, c.expected.usePolylines);
        EXPECT_EQ(options.arcsToPolylines, c.expected.arcsToPolylines);
        EXPECT_EQ(options.translateViewText, c.expected.translateViewText);
        EXPECT_EQ(options.translateViewDrawing, c.expected.translateViewDrawing);
        EXPECT_EQ(options.textGraphicsBlend, c.expected.textGraphicsBlend);
        EXPECT_EQ(options.splineSegments, c.expected.splineSegments);
        EXPECT_TRUE(translation.dimBlocksOpen);
        EXPECT_EQ(translation.dimensionEntities, c.dimensionEntities);
        EXPECT_TRUE(rig.terminal.screens.empty());
        EXPECT_EQ(rig.optionsFile(), c.optionsFile.value_or("<none>")); // read, not written
    }
}

// The road without a dialog gives the same DXF file as the dialog does for
// the same answers.
TEST(TarnToDxfWithOptions, SameDxfAsTheDialog) {
    const std::string source = "TEXT 0,0,\"A\"\r\nLINE 0,0,0,1,1,0\r\nARC 0,0,1,2,0,90\r\n"
                               "SPLINE P3,PTS,2,1\r\nSETLEV 3\r\nCIRCLE 1,1,0,1\r\n";
    DriverRig dialog;
    dialog.openJob(source);
    dialog.terminal.script({"B", "3", "P", "Y", "Y", "N", "2", "C"});
    translateTarnToDxf(dialog.shell);
    ASSERT_EQ(dialog.terminal.keysLeft(), 0U);

    DriverRig direct;
    direct.openJob(source, 0);
    TarnToDxfOptions options;
    options.dxfVersion = 'B';
    options.outputDims = 3;
    options.usePolylines = true;
    options.arcsToPolylines = 'Y';
    options.translateViewText = true;
    options.textGraphicsBlend = 'C';
    options.splineSegments = 2;
    translateTarnToDxfWithOptions(direct.shell, options);
    EXPECT_TRUE(direct.terminal.screens.empty()); // no question at all
    EXPECT_EQ(direct.target(), dialog.target());
    EXPECT_EQ(direct.shell.entityCount, dialog.shell.entityCount);
    // Graphics overlaying text: the text first; the arc and the circle
    // dissected into polylines, the spline read without output.
    const std::vector<std::string> names = entityNames(dxfEntities(direct.target()));
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "TEXT");
    EXPECT_EQ(std::count(names.begin(), names.end(), "POLYLINE"), 2);
    EXPECT_EQ(std::count(names.begin(), names.end(), "LINE"), 1);
}

// Answers the dialog cannot give are settled as the dialog would: version D
// always 3-D, version A never polylines, blend and spline preset.
TEST(TarnToDxfWithOptions, OptionsAreSettledAsTheDialogWould) {
    struct Case {
        std::string_view name;
        TarnToDxfOptions given;
        TarnToDxfOptions settled;
    };
    const Case cases[] = {
        {"version D is 3-D",
         {.dxfVersion = 'D', .outputDims = 2},
         {.dxfVersion = 'D', .outputDims = 3, .textGraphicsBlend = 'A', .splineSegments = 1}},
        {"version A has no polylines",
         {.dxfVersion = 'A', .outputDims = 2, .usePolylines = true},
         {.dxfVersion = 'A', .outputDims = 2, .textGraphicsBlend = 'A', .splineSegments = 1}},
        {"out of range",
         {.dxfVersion = 'Q', .arcsToPolylines = 'x', .textGraphicsBlend = '?', .splineSegments = 9},
         {.dxfVersion = 'D', .outputDims = 3, .textGraphicsBlend = 'A', .splineSegments = 1}},
        {"kept",
         {.dxfVersion = 'C',
          .outputDims = 3,
          .usePolylines = true,
          .arcsToPolylines = 'Y',
          .translateViewText = true,
          .translateViewDrawing = true,
          .textGraphicsBlend = 'B',
          .splineSegments = 5},
         {.dxfVersion = 'C',
          .outputDims = 3,
          .usePolylines = true,
          .arcsToPolylines = 'Y',
          .translateViewText = true,
          .translateViewDrawing = true,
          .textGraphicsBlend = 'B',
          .splineSegments = 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TarnToDxfOptions settled = settleTarnToDxfOptions(c.given);
        EXPECT_EQ(settled.dxfVersion, c.settled.dxfVersion);
        EXPECT_EQ(settled.outputDims, c.settled.outputDims);
        EXPECT_EQ(settled.usePolylines, c.settled.usePolylines);
        EXPECT_EQ(settled.arcsToPolylines, c.settled.arcsToPolylines);
        EXPECT_EQ(settled.translateViewText, c.settled.translateViewText);
        EXPECT_EQ(settled.translateViewDrawing, c.settled.translateViewDrawing);
        EXPECT_EQ(settled.textGraphicsBlend, c.settled.textGraphicsBlend);
        EXPECT_EQ(settled.splineSegments, c.settled.splineSegments);
    }
    EXPECT_TRUE(defaultUsePolylines('B'));
    EXPECT_FALSE(defaultUsePolylines('C'));
    EXPECT_TRUE(defaultUsePolylines('D'));
}

// Views a Release 10 file cannot express are reported after the first
// pass; the first pass's own problems are shown once, by the second pass.
TEST(TarnToDxfPasses, UntranslatableViewsAndProblemsReportedOnce) {
    const std::string source = "VIEW 2,1,0,0,0,2,0,0,0,1\r\nQUUX\r\nLINE 0,0,0,1,1,0\r\n";
    {
        DriverRig rig;
        rig.openJob(source, 0);
        translateTarnToDxfWithOptions(rig.shell, {.dxfVersion = 'D'});
        EXPECT_EQ(rig.messages, (std::vector<Shown>{{33, "View 2 not translatable into ECS"},
                                                    {5, "Invalid command entry (QUUX    )"}}));
        EXPECT_EQ(rig.shell.problemCount, 2);
    }
    {
        DriverRig rig;
        rig.openJob(source, 0);
        translateTarnToDxfWithOptions(rig.shell, {.dxfVersion = 'C'});
        EXPECT_EQ(rig.messages, (std::vector<Shown>{{5, "Invalid command entry (QUUX    )"}}));
    }
}

// The work files live in a private directory, which is gone afterwards;
// the user's own .TMP and .ARR files are never touched.
TEST(TarnToDxfPasses, WorkFilesAreRemovedAndTheUsersFilesKept) {
    DriverRig rig;
    rig.files.putFile("TABLE.TMP", "MINE");
    rig.files.putFile("PTS.ARR", "MINE TOO");
    rig.openJob("ARRAY PTS[2]={1 2 }\r\nARRAY UNUSED[1]={5 }\r\nLINE 0,0,0,1,1,0\r\n", 0);
    translateTarnToDxfWithOptions(rig.shell, {});
    EXPECT_TRUE(rig.files.workDirectories().empty());
    EXPECT_EQ(rig.files.allFiles(),
              (std::vector<std::string>{"/CTRL.VAR", "/PART1.DXF", "/PART1.TRN", "/PTS.ARR",
                                        "/TABLE.TMP"}));
    EXPECT_EQ(rig.files.fileBytes("TABLE.TMP"), "MINE");
    EXPECT_EQ(rig.files.fileBytes("PTS.ARR"), "MINE TOO");
}

// A failed write ends the translation with the fatal error; the work
// directory goes with it.
TEST(TarnToDxfPasses, FailedWriteLeavesNoWorkFiles) {
    DriverRig rig;
    rig.files.failWrite("PART1.DXF", 1);
    rig.openJob(LINE_ONLY, 0);
    EXPECT_THROW(translateTarnToDxfWithOptions(rig.shell, {}), FatalIoError);
    EXPECT_TRUE(rig.files.workDirectories().empty());
}

// ===  Whole jobs through the main loop

constexpr std::string_view SUMMARY = "Translation complete.";

// A source read in small pieces that notes window 3 as the terminal last
// showed it at every read, with the number of keys read by then: what a
// person sees while a long pass runs.
struct SeenAtRead {
    std::size_t keysRead = 0;
    std::string firstRow; // of window 3
};

class WatchedSource : public InputStream {
public:
    WatchedSource(std::string bytes,
                  const ScriptedTerminal& terminal,
                  std::vector<SeenAtRead>& seen)
        : bytes_(std::move(bytes)), terminal_(terminal), seen_(seen) {}
    std::size_t read(char* buffer, std::size_t size) override {
        seen_.push_back({terminal_.keysRead(), screenRegion(terminal_.screen(), 1, 14, 40, 14)});
        const std::size_t count = std::min({size, bytes_.size() - position_, std::size_t{8}});
        std::copy_n(bytes_.data() + position_, count, buffer);
        position_ += count;
        return count;
    }
    void rewind() override { position_ = 0; }

private:
    std::string bytes_;
    std::size_t position_ = 0;
    const ScriptedTerminal& terminal_;
    std::vector<SeenAtRead>& seen_; // outlives the stream, which the translation closes
};

// As soon as the dialog ends, window 3 shows "Executing: Pass1" for the
// whole first pass; keys pressed during the pass are dropped before the
// question that follows it, which the next key then answers.
TEST(TarnToDxfPasses, FirstPassIsShownAtOnceAndKeysTypedDuringItAreDropped) {
    struct Case {
        std::string_view name;
        std::string_view source;
        std::size_t dialogKeys; // keys of the dialog, before the first pass
        std::vector<ScriptStep> keys;
        std::string_view options; // CTRL.VAR afterwards: the answers taken
    };
    const Case cases[] = {
        {"the blend question after the pass",
         "TEXT 0,0,\"A\"\r\nLINE 0,0,0,1,1,0\r\nLINE 0,0,0,2,2,0\r\n",
         5,
         {"D", "P", "N", "N", "N", typedAhead("CC"), "B"},
         "D\r\n3\r\n1\r\nN\r\n0\r\n0\r\nB\r\n0\r\n"},
        {"the spline question during the pass",
         "LINE 0,0,0,1,1,0\r\nLINE 0,0,0,2,2,0\r\nSPLINE P3,PTS,2,1\r\n",
         5,
         {"D", "P", "N", "N", "N", typedAhead("5"), "2"},
         "D\r\n3\r\n1\r\nN\r\n0\r\n0\r\n?\r\n2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriverRig rig;
        std::vector<SeenAtRead> seen;
        rig.shell.sourceText.open(
            std::make_unique<WatchedSource>(std::string(c.source), rig.terminal, seen), "PART1.TRN",
            8);
        rig.shell.targetText.open(rig.files.create("PART1.DXF"), "PART1.DXF");
        rig.shell.jobCounter = 1;
        for (const ScriptStep& key : c.keys) {
            rig.terminal.script(key);
        }
        translateTarnToDxf(rig.shell);
        EXPECT_EQ(rig.terminal.keysLeft(), 0u);
        EXPECT_EQ(rig.terminal.keysDiscarded(), c.keys[c.dialogKeys].codes.size());
        EXPECT_EQ(rig.optionsFile(), c.options);
        int readsInThePass = 0;
        for (const SeenAtRead& read : seen) {
            if (read.keysRead == c.dialogKeys) {
                ++readsInThePass;
                EXPECT_EQ(read.firstRow, "Executing: Pass1");
            }
        }
        EXPECT_GE(readsInThePass, 2);
    }
}

TEST(TarnToDxfJob, MenuChoiceATranslatesADrawing) {
    DriverRig rig;
    rig.files.putFile("PART1.TRN", "LINE 0,0,0,10,5,0\r\nREM DONE\r\n");
    // Menu, about screen, source and target names, the dialog, the summary,
    // the menu again.
    rig.terminal.script(
        {"a", " ", "part1", KEY_ENTER, KEY_ENTER, "D", "L", "N", "N", "N", " ", "e"});
    const Translators translators{.translateTarnToDxf = translateTarnToDxf,
                                  .translateDxfToTarn = {}};
    EXPECT_EQ(runShell(rig.shell, translators, {}), 0);
    EXPECT_EQ(rig.terminal.keysLeft(), 0U);
    EXPECT_EQ(rig.keysReadOn("For which AutoCAD DXF version is"), 1);
    ASSERT_EQ(rig.keysReadOn(SUMMARY), 1);
    for (const Screen& screen : rig.terminal.screens) {
        if (screenText(screen).find(SUMMARY) != std::string::npos) {
            EXPECT_NE(screenText(screen).find("Entity count:     2"), std::string::npos);
            EXPECT_NE(screenText(screen).find("No problems encountered."), std::string::npos);
        }
    }
    const std::string dxf = rig.files.fileBytes("PART1.DXF").value_or("");
    const auto entities = dxfEntities(dxf);
    ASSERT_EQ(entityNames(entities), std::vector<std::string>{"LINE"});
    EXPECT_EQ(groupReal(entities[0], 11), 10.0L);
    EXPECT_EQ(groupReal(entities[0], 21), 5.0L);
    EXPECT_EQ(groupReal(entities[0], 31), 0.0L); // version D: 3-D output
    EXPECT_TRUE(dxf.ends_with("  0\r\nEOF\r\n"));
    // CTRL.VAR went at exit; no work files are left.
    EXPECT_EQ(rig.files.allFiles(), (std::vector<std::string>{"/PART1.DXF", "/PART1.TRN"}));
    EXPECT_TRUE(rig.files.workDirectories().empty());
}

TEST(TarnToDxfJob, BatchOfThreeDrawingsShowsTheDialogOnce) {
    DriverRig rig;
    const std::string source = "TEXT 0,0,\"A\"\r\nLINE 0,0,0,1,1,0\r\nSPLINE P3,PTS,2,1\r\n";
    for (const char* name : {"P1.TRN", "P2.TRN", "P3.TRN"}) {
        rig.files.putFile(name, source);
    }
    // Menu, about screen, the empty source name that means every drawing,
    // the target, the dialog, the spline and blend answers, three summaries.
    rig.terminal.script({"a", " ", KEY_ENTER, KEY_ENTER, "C", "3", "L", "N", "N", "N", "2", "B",
                         " ", " ", " ", "e"});
    const Translators translators{.translateTarnToDxf = translateTarnToDxf,
                                  .translateDxfToTarn = {}};
    runShell(rig.shell, translators, {});
    EXPECT_EQ(rig.terminal.keysLeft(), 0U);
    EXPECT_EQ(rig.keysReadOn("For which AutoCAD DXF version is"), 1);
    EXPECT_EQ(rig.keysReadOn("Spline(s) in file."), 1);
    EXPECT_EQ(rig.keysReadOn("Text and Graphics Blend"), 1);
    EXPECT_EQ(rig.keysReadOn(SUMMARY), 3);
    const std::string first = rig.files.fileBytes("P1.DXF").value_or("<none>");
    EXPECT_EQ(entityNames(dxfEntities(first)), (std::vector<std::string>{"LINE", "TEXT"}));
    EXPECT_EQ(rig.files.fileBytes("P2.DXF"), first);
    EXPECT_EQ(rig.files.fileBytes("P3.DXF"), first);
    EXPECT_TRUE(rig.files.workDirectories().empty());
    EXPECT_FALSE(rig.files.exists("CTRL.VAR"));
}

} // namespace
} // namespace zentrav
