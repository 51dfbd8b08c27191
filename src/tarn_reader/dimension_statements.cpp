#include "tarn_reader/dimension_statements.h"

#include "common/geometry.h"
#include "common/readers.h"
#include "dxf_writer/dimensions.h"
#include "dxf_writer/dxf_entities.h"
#include "dxf_writer/dxf_groups.h"
#include "dxf_writer/dxf_sections.h"
#include "dxf_writer/translation.h"
#include "dxf_writer/views.h"
#include "shell/messages.h"
#include "tarn_records/array_file.h"
#include "tarn_reader/arrays.h"
#include "tarn_reader/entity_parser.h"
#include "tarn_reader/passes.h"
#include "tarn_reader/statement_fields.h"
#include "tarn_reader/statements.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace zentrav {

namespace {

using statement_fields::readShort;

constexpr int MESSAGE_ARRAY_NOT_FOUND = 2; // "Array (" name ") not found for " kind
constexpr std::int16_t DIMENSION_READ_AS_LINEAR = 54;
constexpr long double TOLERANCE_RISE = 0.8L; // text heights from the value's base line
constexpr long double QUARTER_TURN = 90.0L;  // degrees
constexpr int TOLERANCE_TEXT_LAST_LINE = 2;  // a value and its two tolerances

SourceText& sourceOf(TarnToDxfTranslation& translation) {
    return translation.shell.sourceText;
}

// The width of text line 0: aspect x characters x height.
long double firstLineWidth(const TarnEntity& text) {
    return value(text.w[1]) * static_cast<long double>(text.text[0].size()) * value(text.z[1]);
}

// The text part that ends GENDIM and LABEL: a whole TEXT statement without
// its keyword, read into a record of its own; it ends the statement.
TarnEntity readTextPart(TarnToDxfTranslation& translation) {
    TarnEntity text;
    clearTarnEntity(text);
    text.code = CODE_TEXT;
    parseEntityStatement(translation, text);
    return text;
}

// The statement's record takes the attributes of its text part.
void takeTextAttributes(TarnEntity& entity, const TarnEntity& text) {
    entity.layerName = text.layerName;
    entity.lineTypeName = text.lineTypeName;
    entity.view = text.view;
    entity.viewIndex = text.viewIndex;
    entity.colour = text.colour;
    entity.level = text.level;
    entity.lineType = text.lineType;
    entity.groupNumber = text.groupNumber;
    entity.memberNumber = text.memberNumber;
    entity.pen = text.pen;
    entity.lineWidth = text.lineWidth;
}

std::string blockName(std::string_view kind, std::int32_t number) {
    return std::string(kind) + std::to_string(number);
}

// The head of a block definition in DIM_BLK.TMP: 0 BLOCK, the layer, the
// name and the flags (in the order the block kind has them), the base point
// at the origin, with its z when the view is written in an entity
// coordinate system.
void writeBlockHead(TarnToDxfTranslation& translation,
                    const TarnEntity& entity,
                    std::string_view name,
                    int flags,
                    bool flagsFirst) {
    TextWriter& file = translation.dimBlocksFile;
    writeTextGroup(file, 0, "BLOCK");
    writeTextGroup(file, 8, entity.layerName);
    if (flagsFirst) {
        writeIntGroup(file, 70, flags);
        writeTextGroup(file, 2, name);
    } else {
        writeTextGroup(file, 2, name);
        writeIntGroup(file, 70, flags);
    }
    writeRealGroup(file, 10, 0.0L);
    writeRealGroup(file, 20, 0.0L);
    if (classifyViewForEcs(translation, entity.viewIndex)) {
        writeRealGroup(file, 30, 0.0L);
    }
}

// A text of a dimension as one writeDxfText call: into the block file
// without extrusion in mode 0, into the target in modes 1 and 2.
void writeTextOf(TarnToDxfTranslation& translation, TarnEntity text, int mode) {
    if (mode == PASS_FIRST) {
        text.viewIndex = 0;
        writeDxfText(translation, translation.dimBlocksFile, text);
    } else if (mode == PASS_ALL || mode == PASS_TEXT) {
        writeDxfText(translation, translation.shell.targetText, text);
    }
}

// The hatch count given in the array-name field: the field as a decimal
// integer (blanks after the digits allowed), 0 when it is not one.
std::int16_t countFromName(std::string_view name) {
    const std::size_t end = name.find_last_not_of(' ');
    const std::string_view digits = name.substr(0, end == std::string_view::npos ? 0 : end + 1);
    long count = 0;
    for (const char character : digits) {
        if (character < '0' || character > '9') {
            return 0;
        }
        count = count * 10 + (character - '0');
        if (count > INT16_MAX) {
            return 0;
        }
    }
    return static_cast<std::int16_t>(count);
}

bool startsWithDigit(std::string_view name) {
    return !name.empty() && name.front() >= '0' && name.front() <= '9';
}

} // namespace

