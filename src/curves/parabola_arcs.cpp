/*
 * Traces a parabolic arc by stepping a distance s along the axis and solving the equation for the
 * other coordinate. traceParabolaArc first has locateParabola move the frame's origin to the
 * vertex, then orderParabolaEnds choose the direction and step, and only then walks. The order is
 * fixed: the ordering needs the ends in the vertex frame, and the walk needs k, h and the ordered
 * ends. Points go to the sink in view-plane coordinates.
 */
#include "curves/parabola_arcs.h"

#include "common/geometry.h"

#include <cmath>
#include <utility>

namespace zentrav {

namespace {

// The walk along the axis in the parabola's own terms: the coordinate along
// the axis and the one across it, whichever of u and v they are.
struct AxisPoint {
    long double along = 0.0L;
    long double cross = 0.0L;
};

// Together with fromAxis this lets the walk be written once for both axis directions; the two have
// to stay inverses of each other.
AxisPoint onAxis(const ParabolaWalk& walk, long double u, long double v) {
    return walk.axisU ? AxisPoint{u, v} : AxisPoint{v, u};
}

void fromAxis(const ParabolaWalk& walk, const AxisPoint& point, Float48& u, Float48& v) {
    u = walk.axisU ? point.along : point.cross;
    v = walk.axisU ? point.cross : point.along;
}

} // namespace

ParabolaWalk locateParabola(ConicFrame& frame, const ConicArcEnds& ends) {
    ParabolaWalk walk;
    // With the centre at zero, the conversions below only turn points, until the vertex is known
    // and becomes the centre.
    frame.xc = 0.0L;
    frame.yc = 0.0L;

    const long double a = frame.coefficientA;
    const long double b = frame.halfB;
    const long double c = frame.coefficientC;
    const long double d = frame.halfD;
    const long double e = frame.halfE;
    const long double f = frame.coefficientF;
    // These are the cofactors of the symmetric matrix with rows (a, b, d), (b, c, e), (d, e, f).
    // The one left out, a * c - b * b, is zero for a parabola. For y^2 = 4x (c = 1, d = -2, the
    // rest 0) they give k2 = -4, k3 = 2 and zeros, so the divisor is 8 and the focus is (1, 0).
    const long double k1 = f * c - e * e;
    const long double k2 = a * f - d * d;
    const long double k3 = e * b - d * c;
    const long double k4 = b * d - e * a;
    const long double k5 = d * e - b * f;

    const long double divisor = 2.0L * k4 * k4 + 2.0L * k3 * k3;
    if (!isNearZero(divisor)) {
        walk.focusX = (2.0L * k4 * k5 + k3 * (k1 - k2)) / divisor;
    }
    if (!isNearZero(k3)) {
        walk.focusY = (k5 - static_cast<long double>(walk.focusX) * k4) / k3;
    }
    Float48 uf = walk.focusX;
    Float48 vf = walk.focusY;
    toConicFrame(frame, uf, vf);

    // The axis runs along the direction whose squared term vanishes; the
    // tolerance grows until the smaller of the two terms is below it.
    Float48 uv;
    Float48 vv;
    // With A' = 3e-11 and C' = 2, for example, the tolerance grows to 1e-10 before the axis is
    // taken along u. The focus lies on the axis, so its cross-axis coordinate is also that of the
    // vertex.
    for (long double tolerance = PARABOLA_FIRST_TOLERANCE;; tolerance *= 10.0L) {
        if (std::fabs(frame.rotatedA) < tolerance) {
            walk.axisU = true;
            vv = vf;
            break;
        }
        if (std::fabs(frame.rotatedC) < tolerance) {
            walk.axisU = false;
            uv = uf;
            break;
        }
    }
    if (walk.axisU) {
        // The vertex's other coordinate follows from completing the square in C' v^2 + 2 D' u + 2
        // E' v + F = 0; the branch below does the same with the roles of u and v exchanged.
        const long double divisorU = 2.0L * frame.rotatedC * frame.rotatedD;
        if (!isNearZero(divisorU)) {
            uv =
                -(frame.rotatedC * frame.coefficientF - frame.rotatedE * frame.rotatedE) / divisorU;
        }
    } else {
        const long double divisorV = 2.0L * frame.rotatedA * frame.rotatedE;
        if (!isNearZero(divisorV)) {
            vv =
                -(frame.rotatedA * frame.coefficientF - frame.rotatedD * frame.rotatedD) / divisorV;
        }
    }
    // The vertex is turned back while the centre is still zero; set earlier, the new centre would
    // shift the conversion.
    fromConicFrame(frame, uv, vv);
    frame.xc = uv;
    frame.yc = vv;

    walk.startX = ends.startX;
    walk.startY = ends.startY;
    walk.endX = ends.endX;
    walk.endY = ends.endY;
    walk.us = ends.startX;
    walk.vs = ends.startY;
    walk.ue = ends.endX;
    walk.ve = ends.endY;
    toConicFrame(frame, walk.us, walk.vs);
    toConicFrame(frame, walk.ue, walk.ve);
    return walk;
}

void orderParabolaEnds(const ConicFrame& frame, ParabolaWalk& walk) {
    walk.steps = PARABOLA_STEPS;
    const long double squared = walk.axisU ? frame.rotatedC : frame.rotatedA;
    const long double linear = walk.axisU ? frame.rotatedD : frame.rotatedE;
    // For y^2 = 4x the squared term is 1 and the linear one -2, so k is 4. Its sign tells which
    // way the parabola opens.
    walk.k = isNearZero(squared) ? 1.0L : -2.0L * linear / squared;

    const auto exchangeEnds = [&walk] {
        // The frame coordinates and the statement's own points are exchanged together, so that
        // each end keeps its matching output point.
        std::swap(walk.us, walk.ue);
        std::swap(walk.vs, walk.ve);
        std::swap(walk.startX, walk.endX);
        std::swap(walk.startY, walk.endY);
    };
    AxisPoint start = onAxis(walk, walk.us, walk.vs);
    AxisPoint end = onAxis(walk, walk.ue, walk.ve);
    if (start.cross < end.cross) {
        exchangeEnds();
        std::swap(start, end);
    }
    if (start.cross * end.cross >= 0.0L) {
        // With k = 4, ends at (4, 4) and (1, 2) give h = 0.3. For (4, 4) and (1, -2) the branch
        // below gives 5 / 20 = 0.25, the way down to the vertex and up again. The step takes the
        // sign of the difference or sum, so s may run negative.
        walk.h = (start.along - end.along) / static_cast<long double>(PARABOLA_STEPS);
    } else {
        walk.steps = PARABOLA_VERTEX_STEPS;
        walk.h = (start.along + end.along) / static_cast<long double>(PARABOLA_VERTEX_STEPS);
    }
}

void advanceParabolaDistance(const ParabolaWalk& walk,
                             long double u,
                             long double v,
                             long double& s) {
    const AxisPoint point = onAxis(walk, u, v);
    const long double focalLength = walk.k / 4.0L;
    const long double distance = hypot(point.along - focalLength, point.cross);
    s += distance <= std::fabs(walk.k) / 2.0L ? walk.h / 2.0L : walk.h;
}

void traceParabolaArc(ConicFrame frame, const ConicArcEnds& ends, const ConicPointSink& sink) {
    ParabolaWalk walk = locateParabola(frame, ends);
    orderParabolaEnds(frame, walk);
    const AxisPoint start = onAxis(walk, walk.us, walk.vs);
    const AxisPoint end = onAxis(walk, walk.ue, walk.ve);
    const bool passesVertex = start.cross * end.cross <= 0.0L;
    // Half steps add points but leave this length alone, since it counts whole steps only.
    const long double length = std::fabs(static_cast<long double>(walk.steps) * walk.h);

    ConicPoint point{.x = walk.startX, .y = walk.startY, .segmentKind = CONIC_START};
    sink(point);
    long double s = 0.0L;
    // The start is already sent, so s moves on before the loop. An arc of zero length skips the
    // loop and gets just its last segment.
    advanceParabolaDistance(walk, walk.us, walk.vs, s);
    long double crossPrevious = start.cross;
    bool vertexInserted = false;
    point.segmentKind = SEGMENT_FIRST;
    while (std::fabs(s) < length) {
        const long double sSaved = s;
        AxisPoint next;
        next.along = s - start.along;
        next.cross = std::sqrt(std::fabs(next.along * walk.k));
        if (passesVertex) {
            // Down to the vertex on the start's side, then up on the other.
            const long double side = s * (s - start.along);
            if (side <= 0.0L) {
                next.along = -next.along;
            }
            if (side >= 0.0L) {
                next.cross = -next.cross;
            }
        } else {
            // The square root and s - start.along carry no reliable sign here, so both coordinates
            // are turned to the side on which the two ends lie.
            if (!(next.along * start.along >= 0.0L && next.along * end.along >= 0.0L)) {
                next.along = -next.along;
            }
            if (!(next.cross * start.cross >= 0.0L && next.cross * end.cross >= 0.0L)) {
                next.cross = -next.cross;
            }
        }
        // The first point across the axis is replaced by the vertex; the
        // point itself follows on the next pass, from the same distance.
        const bool repeat = next.cross * crossPrevious < 0.0L && !vertexInserted;
        if (repeat) {
            next = AxisPoint{};
            vertexInserted = true;
        }
        Float48 u;
        Float48 v;
        fromAxis(walk, next, u, v);
        // The distance has to advance while u and v are still in the vertex frame, because the
        // next call overwrites them with view-plane values.
        advanceParabolaDistance(walk, u, v, s);
        fromConicFrame(frame, u, v);
        point.x = u;
        point.y = v;
        sink(point);
        point.segmentKind = SEGMENT_NEXT;
        if (repeat) {
            s = sSaved;
        }
        crossPrevious = next.cross;
    }
    point.x = walk.endX;
    point.y = walk.endY;
    point.segmentKind = SEGMENT_LAST;
    sink(point);
}

} // namespace zentrav
