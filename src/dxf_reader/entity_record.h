#pragma once
// One DXF entity read into the entity record: the kind its name decodes to,
// its groups with the defaults of each kind, its layer resolved into a TARN
// level, colour and line type (layers no table defined are added), the
// entity coordinate system of its extrusion, and the placement of a block
// entity's points by an INSERT.

#include "dxf_records/dxf_entity_record.h"

#include <string_view>

namespace zentrav {

struct DxfToTarnTranslation;
struct InsertTurn;

// The kind of an entity name (as readName or readLongName gives it), by the
// letters the kind table tests; a later entity kind the translation leaves
// out (isLeftOutEntityName) is none. The first TEXT, ATTRIB or DIMENSION
// while no font is chosen asks the font question.
DxfEntityKind decodeEntityKind(DxfToTarnTranslation& translation, std::string_view name);
// The kind alone, without the font question: the same name always gives
// the same kind.
DxfEntityKind entityKindOfName(std::string_view name);
// The font question of decodeEntityKind for an entity of kind: asked at the
// first TEXT, ATTRIB or DIMENSION while no font is chosen.
void askFontForKind(DxfToTarnTranslation& translation, DxfEntityKind kind);
// An ATTDEF drawn as a text: its default value (group 1) becomes its tag
// (group 2) when it is blank; the font question comes first while no font
// is chosen.
void takeAttributeDefinitionText(DxfToTarnTranslation& translation, DxfEntityRecord& record);
// A justified TEXT, ATTRIB or ATTDEF (centred, right-aligned, middle, or
// set by its top or middle) whose start point (group 10) is only a copy of
// its alignment point (group 11), as some writers leave it for the reader to
// work out: the start point moved back from the alignment point along the
// text and down across it by the share of the text's width and height the
// justification puts before the point, the width being 0.65 of the height
// (times the width factor) for each character written. A start point of its
// own, and aligned and fitted texts (both points ends of the base line),
// stay as they are.
void placeJustifiedText(DxfEntityRecord& record);
// Reads the groups of one entity into record (entityKind set by the
// caller, the name line consumed) up to and including the code 0 that
// ends it; codes the record has no place for (handles, comments, extended
// data, ...) are skipped silently. Registers and resolves its layer and
// line type. When the source ends first, message 27 ("ENDSEC expected")
// once, and the record keeps what was read.
void readEntity(DxfToTarnTranslation& translation, DxfEntityRecord& record);
void resetEntity(DxfEntityRecord& record);
// The partial reset of VERTEX and SEQEND: the rest stays from the polyline.
void resetVertex(DxfEntityRecord& record);
// Adds the record's layer to the layer table unless it is there (message
// 25; message 29 when the table is full).
void registerEntityLayer(DxfToTarnTranslation& translation, DxfEntityRecord& record);
// level, and colour and line type where they are 0, from the named layer.
void resolveEntityLayer(DxfToTarnTranslation& translation,
                        std::string_view layerName,
                        DxfEntityRecord& record);
// ocsMatrix and hasOcs from the extrusion; an extrusion along the world z
// axis (or none) leaves the identity.
void buildOcsTransform(DxfEntityRecord& record);
// Scales, rotates and moves a block entity's point by the INSERT record.
void applyInsertTransform(Float48& x, Float48& y, Float48& z, const DxfEntityRecord& insert);
// The same, the cosine and sine of the insert's angle taken from turn when
// it holds that angle, and kept there otherwise; the result is the same.
void applyInsertTransform(
    Float48& x, Float48& y, Float48& z, const DxfEntityRecord& insert, InsertTurn& turn);
// Slot destination := slot source (x, y, z).
void copyPoint(DxfEntityRecord& record, int destination, int source);

} // namespace zentrav
