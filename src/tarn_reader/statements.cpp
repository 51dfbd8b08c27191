#include "tarn_reader/statements.h"

#include "common/readers.h"
#include "dxf_writer/dxf_entities.h"
#include "dxf_writer/dxf_sections.h"
#include "dxf_writer/translation.h"
#include "dxf_writer/views.h"
#include "shell/messages.h"
#include "tarn_reader/arrays.h"
#include "tarn_reader/entity_parser.h"
#include "tarn_reader/spline_question.h"

#include <string>

namespace zentrav {

namespace {

constexpr std::size_t MAX_TYPE_CODE = 4; // characters kept of a spline type code

char upperCase(char character) {
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A')
                                                : character;
}

std::int16_t readShort(SourceText& source) {
    // readInteger keeps to the signed 16-bit range.
    return static_cast<std::int16_t>(readInteger(source));
}

// A real into target; its read status into status when one is given.
void readRealInto(SourceText& source, Float48& target, std::int16_t* status = nullptr) {
    const RealField field = readReal(source);
    target = field.value;
    if (status != nullptr) {
        *status = static_cast<std::int16_t>(field.status);
    }
}

// colour, level, line type, group, member and pen, the tail every entity
// statement of this module ends with (the line width comes after it where
// a statement has one).
void readAttributeTail(SourceText& source, TarnEntity& entity) {
    entity.colour = readShort(source);
    entity.level = readShort(source);
    entity.lineType = readShort(source);
    entity.groupNumber = readShort(source);
    entity.memberNumber = readShort(source);
    entity.pen = readShort(source);
}

// The spline type code: the first character that is not a blank and the
// ones after it up to a "," or the end of the line; the first is always
// taken, even a ",". Returns how many characters were read; at most 4 are
// kept.
std::size_t readTypeCode(SourceText& source, std::string& typeCode) {
    typeCode.clear();
    char character = ' ';
    while (character == ' ' && !source.eoln()) {
        character = upperCase(source.read());
    }
    if (character == ' ') {
        return 0; // the line ended first
    }
    std::size_t counted = 0;
    for (;;) {
        if (typeCode.size() < MAX_TYPE_CODE) {
            typeCode.push_back(character);
        }
        ++counted;
        if (source.eoln()) {
            break;
        }
        character = upperCase(source.read());
        if (character == ',') {
            break;
        }
    }
    return counted;
}

bool isSplineTypeCode(const std::string& typeCode, std::size_t counted) {
    return counted <= MAX_TYPE_CODE && typeCode.size() >= 2 &&
           (typeCode[0] == 'P' || typeCode[0] == 'C') && (typeCode[1] == '2' || typeCode[1] == '3');
}

} // namespace

void readViewStatement(TarnToDxfTranslation& translation) {
    SourceText& source = translation.shell.sourceText;
    const int number = readInteger(source);
    if (findView(translation, number) == 0) {
        if (translation.viewCount < MAX_VIEWS) {
            ++translation.viewCount;
            ViewEntry& entry =
                translation.viewTable[static_cast<std::size_t>(translation.viewCount)];
            entry = ViewEntry{};
            entry.number = static_cast<std::int16_t>(number);
            entry.ecsStatus = ECS_UNCLASSIFIED;
            entry.ecsAngle = Float48{};
            // Row by row, m11, m12, m13, m21, ... m33; a missing or bad
            // element reads as 0.
            for (auto& row : entry.matrix.m) {
                for (Float48& element : row) {
                    element = readReal(source).value;
                }
            }
        } else {
            reportMessage(translation.shell, 11, std::to_string(number), " ");
        }
    }
    source.skipLine();
}

void readPolygonStatement(TarnToDxfTranslation& translation, TarnEntity& entity) {
    SourceText& source = translation.shell.sourceText;
    if (entity.code == CODE_POLYGON || entity.code == CODE_VPOLYGON) {
        entity.n[2] = readShort(source); // fill code
        entity.n[3] = readShort(source); // a colour, kept
    }
    entity.n[1] = readShort(source); // number of points
    readArrayNameField(translation, entity.arrayName, entity.code);
    if (entity.code == CODE_VPOLYGON) {
        readRealInto(source, entity.w[1], &entity.count); // depth
        entity.view = readShort(source);
    } else if (entity.code == CODE_POLYLINE) {
        readRealInto(source, entity.w[1], &entity.count); // kept
        entity.n[2] = readShort(source);
        entity.n[3] = readShort(source);
        entity.n[4] = readShort(source);
    }
    readAttributeTail(source, entity);
    if (entity.code == CODE_POLYLINE) {
        entity.lineWidth = readShort(source);
    }
    normaliseAttributes(translation, entity);
    source.skipLine();
}

void readSplineStatement(TarnToDxfTranslation& translation, TarnEntity& entity) {
    if (translation.options.splineSegments == 0) {
        askSplineSegments(translation);
    }
    SourceText& source = translation.shell.sourceText;
    const std::size_t counted = readTypeCode(source, entity.typeCode);
    if (!isSplineTypeCode(entity.typeCode, counted)) {
        reportMessage(translation.shell, 8, " ", " ");
        entity.typeCode = "C3";
    }
    entity.flag = entity.typeCode[0] != 'C';
    readArrayNameField(translation, entity.arrayName, CODE_SPLINE);
    entity.count = readShort(source);
    if (entity.typeCode[1] == '2') {
        readRealInto(source, entity.w[1]); // depth in the view
        entity.view = readShort(source);
    }
    readAttributeTail(source, entity);
    entity.lineWidth = readShort(source);
    normaliseAttributes(translation, entity);
    source.skipLine();
}

void readLeaderStatement(TarnToDxfTranslation& translation, TarnEntity& entity) {
    SourceText& source = translation.shell.sourceText;
    readRealInto(source, entity.x[1], &entity.count);
    readRealInto(source, entity.y[1], &entity.count);
    readRealInto(source, entity.x[2], &entity.count);
    readRealInto(source, entity.y[2], &entity.count);
    readRealInto(source, entity.w[2], &entity.count);
    entity.n[1] = readShort(source); // kept
    entity.view = readShort(source);
    readAttributeTail(source, entity);
    normaliseAttributes(translation, entity);
    ++translation.writer.blockCounter;
    entity.w[2] = static_cast<long double>(entity.w[2]) * LEADER_BARB_FACTOR;
    source.skipLine();
}

void translateViewPlaneLine(TarnToDxfTranslation& translation, TarnEntity& entity, int mode) {
    SourceText& source = translation.shell.sourceText;
    readRealInto(source, entity.x[1]);
    readRealInto(source, entity.y[1]);
    readRealInto(source, entity.x[2]);
    readRealInto(source, entity.y[2]);
    entity.view = readShort(source);
    readAttributeTail(source, entity);
    source.skipLine();
    normaliseAttributes(translation, entity);

    // A view-dependent line, tested like text: the option for view text
    // decides, not the one for drawing entities.
    if (!viewAllowsOutput(translation, entity.viewIndex, translation.options.translateViewText)) {
        return;
    }
    entity.z[1] = Float48{};
    entity.z[2] = Float48{};
    viewToWorld(translation, entity.x[1], entity.y[1], entity.z[1], entity.viewIndex);
    viewToWorld(translation, entity.x[2], entity.y[2], entity.z[2], entity.viewIndex);
    if (mode == 0) {
        extendExtents(translation, entity.x[1], entity.y[1]);
        extendExtents(translation, entity.x[2], entity.y[2]);
    } else if (mode == 1 || mode == 3) {
        writeDxfLine(translation, translation.shell.targetText, entity, LINE_KIND_PLANE);
    }
}

void readConicStatement(TarnToDxfTranslation& translation, TarnEntity& entity) {
    SourceText& source = translation.shell.sourceText;
    for (int i = 1; i <= 6; ++i) {
        readRealInto(source, entity.w[i]);
    }
    readRealInto(source, entity.x[5]);
    readRealInto(source, entity.y[5]);
    readRealInto(source, entity.x[6]);
    readRealInto(source, entity.y[6]);
    readRealInto(source, entity.z[3]);
    entity.z[1] = entity.z[3];
    entity.view = readShort(source);
    readAttributeTail(source, entity);
    entity.lineWidth = readShort(source);
    source.skipLine();
    normaliseAttributes(translation, entity);
}

} // namespace zentrav
