/*
 * Drives a translation from the options to the closed DXF file. The options come from the dialog,
 * from the stored answers of a batch's first drawing, or from a caller, and both entry points then
 * run the same two passes. Between the passes the views are classified, the tables file is
 * finished and the source is rewound, because the DXF body needs the results of the first reading.
 * Two questions wait until the drawing shows they matter: the spline question comes up during the
 * first pass, the blend question after it.
 */
#include "tarn_reader/tarn_to_dxf.h"

#include "dxf_writer/dxf_sections.h"
#include "dxf_writer/translation.h"
#include "dxf_writer/views.h"
#include "shell/console.h"
#include "shell/messages.h"
#include "tarn_reader/passes.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace zentrav {

namespace {

constexpr int ESCAPE = ShellState::ESCAPE_KEY;
constexpr int EXTENDED_KEY_PREFIX = 0; // a function or cursor key: 0, then its scan code
// Shares the value 0 with the prefix above; the result is compared with ESCAPE, so the two are not
// confused.
constexpr int NO_KEY = 0;              // no question was asked
constexpr int DIALOG_WINDOW = 3;
constexpr int MESSAGE_VIEW_NOT_IN_ECS = 33; // "View " number " not translatable into ECS"

// The order matters: entry i is offered under the letter 'A' + i, so index 3 answers to D.
constexpr std::array<std::string_view, 4> VERSION_NAMES{"Prior to Version 2.5", "Version 2.5",
                                                        "Version 2.6/Release 9", "Release 10"};

// One answer key, upper-cased. A function or cursor key counts as any
// other key: its second code is taken with it, so it cannot answer the
// next question too.
int readAnswer(Console& console) {
    const int key = readKeyUpper(console);
    if (key == EXTENDED_KEY_PREFIX) {
        // The second code is dropped and the 0 is returned. No question accepts 0 as a choice, so
        // a function key acts like any unlisted key and gives the default.
        readKeyUpper(console);
    }
    return key;
}

// The answer shown in place of the bracketed default.
void echoAnswer(Console& console, char answer, int column, int row) {
    // A view of exactly one character, since a lone char has no terminator to end a string.
    writeAt(console, std::string_view(&answer, 1), WHITE, column, row, WHITE);
}

// The pass title, shown at once: a pass can run for many seconds without a
// key wait, and the screen must not go on showing the last question.
void showPassTitle(Console& console, std::string_view title) {
    selectWindow(console, DIALOG_WINDOW);
    writeAt(console, title, LIGHT_GREY, 1, 1, WHITE);
    refreshScreen(console);
}

// ===  The questions of the dialog, each returning the key read

int askVersion(TarnToDxfTranslation& translation) {
    Console& console = translation.shell.console;
    writeAt(console, "For which AutoCAD DXF version is", LIGHT_RED, 1, 2, LIGHT_RED);
    writeAt(console, "this file being written?", LIGHT_RED, 1, 3, WHITE);
    for (std::size_t i = 0; i < VERSION_NAMES.size(); ++i) {
        const std::string choice = std::string(" ") + static_cast<char>('A' + i) + " - ";
        // The choices A to D take rows 4 to 7, which leaves row 8 for the prompt.
        writeAt(console, choice, WHITE, 1, static_cast<int>(4 + i), LIGHT_RED);
        writeText(console, VERSION_NAMES[i]);
        endLine(console);
    }
    writeAt(console, "Enter your choice (A-D): ", LIGHT_RED, 1, 8, WHITE);
    writeText(console, "[D] ");
    const int key = readAnswer(console);
    // Another key leaves dxfVersion as it was before the dialog, so the default offered relies on
    // the value set earlier.
    if (key >= 'A' && key <= 'D') {
        translation.options.dxfVersion = static_cast<char>(key);
    }
    if (key != ESCAPE) {
        createDimBlocksFile(translation); // without it, blocks are written directly
    }
    clearWindow(console);
    return key;
}

// Settles outputDims: 3 for full 3D, 2 for flat output, 4 for 2D output with entities raised to
// their starting height. For version B, the answer 3 ends the questions, 2 then N gives 2, and 2
// then any other key but Escape gives 4. Version D asks nothing and hands back the key it was
// given.
int askDimensions(TarnToDxfTranslation& translation, int key) {
    Console& console = translation.shell.console;
    TarnToDxfOptions& options = translation.options;
    if (options.dxfVersion == 'D') {
        options.outputDims = 3;
    } else {
        writeAt(console, "Enter the dimensions for the output", LIGHT_RED, 1, 2, LIGHT_RED);
        writeAt(console, "file (2 or 3): ", LIGHT_RED, 1, 3, WHITE);
        writeText(console, "[2] ");
        key = readAnswer(console);
        if (key == ESCAPE) {
            return key;
        }
        options.outputDims = key == '3' ? 3 : 2;
        // The column is the prompt's length plus one: 15 characters put the answer at 16, over the
        // opening bracket of the default.
        echoAnswer(console, options.outputDims == 3 ? '3' : '2', 16, 3);
    }
    if (options.outputDims == 2) {
        writeAt(console, "Elevate entities to the starting", LIGHT_RED, 1, 5, LIGHT_RED);
        writeAt(console, "point height (Y/N)? ", LIGHT_RED, 1, 6, WHITE);
        writeText(console, "[Y] ");
        key = readAnswer(console);
        if (key == ESCAPE) {
            return key;
        }
        if (key != 'N') {
            options.outputDims = 4;
        }
        echoAnswer(console, key == 'N' ? 'N' : 'Y', 21, 6);
    }
    return key;
}

// Needs the version to be settled first, because it decides whether the question is asked and
// which default it offers. Version A gets lines without a question and returns the incoming key.
int askPolylines(TarnToDxfTranslation& translation, int key) {
    Console& console = translation.shell.console;
    TarnToDxfOptions& options = translation.options;
    if (options.dxfVersion == 'A') {
        options.usePolylines = false;
        return key;
    }
    const char fallback = defaultUsePolylines(options.dxfVersion) ? 'P' : 'L';
    writeAt(console, " ", LIGHT_RED, 1, 3, WHITE);
    writeAt(console, "Use Polylines or Lines (P/L)? ", LIGHT_RED, 1, 2, LIGHT_RED);
    writeAt(console, std::string("[") + fallback + "] ", WHITE, 31, 2, WHITE);
    key = readAnswer(console);
    if (key == ESCAPE) {
        return key;
    }
    // An unlisted key takes the version's default: P for B and D, L for C.
    const char answer = key == 'P' || key == 'L' ? static_cast<char>(key) : fallback;
    options.usePolylines = answer == 'P';
    echoAnswer(console, answer, 31, 2);
    return key;
}

// Comes after the polyline question, because the wording names what the arcs would become. The two
// prompts are 17 and 22 characters long, hence the echo columns 18 and 23.
int askArcs(TarnToDxfTranslation& translation) {
    Console& console = translation.shell.console;
    TarnToDxfOptions& options = translation.options;
    writeAt(console, "Convert View 1 arcs/circles to ", LIGHT_RED, 1, 5, LIGHT_RED);
    int echoColumn = 0;
    if (options.usePolylines) {
        writeAt(console, "polylines (Y/N)? ", LIGHT_RED, 1, 6, WHITE);
        echoColumn = 18;
    } else {
        writeAt(console, "lines segments (Y/N)? ", LIGHT_RED, 1, 6, WHITE);
        echoColumn = 23;
    }
    writeText(console, "[N] ");
    const int key = readAnswer(console);
    if (key == ESCAPE) {
        return key;
    }
    options.arcsToPolylines = key == 'Y' ? 'Y' : 'N';
    echoAnswer(console, options.arcsToPolylines, echoColumn, 6);
    return key;
}

int askViewDependent(TarnToDxfTranslation& translation) {
    Console& console = translation.shell.console;
    TarnToDxfOptions& options = translation.options;
    writeAt(console, "Translate active-view dependent:", LIGHT_RED, 1, 2, LIGHT_RED);
    writeAt(console, "  text entities (Y/N)? ", LIGHT_RED, 1, 3, WHITE);
    writeText(console, "[N] ");
    int key = readAnswer(console);
    if (key != ESCAPE) {
        options.translateViewText = key == 'Y';
        echoAnswer(console, key == 'Y' ? 'Y' : 'N', 24, 3);
    }
    writeAt(console, " ", LIGHT_RED, 1, 5, WHITE);
    writeAt(console, " ", LIGHT_RED, 1, 6, WHITE);
    if (key == ESCAPE) {
        return key;
    }
    writeAt(console, "  drawing entities (Y/N)? ", LIGHT_RED, 1, 4, WHITE);
    writeText(console, "[N] ");
    key = readAnswer(console);
    // The last answer is not echoed, as the window is cleared as soon as this question returns.
    if (key != ESCAPE) {
        options.translateViewDrawing = key == 'Y';
    }
    return key;
}

// The whole dialog; the key that ended it.
int runDialog(TarnToDxfTranslation& translation) {
    Console& console = translation.shell.console;
    selectWindow(console, DIALOG_WINDOW);
    // The order is fixed by what the questions depend on: dimensions and polylines need the
    // version, and the arcs prompt needs the polyline choice. Escape at one question skips the
    // rest, and the window is cleared either way.
    int key = askVersion(translation);
    if (key != ESCAPE) {
        key = askDimensions(translation, key);
    }
    if (key != ESCAPE) {
        key = askPolylines(translation, key);
    }
    if (key != ESCAPE) {
        key = askArcs(translation);
    }
    if (key != ESCAPE) {
        key = askViewDependent(translation);
    }
    clearWindow(console);
    return key;
}

// Removes what is left of the work files (array files of arrays no
// statement used, the tables and block files) and the work directory.
void removeWorkFiles(TarnToDxfTranslation& translation) {
    WorkDirectory& directory = translation.workDirectory;
    if (!directory.isOpen()) {
        return;
    }
    listOrDeleteFiles(translation.shell, 'E', directory.fileName("*.ARR"));
    listOrDeleteFiles(translation.shell, 'E', directory.fileName("*.TMP"));
    // The directory goes last, after the files in it.
    directory.remove();
}

} // namespace

