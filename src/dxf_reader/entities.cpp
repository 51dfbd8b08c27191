#include "dxf_reader/entities.h"

#include "common/geometry.h"
#include "common/number_format.h"
#include "dxf_reader/dimensions.h"
#include "dxf_reader/dxf_groups.h"
#include "dxf_reader/entity_record.h"
#include "dxf_reader/inserts.h"
#include "dxf_reader/modern_entities.h"
#include "dxf_reader/polylines.h"
#include "shell/console.h"
#include "shell/messages.h"
#include "shell/screens.h"
#include "tarn_writer/remarks.h"
#include "tarn_writer/tarn_writers.h"
#include "tarn_writer/text_fonts.h"
#include "tarn_writer/translation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace zentrav {

namespace {

constexpr long double CIRCLE_EDGES_END = 345.0L; // a circle's edges from 0 to 345 degrees

constexpr int MESSAGE_INVALID_ENTITY = 21; // "Invalid entity (" name ") in Entity Section"

constexpr int ATTRIBUTE_INVISIBLE = 1; // flag of an ATTDEF's group 70

// The status line is written for every entity but shown on the terminal
// only now and then: showing it is the slow part.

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
    InsertFiles insertFiles{}; // the block files of the section's INSERTs, kept open
};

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

void setPoint(DxfEntityRecord& record, int slot, long double x, long double y, long double z) {
    record.pointX[slot] = x;
    record.pointY[slot] = y;
    record.pointZ[slot] = z;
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

// The pieces of the open polyline as TARN statements in its group.
PolylineSink tarnStatements(DxfToTarnTranslation& translation, const EntitiesLoop& loop) {
    return PolylineSink{
        .line =
            [&translation, &loop](const DxfEntityRecord& segment) {
                writeLine(translation, segment, loop.group);
                addThickness(translation, segment, loop.group);
            },
        .arc =
            [&translation, &loop](const DxfEntityRecord& segment) {
                writeCircleOrArc(translation, segment, loop.group);
                addThickness(translation, segment, loop.group);
            },
        .meshEdge = [&translation, &loop](
                        const DxfEntityRecord& edge) { writeLine(translation, edge, loop.group); },
        .meshFace =
            [&translation, &loop](const DxfEntityRecord& face) {
                writeFourPointEntity(translation, face, loop.group);
            },
    };
}

// A POLYLINE header: its remark and, while grouping lasts, its group.
void beginPolylineStatements(DxfToTarnTranslation& translation, EntitiesLoop& loop) {
    DxfEntityRecord& record = loop.record;
    endLastGroup(translation, loop); // a polyline left open ends here
    beginPolyline(translation, record, loop.meshFiles);
    if (record.polylineMode == POLYLINE_MESH) {
        writeRemark(translation, REMARK_BEGIN_MESH, 0, "");
    } else if (record.polylineMode == POLYLINE_SPACE_3D) {
        writeRemark(translation, REMARK_BEGIN_3D_POLYLINE, 0, "");
    } else {
        writeRemark(translation, REMARK_BEGIN_2D_POLYLINE, 0, "");
    }
    loop.group = 0;
    if (translation.options.grouping && translation.groupCounter < MAX_GROUPS) {
        ++translation.groupCounter;
        loop.group = translation.groupCounter;
        loop.lastGroupOpen = translation.groupCounter >= MAX_GROUPS;
        writeGroupLine(translation, "GROUP  ", "POLY_" + formatInteger(loop.group), loop.group);
    }
}

// A SEQEND; a polyline's ends with its remark, a mesh closed in M takes its
// work files with it (an open mesh leaves LAST.COL until the next mesh),
// and the group of the last polyline ends.
void endSequenceStatements(DxfToTarnTranslation& translation,
                           EntitiesLoop& loop,
                           const PolylineSink& sink) {
    DxfEntityRecord& record = loop.record;
    if (endSequence(translation, record, loop.meshFiles, sink)) {
        if (record.polylineMode == POLYLINE_MESH && record.group73 == 1) {
            deleteMeshFiles(translation);
        }
        writeRemark(translation, REMARK_END_POLYLINE, 0, "");
    }
    endLastGroup(translation, loop);
}

void translateInsert(DxfToTarnTranslation& translation,
                     EntitiesLoop& loop,
                     DxfEntityRecord& record) {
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
    expandInsertArray(translation, record, loop.insertFiles);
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
    // The picture's block is placed at the dimension's clone insertion point
    // (group 12, entity coordinates): (0, 0) for a dimension drawn where it
    // was made, the displacement for a copy that shares its original's block.
    record.pointX[1] = record.pointX[3];
    record.pointY[1] = record.pointY[3];
    translateDimension(translation, record, 0);
}

void translateEntity(DxfToTarnTranslation& translation,
                     EntitiesLoop& loop,
                     const PolylineSink& sink) {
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
        placeJustifiedText(record);
        buildOcsTransform(record);
        writeText(translation, record, 0);
        break;
    case KIND_ATTRIB:
        placeJustifiedText(record);
        buildOcsTransform(record);
        writeText(translation, record, 0);
        translation.nesting = NestingState::Attributes;
        break;
    case KIND_INSERT:
        translateInsert(translation, loop, record);
        break;
    case KIND_POLYLINE:
        beginPolylineStatements(translation, loop);
        break;
    case KIND_VERTEX:
        polylineVertex(translation, record, loop.meshFiles, sink);
        break;
    case KIND_SEQEND:
        endSequenceStatements(translation, loop, sink);
        break;
    case KIND_DIMENSION:
        prepareDimension(translation, record);
        break;
    case KIND_ATTDEF:
        // Drawn where it stands as the text of its default value (its tag
        // when it has none), unless it is invisible.
        if (!hasAllBits(record.group70, ATTRIBUTE_INVISIBLE)) {
            takeAttributeDefinitionText(translation, record);
            placeJustifiedText(record);
            buildOcsTransform(record);
            writeText(translation, record, 0);
        }
        break;
    case KIND_SHAPE:
        // A shape is drawn from a shape file the drawing does not hold.
        countDroppedKind(translation.shell, "SHAPE");
        break;
    default: // ENDBLK: read and counted only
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
    countDroppedKind(translation.shell, name);
    while (code != 0 && !sectionEnded(translation)) {
        skipValue(source);
        code = readGroupCode(source);
    }
}

void countEntity(ShellState& shell) {
    if (shell.entityCount < std::numeric_limits<std::int32_t>::max()) {
        ++shell.entityCount;
    }
    showEntityCount(shell.console, shell.entityCount);
}

} // namespace