void writeDimensionText(TarnToDxfTranslation& translation, const TarnEntity& text, int mode) {
    TarnEntity copy = text;
    if (copy.count != TOLERANCE_TEXT_LAST_LINE) {
        writeTextOf(translation, copy, mode);
        return;
    }
    TarnEntity valueLine = copy;
    valueLine.count = 0;
    writeTextOf(translation, valueLine, mode);

    // The tolerances start at the end of the value's line, 0.8 heights above
    // its base line. With no width (aspect or height 0) that end is the
    // start, and they stand straight up from it.
    const long double width = firstLineWidth(copy);
    const long double rise = TOLERANCE_RISE * value(copy.z[1]);
    long double direction = 0.0L;
    if (!copy.text[0].empty()) {
        direction = width == 0.0L ? QUARTER_TURN * RADIANS_PER_DEGREE : std::atan(rise / width);
    }
    direction += value(copy.w[2]) * RADIANS_PER_DEGREE;
    const long double distance = hypot(rise, width);
    copy.x[1] = value(copy.x[1]) + distance * std::cos(direction);
    copy.y[1] = value(copy.y[1]) + distance * std::sin(direction);
    copy.text[0] = copy.text[1];
    copy.text[1] = copy.text[2];
    copy.text[2].clear();
    copy.count = 1;
    writeTextOf(translation, copy, mode);
}

void translateGendimStatement(TarnToDxfTranslation& translation, TarnEntity& dimension, int mode) {
    SourceText& source = sourceOf(translation);
    for (int i = 1; i <= 4; ++i) {
        dimension.n[i] = readShort(source);
    }
    readArrayNameField(translation, dimension.arrayName, CODE_GENDIM);
    dimension.n[5] = readShort(source);
    if (dimension.n[1] == DIMENSION_READ_AS_LINEAR) {
        dimension.n[1] = DIMENSION_LINEAR;
    }
    TarnEntity text = readTextPart(translation);

    if (viewAllowsOutput(translation, text.viewIndex, translation.options.translateViewText)) {
        DxfWriterState& writer = translation.writer;
        ++writer.blockCounter;
        if (dimension.n[1] >= DIMENSION_LINEAR && dimension.n[1] <= DIMENSION_ANGULAR &&
            translation.dimensionEntities) {
            dimension.text[0] = blockName("*D", writer.dimensionBlockCounter);
            ++writer.dimensionBlockCounter;
        } else {
            dimension.flag = false;
            if (translation.dimBlocksOpen) {
                dimension.text[0] = blockName("DIM", writer.blockCounter);
            }
        }

        if (mode == PASS_FIRST) {
            measureTextExtents(translation, text);
            if (translation.dimBlocksOpen) {
                TarnEntity placed = text;
                placeTextForOutput(translation, placed);
                writeBlockHead(translation, placed, dimension.text[0], dimension.flag ? 1 : 0,
                               false);
                writeDimensionText(translation, placed, PASS_FIRST);
            }
        } else if (mode == PASS_ALL || mode == PASS_TEXT) {
            if (translation.dimBlocksOpen) {
                // The middle of the first line's base line, in the plane of
                // the text's view.
                const long double half = 0.5L * firstLineWidth(text);
                const long double angle = value(text.w[2]) * RADIANS_PER_DEGREE;
                dimension.x[6] = value(text.x[1]) + half * std::cos(angle);
                dimension.y[6] = value(text.y[1]) + half * std::sin(angle);
                if (!dimension.flag) {
                    writeDxfInsert(translation, text, dimension.text[0]);
                }
            } else {
                TarnEntity placed = text;
                placeTextForOutput(translation, placed);
                writeDimensionText(translation, placed, mode);
            }
        }

        dimension.w[2] = value(text.z[1]) * LEADER_BARB_FACTOR;
        dimension.w[3] = firstLineWidth(text);
        dimension.w[4] = text.z[1];
    }
    takeTextAttributes(dimension, text);
}

