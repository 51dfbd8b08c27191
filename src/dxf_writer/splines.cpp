#include "dxf_writer/splines.h"

#include "dxf_writer/dxf_entities.h"
#include "dxf_writer/dxf_sections.h"
#include "dxf_writer/translation.h"
#include "dxf_writer/views.h"
#include "shell/messages.h"
#include "tarn_records/array_file.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace zentrav {

namespace {

constexpr int FIRST_PASS = 0; // the mode of the first pass; any other writes
constexpr int MIN_SEGMENTS = 1;
constexpr int MAX_SEGMENTS = 5;

// The four coefficients a, b, c, d of one coordinate of a cubic span, and
// the coordinate at t: a t^3 + b t^2 + c t + d.
using Cubic = std::array<Float48, 4>;

long double evaluate(const Cubic& cubic, long double t) {
    return value(cubic[0]) * t * t * t + value(cubic[1]) * t * t + value(cubic[2]) * t +
           value(cubic[3]);
}

// One spline being written: its record (slot 1 the start of the next piece,
// slot 2 its end), its form and the pass.
struct SplineRun {
    TarnToDxfTranslation& translation;
    TarnEntity& entity;
    ArrayFile& file;
    bool planeForm = false; // P2, C2: points in the view's plane at the depth w[1]
    bool writing = false;   // the second pass
    bool polyline = false;  // written as one POLYLINE rather than LINEs
    int segments = 1;       // pieces per span
};

// A point of the spline into slot k: in world coordinates already, or from
// the view's plane at the spline's depth.
void placePoint(SplineRun& run, int k, Float48 x, Float48 y, Float48 z) {
    if (run.planeForm) {
        z = run.entity.w[1];
        std::int16_t viewIndex = run.entity.viewIndex;
        viewToWorld(run.translation, x, y, z, viewIndex);
    }
    run.entity.x[k] = x;
    run.entity.y[k] = y;
    run.entity.z[k] = z;
}

// The next node of the point form into slot k; false when the file ends
// before the whole node.
bool readNode(SplineRun& run, int k) {
    Float48 x;
    Float48 y;
    Float48 z;
    if (!readArrayRecord(run.file, x) || !readArrayRecord(run.file, y)) {
        return false;
    }
    if (!run.planeForm && !readArrayRecord(run.file, z)) {
        return false;
    }
    placePoint(run, k, x, y, z);
    return true;
}

// The coefficients of the next span (x, y, and z for the world form); false
// when the file ends before the whole span.
bool readSpan(SplineRun& run, std::array<Cubic, 3>& span) {
    const int coordinates = run.planeForm ? 2 : 3;
    for (int c = 0; c < coordinates; ++c) {
        for (Float48& coefficient : span[static_cast<std::size_t>(c)]) {
            if (!readArrayRecord(run.file, coefficient)) {
                return false;
            }
        }
    }
    return true;
}

void placeSpanPoint(SplineRun& run, int k, const std::array<Cubic, 3>& span, long double t) {
    placePoint(run, k, evaluate(span[0], t), evaluate(span[1], t),
               run.planeForm ? 0.0L : evaluate(span[2], t));
}

// The piece from slot 1 to slot 2: its start as a vertex, or a LINE.
void writePiece(SplineRun& run) {
    TextWriter& target = run.translation.shell.targetText;
    if (run.polyline) {
        writeDxfVertex(run.translation, target, run.entity);
    } else {
        writeDxfLine(run.translation, target, run.entity, LINE_KIND_3D);
    }
}

void beginPolyline(SplineRun& run) {
    if (run.writing && run.polyline) {
        writeDxfPolylineHeader(run.translation, run.translation.shell.targetText, run.entity);
    }
}

void endPolyline(SplineRun& run) {
    if (run.writing && run.polyline) {
        writeDxfLastVertex(run.translation, run.translation.shell.targetText, run.entity);
    }
}

void growExtents(SplineRun& run, int k) {
    extendExtents(run.translation, run.entity.x[k], run.entity.y[k]);
}

// The point form: from each node to the next in equal pieces. The nodes go
// through slots 3 (the node a piece run starts from) and 4 (the next node).
void translatePointForm(SplineRun& run) {
    constexpr int FROM = 3;
    constexpr int NEXT = 4;
    TarnEntity& entity = run.entity;
    if (entity.count < 2 || !readNode(run, FROM) || !readNode(run, NEXT)) {
        return;
    }
    copyEntityPoint(entity, 1, FROM);
    if (run.writing) {
        beginPolyline(run);
    } else {
        growExtents(run, FROM);
    }
    int nodes = 2;
    for (;;) {
        if (run.writing) {
            const long double x = entity.x[FROM];
            const long double y = entity.y[FROM];
            const long double z = entity.z[FROM];
            const long double segments = run.segments;
            const long double dx = (value(entity.x[NEXT]) - x) / segments;
            const long double dy = (value(entity.y[NEXT]) - y) / segments;
            const long double dz = (value(entity.z[NEXT]) - z) / segments;
            copyEntityPoint(entity, 1, FROM);
            for (int j = 1; j <= run.segments; ++j) {
                if (j == run.segments) {
                    copyEntityPoint(entity, 2, NEXT);
                } else {
                    entity.x[2] = x + j * dx;
                    entity.y[2] = y + j * dy;
                    entity.z[2] = z + j * dz;
                }
                writePiece(run);
                copyEntityPoint(entity, 1, 2);
            }
        } else {
            growExtents(run, NEXT);
        }
        copyEntityPoint(entity, FROM, NEXT);
        if (nodes >= entity.count || !readNode(run, NEXT)) {
            break;
        }
        ++nodes;
    }
    endPolyline(run);
}

// The cubic form: each span from t = 0 to 1 in equal steps of t. A span's
// end is not written as a vertex of its own: the next span's start takes
// its place.
void translateCubicForm(SplineRun& run) {
    TarnEntity& entity = run.entity;
    const long double step = 1.0L / static_cast<long double>(run.segments);
    std::array<Cubic, 3> span{};
    int spans = 0;
    while (spans < entity.count && readSpan(run, span)) {
        ++spans;
        placeSpanPoint(run, 1, span, 0.0L);
        if (!run.writing) {
            growExtents(run, 1);
        } else if (spans == 1) {
            beginPolyline(run);
        }
        long double t = 0.0L;
        for (int j = 1; j <= run.segments; ++j) {
            t += step;
            placeSpanPoint(run, 2, span, t);
            if (run.writing) {
                writePiece(run);
            } else {
                growExtents(run, 2);
            }
            copyEntityPoint(entity, 1, 2);
        }
    }
    if (spans > 0) {
        endPolyline(run);
    }
}

} // namespace

void translateSpline(TarnToDxfTranslation& translation, TarnEntity entity, int mode) {
    assert(translation.options.splineSegments >= MIN_SEGMENTS &&
           translation.options.splineSegments <= MAX_SEGMENTS);
    ShellState& shell = translation.shell;
    ArrayFile file;
    if (!openArrayFile(shell.files, translation.workDirectory, entity.arrayName, file)) {
        reportMessage(shell, 2, entity.arrayName, "spline");
        return;
    }
    SplineRun run{.translation = translation,
                  .entity = entity,
                  .file = file,
                  .planeForm = entity.typeCode.size() >= 2 && entity.typeCode[1] == '2',
                  .writing = mode != FIRST_PASS,
                  .polyline = translation.options.usePolylines,
                  .segments = std::clamp<int>(translation.options.splineSegments, MIN_SEGMENTS,
                                              MAX_SEGMENTS)};
    if (entity.flag) {
        translatePointForm(run);
    } else {
        translateCubicForm(run);
    }
    closeArrayFile(file);
    deleteArrayFile(shell.files, translation.workDirectory, entity.arrayName);
}

} // namespace zentrav
