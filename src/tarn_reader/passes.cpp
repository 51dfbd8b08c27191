#include "tarn_reader/passes.h"

#include "common/geometry.h"
#include "common/readers.h"
#include "curves/conics.h"
#include "dxf_writer/arcs.h"
#include "dxf_writer/dimensions.h"
#include "dxf_writer/dxf_entities.h"
#include "dxf_writer/dxf_sections.h"
#include "dxf_writer/polygons.h"
#include "dxf_writer/splines.h"
#include "dxf_writer/translation.h"
#include "dxf_writer/views.h"
#include "shell/console.h"
#include "shell/messages.h"
#include "tarn_records/array_file.h"
#include "tarn_reader/arrays.h"
#include "tarn_reader/dimension_statements.h"
#include "tarn_reader/entity_parser.h"
#include "tarn_reader/keywords.h"
#include "tarn_reader/statements.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zentrav {

namespace {

constexpr int MESSAGE_BAD_LEVEL = 6;                // "Level referenced exceeds limit (" level ")"
constexpr long double TEXT_CHARACTER_WIDTH = 0.65L; // of the text height, per character
// A bound a little above 1 for a cosine or sine of the library and the
// rounding of a point's coordinate.
constexpr long double TEXT_BOX_MARGIN = 1.0L + 0x1p-40L;
constexpr long double RIGHT_ANGLE = 90.0L;
constexpr long double FULL_TURN = 360.0L;
constexpr int MAX_LINE_WIDTH = 15;

SourceText& sourceOf(TarnToDxfTranslation& translation) {
    return translation.shell.sourceText;
}

TextWriter& targetOf(TarnToDxfTranslation& translation) {
    return translation.shell.targetText;
}

bool writesGraphics(int mode) {
    return mode == PASS_ALL || mode == PASS_GRAPHICS;
}

bool writesText(int mode) {
    return mode == PASS_ALL || mode == PASS_TEXT;
}

// Whether a text-like entity of this view is translated at all.
bool textAllowed(const TarnToDxfTranslation& translation, const TarnEntity& entity) {
    return viewAllowsOutput(translation, entity.viewIndex, translation.options.translateViewText);
}

void extendByPoint(TarnToDxfTranslation& translation, const TarnEntity& entity, int slot) {
    extendExtents(translation, value(entity.x[slot]), value(entity.y[slot]));
}

// The array of a statement whose writer this run does not call (a polygon
// or spline in the text run, a dimension in the graphics run): it is used
// up all the same, as the writer uses it up in the first pass and in blend
// A. Otherwise a later statement naming the same array would find it in
// this run only, and an XHATCH there would take a block number that the
// first pass never gave, so that the inserts after it would name blocks
// that do not exist.
void useUpArray(TarnToDxfTranslation& translation, const TarnEntity& entity) {
    deleteArrayFile(translation.shell.files, translation.workDirectory, entity.arrayName);
}

// The array files the previous pass or run left behind (arrays no
// statement used after their ARRAY statement) are deleted before the next
// run starts: a statement that names an array defined only further down
// the drawing finds none in the first pass, and must find none in every
// run, or it would write what the first pass never measured or numbered.
void dropLeftoverArrays(TarnToDxfTranslation& translation) {
    if (translation.workDirectory.isOpen()) {
        listOrDeleteFiles(translation.shell, 'E', translation.workDirectory.fileName("*.ARR"));
    }
}

// What every run of the second pass starts from: the block counters at 0,
// no array file left over, only the top view defined (each VIEW statement
// defines its view again as the run passes it), and the current view,
// colour, level, line type, pen, width and text defaults of the drawing's
// start, as the first pass started. Each statement then meets the views
// and settings written above it, in every run alike: a LINE before the
// drawing's last SETLEV stays on the level (and the layer of the tables)
// the first pass gave it, and a label in a view defined further down stays
// in the top view and keeps the block number the first pass gave it.
void startSecondPassRun(TarnToDxfTranslation& translation) {
    translation.viewsAhead = static_cast<std::int16_t>(translation.viewCount - 1);
    translation.current = CurrentAttributes{};
    resetTextDefaults(translation);
    translation.writer.blockCounter = 0;
    translation.writer.dimensionBlockCounter = 0;
    translation.arrayPadding = 0;
    dropLeftoverArrays(translation);
}

// The statements whose reading uses no field of the record but its code:
// views, settings, arrays, remarks and unrecognised lines. The record is
// cleared only before the others, each of which fills it from a fresh one.
bool leavesRecordUnused(StatementCode code) {
    switch (code) {
    case CODE_NONE:
    case CODE_REMARK:
    case CODE_VIEW:
    case CODE_SET_VIEW:
    case CODE_SET_LEVEL:
    case CODE_SET_COLOUR:
    case CODE_SET_LINE_TYPE:
    case CODE_SET_LINE_WIDTH:
    case CODE_SET_TEXT:
    case CODE_SET_TEXT_HEIGHT:
    case CODE_SET_TEXT_ASPECT:
    case CODE_SET_TEXT_ANGLE:
    case CODE_SET_TEXT_FONT:
    case CODE_ARRAY:
        return true;
    default:
        return false;
    }
}

// The next statement's code, into a record cleared when the statement
// uses it.
void startStatement(TarnToDxfTranslation& translation, TarnEntity& entity) {
    const StatementCode code = readStatementCode(translation);
    if (!leavesRecordUnused(code)) {
        clearTarnEntity(entity);
    }
    entity.code = code;
}

// Point slot of a statement given in view coordinates, into world
// coordinates.
void toWorld(TarnToDxfTranslation& translation, TarnEntity& entity, int slot) {
    viewToWorld(translation, entity.x[slot], entity.y[slot], entity.z[slot], entity.viewIndex);
}

// ===  Setting statements: one or more values on the rest of the line

// 23: the current view number; below 1 it is 1.
void setCurrentView(TarnToDxfTranslation& translation) {
    SourceText& source = sourceOf(translation);
    const int view = readInteger(source);
    translation.current.currentView = static_cast<std::int16_t>(std::max(view, 1));
    source.skipLine();
}

// 24: the current level; outside 1 to 256 it is 1, with message 6 in the
// second pass.
void setCurrentLevel(TarnToDxfTranslation& translation, bool report) {
    SourceText& source = sourceOf(translation);
    const int level = readInteger(source);
    if (level >= 1 && level <= MAX_LEVEL) {
        translation.current.currentLevel = static_cast<std::int16_t>(level);
    } else {
        if (report) {
            reportMessage(translation.shell, MESSAGE_BAD_LEVEL, std::to_string(level), " ");
        }
        translation.current.currentLevel = 1;
    }
    source.skipLine();
}

// A real field into a text default, only when it was read without error.
void readTextDefault(SourceText& source, Float48& setting) {
    const RealField field = readReal(source);
    if (field.status == REAL_READ) {
        setting = field.value;
    }
}

// A font number; 0 or less (also a missing one) is font 1.
std::int16_t readFont(SourceText& source) {
    return static_cast<std::int16_t>(std::max(readInteger(source), 1));
}

// 30: height, aspect and angle, then the font.
void setTextDefaults(TarnToDxfTranslation& translation) {
    SourceText& source = sourceOf(translation);
    CurrentAttributes& current = translation.current;
    readTextDefault(source, current.currentTextHeight);
    readTextDefault(source, current.currentTextAspect);
    readTextDefault(source, current.currentTextAngle);
    current.currentTextFont = readFont(source);
    source.skipLine();
}

// 45, 46, 47: the height, the aspect or the angle alone.
void setOneTextDefault(TarnToDxfTranslation& translation, StatementCode code) {
    CurrentAttributes& current = translation.current;
    Float48& setting = code == CODE_SET_TEXT_HEIGHT   ? current.currentTextHeight
                       : code == CODE_SET_TEXT_ASPECT ? current.currentTextAspect
                                                      : current.currentTextAngle;
    readTextDefault(sourceOf(translation), setting);
    sourceOf(translation).skipLine();
}

// 48: the font alone.
void setTextFont(TarnToDxfTranslation& translation) {
    translation.current.currentTextFont = readFont(sourceOf(translation));
    sourceOf(translation).skipLine();
}

// 26, 27: colour or line type, checked only when an entity uses it.
void setCurrentInteger(TarnToDxfTranslation& translation, std::int16_t& setting) {
    setting = static_cast<std::int16_t>(readInteger(sourceOf(translation)));
    sourceOf(translation).skipLine();
}

// 38: a line width of 1 to 15 is taken; the current width is kept odd.
void setLineWidth(TarnToDxfTranslation& translation) {
    const int width = readInteger(sourceOf(translation));
    std::int16_t& current = translation.current.currentLineWidth;
    if (width >= 1 && width <= MAX_LINE_WIDTH) {
        current = static_cast<std::int16_t>(width);
    }
    if (current % 2 == 0) {
        --current;
    }
    sourceOf(translation).skipLine();
}

} // namespace

