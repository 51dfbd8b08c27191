/*
 * Rewrites LWPOLYLINE, MTEXT, LEADER, ELLIPSE, SPLINE and HATCH entities as the older records
 * POLYLINE with its VERTEX and SEQEND, SOLID and TEXT. An entity's name is matched to a kind, its
 * groups are gathered into a list up to the next 0 group, and the list then goes to the translator
 * of that kind. Each translator first puts the common attributes into a base record, then refills
 * the one shared record and calls translateRecord for every record it sends. The order of those
 * calls is the order of the output, and what a call leaves in the record does not outlast the next
 * refill.
 */
#include "dxf_reader/modern_entities.h"

#include "common/geometry.h"
#include "dxf_reader/dxf_groups.h"
#include "dxf_reader/entity_record.h"
#include "dxf_reader/mtext.h"
#include "dxf_reader/text_encoding.h"
#include "platform/source_text.h"
#include "tarn_writer/text_fonts.h"
#include "tarn_writer/translation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace zentrav {

namespace {

constexpr int EMBEDDED_OBJECT = 101; // its groups repeat the entity's codes for other data
// Extended data after an embedded object still belongs to the entity itself, so readEntityGroups
// keeps codes from here on even past a 101 group.
constexpr int FIRST_EXTENDED_DATA = 1000;

// Bits of group 70. The closed bit is read from an LWPOLYLINE and written to a POLYLINE, where it
// has the same value.
constexpr int POLYLINE_CLOSED = 1;
constexpr int POLYLINE_3D = 8;

constexpr long double TARN_ASPECT_OF_UNIT_WIDTH = 0.93L;   // TARN aspect of DXF width factor 1
constexpr long double LINE_PITCH_PER_HEIGHT = 5.0L / 3.0L; // at line spacing factor 1

// A leader's arrowhead when the dimension style's size is not known, and
// the closed filled arrow's width as a share of its length.
constexpr long double DEFAULT_ARROW_SIZE = 0.18L;
// This much lies on either side of the shaft, so the whole base is a third of the length: an arrow
// 0.18 long is 0.06 wide.
constexpr long double ARROW_HALF_WIDTH = 1.0L / 6.0L;
// The dimension variables of a DSTYLE override in a leader's extended data.
constexpr int DIMSCALE = 40;
constexpr int DIMASZ = 41;

struct NamedKind {
    std::string_view name;
    ModernKind kind;
};

constexpr std::array<NamedKind, 6> MODERN_KINDS{{
    {"LWPOLYLINE", ModernKind::LwPolyline},
    {"MTEXT", ModernKind::MText},
    {"LEADER", ModernKind::Leader},
    {"ELLIPSE", ModernKind::Ellipse},
    {"SPLINE", ModernKind::Spline},
    {"HATCH", ModernKind::Hatch},
}};

// ---- values

// The value line read as the record's readers read it from the source.
SourceText valueSource(const DxfGroup& group) {
    // Each value gets a source of its own, so reading it leaves the place in the drawing's source
    // untouched.
    SourceText text;
    text.openText(group.value, "", group.value.size() + 1);
    return text;
}

Float48 realOf(const DxfGroup& group) {
    SourceText text = valueSource(group);
    return readStoredReal(text);
}

int integerOf(const DxfGroup& group) {
    SourceText text = valueSource(group);
    return readIntValue(text);
}

// Longer names are cut, so two names that differ only after SHORT_TEXT characters become the same
// name.
std::string shortText(const DxfGroup& group) {
    return group.value.substr(0, SHORT_TEXT);
}

// ---- records

// The attributes every entity has, and the layer registered and resolved as
// for an entity read from the source.
DxfEntityRecord entityAttributes(DxfToTarnTranslation& translation, const DxfGroupList& groups) {
    DxfEntityRecord base;
    // Groups may come in any order; when a code is repeated, its last value stands. A code that is
    // absent leaves the record's default.
    for (const DxfGroup& group : groups) {
        switch (group.code) {
        case 6:
            base.lineTypeName = shortText(group);
            break;
        case 7:
            base.textStyle = shortText(group);
            break;
        case 8:
            base.layerName = shortText(group);
            break;
        case 38:
            base.elevation = realOf(group);
            break;
        case 39:
            base.thickness = realOf(group);
            break;
        case 62:
            base.colour = static_cast<std::int16_t>(integerOf(group));
            break;
        case 210:
            base.extrusion[0] = realOf(group);
            break;
        case 220:
            base.extrusion[1] = realOf(group);
            break;
        case 230:
            base.extrusion[2] = realOf(group);
            break;
        default:
            break;
        }
    }
    // Done after the loop, since group 8 may stand anywhere among the groups. The base is resolved
    // once per entity, and beginRecord then copies its level, line type and colour into each
    // record that begins an entity.
    registerEntityLayer(translation, base);
    resolveEntityLayer(translation, base.layerName, base);
    return base;
}

// record reset for kind, with the attributes of base.
void beginRecord(DxfEntityRecord& record, DxfEntityKind kind, const DxfEntityRecord& base) {
    record.entityKind = kind;
    // The reset comes before the copies, which it could otherwise undo. Elevation, thickness and
    // extrusion are not copied: a caller that needs them sets them after this call, as
    // emitPolyline does for a planar shape, so that they do not slip into records in world
    // coordinates.
    resetEntity(record);
    record.layerName = base.layerName;
    record.lineTypeName = base.lineTypeName;
    record.level = base.level;
    record.lineType = base.lineType;
    record.colour = base.colour;
    record.textStyle = base.textStyle;
}

// A polyline of vertices as POLYLINE, VERTEX ... and SEQEND: a planar one
// as a 2D polyline in the coordinate system of extrusion at elevation, with
// its bulges and the thickness of base; any other as a 3D polyline in world
// coordinates.
struct PolylineShape {
    bool closed = false;
    // When false, the extrusion, elevation and thickness below are not used, bulges are written as
    // 0 and each vertex keeps its own z.
    bool planar = true;
    std::array<Float48, 3> extrusion{}; // (0, 0, 0): none
    Float48 elevation;
    Float48 thickness;
};

// Sends the header, one VERTEX for each vertex and the SEQEND through the same record, so a
// triangle makes five calls of translateRecord. The closing side is not sent as a vertex; the
// closed bit stands for it.
void emitPolyline(const DxfEntityRecord& base,
                  const PolylineShape& shape,
                  const std::vector<PathVertex>& vertices,
                  DxfEntityRecord& record,
                  const std::function<void()>& translateRecord) {
    beginRecord(record, KIND_POLYLINE, base);
    // Tells the reader of the header that VERTEX records follow.
    record.group66 = 1;
    // Gives 0 for an open planar polyline, 1 for a closed one, 8 for an open 3D polyline and 9 for
    // a closed one.
    record.group70 = static_cast<std::int16_t>((shape.closed ? POLYLINE_CLOSED : 0) |
                                               (shape.planar ? 0 : POLYLINE_3D));
    if (shape.planar) {
        record.extrusion = shape.extrusion;
        record.elevation = shape.elevation;
        record.thickness = shape.thickness;
    }
    // The header must go out before the loop, which turns the same record into vertices.
    translateRecord();
    for (const PathVertex& vertex : vertices) {
        record.entityKind = KIND_VERTEX;
        resetVertex(record);
        record.pointX[1] = vertex.x;
        record.pointY[1] = vertex.y;
        record.pointZ[1] = shape.planar ? 0.0 : vertex.z; // the elevation lifts a 2D vertex
        // A 3D polyline has straight segments only, so a bulge has no meaning there.
        record.group42 = shape.planar ? vertex.bulge : 0.0;
        translateRecord();
    }
    record.entityKind = KIND_SEQEND;
    resetVertex(record);
    translateRecord();
}

// ---- LWPOLYLINE

// Each 10 group begins a vertex; 20 and 42 belong to the vertex begun last
// (a 20 or 42 before the first 10 has none). Widths are not drawn.
void translateLwPolyline(const DxfGroupList& groups,
                         const DxfEntityRecord& base,
                         DxfEntityRecord& record,
                         const std::function<void()>& translateRecord) {
    std::vector<PathVertex> vertices;
    int flags = 0;
    for (const DxfGroup& group : groups) {
        switch (group.code) {
        case 10:
            vertices.push_back(PathVertex{.x = static_cast<double>(value(realOf(group)))});
            break;
        case 20:
            if (!vertices.empty()) {
                vertices.back().y = static_cast<double>(value(realOf(group)));
            }
            break;
        case 42:
            if (!vertices.empty()) {
                // The bulge shapes the segment from this vertex to the next: 0 is straight, 1 a
                // half circle, and the sign tells the side.
                vertices.back().bulge = static_cast<double>(value(realOf(group)));
            }
            break;
        case 70:
            flags = integerOf(group);
            break;
        default:
            break;
        }
    }
    // Without a vertex no record is sent at all, not even the header. A single vertex still gives
    // a POLYLINE with one VERTEX.
    if (vertices.empty()) {
        return;
    }
    // NO_GROUP_CODE is a marker and not a set of flags, so it is ruled out before the bit is
    // tested. Flags of 129 close the polyline, 128 leave it open.
    const PolylineShape shape{.closed = flags != NO_GROUP_CODE && (flags & POLYLINE_CLOSED) != 0,
                              .planar = true,
                              .extrusion = base.extrusion,
                              .elevation = base.elevation,
                              .thickness = base.thickness};
    emitPolyline(base, shape, vertices, record, translateRecord);
}

// ---- curves

void emitPaths(const std::vector<FlatPath>& paths,
               const DxfEntityRecord& base,
               DxfEntityRecord& record,
               const std::function<void()>& translateRecord) {
    for (const FlatPath& path : paths) {
        // An empty path would otherwise send a header and a SEQEND with nothing between them. The
        // remaining paths each become a polyline of their own.
        if (path.vertices.empty()) {
            continue;
        }
        // The shape's thickness keeps its default, so a group 39 of the entity does not reach the
        // flattened curve. The extrusion and elevation come from the path, not from base.
        PolylineShape shape;
        shape.closed = path.closed;
        shape.planar = path.planar;
        if (path.planar) {
            for (std::size_t k = 0; k < 3; ++k) {
                shape.extrusion[k] = path.extrusion[k];
            }
            shape.elevation = path.elevation;
        }
        emitPolyline(base, shape, path.vertices, record, translateRecord);
    }
}

// ---- LEADER

struct Point3 {
    long double x = 0.0L;
    long double y = 0.0L;
    long double z = 0.0L;
};

Point3 operator-(const Point3& a, const Point3& b) {
    return Point3{a.x - b.x, a.y - b.y, a.z - b.z};
}

Point3 operator+(const Point3& a, const Point3& b) {
    return Point3{a.x + b.x, a.y + b.y, a.z + b.z};
}

Point3 scaled(const Point3& a, long double factor) {
    return Point3{a.x * factor, a.y * factor, a.z * factor};
}

long double length(const Point3& a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

Point3 cross(const Point3& a, const Point3& b) {
    return Point3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The arrowhead's length: the DSTYLE override of the leader's extended
// data (DIMASZ times DIMSCALE) when it names the arrow size, else the
// default size times the override's DIMSCALE (1 without one).
long double leaderArrowSize(const DxfGroupList& groups) {
    // An override of DIMASZ 2.5 and DIMSCALE 10 gives 25; DIMSCALE 10 alone gives 0.18 x 10 = 1.8.
    // The two may come in either order, as they are multiplied only at the end.
    long double arrow = DEFAULT_ARROW_SIZE;
    long double scale = 1.0L;
    bool inStyle = false;
    for (std::size_t k = 0; k < groups.size(); ++k) {
        const DxfGroup& group = groups[k];
        if (group.code == 1000 && group.value.find("DSTYLE") != std::string::npos) {
            inStyle = true;
        } else if (inStyle && group.code == 1002 && group.value.find('}') != std::string::npos) {
            // The closing brace ends the override, so that number pairs of other extended data
            // behind it are not read as dimension variables.
            inStyle = false;
        } else if (inStyle && group.code == 1070 && k + 1 < groups.size()) {
            const int variable = integerOf(group);
            const DxfGroup& setting = groups[k + 1];
            if (setting.code == 1040 && (variable == DIMASZ || variable == DIMSCALE)) {
                // Zero and negative settings are passed over, so the result stays above zero.
                const long double number = realOf(setting);
                if (variable == DIMASZ && number > 0.0L) {
                    arrow = number;
                } else if (variable == DIMSCALE && number > 0.0L) {
                    scale = number;
                }
            }
            // Skipped whatever its code: in 1070 71, 1070 41 the second number is the value of
            // variable 71 and would otherwise be read as DIMASZ.
            ++k; // the setting is not a variable
        }
    }
    return arrow * scale;
}

// A closed filled arrow at the first vertex pointing away from the second,
// as a SOLID in world coordinates, no longer than the first segment.
void emitArrowhead(const Point3& tip,
                   const Point3& next,
                   const Point3& normal,
                   long double size,
                   const DxfEntityRecord& base,
                   DxfEntityRecord& record,
                   const std::function<void()>& translateRecord) {
    const Point3 along = next - tip;
    const long double segment = length(along);
    // A segment without length gives no direction, and the division below needs one. The negated
    // comparison turns away a size that is not a number as well.
    if (isNearZero(segment) || !(size > 0.0L)) {
        return;
    }
    const long double arrowLength = std::min(size, segment);
    const Point3 direction = scaled(along, 1.0L / segment);
    // At right angles to both the normal and the shaft, so the arrow lies flat in the leader's
    // plane.
    Point3 side = cross(normal, direction);
    // The product vanishes when the shaft runs along the normal. The world x axis is tried next
    // and then y; a direction cannot be parallel to both, so the division below has a length to
    // work with.
    if (isNearZero(length(side))) {
        side = cross(Point3{1.0L, 0.0L, 0.0L}, direction); // the leader runs along its normal
        if (isNearZero(length(side))) {
            side = cross(Point3{0.0L, 1.0L, 0.0L}, direction);
        }
    }
    // Dividing by the length here means that neither the normal nor the fallback products need to
    // be unit vectors.
    side = scaled(side, arrowLength * ARROW_HALF_WIDTH / length(side));
    const Point3 foot = tip + scaled(direction, arrowLength);
    // The tip fills the third and fourth corners, which makes the four-cornered SOLID a triangle.
    // With tip (0, 0), next (2, 0), normal z and size 0.18 the foot is (0.18, 0) and the other
    // corners are (0.18, 0.03) and (0.18, -0.03).
    const Point3 corners[4] = {foot + side, foot - side, tip, tip}; // DXF corner order
    beginRecord(record, KIND_SOLID, base);
    // The record's point slots count from 1, the array from 0.
    for (int corner = 1; corner <= 4; ++corner) {
        const Point3& point = corners[corner - 1];
        record.pointX[corner] = point.x;
        record.pointY[corner] = point.y;
        record.pointZ[corner] = point.z;
    }
    translateRecord();
}

void translateLeader(const DxfGroupList& groups,
                     const DxfEntityRecord& base,
                     DxfEntityRecord& record,
                     const std::function<void()>& translateRecord) {
    std::vector<PathVertex> vertices;
    bool arrowhead = true; // group 71; AutoCAD's default draws one
    Point3 normal{0.0L, 0.0L, 1.0L};
    bool normalGiven = false;
    for (const DxfGroup& group : groups) {
        switch (group.code) {
        case 10:
            vertices.push_back(PathVertex{.x = static_cast<double>(value(realOf(group)))});
            break;
        case 20:
        case 30:
            if (!vertices.empty()) {
                const auto number = static_cast<double>(value(realOf(group)));
                (group.code == 20 ? vertices.back().y : vertices.back().z) = number;
            }
            break;
        case 71:
            arrowhead = integerOf(group) != 0;
            break;
        case 210:
        case 220:
        case 230: {
            // The first normal group clears the default once, so axes not given count as 0: a lone
            // 210 of 1 gives (1, 0, 0) and not (1, 0, 1).
            if (!normalGiven) {
                normal = Point3{0.0L, 0.0L, 0.0L};
                normalGiven = true;
            }
            const long double number = realOf(group);
            (group.code == 210 ? normal.x : group.code == 220 ? normal.y : normal.z) = number;
            break;
        }
        default:
            break;
        }
    }
    if (vertices.size() < 2) {
        return; // a leader of one vertex has nothing to draw
    }
    // Groups that are all zero name no plane, so the world z axis takes over again.
    if (isNearZero(length(normal))) {
        normal = Point3{0.0L, 0.0L, 1.0L};
    }
    DxfEntityRecord flat = base;
    flat.thickness = 0.0L;
    flat.extrusion = {};
    PolylineShape shape;
    // Sent as a 3D polyline, so the z of each vertex survives and no extrusion is applied to
    // points already in world coordinates.
    shape.planar = false;
    emitPolyline(flat, shape, vertices, record, translateRecord);
    if (arrowhead) {
        const Point3 tip{vertices[0].x, vertices[0].y, vertices[0].z};
        const Point3 next{vertices[1].x, vertices[1].y, vertices[1].z};
        emitArrowhead(tip, next, normal, leaderArrowSize(groups), flat, record, translateRecord);
    }
}

} // namespace

// ---- MTEXT

void translateMText(DxfToTarnTranslation& translation,
                    const DxfGroupList& groups,
                    DxfEntityRecord& record,
                    const std::function<void()>& translateRecord) {
    // Made here because translateModernEntity hands MTEXT over before it builds a base; the layer
    // is thus registered once per entity.
    const DxfEntityRecord base = entityAttributes(translation, groups);
    std::string continued; // the 3 groups in order
    std::string last;      // the 1 group
    Point3 insertion;
    Point3 direction;
    bool directionGiven = false;
    long double height = 0.0L;
    long double rotation = 0.0L;
    long double spacing = 1.0L;
    int attachment = 1;
    for (const DxfGroup& group : groups) {
        switch (group.code) {
        case 1:
            last = group.value;
            break;
        case 3:
            continued += group.value;
            break;
        case 10:
            insertion.x = realOf(group);
            break;
        case 20:
            insertion.y = realOf(group);
            break;
        case 30:
            insertion.z = realOf(group);
            break;
        case 11:
        case 21:
        case 31: {
            const long double number = realOf(group);
            (group.code == 11   ? direction.x
             : group.code == 21 ? direction.y
                                : direction.z) = number;
            directionGiven = true;
            break;
        }
        case 40:
            height = realOf(group);
            break;
        case 44:
            spacing = realOf(group);
            break;
        case 50:
            rotation = realOf(group);
            break;
        case 71:
            attachment = integerOf(group);
            break;
        default:
            break;
        }
    }
    // Also catches a value that is not a usable number, so that the row and column below stay
    // within 0 to 2.
    if (attachment < 1 || attachment > 9) {
        attachment = 1;
    }
    if (!(spacing > 0.0L)) {
        spacing = 1.0L;
    }

    std::vector<std::string> lines;
    // The pieces are joined before the text is split into lines, so a formatting code cut in two
    // between groups is whole again.
    for (std::string& line : mtextLines(continued + last)) {
        // Into code page 437 first (never more characters than bytes), so
        // that a piece holds 79 characters, not 79 bytes of the source.
        decodeText(translation.textEncoding, line, line.size());
        // A line too long for one TEXT goes on as further lines, which count in the block's height
        // and are aligned like the others.
        for (std::string& piece : linePieces(line, LONG_TEXT)) {
            lines.push_back(std::move(piece));
        }
    }
    const bool anyText = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find_first_not_of(' ') != std::string::npos;
    });
    if (!anyText) {
        return;
    }
    // Reached only when there is something to draw, so a blank MTEXT does not bring about the
    // choice of a font.
    if (!textFontChosen(translation.options)) {
        selectTextFont(translation);
    }

