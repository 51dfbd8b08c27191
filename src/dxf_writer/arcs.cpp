#include "dxf_writer/arcs.h"

#include "common/geometry.h"
#include "dxf_writer/dxf_entities.h"
#include "dxf_writer/dxf_groups.h"
#include "dxf_writer/dxf_sections.h"
#include "dxf_writer/translation.h"
#include "dxf_writer/views.h"

#include <cmath>

namespace zentrav {

namespace {

constexpr long double FULL_TURN = 360.0L;

// The chord record starts from a fresh one with the arc's attributes: the
// names, view, colour, level, line type, group, member, pen and width.
TarnEntity chordRecord(const TarnEntity& arc) {
    TarnEntity chord;
    clearTarnEntity(chord);
    chord.layerName = arc.layerName;
    chord.lineTypeName = arc.lineTypeName;
    chord.view = arc.view;
    chord.viewIndex = arc.viewIndex;
    chord.colour = arc.colour;
    chord.level = arc.level;
    chord.lineType = arc.lineType;
    chord.groupNumber = arc.groupNumber;
    chord.memberNumber = arc.memberNumber;
    chord.pen = arc.pen;
    chord.lineWidth = arc.lineWidth;
    return chord;
}

// The circle or arc as chords from its start angle to its end angle, one
// POLYLINE or LINEs in ARC_MODE_WRITE, extents only in ARC_MODE_EXTENTS.
void dissectArc(TarnToDxfTranslation& translation,
                TextWriter& file,
                const TarnEntity& arc,
                int mode) {
    long double start = 0.0L;
    long double end = FULL_TURN;
    if (arc.code != CODE_CIRCLE) {
        start = value(arc.y[2]);
        end = value(arc.z[2]);
        if (end < start) {
            end += FULL_TURN;
        }
        if (end < start) {
            // A start angle more than a turn above the end: the arc still
            // runs counter-clockwise from its start to the end's direction.
            end = start + std::fmod(end - start, FULL_TURN) + FULL_TURN;
        }
    }
    long double sweep = end - start;
    long long chords = arcChordCount(sweep);
    if (chords > MAX_ARC_CHORDS) {
        end = start + FULL_TURN;
        sweep = FULL_TURN;
        chords = arcChordCount(sweep);
    }
    const long double step = sweep / static_cast<long double>(chords);

    const bool writing = mode == ARC_MODE_WRITE;
    const bool polyline = writing && translation.options.usePolylines;
    TarnEntity chord = chordRecord(arc);
    arcPoint(translation, arc, chord, 1, start, mode);
    if (polyline) {
        writeDxfPolylineHeader(translation, file, chord);
    }
    for (long long i = 1; i <= chords; ++i) {
        const long double angle = i == chords ? end : start + step * static_cast<long double>(i);
        arcPoint(translation, arc, chord, 2, angle, mode);
        if (polyline) {
            writeDxfVertex(translation, file, chord);
        } else if (writing) {
            writeDxfLine(translation, file, chord, LINE_KIND_3D);
        }
        copyEntityPoint(chord, 1, 2);
    }
    if (polyline) {
        writeDxfLastVertex(translation, file, chord);
    }
}

} // namespace

long long arcChordCount(long double sweep) {
    const long double steps = std::trunc(sweep / ARC_CHORD_DEGREES);
    if (!(steps >= 0.0L && steps <= static_cast<long double>(MAX_ARC_CHORDS))) {
        return MAX_ARC_CHORDS + 1; // far too many; also a sweep that is not a number
    }
    long long chords = static_cast<long long>(steps);
    const long double remainder = sweep - ARC_CHORD_DEGREES * static_cast<long double>(chords);
    if (remainder != std::trunc(remainder) || chords == 0) {
        ++chords;
    }
    return chords;
}

void arcPoint(TarnToDxfTranslation& translation,
              const TarnEntity& arc,
              TarnEntity& chord,
              int k,
              long double angle,
              int mode) {
    Float48 direction = angle;
    normaliseAngle(direction);
    const long double radians = value(direction) * RADIANS_PER_DEGREE;
    const long double radius = value(arc.x[2]);
    Float48 x = value(arc.x[1]) + radius * std::cos(radians);
    Float48 y = value(arc.y[1]) + radius * std::sin(radians);
    Float48 z = arc.z[1];
    std::int16_t viewIndex = arc.viewIndex;
    viewToWorld(translation, x, y, z, viewIndex);
    chord.x[k] = x;
    chord.y[k] = y;
    chord.z[k] = z;
    if (mode == ARC_MODE_EXTENTS) {
        extendExtents(translation, value(x), value(y));
    }
}

void translateArc(TarnToDxfTranslation& translation,
                  TextWriter& file,
                  TarnEntity entity,
                  int mode) {
    if (mode != ARC_MODE_WRITE) {
        dissectArc(translation, file, entity, mode);
        return;
    }
    const int viewIndex = entity.viewIndex;
    const bool topView = isIdentityView(translation, viewIndex);
    if (topView && translation.options.arcsToPolylines == 'Y') {
        dissectArc(translation, file, entity, mode);
        return;
    }
    if (classifyViewForEcs(translation, viewIndex)) {
        const ViewEntry& view = translation.viewTable[static_cast<std::size_t>(viewIndex)];
        if (view.ecsStatus == ECS_ROTATED) {
            const long double turn = value(view.ecsAngle);
            rotateAboutZ(entity.x[1], entity.y[1], entity.z[1], turn);
            if (entity.code != CODE_CIRCLE) {
                entity.y[2] = value(entity.y[2]) + turn * DEGREES_PER_RADIAN;
                entity.z[2] = value(entity.z[2]) + turn * DEGREES_PER_RADIAN;
                normaliseAngle(entity.y[2]);
                normaliseAngle(entity.z[2]);
            }
        }
        writeDxfCircleOrArc(translation, file, entity);
        writeExtrusion(translation, file, viewIndex);
        return;
    }
    if (topView) {
        writeDxfCircleOrArc(translation, file, entity);
        return;
    }
    dissectArc(translation, file, entity, mode);
}

} // namespace zentrav