// ===  First pass

void measureTextExtents(TarnToDxfTranslation& translation, const TarnEntity& entity) {
    Float48 x = entity.x[1];
    Float48 y = entity.y[1];
    Float48 depth = entity.z[2];
    std::int16_t viewIndex = entity.viewIndex;
    viewToWorld(translation, x, y, depth, viewIndex);
    const long double originX = value(x);
    const long double originY = value(y);
    const long double height = value(entity.z[1]);
    const int lastLine = std::min<int>(entity.count, TEXT_LINES - 1);

    // Every point below lies within the longest line's width, its diagonal
    // or the height of the insertion point (a cosine or sine is at most 1):
    // when the extents hold that box already, none grows them.
    std::size_t longest = 0;
    for (int i = 0; i <= lastLine; ++i) {
        longest = std::max(longest, entity.text[static_cast<std::size_t>(i)].size());
    }
    const long double longestWidth =
        TEXT_CHARACTER_WIDTH * height * static_cast<long double>(longest);
    const long double reach =
        std::max({std::fabs(height), std::fabs(longestWidth), hypot(height, longestWidth)}) *
        TEXT_BOX_MARGIN;
    if (extentsContain(translation, originX - reach, originY - reach, originX + reach,
                       originY + reach)) {
        return;
    }
    extendExtents(translation, originX, originY);

    const long double angleDegrees = value(entity.w[2]);
    long double perpendicular = angleDegrees + RIGHT_ANGLE;
    if (perpendicular > FULL_TURN) {
        perpendicular -= FULL_TURN;
    }
    const long double angle = angleDegrees * RADIANS_PER_DEGREE;
    const long double up = perpendicular * RADIANS_PER_DEGREE;
    const Turn along = translation.turns.of(angle);
    const Turn upward = translation.turns.of(up);
    for (int i = 0; i <= lastLine; ++i) {
        const std::string& line = entity.text[static_cast<std::size_t>(i)];
        const long double width =
            TEXT_CHARACTER_WIDTH * height * static_cast<long double>(line.size());
        extendExtents(translation, originX + width * along.cosine, originY + width * along.sine);
        if (width != 0.0L) {
            const long double diagonal = hypot(height, width);
            // The corner's angle changes with the line's length and height:
            // it is not kept, so that it never pushes out the text angles.
            const long double corner = angle + std::atan(height / width);
            extendExtents(translation, originX + diagonal * std::cos(corner),
                          originY + diagonal * std::sin(corner));
        }
        extendExtents(translation, originX + height * upward.cosine,
                      originY + height * upward.sine);
    }
}

