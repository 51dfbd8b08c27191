/*
 * Reads the fields that follow a statement's keyword, in their fixed order, from the one source
 * position that the readers share. A VIEW fills the view table of the translation; the other
 * statements fill the entity record passed in, where the same slot can mean different things for
 * different codes. Each reader drops the rest of its line, on early exits too, so the next keyword
 * is read from a fresh line. The view-plane line goes further and is converted and written here.
 */
#include "tarn_reader/statements.h"

#include "dxf_writer/dxf_entities.h"
#include "dxf_writer/dxf_sections.h"
#include "dxf_writer/translation.h"
#include "dxf_writer/views.h"
#include "shell/messages.h"
#include "tarn_reader/arrays.h"
#include "tarn_reader/entity_parser.h"
#include "tarn_reader/statement_fields.h"

#include <string>

namespace zentrav {

using namespace statement_fields;

void readViewStatement(TarnToDxfTranslation& translation) {
    SourceText& source = translation.shell.sourceText;
    const int number = readInteger(source);
    // In the second pass the view is in the table already: from here on it
    // is defined for the statements of this run too.
    for (int index = translation.viewCount - translation.viewsAhead + 1;
         index <= translation.viewCount; ++index) {
        if (translation.viewTable[static_cast<std::size_t>(index)].number == number) {
            // With 5 views in the table and 3 still ahead, indexes 3 to 5 are searched; a match at
            // index 4 leaves 1 ahead. With none ahead the loop does not run.
            translation.viewsAhead = static_cast<std::int16_t>(translation.viewCount - index);
            break;
        }
    }
    if (findView(translation, number) == 0) {
        // The count goes up before the entry is filled, so entries run from 1 to MAX_VIEWS and
        // index 0 stays free for findView's "not found".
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
    // For a number already defined, or one the full table refuses, this also drops the matrix,
    // which has not been read.
    source.skipLine();
}

void readPolygonStatement(TarnToDxfTranslation& translation, TarnEntity& entity) {
    SourceText& source = translation.shell.sourceText;
    // A POLYLINE lacks these two leading fields; reading them for it would take its point count as
    // the fill code.
    if (entity.code == CODE_POLYGON || entity.code == CODE_VPOLYGON) {
        entity.n[2] = readShort(source); // fill code
        entity.n[3] = readShort(source); // a colour, kept
    }
    entity.n[1] = readShort(source); // number of points
    readArrayNameField(translation, entity.arrayName, entity.code);
    if (entity.code == CODE_VPOLYGON) {
        // count receives the read status of the real here, not a number of points, which is in
        // n[1].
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

void readLeaderStatement(TarnToDxfTranslation& translation, TarnEntity& entity) {
    SourceText& source = translation.shell.sourceText;
    // The five reads share one status field, so count ends with the status of the last, the arrow
    // size.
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
    // A size of 6 becomes about 6.083, the slanted side of a barb that runs 6 along the axis and 1
    // to the side. A missing size reads as 0 and stays 0.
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
    // The line is finished before the view test, so a line that is not translated still leaves the
    // source at the next statement.
    source.skipLine();
    normaliseAttributes(translation, entity);

    // A view-dependent line, tested like text: the option for view text
    // decides, not the one for drawing entities.
    if (!viewAllowsOutput(translation, entity.viewIndex, translation.options.translateViewText)) {
        return;
    }
    // The conversion works on the coordinates in place: z goes in as the depth and comes out as
    // the world height, so it has to be cleared first.
    entity.z[1] = Float48{};
    entity.z[2] = Float48{};
    viewToWorld(translation, entity.x[1], entity.y[1], entity.z[1], entity.viewIndex);
    viewToWorld(translation, entity.x[2], entity.y[2], entity.z[2], entity.viewIndex);
    if (mode == 0) {
        // The points are world coordinates by now, so the extents do not grow by values measured
        // in the view's own plane.
        extendExtents(translation, entity.x[1], entity.y[1]);
        extendExtents(translation, entity.x[2], entity.y[2]);
    } else if (mode == 1 || mode == 3) {
        writeDxfLine(translation, translation.shell.targetText, entity, LINE_KIND_PLANE);
    }
}

void readConicStatement(TarnToDxfTranslation& translation, TarnEntity& entity) {
    SourceText& source = translation.shell.sourceText;
    // These slots hold the coefficients here, so w[1] is not a depth as it is for a VPOLYGON; the
    // conic's depth goes to z[3].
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
