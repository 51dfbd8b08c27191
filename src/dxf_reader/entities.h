#pragma once
// The ENTITIES section of a DXF drawing into TARN statements: each entity
// read into the record, prepared (elevation, extrusion, corner order) and
// written, with thickness as edges and a top; polylines and polygon meshes
// (polylines.h) written as lines, arcs and faces in their group; GROUP
// lines for inserts and polylines up to the group limit, and the entity
// count on the status line.

#include "dxf_records/dxf_entity_record.h"

namespace zentrav {

struct DxfToTarnTranslation;

// Reads from the "0" before the first entity up to and including ENDSEC
// (or until the source ends); shell.entityCount counts the entities read.
void translateEntities(DxfToTarnTranslation& translation);
// The edges (lines, or a copy raised by the thickness) of an entity just
// written, when it has a thickness and the option keeps it: LINE and 3DLINE
// three lines, POINT a line and the raised point, CIRCLE and ARC vertical
// lines along the curve and the raised curve, TRACE, SOLID and 3DFACE a
// vertical line per corner and the raised face. Other kinds: nothing.
void addThickness(DxfToTarnTranslation& translation, const DxfEntityRecord& record, int group);

} // namespace zentrav
