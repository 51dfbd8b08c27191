#pragma once
// The ENTITIES section of a DXF drawing into TARN statements: each entity
// read into the record, prepared (elevation, extrusion, corner order) and
// written, with thickness as edges and a top, 2D polylines with their bulge
// arcs, 3D polylines, polygon meshes row by row through the CURRENT.COL,
// LAST.COL and FIRST.COL work files, GROUP lines for inserts and polylines
// up to the group limit, and the entity count on the status line.

#include "dxf_records/dxf_entity_record.h"
#include "platform/streams.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zentrav {

struct DxfToTarnTranslation;

// One mesh work file while it is written or read: points as three 6-byte
// Float48 records x, y, z, no header, buffered so that a point is no system
// call of its own.
struct MeshWorkFile {
    std::string name;                     // the name it was opened under (work directory)
    std::unique_ptr<OutputStream> output; // set while the file is written
    std::unique_ptr<InputStream> input;   // set while the file is read
    std::vector<char> buffer;             // bytes to write, or read ahead
    std::size_t position = 0;             // reading: next unread byte of buffer
    bool inputEnded = false;              // reading: the stream has nothing more
};

// The work files of the polygon mesh being read, kept open from vertex to
// vertex: FIRST.COL takes the first row of a mesh closed in M, CURRENT.COL
// the row being read, LAST.COL gives back the previous row.
struct MeshFiles {
    MeshWorkFile first;
    MeshWorkFile current;
    MeshWorkFile last;
};

// Reads from the "0" before the first entity up to and including ENDSEC
// (or until the source ends); shell.entityCount counts the entities read.
void translateEntities(DxfToTarnTranslation& translation);
// The segment from the previous vertex (slot 2) to this one (slot 1) with
// the previous vertex's bulge (auxPoint 4): kind LINE for no bulge or for
// two vertices with the same x and y, else kind ARC with the centre in slot
// 1 (z of this vertex), the vertex saved in slot 4, radius and start and end
// angles (degrees, counter-clockwise) in groups 40, 50, 51.
void bulgeSegment(DxfEntityRecord& record);
// The edges (lines, or a copy raised by the thickness) of an entity just
// written, when it has a thickness and the option keeps it: LINE and 3DLINE
// three lines, POINT a line and the raised point, CIRCLE and ARC vertical
// lines along the curve and the raised curve, TRACE, SOLID and 3DFACE a
// vertical line per corner and the raised face. Other kinds: nothing.
void addThickness(DxfToTarnTranslation& translation, const DxfEntityRecord& record, int group);
// One vertex (slot 1) of a polygon mesh of countM rows (group71) of countN
// vertices (group72), closed in M when group73 is 1 and in N when group74
// is 1, at meshRow and meshColumn: the edges as lines (versions A and B) or
// the faces (C and D) back to the previous vertex and the previous row.
void meshVertex(DxfToTarnTranslation& translation,
                MeshFiles& files,
                DxfEntityRecord& record,
                int group);

} // namespace zentrav
