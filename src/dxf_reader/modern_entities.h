#pragma once
// The entity kinds of the DXF releases after Release 11 that the
// translation draws, each turned into the classic records the ENTITIES
// section and the blocks already translate, so that levels, colours, line
// types, thickness, extrusion, grouping, block storage and insert expansion
// work on them unchanged:
//   LWPOLYLINE  a 2D POLYLINE with its VERTEXes (bulges) and SEQEND
//   MTEXT       one TEXT per line, placed from its attachment point
//   LEADER      a 3D POLYLINE of its vertices and a SOLID arrowhead
//   ELLIPSE, SPLINE, HATCH  polylines of their curves and boundaries (a
//               HATCH's fill or pattern is dropped and counted)
// Also the count of the entity kinds a translation leaves out.

#include "dxf_reader/curve_geometry.h"
#include "dxf_records/dxf_entity_record.h"

#include <cstddef>
#include <functional>
#include <string_view>

namespace zentrav {

struct DxfToTarnTranslation;
struct ShellState;

enum class ModernKind {
    None, // a classic name, or one the translation leaves out
    LwPolyline,
    MText,
    Leader,
    Ellipse,
    Spline,
    Hatch,
};

// The kind of an entity name as readLongName gives it.
ModernKind modernKindOf(std::string_view name);

// Bytes of a value line kept (an MTEXT's 1 and 3 groups hold 250), and
// groups of one entity kept; the rest is read and passed over.
constexpr std::size_t MAX_GROUP_VALUE = 2048;
constexpr std::size_t MAX_ENTITY_GROUPS = 1 << 20;

// Reads the groups of one entity after its name line up to and including
// the code 0 that ends it. When the source ends first, message 27 once and
// translation.sourceEnded set; the groups read are given back.
DxfGroupList readEntityGroups(DxfToTarnTranslation& translation);

// Turns the entity of kind (its groups read) into classic records: each is
// set in record (entityKind, attributes, points, resolved layer) and handed
// to translateRecord, which translates record as the section translates an
// entity read from the source. The record's working slots carry a polyline
// from one record to the next, as they do for a POLYLINE read.
void translateModernEntity(DxfToTarnTranslation& translation,
                           ModernKind kind,
                           const DxfGroupList& groups,
                           DxfEntityRecord& record,
                           const std::function<void()>& translateRecord);

// The TEXT records of an MTEXT (tests call it with a collecting
// translateRecord).
void translateMText(DxfToTarnTranslation& translation,
                    const DxfGroupList& groups,
                    DxfEntityRecord& record,
                    const std::function<void()>& translateRecord);

// One more entity of kind left out of the translation: shell.droppedKinds
// keeps each kind with its count, in the order first met.
void countDroppedKind(ShellState& shell, std::string_view kind);

// The kind named for the fills and patterns of HATCH entities, which are
// not drawn (their boundaries are).
constexpr std::string_view HATCH_FILL_KIND = "HATCH fill";

} // namespace zentrav
