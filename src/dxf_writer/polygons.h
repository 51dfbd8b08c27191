#pragma once
// Polygons, leaders and label arrows into DXF. POLYGON, POLYLINE and
// VPOLYGON take their corners from an array file and become one 3DFACE or
// SOLID, a POLYLINE, or a chain of LINEs. A LEADER, and the leader of a
// LABEL, is a line (bent once for a label) ending in a filled arrowhead,
// written as LINE and SOLID entities straight into the ENTITIES section, or
// as a block in DIM_BLK.TMP during the first pass that the second inserts.

#include "tarn_records/array_file.h"
#include "tarn_records/tarn_entity.h"

namespace zentrav {

struct TarnToDxfTranslation;

// Each barb of an arrowhead leaves the tip at this angle (arctan(1/6)) to
// either side of the arrow's axis, so the head is a third as wide as it is
// long.
constexpr long double ARROW_BARB_DEGREES = 9.462322208L;

// The next point of a polygon's array file into slot k of entity: x, y, z
// (world coordinates) for POLYGON and POLYLINE; x, y in the view's plane at
// the depth w[1], turned into world coordinates, for VPOLYGON. False when
// the file ends before the whole point (slot k then unchanged).
bool readArrayPoint(TarnToDxfTranslation& translation, ArrayFile& file, TarnEntity& entity, int k);

// POLYGON (code 8), POLYLINE (10) or VPOLYGON (12) with n[1] points in the
// array arrayName. Mode 0 (the first pass) grows the extents by the points;
// any other mode writes the target: a 3DFACE (versions C, D) or a SOLID
// (A, B, only when n[2] is 2) for up to 4 points of a POLYGON or VPOLYGON,
// otherwise a POLYLINE (closed but for the POLYLINE statement) when
// polylines are used, or a chain of LINEs with a closing one but for the
// POLYLINE statement. The array file is deleted after use; a missing one
// reports message 2 with "polygon", "polyline" or "vpolygon" and writes
// nothing. A file shorter than announced ends the drawing at its last whole
// point, still well formed; with no point at all nothing is written. The
// points are read into the record's slots: the record is used up (no copy
// of it is made for each statement).
void translatePolygon(TarnToDxfTranslation& translation, TarnEntity& entity, int mode);
// The same for a record made for the call.
inline void translatePolygon(TarnToDxfTranslation& translation, TarnEntity&& entity, int mode) {
    translatePolygon(translation, entity, mode);
}

// LEADER from point 1 to the arrow tip, point 2, in the plane of its view;
// w[2] is the barb length. Mode 0 grows the extents and, with the block
// file open, writes the block "LEADER" + blockCounter (its line and its
// arrowhead, in view coordinates when the view has an entity coordinate
// system) into DIM_BLK.TMP; the second pass writes the block's INSERT, or
// without the block file the LINE and the arrowhead SOLID themselves.
void translateLeader(TarnToDxfTranslation& translation, TarnEntity entity, int mode);

// The leader of a LABEL: from point 1 to the bend, point 2, and on to the
// arrow tip, point 3, with its arrowhead (barb length w[2]). Mode 0 grows
// the extents and, with the block file open, ends the LABEL block that the
// label's reader began (lines, arrowhead, ENDBLK); without the block file
// the second pass writes the leader (a POLYLINE when polylines are used,
// else two LINEs) and the arrowhead SOLID into the target.
void writeLabelArrow(TarnToDxfTranslation& translation, TarnEntity entity, int mode);

} // namespace zentrav
