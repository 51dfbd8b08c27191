#pragma once
// Splines into DXF. A TARN SPLINE names an array file holding either its
// node points or the cubic polynomial coefficients of each of its spans;
// DXF of these versions has no spline, so each span between two nodes is cut
// into splineSegments equal pieces, written as one POLYLINE or as LINEs. The
// first pass grows the drawing extents by the same points.

#include "tarn_records/tarn_entity.h"

namespace zentrav {

struct TarnToDxfTranslation;

// The spline in entity: typeCode P3 / P2 (node points x, y, z / x, y) or
// C3 / C2 (per span ax, bx, cx, dx, ay, ... of x(t) = ax t^3 + bx t^2 +
// cx t + dx for t from 0 to 1), count nodes or spans, arrayName; the plane
// forms (2) lie at the depth w[1] of the view viewIndex. Mode 0 (the first
// pass) grows the extents by every piece's points; any other mode writes a
// POLYLINE (with usePolylines) or LINEs into the target, without doubled
// vertices where spans meet. The option splineSegments must be 1 to 5. The
// array file is deleted after use; a missing one reports message 2 with
// "spline" and writes nothing. A file shorter than announced ends the
// spline at its last whole node or span, still closed by its last vertex
// and SEQEND; a point form of fewer than two nodes and a cubic form of no
// span write nothing.
void translateSpline(TarnToDxfTranslation& translation, TarnEntity entity, int mode);

} // namespace zentrav
