#pragma once
// The DXF-to-TARN translator as the shell calls it: the option dialog (or
// CTRL.VAR for the later drawings of a batch), then the TARN file: the
// opening view, the sections of the DXF file in file order, the current
// level lines once HEADER and TABLES are read, the entities, and LEVELS,
// AUTO and REDRAW; the block files removed, CTRL.VAR rewritten when the
// font was chosen during the translation.

#include "shell/options_file.h"
#include "shell/shell_state.h"

namespace zentrav {

struct DxfToTarnTranslation;

// The main loop's entry: translates the open source into the open target.
// On completion both files are closed and entityCount holds the entities
// of the ENTITIES section (0 when the drawing has none); Esc in the
// dialog closes and deletes the target and returns with entityCount -1.
void translateDxfToTarn(ShellState& shell);

// The same translation without the dialog, for the scriptable command
// line: options are the dialog's answers (settled by settleDxfImportOptions)
// and the font is preset, so no question is asked.
void translateDxfToTarnWithOptions(ShellState& shell, const DxfImportOptions& options);

// The options as the dialog would leave them: grouping off for version A.
DxfImportOptions settleDxfImportOptions(DxfImportOptions options);

// For the first drawing of a job the four questions in window 3 (stopping
// at Esc; unless Esc, the answers are written to CTRL.VAR); for a later
// drawing the options are read from CTRL.VAR. Returns the last key read.
int runImportOptionsDialog(DxfToTarnTranslation& translation);

// The whole TARN file from the open source.
void writeTarnFile(DxfToTarnTranslation& translation);

} // namespace zentrav
