#include "dxf_reader/blocks.h"

#include "common/geometry.h"
#include "dxf_reader/block_file.h"
#include "dxf_reader/dxf_groups.h"
#include "dxf_reader/entity_record.h"
#include "dxf_reader/inserts.h"
#include "dxf_reader/modern_entities.h"
#include "dxf_reader/polylines.h"
#include "platform/fatal_io_error.h"
#include "shell/console.h"
#include "shell/messages.h"
#include "tarn_writer/remarks.h"
#include "tarn_writer/translation.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

namespace zentrav {

namespace {

constexpr int MESSAGE_INVALID_ENTITY = 20; // "Invalid entity (" name ") in block " block
constexpr int MESSAGE_UNEXPECTED = 27;     // B " read: " A " expected"
constexpr int MESSAGE_UNWRITABLE = 28;     // "Unable to write block file (" block ")"
constexpr int MESSAGE_DUPLICATE = 34;      // "Duplicate block file (" block ")"

// Flags of an ATTDEF's group 70.
constexpr int ATTRIBUTE_INVISIBLE = 1;
constexpr int ATTRIBUTE_CONSTANT = 2;

constexpr long double CIRCLE_EDGES_END = 359.0L; // a circle's edges from 0 to 359 degrees
constexpr long long EDGE_SPACING = 15;           // degrees between the edges of a curve at most

// The state of one BLOCKS section: the one record every entity of every
// block is read into (a polyline's working points stay in it from vertex
// to vertex), the block being stored and its file.
struct BlocksPass {
    DxfEntityRecord record{};
    std::string blockName;          // as the BLOCK header names it (blanks removed, upper case)
    Vec3 base{};                    // base point less the block elevation in z
    BlockFile file{};               // the block's file while it is written
    bool stored = false;            // the block's entities go into its file
    std::int64_t recordsStored = 0; // over all blocks of the section
    std::int64_t recordLimit = MAX_STORED_RECORDS;
    MeshFiles mesh{};
};

// ---- status line

void showBlockCount(Console& console, std::int32_t count) {
    selectWindow(console, 3);
    writeAt(console, "Block count: ", LIGHT_CYAN, 1, 3, LIGHT_GREEN);
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%5d", static_cast<int>(count));
    writeText(console, std::string_view(digits, static_cast<std::size_t>(length)));
}

// ---- points

Vec3 slotPoint(const DxfEntityRecord& record, int slot) {
    return Vec3{record.pointX[slot], record.pointY[slot], record.pointZ[slot]};
}

Vec3 raised(Vec3 point, long double thickness) {
    point.z = value(point.z) + thickness;
    return point;
}

// Entity coordinates to world orientation, when the record has its own
// coordinate system.
Vec3 toWorld(const DxfEntityRecord& record, Vec3 point) {
    if (record.hasOcs) {
        transformPoint(point.x, point.y, point.z, record.ocsMatrix);
    }
    return point;
}

// The block's base point in the record's own coordinates.
Vec3 baseFor(const BlocksPass& pass, const DxfEntityRecord& record) {
    Vec3 base = pass.base;
    if (record.hasOcs) {
        transformByAdjugate(base.x, base.y, base.z, record.ocsMatrix);
    }
    return base;
}

// The point of slot measured from the base point (given in the record's
// own coordinates).
void moveFromBase(DxfEntityRecord& record, int slot, const Vec3& base) {
    record.pointX[slot] -= value(base.x);
    record.pointY[slot] -= value(base.y);
    record.pointZ[slot] -= value(base.z);
}

// ---- records

void reportUnwritable(DxfToTarnTranslation& translation, const BlocksPass& pass) {
    reportMessage(translation.shell, MESSAGE_UNWRITABLE, pass.blockName, " ");
}

// One record into the block's file, while the block is stored and the
// section has room.
void storeRecord(DxfToTarnTranslation& translation,
                 BlocksPass& pass,
                 BlockRecordCode code,
                 const DxfEntityRecord& record) {
    if (!pass.stored) {
        return;
    }
    if (pass.recordsStored >= pass.recordLimit) {
        reportUnwritable(translation, pass);
        pass.stored = false;
        return;
    }
    ++pass.recordsStored;
    writeBlockRecord(pass.file, code, record);
}

// A line record from start to end (the coordinates of attributes' own
// system), with the colour and level of attributes and lineType.
void storeLine(DxfToTarnTranslation& translation,
               BlocksPass& pass,
               const DxfEntityRecord& attributes,
               const Vec3& start,
               const Vec3& end,
               std::int16_t lineType) {
    DxfEntityRecord line;
    line.colour = attributes.colour;
    line.level = attributes.level;
    line.lineType = lineType;
    setSlot(line, 1, toWorld(attributes, start));
    setSlot(line, 2, toWorld(attributes, end));
    storeRecord(translation, pass, RECORD_LINE, line);
}

// The line of slots 1 and 2, and with a thickness its edges up and the
// raised line: from point 1 up, back along the raised line, down to point 2.
void storeLineWithThickness(DxfToTarnTranslation& translation,
                            BlocksPass& pass,
                            const DxfEntityRecord& record) {
    const Vec3 start = slotPoint(record, 1);
    const Vec3 end = slotPoint(record, 2);
    storeLine(translation, pass, record, start, end, record.lineType);
    if (!hasThickness(translation, record)) {
        return;
    }
    const long double t = record.thickness;
    storeLine(translation, pass, record, start, raised(start, t), record.lineType);
    storeLine(translation, pass, record, raised(end, t), raised(start, t), record.lineType);
    storeLine(translation, pass, record, raised(end, t), end, record.lineType);
}

void storePoint(DxfToTarnTranslation& translation,
                BlocksPass& pass,
                const DxfEntityRecord& record) {
    const Vec3 point = slotPoint(record, 1);
    DxfEntityRecord world = record;
    setSlot(world, 1, toWorld(record, point));
    storeRecord(translation, pass, RECORD_POINT, world);
    if (!hasThickness(translation, record)) {
        return;
    }
    const long double t = record.thickness;
    storeLine(translation, pass, record, point, raised(point, t), 1);
    setSlot(world, 1, toWorld(record, raised(point, t)));
    storeRecord(translation, pass, RECORD_POINT, world);
}

// A circle or arc (centre in slot 1, entity coordinates), and with a
// thickness its raised copy and vertical edges at most 15 degrees apart
// from its start to its end, both included (a circle from 0 to 359).
void storeCurve(DxfToTarnTranslation& translation,
                BlocksPass& pass,
                const DxfEntityRecord& record) {
    const bool circle = record.entityKind == KIND_CIRCLE;
    const BlockRecordCode code = circle ? RECORD_CIRCLE : RECORD_ARC;
    storeRecord(translation, pass, code, record);
    if (!hasThickness(translation, record)) {
        return;
    }
    const long double t = record.thickness;
    DxfEntityRecord top = record;
    top.pointZ[1] = value(record.pointZ[1]) + t;
    storeRecord(translation, pass, code, top);

    const auto [start, end] = edgeAngles(record, CIRCLE_EDGES_END);
    const long long count = static_cast<long long>(std::floor(end - start)) / EDGE_SPACING + 1;
    const long double step = (end - start) / static_cast<long double>(count);
    const long double cx = record.pointX[1];
    const long double cy = record.pointY[1];
    const long double r = record.group40;
    for (long long k = 0; k <= count; ++k) {
        const long double a = (start + static_cast<long double>(k) * step) * RADIANS_PER_DEGREE;
        const Vec3 foot{cx + r * std::cos(a), cy + r * std::sin(a), record.pointZ[1]};
        storeLine(translation, pass, record, foot, raised(foot, t), record.lineType);
    }
}

// A face of corners 1 to 4 (entity coordinates) as a record of code, and
// with a thickness (TRACE and SOLID only) a vertical edge at every corner
// that differs from the next in x or y and the raised face.
void storeFace(DxfToTarnTranslation& translation,
               BlocksPass& pass,
               const DxfEntityRecord& record,
               BlockRecordCode code,
               bool thickSides) {
    DxfEntityRecord face = record;
    for (int corner = 1; corner <= 4; ++corner) {
        setSlot(face, corner, toWorld(record, slotPoint(record, corner)));
    }
    storeRecord(translation, pass, code, face);
    if (!thickSides || !hasThickness(translation, record)) {
        return;
    }
    const long double t = record.thickness;
    for (int corner = 1; corner <= 4; ++corner) {
        if (cornerHasEdge(record, corner)) {
            const Vec3 foot = slotPoint(record, corner);
            storeLine(translation, pass, record, foot, raised(foot, t), record.lineType);
        }
    }
    for (int corner = 1; corner <= 4; ++corner) {
        setSlot(face, corner, toWorld(record, raised(slotPoint(record, corner), t)));
    }
    storeRecord(translation, pass, code, face);
}

// ---- polylines

// A mesh edge from slot 1 to slot 2, measured from the base point.
void storeMeshEdge(DxfToTarnTranslation& translation,
                   BlocksPass& pass,
                   const DxfEntityRecord& record) {
    DxfEntityRecord edge = record;
    moveFromBase(edge, 1, pass.base);
    moveFromBase(edge, 2, pass.base);
    storeLine(translation, pass, edge, slotPoint(edge, 1), slotPoint(edge, 2), edge.lineType);
}

// A mesh face of slots 1 to 4, measured from the base point.
void storeMeshFace(DxfToTarnTranslation& translation,
                   BlocksPass& pass,
                   const DxfEntityRecord& record) {
    DxfEntityRecord face = record;
    for (int corner = 1; corner <= 4; ++corner) {
        moveFromBase(face, corner, pass.base);
    }
    storeRecord(translation, pass, RECORD_FACE, face);
}

// The pieces of a polyline or mesh in the block as its records, measured
// from the base point: a segment's in the polyline's own coordinates (its
// vertices already carry the elevation; the extrusion transform is the one
// built at the header), an edge's or face's as they stand.
PolylineSink blockRecords(DxfToTarnTranslation& translation, BlocksPass& pass) {
    return PolylineSink{
        .line =
            [&translation, &pass](const DxfEntityRecord& record) {
                DxfEntityRecord segment = record;
                const Vec3 base = baseFor(pass, segment);
                moveFromBase(segment, 1, base);
                moveFromBase(segment, 2, base);
                storeLineWithThickness(translation, pass, segment);
            },
        .arc =
            [&translation, &pass](const DxfEntityRecord& record) {
                DxfEntityRecord segment = record;
                moveFromBase(segment, 1, baseFor(pass, segment));
                storeCurve(translation, pass, segment);
            },
        .meshEdge = [&translation, &pass](
                        const DxfEntityRecord& edge) { storeMeshEdge(translation, pass, edge); },
        .meshFace = [&translation, &pass](
                        const DxfEntityRecord& face) { storeMeshFace(translation, pass, face); },
    };
}

// A POLYLINE header: its begin record, 161, 162 or 163 by its mode; 3D
// polylines and meshes in a block lose their thickness.
void beginPolylineRecords(DxfToTarnTranslation& translation, BlocksPass& pass) {
    DxfEntityRecord& record = pass.record;
    beginPolyline(translation, record, pass.mesh);
    BlockRecordCode code = RECORD_BEGIN_2D_POLYLINE;
    if (record.polylineMode == POLYLINE_MESH) {
        code = RECORD_BEGIN_MESH;
    } else if (record.polylineMode == POLYLINE_SPACE_3D) {
        code = RECORD_BEGIN_3D_POLYLINE;
    }
    if (record.polylineMode != POLYLINE_FLAT_2D) {
        record.thickness = 0.0L; // 3D polylines and meshes have none
    }
    storeRecord(translation, pass, code, record);
}

// A SEQEND; a polyline's ends with every mesh work file gone and its end
// record.
void endSequenceRecords(DxfToTarnTranslation& translation,
                        BlocksPass& pass,
                        const PolylineSink& sink) {
    if (endSequence(translation, pass.record, pass.mesh, sink)) {
        closeMeshFiles(pass.mesh);
        deleteMeshFiles(translation);
        storeRecord(translation, pass, RECORD_END_POLYLINE, pass.record);
    }
}

// ---- one entity

// The cells of an INSERT's array, each an insert record moved by the
// column and row spacing along the insert's turned axes (placeArrayCell).
void storeInsertCells(DxfToTarnTranslation& translation, BlocksPass& pass) {
    const DxfEntityRecord& record = pass.record;
    DxfEntityRecord cell = record;
    for (int column = 1; column <= record.group70 && pass.stored; ++column) {
        for (int row = 1; row <= record.group71 && pass.stored; ++row) {
            placeArrayCell(record, column, row, cell);
            storeRecord(translation, pass, RECORD_INSERT, cell);
        }
    }
}

// Prepares the entity read into the pass's record as the ENTITIES section
// would, measured from the block's base point, and stores its records.
void storeEntity(DxfToTarnTranslation& translation, BlocksPass& pass, const PolylineSink& sink) {
    DxfEntityRecord& record = pass.record;
    switch (record.entityKind) {
    case KIND_LINE: {
        buildOcsTransform(record);
        if (record.hasOcs) {
            toEntityCoordinates(record, 1);
            toEntityCoordinates(record, 2);
        }
        addElevation(record, 1);
        addElevation(record, 2);
        const Vec3 base = baseFor(pass, record);
        moveFromBase(record, 1, base);
        moveFromBase(record, 2, base);
        storeLineWithThickness(translation, pass, record);
        break;
    }
    case KIND_3DLINE:
        moveFromBase(record, 1, pass.base);
        moveFromBase(record, 2, pass.base);
        storeLineWithThickness(translation, pass, record);
        break;
    case KIND_POINT:
        buildOcsTransform(record);
        if (record.hasOcs) {
            toEntityCoordinates(record, 1);
        }
        moveFromBase(record, 1, baseFor(pass, record));
        addElevation(record, 1);
        storePoint(translation, pass, record);
        break;
    case KIND_CIRCLE:
    case KIND_ARC:
        buildOcsTransform(record);
        moveFromBase(record, 1, baseFor(pass, record));
        addElevation(record, 1);
        storeCurve(translation, pass, record);
        break;
    case KIND_TRACE:
    case KIND_SOLID: {
        swapPoints(record, 3, 4); // DXF corners 1, 2, 4, 3 go round the outline
        for (int corner = 1; corner <= 4; ++corner) {
            addElevation(record, corner);
        }
        buildOcsTransform(record);
        const Vec3 base = baseFor(pass, record);
        for (int corner = 1; corner <= 4; ++corner) {
            moveFromBase(record, corner, base);
        }
        storeFace(translation, pass, record,
                  record.entityKind == KIND_TRACE ? RECORD_FACE : RECORD_SOLID, true);
        break;
    }
    case KIND_3DFACE:
        for (int corner = 1; corner <= 4; ++corner) {
            moveFromBase(record, corner, pass.base);
        }
        storeFace(translation, pass, record, RECORD_FACE, false);
        break;
    case KIND_ATTDEF:
        // A constant attribute is drawn with every copy of the block; any
        // other is drawn by the ATTRIB of each INSERT that gives its value.
        if (!hasAllBits(record.group70, ATTRIBUTE_CONSTANT) ||
            hasAllBits(record.group70, ATTRIBUTE_INVISIBLE)) {
            break;
        }
        takeAttributeDefinitionText(translation, record);
        [[fallthrough]];
    case KIND_TEXT:
    case KIND_ATTRIB:
        placeJustifiedText(record);
        buildOcsTransform(record);
        moveFromBase(record, 1, baseFor(pass, record));
        addElevation(record, 1);
        storeRecord(translation, pass, RECORD_TEXT, record);
        if (record.entityKind == KIND_ATTRIB) {
            translation.nesting = NestingState::Attributes;
        }
        break;
    case KIND_INSERT:
        for (Float48* scale : {&record.group41, &record.group42, &record.group43}) {
            if (isNearZero(*scale)) {
                *scale = 1.0L;
            }
        }
        buildOcsTransform(record);
        moveFromBase(record, 1, baseFor(pass, record));
        addElevation(record, 1);
        storeInsertCells(translation, pass);
        break;
    case KIND_DIMENSION:
        // The picture's own block is placed at the dimension's origin: no
        // base point is taken off.
        buildOcsTransform(record);
        if (record.hasOcs) {
            toEntityCoordinates(record, 1);
        }
        storeRecord(translation, pass, RECORD_DIMENSION, record);
        break;
    case KIND_POLYLINE:
        beginPolylineRecords(translation, pass);
        break;
    case KIND_VERTEX:
        polylineVertex(translation, record, pass.mesh, sink);
        break;
    case KIND_SEQEND:
        endSequenceRecords(translation, pass, sink);
        break;
    case KIND_SHAPE:
        countDroppedKind(translation.shell, "SHAPE"); // drawn from a shape file not at hand
        break;
    default: // ENDBLK: nothing
        break;
    }
}

// ---- one block

// The groups of a BLOCK entity after its name, up to and including the
// code 0 that ends them (the name, the base point and the elevation), then
// the block's file created with its base records; when it cannot be, the
// block is not stored.
void beginBlock(DxfToTarnTranslation& translation, BlocksPass& pass) {
    SourceText& source = translation.shell.sourceText;
    pass.blockName = "NULL";
    long double x = 0.0L;
    long double y = 0.0L;
    long double z = 0.0L;
    long double elevation = 0.0L;
    int code = readGroupCode(source);
    while (code != 0 && !sourceHasEnded(translation, "ENDSEC")) {
        switch (code) {
        case 2:
            pass.blockName = readLongName(source);
            break;
        case 10:
            x = readRealValue(source);
            break;
        case 20:
            y = readRealValue(source);
            break;
        case 30:
            z = readRealValue(source);
            break;
        case 38:
            elevation = readRealValue(source);
            break;
        default:
            skipValue(source);
            break;
        }
        code = readGroupCode(source);
    }
    // The three base records take the base point as read.
    DxfEntityRecord base;
    base.pointX[3] = x;
    base.pointY[3] = y;
    base.pointZ[3] = z;
    pass.base = Vec3{x, y, z - elevation};

    pass.stored = false;
    std::string name;
    try {
        name = blockFileName(translation, pass.blockName);
    } catch (const FatalIoError&) {
        reportUnwritable(translation, pass); // no work directory for the block files
        return;
    }
    if (pass.recordsStored >= pass.recordLimit) {
        reportUnwritable(translation, pass);
        return;
    }
    HostFiles& files = translation.shell.files;
    if (files.openRead(name) != nullptr) {
        reportMessage(translation.shell, MESSAGE_DUPLICATE, pass.blockName, " ");
    }
    if (!createBlockFile(files, name, pass.file)) {
        reportUnwritable(translation, pass);
        return;
    }
    pass.stored = true;
    storeRecord(translation, pass, RECORD_BASE_X, base);
    storeRecord(translation, pass, RECORD_BASE_Y, base);
    storeRecord(translation, pass, RECORD_BASE_Z, base);
}

// The entities of the block up to and including its ENDBLK. Returns the
// name that ended the block: "ENDBLK"; "ENDSEC" or "BLOCK" when the block
// lacks its ENDBLK (message 27), so that neither the section's end nor the
// next block is taken into this one; empty when the source ended.
std::string
storeBlockEntities(DxfToTarnTranslation& translation, BlocksPass& pass, const PolylineSink& sink) {
    SourceText& source = translation.shell.sourceText;
    const auto storeModernRecord = [&translation, &pass, &sink] {
        storeEntity(translation, pass, sink);
    };
    while (!sourceHasEnded(translation, "ENDSEC")) {
        const std::string name = readLongName(source);
        if (name == "ENDSEC" || name == "BLOCK") {
            reportMessage(translation.shell, MESSAGE_UNEXPECTED, "ENDBLK", name);
            return name;
        }
        const ModernKind modern = modernKindOf(name);
        if (modern != ModernKind::None) {
            const DxfGroupList groups = readEntityGroups(translation);
            if (translation.sourceEnded) {
                break; // the entity is incomplete: nothing is made of it
            }
            if (pass.stored) {
                translateModernEntity(translation, modern, groups, pass.record, storeModernRecord);
            }
            continue;
        }
        const DxfEntityKind kind = decodeEntityKind(translation, name);
        pass.record.entityKind = kind;
        readEntity(translation, pass.record);
        if (translation.sourceEnded) {
            break; // the entity is incomplete: nothing is made of it
        }
        if (kind == KIND_NONE && pass.stored) {
            reportMessage(translation.shell, MESSAGE_INVALID_ENTITY, name, pass.blockName);
            countDroppedKind(translation.shell, name);
        } else if (kind != KIND_NONE && pass.stored) {
            storeEntity(translation, pass, sink);
        }
        if (name == "ENDBLK") {
            return name;
        }
    }
    return {};
}

} // namespace

void translateBlocks(DxfToTarnTranslation& translation, std::int64_t recordLimit) {
    ShellState& shell = translation.shell;
    SourceText& source = shell.sourceText;
    BlocksPass pass;
    pass.recordLimit = recordLimit;
    const PolylineSink sink = blockRecords(translation, pass);
    std::int32_t blockCount = 0;
    if (sourceHasEnded(translation, "ENDSEC")) {
        return;
    }
    readGroupCode(source); // the code 0 before the first name
    std::string name = readName(source);
    while (name == "BLOCK" && !sourceHasEnded(translation, "ENDSEC")) {
        if (blockCount < std::numeric_limits<std::int32_t>::max()) {
            ++blockCount;
        }
        showBlockCount(shell.console, blockCount);
        beginBlock(translation, pass);
        name = storeBlockEntities(translation, pass, sink);
        if (name == "ENDBLK") {
            name = readName(source);
        }
        closeBlockFile(pass.file);
        pass.stored = false;
    }
    // A mesh still open at the section's end takes no more points.
    closeMeshFiles(pass.mesh);
}

} // namespace zentrav