    // The insertion point and the direction are in world coordinates; the
    // TEXT records take them in the entity's own.
    DxfEntityRecord frame;
    // A separate record carries the transform, which leaves the shared record alone until the
    // lines are sent.
    frame.extrusion = base.extrusion;
    buildOcsTransform(frame);
    Vec3 origin{insertion.x, insertion.y, insertion.z};
    Vec3 axis{direction.x, direction.y, direction.z};
    if (frame.hasOcs) {
        transformByAdjugate(origin.x, origin.y, origin.z, frame.ocsMatrix);
        // The direction takes the same transform as the point, so the angle drawn from it is
        // measured in the entity's own plane.
        transformByAdjugate(axis.x, axis.y, axis.z, frame.ocsMatrix);
    }
    // A direction outranks group 50 whichever comes first: 11 = 0 and 21 = 1 turn the text by 90
    // degrees even beside a 50 of 30. A direction with no part in the plane has no angle, and
    // group 50 stays.
    if (directionGiven && !(isNearZero(axis.x) && isNearZero(axis.y))) {
        rotation = std::atan2(value(axis.y), value(axis.x)) * DEGREES_PER_RADIAN;
    }
    rotation = normalisedAngle(rotation);
    const long double angle = rotation * RADIANS_PER_DEGREE;
    const long double cosine = std::cos(angle);
    const long double sine = std::sin(angle);

