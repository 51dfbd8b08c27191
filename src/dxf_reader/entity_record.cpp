#include "dxf_reader/entity_record.h"

#include "dxf_reader/dxf_groups.h"
#include "dxf_reader/later_releases.h"
#include "dxf_reader/tables_import.h"
#include "dxf_reader/text_encoding.h"
#include "shell/messages.h"
#include "tarn_writer/tarn_writers.h"
#include "tarn_writer/text_fonts.h"
#include "tarn_writer/translation.h"

#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

namespace zentrav {

namespace {

constexpr std::int16_t UNKNOWN_LAYER_COLOUR = 15; // entities of a layer the full table lacks

// The justifications of a text: horizontal (group 72) and vertical.
constexpr int JUSTIFY_CENTRE = 1;
constexpr int JUSTIFY_RIGHT = 2;
constexpr int JUSTIFY_ALIGNED = 3;
constexpr int JUSTIFY_MIDDLE = 4;
constexpr int JUSTIFY_FIT = 5;
constexpr int JUSTIFY_VERTICAL_MIDDLE = 2;
constexpr int JUSTIFY_TOP = 3;
// The width of a character of text for each unit of its height, as the
// TARN-to-DXF direction measures a TARN text's extents.
constexpr long double TEXT_CHARACTER_WIDTH = 0.65L;

// Character number position (from 1) of name, or a blank past its end.
char letterAt(std::string_view name, std::size_t position) {
    return position <= name.size() ? name[position - 1] : ' ';
}

// The index (1 to count) of the layer named name, 0 when the table lacks
// it: the first entry of that name, tried first where the table's places
// say it was found last.
int layerIndex(LayerTable& layers, std::string_view name) {
    std::int16_t& guess = layers.places.index[LayerPlaces::placeOf(name)];
    if (guess >= 1 && guess <= layers.count &&
        sameName(layers.entries[static_cast<std::size_t>(guess)].name, name)) {
        return guess;
    }
    for (int k = 1; k <= layers.count; ++k) {
        if (sameName(layers.entries[static_cast<std::size_t>(k)].name, name)) {
            guess = static_cast<std::int16_t>(k);
            return k;
        }
    }
    return 0;
}

// registerEntityLayer, giving the index of the record's layer: 0 for layer
// "0" and for a layer the full table could not take.
int registerLayer(DxfToTarnTranslation& translation, DxfEntityRecord& record) {
    lineTypeCodeOf(record.lineTypeName, record.lineType);
    if (record.layerName == "0") {
        record.level = 0;
        return 0;
    }
    LayerTable& layers = translation.layers;
    const int found = layerIndex(layers, record.layerName);
    if (found != 0) {
        return found;
    }
    reportMessage(translation.shell, 25, record.layerName, " ");
    if (layers.count >= MAX_LAYERS) {
        reportMessage(translation.shell, 29, record.layerName, " ");
        return 0;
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
    return k;
}

// resolveEntityLayer for a layer other than "0" whose index k is known (0:
// the table lacks it).
void resolveLayer(const LayerTable& layers, int k, DxfEntityRecord& record) {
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

// One group of an entity, the code in hand: its value stored where the
// code says, or skipped for a code the record has no place for.
void readEntityGroup(SourceText& source,
                     TextEncoding& encoding,
                     int code,
                     DxfEntityRecord& record) {
    if (code >= 10 && code <= 16) {
        record.pointX[code - 9] = readStoredReal(source);
        return;
    }
    if (code >= 20 && code <= 26) {
        record.pointY[code - 19] = readStoredReal(source);
        return;
    }
    if (code >= 30 && code <= 36) {
        record.pointZ[code - 29] = readStoredReal(source);
        return;
    }
    switch (code) {
    case 1: // in the drawing's code page, then as code page 437
        readRawTextInto(source, TEXT_SOURCE_BYTES, record.textValue);
        decodeText(encoding, record.textValue);
        break;
    case 2:
        readRawTextInto(source, LONG_TEXT, record.nameValue);
        break;
    case 3:
        readRawTextInto(source, SHORT_TEXT, record.promptValue);
        break;
    case 6:
        readRawTextInto(source, SHORT_TEXT, record.lineTypeName);
        break;
    case 7:
        readRawTextInto(source, SHORT_TEXT, record.textStyle);
        break;
    case 8:
        readRawTextInto(source, SHORT_TEXT, record.layerName);
        break;
    case 38:
        record.elevation = readStoredReal(source);
        break;
    case 39:
        record.thickness = readStoredReal(source);
        break;
    case 40:
        record.group40 = readStoredReal(source);
        break;
    case 41:
        record.group41 = readStoredReal(source);
        break;
    case 42:
        record.group42 = readStoredReal(source);
        break;
    case 43:
        record.group43 = readStoredReal(source);
        break;
    case 44:
        record.group44 = readStoredReal(source);
        break;
    case 45:
        record.group45 = readStoredReal(source);
        break;
    case 50:
        record.group50 = readStoredReal(source);
        break;
    case 51:
        record.group51 = readStoredReal(source);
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
        record.extrusion[0] = readStoredReal(source);
        break;
    case 220:
        record.extrusion[1] = readStoredReal(source);
        break;
    case 230:
        record.extrusion[2] = readStoredReal(source);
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
    const DxfEntityKind kind = entityKindOfName(name);
    askFontForKind(translation, kind);
    return kind;
}

DxfEntityKind entityKindOfName(std::string_view name) {
    if (isLeftOutEntityName(name)) {
        return KIND_NONE; // its letters would make it a kind it is not
    }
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
    return kind;
}

void askFontForKind(DxfToTarnTranslation& translation, DxfEntityKind kind) {
    const bool textLike = kind == KIND_TEXT || kind == KIND_ATTRIB || kind == KIND_DIMENSION;
    if (textLike && !textFontChosen(translation.options)) {
        // The font question comes once, at the first text-like entity.
        selectTextFont(translation);
    }
}

void takeAttributeDefinitionText(DxfToTarnTranslation& translation, DxfEntityRecord& record) {
    if (record.textValue.find_first_not_of(' ') == std::string::npos) {
        record.textValue = record.nameValue; // the tag's bytes, as the source holds them
        decodeText(translation.textEncoding, record.textValue);
    }
    if (!textFontChosen(translation.options)) {
        selectTextFont(translation);
    }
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
    // section that holds it ends there. Only the source's end can end the
    // translation's source while the groups are read: it is watched in the
    // loop, the translation's flag once before it.
    if (!translation.sourceEnded) {
        TextEncoding& encoding = translation.textEncoding;
        while (code != 0) {
            if (source.eof()) {
                reportSourceEnd(translation, "ENDSEC");
                break;
            }
            readEntityGroup(source, encoding, code, record);
            code = readGroupCode(source);
        }
    }
    // The layer is looked up once; the entity's own line type, taken while
    // registering, wins over its layer's.
    const int layer = registerLayer(translation, record);
    if (record.layerName != "0") {
        resolveLayer(translation.layers, layer, record);
    }
}

namespace {

// text made the default text, its storage kept; no copy when it already
// holds it (a name the entity did not give). The default's length is known
// here, so the comparison is a few instructions.
template <std::size_t SIZE>
inline void resetText(std::string& text, const char (&defaultText)[SIZE]) {
    constexpr std::size_t length = SIZE - 1;
    if (text.size() != length || std::memcmp(text.data(), defaultText, length) != 0) {
        text.assign(defaultText, length);
    }
}

// The values restored from fresh through the library's memcpy: its vector
// loop moves the record's 464 bytes in less time than the start-up of the
// string move the compiler makes of a copy whose length it knows, so the
// length is hidden from it.
static_assert(std::is_trivially_copyable_v<DxfEntityValues>);
void copyFreshValues(DxfEntityValues& values, const DxfEntityValues& fresh) {
    std::size_t length = sizeof(DxfEntityValues);
    asm("" : "+r"(length)); // NOLINT: an empty statement that only hides the length
    std::memcpy(&values, &fresh, length);
}

} // namespace

void resetEntity(DxfEntityRecord& record) {
    // Fresh values hold every default (their reals already rounded), so one
    // copy resets all but the texts, and each text takes its default only
    // when it differs; the kind, the mesh position and the working slot 8
    // outlive the entity.
    static const DxfEntityValues fresh{};
    static const Float48 one = 1.0L;
    static const Float48 fullTurn = 360.0L;
    const DxfEntityKind kind = record.entityKind;
    const std::int16_t meshRow = record.meshRow;
    const std::int16_t meshColumn = record.meshColumn;
    const Float48 workingX = record.pointX[POINT_SLOTS];
    const Float48 workingY = record.pointY[POINT_SLOTS];
    const Float48 workingZ = record.pointZ[POINT_SLOTS];
    copyFreshValues(record, fresh);
    resetText(record.layerName, "0");
    resetText(record.lineTypeName, "X");
    record.promptValue.clear();
    resetText(record.textStyle, "STANDARD");
    record.nameValue.clear();
    record.textValue.clear();
    record.entityKind = kind;
    record.meshRow = meshRow;
    record.meshColumn = meshColumn;
    record.pointX[POINT_SLOTS] = workingX;
    record.pointY[POINT_SLOTS] = workingY;
    record.pointZ[POINT_SLOTS] = workingZ;

    switch (record.entityKind) {
    case KIND_ARC:
        record.group51 = fullTurn; // a full turn unless an end angle is read
        break;
    case KIND_TEXT:
        record.group41 = one;
        record.pointX[2] = one;
        record.pointY[2] = one;
        break;
    case KIND_SHAPE:
    case KIND_ATTDEF:
    case KIND_ATTRIB:
        record.group41 = one;
        break;
    case KIND_INSERT:
        record.group70 = 1; // one column and one row
        record.group71 = 1;
        [[fallthrough]];
    case KIND_DIMENSION:
        record.group41 = one;
        record.group42 = one;
        record.group43 = one;
        break;
    default:
        break;
    }
}

void resetVertex(DxfEntityRecord& record) {
    record.pointX[1] = Float48();
    record.pointY[1] = Float48();
    record.pointZ[1] = Float48();
    record.group40 = Float48();
    record.group41 = Float48();
    record.group42 = Float48();
    record.group43 = Float48();
    record.group50 = Float48();
    record.group70 = 0;
}

void registerEntityLayer(DxfToTarnTranslation& translation, DxfEntityRecord& record) {
    registerLayer(translation, record);
}

void resolveEntityLayer(DxfToTarnTranslation& translation,
                        std::string_view layerName,
                        DxfEntityRecord& record) {
    if (layerName == "0") {
        return; // the writers fall back to layer "0"'s defaults
    }
    resolveLayer(translation.layers, layerIndex(translation.layers, layerName), record);
}

void placeJustifiedText(DxfEntityRecord& record) {
    // Horizontal justification (group 72) and vertical (group 73 of a TEXT,
    // 74 of an ATTRIB or ATTDEF, whose 73 is the field length).
    const int horizontal = record.group72;
    const int vertical = record.entityKind == KIND_TEXT ? record.group73 : record.group74;
    long double along = 0.0L;  // share of the width before the alignment point
    long double across = 0.0L; // share of the height below it
    switch (horizontal) {
    case JUSTIFY_CENTRE:
        along = 0.5L;
        break;
    case JUSTIFY_RIGHT:
        along = 1.0L;
        break;
    case JUSTIFY_MIDDLE:
        along = 0.5L;
        across = 0.5L; // centred both ways, whatever the vertical setting
        break;
    case JUSTIFY_ALIGNED:
    case JUSTIFY_FIT:
        return; // both points are ends of the base line
    default:
        break;
    }
    if (horizontal != JUSTIFY_MIDDLE) {
        if (vertical == JUSTIFY_VERTICAL_MIDDLE) {
            across = 0.5L;
        } else if (vertical == JUSTIFY_TOP) {
            across = 1.0L;
        }
    }
    if ((along == 0.0L && across == 0.0L) ||
        !isNearZero(value(record.pointX[1]) - value(record.pointX[2])) ||
        !isNearZero(value(record.pointY[1]) - value(record.pointY[2]))) {
        return;
    }
    std::string text = record.textValue;
    const std::size_t end = text.find_last_not_of(' ');
    text.resize(end == std::string::npos ? 0 : end + 1);
    convertText(text); // the characters the TARN text will hold
    const long double height = record.group40;
    const long double width = TEXT_CHARACTER_WIDTH * height * value(record.group41) *
                              static_cast<long double>(text.size());
    const long double angle = value(record.group50) * RADIANS_PER_DEGREE;
    const long double back = along * width;
    const long double down = across * height;
    record.pointX[1] = value(record.pointX[2]) - back * std::cos(angle) + down * std::sin(angle);
    record.pointY[1] = value(record.pointY[2]) - back * std::sin(angle) - down * std::cos(angle);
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
    InsertTurn turn;
    applyInsertTransform(x, y, z, insert, turn);
}

void applyInsertTransform(
    Float48& x, Float48& y, Float48& z, const DxfEntityRecord& insert, InsertTurn& turn) {
    const long double scaledX = value(x) * value(insert.group41);
    const long double scaledY = value(y) * value(insert.group42);
    const long double scaledZ = value(z) * value(insert.group43);
    const long double angle = value(insert.group50) * RADIANS_PER_DEGREE;
    if (!turn.known || turn.angle != angle) {
        turn.known = true;
        turn.angle = angle;
        turn.cosine = std::cos(angle);
        turn.sine = std::sin(angle);
    }
    const long double cosine = turn.cosine;
    const long double sine = turn.sine;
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
