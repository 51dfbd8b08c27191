#include "dxf_reader/entities.h"

#include "common/geometry.h"
#include "common/number_format.h"
#include "dxf_reader/dimensions.h"
#include "dxf_reader/dxf_groups.h"
#include "dxf_reader/entity_record.h"
#include "dxf_reader/inserts.h"
#include "platform/fatal_io_error.h"
#include "shell/console.h"
#include "shell/messages.h"
#include "tarn_writer/remarks.h"
#include "tarn_writer/tarn_writers.h"
#include "tarn_writer/translation.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

namespace zentrav {

namespace {

constexpr long double PI = 3.141592653589793238462643383279502884L;
constexpr long double FULL_TURN = 360.0L;

constexpr int MESSAGE_INVALID_ENTITY = 21; // "Invalid entity (" name ") in Entity Section"
constexpr int MESSAGE_NESTED = 23;         // "Polyline and/or Attributes nested"
constexpr int MESSAGE_LONE_SEQEND = 24;    // "Seqend without a beginning entity"

// Flags of a POLYLINE's group 70.
constexpr int POLYLINE_CLOSED = 1;    // closed polyline; a mesh closed in M
constexpr int POLYLINE_CURVE_FIT = 2; // curve-fit vertices added
constexpr int POLYLINE_SPLINE_FIT = 4;
constexpr int POLYLINE_3D = 8;
constexpr int POLYLINE_POLYGON_MESH = 16;
constexpr int POLYLINE_CLOSED_N = 32; // a mesh closed in N
// Flag of a VERTEX's group 70: a control point of a spline frame.
constexpr int VERTEX_FRAME_CONTROL = 16;

// The status line is written for every entity but shown on the terminal
// only now and then: showing it is the slow part.
constexpr std::int32_t COUNT_REFRESH_INTERVAL = 4096;

constexpr std::string_view CURRENT_COL = "CURRENT.COL";
constexpr std::string_view LAST_COL = "LAST.COL";
constexpr std::string_view FIRST_COL = "FIRST.COL";
constexpr std::size_t POINT_BYTES = 3 * 6;          // x, y, z as Float48 records
constexpr std::size_t MESH_BUFFER_SIZE = 18 * 3641; // about 64 KiB of whole points

// The state of the loop over one ENTITIES section: the one record every
// entity is read into (a polyline's working points stay in it from vertex
// to vertex), the group of the open polyline and its mesh files.
struct EntitiesLoop {
    DxfEntityRecord record{};
    int group = 0; // TARN group of the open polyline; 0: not grouped
    // The open polyline took the last group there is: grouping stays on for
    // its own statements and ends with it.
    bool lastGroupOpen = false;
    MeshFiles meshFiles{};
};

void showEntityCount(Console& console, std::int32_t count) {
    selectWindow(console, 3);
    writeAt(console, "Entity count: ", LIGHT_CYAN, 1, 3, LIGHT_GREEN);
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%5d", static_cast<int>(count));
    writeText(console, std::string_view(digits, static_cast<std::size_t>(length)));
    endLine(console);
    if (count % COUNT_REFRESH_INTERVAL == 0) {
        refreshScreen(console);
    }
}

// The group name of an insert: the block name cut to 12 characters, then
// cut further so that with "_" and the group number it fits 8 characters
// (WINDOWFRAME as group 12: WINDO_12).
std::string insertGroupName(std::string_view blockName, std::int32_t counter) {
    std::string name(blockName.substr(0, SHORT_TEXT));
    const std::string suffix = "_" + formatInteger(counter);
    constexpr std::size_t GROUP_NAME_LENGTH = 8;
    if (name.size() + suffix.size() > GROUP_NAME_LENGTH) {
        name.resize(suffix.size() < GROUP_NAME_LENGTH ? GROUP_NAME_LENGTH - suffix.size() : 0);
    }
    return name + suffix;
}

void writeGroupLine(DxfToTarnTranslation& translation,
                    std::string_view keyword,
                    std::string_view name,
                    std::int32_t counter) {
    std::string line(keyword);
    line += '"';
    line += name;
    line += "\", ";
    appendInteger(line, counter);
    line += ", 1";
    translation.shell.targetText.writeLine(line);
}

// The group of the polyline that took the last group ends with it; no
// other group follows.
void endLastGroup(DxfToTarnTranslation& translation, EntitiesLoop& loop) {
    if (loop.lastGroupOpen) {
        translation.options.grouping = false;
        loop.lastGroupOpen = false;
    }
}

void addElevation(DxfEntityRecord& record, int slot) {
    record.pointZ[slot] += value(record.elevation);
}

// World coordinates to the entity's own (the inverse of ocsMatrix).
void toEntityCoordinates(DxfEntityRecord& record, int slot) {
    transformByAdjugate(record.pointX[slot], record.pointY[slot], record.pointZ[slot],
                        record.ocsMatrix);
}

void setPoint(DxfEntityRecord& record, int slot, long double x, long double y, long double z) {
    record.pointX[slot] = x;
    record.pointY[slot] = y;
    record.pointZ[slot] = z;
}

void swapPoints(DxfEntityRecord& record, int first, int second) {
    std::swap(record.pointX[first], record.pointX[second]);
    std::swap(record.pointY[first], record.pointY[second]);
    std::swap(record.pointZ[first], record.pointZ[second]);
}

bool hasThickness(const DxfToTarnTranslation& translation, const DxfEntityRecord& record) {
    return translation.options.preserveThickness && !isNearZero(record.thickness);
}

// A line from (x, y, z) straight up by the thickness, in copy.
void writeRisingLine(DxfToTarnTranslation& translation,
                     DxfEntityRecord& copy,
                     long double x,
                     long double y,
                     long double z,
                     long double thickness,
                     int group) {
    setPoint(copy, 1, x, y, z);
    setPoint(copy, 2, x, y, z + thickness);
    writeLine(translation, copy, group);
}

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

void ensureWorkDirectory(DxfToTarnTranslation& translation) {
    if (!translation.workDirectory.isOpen()) {
        translation.workDirectory.create(translation.shell.files,
                                         workDirectoryNearName(translation.shell));
    }
}

// Creates (or replaces) a mesh work file for writing; a failure is fatal.
void createMeshFile(DxfToTarnTranslation& translation, std::string_view name, MeshWorkFile& file) {
    ensureWorkDirectory(translation);
    file = MeshWorkFile{};
    file.name = translation.workDirectory.fileName(name);
    file.output = translation.shell.files.create(file.name);
    if (file.output == nullptr) {
        throw FatalIoError("create", file.name, "cannot be created");
    }
    file.buffer.reserve(MESH_BUFFER_SIZE);
}

// Opens a mesh work file for reading; false when there is none.
bool openMeshFile(DxfToTarnTranslation& translation, std::string_view name, MeshWorkFile& file) {
    file = MeshWorkFile{};
    if (!translation.workDirectory.isOpen()) {
        return false;
    }
    file.name = translation.workDirectory.fileName(name);
    file.input = translation.shell.files.openRead(file.name);
    return file.input != nullptr;
}

void appendMeshPoint(MeshWorkFile& file, const DxfEntityRecord& record, int slot) {
    if (file.output == nullptr) {
        return;
    }
    if (file.buffer.size() + POINT_BYTES > MESH_BUFFER_SIZE) {
        file.output->write(file.buffer.data(), file.buffer.size());
        file.buffer.clear();
    }
    for (const Float48 coordinate :
         {record.pointX[slot], record.pointY[slot], record.pointZ[slot]}) {
        for (const std::uint8_t byte : coordinate.toBytes()) {
            file.buffer.push_back(static_cast<char>(byte));
        }
    }
}

// True when a whole point is left to read (reads ahead as needed).
bool meshPointLeft(MeshWorkFile& file) {
    if (file.input == nullptr) {
        return false;
    }
    while (file.buffer.size() - file.position < POINT_BYTES && !file.inputEnded) {
        const std::size_t left = file.buffer.size() - file.position;
        if (left > 0) {
            std::memmove(file.buffer.data(), file.buffer.data() + file.position, left);
        }
        file.buffer.resize(MESH_BUFFER_SIZE);
        file.position = 0;
        const std::size_t got =
            file.input->read(file.buffer.data() + left, MESH_BUFFER_SIZE - left);
        file.buffer.resize(left + got);
        if (got == 0) {
            file.inputEnded = true;
        }
    }
    return file.buffer.size() - file.position >= POINT_BYTES;
}

// The next point into slot; false (slot unchanged) at the end of the file.
bool readMeshPoint(MeshWorkFile& file, DxfEntityRecord& record, int slot) {
    if (!meshPointLeft(file)) {
        return false;
    }
    std::array<Float48, 3> coordinates{};
    for (Float48& coordinate : coordinates) {
        std::array<std::uint8_t, 6> bytes{};
        for (std::uint8_t& byte : bytes) {
            byte = static_cast<std::uint8_t>(file.buffer[file.position++]);
        }
        coordinate = Float48::fromBytes(bytes);
    }
    record.pointX[slot] = coordinates[0];
    record.pointY[slot] = coordinates[1];
    record.pointZ[slot] = coordinates[2];
    return true;
}

// Writes what is buffered and closes the file, or ends its reading.
void closeMeshFile(MeshWorkFile& file) {
    if (file.output != nullptr) {
        // Taken out first: a failed write or close leaves no half-open file.
        std::unique_ptr<OutputStream> output = std::move(file.output);
        if (!file.buffer.empty()) {
            output->write(file.buffer.data(), file.buffer.size());
        }
        output->close();
    }
    file = MeshWorkFile{};
}

void closeMeshFiles(MeshFiles& files) {
    closeMeshFile(files.first);
    closeMeshFile(files.current);
    closeMeshFile(files.last);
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

bool meshEdgesAsLines(const DxfToTarnTranslation& translation) {
    const TarnVersion version = translation.options.tarnVersion;
    return version == TarnVersion::A || version == TarnVersion::B;
}

// Closes a mesh in M at its SEQEND: the edges (or faces) between the first
// row (FIRST.COL) and the last (LAST.COL), column by column; skipped when
// either file cannot be opened. Then every mesh file goes.
void closeMeshInM(DxfToTarnTranslation& translation,
                  MeshFiles& files,
                  DxfEntityRecord& record,
                  int group) {
    closeMeshFiles(files);
    const int countN = record.group72;
    const bool closedN = record.group74 == 1;
    const bool asLines = meshEdgesAsLines(translation);
    MeshWorkFile first;
    MeshWorkFile last;
    const bool firstOpen = openMeshFile(translation, FIRST_COL, first);
    const bool lastOpen = openMeshFile(translation, LAST_COL, last);
    if (firstOpen && lastOpen) {
        for (int j = 1; j <= countN && meshPointLeft(first) && meshPointLeft(last); ++j) {
            readMeshPoint(first, record, 1);
            readMeshPoint(last, record, 4);
            if (asLines) {
                copyPoint(record, 2, 4);
                writeLine(translation, record, group);
            } else if (j == 1) {
                copyPoint(record, 5, 1);
                copyPoint(record, 6, 4);
            } else {
                writeFourPointEntity(translation, record, group);
                if (j == countN && closedN) {
                    copyPoint(record, 2, 5);
                    copyPoint(record, 3, 6);
                    writeFourPointEntity(translation, record, group);
                }
            }
            copyPoint(record, 2, 1);
            copyPoint(record, 3, 4);
        }
    }
    closeMeshFile(first);
    closeMeshFile(last);
    if (translation.workDirectory.isOpen()) {
        listOrDeleteFiles(translation.shell, 'E', translation.workDirectory.fileName("*.COL"));
    }
}

// One segment of a 2D or 3D polyline from slot 2 to slot 1, with the
// polyline's group, and its thickness.
void writePolylineSegment(DxfToTarnTranslation& translation, DxfEntityRecord& record, int group) {
    if (record.polylineMode == POLYLINE_SPACE_3D) {
        record.entityKind = KIND_LINE;
    } else {
        bulgeSegment(record);
    }
    if (record.entityKind == KIND_LINE) {
        writeLine(translation, record, group);
        addThickness(translation, record, group);
    } else {
        writeCircleOrArc(translation, record, group);
        addThickness(translation, record, group);
        copyPoint(record, 1, 4);
    }
}

void beginPolyline(DxfToTarnTranslation& translation, EntitiesLoop& loop) {
    DxfEntityRecord& record = loop.record;
    endLastGroup(translation, loop); // a polyline left open ends here
    loop.meshFiles = MeshFiles{};    // the files of a mesh left open are dropped
    const int flags = record.group70;
    if (hasAllBits(flags, POLYLINE_POLYGON_MESH)) {
        writeRemark(translation, REMARK_BEGIN_MESH, 0, "");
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
        writeRemark(translation, REMARK_BEGIN_3D_POLYLINE, 0, "");
        record.polylineMode = POLYLINE_SPACE_3D;
    } else {
        writeRemark(translation, REMARK_BEGIN_2D_POLYLINE, 0, "");
        record.polylineMode = POLYLINE_FLAT_2D;
        buildOcsTransform(record); // stays in force for the vertices
    }
    record.group73 = hasAllBits(flags, POLYLINE_CLOSED) ? 1 : 0;
    if (record.group73 == 1 && record.polylineMode == POLYLINE_MESH) {
        createMeshFile(translation, FIRST_COL, loop.meshFiles.first);
    }
    record.polylineFlags = static_cast<std::int16_t>(flags);
    record.vertexCounter = 0;

    loop.group = 0;
    if (translation.options.grouping && translation.groupCounter < MAX_GROUPS) {
        ++translation.groupCounter;
        loop.group = translation.groupCounter;
        loop.lastGroupOpen = translation.groupCounter >= MAX_GROUPS;
        writeGroupLine(translation, "GROUP  ", "POLY_" + formatInteger(loop.group), loop.group);
    }
    if (translation.nesting != NestingState::None) {
        reportMessage(translation.shell, MESSAGE_NESTED, "", "");
    }
    translation.nesting = NestingState::Polyline;
}

void polylineVertex(DxfToTarnTranslation& translation, EntitiesLoop& loop) {
    DxfEntityRecord& record = loop.record;
    if (translation.nesting != NestingState::Polyline) {
        return; // a vertex of no open polyline draws nothing
    }
    const bool fitted = hasAllBits(record.polylineFlags, POLYLINE_SPLINE_FIT) ||
                        hasAllBits(record.polylineFlags, POLYLINE_CURVE_FIT);
    if (fitted && hasAllBits(record.group70, VERTEX_FRAME_CONTROL)) {
        return; // the frame of a fitted curve: its fitted vertices follow
    }
    if (record.polylineMode == POLYLINE_MESH) {
        meshVertex(translation, loop.meshFiles, record, loop.group);
        return;
    }
    if (record.polylineMode != POLYLINE_FLAT_2D && record.polylineMode != POLYLINE_SPACE_3D) {
        return; // the polyline's record was taken by another entity
    }
    if (record.vertexCounter < std::numeric_limits<std::int16_t>::max()) {
        ++record.vertexCounter;
    }
    addElevation(record, 1);
    if (record.vertexCounter == 1) {
        copyPoint(record, 2, 1);
        copyPoint(record, 3, 1); // the first vertex, for the closing segment
        copyPoint(record, 5, 1); // the last vertex so far
        record.auxPoint[4] = record.group42;
        return;
    }
    writePolylineSegment(translation, record, loop.group);
    copyPoint(record, 2, 1);
    copyPoint(record, 5, 1);
    record.auxPoint[4] = record.group42;
}

void endSequence(DxfToTarnTranslation& translation, EntitiesLoop& loop) {
    DxfEntityRecord& record = loop.record;
    if (translation.nesting == NestingState::None) {
        reportMessage(translation.shell, MESSAGE_LONE_SEQEND, "", "");
    }
    if (translation.nesting == NestingState::Polyline) {
        const bool closedM = record.group73 == 1;
        const bool line =
            record.polylineMode == POLYLINE_FLAT_2D || record.polylineMode == POLYLINE_SPACE_3D;
        // A closed polyline without vertices has nothing to close.
        if (closedM && line && record.vertexCounter > 0) {
            copyPoint(record, 2, 5);
            copyPoint(record, 1, 3);
            writePolylineSegment(translation, record, loop.group);
        }
        if (record.polylineMode == POLYLINE_MESH) {
            if (closedM) {
                closeMeshInM(translation, loop.meshFiles, record, loop.group);
            } else {
                closeMeshFiles(loop.meshFiles);
            }
        }
        writeRemark(translation, REMARK_END_POLYLINE, 0, "");
    }
    endLastGroup(translation, loop);
    translation.nesting = NestingState::None;
}

void translateInsert(DxfToTarnTranslation& translation, DxfEntityRecord& record) {
    for (Float48* scale : {&record.group41, &record.group42, &record.group43}) {
        if (isNearZero(*scale)) {
            *scale = 1.0L;
        }
    }
    addElevation(record, 1);
    buildOcsTransform(record);
    if (translation.groupCounter < std::numeric_limits<std::int32_t>::max()) {
        ++translation.groupCounter;
    }
    if (translation.groupCounter > MAX_GROUPS) {
        translation.options.grouping = false;
    }
    if (translation.options.grouping) {
        writeGroupLine(translation, "GROUP ",
                       insertGroupName(record.nameValue, translation.groupCounter),
                       translation.groupCounter);
    }
    expandInsertArray(translation, record);
    Console& console = translation.shell.console;
    selectWindow(console, 3);
    writeAt(console, " ", WHITE, 1, 4, WHITE); // the insert depth line goes
    translation.insertDepth = 0;
}

void prepareDimension(DxfToTarnTranslation& translation, DxfEntityRecord& record) {
    record.group50 = 0.0L;
    buildOcsTransform(record);
    if (record.hasOcs) {
        toEntityCoordinates(record, 1);
    }
    record.pointX[1] = 0.0L;
    record.pointY[1] = 0.0L;
    translateDimension(translation, record, 0);
}

void translateEntity(DxfToTarnTranslation& translation, EntitiesLoop& loop) {
    DxfEntityRecord& record = loop.record;
    switch (record.entityKind) {
    case KIND_LINE:
        buildOcsTransform(record);
        if (record.hasOcs) {
            toEntityCoordinates(record, 1);
            toEntityCoordinates(record, 2);
        }
        addElevation(record, 1);
        addElevation(record, 2);
        writeLine(translation, record, 0);
        addThickness(translation, record, 0);
        break;
    case KIND_3DLINE:
        writeLine(translation, record, 0);
        addThickness(translation, record, 0);
        break;
    case KIND_POINT:
        buildOcsTransform(record);
        if (record.hasOcs) {
            toEntityCoordinates(record, 1);
        }
        addElevation(record, 1);
        writePoint(translation, record, 0);
        addThickness(translation, record, 0);
        break;
    case KIND_CIRCLE:
    case KIND_ARC:
        addElevation(record, 1);
        buildOcsTransform(record);
        writeCircleOrArc(translation, record, 0);
        addThickness(translation, record, 0);
        break;
    case KIND_TRACE:
    case KIND_SOLID:
        for (int corner = 1; corner <= 4; ++corner) {
            addElevation(record, corner);
        }
        swapPoints(record, 3, 4); // DXF corners 1, 2, 4, 3 go round the outline
        buildOcsTransform(record);
        writeFourPointEntity(translation, record, 0);
        addThickness(translation, record, 0);
        break;
    case KIND_3DFACE:
        writeFourPointEntity(translation, record, 0);
        addThickness(translation, record, 0);
        break;
    case KIND_TEXT:
        buildOcsTransform(record);
        writeText(translation, record, 0);
        break;
    case KIND_ATTRIB:
        buildOcsTransform(record);
        writeText(translation, record, 0);
        translation.nesting = NestingState::Attributes;
        break;
    case KIND_INSERT:
        translateInsert(translation, record);
        break;
    case KIND_POLYLINE:
        beginPolyline(translation, loop);
        break;
    case KIND_VERTEX:
        polylineVertex(translation, loop);
        break;
    case KIND_SEQEND:
        endSequence(translation, loop);
        break;
    case KIND_DIMENSION:
        prepareDimension(translation, record);
        break;
    default: // SHAPE, ATTDEF, ENDBLK: read and counted only
        break;
    }
}

// True once the source has ended before the section's ENDSEC (reported
// once for the whole translation).
bool sectionEnded(DxfToTarnTranslation& translation) {
    return sourceHasEnded(translation, "ENDSEC");
}

// Skips the groups of an entity the translation does not handle, up to and
// including the code 0 that ends it.
void skipInvalidEntity(DxfToTarnTranslation& translation, const std::string& name) {
    SourceText& source = translation.shell.sourceText;
    int code = readGroupCode(source);
    reportMessage(translation.shell, MESSAGE_INVALID_ENTITY, name, "");
    while (code != 0 && !sectionEnded(translation)) {
        skipValue(source);
        code = readGroupCode(source);
    }
}

} // namespace

void translateEntities(DxfToTarnTranslation& translation) {
    ShellState& shell = translation.shell;
    SourceText& source = shell.sourceText;
    shell.entityCount = 0;
    EntitiesLoop loop;
    if (sectionEnded(translation)) {
        return;
    }
    expectGroupCode(shell, 0);
    std::string name = readName(source);
    while (name != "ENDSEC" && !sectionEnded(translation)) {
        const DxfEntityKind kind = decodeEntityKind(translation, name);
        if (kind == KIND_NONE) {
            skipInvalidEntity(translation, name);
        } else {
            if (shell.entityCount < std::numeric_limits<std::int32_t>::max()) {
                ++shell.entityCount;
            }
            showEntityCount(shell.console, shell.entityCount);
            loop.record.entityKind = kind;
            readEntity(translation, loop.record);
            if (translation.sourceEnded) {
                break; // the entity is incomplete: nothing is made of it
            }
            translateEntity(translation, loop);
        }
        name = readName(source);
    }
    endLastGroup(translation, loop);
}

void bulgeSegment(DxfEntityRecord& record) {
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
    const long double theta = 4.0L * std::atan(std::fabs(bulge));
    const long double phi = theta <= PI ? (PI - theta) / 2.0L : (theta - PI) / 2.0L;
    const long double dx = x1 - x2;
    const long double dy = y1 - y2;
    const long double chord = hypot(dx, dy);
    const long double radius = std::sqrt(chord * chord / (2.0L * (1.0L - std::cos(theta))));
    if (!std::isfinite(radius)) {
        record.entityKind = KIND_LINE; // a bulge so large that the arc is no arc
        return;
    }
    record.entityKind = KIND_ARC;
    const long double h = radius * std::sin(phi);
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
    const long double cx = mx - side * h * std::sin(alpha);
    const long double cy = my + side * h * std::cos(alpha);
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

void addThickness(DxfToTarnTranslation& translation, const DxfEntityRecord& record, int group) {
    if (!hasThickness(translation, record)) {
        return;
    }
    const long double t = record.thickness;
    DxfEntityRecord copy = record;
    switch (record.entityKind) {
    case KIND_LINE:
    case KIND_3DLINE: {
        const long double x1 = record.pointX[1];
        const long double y1 = record.pointY[1];
        const long double z1 = record.pointZ[1];
        const long double x2 = record.pointX[2];
        const long double y2 = record.pointY[2];
        const long double z2 = record.pointZ[2];
        writeRisingLine(translation, copy, x1, y1, z1, t, group);
        writeRisingLine(translation, copy, x2, y2, z2, t, group);
        setPoint(copy, 1, x1, y1, z1 + t);
        setPoint(copy, 2, x2, y2, z2 + t);
        writeLine(translation, copy, group);
        break;
    }
    case KIND_POINT:
        writeRisingLine(translation, copy, record.pointX[1], record.pointY[1], record.pointZ[1], t,
                        group);
        copy.pointZ[1] = value(record.pointZ[1]) + t;
        writePoint(translation, copy, group);
        break;
    case KIND_CIRCLE:
    case KIND_ARC: {
        // Vertical edges along the curve, the last one a step short of its
        // end (a circle ends at 345 degrees, so it gets 24 edges).
        long double start = 0.0L;
        long double end = 345.0L;
        if (record.entityKind == KIND_ARC) {
            start = normalisedAngle(record.group50);
            end = normalisedAngle(record.group51);
            if (start > end) {
                start -= FULL_TURN;
            }
        }
        const long double sweep = std::fabs(end - start);
        const long long count = 3 * (static_cast<long long>(std::floor(sweep - 0.1L)) / 45 + 1);
        const long double step = sweep / static_cast<long double>(count);
        const long double cx = record.pointX[1];
        const long double cy = record.pointY[1];
        const long double cz = record.pointZ[1];
        const long double r = record.group40;
        for (long long k = 0; k < count; ++k) {
            const long double a = (start + static_cast<long double>(k) * step) * RADIANS_PER_DEGREE;
            writeRisingLine(translation, copy, cx + r * std::cos(a), cy + r * std::sin(a), cz, t,
                            group);
        }
        copy = record;
        copy.pointZ[1] = cz + t;
        writeCircleOrArc(translation, copy, group);
        break;
    }
    case KIND_TRACE:
    case KIND_SOLID:
    case KIND_3DFACE:
        for (int corner = 1; corner <= 4; ++corner) {
            const int next = corner % 4 + 1;
            if (!isNearZero(value(record.pointX[corner]) - value(record.pointX[next])) ||
                !isNearZero(value(record.pointY[corner]) - value(record.pointY[next]))) {
                writeRisingLine(translation, copy, record.pointX[corner], record.pointY[corner],
                                record.pointZ[corner], t, group);
            }
        }
        copy = record;
        for (int corner = 1; corner <= 4; ++corner) {
            copy.pointZ[corner] = value(record.pointZ[corner]) + t;
        }
        writeFourPointEntity(translation, copy, group);
        break;
    default:
        break;
    }
}

void meshVertex(DxfToTarnTranslation& translation,
                MeshFiles& files,
                DxfEntityRecord& record,
                int group) {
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
                throw FatalIoError("open", files.last.name, "cannot be read");
            }
            readMeshPoint(files.last, record, 4);
            copyPoint(record, 6, 4); // the previous row's first vertex
            if (asLines) {
                copyPoint(record, 2, 4);
                writeLine(translation, record, group); // the edge between the rows
            }
        }
    } else {
        if (row > 1) {
            readMeshPoint(files.last, record, 4); // same column, previous row
        }
        if (asLines) {
            writeLine(translation, record, group); // the edge along the row
            if (row > 1) {
                copyPoint(record, 2, 4);
                writeLine(translation, record, group);
            }
        } else if (row > 1) {
            writeFourPointEntity(translation, record, group);
        }
    }
    copyPoint(record, 2, 1);
    if (row > 1) {
        copyPoint(record, 3, 4);
    }
    appendMeshPoint(files.current, record, 1);

    if (record.meshColumn == countN) { // the end of a row
        if (row > 1) {
            closeMeshFile(files.last);
            deleteWorkFile(translation, LAST_COL);
            copyPoint(record, 4, 6);
        } else if (closedM) {
            closeMeshFile(files.first);
        }
        closeMeshFile(files.current);
        keepRowAsLast(translation);
        copyPoint(record, 1, 5);
        if (closedN) {
            if (asLines) {
                writeLine(translation, record, group);
            } else if (row > 1) {
                writeFourPointEntity(translation, record, group);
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

} // namespace zentrav
