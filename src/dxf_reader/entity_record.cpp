#include "dxf_reader/entity_record.h"

#include "dxf_reader/dxf_groups.h"
#include "dxf_reader/tables_import.h"
#include "shell/messages.h"
#include "tarn_writer/text_fonts.h"
#include "tarn_writer/translation.h"

#include <cmath>

namespace zentrav {

namespace {

constexpr std::int16_t UNKNOWN_LAYER_COLOUR = 15; // entities of a layer the full table lacks

// Character number position (from 1) of name, or a blank past its end.
char letterAt(std::string_view name, std::size_t position) {
    return position <= name.size() ? name[position - 1] : ' ';
}

// The index (1 to count) of the layer named name, 0 when the table lacks it.
int layerIndex(const LayerTable& layers, std::string_view name) {
    for (int k = 1; k <= layers.count; ++k) {
        if (layers.entries[static_cast<std::size_t>(k)].name == name) {
            return k;
        }
    }
    return 0;
}

// One group of an entity, the code in hand: its value stored where the
// code says, or skipped for a code the record has no place for.
void readEntityGroup(SourceText& source, int code, DxfEntityRecord& record) {
    if (code >= 10 && code <= 16) {
        record.pointX[code - 9] = readRealValue(source);
        return;
    }
    if (code >= 20 && code <= 26) {
        record.pointY[code - 19] = readRealValue(source);
        return;
    }
    if (code >= 30 && code <= 36) {
        record.pointZ[code - 29] = readRealValue(source);
        return;
    }
    switch (code) {
    case 1:
        record.textValue = readRawText(source, LONG_TEXT);
        break;
    case 2:
        record.nameValue = readRawText(source, LONG_TEXT);
        break;
    case 3:
        record.promptValue = readRawText(source, SHORT_TEXT);
        break;
    case 6:
        record.lineTypeName = readRawText(source, SHORT_TEXT);
        break;
    case 7:
        record.textStyle = readRawText(source, SHORT_TEXT);
        break;
    case 8:
        record.layerName = readRawText(source, SHORT_TEXT);
        break;
    case 38:
        record.elevation = readRealValue(source);
        break;
    case 39:
        record.thickness = readRealValue(source);
        break;
    case 40:
        record.group40 = readRealValue(source);
        break;
    case 41:
        record.group41 = readRealValue(source);
        break;
    case 42:
        record.group42 = readRealValue(source);
        break;
    case 43:
        record.group43 = readRealValue(source);
        break;
    case 44:
        record.group44 = readRealValue(source);
        break;
    case 45:
        record.group45 = readRealValue(source);
        break;
    case 50:
        record.group50 = readRealValue(source);
        break;
    case 51:
        record.group51 = readRealValue(source);
        break;
    case 62:
        record.colour = static_cast<std::int16_t>(readIntValue(source));
        break;
    case 66:
        record.group66 = static_cast<std::int16_t>(readIntValue(source));
        break;
    case 70:
        record.group70 = static_cast<std::int16_t>(readIntValue(source));
        break;
    case 71:
        record.group71 = static_cast<std::int16_t>(readIntValue(source));
        break;
    case 72:
        record.group72 = static_cast<std::int16_t>(readIntValue(source));
        break;
    case 73:
        record.group73 = static_cast<std::int16_t>(readIntValue(source));
        break;
    case 74:
        record.group74 = static_cast<std::int16_t>(readIntValue(source));
        break;
    case 210:
        record.extrusion[0] = readRealValue(source);
        break;
    case 220:
        record.extrusion[1] = readRealValue(source);
        break;
    case 230:
        record.extrusion[2] = readRealValue(source);
        break;
    default:
        // Handles, comments, subclass markers, extended data and every other
        // code the translation has no use for.
        skipValue(source);
        break;
    }
}

} // namespace

DxfEntityKind decodeEntityKind(DxfToTarnTranslation& translation, std::string_view name) {
    const char first = letterAt(name, 1);
    const char second = letterAt(name, 2);
    const char third = letterAt(name, 3);
    const char fourth = letterAt(name, 4);
    DxfEntityKind kind = KIND_NONE;
    switch (first) {
    case 'L':
        kind = KIND_LINE;
        break;
    case 'P':
        kind = third == 'I' ? KIND_POINT : third == 'L' ? KIND_POLYLINE : KIND_NONE;
        break;
    case 'C':
        kind = KIND_CIRCLE;
        break;
    case 'A':
        if (third == 'C') {
            kind = KIND_ARC;
        } else if (third == 'T' && fourth == 'D') {
            kind = KIND_ATTDEF;
        } else if (third == 'T' && fourth == 'R') {
            kind = KIND_ATTRIB;
        }
        break;
    case 'T':
        kind = second == 'R' ? KIND_TRACE : second == 'E' ? KIND_TEXT : KIND_NONE;
        break;
    case 'S':
        kind = second == 'O'   ? KIND_SOLID
               : second == 'H' ? KIND_SHAPE
               : second == 'E' ? KIND_SEQEND
                               : KIND_NONE;
        break;
    case 'I':
        kind = KIND_INSERT;
        break;
    case 'E':
        kind = fourth == 'B' || fourth == 'R' ? KIND_ENDBLK : KIND_NONE;
        break;
    case 'V':
        kind = KIND_VERTEX;
        break;
    case 'D':
        kind = KIND_DIMENSION;
        break;
    case '3':
        kind = third == 'L' ? KIND_3DLINE : third == 'F' ? KIND_3DFACE : KIND_NONE;
        break;
    default:
        break;
    }
    const bool textLike = kind == KIND_TEXT || kind == KIND_ATTRIB || kind == KIND_DIMENSION;
    if (textLike && !textFontChosen(translation.options)) {
        // The font question comes once, at the first text-like entity.
        selectTextFont(translation);
    }
    return kind;
}

void readEntity(DxfToTarnTranslation& translation, DxfEntityRecord& record) {
    SourceText& source = translation.shell.sourceText;
    int code = readGroupCode(source);
    if (record.entityKind == KIND_SEQEND || record.entityKind == KIND_VERTEX) {
        resetVertex(record);
    } else {
        resetEntity(record);
    }
    // An entity cut off by the end of the source keeps what was read; the
    // section that holds it ends there.
    while (code != 0 && !sourceHasEnded(translation, "ENDSEC")) {
        readEntityGroup(source, code, record);
        code = readGroupCode(source);
    }
    registerEntityLayer(translation, record);
    resolveEntityLayer(translation, record.layerName, record);
    // The entity's own line type wins over its layer's.
    lineTypeCodeOf(record.lineTypeName, record.lineType);
}

void resetEntity(DxfEntityRecord& record) {
    record.lineTypeName = "X";
    record.elevation = 0.0L;
    record.thickness = 0.0L;
    record.viewNumber = 1;
    record.layerName = "0";
    record.colour = 0;
    record.level = 0;
    record.lineType = 0;
    for (int slot = 1; slot < POINT_SLOTS; ++slot) { // slot 8 keeps its value
        record.pointX[slot] = 0.0L;
        record.pointY[slot] = 0.0L;
        record.pointZ[slot] = 0.0L;
    }
    for (int slot = 1; slot <= AUX_SLOTS; ++slot) {
        record.auxPoint[slot] = 0.0L;
    }
    record.ocsMatrix = identityMatrix();
    record.hasOcs = false;
    resetVertex(record);
    record.group43 = 0.0L;
    record.group51 = 0.0L;
    record.group44 = 0.0L;
    record.group45 = 0.0L;
    record.textValue.clear();
    record.nameValue.clear();
    record.promptValue.clear();
    record.textStyle = "STANDARD";
    record.vertexCounter = 0;
    record.group66 = 0;
    record.group71 = 0;
    record.group72 = 0;
    record.group73 = 0;
    record.group74 = 0;
    record.polylineMode = 0;
    record.polylineFlags = 0;
    record.extrusion = {};

    switch (record.entityKind) {
    case KIND_ARC:
        record.group51 = 360.0L; // a full turn unless an end angle is read
        break;
    case KIND_TEXT:
        record.group41 = 1.0L;
        record.pointX[2] = 1.0L;
        record.pointY[2] = 1.0L;
        break;
    case KIND_SHAPE:
    case KIND_ATTDEF:
    case KIND_ATTRIB:
        record.group41 = 1.0L;
        break;
    case KIND_INSERT:
        record.group70 = 1; // one column and one row
        record.group71 = 1;
        [[fallthrough]];
    case KIND_DIMENSION:
        record.group41 = 1.0L;
        record.group42 = 1.0L;
        record.group43 = 1.0L;
        break;
    default:
        break;
    }
}

void resetVertex(DxfEntityRecord& record) {
    record.pointX[1] = 0.0L;
    record.pointY[1] = 0.0L;
    record.pointZ[1] = 0.0L;
    record.group40 = 0.0L;
    record.group41 = 0.0L;
    record.group42 = 0.0L;
    record.group43 = 0.0L;
    record.group50 = 0.0L;
    record.group70 = 0;
}

void registerEntityLayer(DxfToTarnTranslation& translation, DxfEntityRecord& record) {
    lineTypeCodeOf(record.lineTypeName, record.lineType);
    if (record.layerName == "0") {
        record.level = 0;
        return;
    }
    LayerTable& layers = translation.layers;
    if (layerIndex(layers, record.layerName) != 0) {
        return;
    }
    reportMessage(translation.shell, 25, record.layerName, " ");
    if (layers.count >= MAX_LAYERS) {
        reportMessage(translation.shell, 29, record.layerName, " ");
        return;
    }
    ++layers.count;
    const int k = layers.count;
    LayerEntry& entry = layers.entries[static_cast<std::size_t>(k)];
    entry.name = record.layerName;
    if (record.lineType >= 1) {
        entry.lineTypeName = record.lineTypeName;
        entry.lineTypeCode = record.lineType;
    } else {
        entry.lineTypeName = "CONTINUOUS";
        entry.lineTypeCode = 1;
    }
    entry.colour =
        record.colour != 0 ? colourMagnitude(record.colour) : static_cast<std::int16_t>(k % 16 + 1);
}

void resolveEntityLayer(DxfToTarnTranslation& translation,
                        std::string_view layerName,
                        DxfEntityRecord& record) {
    if (layerName == "0") {
        return; // the writers fall back to layer "0"'s defaults
    }
    const LayerTable& layers = translation.layers;
    const int k = layerIndex(layers, layerName);
    if (k == 0) {
        // Only a full table lacks a layer: level 1 stands in for it.
        if (record.colour == 0) {
            record.colour = UNKNOWN_LAYER_COLOUR;
        }
        if (record.lineType == 0) {
            record.lineType = 1;
        }
        record.level = 1;
        return;
    }
    const LayerEntry& entry = layers.entries[static_cast<std::size_t>(k)];
    if (record.colour == 0) {
        record.colour = entry.colour;
    }
    if (record.lineType == 0) {
        record.lineType = entry.lineTypeCode;
    }
    record.level = static_cast<std::int16_t>(k);
}

void buildOcsTransform(DxfEntityRecord& record) {
    const long double x = record.extrusion[0];
    const long double y = record.extrusion[1];
    const long double z = record.extrusion[2];
    if (isNearZero(x) && isNearZero(y) && (isNearZero(z) || isNearZero(1.0L - z))) {
        return; // in the world XY plane, or no extrusion given
    }
    Matrix3& matrix = record.ocsMatrix;
    matrix.m[2][0] = record.extrusion[0];
    matrix.m[2][1] = record.extrusion[1];
    matrix.m[2][2] = record.extrusion[2];
    arbitraryAxes(matrix);
    // The rows are now the entity's X axis, Y axis and unit normal: an
    // orthonormal matrix of determinant 1, whose adjugate is its inverse.
    // The inverse maps entity coordinates to world coordinates.
    adjugate(matrix);
    record.hasOcs = true;
}

void applyInsertTransform(Float48& x, Float48& y, Float48& z, const DxfEntityRecord& insert) {
    const long double scaledX = value(x) * value(insert.group41);
    const long double scaledY = value(y) * value(insert.group42);
    const long double scaledZ = value(z) * value(insert.group43);
    const long double angle = value(insert.group50) * RADIANS_PER_DEGREE;
    const long double cosine = std::cos(angle);
    const long double sine = std::sin(angle);
    x = cosine * scaledX - sine * scaledY + value(insert.pointX[1]);
    y = sine * scaledX + cosine * scaledY + value(insert.pointY[1]);
    z = scaledZ + value(insert.pointZ[1]);
}

void copyPoint(DxfEntityRecord& record, int destination, int source) {
    record.pointX[destination] = record.pointX[source];
    record.pointY[destination] = record.pointY[source];
    record.pointZ[destination] = record.pointZ[source];
}

} // namespace zentrav
