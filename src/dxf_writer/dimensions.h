#pragma once
// The drawing of a TARN dimension (GENDIM) in DXF: its extension and
// dimension lines, arcs and arrowheads, held in an array file, go into the
// dimension's block in the first pass or straight into the ENTITIES section
// when there is no block file; for the linear, radius, diameter and angular
// kinds of a Release 9 or 10 target the second pass writes a DIMENSION
// entity whose definition points are derived from that geometry.

#include "tarn_records/tarn_entity.h"

#include <cstdint>

namespace zentrav {

struct TarnToDxfTranslation;

// Dimension kinds (n[1] of a GENDIM) that a DIMENSION entity can carry.
constexpr std::int16_t DIMENSION_LINEAR = 50;
constexpr std::int16_t DIMENSION_RADIUS = 51;
constexpr std::int16_t DIMENSION_DIAMETER = 52;
constexpr std::int16_t DIMENSION_ANGULAR = 53;

// Draws the geometry of the GENDIM in entity, as its reader left it: n[2]
// line records (x1, y1, x2, y2), n[3] arc records (centre x, y, radius,
// start and end angle in degrees) and n[4] arrowhead records (tip x, y and
// the direction back along the arrow in degrees) from the array file
// arrayName, in the plane of the dimension text's view; w[2] is the barb
// length, w[3] the first text line's width, w[4] the text height, x[6],
// y[6] the text's middle, text[0] the block name, flag whether a DIMENSION
// entity is written.
//
// Mode 0 (first pass): the extents grow by every point; with the block file
// the geometry goes into the block the reader opened, and the block is
// ended. Other modes (second pass): without the block file the geometry is
// written into the target; with it nothing is drawn, and for flag the
// DIMENSION entity is written. The array file is read up to its end at
// most, then closed and deleted. A missing array file reports message 2
// ("gendim") and draws nothing, but the open block is still ended.
void translateGendim(TarnToDxfTranslation& translation, TarnEntity entity, int mode);

} // namespace zentrav
