#include "dxf_reader/inserts.h"

#include "common/geometry.h"
#include "dxf_reader/block_file.h"
#include "dxf_reader/dimensions.h"
#include "dxf_reader/entity_record.h"
#include "shell/console.h"
#include "shell/messages.h"
#include "tarn_writer/remarks.h"
#include "tarn_writer/tarn_writers.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <string_view>

namespace zentrav {

namespace {

constexpr int MESSAGE_TOO_DEEP = 17;      // "Block nesting depth exceeds 40 (" block ")"
constexpr int MESSAGE_NO_BLOCK_FILE = 26; // "Unable to open block file (" block ")"
constexpr int MESSAGE_TEXT = 16;          // A " " B

constexpr long double HALF_TURN = 180.0L;

// The expansion of one INSERT, all cells of its array: the blocks already
// reported, and per depth the block file last replayed there, kept open so
// that the next copy of the same block at that depth (the next cell, the
// next of a row of nested inserts, the next INSERT when the files are kept)
// only goes back to its start.
struct InsertExpansion {
    std::set<std::string> tooDeep;                          // blocks named by message 17
    std::set<std::string> missing;                          // blocks named by message 26: no file
    OneBasedArray<BlockFile, MAX_INSERT_DEPTH>& levelFiles; // the files of the depths
};

void showInsertDepth(Console& console, int depth) {
    selectWindow(console, 3);
    writeAt(console, " Insert depth: ", LIGHT_CYAN, 1, 4, LIGHT_GREEN);
    // The depth right-aligned in 4, as "%4d" writes it.
    char digits[16] = {' ', ' ', ' ', ' '};
    char number[12];
    const char* const end = std::to_chars(number, number + sizeof number, depth).ptr;
    const auto length = static_cast<std::size_t>(end - number);
    const std::size_t start = length < 4 ? 4 - length : 0;
    std::memcpy(digits + start, number, length);
    writeText(console, std::string_view(digits, start + length));
}

void reportTooDeep(DxfToTarnTranslation& translation,
                   InsertExpansion& expansion,
                   const std::string& blockName) {
    if (expansion.tooDeep.insert(blockName).second) {
        reportMessage(translation.shell, MESSAGE_TOO_DEEP, blockName, " ");
    }
}

// The rotation about z by degrees, as a matrix (rows (cos, -sin, 0),
// (sin, cos, 0), (0, 0, 1)).
Matrix3 rotationAboutZ(long double degrees) {
    const long double angle = degrees * RADIANS_PER_DEGREE;
    Matrix3 rotation = identityMatrix();
    rotation.m[0][0] = std::cos(angle);
    rotation.m[0][1] = -std::sin(angle);
    rotation.m[1][0] = std::sin(angle);
    rotation.m[1][1] = std::cos(angle);
    return rotation;
}

// The point of slot 1 (a centre or an insertion point, in the record's own
// coordinates) placed by entry: into world orientation, placed, the
// record's matrix turned by the entry's rotation, back into the record's
// own coordinates.
void placeOrigin(DxfEntityRecord& record, const DxfEntityRecord& entry, InsertTurn& turn) {
    if (record.hasOcs) {
        transformPoint(record.pointX[1], record.pointY[1], record.pointZ[1], record.ocsMatrix);
    }
    applyInsertTransform(record.pointX[1], record.pointY[1], record.pointZ[1], entry, turn);
    if (!isNearZero(entry.group50) && record.hasOcs) {
        matrixMultiply(rotationAboutZ(entry.group50), record.ocsMatrix);
    }
    if (record.hasOcs) {
        transformByAdjugate(record.pointX[1], record.pointY[1], record.pointZ[1], record.ocsMatrix);
    }
}

// The record takes the entry's coordinate system on top of its own.
void composeMatrices(DxfEntityRecord& record, const DxfEntityRecord& entry) {
    if (!entry.hasOcs) {
        return;
    }
    if (record.hasOcs) {
        matrixMultiply(entry.ocsMatrix, record.ocsMatrix);
    } else {
        record.ocsMatrix = entry.ocsMatrix;
    }
    record.hasOcs = true;
}

// An arc's angles mirrored by negative scales of entry and turned by its
// rotation (for an arc in the world plane).
void turnArcAngles(DxfEntityRecord& record, const DxfEntityRecord& entry) {
    long double start = record.group50;
    long double end = record.group51;
    const bool mirroredX = value(entry.group41) < 0.0L;
    const bool mirroredY = value(entry.group42) < 0.0L;
    if (mirroredX && !mirroredY) {
        start = HALF_TURN - start;
        end = HALF_TURN - end;
        std::swap(start, end);
    } else if (!mirroredX && mirroredY) {
        start = -start;
        end = -end;
        std::swap(start, end);
    } else if (mirroredX && mirroredY) {
        start += HALF_TURN;
        end += HALF_TURN;
    }
    record.group50 = normalisedAngle(start + value(entry.group50));
    record.group51 = normalisedAngle(end + value(entry.group50));
}

// The text's rotation, height and width factor under the scales of entry.
void scaleText(DxfEntityRecord& record, const DxfEntityRecord& entry) {
    Vec3 scale{std::fabs(value(entry.group41)), std::fabs(value(entry.group42)),
               std::fabs(value(entry.group43))};
    if (record.hasOcs) {
        transformByAdjugate(scale.x, scale.y, scale.z, record.ocsMatrix);
    }
    const long double sx = scale.x;
    const long double sy = scale.y;
    const long double rotation = value(record.group50) * RADIANS_PER_DEGREE;
    const long double cosine = std::cos(rotation);
    const long double sine = std::sin(rotation);
    const long double w1 = std::fabs(sx * cosine + sy * sine);
    const long double w2 = std::fabs(sy * cosine + sx * sine);
    if (!isNearZero(cosine) && !isNearZero(sx - sy)) {
        const long double across = sy * sine;
        const long double along = sx * cosine;
        long double turned = 0.0L;
        if (isNearZero(along)) {
            turned = across < 0.0L ? -90.0L : across > 0.0L ? 90.0L : 0.0L;
        } else {
            turned = std::atan(across / along) * DEGREES_PER_RADIAN;
        }
        if (cosine < 0.0L) {
            turned += HALF_TURN;
        }
        record.group50 = turned;
    }
    if (!isNearZero(w1) && !isNearZero(w2)) {
        record.group41 = value(record.group41) * w1 / w2;
    }
    if (!isNearZero(sy)) {
        record.group40 = value(record.group40) * sy;
    }
    if (!record.hasOcs) {
        record.group50 = value(record.group50) + value(entry.group50);
    }
    normaliseAngle(record.group50);
}

// True for the codes of records with a body (geometry, inserts,
// dimensions); the others are marks, or codes no block file holds.
bool hasBody(BlockRecordCode code) {
    switch (code) {
    case RECORD_LINE:
    case RECORD_POINT:
    case RECORD_CIRCLE:
    case RECORD_ARC:
    case RECORD_FACE:
    case RECORD_SOLID:
    case RECORD_TEXT:
    case RECORD_INSERT:
    case RECORD_DIMENSION:
        return true;
    default:
        return false;
    }
}

// The block file of blockName for depth, back at its first record; false
// (message 26 the first time) when there is none.
bool openLevelFile(DxfToTarnTranslation& translation,
                   InsertExpansion& expansion,
                   int depth,
                   const std::string& blockName) {
    BlockFile& file = expansion.levelFiles[depth];
    if (expansion.missing.count(blockName) != 0) {
        return false;
    }
    if (translation.workDirectory.isOpen() && file.input != nullptr &&
        file.name == blockFileName(translation, blockName)) {
        rewindBlockFile(file);
        return true;
    }
    closeBlockFile(file);
    if (!openBlockFile(translation, blockName, file)) {
        expansion.missing.insert(blockName);
        reportMessage(translation.shell, MESSAGE_NO_BLOCK_FILE, blockName, " ");
        return false;
    }
    return true;
}

void expandLevel(DxfToTarnTranslation& translation, InsertExpansion& expansion);

// A nested insert record of the block being expanded at depth: expanded at
// depth + 1, or named by message 17 beyond the deepest level.
void expandNested(DxfToTarnTranslation& translation,
                  InsertExpansion& expansion,
                  const DxfEntityRecord& nested) {
    const std::int16_t depth = translation.insertDepth;
    if (depth >= MAX_INSERT_DEPTH) {
        reportTooDeep(translation, expansion, nested.nameValue);
        return;
    }
    translation.insertStack[depth + 1] = nested;
    translation.insertDepth = static_cast<std::int16_t>(depth + 1);
    expandLevel(translation, expansion);
    translation.insertDepth = depth;
    showInsertDepth(translation.shell.console, depth);
}

// Replays the block file of stack entry insertDepth record by record. The
// file stays open while its nested inserts are expanded (each depth has its
// own), so it is read once from start to end whatever they hold.
void expandLevel(DxfToTarnTranslation& translation, InsertExpansion& expansion) {
    const int depth = translation.insertDepth;
    DxfEntityRecord& entry = translation.insertStack[depth];
    showInsertDepth(translation.shell.console, depth);
    if (!countBlockRecord(translation)) {
        return;
    }
    if (!openLevelFile(translation, expansion, depth, entry.nameValue)) {
        return;
    }
    BlockFile& file = expansion.levelFiles[depth];
    writeRemark(translation, REMARK_BEGIN_BLOCK, depth, entry.nameValue);
    const int group = static_cast<int>(translation.groupCounter);
    DxfEntityRecord current;
    BlockRecordCode code = 0;
    while (readBlockRecordCode(file, code) && countBlockRecord(translation)) {
        if (code == RECORD_BASE_X || code == RECORD_BASE_Y || code == RECORD_BASE_Z) {
            // The block's base point: kept with its insert, of no further use.
            if (!readBlockRecordBody(file, code, entry)) {
                break;
            }
            entry.entityKind = code;
            continue;
        }
        if (!hasBody(code)) {
            // The marks of a polyline or mesh in the block; any other code
            // is none that a block file holds, and has no body to read.
            if (code == RECORD_END_POLYLINE) {
                writeRemark(translation, REMARK_END_BLOCK_POLYLINE, 0, entry.nameValue);
            } else if (code == RECORD_BEGIN_POLYLINE || code == RECORD_BEGIN_2D_POLYLINE ||
                       code == RECORD_BEGIN_3D_POLYLINE || code == RECORD_BEGIN_MESH) {
                writeRemark(translation, REMARK_BEGIN_BLOCK_POLYLINE, 0, entry.nameValue);
            }
            continue;
        }
        current.entityKind = code;
        resetEntity(current);
        if (!readBlockRecordBody(file, code, current)) {
            break; // a record cut short ends the file
        }
        switch (code) {
        case RECORD_LINE:
            placeThroughLevels(translation, current, 2);
            writeLine(translation, current, group);
            break;
        case RECORD_POINT:
            placeThroughLevels(translation, current, 1);
            writePoint(translation, current, group);
            break;
        case RECORD_CIRCLE:
        case RECORD_ARC:
            placeCircleThroughLevels(translation, current);
            writeCircleOrArc(translation, current, group);
            break;
        case RECORD_FACE:
        case RECORD_SOLID:
            placeThroughLevels(translation, current, 4);
            writeFourPointEntity(translation, current, group);
            break;
        case RECORD_TEXT:
            placeTextThroughLevels(translation, current);
            writeText(translation, current, group);
            break;
        case RECORD_INSERT:
            expandNested(translation, expansion, current);
            break;
        case RECORD_DIMENSION:
            translateDimension(translation, current, group);
            break;
        default:
            break;
        }
    }
    writeRemark(translation, REMARK_END_BLOCK, depth, entry.nameValue);
}

} // namespace

void closeInsertFiles(InsertFiles& files) {
    for (int depth = 1; depth <= MAX_INSERT_DEPTH; ++depth) {
        closeBlockFile(files.levelFiles[depth]);
    }
}

void expandInsert(DxfToTarnTranslation& translation) {
    InsertFiles files;
    InsertExpansion expansion{{}, {}, files.levelFiles};
    expandLevel(translation, expansion);
}

void expandInsertArray(DxfToTarnTranslation& translation, const DxfEntityRecord& insert) {
    InsertFiles files;
    expandInsertArrayWithin(translation, insert, translation.blockRecordLimit, files);
}

void expandInsertArray(DxfToTarnTranslation& translation,
                       const DxfEntityRecord& insert,
                       InsertFiles& files) {
    expandInsertArrayWithin(translation, insert, translation.blockRecordLimit, files);
}

void placeArrayCell(const DxfEntityRecord& insert, int column, int row, DxfEntityRecord& cell) {
    const long double along = (column - 1) * value(insert.group44);
    const long double across = (row - 1) * value(insert.group45);
    if (value(insert.group50) == 0.0L) {
        cell.pointX[1] = value(insert.pointX[1]) + along;
        cell.pointY[1] = value(insert.pointY[1]) + across;
        return;
    }
    const long double angle = value(insert.group50) * RADIANS_PER_DEGREE;
    const long double cosine = std::cos(angle);
    const long double sine = std::sin(angle);
    cell.pointX[1] = value(insert.pointX[1]) + along * cosine - across * sine;
    cell.pointY[1] = value(insert.pointY[1]) + along * sine + across * cosine;
}

void expandInsertArrayWithin(DxfToTarnTranslation& translation,
                             const DxfEntityRecord& insert,
                             std::int64_t recordLimit) {
    InsertFiles files;
    expandInsertArrayWithin(translation, insert, recordLimit, files);
}

void expandInsertArrayWithin(DxfToTarnTranslation& translation,
                             const DxfEntityRecord& insert,
                             std::int64_t recordLimit,
                             InsertFiles& files) {
    InsertExpansion expansion{{}, {}, files.levelFiles};
    translation.blockRecordLimit = recordLimit;
    bool blockMissing = false;
    for (int column = 1; column <= insert.group70 && !translation.blockReplayStopped && !blockMissing;
         ++column) {
        for (int row = 1; row <= insert.group71 && !translation.blockReplayStopped && !blockMissing; ++row) {
            DxfEntityRecord& cell = translation.insertStack[1];
            cell = insert;
            placeArrayCell(insert, column, row, cell);
            translation.insertDepth = 1;
            expandLevel(translation, expansion);
            // Every cell opens the same file: without it, no cell draws anything.
            blockMissing = expansion.missing.count(insert.nameValue) != 0;
        }
    }
    translation.insertDepth = 0;
}

bool countBlockRecord(DxfToTarnTranslation& translation) {
    if (translation.blockReplayStopped) {
        return false;
    }
    if (translation.blockRecordsReplayed >= translation.blockRecordLimit) {
        translation.blockReplayStopped = true;
        const std::string& block = translation.insertDepth >= 1
                                       ? translation.insertStack[1].nameValue
                                       : std::string();
        reportMessage(translation.shell, MESSAGE_TEXT,
                      "Insert expansion exceeds " +
                          std::to_string(translation.blockRecordLimit) + " block records",
                      "(" + block + ")");
        return false;
    }
    ++translation.blockRecordsReplayed;
    return true;
}

void placeThroughLevels(DxfToTarnTranslation& translation,
                        DxfEntityRecord& record,
                        int pointCount) {
    for (int depth = translation.insertDepth; depth >= 1; --depth) {
        const DxfEntityRecord& entry = translation.insertStack[depth];
        for (int slot = 1; slot <= pointCount; ++slot) {
            applyInsertTransform(record.pointX[slot], record.pointY[slot], record.pointZ[slot],
                                 entry, translation.insertTurn);
            if (entry.hasOcs) {
                transformPoint(record.pointX[slot], record.pointY[slot], record.pointZ[slot],
                               entry.ocsMatrix);
            }
        }
        resolveEntityLayer(translation, entry.layerName, record);
    }
}

void placeCircleThroughLevels(DxfToTarnTranslation& translation, DxfEntityRecord& record) {
    for (int depth = translation.insertDepth; depth >= 1; --depth) {
        const DxfEntityRecord& entry = translation.insertStack[depth];
        placeOrigin(record, entry, translation.insertTurn);
        // Only the x scale: a circle stays a circle under unequal scales.
        record.group40 = value(record.group40) * std::fabs(value(entry.group41));
        if (record.entityKind == KIND_ARC && !record.hasOcs) {
            turnArcAngles(record, entry);
        }
        resolveEntityLayer(translation, entry.layerName, record);
        composeMatrices(record, entry);
    }
}

void placeTextThroughLevels(DxfToTarnTranslation& translation, DxfEntityRecord& record) {
    for (int depth = translation.insertDepth; depth >= 1; --depth) {
        const DxfEntityRecord& entry = translation.insertStack[depth];
        placeOrigin(record, entry, translation.insertTurn);
        scaleText(record, entry);
        resolveEntityLayer(translation, entry.layerName, record);
        composeMatrices(record, entry);
    }
}

} // namespace zentrav
