#pragma once
// The record of one DXF entity as the translation to TARN consumes it: its
// layer and line type names, the resolved TARN level, line type and colour,
// seven point slots filled from groups 10-16, 20-26 and 30-36 (slot 8 a
// working slot), the radius, angle and scale groups, the extrusion and its
// entity coordinate system, the polyline, mesh and insert counts and flags,
// and the texts. Also the entity kinds the translation handles and the
// working states of polylines and attribute sequences.

#include "common/float48.h"
#include "common/geometry.h"
#include "common/one_based_array.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zentrav {

// The kinds of DXF entity handled; 0 is a name the translation does not
// handle. 7 and 8 are not used.
using DxfEntityKind = std::int16_t;

constexpr DxfEntityKind KIND_NONE = 0;
constexpr DxfEntityKind KIND_LINE = 1;
constexpr DxfEntityKind KIND_POINT = 2;
constexpr DxfEntityKind KIND_CIRCLE = 3;
constexpr DxfEntityKind KIND_ARC = 4;
constexpr DxfEntityKind KIND_TRACE = 5;
constexpr DxfEntityKind KIND_SOLID = 6;
constexpr DxfEntityKind KIND_TEXT = 9;
constexpr DxfEntityKind KIND_SHAPE = 10;
constexpr DxfEntityKind KIND_INSERT = 11;
constexpr DxfEntityKind KIND_ATTDEF = 12;
constexpr DxfEntityKind KIND_ATTRIB = 13;
constexpr DxfEntityKind KIND_SEQEND = 14;
constexpr DxfEntityKind KIND_ENDBLK = 15;
constexpr DxfEntityKind KIND_POLYLINE = 16;
constexpr DxfEntityKind KIND_VERTEX = 17;
constexpr DxfEntityKind KIND_DIMENSION = 18;
constexpr DxfEntityKind KIND_3DLINE = 19;
constexpr DxfEntityKind KIND_3DFACE = 20;

// Capacities of the record's texts, in characters.
constexpr std::size_t SHORT_TEXT = 12; // layer, line type, prompt, style names
constexpr std::size_t LONG_TEXT = 79;  // block names, attribute tags, text strings

constexpr int POINT_SLOTS = 8; // slots 1-7 from the DXF groups, 8 a working slot
constexpr int AUX_SLOTS = 7;

// Where a POLYLINE/VERTEX/SEQEND or ATTRIB/SEQEND sequence stands.
enum class NestingState {
    None,       // no sequence open
    Polyline,   // a POLYLINE header read, its SEQEND not yet
    Attributes, // an ATTRIB read, its SEQEND not yet
};

// polylineMode: what the vertices of the open polyline become.
constexpr std::int16_t POLYLINE_FLAT_2D = 1;  // lines and bulge arcs in the entity's plane
constexpr std::int16_t POLYLINE_SPACE_3D = 2; // lines between 3D vertices
constexpr std::int16_t POLYLINE_MESH = 3;     // an M x N polygon mesh

// Every value of the record but its texts: all of fixed size, so that a
// reset restores them in one copy.
struct DxfEntityValues {
    // Attributes (the layer and line type names are the record's)
    Float48 elevation;              // group 38
    Float48 thickness;              // group 39
    std::int16_t level = 0;         // TARN level: 0 for layer "0", else the layer's index
    std::int16_t lineType = 0;      // TARN line type 1-4; 0 while not resolved
    std::int16_t colour = 0;        // group 62 as read; 0: the layer's colour
    std::int16_t viewNumber = 1;    // TARN view of CIRCLE, ARC and TEXT statements

    // Points: slot k from groups 10 + k - 1, 20 + k - 1, 30 + k - 1 (k 1-7)
    OneBasedArray<Float48, POINT_SLOTS> pointX{};
    OneBasedArray<Float48, POINT_SLOTS> pointY{};
    OneBasedArray<Float48, POINT_SLOTS> pointZ{};
    OneBasedArray<Float48, AUX_SLOTS> auxPoint{}; // working values (bulge centre, previous bulge, ...)
    Matrix3 ocsMatrix = identityMatrix(); // entity coordinates to world coordinates
    bool hasOcs = false;                  // the writers map points through ocsMatrix

    // Geometry groups
    Float48 group40;                 // radius, text height, starting width
    Float48 group50;                 // start angle or rotation, degrees
    Float48 group51;                 // end angle or oblique angle, degrees
    Float48 group41;                 // x scale or width factor
    Float48 group42;                 // y scale or bulge
    Float48 group43;                 // z scale
    std::array<Float48, 3> extrusion{}; // groups 210, 220, 230; (0, 0, 0): none given
    Float48 group44;                 // column spacing
    Float48 group45;                 // row spacing

    // Counters, flags and working fields
    std::int16_t vertexCounter = 0; // vertices of the open polyline so far
    DxfEntityKind entityKind = KIND_NONE; // set by the caller before reading
    std::int16_t meshRow = 0;       // current row of a polygon mesh
    std::int16_t meshColumn = 0;    // column within the row
    std::int16_t group66 = 0;       // entities follow
    std::int16_t group70 = 0;       // flags (POLYLINE, VERTEX), column count (INSERT)
    std::int16_t group71 = 0;       // mesh M count (POLYLINE), row count (INSERT)
    std::int16_t group72 = 0;       // mesh N count
    std::int16_t group73 = 0;       // smooth surface M density; closed in M once taken over
    std::int16_t group74 = 0;       // smooth surface N density; closed in N once taken over
    std::int16_t polylineMode = 0;  // POLYLINE_FLAT_2D, POLYLINE_SPACE_3D or POLYLINE_MESH
    std::int16_t polylineFlags = 0; // the enclosing POLYLINE's group 70
};

struct DxfEntityRecord : DxfEntityValues {
    std::string layerName = "0";    // group 8 as read, at most 12 characters
    std::string lineTypeName = "X"; // group 6 as read; "X": the entity names none

    // Texts
    std::string promptValue;             // group 3, at most 12 characters
    std::string textStyle = "STANDARD";  // group 7, at most 12 characters
    std::string nameValue;               // group 2, at most 79: block name, attribute tag
    std::string textValue;               // group 1, at most 79: the text string in code page 437
};

} // namespace zentrav