void translateLabelStatement(TarnToDxfTranslation& translation, TarnEntity& label, int mode) {
    SourceText& source = sourceOf(translation);
    for (int i = 1; i <= 3; ++i) {
        label.x[i] = readReal(source).value;
        label.y[i] = readReal(source).value;
    }
    readInteger(source); // read and dropped
    TarnEntity text = readTextPart(translation);
    takeTextAttributes(label, text);
    label.w[2] = value(text.z[1]) * LEADER_BARB_FACTOR;

    if (!viewAllowsOutput(translation, text.viewIndex, translation.options.translateViewText)) {
        return;
    }
    const std::int32_t number = ++translation.writer.blockCounter;
    if (mode == PASS_FIRST) {
        measureTextExtents(translation, text);
    }
    placeTextForOutput(translation, text);
    const std::string name = blockName("LABEL", number);
    if (mode == PASS_FIRST) {
        if (translation.dimBlocksOpen) {
            writeBlockHead(translation, text, name, 0, true);
            text.viewIndex = 0; // the block's INSERT carries the extrusion
            writeDxfText(translation, translation.dimBlocksFile, text);
        }
    } else if (mode == PASS_ALL || mode == PASS_TEXT) {
        if (translation.dimBlocksOpen) {
            writeDxfInsert(translation, text, name);
        } else {
            writeDxfText(translation, translation.shell.targetText, text);
        }
    }
}

void translateHatchStatement(TarnToDxfTranslation& translation, TarnEntity& hatch, int mode) {
    ShellState& shell = translation.shell;
    SourceText& source = shell.sourceText;
    hatch.n[1] = readShort(source);
    readArrayNameField(translation, hatch.arrayName, CODE_XHATCH);
    if (startsWithDigit(hatch.arrayName)) {
        hatch.n[1] = countFromName(hatch.arrayName);
        hatch.arrayName.clear();
        readArrayNameField(translation, hatch.arrayName, CODE_XHATCH);
    }
    hatch.view = readShort(source);
    statement_fields::readAttributeTail(source, hatch);
    normaliseAttributes(translation, hatch);
    source.skipLine();

    ArrayFile array;
    if (!openArrayFile(shell.files, translation.workDirectory, hatch.arrayName, array)) {
        reportMessage(shell, MESSAGE_ARRAY_NOT_FOUND, hatch.arrayName, "xhatch");
        return;
    }
    const std::int32_t number = ++translation.writer.blockCounter;
    const std::string name = blockName("XHATCH", number);
    const bool blocks = translation.dimBlocksOpen;
    if (viewAllowsOutput(translation, hatch.viewIndex, translation.options.translateViewDrawing) &&
        mode != PASS_TEXT) {
        const bool ecs = classifyViewForEcs(translation, hatch.viewIndex);
        if (mode == PASS_FIRST && blocks) {
            writeBlockHead(translation, hatch, name, 0, true);
        }
        // The lines are needed in the first pass, and in the second only
        // when there is no block to insert.
        const bool drawsLines = mode == PASS_FIRST || !blocks;
        for (int i = 1; i <= hatch.n[1] && drawsLines; ++i) {
            std::array<Float48, 4> record{};
            bool whole = true;
            for (Float48& item : record) {
                whole = whole && readArrayRecord(array, item);
            }
            if (!whole) {
                break; // the array ends before the lines announced
            }
            TarnEntity line = hatch;
            line.x[1] = record[0];
            line.y[1] = record[1];
            line.z[1] = 0.0L;
            line.x[2] = record[2];
            line.y[2] = record[3];
            line.z[2] = 0.0L;
            TarnEntity inView = line;
            viewToWorld(translation, line.x[1], line.y[1], line.z[1], line.viewIndex);
            viewToWorld(translation, line.x[2], line.y[2], line.z[2], line.viewIndex);
            if (mode == PASS_FIRST) {
                extendExtents(translation, value(line.x[1]), value(line.y[1]));
                extendExtents(translation, value(line.x[2]), value(line.y[2]));
                if (!blocks) {
                    continue;
                }
                if (ecs) {
                    const ViewEntry& view =
                        translation.viewTable[static_cast<std::size_t>(inView.viewIndex)];
                    if (view.ecsStatus == ECS_ROTATED) {
                        const long double turn = value(view.ecsAngle);
                        rotateAboutZ(inView.x[1], inView.y[1], inView.z[1], turn);
                        rotateAboutZ(inView.x[2], inView.y[2], inView.z[2], turn);
                    }
                    writeDxfLine(translation, translation.dimBlocksFile, inView, LINE_KIND_3D);
                } else {
                    writeDxfLine(translation, translation.dimBlocksFile, line, LINE_KIND_3D);
                }
            } else {
                writeDxfLine(translation, shell.targetText, line, LINE_KIND_3D);
            }
        }
        if (blocks) {
            if (mode == PASS_FIRST) {
                writeTextGroup(translation.dimBlocksFile, 0, "ENDBLK");
                writeTextGroup(translation.dimBlocksFile, 8, hatch.layerName);
            } else {
                writeDxfInsert(translation, hatch, name);
            }
        }
    }
    closeArrayFile(array);
    deleteArrayFile(shell.files, translation.workDirectory, hatch.arrayName);
}

} // namespace zentrav