void runFirstPass(TarnToDxfTranslation& translation) {
    SourceText& source = sourceOf(translation);
    TarnEntity entity;
    while (!source.eof()) {
        startStatement(translation, entity);
        switch (entity.code) {
        case CODE_LINE:
            parseEntityStatement(translation, entity, EntityFields::Measured);
            extendByPoint(translation, entity, 1);
            extendByPoint(translation, entity, 2);
            break;
        case CODE_POINT:
            parseEntityStatement(translation, entity, EntityFields::Measured);
            extendByPoint(translation, entity, 1);
            break;
        case CODE_CIRCLE:
        case CODE_ARC:
            parseEntityStatement(translation, entity, EntityFields::Measured);
            translateArc(translation, targetOf(translation), entity, ARC_MODE_EXTENTS);
            break;
        case CODE_TEXT:
        case CODE_FTEXT:
            // An FTEXT whose file was read has become a TEXT; one whose file
            // is missing stays FTEXT and has no extent.
            parseEntityStatement(translation, entity, EntityFields::Measured);
            if (entity.code == CODE_TEXT && textAllowed(translation, entity)) {
                measureTextExtents(translation, entity);
            }
            break;
        case CODE_VIEW_LINE:
            parseEntityStatement(translation, entity, EntityFields::Measured);
            toWorld(translation, entity, 1);
            extendByPoint(translation, entity, 1);
            toWorld(translation, entity, 2);
            extendByPoint(translation, entity, 2);
            break;
        case CODE_VIEW_POINT:
            parseEntityStatement(translation, entity, EntityFields::Measured);
            toWorld(translation, entity, 1);
            extendByPoint(translation, entity, 1);
            break;
        case CODE_GENDIM:
            // The reader opens the dimension's block with its text; the
            // dimension's geometry ends it.
            translateGendimStatement(translation, entity, PASS_FIRST);
            if (textAllowed(translation, entity)) {
                translateGendim(translation, entity, PASS_FIRST);
            }
            break;
        case CODE_LABEL:
            // Likewise the label's text, then its leader and arrowhead.
            translateLabelStatement(translation, entity, PASS_FIRST);
            if (textAllowed(translation, entity)) {
                writeLabelArrow(translation, entity, PASS_FIRST);
            }
            break;
        case CODE_XHATCH:
            translateHatchStatement(translation, entity, PASS_FIRST);
            break;
        case CODE_LEADER:
            readLeaderStatement(translation, entity);
            if (textAllowed(translation, entity)) {
                translateLeader(translation, entity, PASS_FIRST);
            }
            break;
        case CODE_POLYGON:
        case CODE_POLYLINE:
        case CODE_VPOLYGON:
            readPolygonStatement(translation, entity);
            translatePolygon(translation, entity, PASS_FIRST);
            break;
        case CODE_VIEW_PLANE_LINE:
            translateViewPlaneLine(translation, entity, PASS_FIRST);
            break;
        case CODE_VIEW:
            readViewStatement(translation);
            break;
        case CODE_SET_VIEW:
            setCurrentView(translation);
            break;
        case CODE_SET_LEVEL:
            setCurrentLevel(translation, false);
            break;
        case CODE_SET_TEXT:
            setTextDefaults(translation);
            break;
        case CODE_SPLINE:
            // Reading the first spline asks the segment question.
            readSplineStatement(translation, entity);
            translateSpline(translation, entity, PASS_FIRST);
            break;
        case CODE_ARRAY:
            readArrayStatement(translation);
            break;
        case CODE_SET_TEXT_HEIGHT:
        case CODE_SET_TEXT_ASPECT:
        case CODE_SET_TEXT_ANGLE:
            setOneTextDefault(translation, entity.code);
            break;
        case CODE_CONIC:
            readConicStatement(translation, entity);
            approximateConic(translation, entity, PASS_FIRST);
            break;
        default:
            // Remarks, colour, line type, width and font settings (read by
            // the second pass), unrecognised and skipped statements.
            source.skipLine();
            break;
        }
    }
}