bool defaultUsePolylines(char dxfVersion) {
    return dxfVersion == 'B' || dxfVersion == 'D';
}

// Brings options from a caller into the ranges the dialog would give, replacing bad values instead
// of failing. The version comes first because the dimensions and polylines depend on it: version
// 'X' with 2 dimensions becomes 'D' and therefore 3.
TarnToDxfOptions settleTarnToDxfOptions(TarnToDxfOptions options) {
    if (options.dxfVersion < 'A' || options.dxfVersion > 'D') {
        options.dxfVersion = 'D';
    }
    if (options.dxfVersion == 'D') {
        options.outputDims = 3;
    } else if (options.outputDims < 2 || options.outputDims > 4) {
        // The same result as taking both defaults in the dialog: 2D, raised to the starting
        // height.
        options.outputDims = 4;
    }
    if (options.dxfVersion == 'A') {
        options.usePolylines = false;
    }
    if (options.arcsToPolylines != 'Y') {
        options.arcsToPolylines = 'N';
    }
    // This also turns the undecided '?' into 'A', so the blend question is not asked after the
    // first pass.
    if (options.textGraphicsBlend < 'A' || options.textGraphicsBlend > 'C') {
        options.textGraphicsBlend = 'A';
    }
    // A 0 would make the first SPLINE statement open the dialog; turning it into 1 keeps the run
    // free of questions.
    if (options.splineSegments < 1 || options.splineSegments > 5) {
        options.splineSegments = 1;
    }
    return options;
}

