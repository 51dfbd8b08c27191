/*
 * Turns elliptic and hyperbolic arcs into chains of view-plane points for a sink. Each tracer
 * takes the arc's end points into the conic frame, finds their two curve parameters, arranges
 * these so that the walk runs upward, and maps the point of each step back. The frame must already
 * hold the centre, turn and semi-axes of its conic. The end points only fix parameters: the points
 * handed on are computed from the frame, not copied from the input.
 */
#include "curves/conic_arcs.h"

#include "common/geometry.h"

#include <cmath>

namespace zentrav {

namespace {

// The octant limits of the ellipse step rule.
constexpr long double FIRST_OCTANT_END = 0.7853981635L;      // pi/4
constexpr long double THIRD_OCTANT_END = 2.3561944905L;      // 3pi/4
constexpr long double FIFTH_OCTANT_END = 3.9269908175L;      // 5pi/4
constexpr long double SEVENTH_OCTANT_END = 1.75L * CONIC_PI; // 7pi/4

constexpr long double DEGREES_PER_HALF_TURN = 180.0L;

// p / a, or 0 for a semi-axis of 0 (a conic whose centre value is 0 has
// collapsed onto its centre; every parameter then gives the centre).
long double ratio(long double p, long double a) {
    return a == 0.0L ? 0.0L : p / a;
}

// Brings t into [0, 2pi) from below.
long double raiseAboveZero(long double t) {
    // The callers pass nothing below about -pi/2, so one added turn is enough: -pi/4 becomes
    // 7pi/4.
    while (t < 0.0L) {
        t += CONIC_TWO_PI;
    }
    return t;
}

} // namespace

// At most one step is coarsened: semi-axes 12 and 10 give stepA 15 because 12 > 11, while 10.5 and
// 10 leave both steps at 10.
EllipseSteps ellipseSteps(long double a, long double b) {
    EllipseSteps steps;
    if (a > ELLIPSE_AXIS_RATIO * b) {
        steps.stepA = ELLIPSE_COARSE_STEP;
    } else if (b > ELLIPSE_AXIS_RATIO * a) {
        steps.stepB = ELLIPSE_COARSE_STEP;
    }
    return steps;
}

// Dividing by the semi-axes turns the ellipse into a unit circle, on which the parameter is the
// plain angle. A point slightly off the ellipse therefore still gets a parameter.
long double ellipseParameter(const ConicFrame& frame, long double x, long double y) {
    Float48 u = x;
    Float48 v = y;
    toConicFrame(frame, u, v);
    const long double scaledX = ratio(u, frame.a);
    const long double scaledY = ratio(v, frame.b);
    long double t = 0.0L;
    // The quotient below would divide by nearly 0, so the sign of scaledY picks the angle. With
    // both semi-axes 0, every point gets pi/2.
    if (isNearZero(scaledX)) {
        t = scaledY >= 0.0L ? CONIC_HALF_PI : CONIC_THREE_HALF_PI;
    } else {
        t = std::atan(scaledY / scaledX);
        if (!std::isfinite(t)) {
            t = 0.0L; // both ratios beyond any real: a semi-axis next to nothing
        }
        // atan covers only the half circle with positive scaledX: (-1, 1) gives -pi/4 and needs
        // the half turn to reach 3pi/4.
        if (scaledX < 0.0L) {
            t += CONIC_PI;
        }
    }
    return raiseAboveZero(t);
}

void ellipsePoint(const ConicFrame& frame, long double t, Float48& x, Float48& y) {
    x = frame.a * std::cos(t);
    y = frame.b * std::sin(t);
    fromConicFrame(frame, x, y);
}

void advanceEllipseParameter(const EllipseSteps& steps, long double& t) {
    const bool nearUAxis = (t > FIRST_OCTANT_END && t <= THIRD_OCTANT_END) ||
                           (t > FIFTH_OCTANT_END && t <= SEVENTH_OCTANT_END);
    const int step = nearUAxis ? steps.stepA : steps.stepB;
    t += CONIC_PI * static_cast<long double>(step) / DEGREES_PER_HALF_TURN;
}

void traceEllipseArc(const ConicFrame& frame,
                     const ConicArcEnds& ends,
                     const ConicPointSink& sink) {
    const long double t1 = ellipseParameter(frame, ends.startX, ends.startY);
    long double t2 = ellipseParameter(frame, ends.endX, ends.endY);
    const EllipseSteps steps = ellipseSteps(frame.a, frame.b);
    // The walk only goes upward, so an end at or before the start moves one turn on: 3pi/2 to pi/2
    // becomes 3pi/2 to 5pi/2.
    if (t2 <= t1) {
        t2 += CONIC_TWO_PI;
    }
    ConicPoint point;
    long double t = t1;
    ellipsePoint(frame, t, point.x, point.y);
    point.segmentKind = CONIC_START;
    sink(point);
    advanceEllipseParameter(steps, t);
    point.segmentKind = SEGMENT_FIRST;
    // An arc no longer than its first step skips this loop; the sink then gets just CONIC_START
    // and SEGMENT_LAST.
    while (t < t2) {
        ellipsePoint(frame, t, point.x, point.y);
        sink(point);
        point.segmentKind = SEGMENT_NEXT;
        advanceEllipseParameter(steps, t);
    }
    ellipsePoint(frame, t2, point.x, point.y);
    point.segmentKind = SEGMENT_LAST;
    sink(point);
}

// On the u axis the turned conic reads A' u^2 + Fc = 0, so a real crossing needs -Fc / A' >= 0.
bool hyperbolaOpensAlongU(const ConicFrame& frame) {
    return isNearZero(frame.rotatedA) || -frame.fc / frame.rotatedA >= 0.0L;
}

long double
hyperbolaParameter(bool transverseU, long double p, long double q, long double a, long double b) {
    // Only the sign of this cosine is used, to tell the branches apart; the angle comes from the
    // tangent q / b.
    const long double c = isNearZero(p) ? 0.0L : a / p;
    const long double t0 = isNearZero(b) ? CONIC_HALF_PI : std::atan(q / b);
    long double t = 0.0L;
    if (transverseU) {
        t = c < 0.0L ? CONIC_PI - t0 : t0;
    } else {
        t = c >= 0.0L ? CONIC_HALF_PI - t0 : CONIC_THREE_HALF_PI + t0;
    }
    return raiseAboveZero(t);
}

void hyperbolaPoint(
    const ConicFrame& frame, bool transverseU, long double t, Float48& x, Float48& y) {
    if (transverseU) {
        const long double cosine = std::cos(t);
        if (isNearZero(cosine)) {
            x = 0.0L;
            y = frame.b;
        } else {
            x = frame.a / cosine;
            y = frame.b * std::sin(t) / cosine;
        }
    } else {
        const long double turned = t - CONIC_HALF_PI;
        const long double cosine = std::cos(turned);
        if (isNearZero(cosine)) {
            x = frame.a;
            y = 0.0L;
        } else {
            x = frame.a * std::sin(turned) / cosine;
            y = frame.b / cosine;
        }
    }
    fromConicFrame(frame, x, y);
}

void advanceHyperbolaParameter(long double step, long double& t) {
    t += step;
}

void traceHyperbolaArc(const ConicFrame& frame,
                       const ConicArcEnds& ends,
                       const ConicPointSink& sink) {
    Float48 us = ends.startX;
    Float48 vs = ends.startY;
    Float48 ue = ends.endX;
    Float48 ve = ends.endY;
    toConicFrame(frame, us, vs);
    toConicFrame(frame, ue, ve);
    const bool transverseU = hyperbolaOpensAlongU(frame);

    long double t1 = 0.0L;
    long double t2 = 0.0L;
    if (transverseU) {
        t1 = hyperbolaParameter(true, us, vs, frame.a, frame.b);
        t2 = hyperbolaParameter(true, ue, ve, frame.a, frame.b);
        // With a = b = 1, the point (-sqrt 2, 1) got pi - pi/4 = 3pi/4; 2pi - 3pi/4 = 5pi/4 is the
        // parameter that gives it back. Only the start is tested, so both ends must lie on the
        // same branch.
        if (us < 0.0L) {
            // The parameters of the mirror images, turned back into those of
            // the end point and the start point.
            const long double mirroredStart = t1;
            t1 = CONIC_TWO_PI - t2;
            t2 = CONIC_TWO_PI - mirroredStart;
        }
    } else {
        t1 = hyperbolaParameter(false, vs, us, frame.b, frame.a);
        t2 = hyperbolaParameter(false, ve, ue, frame.b, frame.a);
        if (vs >= 0.0L) {
            const long double mirroredStart = t1;
            t1 = CONIC_PI - t2;
            t2 = CONIC_PI - mirroredStart;
        }
    }
    // A branch that crosses the parameter 0 (2pi) continues beyond 2pi.
    if (t1 >= CONIC_THREE_HALF_PI && t2 <= CONIC_HALF_PI) {
        t2 += CONIC_TWO_PI;
    }
    if (t2 >= CONIC_THREE_HALF_PI && t1 <= CONIC_HALF_PI) {
        t1 += CONIC_TWO_PI;
    }
    // The loop needs a step that is not negative. After a swap CONIC_START marks the statement's
    // end point, so a sink cannot infer the arc's direction from it.
    if (t1 > t2) {
        std::swap(t1, t2);
    }
    const long double step = (t2 - t1) / static_cast<long double>(HYPERBOLA_STEPS);

    ConicPoint point;
    long double t = t1;
    hyperbolaPoint(frame, transverseU, t, point.x, point.y);
    point.segmentKind = CONIC_START;
    sink(point);
    advanceHyperbolaParameter(step, t);
    point.segmentKind = SEGMENT_FIRST;
    // At most one point per step: a step too small to move the parameter
    // (ends a hair apart far out on an asymptote) cannot keep the walk going.
    for (int i = 1; t < t2 && i <= HYPERBOLA_STEPS; ++i) {
        hyperbolaPoint(frame, transverseU, t, point.x, point.y);
        sink(point);
        point.segmentKind = SEGMENT_NEXT;
        advanceHyperbolaParameter(step, t);
    }
    hyperbolaPoint(frame, transverseU, t2, point.x, point.y);
    point.segmentKind = SEGMENT_LAST;
    sink(point);
}

} // namespace zentrav