void translateEntities(DxfToTarnTranslation& translation) {
    ShellState& shell = translation.shell;
    SourceText& source = shell.sourceText;
    shell.entityCount = 0;
    EntitiesLoop loop;
    const PolylineSink sink = tarnStatements(translation, loop);
    if (sectionEnded(translation)) {
        return;
    }
    expectGroupCode(shell, 0);
    const auto translateRecord = [&translation, &loop, &sink] {
        translateEntity(translation, loop, sink);
    };
    EntityNames names;
    const EntityName* entry = &names.take(source);
    while (!sameName(entry->name, "ENDSEC") && !sectionEnded(translation)) {
        const std::string& name = entry->name;
        const ModernKind modern = entry->modern;
        const DxfEntityKind kind = entry->kind;
        if (modern == ModernKind::None) {
            askFontForKind(translation, kind);
        }
        if (modern != ModernKind::None) {
            countEntity(shell);
            const DxfGroupList groups = readEntityGroups(translation);
            if (translation.sourceEnded) {
                break; // the entity is incomplete: nothing is made of it
            }
            translateModernEntity(translation, modern, groups, loop.record, translateRecord);
        } else if (kind == KIND_NONE) {
            skipInvalidEntity(translation, name);
        } else {
            countEntity(shell);
            loop.record.entityKind = kind;
            readEntity(translation, loop.record);
            if (translation.sourceEnded) {
                break; // the entity is incomplete: nothing is made of it
            }
            translateEntity(translation, loop, sink);
        }
        entry = &names.take(source);
    }
    endLastGroup(translation, loop);
}

const EntityName& EntityNames::take(SourceText& source) {
    const std::string_view line = peekBufferedLine(source, KEY_BYTES);
    if (line.empty()) {
        readLongNameInto(source, uncommon_.name);
        uncommon_.modern = modernKindOf(uncommon_.name);
        uncommon_.kind =
            uncommon_.modern == ModernKind::None ? entityKindOfName(uncommon_.name) : KIND_NONE;
        return uncommon_;
    }
    // The line's bytes, zero after its end, in two words: loaded whole and
    // cut to the line where the buffer holds KEY_BYTES from its start (it
    // always holds the line's end), else copied byte by byte.
    Key key{.length = line.size()};
    constexpr std::size_t WORD = sizeof(std::uint64_t);
    if (std::endian::native == std::endian::little && source.buffered().size() >= KEY_BYTES) {
        std::memcpy(&key.low, line.data(), WORD);
        std::memcpy(&key.high, line.data() + WORD, WORD);
        const auto keptBits = [](std::size_t bytes) {
            return bytes >= WORD ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * bytes)) - 1;
        };
        key.low &= keptBits(line.size());
        key.high &= line.size() > WORD ? keptBits(line.size() - WORD) : 0;
    } else {
        std::array<char, KEY_BYTES> bytes{};
        std::copy(line.begin(), line.end(), bytes.begin());
        std::memcpy(&key.low, bytes.data(), WORD);
        std::memcpy(&key.high, bytes.data() + WORD, WORD);
    }
    // The slot from the top bits of a multiplicative mix of the two words:
    // LINE, ARC, CIRCLE, POINT, TEXT, INSERT, POLYLINE, VERTEX, SEQEND and
    // ENDSEC each have a slot of their own.
    constexpr std::uint64_t MIX_HIGH = 0x2545F4914F6CDD1DU;
    constexpr std::uint64_t MIX = 0x9E3779B97F4A7C15U;
    static_assert(std::has_single_bit(SLOTS));
    constexpr int SLOT_BITS = std::countr_zero(SLOTS);
    Slot& slot = slots_[((key.low ^ (key.high * MIX_HIGH)) * MIX) >> (64 - SLOT_BITS)];
    if (slot.key == key) {
        skipBufferedLine(source, line.size());
        return slot.decoded;
    }
    slot.key = key;
    EntityName& decoded = slot.decoded;
    readLongNameInto(source, decoded.name); // the same line, passed the same way
    decoded.modern = modernKindOf(decoded.name);
    decoded.kind = decoded.modern == ModernKind::None ? entityKindOfName(decoded.name) : KIND_NONE;
    return decoded;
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
        const auto [start, end] = edgeAngles(record, CIRCLE_EDGES_END);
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
            if (cornerHasEdge(record, corner)) {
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

} // namespace zentrav