    // Attachment 1-3 top, 4-6 middle, 7-9 bottom; 1, 4, 7 left, 2, 5, 8
    // centre, 3, 6, 9 right. Lines are a pitch apart; the block reaches from
    // the top of its first line's capitals (one height above its base line)
    // to the base line of its last.
    const long double pitch = spacing * LINE_PITCH_PER_HEIGHT * height;
    const auto count = static_cast<long double>(lines.size());
    // Three lines of height 3 at spacing 1 have a pitch of 5 and a block height of 3 + 2 x 5 = 13.
    const long double blockHeight = height + (count - 1.0L) * pitch;
    // Attachment 6 gives row 1 and column 2: middle right.
    const int row = (attachment - 1) / 3;
    const int column = (attachment - 1) % 3;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string& line = lines[k];
        if (line.find_first_not_of(' ') == std::string::npos) {
            continue; // an empty line keeps its place
        }
        const auto index = static_cast<long double>(k);
        long double up = 0.0L; // from the insertion point to the line's base line
        // For three lines of height 3 and pitch 5 the base lines lie at -3, -8, -13 from the top,
        // at 3.5, -1.5, -6.5 from the middle and at 10, 5, 0 from the bottom. The middle case
        // spans 6.5 to -6.5 and so is centred on the insertion point.
        if (row == 0) {
            up = -height - index * pitch;
        } else if (row == 1) {
            up = blockHeight / 2.0L - height - index * pitch;
        } else {
            up = (count - 1.0L - index) * pitch;
        }
        // An estimate from the number of characters, not measured from the font: 10 shown
        // characters of height 3 count as 27.9 wide, so a centred line starts 13.95 before the
        // insertion point.
        const long double width =
            TARN_ASPECT_OF_UNIT_WIDTH * height * static_cast<long double>(shownLength(line));
        const long double along = column == 0 ? 0.0L : column == 1 ? -width / 2.0L : -width;
        beginRecord(record, KIND_TEXT, base);
        record.extrusion = base.extrusion;
        // Turns the offset (along, up) by the text's rotation. At 90 degrees a line with along 0
        // and up -3 starts 3 to the right of the insertion point, at the same y.
        record.pointX[1] = value(origin.x) + along * cosine - up * sine;
        record.pointY[1] = value(origin.y) + along * sine + up * cosine;
        record.pointZ[1] = value(origin.z);
        record.group40 = height;
        record.group50 = rotation;
        record.textValue = line;
        translateRecord();
    }
}

