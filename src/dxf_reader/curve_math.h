#pragma once
// The arithmetic under the curve flatteners of curve_geometry.h: group
// values read as numbers, points and the entity coordinate system, the
// chord tolerance, elliptic and circular sweeps, NURBS evaluation by de Boor's
// algorithm, the cubic through fit points, and the adaptive cutting of a
// curve into chords. Used by curve_geometry.cpp and hatch_paths.cpp only.

#include <cstddef>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zentrav::curve_math {

constexpr double TWO_PI = 2 * std::numbers::pi;
// Coordinates beyond this are not drawing data: the entity gives no path.
constexpr double MAX_COORDINATE = 1e15;
// A minor/major ratio beyond this is not an ellipse worth drawing.
constexpr double MAX_ELLIPSE_RATIO = 1e6;
// |major axis . normal| / |major axis| up to this: the ellipse is planar.
constexpr double PLANAR_EPSILON = 1e-9;
// |ratio - 1| up to this: the ellipse is a circle, drawn with bulges.
constexpr double CIRCLE_RATIO_EPSILON = 1e-9;
// Parameter spans within this of 0 or a whole turn are a whole turn.
constexpr double ANGLE_EPSILON = 1e-9;
// Splines of a higher degree are drawn as their control polygon (the cost
// of one point grows with the square of the degree).
constexpr int MAX_SPLINE_DEGREE = 25;
// The coarsest chord: at most an eighth of a turn of an ellipse.
constexpr double MAX_ELLIPSE_STEP = std::numbers::pi / 4;

struct Point3 {
    double x = 0;
    double y = 0;
    double z = 0;
};

inline Point3 add(Point3 a, Point3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Point3 subtract(Point3 a, Point3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Point3 scale(Point3 a, double factor) {
    return {a.x * factor, a.y * factor, a.z * factor};
}
inline double dot(Point3 a, Point3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Point3 cross(Point3 a, Point3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(Point3 a);
double distance(Point3 a, Point3 b);
// Every coordinate finite and within MAX_COORDINATE.
bool isSane(Point3 a);

// The value line as a finite real (blanks around it allowed, nothing else);
// none when it holds no such number.
std::optional<double> parseReal(const std::string& text);
// The value line as an integer (blanks around it allowed); none otherwise.
std::optional<long long> parseInteger(const std::string& text);

// The extrusion as a unit vector; (0, 0, 1) when it has no length.
Point3 unitNormal(Point3 extrusion);
// The entity coordinate system of a unit normal (arbitrary axis algorithm):
// x, y and z (the normal) as world vectors.
struct OcsAxes {
    Point3 x;
    Point3 y;
    Point3 z;
};
OcsAxes ocsAxes(Point3 normal);

// The largest sagitta allowed: max(1e-4 x drawingSize, 1e-3 x entitySize),
// a size that is not finite and positive counting as 0.
double chordTolerance(double drawingSize, double entitySize);

// An elliptic (or circular) sweep counter-clockwise from start, in radians.
struct ParameterSweep {
    double start = 0;  // in [0, 2 pi)
    double angle = 0;  // in (0, 2 pi]
    bool full = false; // a whole turn: the path is closed
};
// From start to end counter-clockwise (across 0 when end < start), both
// first reduced to [0, 2 pi); equal ends within ANGLE_EPSILON are a whole
// turn.
ParameterSweep parameterSweep(double start, double end);
// Pieces of a circular sweep drawn as bulges: 2 for a whole turn, else one
// per 180 degrees or part of it.
std::size_t bulgePieces(double sweepAngle, bool full);
// Chords of equal parameter steps for an elliptic sweep with the given
// semi-major axis: the step whose sagitta a (1 - cos(step / 2)) is the
// tolerance, at most MAX_ELLIPSE_STEP, at most maxSegments chords.
std::size_t
ellipseSegments(double sweepAngle, double semiMajor, double tolerance, std::size_t maxSegments);

// The diagonal of the points' bounding box (0 for none).
double diagonal(std::span<const Point3> points);
// The points less each one within epsilon of the one kept before it.
std::vector<Point3> withoutRepeats(std::span<const Point3> points, double epsilon);
// At most maxCount of the points, evenly chosen, the first and last kept.
std::vector<Point3> thinnedOut(std::span<const Point3> points, std::size_t maxCount);

// A NURBS curve as read: degree, knot vector, weights (none: all 1) and
// control points.
struct NurbsCurve {
    int degree = 0;
    std::span<const double> knots;
    std::span<const double> weights;
    std::span<const Point3> controls;
};
// Degree 1 to MAX_SPLINE_DEGREE and below the control point count, knots
// one more than controls + degree, finite and never decreasing, a domain
// [knot(degree), knot(controls)] of some length, weights none or one per
// control point, each finite and positive.
bool isValidNurbs(const NurbsCurve& curve);
// The valid curve cut into chords within the tolerance, from the start of
// its domain to its end: each knot span first in equal pieces, then any
// piece whose quarter points lie farther than the tolerance from its chord
// halved, at most maxSegments chords in all.
std::vector<Point3>
flattenNurbs(const NurbsCurve& curve, double tolerance, std::size_t maxSegments);
// The cubic spline through the points with chord-length parameters: natural
// ends, or clamped to the unit tangents where given; closed: the first point
// repeated at the end. Cut into chords as flattenNurbs does.
std::vector<Point3> flattenFitPoints(std::span<const Point3> points,
                                     const std::optional<Point3>& startTangent,
                                     const std::optional<Point3>& endTangent,
                                     bool closed,
                                     double tolerance,
                                     std::size_t maxSegments);

} // namespace zentrav::curve_math