int askTarnToDxfOptions(TarnToDxfTranslation& translation) {
    ShellState& shell = translation.shell;
    if (shell.jobCounter != 1) {
        // A later drawing of a batch: the first drawing's answers, and the
        // block file as the first drawing had it.
        readTarnToDxfOptions(shell, translation.options);
        createDimBlocksFile(translation);
        return NO_KEY;
    }
    const int key = runDialog(translation);
    if (key != ESCAPE) {
        // Stored for the later drawings of a batch, which read the answers back instead of asking;
        // a cancelled dialog stores nothing.
        writeTarnToDxfOptions(shell, translation.options);
    }
    return key;
}

void askBlend(TarnToDxfTranslation& translation) {
    Console& console = translation.shell.console;
    selectWindow(console, DIALOG_WINDOW);
    clearWindow(console);
    writeAt(console, "Text and Graphics Blend", LIGHT_CYAN, 1, 2, WHITE);
    writeAt(console, " A - As written in source file", LIGHT_GREY, 1, 3, WHITE);
    writeAt(console, " B - Text overlaying graphics", LIGHT_GREY, 1, 4, WHITE);
    writeAt(console, " C - Graphics overlaying text", LIGHT_GREY, 1, 5, WHITE);
    writeAt(console, "Enter your choice (A-B-C): ", LIGHT_RED, 1, 7, WHITE);
    writeText(console, "[A] ");
    discardTypedKeys(console); // pressed during the first pass, before this was shown
    const int key = readAnswer(console);
    // Escape counts as an unlisted key here and gives 'A'; it does not cancel the translation,
    // whose first pass is already done.
    translation.options.textGraphicsBlend =
        key == 'A' || key == 'B' || key == 'C' ? static_cast<char>(key) : 'A';
    clearWindow(console);
}

