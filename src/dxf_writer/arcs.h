#pragma once
// TARN circles and arcs on their way into DXF. An arc of the top view, or of
// a view that a Release 10 entity coordinate system can carry, is written as
// a DXF CIRCLE or ARC; any other (and every arc of the top view when arcs are
// to be converted) is dissected into chords of at most 9 degrees, written as
// one POLYLINE or as separate LINEs. The first pass runs the same dissection
// to grow the drawing extents by every chord point.

#include "platform/text_writer.h"
#include "tarn_records/tarn_entity.h"

namespace zentrav {

struct TarnToDxfTranslation;

// translateArc modes.
constexpr int ARC_MODE_EXTENTS = 1; // first pass: nothing written, chord points grow the extents
constexpr int ARC_MODE_WRITE = 2;   // second pass: the circle or arc is written

constexpr long double ARC_CHORD_DEGREES = 9.0L; // the longest chord of a dissection, in degrees
// More chords than this (a sweep of hundreds of thousands of degrees) would
// only draw the same circle again and again: such an arc is dissected as
// one full turn from its start angle.
constexpr long long MAX_ARC_CHORDS = 32767;

// The number of chords of a dissection over sweep degrees: the whole number
// of 9-degree steps, plus one when a fraction of a degree is left over or
// when the sweep is shorter than 9 degrees (0 to 100 gives 11, 0 to 9.5
// gives 2, 0 to 17 gives 1).
long long arcChordCount(long double sweep);

// Translates the CIRCLE (code 3) or ARC (code 4) in entity: centre point 1,
// radius x[2], start and end angles y[2] and z[2] in degrees counter-clockwise
// in the plane of its view. In ARC_MODE_WRITE the entity goes to file (the
// target, or the dimension block file) as a CIRCLE or ARC, with its
// extrusion in an entity coordinate system, or dissected; in
// ARC_MODE_EXTENTS nothing is written.
void translateArc(TarnToDxfTranslation& translation,
                  TextWriter& file,
                  const TarnEntity& entity,
                  int mode);

// The point of arc's circle at angle degrees (normalised first), in world
// coordinates through the arc's view, into slot k (1 or 2) of chord; in
// ARC_MODE_EXTENTS it also grows the drawing extents.
void arcPoint(TarnToDxfTranslation& translation,
              const TarnEntity& arc,
              TarnEntity& chord,
              int k,
              long double angle,
              int mode);

} // namespace zentrav
