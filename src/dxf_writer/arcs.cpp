#include "dxf_writer/arcs.h"

#include "common/geometry.h"
#include "dxf_writer/dxf_entities.h"
#include "dxf_writer/dxf_groups.h"
#include "dxf_writer/dxf_sections.h"
#include "dxf_writer/translation.h"
#include "dxf_writer/views.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace zentrav {

namespace {

constexpr long double FULL_TURN = 360.0L;
constexpr long double PI = std::numbers::pi_v<long double>;
// A bound a little above 1 for the cosine and sine of the library and the
// roundings of a chord point's coordinate: a box of the radius times this
// about the centre holds every chord point.
constexpr long double BOX_MARGIN = 1.0L + 0x1p-40L;
// Chord points whose angle lies within this many radians of the one nearest
// an axis direction (0, 90, 180, 270 degrees) may be the extreme one in x or
// y: the cosines of two angles this far from the axis differ by at least
// 5e-13, five million times the error of the library's cosine and sine, so
// no point further away can come out beyond the nearest one.
constexpr long double EXTREME_MARGIN = 1e-6L;

// The angle in radians at which arcPoint takes a chord point of angle
// degrees.
long double chordRadians(long double angle) {
    Float48 direction = angle;
    normaliseAngle(direction);
    return value(direction) * RADIANS_PER_DEGREE;
}

// The distances of an angle of 0 to 2 pi radians to the directions 0 (or 2
// pi), pi / 2, pi and 3 pi / 2.
std::array<long double, 4> axisDistances(long double radians) {
    return {std::min(std::fabs(radians), std::fabs(radians - 2.0L * PI)),
            std::fabs(radians - PI / 2.0L), std::fabs(radians - PI),
            std::fabs(radians - 1.5L * PI)};
}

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

// The extents grown by the chord points of an arc of a view that leaves
// its points as they are: a chord point's x is the centre's plus the
// radius times the cosine of its angle, its y likewise with the sine, each
// rounded as stored. Only the points that can be extreme are computed:
// those nearest (within EXTREME_MARGIN) the directions 0 and 180 degrees
// for x, 90 and 270 for y. The extents end as they would after every point,
// as they keep the least and greatest coordinate whatever the order.
void extendByExtremeChordPoints(TarnToDxfTranslation& translation,
                                const TarnEntity& arc,
                                long double start,
                                long double end,
                                long double step,
                                long long chords) {
    const auto angleOf = [&](long long i) {
        return i == 0 ? start : i == chords ? end : start + step * static_cast<long double>(i);
    };
    std::array<long double, 4> nearest;
    nearest.fill(4.0L * PI);
    for (long long i = 0; i <= chords; ++i) {
        const std::array<long double, 4> distances = axisDistances(chordRadians(angleOf(i)));
        for (std::size_t axis = 0; axis < distances.size(); ++axis) {
            nearest[axis] = std::min(nearest[axis], distances[axis]);
        }
    }
    TarnEntity chord;
    for (long long i = 0; i <= chords; ++i) {
        const long double angle = angleOf(i);
        const std::array<long double, 4> distances = axisDistances(chordRadians(angle));
        for (std::size_t axis = 0; axis < distances.size(); ++axis) {
            if (distances[axis] <= nearest[axis] + EXTREME_MARGIN) {
                arcPoint(translation, arc, chord, 1, angle, ARC_MODE_EXTENTS);
                break;
            }
        }
    }
}

// The circle or arc as chords from its start angle to its end angle, one
// POLYLINE or LINEs in ARC_MODE_WRITE, extents only in ARC_MODE_EXTENTS.
void dissectArc(TarnToDxfTranslation& translation,
                TextWriter& file,
                const TarnEntity& arc,
                int mode) {
    const bool measuring = mode == ARC_MODE_EXTENTS && viewLeavesPoints(translation, arc.viewIndex);
    if (measuring) {
        // Every chord point lies in the box of the radius about the centre:
        // when the extents hold that box already, no point grows them, and
        // the chords need not be counted.
        const long double reach = std::fabs(value(arc.x[2])) * BOX_MARGIN;
        const long double x = value(arc.x[1]);
        const long double y = value(arc.y[1]);
        if (extentsContain(translation, x - reach, y - reach, x + reach, y + reach)) {
            return;
        }
    }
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

    if (measuring) {
        extendByExtremeChordPoints(translation, arc, start, end, step, chords);
        return;
    }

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
    const long double radians = chordRadians(angle);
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
                  const TarnEntity& entity,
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
            TarnEntity turned = entity;
            const long double turn = value(view.ecsAngle);
            rotateAboutZ(turned.x[1], turned.y[1], turned.z[1], turn);
            if (turned.code != CODE_CIRCLE) {
                turned.y[2] = value(turned.y[2]) + turn * DEGREES_PER_RADIAN;
                turned.z[2] = value(turned.z[2]) + turn * DEGREES_PER_RADIAN;
                normaliseAngle(turned.y[2]);
                normaliseAngle(turned.z[2]);
            }
            writeDxfCircleOrArc(translation, file, turned);
        } else {
            writeDxfCircleOrArc(translation, file, entity);
        }
        // The top view's z axis is the default direction: no groups.
        if (!topView) {
            writeExtrusion(translation, file, viewIndex);
        }
        return;
    }
    if (topView) {
        writeDxfCircleOrArc(translation, file, entity);
        return;
    }
    dissectArc(translation, file, entity, mode);
}

} // namespace zentrav
