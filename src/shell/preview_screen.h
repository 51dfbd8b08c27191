#pragma once
// The character preview of a completed job's target: the drawing the
// target holds, drawn into the 80 x 25 screen below a title line, in
// braille cells where the terminal shows them and "#" on a field of "."
// otherwise, each cell in the text-mode colour nearest its DXF colour.
// Any key returns to the screen as it was.

#include "preview/character_raster.h"
#include "preview/preview_drawing.h"
#include "shell/shell_state.h"

#include <string>

namespace zentrav {

constexpr int PREVIEW_FIRST_ROW = 2; // rows 2 to 25 hold the raster

// The text-mode colour (1..15) nearest a DXF colour number on a black
// screen; 7 is white.
std::uint8_t screenColour(int dxfColour);

// Draws the title in row 1 and the drawing in rows 2 to 25 of screen.
void drawCharacterPreview(Screen& screen,
                          const PreviewDrawing& drawing,
                          const std::string& title,
                          bool braille);

// Shows the preview of the job's target (a DXF target as written; a TARN
// target drawn from the DXF that dxfOfTarn makes of it), waits for a key
// and puts the screen back.
void showTargetPreview(ShellState& shell, const Translators& translators);

} // namespace zentrav
