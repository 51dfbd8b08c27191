#include "dxf_reader/polylines.h"

#include "common/geometry.h"
#include "dxf_reader/dxf_groups.h"
#include "dxf_reader/entity_record.h"
#include "platform/fatal_io_error.h"
#include "shell/console.h"
#include "shell/messages.h"
#include "tarn_writer/translation.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <math.h> // sincosl, with both values of one angle
#include <string>
#include <string_view>

namespace zentrav {

namespace {

constexpr long double PI = 3.141592653589793238462643383279502884L;
constexpr long double FULL_TURN = 360.0L;

constexpr int MESSAGE_NESTED = 23;      // "Polyline and/or Attributes nested"
constexpr int MESSAGE_LONE_SEQEND = 24; // "Seqend without a beginning entity"

// Flags of a POLYLINE's group 70.
constexpr int POLYLINE_CLOSED = 1;    // closed polyline; a mesh closed in M
constexpr int POLYLINE_CURVE_FIT = 2; // curve-fit vertices added
constexpr int POLYLINE_SPLINE_FIT = 4;
constexpr int POLYLINE_3D = 8;
constexpr int POLYLINE_POLYGON_MESH = 16;
constexpr int POLYLINE_CLOSED_N = 32; // a mesh closed in N
// Flag of a VERTEX's group 70: a control point of a spline frame.
constexpr int VERTEX_FRAME_CONTROL = 16;

constexpr std::string_view CURRENT_COL = "CURRENT.COL";
constexpr std::string_view LAST_COL = "LAST.COL";
constexpr std::string_view FIRST_COL = "FIRST.COL";

// The angle in degrees (0 to 360) at which (x, y) is seen from the centre of
// a circle of radius r.
long double
angleFromCentre(long double x, long double y, long double cx, long double cy, long double r) {
    const long double u = (x - cx) / r;
    const long double v = (y - cy) / r;
    long double angle = 0.0L;
    if (isNearZero(u)) {
        angle = v < 0.0L ? -90.0L : 90.0L;
    } else {
        angle = std::atan(v / u) * DEGREES_PER_RADIAN;
        if (u < 0.0L) {
            angle += 180.0L;
        }
    }
    return normalisedAngle(angle);
}

// ---- mesh work files

void ensureWorkDirectory(DxfToTarnTranslation& translation) {
    if (!translation.workDirectory.isOpen()) {
        translation.workDirectory.create(translation.shell.files,
                                         workDirectoryNearName(translation.shell));
    }
}

// Creates (or replaces) a mesh work file for writing; a failure is fatal.
void createMeshFile(DxfToTarnTranslation& translation, std::string_view name, BlockFile& file) {
    ensureWorkDirectory(translation);
    const std::string path = translation.workDirectory.fileName(name);
    if (!createBlockFile(translation.shell.files, path, file)) {
        throw FatalIoError("create", path, "cannot be created");
    }
}

// Opens a mesh work file for reading; false when there is none.
bool openMeshFile(DxfToTarnTranslation& translation, std::string_view name, BlockFile& file) {
    file = BlockFile{};
    if (!translation.workDirectory.isOpen()) {
        return false;
    }
    return openBlockFileNamed(translation.shell.files, translation.workDirectory.fileName(name),
                              file);
}

void appendMeshPoint(BlockFile& file, const DxfEntityRecord& record, int slot) {
    if (file.output == nullptr) {
        return;
    }
    writeBlockReal(file, record.pointX[slot]);
    writeBlockReal(file, record.pointY[slot]);
    writeBlockReal(file, record.pointZ[slot]);
}

// The next point of the file; false (point unchanged) at its end.
bool readMeshPoint(BlockFile& file, Vec3& point) {
    Vec3 read{};
    if (!readBlockReal(file, read.x) || !readBlockReal(file, read.y) ||
        !readBlockReal(file, read.z)) {
        return false;
    }
    point = read;
    return true;
}

// The next point into slot; false (slot unchanged) at the end of the file.
bool readMeshPoint(BlockFile& file, DxfEntityRecord& record, int slot) {
    Vec3 point{};
    if (!readMeshPoint(file, point)) {
        return false;
    }
    setSlot(record, slot, point);
    return true;
}

void deleteWorkFile(DxfToTarnTranslation& translation, std::string_view name) {
    if (translation.workDirectory.isOpen()) {
        translation.shell.files.remove(translation.workDirectory.fileName(name));
    }
}

// The row just read becomes the previous row: CURRENT.COL is renamed
// LAST.COL; a failure is fatal.
void keepRowAsLast(DxfToTarnTranslation& translation) {
    const std::string from = translation.workDirectory.fileName(CURRENT_COL);
    const std::string to = translation.workDirectory.fileName(LAST_COL);
    if (!translation.shell.files.rename(from, to)) {
        throw FatalIoError("rename", from, "cannot be renamed to " + std::string(LAST_COL));
    }
}

// ---- meshes

bool meshEdgesAsLines(const DxfToTarnTranslation& translation) {
    const TarnVersion version = translation.options.tarnVersion;
    return version == TarnVersion::A || version == TarnVersion::B;
}

// One vertex (slot 1) of a polygon mesh of countM rows (group71) of countN
// vertices (group72), closed in M when group73 is 1 and in N when group74
// is 1, at meshRow and meshColumn: the edges (versions A and B) or the
// faces (C and D) back to the previous vertex and the previous row.
void meshVertex(DxfToTarnTranslation& translation,
                MeshFiles& files,
                DxfEntityRecord& record,
                const PolylineSink& sink) {
    const int countM = record.group71;
    const int countN = record.group72;
    const bool closedM = record.group73 == 1;
    const bool closedN = record.group74 == 1;
    const int row = record.meshRow;
    if (row > countM || record.meshColumn >= countN) {
        return; // beyond the mesh's rows or columns
    }
    const bool asLines = meshEdgesAsLines(translation);
    if (row == 1 && closedM) {
        appendMeshPoint(files.first, record, 1);
    }
    ++record.meshColumn;
    if (record.meshColumn == 1) {
        createMeshFile(translation, CURRENT_COL, files.current);
        copyPoint(record, 5, 1); // the row's first vertex
        if (row > 1) {
            if (!openMeshFile(translation, LAST_COL, files.last)) {
                throw FatalIoError("open", translation.workDirectory.fileName(LAST_COL),
                                   "cannot be read");
            }
            readMeshPoint(files.last, record, 4);
            copyPoint(record, 6, 4); // the previous row's first vertex
            if (asLines) {
                copyPoint(record, 2, 4);
                sink.meshEdge(record); // the edge between the rows
            }
        }
    } else {
        if (row > 1) {
            readMeshPoint(files.last, record, 4); // same column, previous row
        }
        if (asLines) {
            sink.meshEdge(record); // the edge along the row
            if (row > 1) {
                copyPoint(record, 2, 4);
                sink.meshEdge(record);
            }
        } else if (row > 1) {
            sink.meshFace(record);
        }
    }
    copyPoint(record, 2, 1);
    if (row > 1) {
        copyPoint(record, 3, 4);
    }
    appendMeshPoint(files.current, record, 1);

    if (record.meshColumn == countN) { // the end of a row
        if (row > 1) {
            closeBlockFile(files.last);
            deleteWorkFile(translation, LAST_COL);
            copyPoint(record, 4, 6);
        } else if (closedM) {
            closeBlockFile(files.first);
        }
        closeBlockFile(files.current);
        keepRowAsLast(translation);
        copyPoint(record, 1, 5);
        if (closedN) {
            if (asLines) {
                sink.meshEdge(record);
            } else if (row > 1) {
                sink.meshFace(record);
            }
        }
        record.meshColumn = 0;
        if (record.meshRow < std::numeric_limits<std::int16_t>::max()) {
            ++record.meshRow;
        } else {
            record.meshColumn = std::numeric_limits<std::int16_t>::max(); // no row follows
        }
    }
}

// Closes a mesh in M at its SEQEND: the edges (or faces) between the first
// row (FIRST.COL) and the last (LAST.COL), column by column; skipped when
// either file cannot be opened.
void closeMeshInM(DxfToTarnTranslation& translation,
                  MeshFiles& files,
                  DxfEntityRecord& record,
                  const PolylineSink& sink) {
    closeMeshFiles(files);
    const int countN = record.group72;
    const bool closedN = record.group74 == 1;
    const bool asLines = meshEdgesAsLines(translation);
    BlockFile first;
    BlockFile last;
    if (openMeshFile(translation, FIRST_COL, first) && openMeshFile(translation, LAST_COL, last)) {
        for (int j = 1; j <= countN; ++j) {
            Vec3 firstRow{};
            Vec3 lastRow{};
            if (!readMeshPoint(first, firstRow) || !readMeshPoint(last, lastRow)) {
                break; // column j is missing from a row
            }
            setSlot(record, 1, firstRow);
            setSlot(record, 4, lastRow);
            if (asLines) {
                copyPoint(record, 2, 4);
                sink.meshEdge(record);
            } else if (j == 1) {
                copyPoint(record, 5, 1);
                copyPoint(record, 6, 4);
            } else {
                sink.meshFace(record);
                if (j == countN && closedN) {
                    copyPoint(record, 2, 5);
                    copyPoint(record, 3, 6);
                    sink.meshFace(record);
                }
            }
            copyPoint(record, 2, 1);
            copyPoint(record, 3, 4);
        }
    }
    closeBlockFile(first);
    closeBlockFile(last);
}

// ---- polylines

// One segment of a 2D or 3D polyline from slot 2 to slot 1: a line, or an
// arc by the previous vertex's bulge, after which slot 1 is the vertex again.
void polylineSegment(DxfToTarnTranslation& translation,
                     DxfEntityRecord& record,
                     const PolylineSink& sink) {
    if (record.polylineMode == POLYLINE_SPACE_3D) {
        record.entityKind = KIND_LINE;
    } else {
        bulgeSegment(record, translation.bulgeArcs);
    }
    if (record.entityKind == KIND_LINE) {
        sink.line(record);
    } else {
        sink.arc(record);
        copyPoint(record, 1, 4); // the vertex, kept by bulgeSegment
    }
}

} // namespace

bool cornerHasEdge(const DxfEntityRecord& record, int corner) {
    const int next = corner % 4 + 1;
    return !isNearZero(value(record.pointX[corner]) - value(record.pointX[next])) ||
           !isNearZero(value(record.pointY[corner]) - value(record.pointY[next]));
}

EdgeAngles edgeAngles(const DxfEntityRecord& record, long double circleEnd) {
    EdgeAngles angles{.start = 0.0L, .end = circleEnd};
    if (record.entityKind == KIND_ARC) {
        angles.start = normalisedAngle(record.group50);
        angles.end = normalisedAngle(record.group51);
        if (angles.start > angles.end) {
            angles.start -= FULL_TURN;
        }
    }
    return angles;
}

namespace {

// The arc of bulge, from arcs when it is there; else computed and kept
// (NaN never equals itself: computed each time).
const BulgeArc& bulgeArc(BulgeArcs& arcs, long double bulge) {
    for (int index = 0; index < arcs.count; ++index) {
        const BulgeArc& arc = arcs.arcs[static_cast<std::size_t>(index)];
        if (arc.bulge == bulge) {
            return arc;
        }
    }
    int index = arcs.count;
    if (arcs.count < BulgeArcs::SIZE) {
        ++arcs.count;
    } else {
        index = arcs.replaced;
        arcs.replaced = (arcs.replaced + 1) % BulgeArcs::SIZE;
    }
    BulgeArc& arc = arcs.arcs[static_cast<std::size_t>(index)];
    arc.bulge = bulge;
    arc.theta = 4.0L * std::atan(std::fabs(bulge));
    arc.phi = arc.theta <= PI ? (PI - arc.theta) / 2.0L : (arc.theta - PI) / 2.0L;
    arc.chordDivisor = 2.0L * (1.0L - std::cos(arc.theta));
    arc.sinPhi = std::sin(arc.phi);
    return arc;
}

} // namespace

SineCosine sineAndCosine(long double angle) {
    SineCosine result;
    ::sincosl(angle, &result.sine, &result.cosine);
    return result;
}

void bulgeSegment(DxfEntityRecord& record) {
    BulgeArcs arcs;
    bulgeSegment(record, arcs);
}

void bulgeSegment(DxfEntityRecord& record, BulgeArcs& arcs) {
    const long double bulge = record.auxPoint[4];
    const long double x1 = record.pointX[1]; // this vertex
    const long double y1 = record.pointY[1];
    const long double x2 = record.pointX[2]; // the previous vertex
    const long double y2 = record.pointY[2];
    if (isNearZero(bulge) || (x1 == x2 && y1 == y2)) {
        record.entityKind = KIND_LINE;
        return;
    }
    // The included angle, the chord, the radius and the distance from the
    // chord's midpoint to the centre.
    const BulgeArc& arc = bulgeArc(arcs, bulge);
    const long double theta = arc.theta;
    const long double dx = x1 - x2;
    const long double dy = y1 - y2;
    const long double chord = hypot(dx, dy);
    const long double radius = std::sqrt(chord * chord / arc.chordDivisor);
    if (!std::isfinite(radius)) {
        record.entityKind = KIND_LINE; // a bulge so large that the arc is no arc
        return;
    }
    record.entityKind = KIND_ARC;
    const long double h = radius * arc.sinPhi;
    const long double mx = (x1 + x2) / 2.0L;
    const long double my = (y1 + y2) / 2.0L;
    long double alpha = 0.0L; // direction of the chord
    if (isNearZero(dx)) {
        alpha = dy < 0.0L ? -PI / 2.0L : PI / 2.0L;
    } else {
        alpha = std::atan(dy / dx);
        if (dx < 0.0L) {
            alpha += PI;
        }
    }
    // The side of the chord on which the centre lies.
    const long double side =
        ((bulge > 0.0L && theta > PI) || (bulge <= 0.0L && theta < PI)) ? -1.0L : 1.0L;
    const SineCosine chordTurn = sineAndCosine(alpha);
    const long double cx = mx - side * h * chordTurn.sine;
    const long double cy = my + side * h * chordTurn.cosine;
    // Counter-clockwise from the previous vertex for a positive bulge, from
    // this vertex for a negative one.
    const long double start = bulge > 0.0L ? angleFromCentre(x2, y2, cx, cy, radius)
                                           : angleFromCentre(x1, y1, cx, cy, radius);
    const long double end = normalisedAngle(start + theta * DEGREES_PER_RADIAN);
    copyPoint(record, 4, 1);
    record.pointX[1] = cx;
    record.pointY[1] = cy;
    record.group40 = radius;
    record.group50 = start;
    record.group51 = end;
}

void beginPolyline(DxfToTarnTranslation& translation, DxfEntityRecord& record, MeshFiles& files) {
    files = MeshFiles{}; // the files of a mesh left open are dropped
    const int flags = record.group70;
    if (hasAllBits(flags, POLYLINE_POLYGON_MESH)) {
        record.polylineMode = POLYLINE_MESH;
        if (record.group73 > 0) {
            record.group71 = record.group73; // rows: the surface density when given
        }
        if (record.group74 > 0) {
            record.group72 = record.group74;
        }
        record.group74 = hasAllBits(flags, POLYLINE_CLOSED_N) ? 1 : 0;
        record.meshRow = 1;
        record.meshColumn = 0;
        deleteWorkFile(translation, LAST_COL);
    } else if (hasAllBits(flags, POLYLINE_3D)) {
        record.polylineMode = POLYLINE_SPACE_3D;
    } else {
        record.polylineMode = POLYLINE_FLAT_2D;
        buildOcsTransform(record); // stays in force for the vertices
    }
    record.group73 = hasAllBits(flags, POLYLINE_CLOSED) ? 1 : 0;
    if (record.group73 == 1 && record.polylineMode == POLYLINE_MESH) {
        createMeshFile(translation, FIRST_COL, files.first);
    }
    record.polylineFlags = static_cast<std::int16_t>(flags);
    record.vertexCounter = 0;
    if (translation.nesting != NestingState::None) {
        reportMessage(translation.shell, MESSAGE_NESTED, "", "");
    }
    translation.nesting = NestingState::Polyline;
}

void polylineVertex(DxfToTarnTranslation& translation,
                    DxfEntityRecord& record,
                    MeshFiles& files,
                    const PolylineSink& sink) {
    if (translation.nesting != NestingState::Polyline) {
        return; // a vertex of no open polyline draws nothing
    }
    const bool fitted = hasAllBits(record.polylineFlags, POLYLINE_SPLINE_FIT) ||
                        hasAllBits(record.polylineFlags, POLYLINE_CURVE_FIT);
    if (fitted && hasAllBits(record.group70, VERTEX_FRAME_CONTROL)) {
        return; // the frame of a fitted curve: its fitted vertices follow
    }
    if (record.polylineMode == POLYLINE_MESH) {
        meshVertex(translation, files, record, sink);
        return;
    }
    if (record.polylineMode != POLYLINE_FLAT_2D && record.polylineMode != POLYLINE_SPACE_3D) {
        return; // the polyline's record was taken by another entity
    }
    if (record.vertexCounter < std::numeric_limits<std::int16_t>::max()) {
        ++record.vertexCounter;
    }
    addElevation(record, 1);
    if (record.vertexCounter > 1) {
        polylineSegment(translation, record, sink);
    } else {
        copyPoint(record, 3, 1); // the first vertex, for the closing segment
    }
    copyPoint(record, 2, 1);
    copyPoint(record, 5, 1); // the last vertex so far
    record.auxPoint[4] = record.group42;
}

bool endSequence(DxfToTarnTranslation& translation,
                 DxfEntityRecord& record,
                 MeshFiles& files,
                 const PolylineSink& sink) {
    if (translation.nesting == NestingState::None) {
        reportMessage(translation.shell, MESSAGE_LONE_SEQEND, "", "");
    }
    const bool polyline = translation.nesting == NestingState::Polyline;
    if (polyline) {
        const bool closedM = record.group73 == 1;
        const bool line =
            record.polylineMode == POLYLINE_FLAT_2D || record.polylineMode == POLYLINE_SPACE_3D;
        // A closed polyline without vertices has nothing to close.
        if (closedM && line && record.vertexCounter > 0) {
            copyPoint(record, 2, 5);
            copyPoint(record, 1, 3);
            polylineSegment(translation, record, sink);
        }
        if (record.polylineMode == POLYLINE_MESH) {
            if (closedM) {
                closeMeshInM(translation, files, record, sink);
            } else {
                closeMeshFiles(files);
            }
        }
    }
    translation.nesting = NestingState::None;
    return polyline;
}

void closeMeshFiles(MeshFiles& files) {
    closeBlockFile(files.first);
    closeBlockFile(files.current);
    closeBlockFile(files.last);
}

void deleteMeshFiles(DxfToTarnTranslation& translation) {
    if (translation.workDirectory.isOpen()) {
        listOrDeleteFiles(translation.shell, 'E', translation.workDirectory.fileName("*.COL"));
    }
}

} // namespace zentrav
