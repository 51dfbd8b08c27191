#include "dxf_writer/dimensions.h"

#include "common/geometry.h"
#include "dxf_writer/arcs.h"
#include "dxf_writer/dxf_entities.h"
#include "dxf_writer/dxf_groups.h"
#include "dxf_writer/dxf_sections.h"
#include "dxf_writer/polygons.h"
#include "dxf_writer/translation.h"
#include "dxf_writer/views.h"
#include "shell/messages.h"
#include "tarn_records/array_file.h"

#include <array>
#include <cmath>

namespace zentrav {

namespace {

constexpr int MESSAGE_ARRAY_NOT_FOUND = 2; // "Array (" name ") not found for " kind
constexpr int FIRST_PASS = 0;
constexpr int TOP_VIEW = 1; // index of the top view, whose entities carry no extrusion

// Radii of the angular dimension's definition points: the arc through the
// text lies one text height outside the measured arc, the other point three
// heights inside that.
constexpr long double ANGULAR_OUTER_HEIGHTS = 1.0L;
constexpr long double ANGULAR_INNER_HEIGHTS = 3.0L;
// The linear dimension's line through the text lies two text heights beside
// the measured line.
constexpr long double LINEAR_OFFSET_HEIGHTS = 2.0L;

// What one call keeps while it reads the array file.
struct GendimDrawing {
    TarnToDxfTranslation& translation;
    ArrayFile array{};       // the dimension's geometry
    int mode = 0;            // 0 first pass, above 0 second pass
    bool ecs = false;        // the text's view is written in an entity coordinate system
    bool ended = false;      // the array file has ended before its counts were met
    Float48 firstArcStart{}; // angular: the start angle of the first arc record
    TarnEntity lastLine{};   // linear: the last line record after the coordinate rule
    bool sawLine = false;    // at least one line record was read
};

bool firstPass(const GendimDrawing& drawing) {
    return drawing.mode == FIRST_PASS;
}

bool blocksOpen(const GendimDrawing& drawing) {
    return drawing.translation.dimBlocksOpen;
}

TextWriter& blockFile(GendimDrawing& drawing) {
    return drawing.translation.dimBlocksFile;
}

TextWriter& targetFile(GendimDrawing& drawing) {
    return drawing.translation.shell.targetText;
}

// The next count records of the array file into values; false (and the
// drawing ended) when the file ends first.
template <std::size_t N> bool readRecords(GendimDrawing& drawing, std::array<Float48, N>& values) {
    for (Float48& record : values) {
        if (!readArrayRecord(drawing.array, record)) {
            drawing.ended = true;
            return false;
        }
    }
    return true;
}

// The view's in-plane turn when its entity coordinate system is reached by
// one (status 2); nullptr otherwise.
const ViewEntry* rotatedView(const TarnToDxfTranslation& translation, int viewIndex) {
    const ViewEntry& view = translation.viewTable[static_cast<std::size_t>(viewIndex)];
    return view.ecsStatus == ECS_ROTATED ? &view : nullptr;
}

// Turns point slots first to last of the entity by the view's angle when
// the view is a rotated one.
void rotatePoints(const TarnToDxfTranslation& translation,
                  TarnEntity& entity,
                  int first,
                  int last) {
    const ViewEntry* view = rotatedView(translation, entity.viewIndex);
    if (view == nullptr) {
        return;
    }
    for (int slot = first; slot <= last; ++slot) {
        rotateAboutZ(entity.x[slot], entity.y[slot], entity.z[slot], value(view->ecsAngle));
    }
}

void toWorld(const TarnToDxfTranslation& translation, TarnEntity& entity, int slot) {
    viewToWorld(translation, entity.x[slot], entity.y[slot], entity.z[slot], entity.viewIndex);
}

// Grows the extents by point slot of the entity, which is in view
// coordinates when inView, else already in world coordinates.
void extendByPoint(TarnToDxfTranslation& translation,
                   const TarnEntity& entity,
                   int slot,
                   bool inView) {
    Float48 x = entity.x[slot];
    Float48 y = entity.y[slot];
    Float48 z = entity.z[slot];
    if (inView) {
        std::int16_t viewIndex = entity.viewIndex;
        viewToWorld(translation, x, y, z, viewIndex);
    }
    extendExtents(translation, value(x), value(y));
}

void setPoint(TarnEntity& entity, int slot, long double x, long double y) {
    entity.x[slot] = x;
    entity.y[slot] = y;
    entity.z[slot] = 0.0L;
}

// Radius and diameter: the definition points that line record i (of n)
// gives, as the dimension's geometry lays them out.
void takeLineDefinitionPoints(TarnEntity& entity, const TarnEntity& line, int i) {
    const int lines = entity.n[2];
    const auto pointFive = [&] { setPoint(entity, 5, value(line.x[1]), value(line.y[1])); };
    const auto centrePoint = [&] {
        entity.w[5] = line.x[2];
        entity.w[6] = line.y[2];
    };
    if (entity.n[1] == DIMENSION_RADIUS && (lines == 2 || lines == 3)) {
        if (i == 2) {
            centrePoint();
        }
        if ((lines == 2 && i == 1) || (lines == 3 && i == 3)) {
            pointFive();
        }
    } else if (entity.n[1] == DIMENSION_DIAMETER) {
        if (lines == 1) {
            pointFive();
            centrePoint();
        } else if (lines == 2 || lines == 4) {
            if (i == lines - 1) {
                pointFive();
            }
            if (i == lines) {
                centrePoint();
            }
        }
    }
}

// Linear: from the last line record (p1, p2), with a the direction of p1
// seen from p2, h the text height and L the line's length: point 5 = p2,
// point 8 two heights beside p2, and point 7, the first extension line's
// origin, as far beside p1: point 8 + L (cos a, sin a). A program that
// redraws the dimension from its points measures L between 7 and 8, the
// value the block's text gives.
void takeLinearDefinitionPoints(TarnEntity& entity, const TarnEntity& line) {
    const long double x1 = value(line.x[1]);
    const long double y1 = value(line.y[1]);
    const long double x2 = value(line.x[2]);
    const long double y2 = value(line.y[2]);
    Float48 direction;
    angleOfVector(x1, y1, x2, y2, direction);
    const long double a = value(direction) * RADIANS_PER_DEGREE;
    const long double h = value(entity.w[4]);
    const long double length = hypot(x1 - x2, y1 - y2);
    setPoint(entity, 5, x2, y2);
    setPoint(entity, 8, x2 + LINEAR_OFFSET_HEIGHTS * h * std::sin(a),
             y2 - LINEAR_OFFSET_HEIGHTS * h * std::cos(a));
    setPoint(entity, 7, value(entity.x[8]) + length * std::cos(a),
             value(entity.y[8]) + length * std::sin(a));
}

// Angular: from the measured arc (centre c, radius r, start s, end e) and
// the text height h.
void takeAngularDefinitionPoints(TarnEntity& entity, const TarnEntity& arc) {
    const long double cx = value(arc.x[1]);
    const long double cy = value(arc.y[1]);
    const long double r = value(arc.x[2]);
    const long double s = value(arc.y[2]) * RADIANS_PER_DEGREE;
    const long double e = value(arc.z[2]) * RADIANS_PER_DEGREE;
    const long double h = value(entity.w[4]);
    entity.w[7] = cx + r * std::cos(s);
    entity.w[8] = cy + r * std::sin(s);
    const long double outer = r + ANGULAR_OUTER_HEIGHTS * h;
    setPoint(entity, 7, cx + outer * std::cos(s), cy + outer * std::sin(s));
    setPoint(entity, 5, cx + outer * std::cos(e), cy + outer * std::sin(e));
    const long double inner = outer - ANGULAR_INNER_HEIGHTS * h;
    setPoint(entity, 8, cx + inner * std::cos(s), cy + inner * std::sin(s));
    entity.w[5] = cx + inner * std::cos(e);
    entity.w[6] = cy + inner * std::sin(e);
}

// The extension and dimension lines. Into the block in an entity
// coordinate system they keep view coordinates (turned for a rotated
// view); otherwise they go to world coordinates.
void drawLines(GendimDrawing& drawing, TarnEntity& entity) {
    TarnToDxfTranslation& translation = drawing.translation;
    const bool inView = drawing.ecs && blocksOpen(drawing);
    for (int i = 1; i <= entity.n[2] && !drawing.ended; ++i) {
        std::array<Float48, 4> record{};
        if (!readRecords(drawing, record)) {
            break;
        }
        TarnEntity line = entity;
        setPoint(line, 1, value(record[0]), value(record[1]));
        setPoint(line, 2, value(record[2]), value(record[3]));
        if (inView) {
            if (firstPass(drawing)) {
                extendByPoint(translation, line, 1, true);
                extendByPoint(translation, line, 2, true);
            }
            rotatePoints(translation, line, 1, 2);
        } else {
            toWorld(translation, line, 1);
            toWorld(translation, line, 2);
            if (firstPass(drawing)) {
                extendByPoint(translation, line, 1, false);
                extendByPoint(translation, line, 2, false);
            }
        }
        if (firstPass(drawing)) {
            if (blocksOpen(drawing)) {
                writeDxfLine(translation, blockFile(drawing), line, LINE_KIND_PLANE);
            }
        } else if (!blocksOpen(drawing)) {
            writeDxfLine(translation, targetFile(drawing), line, LINE_KIND_PLANE);
        } else {
            takeLineDefinitionPoints(entity, line, i);
        }
        drawing.lastLine = line;
        drawing.sawLine = true;
    }
}

// The arcs, drawn through the arc translator: in the first pass they grow
// the extents by their chord points and go into the block; the second pass
// without the block file writes them into the target.
void drawArcs(GendimDrawing& drawing, TarnEntity& entity) {
    TarnToDxfTranslation& translation = drawing.translation;
    for (int i = 1; i <= entity.n[3] && !drawing.ended; ++i) {
        std::array<Float48, 5> record{};
        if (!readRecords(drawing, record)) {
            break;
        }
        TarnEntity arc = entity;
        arc.code = CODE_ARC;
        setPoint(arc, 1, value(record[0]), value(record[1]));
        arc.x[2] = record[2];
        arc.y[2] = record[3];
        arc.z[2] = record[4];
        if (firstPass(drawing)) {
            translateArc(translation, blockFile(drawing), arc, ARC_MODE_EXTENTS);
            if (!blocksOpen(drawing)) {
                continue;
            }
            if (drawing.ecs) {
                // In the block the arc keeps its plane coordinates, turned
                // for a rotated view; the block's INSERT or DIMENSION carries
                // the extrusion.
                TarnEntity inBlock = arc;
                if (const ViewEntry* view = rotatedView(translation, arc.viewIndex)) {
                    const long double turn = value(view->ecsAngle);
                    rotateAboutZ(inBlock.x[1], inBlock.y[1], inBlock.z[1], turn);
                    inBlock.y[2] = value(inBlock.y[2]) + turn * DEGREES_PER_RADIAN;
                    inBlock.z[2] = value(inBlock.z[2]) + turn * DEGREES_PER_RADIAN;
                    normaliseAngle(inBlock.y[2]);
                    normaliseAngle(inBlock.z[2]);
                }
                inBlock.viewIndex = TOP_VIEW;
                translateArc(translation, blockFile(drawing), inBlock, ARC_MODE_WRITE);
            } else {
                translateArc(translation, blockFile(drawing), arc, ARC_MODE_WRITE);
            }
        } else if (!blocksOpen(drawing)) {
            // The arc translator itself turns the arc of a rotated view and
            // writes its extrusion.
            translateArc(translation, targetFile(drawing), arc, ARC_MODE_WRITE);
        } else if (entity.n[1] == DIMENSION_ANGULAR) {
            if (i == 1) {
                drawing.firstArcStart = arc.y[2];
            }
            if (entity.n[3] == 1) {
                takeAngularDefinitionPoints(entity, arc);
            } else if (entity.n[3] == 2 && i == 2) {
                arc.y[2] = drawing.firstArcStart;
                takeAngularDefinitionPoints(entity, arc);
            }
        }
    }
}

// The arrowheads: a SOLID with corners barb, barb, tip, tip; each barb is
// w[2] long at ARROW_BARB_DEGREES to the arrow's axis.
void drawArrowheads(GendimDrawing& drawing, const TarnEntity& entity) {
    TarnToDxfTranslation& translation = drawing.translation;
    const long double barb = value(entity.w[2]);
    for (int i = 1; i <= entity.n[4] && !drawing.ended; ++i) {
        std::array<Float48, 3> record{};
        if (!readRecords(drawing, record)) {
            break;
        }
        TarnEntity head = entity;
        const long double tipX = value(record[0]);
        const long double tipY = value(record[1]);
        const long double direction = value(record[2]);
        const long double left = (direction + ARROW_BARB_DEGREES) * RADIANS_PER_DEGREE;
        const long double right = (direction - ARROW_BARB_DEGREES) * RADIANS_PER_DEGREE;
        setPoint(head, 3, tipX, tipY);
        setPoint(head, 1, tipX + barb * std::cos(left), tipY + barb * std::sin(left));
        setPoint(head, 2, tipX + barb * std::cos(right), tipY + barb * std::sin(right));
        if (!drawing.ecs) {
            for (int slot = 1; slot <= 3; ++slot) {
                toWorld(translation, head, slot);
            }
        }
        copyEntityPoint(head, 4, 3);
        if (firstPass(drawing)) {
            for (int slot = 1; slot <= 3; ++slot) {
                extendByPoint(translation, head, slot, drawing.ecs);
            }
            if (!blocksOpen(drawing)) {
                continue;
            }
            if (drawing.ecs) {
                rotatePoints(translation, head, 1, 4);
                head.viewIndex = TOP_VIEW;
            }
            writeDxfSolid(translation, blockFile(drawing), head);
        } else if (!blocksOpen(drawing)) {
            if (drawing.ecs) {
                rotatePoints(translation, head, 1, 4);
            }
            writeDxfSolid(translation, targetFile(drawing), head);
        }
    }
}

// The DIMENSION entity of the second pass, referring to the anonymous
// block of the first.
void writeDimensionEntity(GendimDrawing& drawing, const TarnEntity& entity) {
    TarnToDxfTranslation& translation = drawing.translation;
    TextWriter& file = targetFile(drawing);
    const std::int16_t kind = entity.n[1];
    int dimensionType = 0;
    switch (kind) {
    case DIMENSION_LINEAR:
        dimensionType = 0;
        break;
    case DIMENSION_RADIUS:
        dimensionType = 4;
        break;
    case DIMENSION_DIAMETER:
        dimensionType = 3;
        break;
    case DIMENSION_ANGULAR:
        dimensionType = 2;
        break;
    default:
        return; // no DIMENSION kind: the reader never marks such a dimension
    }
    writeTextGroup(file, 0, "DIMENSION");
    writeTextGroup(file, 8, entity.layerName);
    writeTextGroup(file, 2, entity.text[0]);
    writeRealGroup(file, 10, value(entity.x[5]));
    writeRealGroup(file, 20, value(entity.y[5]));
    if (translation.options.outputDims == 3) {
        writeRealGroup(file, 30, 0.0L);
    }
    writeRealGroup(file, 11, value(entity.x[6]));
    writeRealGroup(file, 21, value(entity.y[6]));
    writeIntGroup(file, 70, dimensionType);
    if (kind == DIMENSION_LINEAR || kind == DIMENSION_ANGULAR) {
        writeRealGroup(file, 13, value(entity.x[7]));
        writeRealGroup(file, 23, value(entity.y[7]));
        writeRealGroup(file, 14, value(entity.x[8]));
        writeRealGroup(file, 24, value(entity.y[8]));
    }
    if (kind != DIMENSION_LINEAR) {
        writeRealGroup(file, 15, value(entity.w[5]));
        writeRealGroup(file, 25, value(entity.w[6]));
    }
    if (kind == DIMENSION_ANGULAR) {
        writeRealGroup(file, 16, value(entity.w[7]));
        writeRealGroup(file, 26, value(entity.w[8]));
    }
    if (drawing.ecs) {
        writeExtrusion(translation, file, entity.viewIndex);
    }
}

void endBlock(GendimDrawing& drawing, const TarnEntity& entity) {
    writeTextGroup(blockFile(drawing), 0, "ENDBLK");
    writeTextGroup(blockFile(drawing), 8, entity.layerName);
}

} // namespace

void translateGendim(TarnToDxfTranslation& translation, TarnEntity entity, int mode) {
    GendimDrawing drawing{.translation = translation, .mode = mode};
    ShellState& shell = translation.shell;
    if (!openArrayFile(shell.files, translation.workDirectory, entity.arrayName, drawing.array)) {
        reportMessage(shell, MESSAGE_ARRAY_NOT_FOUND, entity.arrayName, "gendim");
        // The reader opened the dimension's block in the first pass: it is
        // ended all the same, so the block file stays well formed.
        if (firstPass(drawing) && blocksOpen(drawing)) {
            endBlock(drawing, entity);
        }
        return;
    }
    drawing.ecs = classifyViewForEcs(translation, entity.viewIndex);

    drawLines(drawing, entity);
    if (!firstPass(drawing) && blocksOpen(drawing) && entity.n[1] == DIMENSION_LINEAR &&
        drawing.sawLine) {
        takeLinearDefinitionPoints(entity, drawing.lastLine);
    }
    drawArcs(drawing, entity);
    drawArrowheads(drawing, entity);

    if (firstPass(drawing) && blocksOpen(drawing)) {
        endBlock(drawing, entity);
    }
    if (!firstPass(drawing) && blocksOpen(drawing) && entity.flag) {
        writeDimensionEntity(drawing, entity);
    }
    closeArrayFile(drawing.array);
    deleteArrayFile(shell.files, translation.workDirectory, entity.arrayName);
}

} // namespace zentrav
