#pragma once
// The arcs of parabolas as chains of points. The tracer finds the parabola's
// focus from the cofactors of its equation, its axis and its vertex, and
// walks along the axis from the end with the larger cross-axis coordinate to
// the other, taking the cross-axis coordinate from the parabola's equation;
// an arc that passes the vertex gets the vertex itself as one of its points.
// The statement's start and end points are kept as they are.

#include "curves/conic_frame.h"

namespace zentrav {

constexpr int PARABOLA_STEPS = 10;        // axis steps of an arc on one side of the axis
constexpr int PARABOLA_VERTEX_STEPS = 20; // axis steps of an arc that passes the vertex
constexpr long double PARABOLA_FIRST_TOLERANCE = 1e-12L; // for the vanishing squared term

// One parabolic arc on its way along the axis.
struct ParabolaWalk {
    Float48 focusX;       // the focus from the cofactors, view plane; a coordinate
    Float48 focusY;       // whose formula is singular is 0
    bool axisU = false;   // the axis lies along u of the turned frame (A' vanishes)
    long double k = 1.0L; // v^2 = k u (axis along u), u^2 = k v (axis along v)

    // The ends in the vertex frame, in tracing order once ordered, with the
    // statement's points they come from (view plane), which are written as
    // they are.
    Float48 us;
    Float48 vs;
    Float48 ue;
    Float48 ve;
    Float48 startX;
    Float48 startY;
    Float48 endX;
    Float48 endY;

    int steps = PARABOLA_STEPS; // n: 10, or 20 when the arc passes the vertex
    long double h = 0.0L;       // the axis step
};

// The focus, the axis and the vertex of the parabola, and the ends in the
// vertex frame. The frame's centre becomes the vertex: from here on the
// frame maps points between the view plane and the vertex frame.
ParabolaWalk locateParabola(ConicFrame& frame, const ConicArcEnds& ends);
// The parameter k, the ends in tracing order (the larger cross-axis
// coordinate first) and the axis step: (us - ue) / 10 (axis along u; v for
// the other axis) for an arc on one side of the axis, (us + ue) / 20 for an
// arc that goes down to the vertex and back.
void orderParabolaEnds(const ConicFrame& frame, ParabolaWalk& walk);
// s plus the axis step after the point (u, v) of the vertex frame: half a
// step while the point lies within |k| / 2 of the focus, which is at |k| / 4
// from the vertex along the axis, where the parabola bends most.
void advanceParabolaDistance(const ParabolaWalk& walk,
                             long double u,
                             long double v,
                             long double& s);
// The parabolic arc between the start and the end point.
void traceParabolaArc(ConicFrame frame, const ConicArcEnds& ends, const ConicPointSink& sink);

} // namespace zentrav
