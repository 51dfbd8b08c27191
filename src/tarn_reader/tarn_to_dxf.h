#pragma once
// The TARN-to-DXF translator as the shell calls it: the option dialog (or
// the options file for the later drawings of a batch), the first pass, the
// questions that depend on what it found (text and graphics blend, spline
// segments), the second pass that writes the DXF file, and the clean-up of
// the work files, after which the options are recorded in CTRL.VAR.

#include "shell/options_file.h"
#include "shell/shell_state.h"
#include "tarn_reader/spline_question.h"

namespace zentrav {

struct TarnToDxfTranslation;

// The main loop's entry: translates the open source into the open target.
// On completion both files are closed and entityCount holds the number of
// statement lines read by the last run of the second pass; Esc in the
// dialog returns with entityCount -1, both files open and nothing written.
void translateTarnToDxf(ShellState& shell);

// The same translation without the dialog and without questions, for the
// scriptable command line: options are the dialog's answers (settled by
// settleTarnToDxfOptions, so the blend and the spline segments are preset).
// The same source and the same answers give the same DXF file as the
// dialog does.
void translateTarnToDxfWithOptions(ShellState& shell, const TarnToDxfOptions& options);

// The options as the dialog would leave them for these answers: version D
// always writes 3-D output and version A never polylines; any value the
// dialog cannot give becomes what Enter gives there (version D, output 4
// for the older versions, no arc conversion, blend A, 1 spline segment).
TarnToDxfOptions settleTarnToDxfOptions(TarnToDxfOptions options);

// The dialog's default for "Use Polylines or Lines": polylines for
// versions B and D, lines for C (and A, which is not asked).
bool defaultUsePolylines(char dxfVersion);

// For the first drawing of a job (jobCounter 1) the option dialog in window
// 3, question by question, stopping at Esc; unless it ended with Esc the
// answers are written to CTRL.VAR. For a later drawing of a batch the
// options are read from CTRL.VAR instead (the start values stay without
// one). The dimension block file DIM_BLK.TMP is created for both. Returns
// the last key read, ShellState::ESCAPE_KEY meaning cancel.
int askTarnToDxfOptions(TarnToDxfTranslation& translation);

// The text and graphics blend question in window 3: A as written in the
// source, B text overlaying graphics, C graphics overlaying text; any other
// answer is A.
void askBlend(TarnToDxfTranslation& translation);

// Pass 1 with the error window muted, message 33 for each view a Release
// 10 file cannot express, the tables finished, the blend question when the
// drawing holds both text and graphics, pass 2 into the target, both files
// closed, the work files and their directory removed, CTRL.VAR written.
void runTarnToDxfPasses(TarnToDxfTranslation& translation);

} // namespace zentrav
