#include "dxf_writer/dxf_entities.h"

#include "common/geometry.h"
#include "dxf_writer/dxf_groups.h"
#include "dxf_writer/translation.h"
#include "dxf_writer/views.h"

#include <cmath>

namespace zentrav {

namespace {

constexpr long double DEGREES_TO_RADIANS = 0.0174532925L;
constexpr long double TEXT_LINE_SPACING = 1.6L; // text heights from one line to the next
// The text width factor of DXF is the TARN aspect over this value. It is
// taken at the precision of a stored aspect, so that an aspect of 0.93 gives
// the factor 1 exactly and no group 41.
const long double ASPECT_OF_UNIT_WIDTH = static_cast<long double>(Float48(0.93L));

constexpr int CLOSED_POLYLINE = -2; // lineType of a closed polyline

bool isRelease10(const TarnToDxfTranslation& translation) {
    return translation.options.dxfVersion == 'D';
}

void writeLayer(TextWriter& file, const TarnEntity& entity) {
    writeTextGroup(file, 8, entity.layerName);
}

void writeLineType(TextWriter& file, const TarnEntity& entity) {
    writeTextGroup(file, 6, entity.lineTypeName);
}

void writeColour(TextWriter& file, const TarnEntity& entity) {
    writeIntGroup(file, 62, entity.colour);
}

void writePoint(const TarnToDxfTranslation& translation,
                TextWriter& file,
                int k,
                const TarnEntity& entity,
                int slot) {
    writePointGroups(translation, file, k, value(entity.x[slot]), value(entity.y[slot]),
                     value(entity.z[slot]));
}

// Pascal-string replacement of one character: the insertion is cut at the
// text's limit before the replaced bytes are removed.
void replaceAt(std::string& text,
               std::size_t position,
               std::string_view code,
               std::size_t removed) {
    text.insert(position, code);
    if (text.size() > MAX_TEXT) {
        text.resize(MAX_TEXT);
    }
    const std::size_t start = position + code.size();
    if (start < text.size()) {
        text.erase(start, removed);
    }
}

void replaceEvery(std::string& text, char sign, std::string_view code, std::size_t removed) {
    std::size_t position = text.find(sign);
    while (position != std::string::npos) {
        replaceAt(text, position, code, removed);
        position = text.find(sign);
    }
}

} // namespace

void writeDxfLine(TarnToDxfTranslation& translation,
                  TextWriter& file,
                  const TarnEntity& entity,
                  int lineKind) {
    const bool is3dLine = translation.options.dxfVersion == 'C' && lineKind == LINE_KIND_3D &&
                          value(entity.z[1]) != value(entity.z[2]);
    writeTextGroup(file, 0, is3dLine ? "3DLINE" : "LINE");
    writeLayer(file, entity);
    writeLineType(file, entity);
    if (!is3dLine) {
        writeElevation(translation, file, value(entity.z[1]));
    }
    writeColour(file, entity);
    if (is3dLine) {
        writePointGroups3d(file, 0, value(entity.x[1]), value(entity.y[1]), value(entity.z[1]));
        writePointGroups3d(file, 1, value(entity.x[2]), value(entity.y[2]), value(entity.z[2]));
    } else {
        writePoint(translation, file, 0, entity, 1);
        writePoint(translation, file, 1, entity, 2);
    }
}

void writeDxfPoint(TarnToDxfTranslation& translation, TextWriter& file, const TarnEntity& entity) {
    writeTextGroup(file, 0, "POINT");
    writeLayer(file, entity);
    writeElevation(translation, file, value(entity.z[1]));
    writeColour(file, entity);
    writePoint(translation, file, 0, entity, 1);
}

void writeDxfCircleOrArc(TarnToDxfTranslation& translation, TextWriter& file, const TarnEntity& entity) {
    writeTextGroup(file, 0, entity.code == CODE_CIRCLE ? "CIRCLE" : "ARC");
    writeLayer(file, entity);
    writeLineType(file, entity);
    writeElevation(translation, file, value(entity.z[1]));
    writeColour(file, entity);
    writePoint(translation, file, 0, entity, 1);
    writeRealGroup(file, 40, value(entity.x[2]));
    if (entity.code > CODE_CIRCLE) {
        writeRealGroup(file, 50, value(entity.y[2]));
        writeRealGroup(file, 51, value(entity.z[2]));
    }
}

void writeDxfText(TarnToDxfTranslation& translation, TextWriter& file, const TarnEntity& entity) {
    if (entity.count < 0) {
        return;
    }
    const int lastLine = std::min<int>(entity.count, TEXT_LINES - 1);
    const long double widthFactor = value(entity.w[1]) / ASPECT_OF_UNIT_WIDTH;
    const long double angle = value(entity.w[2]);
    const long double radians = angle * DEGREES_TO_RADIANS;
    const long double height = value(entity.z[1]);
    const long double depth = value(entity.z[2]);
    const bool inEntityCoordinates = classifyViewForEcs(translation, entity.viewIndex);
    for (int i = 0; i <= lastLine; ++i) {
        writeTextGroup(file, 0, "TEXT");
        writeLayer(file, entity);
        writeLineType(file, entity);
        writeColour(file, entity);
        writeElevation(translation, file, depth);
        const long double offset = static_cast<long double>(i) * TEXT_LINE_SPACING * height;
        const long double x = value(entity.x[1]) + offset * std::sin(radians);
        const long double y = value(entity.y[1]) - offset * std::cos(radians);
        writePointGroups(translation, file, 0, x, y, depth);
        writeRealGroup(file, 40, height);
        if (!isNearZero(angle)) {
            writeRealGroup(file, 50, angle);
        }
        if (widthFactor != 1.0L) {
            writeRealGroup(file, 41, widthFactor);
        }
        std::string line = entity.text[static_cast<std::size_t>(i)];
        convertSpecialCharacters(line);
        writeLongTextGroup(file, 1, line);
        if (inEntityCoordinates) {
            writeExtrusion(translation, file, entity.viewIndex);
        }
    }
}

void writeDxfSolid(TarnToDxfTranslation& translation, TextWriter& file, const TarnEntity& entity) {
    writeTextGroup(file, 0, "SOLID");
    writeLayer(file, entity);
    writeLineType(file, entity);
    writeColour(file, entity);
    writeElevation(translation, file, value(entity.z[1]));
    for (int i = 1; i <= 4; ++i) {
        writePoint(translation, file, i - 1, entity, i);
    }
    if (classifyViewForEcs(translation, entity.viewIndex)) {
        writeExtrusion(translation, file, entity.viewIndex);
    }
}

void writeDxfPolylineHeader(TarnToDxfTranslation& translation,
                            TextWriter& file,
                            const TarnEntity& entity) {
    writeTextGroup(file, 0, "POLYLINE");
    writeLayer(file, entity);
    const bool closed = entity.lineType == CLOSED_POLYLINE;
    if (isRelease10(translation)) {
        // Every polyline of a Release 10 file is a 3D polyline (8), closed (1) or not.
        writeIntGroup(file, 70, closed ? 9 : 8);
    } else if (closed) {
        writeIntGroup(file, 70, 1);
    }
    writeLineType(file, entity);
    writeElevation(translation, file, value(entity.z[1]));
    writeColour(file, entity);
    writeIntGroup(file, 66, 1);
}

void writeDxfVertex(TarnToDxfTranslation& translation, TextWriter& file, const TarnEntity& entity) {
    writeTextGroup(file, 0, "VERTEX");
    writeLayer(file, entity);
    if (isRelease10(translation)) {
        writeIntGroup(file, 70, 32); // a vertex of a 3D polyline
    }
    writePoint(translation, file, 0, entity, 1);
}

void writeDxfLastVertex(TarnToDxfTranslation& translation, TextWriter& file, const TarnEntity& entity) {
    writeTextGroup(file, 0, "VERTEX");
    writeLayer(file, entity);
    if (isRelease10(translation)) {
        writeIntGroup(file, 70, 32);
    }
    writePoint(translation, file, 0, entity, 2);
    writeTextGroup(file, 0, "SEQEND");
    writeLayer(file, entity);
}

void writeDxfInsert(TarnToDxfTranslation& translation,
                    const TarnEntity& entity,
                    std::string_view blockName) {
    TextWriter& file = translation.shell.targetText;
    writeTextGroup(file, 0, "INSERT");
    writeLayer(file, entity);
    writeColour(file, entity);
    writeTextGroup(file, 2, blockName);
    writePointGroups(translation, file, 0, 0.0L, 0.0L, 0.0L);
    if (classifyViewForEcs(translation, entity.viewIndex)) {
        writeExtrusion(translation, file, entity.viewIndex);
    }
}

void convertSpecialCharacters(std::string& text) {
    if (text.size() > MAX_TEXT) {
        text.resize(MAX_TEXT);
    }
    replaceEvery(text, '\xF8', "%%127", 1); // degree sign
    replaceEvery(text, '\xF1', "%%128", 1); // plus-minus sign
    replaceEvery(text, '\xAE', "%%129", 2); // diameter sign, the pair 0xAE 0xAF
}

void copyEntityPoint(TarnEntity& entity, int dst, int src) {
    entity.x[dst] = entity.x[src];
    entity.y[dst] = entity.y[src];
    entity.z[dst] = entity.z[src];
}

} // namespace zentrav