// ===  Second pass

void placeTextForOutput(TarnToDxfTranslation& translation, TarnEntity& text) {
    if (!classifyViewForEcs(translation, text.viewIndex)) {
        viewToWorld(translation, text.x[1], text.y[1], text.z[2], text.viewIndex);
        text.w[2] = mapViewAngle(translation, text.viewIndex, value(text.w[2]));
        return;
    }
    const ViewEntry& view = translation.viewTable[static_cast<std::size_t>(text.viewIndex)];
    if (view.ecsStatus == ECS_ROTATED) {
        const long double turn = value(view.ecsAngle);
        rotateAboutZ(text.x[1], text.y[1], text.z[2], turn);
        text.w[2] = value(text.w[2]) + turn * DEGREES_PER_RADIAN;
        normaliseAngle(text.w[2]);
    }
}

void runSecondPass(TarnToDxfTranslation& translation, int mode) {
    SourceText& source = sourceOf(translation);
    TextWriter& target = targetOf(translation);
    CurrentAttributes& current = translation.current;
    TarnEntity entity;
    while (!source.eof()) {
        startStatement(translation, entity);
        switch (entity.code) {
        case CODE_LINE:
            parseEntityStatement(translation, entity, EntityFields::Written);
            if (writesGraphics(mode)) {
                writeDxfLine(translation, target, entity, LINE_KIND_3D);
            }
            break;
        case CODE_POINT:
            parseEntityStatement(translation, entity, EntityFields::Written);
            if (writesGraphics(mode)) {
                writeDxfPoint(translation, target, entity);
            }
            break;
        case CODE_CIRCLE:
        case CODE_ARC:
            parseEntityStatement(translation, entity, EntityFields::Written);
            if (writesGraphics(mode)) {
                translateArc(translation, target, entity, ARC_MODE_WRITE);
            }
            break;
        case CODE_TEXT:
        case CODE_FTEXT:
            // An FTEXT whose file is missing stays FTEXT and is not written.
            parseEntityStatement(translation, entity, EntityFields::Written);
            if (entity.code == CODE_TEXT && writesText(mode) && textAllowed(translation, entity)) {
                placeTextForOutput(translation, entity);
                writeDxfText(translation, target, entity);
            }
            break;
        case CODE_VIEW_LINE:
            parseEntityStatement(translation, entity, EntityFields::Written);
            if (writesGraphics(mode)) {
                toWorld(translation, entity, 1);
                toWorld(translation, entity, 2);
                writeDxfLine(translation, target, entity, LINE_KIND_3D);
            }
            break;
        case CODE_VIEW_POINT:
            parseEntityStatement(translation, entity, EntityFields::Written);
            if (writesGraphics(mode)) {
                toWorld(translation, entity, 1);
                writeDxfPoint(translation, target, entity);
            }
            break;
        case CODE_GENDIM:
            // Read in every mode; the reader writes the dimension's text or
            // its INSERT itself, the geometry or the DIMENSION follows.
            translateGendimStatement(translation, entity, mode);
            if (textAllowed(translation, entity)) {
                if (writesText(mode)) {
                    translateGendim(translation, entity, mode);
                } else {
                    useUpArray(translation, entity);
                }
            }
            break;
        case CODE_LABEL:
            // The reader writes the label's text or its INSERT itself.
            translateLabelStatement(translation, entity, mode);
            if (writesText(mode) && textAllowed(translation, entity)) {
                writeLabelArrow(translation, entity, mode);
            }
            break;
        case CODE_XHATCH:
            // Its lines or its INSERT, in the graphics modes.
            translateHatchStatement(translation, entity, mode);
            break;
        case CODE_LEADER:
            // Read in every mode, so the block numbers stay in step.
            readLeaderStatement(translation, entity);
            if (writesGraphics(mode) && textAllowed(translation, entity)) {
                translateLeader(translation, entity, mode);
            }
            break;
        case CODE_POLYGON:
        case CODE_POLYLINE:
        case CODE_VPOLYGON:
            readPolygonStatement(translation, entity);
            if (writesGraphics(mode)) {
                translatePolygon(translation, entity, mode);
            } else {
                useUpArray(translation, entity);
            }
            break;
        case CODE_VIEW_PLANE_LINE:
            translateViewPlaneLine(translation, entity, mode);
            break;
        case CODE_SPLINE:
            readSplineStatement(translation, entity);
            if (writesGraphics(mode)) {
                translateSpline(translation, entity, mode);
            } else {
                useUpArray(translation, entity);
            }
            break;
        case CODE_CONIC:
            readConicStatement(translation, entity);
            if (writesGraphics(mode)) {
                approximateConic(translation, entity, mode);
            }
            break;
        case CODE_VIEW:
            readViewStatement(translation); // every view is defined already
            break;
        case CODE_ARRAY:
            readArrayStatement(translation); // the array file is written again
            break;
        case CODE_SET_VIEW:
            setCurrentView(translation);
            break;
        case CODE_SET_LEVEL:
            setCurrentLevel(translation, true);
            break;
        case CODE_SET_COLOUR:
            setCurrentInteger(translation, current.currentColour);
            break;
        case CODE_SET_LINE_TYPE:
            setCurrentInteger(translation, current.currentLineType);
            break;
        case CODE_SET_TEXT:
            setTextDefaults(translation);
            break;
        case CODE_SET_TEXT_HEIGHT:
        case CODE_SET_TEXT_ASPECT:
        case CODE_SET_TEXT_ANGLE:
            setOneTextDefault(translation, entity.code);
            break;
        case CODE_SET_TEXT_FONT:
            setTextFont(translation);
            break;
        case CODE_SET_LINE_WIDTH:
            setLineWidth(translation);
            break;
        default:
            // Remarks, groups, pens, unrecognised and skipped statements.
            source.skipLine();
            break;
        }
    }
}

void writeDxfBody(TarnToDxfTranslation& translation) {
    ShellState& shell = translation.shell;
    // HEADER, TABLES and BLOCKS, the opening of ENTITIES; from here on no
    // layer entries are taken.
    beginDxfEntities(translation);
    startSecondPassRun(translation);

    const auto startCountedRun = [&] {
        shell.sourceText.rewind();
        startSecondPassRun(translation);
        shell.entityCount = 0;
    };
    switch (translation.options.textGraphicsBlend) {
    case 'B':                   // text overlaying graphics: graphics first, text last
        shell.entityCount = -1; // the first run is not counted
        runSecondPass(translation, PASS_GRAPHICS);
        startCountedRun();
        runSecondPass(translation, PASS_TEXT);
        break;
    case 'C': // graphics overlaying text: text first
        shell.entityCount = -1;
        runSecondPass(translation, PASS_TEXT);
        startCountedRun();
        runSecondPass(translation, PASS_GRAPHICS);
        break;
    default: // '?' (never asked) or 'A': as written in the source
        shell.entityCount = 0;
        runSecondPass(translation, PASS_ALL);
        break;
    }
    endDxfEntities(translation);
}

} // namespace zentrav
