#pragma once
// Polylines and polygon meshes as the ENTITIES section and the blocks both
// read them: a 2D polyline's segments as lines or bulge arcs, a 3D
// polyline's as lines, a mesh row by row through the CURRENT.COL, LAST.COL
// and FIRST.COL work files with its closing in M and N; and the rules both
// sections' thickness edges follow. Where each line, arc, edge and face
// goes is the caller's: a PolylineSink.

#include "common/geometry.h"
#include "dxf_reader/block_file.h"
#include "dxf_records/dxf_entity_record.h"
#include "tarn_writer/translation.h"

#include <functional>
#include <utility>

namespace zentrav {

// What becomes of the pieces of a polyline or a mesh: the ENTITIES section
// writes them as TARN statements in the polyline's group, a block stores
// them as records of its file, measured from the block's base point. Each
// piece is handed over in the polyline's own record, in its point slots.
struct PolylineSink {
    // A segment as a line (kind LINE) from slot 2 to slot 1, with its
    // thickness.
    std::function<void(const DxfEntityRecord& segment)> line;
    // A 2D segment as an arc (kind ARC): the centre in slot 1, radius and
    // start and end angles in groups 40, 50, 51; with its thickness.
    std::function<void(const DxfEntityRecord& segment)> arc;
    // A mesh edge from slot 1 to slot 2 (TARN versions A and B); meshes
    // have no thickness.
    std::function<void(const DxfEntityRecord& edge)> meshEdge;
    // A mesh face of corners 1 to 4 (TARN versions C and D).
    std::function<void(const DxfEntityRecord& face)> meshFace;
};

// The work files of the polygon mesh being read, kept open from vertex to
// vertex, a point as three Float48 reals x, y, z: FIRST.COL takes the first
// row of a mesh closed in M, CURRENT.COL the row being read, LAST.COL gives
// back the previous row.
struct MeshFiles {
    BlockFile first;
    BlockFile current;
    BlockFile last;
};

// ---- points and thickness (inline: every entity takes them)

// Slot := point.
inline void setSlot(DxfEntityRecord& record, int slot, const Vec3& point) {
    record.pointX[slot] = point.x;
    record.pointY[slot] = point.y;
    record.pointZ[slot] = point.z;
}

// Slot's z raised by the record's elevation.
inline void addElevation(DxfEntityRecord& record, int slot) {
    record.pointZ[slot] += value(record.elevation);
}

// Slot from world coordinates to the entity's own (the inverse of
// ocsMatrix).
inline void toEntityCoordinates(DxfEntityRecord& record, int slot) {
    transformByAdjugate(record.pointX[slot], record.pointY[slot], record.pointZ[slot],
                        record.ocsMatrix);
}

inline void swapPoints(DxfEntityRecord& record, int first, int second) {
    std::swap(record.pointX[first], record.pointX[second]);
    std::swap(record.pointY[first], record.pointY[second]);
    std::swap(record.pointZ[first], record.pointZ[second]);
}

// A thickness counts when the option keeps thicknesses and it is not 0
// (within 1e-6).
inline bool hasThickness(const DxfToTarnTranslation& translation, const DxfEntityRecord& record) {
    return translation.options.preserveThickness && !isNearZero(record.thickness);
}
// True when corner (1 to 4) of a face lies apart in x or in y from the next
// corner (corner 1 after corner 4): the face's thickness has an edge there.
bool cornerHasEdge(const DxfEntityRecord& record, int corner);
// The angles (degrees) between which the vertical edges of a curve with a
// thickness stand: a CIRCLE from 0 to circleEnd; an ARC from its start to
// its end angle, both normalised, the start less 360 when it is beyond the
// end.
struct EdgeAngles {
    long double start = 0.0L;
    long double end = 0.0L;
};
EdgeAngles edgeAngles(const DxfEntityRecord& record, long double circleEnd);

// ---- polylines

// The sine and cosine of an angle (radians) in one library call: the angle
// is reduced once for both, by the same steps std::sin and std::cos each
// take, so both values are theirs bit for bit.
struct SineCosine {
    long double sine = 0.0L;
    long double cosine = 1.0L;
};
SineCosine sineAndCosine(long double angle);

// The segment from the previous vertex (slot 2) to this one (slot 1) with
// the previous vertex's bulge (auxPoint 4): kind LINE for no bulge or for
// two vertices with the same x and y, else kind ARC with the centre in slot
// 1 (z of this vertex), the vertex saved in slot 4, radius and start and end
// angles (degrees, counter-clockwise) in groups 40, 50, 51.
// The values that depend on the bulge alone come from arcs when it holds
// that bulge, and are kept there otherwise; the result is the same.
void bulgeSegment(DxfEntityRecord& record, BulgeArcs& arcs);
void bulgeSegment(DxfEntityRecord& record);

// A POLYLINE header in record: the mode (polylineMode) from its flags, a
// mesh's counts (group71, group72: the surface densities when given),
// closed in M (group73) and in N (group74) as 1 or 0, its row and column,
// LAST.COL of an earlier mesh deleted and FIRST.COL created for a mesh
// closed in M (mesh files left open are dropped), a 2D polyline's
// extrusion transform, the flags kept for the vertices, no vertex yet;
// message 23 when a sequence is open, then the state Polyline. Remarks,
// groups and block records are the caller's. A work file that cannot be
// created is fatal.
void beginPolyline(DxfToTarnTranslation& translation, DxfEntityRecord& record, MeshFiles& files);
// A VERTEX in record (slot 1, bulge in group 42) of the open polyline: the
// segment back to the previous vertex, or the mesh's edges or faces back to
// the previous vertex and the previous row, to sink. Nothing outside a
// polyline, nor for the frame of a spline- or curve-fit polyline, nor once
// another entity has taken the polyline's record.
void polylineVertex(DxfToTarnTranslation& translation,
                    DxfEntityRecord& record,
                    MeshFiles& files,
                    const PolylineSink& sink);
// A SEQEND: message 24 when no sequence is open; for an open polyline the
// closing segment of one closed in M, and for a mesh its closing in M
// (skipped when FIRST.COL or LAST.COL cannot be read) or its files closed;
// then the state None. True when it ended a polyline. The mesh files stay
// on disk: deleteMeshFiles is the caller's.
bool endSequence(DxfToTarnTranslation& translation,
                 DxfEntityRecord& record,
                 MeshFiles& files,
                 const PolylineSink& sink);

// Writes what is buffered and closes every mesh file still open.
void closeMeshFiles(MeshFiles& files);
// Deletes every mesh work file ("*.COL") of the work directory.
void deleteMeshFiles(DxfToTarnTranslation& translation);

} // namespace zentrav
