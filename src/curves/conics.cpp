/*
 * Feeds the points of a traced conic arc, one by one, into the writing of segments.
 * approximateConic reads the equation and ends from the record and picks a tracer, which calls
 * back for each point. The callback and the functions below share one ConicOutput, where slot 1
 * holds the start of the current segment and slot 2 its end. A tracer has to send the start point
 * first and finish with a point marked SEGMENT_LAST, as only that one ends a polyline.
 */
#include "curves/conics.h"

#include "curves/conic_arcs.h"
#include "curves/conic_frame.h"
#include "curves/parabola_arcs.h"
#include "dxf_writer/dxf_entities.h"
#include "dxf_writer/dxf_sections.h"
#include "dxf_writer/translation.h"
#include "dxf_writer/views.h"

#include <utility>

namespace zentrav {

namespace {

constexpr int DEPTH_SLOT = 3; // z[3]: the depth of the arc in its view

void exchangeSegmentEnds(TarnEntity& entity) {
    std::swap(entity.x[1], entity.x[2]);
    std::swap(entity.y[1], entity.y[2]);
    std::swap(entity.z[1], entity.z[2]);
}

void openPolyline(ConicOutput& output) {
    TextWriter& file = output.translation.shell.targetText;
    writeDxfPolylineHeader(output.translation, file, output.entity);
    writeDxfVertex(output.translation, file, output.entity);
    output.polylineOpen = true;
}

} // namespace

void finishConicPoint(ConicOutput& output, int slot) {
    TarnEntity& entity = output.entity;
    // The depth is copied anew for each point, because the view transform puts a world z in the
    // slot; z[3] itself stays as the statement gave it.
    entity.z[slot] = entity.z[DEPTH_SLOT];
    viewToWorld(output.translation, entity.x[slot], entity.y[slot], entity.z[slot],
                entity.viewIndex);
    if (output.mode == CONIC_MODE_EXTENTS) {
        extendExtents(output.translation, entity.x[slot], entity.y[slot]);
    }
}

void emitConicSegment(ConicOutput& output, int kind) {
    TarnToDxfTranslation& translation = output.translation;
    TextWriter& file = translation.shell.targetText;
    TarnEntity& entity = output.entity;
    if (!translation.options.usePolylines) {
        writeDxfLine(translation, file, entity, LINE_KIND_3D);
        // The old start lands in slot 2, where the next traced point overwrites it.
        exchangeSegmentEnds(entity);
        return;
    }
    if (kind == SEGMENT_LAST) {
        // An arc of a single segment still opens with its POLYLINE header.
        if (!output.polylineOpen) {
            openPolyline(output);
        }
        writeDxfLastVertex(translation, file, entity);
        output.polylineOpen = false;
        return;
    }
    if (!output.polylineOpen) {
        openPolyline(output);
    }
    // The swap comes before the vertex, so that the new point sits in slot 1, as the start did
    // when openPolyline wrote it.
    exchangeSegmentEnds(entity);
    writeDxfVertex(translation, file, entity);
}

void approximateConic(TarnToDxfTranslation& translation, TarnEntity entity, int mode) {
    // Coefficients and ends have to be read before the record is moved into output below.
    const ConicCoefficients coefficients{entity.w[1], entity.w[2], entity.w[3],
                                         entity.w[4], entity.w[5], entity.w[6]};
    const ConicFrame frame = conicNormalForm(coefficients);
    const ConicArcEnds ends{entity.x[5], entity.y[5], entity.x[6], entity.y[6]};

    ConicOutput output{.translation = translation, .entity = std::move(entity), .mode = mode};
    const ConicPointSink sink = [&output](const ConicPoint& point) {
        const int slot = point.segmentKind == CONIC_START ? 1 : 2;
        output.entity.x[slot] = point.x;
        output.entity.y[slot] = point.y;
        finishConicPoint(output, slot);
        if (slot == 2 && output.mode != CONIC_MODE_EXTENTS) {
            emitConicSegment(output, point.segmentKind);
        }
    };
    switch (frame.kind) {
    case ConicKind::Ellipse:
        traceEllipseArc(frame, ends, sink);
        break;
    case ConicKind::Hyperbola:
        traceHyperbolaArc(frame, ends, sink);
        break;
    case ConicKind::Parabola:
        traceParabolaArc(frame, ends, sink);
        break;
    }
}

} // namespace zentrav
