#pragma once
// The ENTITIES section of a DXF drawing into TARN statements: each entity
// read into the record, prepared (elevation, extrusion, corner order) and
// written, with thickness as edges and a top, 2D polylines with their bulge
// arcs, 3D polylines, polygon meshes row by row through the CURRENT.COL,
// LAST.COL and FIRST.COL work files, GROUP lines for inserts and polylines
// up to the group limit, and the entity count on the status line.

#include "dxf_records/dxf_entity_record.h"

namespace zentrav {

struct DxfToTarnTranslation;

// Reads from the "0" before the first entity up to and including ENDSEC.
void translateEntities(DxfToTarnTranslation& translation);
// The segment from the previous vertex (slot 2) to this one (slot 1) with
// the previous vertex's bulge (auxPoint 4): a LINE for no bulge, else an
// ARC with centre in slot 1, the vertex saved in slot 4, radius and angles
// in groups 40, 50, 51.
void bulgeSegment(DxfEntityRecord& record);
// The edges (lines, or a copy raised by the thickness) of an entity just
// written, when it has a thickness and the option keeps it.
void addThickness(DxfToTarnTranslation& translation, const DxfEntityRecord& record, int group);
// One vertex of a polygon mesh.
void meshVertex(DxfToTarnTranslation& translation, DxfEntityRecord& record, int group);

} // namespace zentrav
