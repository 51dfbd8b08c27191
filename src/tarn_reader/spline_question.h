#pragma once
// The spline segment question of the TARN-to-DXF dialog, asked while the
// first pass reads the first SPLINE statement of a drawing: how many line
// segments stand in for each piece of a spline between two node points.
// The statement reader calls it; the translation's driver implements it
// with the rest of the dialog.

namespace zentrav {

struct TarnToDxfTranslation;

// Asks for the number of spline segments (1 to 5) in window 3 and sets the
// option splineSegments; any other answer gives 1. Called only while
// splineSegments is 0, so at most once per translation.
void askSplineSegments(TarnToDxfTranslation& translation);

} // namespace zentrav