void askSplineSegments(TarnToDxfTranslation& translation) {
    Console& console = translation.shell.console;
    selectWindow(console, DIALOG_WINDOW);
    writeAt(console, "Spline(s) in file.", LIGHT_RED, 1, 2, WHITE);
    writeAt(console, "Enter the number of line ", LIGHT_RED, 1, 4, WHITE);
    writeAt(console, "segments to be substituted ", LIGHT_RED, 1, 5, WHITE);
    writeAt(console, "between node points (1-5): ", LIGHT_RED, 1, 6, WHITE);
    writeText(console, "[1] ");
    discardTypedKeys(console); // pressed during the first pass, before this was shown
    const int key = readAnswer(console);
    // The key '4' gives 4, and an unlisted key, Escape included, gives 1. The result is not 0,
    // which is what stops the next SPLINE statement from asking again.
    translation.options.splineSegments =
        static_cast<std::int16_t>(key >= '1' && key <= '5' ? key - '0' : 1);
    clearWindow(console);
    // The question comes up during the first pass, whose title it restores.
    showPassTitle(console, "Executing: Pass1");
}

// Expects the options to be filled in and the creation of the block file to have been tried. The
// steps depend on each other: views can be classified once the first pass has defined them, and
// the body can be written once the tables are complete and the source is back at its start.
void runTarnToDxfPasses(TarnToDxfTranslation& translation) {
    ShellState& shell = translation.shell;
    Console& console = shell.console;
    showPassTitle(console, "Executing: Pass1");

    // Problems are shown once, when the second pass meets them.
    const std::int32_t problemsBefore = shell.problemCount;
    shell.problemCount = -1;
    beginTablesFile(translation);
    runFirstPass(translation);
    // Restored before the report below, so that a lost work file is shown and not treated like a
    // problem met in the first pass.
    shell.problemCount = problemsBefore;
    // Reads and clears the flag in one step, so the same loss is not reported again later.
    if (std::exchange(shell.workFilesFailedUnseen, false)) {
        // The first pass lost a work file (its tables, an array, a block).
        reportMessage(shell, MESSAGE_WORK_FILES_FAILED, " ", " ");
    }

    for (int viewIndex = 1; viewIndex <= translation.viewCount; ++viewIndex) {
        // The classification stands on the left of the test so that it runs for every view in
        // every version; with the operands swapped, the views would stay unclassified for versions
        // A to C. The message is for version D alone.
        if (!classifyViewForEcs(translation, viewIndex) && translation.options.dxfVersion == 'D') {
            const ViewEntry& view = translation.viewTable[static_cast<std::size_t>(viewIndex)];
            reportMessage(shell, MESSAGE_VIEW_NOT_IN_ECS, std::to_string(view.number), " ");
        }
    }
    // A tables file that failed during the first pass is not continued.
    if (translation.writer.tablesFailed == 0) {
        endTablesFile(translation);
    }
    // The order of text and graphics matters when the drawing has both, and an answer already
    // stored from an earlier drawing is kept.
    if (translation.textSeen && translation.graphicsSeen &&
        translation.options.textGraphicsBlend == '?') {
        askBlend(translation);
    }

    shell.sourceText.rewind();
    // Nothing needs closing when no block file is open, as when it could not be created.
    if (translation.dimBlocksOpen) {
        closeDimBlocksFile(translation);
    }
    showPassTitle(console, "Executing: Pass2");
    endLine(console);
    writeDxfBody(translation);

    shell.sourceText.close();
    shell.targetText.close();
    // Comes after the body is written, since the array, tables and block files have to last
    // through the second pass.
    removeWorkFiles(translation);
    // Saved again because the blend and spline answers arrive during the passes, after the dialog
    // stored its own; later drawings of a batch can then reuse them.
    writeTarnToDxfOptions(shell, translation.options);
}

void translateTarnToDxf(ShellState& shell) {
    TarnToDxfTranslation translation{.shell = shell};
    initDxfWriter(translation);
    if (askTarnToDxfOptions(translation) == ESCAPE) {
        return; // cancelled: nothing written, both files left to the main loop
    }
    runTarnToDxfPasses(translation);
}

// The route without a dialog. Settling the options leaves neither a '?' blend nor 0 spline
// segments, the two values that would make the passes stop for a question.
void translateTarnToDxfWithOptions(ShellState& shell, const TarnToDxfOptions& options) {
    TarnToDxfTranslation translation{.shell = shell};
    initDxfWriter(translation);
    // Assigned after initDxfWriter, so the writer's set-up cannot replace the caller's choices.
    translation.options = settleTarnToDxfOptions(options);
    createDimBlocksFile(translation); // as the dialog's version answer does
    runTarnToDxfPasses(translation);
}

} // namespace zentrav
