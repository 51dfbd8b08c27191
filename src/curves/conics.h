#pragma once
// The conic curves of a TARN drawing on their way into DXF, which has no such
// entity: the arc of an ellipse, hyperbola or parabola given by its equation
// in a view's plane becomes a chain of straight segments in world
// coordinates, written as LINEs or as one POLYLINE. The first pass runs the
// same approximation to grow the drawing extents by every point of it.

#include "tarn_records/tarn_entity.h"

namespace zentrav {

struct TarnToDxfTranslation;

// The pass mode that only grows the extents; every other mode writes.
constexpr int CONIC_MODE_EXTENTS = 0;

// Approximates the conic statement in entity (coefficients w[1] to w[6],
// start x[5], y[5], end x[6], y[6], depth z[3], viewIndex): classifies it,
// traces its arc and sends every point through the view into world
// coordinates. Mode 0 grows the drawing extents by the points and writes
// nothing; any other mode writes the segments into the target. The record is
// a private copy.
void approximateConic(TarnToDxfTranslation& translation, TarnEntity entity, int mode);

// The output side of one approximation: the working record, whose slots 1
// and 2 hold the ends of the current segment.
struct ConicOutput {
    TarnToDxfTranslation& translation;
    TarnEntity entity;         // the statement's record, a private copy
    int mode = 0;              // the pass mode
    bool polylineOpen = false; // the POLYLINE header of this arc has been written
};

// A traced point in slot 1 or 2 (x, y in the view plane) gets the depth and
// goes into world coordinates through the statement's view; in mode 0 it
// grows the extents.
void finishConicPoint(ConicOutput& output, int slot);
// Writes the segment from point 1 to point 2 (segment kind 1 the first, 2
// the following, 3 the last): a LINE, after which the end becomes point 1;
// or, with polylines, the POLYLINE header and the start vertex (at the first
// segment, and at the last when there was no first), a VERTEX per point and
// the last VERTEX with the SEQEND.
void emitConicSegment(ConicOutput& output, int kind);

} // namespace zentrav