// A name that matches no entry gives None, for which translateModernEntity sends no record.
ModernKind modernKindOf(std::string_view name) {
    for (const NamedKind& entry : MODERN_KINDS) {
        if (sameName(entry.name, name)) {
            return entry.kind;
        }
    }
    return ModernKind::None;
}

// On a 0 group the source is left just behind that code, so the caller goes on with its value, the
// name of the next entity.
DxfGroupList readEntityGroups(DxfToTarnTranslation& translation) {
    SourceText& source = translation.shell.sourceText;
    DxfGroupList groups;
    bool embedded = false; // past an embedded object, whose groups are not the entity's
    int code = readGroupCode(source);
    // The second test ends the loop when the source runs out before another 0 group comes.
    while (code != 0 && !sourceHasEnded(translation, "ENDSEC")) {
        // Once set it stays set until the entity ends. Without it a 10 or 40 of the embedded
        // object would overwrite the insertion point or the height of an MTEXT.
        embedded = embedded || code == EMBEDDED_OBJECT;
        // The limit bounds the memory an entity can take; groups beyond it are still read past, so
        // the source stays in step.
        const bool kept =
            groups.size() < MAX_ENTITY_GROUPS && (!embedded || code >= FIRST_EXTENDED_DATA);
        if (kept) {
            groups.push_back(DxfGroup{.code = code, .value = readRawText(source, MAX_GROUP_VALUE)});
        } else {
            // The value line must be consumed even when it is not wanted, or it would be read as
            // the next group code.
            skipValue(source);
        }
        code = readGroupCode(source);
    }
    return groups;
}

