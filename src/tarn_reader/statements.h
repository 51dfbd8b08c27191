#pragma once
// The readers of the TARN statements beyond the simple entities: VIEW (a
// view's matrix into the view table), POLYGON, POLYLINE, VPOLYGON and SPLINE
// (which name an array of points or spans), LEADER, the conic curve, and the
// line in a view's plane, which is also written here. Each starts after the
// keyword and ends with the next line and the entity's normalised attributes.

#include "tarn_records/tarn_entity.h"

#include <cstdint>

namespace zentrav {

struct TarnToDxfTranslation;

// The arrowhead length a LEADER gives becomes the length of each barb:
// sqrt(37/36), one over the cosine of the barbs' 9.462322208 degrees to the
// arrow's axis, so the head is as long along its axis as the size given.
constexpr long double LEADER_BARB_FACTOR = 1.013793755L;

// VIEW number, m11, m12, m13, m21, ... m33. A number not yet in the view
// table is added with its matrix (missing elements 0); a number already
// defined (view 1 always is) changes nothing. With 100 views defined a new
// number reports message 11 and stays undefined.
void readViewStatement(TarnToDxfTranslation& translation);

// POLYGON fill, colour (kept), points, array, colour, level, line type,
//         group, member, pen
// VPOLYGON fill, colour (kept), points, array, depth, view, colour, level,
//         line type, group, member, pen
// POLYLINE points, array, a real and three integers (kept), colour, level,
//         line type, group, member, pen, line width
// into n[2], n[3], n[1], arrayName, w[1], view, ... by entity.code (8, 12,
// 10). The record comes freshly cleared with its code set.
void readPolygonStatement(TarnToDxfTranslation& translation, TarnEntity& entity);

// SPLINE type, array, count, [depth, view,] colour, level, line type, group,
// member, pen, line width. The type code is P (node points) or C (cubic
// spans) followed by 3 (world) or 2 (a view's plane, which reads the depth
// into w[1] and the view); any other reports message 8 and becomes C3. flag
// is true for the point forms. The first SPLINE of a translation asks for
// the number of spline segments.
void readSplineStatement(TarnToDxfTranslation& translation, TarnEntity& entity);

// LEADER x1, y1 (start), x2, y2 (tip), arrow size (w[2]), n[1] (kept), view,
// colour, level, line type, group, member, pen. Advances the block counter
// for every LEADER in every pass, written or not, so the blocks of the first
// pass match the inserts of the second; w[2] becomes the barb length.
void readLeaderStatement(TarnToDxfTranslation& translation, TarnEntity& entity);

// The two-point line in a view's plane (code 11): x1, y1, x2, y2, view,
// colour, level, line type, group, member, pen. When the view allows
// view-dependent text (the option for text, not for drawing entities) the
// points go to world coordinates at depth 0 and mode 0 grows the extents by
// them, modes 1 and 3 write a LINE into the target, mode 2 nothing.
void translateViewPlaneLine(TarnToDxfTranslation& translation, TarnEntity& entity, int mode);

// The conic curve (code 90): coefficients A to F of
// A x^2 + B xy + C y^2 + D x + E y + F = 0 into w[1] to w[6], start x[5],
// y[5], end x[6], y[6], depth z[3] (copied into z[1]), view, colour, level,
// line type, group, member, pen, line width.
void readConicStatement(TarnToDxfTranslation& translation, TarnEntity& entity);

} // namespace zentrav
