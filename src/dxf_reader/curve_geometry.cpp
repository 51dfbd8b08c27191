/*
 * Turns the DXF groups of an ELLIPSE or a SPLINE into a vertex path whose segments are straight
 * or, for a circular ellipse lying in its own plane, bulged arcs. Each entry function first
 * gathers the groups into a plain struct with defaults and validity flags, then judges those
 * values and computes points from them. An empty result means that nothing can be drawn, while a
 * usable entity gives exactly one path. The drawing size passed in only helps to set the chord
 * tolerance, and no state is kept between calls.
 */
#include "dxf_reader/curve_geometry.h"

#include "dxf_reader/curve_math.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>
#include <vector>

namespace zentrav {

using namespace curve_math;

namespace {

// ELLIPSE ===================================================================

struct Ellipse {
    Point3 centre{0, 0, 0};       // world
    Point3 majorAxis{0, 0, 0};    // world, relative to the centre (none: no ellipse)
    double ratio = 1;             // minor / major
    double startParameter = 0;    // radians
    double endParameter = TWO_PI; // radians
    Point3 extrusion{0, 0, 1};    // as read (normalised later)
    bool valid = true;            // false: a value did not read as a finite number
};

// Groups may come in any order, and a repeated code overwrites the earlier value. An absent group
// leaves its default, so a missing ratio gives a circle, but a missing major axis stays zero and
// flattenEllipse then returns nothing.
Ellipse readEllipse(const DxfGroupList& groups) {
    Ellipse ellipse;
    for (const DxfGroup& group : groups) {
        double* target = nullptr;
        switch (group.code) {
        case 10:
            target = &ellipse.centre.x;
            break;
        case 20:
            target = &ellipse.centre.y;
            break;
        case 30:
            target = &ellipse.centre.z;
            break;
        case 11:
            target = &ellipse.majorAxis.x;
            break;
        case 21:
            target = &ellipse.majorAxis.y;
            break;
        case 31:
            target = &ellipse.majorAxis.z;
            break;
        case 40:
            target = &ellipse.ratio;
            break;
        case 41:
            target = &ellipse.startParameter;
            break;
        case 42:
            target = &ellipse.endParameter;
            break;
        case 210:
            target = &ellipse.extrusion.x;
            break;
        case 220:
            target = &ellipse.extrusion.y;
            break;
        case 230:
            target = &ellipse.extrusion.z;
            break;
        default:
            break;
        }
        if (target == nullptr) {
            continue;
        }
        // One unreadable value condemns the whole ellipse: its default stays in place and must not
        // be drawn as if it had been read.
        const std::optional<double> value = parseReal(group.value);
        if (!value) {
            ellipse.valid = false;
        } else {
            *target = *value;
        }
    }
    return ellipse;
}

} // namespace

std::vector<FlatPath> flattenEllipse(const DxfGroupList& groups, double drawingSize) {
    const Ellipse ellipse = readEllipse(groups);
    // The ratio test is written as !(ratio > 0) so that a NaN would fail it as well as zero and
    // negative values.
    if (!ellipse.valid || !isSane(ellipse.centre) || !isSane(ellipse.majorAxis) ||
        !(ellipse.ratio > 0) || ellipse.ratio > MAX_ELLIPSE_RATIO ||
        !std::isfinite(ellipse.startParameter) || !std::isfinite(ellipse.endParameter) ||
        !isSane(ellipse.extrusion)) {
        return {};
    }
    const Point3 normal = unitNormal(ellipse.extrusion);
    const double major = length(ellipse.majorAxis);
    // The cross product is at right angles to both the normal and the major axis, which sets the
    // direction of growing parameters. Its length shrinks to zero as the major axis turns towards
    // the normal; the test below rejects that case, where no minor direction exists and the
    // division by this length would fail.
    const Point3 minorDirection = cross(normal, ellipse.majorAxis);
    if (!(major > 0) || length(minorDirection) <= 1e-12 * major) {
        return {};
    }
    const Point3 minorAxis = scale(minorDirection, ellipse.ratio * major / length(minorDirection));
    const ParameterSweep sweep = parameterSweep(ellipse.startParameter, ellipse.endParameter);
    const double minor = major * ellipse.ratio;
    // The size given is the diagonal of the box around the full ellipse, 2 * major by 2 * minor,
    // even when only an arc of it is drawn.
    const double tolerance = chordTolerance(drawingSize, 2 * std::hypot(major, minor));
    // The ellipse lies in its extrusion's plane when the major axis does:
    // then it is a 2D path in that OCS; otherwise a 3D one in world coordinates.
    const bool planar = std::abs(dot(ellipse.majorAxis, normal)) <= PLANAR_EPSILON * major;

    FlatPath path;
    path.closed = sweep.full;
    path.planar = planar;
    const OcsAxes axes = ocsAxes(normal);
    // The parameter is not the angle seen from the centre unless the ratio is 1: 0 gives the end
    // of the major axis, a quarter turn the end of the minor axis.
    auto pointAt = [&](double parameter) {
        return add(ellipse.centre, add(scale(ellipse.majorAxis, std::cos(parameter)),
                                       scale(minorAxis, std::sin(parameter))));
    };
    if (planar) {
        path.extrusion = {normal.x, normal.y, normal.z};
        // With the major axis at right angles to the normal, every point has the centre's distance
        // along the normal, so one elevation serves the whole path.
        path.elevation = dot(ellipse.centre, normal);
    }
    auto emit = [&](double parameter, double bulge) {
        const Point3 world = pointAt(parameter);
        if (planar) {
            path.vertices.push_back(
                {dot(world, axes.x), dot(world, axes.y), path.elevation, bulge});
        } else {
            path.vertices.push_back({world.x, world.y, world.z, 0});
        }
    };
    // A bulge is the tangent of a quarter of the arc's angle: a 90 degree piece gets tan(22.5
    // degrees), about 0.414. Bulges need the path's plane, so a circle tilted out of it goes on to
    // the straight segments below.
    if (planar && std::abs(ellipse.ratio - 1) <= CIRCLE_RATIO_EPSILON) {
        const std::size_t pieces = bulgePieces(sweep.angle, sweep.full);
        const double piece = sweep.angle / static_cast<double>(pieces);
        for (std::size_t i = 0; i < pieces; ++i) {
            emit(sweep.start + piece * static_cast<double>(i), std::tan(piece / 4));
        }
        // An open arc needs its end point, with bulge 0 because no segment follows; in a full
        // circle the last piece's bulge leads back to the first vertex.
        if (!sweep.full) {
            emit(sweep.start + sweep.angle, 0);
        }
        return {path};
    }
    const std::size_t segments =
        ellipseSegments(sweep.angle, std::max(major, minor), tolerance, MAX_CURVE_SEGMENTS);
    // A closed path leaves out the end point, which would repeat the first: 8 segments give 8
    // vertices when closed and 9 when open.
    const std::size_t count = sweep.full ? segments : segments + 1;
    for (std::size_t i = 0; i < count; ++i) {
        emit(sweep.start + sweep.angle * static_cast<double>(i) / static_cast<double>(segments), 0);
    }
    return {path};
}

// SPLINE ====================================================================

namespace {

// Bits of the spline's group 70; either of the first two asks for a closed path.
constexpr int SPLINE_CLOSED = 1;
constexpr int SPLINE_PERIODIC = 2;
constexpr int SPLINE_LINEAR = 16;

struct SplineData {
    int flags = 0;
    int degree = 3;
    std::vector<double> knots;
    std::vector<double> weights;
    std::vector<Point3> controls;
    std::vector<Point3> fitPoints;
    std::optional<Point3> startTangent;
    std::optional<Point3> endTangent;
    bool knotsValid = true;       // every 40 and 41 value read as a finite number
    bool coordinatesValid = true; // every coordinate read as a sane number
};

// Sets one coordinate of the last point of a list (a 20 or 30 group before
// any 10 is ignored).
void setCoordinate(std::vector<Point3>& points, int axis, double value) {
    if (points.empty()) {
        return;
    }
    Point3& point = points.back();
    (axis == 1 ? point.y : point.z) = value;
}

// The tangent comes into being with its first coordinate, whichever axis that is, so that an empty
// optional still means that none was given.
void setTangentCoordinate(std::optional<Point3>& tangent, int axis, double value) {
    if (!tangent) {
        tangent = Point3{0, 0, 0};
    }
    (axis == 0 ? tangent->x : axis == 1 ? tangent->y : tangent->z) = value;
}

SplineData readSpline(const DxfGroupList& groups) {
    SplineData spline;
    for (const DxfGroup& group : groups) {
        const int code = group.code;
        const bool knotGroup = code == 40 || code == 41;
        const bool pointGroup =
            (code >= 10 && code <= 13) || (code >= 20 && code <= 23) || (code >= 30 && code <= 33);
        if (code == 70 || code == 71) {
            const std::optional<long long> value = parseInteger(group.value);
            if (code == 70) {
                spline.flags = value ? static_cast<int>(*value & 0xFFFF) : 0;
            } else {
                // An unreadable or out-of-range degree becomes -1, which also keeps it from
                // passing for the linear degree 1 in flattenSpline.
                spline.degree =
                    value && *value >= 0 && *value <= 1000 ? static_cast<int>(*value) : -1;
            }
            continue;
        }
        if (!knotGroup && !pointGroup) {
            continue;
        }
        const std::optional<double> value = parseReal(group.value);
        if (knotGroup) {
            // Bad knots or weights rule out only the NURBS curve; fit points or the control
            // polygon can still draw the spline.
            if (!value) {
                spline.knotsValid = false;
            } else {
                (code == 40 ? spline.knots : spline.weights).push_back(*value);
            }
            continue;
        }
        // A bad coordinate discards the whole spline, since skipping a 10 would let the 20 and 30
        // after it change the previous point.
        if (!value || std::abs(*value) > MAX_COORDINATE) {
            spline.coordinatesValid = false;
            continue;
        }
        // The tens digit gives the axis and the units digit the list: code 21 gives axis 1 and
        // case 1, the y of the latest fit point.
        const int axis = code / 10 - 1; // 0 x, 1 y, 2 z
        switch (code % 10) {
        case 0:
            if (axis == 0) {
                spline.controls.push_back({*value, 0, 0});
            } else {
                setCoordinate(spline.controls, axis, *value);
            }
            break;
        case 1:
            if (axis == 0) {
                spline.fitPoints.push_back({*value, 0, 0});
            } else {
                setCoordinate(spline.fitPoints, axis, *value);
            }
            break;
        case 2:
            setTangentCoordinate(spline.startTangent, axis, *value);
            break;
        default:
            setTangentCoordinate(spline.endTangent, axis, *value);
            break;
        }
    }
    return spline;
}

std::vector<PathVertex> toVertices(const std::vector<Point3>& points) {
    std::vector<PathVertex> vertices;
    vertices.reserve(points.size());
    for (const Point3& point : points) {
        vertices.push_back({point.x, point.y, point.z, 0});
    }
    return vertices;
}

} // namespace

// Tries three sources in turn, each only while no points have been found: the NURBS curve, the fit
// points, then the bare control polygon. size must follow the source in use, because the
// tolerances below are relative to it.
std::vector<FlatPath> flattenSpline(const DxfGroupList& groups, double drawingSize) {
    const SplineData spline = readSpline(groups);
    if (!spline.coordinatesValid) {
        return {};
    }
    const bool wantsClosed = (spline.flags & (SPLINE_CLOSED | SPLINE_PERIODIC)) != 0;
    std::vector<Point3> points;
    double size = 0;
    if (!spline.controls.empty()) {
        size = diagonal(spline.controls);
        const NurbsCurve curve{spline.degree, spline.knots, spline.weights, spline.controls};
        if (spline.knotsValid && isValidNurbs(curve)) {
            points = flattenNurbs(curve, chordTolerance(drawingSize, size), MAX_CURVE_SEGMENTS);
        }
    }
    if (points.empty() && spline.fitPoints.size() >= 2) {
        size = diagonal(spline.fitPoints);
        const bool linear = (spline.flags & SPLINE_LINEAR) != 0 || spline.degree == 1;
        points = linear ? spline.fitPoints
                        : flattenFitPoints(spline.fitPoints, spline.startTangent, spline.endTangent,
                                           wantsClosed, chordTolerance(drawingSize, size),
                                           MAX_CURVE_SEGMENTS);
    }
    if (points.empty() && spline.controls.size() >= 2) {
        // The knots or weights do not make a curve: the control polygon
        // keeps the spline's shape and extent.
        points = spline.controls;
        // Measured again because a fit-point attempt that gave no points has left its own diagonal
        // in size.
        size = diagonal(points);
    }
    points = withoutRepeats(points, 1e-12 * size);
    if (points.size() < 2) {
        return {};
    }
    points = thinnedOut(points, MAX_ENTITY_VERTICES);
    FlatPath path;
    path.planar = false;
    const double endGap = distance(points.front(), points.back());
    // Ends that practically meet close the path without any flag; a closed or periodic flag widens
    // the permitted gap to the chord tolerance, and a wider one stays open. The last point is
    // dropped as a repeat of the first, so 4 points are needed to leave a closed path of 3.
    if (points.size() >= 4 &&
        (endGap <= 1e-9 * size || (wantsClosed && endGap <= chordTolerance(drawingSize, size)))) {
        points.pop_back();
        path.closed = true;
    }
    path.vertices = toVertices(points);
    return {path};
}

} // namespace zentrav