void translateModernEntity(DxfToTarnTranslation& translation,
                           ModernKind kind,
                           const DxfGroupList& groups,
                           DxfEntityRecord& record,
                           const std::function<void()>& translateRecord) {
    // MTEXT is the one kind whose translator needs the translation itself, for its text encoding
    // and font.
    if (kind == ModernKind::MText) {
        translateMText(translation, groups, record, translateRecord);
        return;
    }
    const DxfEntityRecord base = entityAttributes(translation, groups);
    switch (kind) {
    case ModernKind::LwPolyline:
        translateLwPolyline(groups, base, record, translateRecord);
        break;
    case ModernKind::Leader:
        translateLeader(groups, base, record, translateRecord);
        break;
    case ModernKind::Ellipse:
        emitPaths(flattenEllipse(groups, 0.0), base, record, translateRecord);
        break;
    case ModernKind::Spline:
        emitPaths(flattenSpline(groups, 0.0), base, record, translateRecord);
        break;
    case ModernKind::Hatch:
        emitPaths(hatchBoundaryPaths(groups, 0.0), base, record, translateRecord);
        // Only the boundaries are drawn. The fill is counted as dropped once for each HATCH, even
        // when it yields no boundary path.
        countDroppedKind(translation.shell, HATCH_FILL_KIND);
        break;
    default:
        break;
    }
}

// Entries stay in the order in which the kinds were first dropped: a first call appends the kind
// with 1, a second raises it to 2.
void countDroppedKind(ShellState& shell, std::string_view kind) {
    // Bound by reference, so that the increment reaches the stored count.
    for (auto& [name, count] : shell.droppedKinds) {
        if (name == kind) {
            ++count;
            return;
        }
    }
    shell.droppedKinds.emplace_back(std::string(kind), 1);
}

} // namespace zentrav
