// ELLIPSE, SPLINE and HATCH boundaries as polylines: the flattened points lie
// on the curve, the chords keep within the tolerance, full curves close,
// circles come out as bulges, splines run through their end control points
// and fit points, hatch edges join into closed paths with the mirrored
// angles of clockwise arcs read right, and broken data gives bounded output
// or none. The expected curves are computed here from their definitions
// (ellipse equations, Bernstein and Cox-de Boor forms), independently of the
// code under test.

#include "dxf_reader/curve_geometry.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

constexpr double PI = std::numbers::pi;

// Aggregate with zero defaults, so a plain "V sum;" starts a summation at the origin and short
// initialisers leave the rest at 0.
struct V {
    double x = 0;
    double y = 0;
    double z = 0;
};
V operator+(V a, V b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V operator-(V a, V b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V operator*(V a, double f) {
    return {a.x * f, a.y * f, a.z * f};
}
double dot(V a, V b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V cross(V a, V b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double norm(V a) {
    return std::sqrt(dot(a, a));
}
// Needs a nonzero vector: for norm 0 the factor 1 / 0 is infinite and the components become NaN.
V unit(V a) {
    return a * (1 / norm(a));
}

// Seventeen significant digits bring a double back exactly when the text is parsed, so the tests
// can compare to 1e-12 or even for equality after the trip through group strings. Whole numbers
// print without a point: 2.0 becomes "2".
std::string text(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// The world point of a path vertex: an OCS point through the arbitrary
// axis algorithm, or the vertex itself on a non-planar path.
V world(const FlatPath& path, const PathVertex& v) {
    // A non-planar path already holds world coordinates, so the extrusion and the elevation play
    // no part for it.
    if (!path.planar) {
        return {v.x, v.y, v.z};
    }
    // Example: for the extrusion (0, 0, -1) the first branch gives ax = (-1, 0, 0) and then ay =
    // (0, 1, 0), so x is mirrored and y is kept. Near the z axis the cross product with (0, 0, 1)
    // would shrink towards zero, which is why y is the helper there.
    const V n{path.extrusion[0], path.extrusion[1], path.extrusion[2]};
    const V ax = std::abs(n.x) < 1.0 / 64 && std::abs(n.y) < 1.0 / 64 ? unit(cross({0, 1, 0}, n))
                                                                      : unit(cross({0, 0, 1}, n));
    const V ay = unit(cross(n, ax));
    // The height comes from the path's elevation and not from v.z, so a wrong v.z does not show
    // here; the ellipse test compares the two separately.
    return ax * v.x + ay * v.y + n * path.elevation;
}

// Projects p onto the line through a and b and clamps the parameter to the segment. For a = (0,0),
// b = (4,0), p = (5,1) the raw t is 20 / 16 = 1.25, clamped to 1, and the distance is that to b,
// sqrt(2). The division needs a and b to differ.
double distanceToSegment(V p, V a, V b) {
    const V ab = b - a;
    const double t = std::clamp(dot(p - a, ab) / dot(ab, ab), 0.0, 1.0);
    return norm(p - (a + ab * t));
}

// The largest distance from the dense samples to the polyline of the path.
double farthestFromPath(const FlatPath& path, const std::vector<V>& samples) {
    // Bulges are ignored and the vertices joined by straight chords, so the result means something
    // just for paths without arcs. The path must have a vertex, since a closed one reads
    // points.front().
    std::vector<V> points;
    for (const PathVertex& v : path.vertices) {
        points.push_back(world(path, v));
    }
    // A closed path does not repeat its first vertex, so the closing chord has to be added or the
    // samples beside it would seem far away.
    if (path.closed) {
        points.push_back(points.front());
    }
    double farthest = 0;
    for (const V& s : samples) {
        // With fewer than two points there is no segment and this start value survives as the
        // result, which fails any tolerance check.
        double nearest = 1e300;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            nearest = std::min(nearest, distanceToSegment(s, points[i], points[i + 1]));
        }
        // The maximum of the nearest distances is one-sided: it shows curve parts the path misses,
        // while vertices that stray from the curve are left to the callers' own checks.
        farthest = std::max(farthest, nearest);
    }
    return farthest;
}

// ELLIPSE ===================================================================

struct EllipseCase {
    std::string_view name;
    V centre;
    V major; // relative to the centre
    // Length of the minor axis divided by that of the major axis.
    double ratio;
    double start; // parameter
    double end;
    V extrusion;
    // Both the expected path.closed and the switch for a sweep of 2 pi: for a full turn, end -
    // start reduced modulo 2 pi comes out as about 0 and cannot tell it from an empty arc.
    bool full;
};

// The order matters, as other tests pick entries 0 and 2 by index. The third entry ends below its
// start, so it sweeps 0.5 - 5.5 + 2 pi = 1.283. The fifth is a full turn that starts at 1 instead
// of 0. The last has a major axis with a component of 1 along the extrusion, so its curve does not
// lie in an OCS plane.
const EllipseCase ELLIPSE_CASES[] = {
    {"full in the xy plane", {5, 4, 0}, {3, 0, 0}, 0.5, 0, 2 * PI, {0, 0, 1}, true},
    {"full, turned major axis", {-2, 7, 1.5}, {2, 2, 0}, 0.3, 0, 2 * PI, {0, 0, 1}, true},
    {"arc across parameter 0", {0, 0, 0}, {4, 0, 0}, 0.5, 5.5, 0.5, {0, 0, 1}, false},
    {"arc, negative extrusion", {1, 2, -3}, {0, 5, 0}, 0.6, 0.2, 2.0, {0, 0, -1}, false},
    {"full, tilted plane",
     {10, 0, 3},
     {0, 3, -3},
     0.4,
     1,
     1 + 2 * PI,
     {0, 0.7071067811865476, 0.7071067811865476},
     true},
    {"major axis off the plane", {0, 0, 0}, {3, 0, 1}, 0.5, 0, PI, {0, 0, 1}, false},
};

// Writes the centre, the major axis, the extrusion, the ratio and the two parameters as text
// groups. The name and the full flag are not written, so the reader has to find a full turn from
// the parameters alone.
DxfGroupList ellipseGroups(const EllipseCase& c) {
    return {{10, text(c.centre.x)},     {20, text(c.centre.y)},     {30, text(c.centre.z)},
            {11, text(c.major.x)},      {21, text(c.major.y)},      {31, text(c.major.z)},
            {210, text(c.extrusion.x)}, {220, text(c.extrusion.y)}, {230, text(c.extrusion.z)},
            {40, text(c.ratio)},        {41, text(c.start)},        {42, text(c.end)}};
}

// Rebuilds the ellipse as centre + major cos t + minor sin t and compares in world space in both
// directions: vertices against the curve equation, and dense curve samples against the chords.
// Either check alone would pass a path that is too coarse or one that strays.
TEST(FlattenEllipse, PointsLieOnTheEllipseAndChordsKeepTheTolerance) {
    for (const EllipseCase& c : ELLIPSE_CASES) {
        SCOPED_TRACE(c.name);
        // Drawing size 0 leaves the ellipse's own size as the one source of the tolerance.
        const std::vector<FlatPath> paths = flattenEllipse(ellipseGroups(c), 0);
        ASSERT_EQ(paths.size(), 1u);
        const FlatPath& path = paths[0];
        const V n = unit(c.extrusion);
        const double a = norm(c.major);
        // The cross product in this order makes the parameter run counter-clockwise about the
        // extrusion; swapped, the expected arcs would run the other way. It is normalised first,
        // so its length is a x ratio even when the major axis leans out of the plane.
        const V minor = unit(cross(n, c.major)) * (a * c.ratio);
        // One thousandth of the diagonal of the box with sides 2a and 2b. For the first case, a =
        // 3 and b = 1.5, the diagonal is 6.708 and the tolerance about 0.0067.
        const double tolerance = 1e-3 * 2 * std::hypot(a, a * c.ratio);
        // World coordinates are expected as soon as the major axis is not perpendicular to the
        // extrusion, because an OCS path has one elevation for its whole length.
        const bool inPlane = std::abs(dot(c.major, n)) < 1e-12;
        EXPECT_EQ(path.planar, inPlane);
        EXPECT_EQ(path.closed, c.full);
        // A sensible count: at least 8 chords a turn, at most a few hundred.
        const double sweep = c.full ? 2 * PI : std::fmod(c.end - c.start + 4 * PI, 2 * PI);
        // The bound scales with the sweep and is cut to a whole number: the arc of 1.283 radians
        // gives 8 x 1.283 / 6.283 = 1.63, so 1.
        EXPECT_GE(path.vertices.size(), static_cast<std::size_t>(8 * sweep / (2 * PI)));
        EXPECT_LE(path.vertices.size(), 200u);
        for (const PathVertex& v : path.vertices) {
            const V p = world(path, v) - c.centre;
            // u and w are the point's coordinates along the axes in units of the axis lengths,
            // that is cos t and sin t, so their squares add up to 1 on the ellipse.
            const double u = dot(p, c.major) / (a * a);
            const double w = dot(p, minor) / dot(minor, minor);
            EXPECT_NEAR(u * u + w * w, 1.0, 1e-9);
            EXPECT_EQ(v.bulge, 0);
            if (path.planar) {
                EXPECT_NEAR(v.z, path.elevation, 1e-12);
            }
        }
        // The first and last points are the start and end parameters.
        auto at = [&](double t) { return c.centre + c.major * std::cos(t) + minor * std::sin(t); };
        EXPECT_LT(norm(world(path, path.vertices.front()) - at(c.start)), 1e-9);
        // A closed path leaves out the repeated end point, so its last vertex is one step short of
        // the end parameter.
        if (!c.full) {
            EXPECT_LT(norm(world(path, path.vertices.back()) - at(c.end)), 1e-9);
        }
        std::vector<V> samples;
        // 2001 samples, both ends included, lie far denser than the at most 200 vertices, so the
        // largest gap of a chord falls close to a sample.
        for (int i = 0; i <= 2000; ++i) {
            samples.push_back(at(c.start + sweep * i / 2000));
        }
        // The small factor leaves room for rounding where a chord uses up the whole tolerance.
        EXPECT_LE(farthestFromPath(path, samples), tolerance * 1.0001);
    }
}

// The centre is the origin and the extrusion is +z, so the OCS coordinates can be read directly as
// world ones.
TEST(FlattenEllipse, ArcAcrossZeroRunsCounterClockwiseThroughParameterZero) {
    const std::vector<FlatPath> paths = flattenEllipse(ellipseGroups(ELLIPSE_CASES[2]), 0);
    ASSERT_EQ(paths.size(), 1u);
    double previous = -1;
    bool passedZero = false;
    for (const PathVertex& v : paths[0].vertices) {
        // Dividing by the semi-axes 2 and 4 turns the point into one on the unit circle, whose
        // angle is the ellipse parameter. Without it atan2 would give the direction from the
        // centre, which differs off the axes.
        double t = std::atan2(v.y / 2, v.x / 4);
        // atan2 gives negative angles for the lower half; 5.5 arrives as -0.783 and is moved back
        // into 0 .. 2 pi.
        t = t < 0 ? t + 2 * PI : t;
        double unwrapped = t < 1 ? t + 2 * PI : t; // 5.5 .. 6.78 continuously
        passedZero = passedZero || t < 1;
        EXPECT_GT(unwrapped, previous);
        previous = unwrapped;
    }
    // Rising parameters alone would also hold for a path that stops before 0, so the crossing is
    // checked on its own.
    EXPECT_TRUE(passedZero);
}

// The tolerance is the larger of 1e-4 x the drawing size and 1e-3 x the entity's own size, so a
// large drawing can coarsen a curve but a small one cannot refine it.
TEST(FlattenEllipse, DrawingSizeCoarsensTheTolerance) {
    const DxfGroupList groups = ellipseGroups(ELLIPSE_CASES[0]);
    const std::size_t own = flattenEllipse(groups, 0)[0].vertices.size();
    const std::size_t small = flattenEllipse(groups, 1)[0].vertices.size();
    // 1e-4 x 1000 = 0.1 beats the ellipse's own 0.0067. The step is then 2 acos(0.9667) = 0.518
    // radians, and 6.283 / 0.518 = 12.13 rounds up to 13 vertices.
    const std::size_t coarse = flattenEllipse(groups, 1000)[0].vertices.size();
    // Tolerance 10 on an axis of 3 would ask for acos(1 - 10 / 3), which does not exist, so the
    // step needs a cap of its own.
    const std::size_t huge = flattenEllipse(groups, 1e5)[0].vertices.size();
    EXPECT_EQ(small, own); // 1e-4 x 1 is finer than 1e-3 x the ellipse
    // Tolerance 0.1 on the semi-major axis 3: steps of 2 acos(1 - 0.1 / 3).
    EXPECT_EQ(coarse, static_cast<std::size_t>(std::ceil(2 * PI / (2 * std::acos(1 - 0.1 / 3)))));
    EXPECT_LT(coarse, own);
    EXPECT_EQ(huge, 8u); // the tolerance exceeds the axis: eighths of a turn
}

// The bulge of an arc is the tangent of a quarter of its sweep.
struct CircleCase {
    std::string_view name;
    double start;
    double end;
    std::vector<double> angles; // of the vertices, radians
    double bulge;               // of every vertex but an arc's last
    bool closed;
};

// A sweep above 180 degrees is split in two: 270 degrees gives two arcs of 135 with bulge
// tan(33.75 degrees) = 0.668, and the full circle two halves of bulge 1. The quarter stays one arc
// of bulge tan(22.5 degrees) = 0.414, and the half one arc of bulge 1.
TEST(FlattenEllipse, CircleGivesBulgeArcs) {
    const CircleCase cases[] = {
        {"full circle", 0, 2 * PI, {0, PI}, 1, true},
        {"quarter", 0.5, 0.5 + PI / 2, {0.5, 0.5 + PI / 2}, std::tan(PI / 8), false},
        {"half", 1, 1 + PI, {1, 1 + PI}, 1, false},
        {"270 degrees across 0",
         5,
         5 + 1.5 * PI - 2 * PI,
         {5, 5 + 0.75 * PI, 5 + 1.5 * PI},
         std::tan(0.75 * PI / 4),
         false},
    };
    for (const CircleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A ratio of 1 makes the ellipse a circle of radius 2. The last field stays false even for
        // the full circle, because ellipseGroups does not read it.
        const EllipseCase e{"", {1, 2, 3}, {0, 2, 0}, 1.0, c.start, c.end, {0, 0, 1}, false};
        const std::vector<FlatPath> paths = flattenEllipse(ellipseGroups(e), 0);
        ASSERT_EQ(paths.size(), 1u);
        const FlatPath& path = paths[0];
        EXPECT_TRUE(path.planar);
        EXPECT_EQ(path.closed, c.closed);
        ASSERT_EQ(path.vertices.size(), c.angles.size());
        for (std::size_t i = 0; i < c.angles.size(); ++i) {
            // Major axis along y: parameter t is the angle t + 90 degrees.
            const double angle = c.angles[i] + PI / 2;
            EXPECT_NEAR(path.vertices[i].x, 1 + 2 * std::cos(angle), 1e-12);
            EXPECT_NEAR(path.vertices[i].y, 2 + 2 * std::sin(angle), 1e-12);
            EXPECT_NEAR(path.vertices[i].z, 3, 1e-12);
            // A bulge belongs to the segment that starts at its vertex; the last vertex of an open
            // path starts none, so it must carry 0.
            const bool last = !c.closed && i + 1 == c.angles.size();
            EXPECT_NEAR(path.vertices[i].bulge, last ? 0 : c.bulge, 1e-12);
        }
        EXPECT_NEAR(path.elevation, 3, 1e-12);
    }
}

// Starts from a valid ellipse and spoils one value at a time, so an empty result can be traced to
// that value.
TEST(FlattenEllipse, BrokenDataGivesNoPath) {
    const DxfGroupList base = ellipseGroups(ELLIPSE_CASES[0]);
    struct Broken {
        std::string_view name;
        int code;
        std::string value;
    };
    const Broken cases[] = {
        {"zero major axis", 11, "0"},      {"ratio 0", 40, "0"},
        {"negative ratio", 40, "-0.5"},    {"ratio not a number", 40, "NaN"},
        {"centre too large", 10, "1e400"}, {"huge centre", 20, "1e20"},
        {"text in the start", 41, "abc"},  {"infinite end", 42, "inf"},
    };
    for (const Broken& b : cases) {
        SCOPED_TRACE(b.name);
        DxfGroupList groups = base;
        // For code 11 the replaced x is enough to make the major axis vanish, as y and z of (3, 0,
        // 0) are 0 already.
        for (DxfGroup& g : groups) {
            if (g.code == b.code) {
                g.value = b.value;
            }
        }
        if (b.code == 11) {
            groups.push_back({21, "0"});
        }
        EXPECT_TRUE(flattenEllipse(groups, 0).empty());
    }
    // The major axis along the extrusion: no plane for the minor axis.
    EXPECT_TRUE(flattenEllipse({{11, "0"}, {31, "2"}, {40, "0.5"}}, 0).empty());
    EXPECT_TRUE(flattenEllipse({}, 0).empty());
}

// SPLINE ====================================================================

struct SplineInput {
    // A sum of bits: 1 closed, 4 rational, 8 planar. So 12 below is a rational planar curve and 9
    // a closed planar one.
    int flags = 8;
    int degree = 3;
    // A valid curve has controls + degree + 1 knots; several broken cases below miss exactly this
    // count.
    std::vector<double> knots;
    // Empty means weight 1 for each control point, which is how nurbsAt reads it too.
    std::vector<double> weights;
    std::vector<V> controls;
    std::vector<V> fits;
};

// The counts 72 to 74 are taken from the lists, so a broken input disagrees between its lists and
// not with its own counts. Five header groups come first and the knots follow, so index 5 is the
// first knot; a later test relies on that.
DxfGroupList splineGroups(const SplineInput& s) {
    DxfGroupList groups{{70, std::to_string(s.flags)},
                        {71, std::to_string(s.degree)},
                        {72, std::to_string(s.knots.size())},
                        {73, std::to_string(s.controls.size())},
                        {74, std::to_string(s.fits.size())}};
    for (double k : s.knots) {
        groups.push_back({40, text(k)});
    }
    for (double w : s.weights) {
        groups.push_back({41, text(w)});
    }
    for (const V& c : s.controls) {
        groups.push_back({10, text(c.x)});
        groups.push_back({20, text(c.y)});
        groups.push_back({30, text(c.z)});
    }
    for (const V& f : s.fits) {
        groups.push_back({11, text(f.x)});
        groups.push_back({21, text(f.y)});
        groups.push_back({31, text(f.z)});
    }
    return groups;
}

// The B-spline basis function N(i, p) at u, by the Cox-de Boor recursion.
double basis(const std::vector<double>& knots, std::size_t i, int p, double u, bool last) {
    if (p == 0) {
        if (last) { // u at the end of the domain: the last non-empty span holds it
            // For knots 0 0 0 1 1 1 and u = 1 this picks span 2, from 0 to 1. With the half-open
            // rule each span would give 0 there, the weights would sum to 0 and nurbsAt would
            // divide by it.
            return knots[i] < knots[i + 1] && knots[i + 1] == u ? 1 : 0;
        }
        // The span is closed on the left and open on the right, so a u on an inner knot counts in
        // one span and not in two.
        return knots[i] <= u && u < knots[i + 1] ? 1 : 0;
    }
    double value = 0;
    const double left = knots[i + p] - knots[i];
    const double right = knots[i + p + 1] - knots[i + 1];
    // Repeated knots make the width 0; the term then counts as 0 by definition, and the test
    // avoids 0 / 0. Clamped knot vectors meet this at both ends.
    if (left > 0) {
        value += (u - knots[i]) / left * basis(knots, i, p - 1, u, last);
    }
    if (right > 0) {
        value += (knots[i + p + 1] - u) / right * basis(knots, i + 1, p - 1, u, last);
    }
    return value;
}

// Sums the control points scaled by weight x basis and divides by the sum of those factors. The
// flag last must be true exactly when u is the end of the domain, since it changes which span
// holds u.
V nurbsAt(const SplineInput& s, double u, bool last) {
    V sum;
    double weight = 0;
    for (std::size_t i = 0; i < s.controls.size(); ++i) {
        const double w =
            (s.weights.empty() ? 1.0 : s.weights[i]) * basis(s.knots, i, s.degree, u, last);
        sum = sum + s.controls[i] * w;
        weight += w;
    }
    return sum * (1 / weight);
}

// Diagonal of the box around the control points, the size the spline tolerance is measured by. The
// quarter circle's points (10,0), (10,10), (0,10) give 14.14. Needs at least one point.
double controlDiagonal(const std::vector<V>& points) {
    V low = points[0], high = points[0];
    for (const V& p : points) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    return norm(high - low);
}

// With weights 1, sqrt(0.5), 1 the rational quadratic is an exact circle arc, so each vertex can
// be checked against the radius. Ignoring the weights would pull the curve off the circle.
TEST(FlattenSpline, RationalQuadraticQuarterCircleKeepsItsRadius) {
    const double r = 10;
    const SplineInput s{
        12, 2, {0, 0, 0, 1, 1, 1}, {1, std::sqrt(0.5), 1}, {{r, 0, 0}, {r, r, 0}, {0, r, 0}}, {}};
    for (const double drawingSize : {0.0, 50.0, 5000.0}) {
        SCOPED_TRACE(drawingSize);
        const std::vector<FlatPath> paths = flattenSpline(splineGroups(s), drawingSize);
        ASSERT_EQ(paths.size(), 1u);
        const FlatPath& path = paths[0];
        // The control box is 14.14 across, so the curve's own tolerance is 0.0141. A drawing size
        // of 50 gives just 0.005 and changes nothing; 5000 gives 0.5 and takes over.
        const double tolerance = std::max(1e-4 * drawingSize, 1e-3 * r * std::sqrt(2.0));
        // Flag 8 calls the curve planar, but spline vertices are world coordinates, and
        // path.planar says whether they are OCS ones.
        EXPECT_FALSE(path.planar);
        EXPECT_FALSE(path.closed);
        ASSERT_GE(path.vertices.size(), 2u);
        for (const PathVertex& v : path.vertices) {
            EXPECT_NEAR(std::hypot(v.x, v.y), r, 1e-9);
            EXPECT_EQ(v.z, 0);
        }
        // Each chord's middle is inside the circle by at most the tolerance.
        for (std::size_t i = 0; i + 1 < path.vertices.size(); ++i) {
            const double mx = (path.vertices[i].x + path.vertices[i + 1].x) / 2;
            const double my = (path.vertices[i].y + path.vertices[i + 1].y) / 2;
            // The middle of a chord is where a circle arc stands farthest from it, so this
            // difference is the chord's error.
            EXPECT_LE(r - std::hypot(mx, my), tolerance);
        }
        EXPECT_NEAR(path.vertices.front().x, r, 1e-12);
        EXPECT_NEAR(path.vertices.back().y, r, 1e-12);
        EXPECT_NEAR(path.vertices.back().x, 0, 1e-12);
    }
}

TEST(FlattenSpline, NurbsFollowsTheCurveAndEndsAtItsEndControlPoints) {
    const SplineInput cases[] = {
        // One Bezier span.
        {8, 3, {0, 0, 0, 0, 1, 1, 1, 1}, {}, {{0, 0, 0}, {1, 3, 0}, {4, 3, 0}, {5, 0, 0}}, {}},
        // Clamped cubic of four spans in 3D, uneven knots.
        {0,
         3,
         {0, 0, 0, 0, 0.5, 1, 3, 4, 4, 4, 4},
         {},
         {{0, 0, 0}, {2, 5, 1}, {4, -1, 2}, {7, 6, 0}, {9, 0, -3}, {12, 4, 1}, {15, 0, 0}},
         {}},
        // Rational cubic with uneven weights and a double knot.
        {12,
         3,
         {0, 0, 0, 0, 1, 1, 2, 2, 2, 2},
         {1, 2, 0.5, 1, 3, 1},
         {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}, {5, -2, 0}, {7, 0, 0}},
         {}},
        // Degree 1: the control polygon itself.
        {8, 1, {0, 0, 1, 2, 3, 3}, {}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}, {}},
    };
    for (const SplineInput& s : cases) {
        SCOPED_TRACE(s.controls.size());
        const std::vector<FlatPath> paths = flattenSpline(splineGroups(s), 0);
        ASSERT_EQ(paths.size(), 1u);
        const FlatPath& path = paths[0];
        const V first{path.vertices.front().x, path.vertices.front().y, path.vertices.front().z};
        const V last{path.vertices.back().x, path.vertices.back().y, path.vertices.back().z};
        EXPECT_LT(norm(first - s.controls.front()), 1e-12);
        EXPECT_LT(norm(last - s.controls.back()), 1e-12);
        // The curve is defined from knot p to knot size - 1 - p. With 11 knots and degree 3 that
        // is knots[3] = 0 to knots[7] = 4; outside it the basis functions no longer sum to 1.
        const double low = s.knots[s.degree];
        const double high = s.knots[s.knots.size() - 1 - s.degree];
        std::vector<V> samples;
        for (int i = 0; i <= 1000; ++i) {
            // At i = 1000 the division gives back high exactly, which the equality test in basis
            // needs to find the last span.
            samples.push_back(nurbsAt(s, low + (high - low) * i / 1000, i == 1000));
        }
        // This catches a path that keeps to the curve but cuts across part of it, such as one that
        // steps over a short knot span.
        EXPECT_LE(farthestFromPath(path, samples), 1e-3 * controlDiagonal(s.controls) * 1.0001);
        EXPECT_LE(path.vertices.size(), 400u);
    }
}

// Knots and control points are empty, so the reader has to interpolate. It runs once without
// tangents and once with the start tangent (-1, 0, 0) and the end tangent (1, 0, 0).
TEST(FlattenSpline, FitPointsOnlyGiveACurveThroughEveryFitPoint) {
    const std::vector<V> fits{{0, 0, 0}, {1, 2, 0}, {3, 3, 0}, {5, 1, 0}, {6, 0, 1}};
    const SplineInput plain{8, 3, {}, {}, {}, fits};
    DxfGroupList withTangents = splineGroups(plain);
    withTangents.insert(withTangents.end(),
                        {{12, "-1"}, {22, "0"}, {32, "0"}, {13, "1"}, {23, "0"}, {33, "0"}});
    for (const DxfGroupList& groups : {splineGroups(plain), withTangents}) {
        const std::vector<FlatPath> paths = flattenSpline(groups, 0);
        ASSERT_EQ(paths.size(), 1u);
        const FlatPath& path = paths[0];
        EXPECT_GT(path.vertices.size(), fits.size()); // a curve, not the fit polygon
        // Each fit point must itself be a vertex; a chord that passes within the tolerance is not
        // enough.
        for (const V& f : fits) {
            double nearest = 1e300;
            for (const PathVertex& v : path.vertices) {
                nearest = std::min(nearest, norm(V{v.x, v.y, v.z} - f));
            }
            EXPECT_LT(nearest, 1e-9);
        }
        EXPECT_LT(norm(V{path.vertices.front().x, path.vertices.front().y, 0} - fits.front()),
                  1e-12);
        // Consecutive vertices stay close: no chord jumps across the curve.
        for (std::size_t i = 0; i + 1 < path.vertices.size(); ++i) {
            // Neighbouring fit points lie 1.4 to 2.8 apart in the xy plane, so the straight
            // polygon through them would break this limit.
            EXPECT_LT(std::hypot(path.vertices[i + 1].x - path.vertices[i].x,
                                 path.vertices[i + 1].y - path.vertices[i].y),
                      1.0);
        }
    }
    // Clamped to the start tangent (-1, 0) the curve leaves to the left of
    // its start; the natural one heads for (1, 2) at once.
    EXPECT_LT(flattenSpline(withTangents, 0)[0].vertices[1].x, 0);
    EXPECT_GT(flattenSpline(splineGroups(plain), 0)[0].vertices[1].x, 0);
}

TEST(FlattenSpline, ClosedCurveIsAClosedPath) {
    // A clamped cubic whose first and last control points coincide.
    const SplineInput s{9,
                        3,
                        {0, 0, 0, 0, 1, 2, 2, 2, 2},
                        {},
                        {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}},
                        {}};
    const std::vector<FlatPath> paths = flattenSpline(splineGroups(s), 0);
    ASSERT_EQ(paths.size(), 1u);
    // The closed flag is the 1 in flags 9. A closed path returns to its first vertex by itself, so
    // keeping the repeated end point would add a segment of length 0.
    EXPECT_TRUE(paths[0].closed);
    const PathVertex& last = paths[0].vertices.back();
    EXPECT_GT(std::hypot(last.x, last.y), 0.1); // the repeated start is not kept
}

TEST(FlattenSpline, BrokenDataGivesTheControlPolygonOrNothing) {
    const std::vector<V> controls{{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}, {6, 1, 0}};
    // Nine knots fit five control points of degree 3 (5 + 3 + 1), so each case that uses them is
    // spoiled by its other values.
    const std::vector<double> knots{0, 0, 0, 0, 1, 2, 2, 2, 2};
    struct Broken {
        std::string_view name;
        SplineInput input;
        bool polygon; // else no path
    };
    // Unusable knots, weights or degree still leave points worth drawing, hence the polygon; fewer
    // than two points or an out-of-range coordinate leave none. In "degree 0" the six knots match
    // the count 5 + 0 + 1, so it is the degree itself that is refused. Degree 5 would need at
    // least six control points.
    const Broken cases[] = {
        {"one knot too few", {8, 3, {0, 0, 0, 0, 1, 2, 2, 2}, {}, controls, {}}, true},
        {"no knots", {8, 3, {}, {}, controls, {}}, true},
        {"knots decreasing", {8, 3, {0, 0, 0, 0, 3, 2, 2, 2, 2}, {}, controls, {}}, true},
        {"knots all equal", {8, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1}, {}, controls, {}}, true},
        {"a zero weight", {12, 3, knots, {1, 0, 1, 1, 1}, controls, {}}, true},
        {"a negative weight", {12, 3, knots, {1, 1, -2, 1, 1}, controls, {}}, true},
        {"weights missing one", {12, 3, knots, {1, 1, 1, 1}, controls, {}}, true},
        {"degree 0", {8, 0, {0, 1, 2, 3, 4, 5}, {}, controls, {}}, true},
        {"degree as large as the count", {8, 5, knots, {}, controls, {}}, true},
        {"degree far beyond", {8, 40000, knots, {}, controls, {}}, true},
        {"one control point", {8, 3, knots, {}, {{1, 1, 1}}, {}}, false},
        {"nothing", {8, 3, knots, {}, {}, {}}, false},
        {"huge coordinate",
         {8, 3, knots, {}, {{0, 0, 0}, {1e300, 2, 0}, {3, 2, 0}, {4, 0, 0}, {6, 1, 0}}, {}},
         false},
    };
    for (const Broken& b : cases) {
        SCOPED_TRACE(b.name);
        const std::vector<FlatPath> paths = flattenSpline(splineGroups(b.input), 0);
        if (!b.polygon) {
            EXPECT_TRUE(paths.empty());
            continue;
        }
        ASSERT_EQ(paths.size(), 1u);
        ASSERT_EQ(paths[0].vertices.size(), controls.size());
        for (std::size_t i = 0; i < controls.size(); ++i) {
            // Exact equality holds because the polygon passes the parsed coordinates on without
            // any arithmetic.
            EXPECT_EQ(paths[0].vertices[i].x, controls[i].x);
            EXPECT_EQ(paths[0].vertices[i].y, controls[i].y);
        }
    }
    // Numbers that are not numbers: a coordinate gives nothing, a knot the polygon.
    DxfGroupList groups = splineGroups({8, 3, knots, {}, controls, {}});
    // Two control points have y = 2, written as "2" by text, and both are replaced.
    for (DxfGroup& g : groups) {
        if (g.code == 20 && g.value == "2") {
            g.value = "nan";
        }
    }
    EXPECT_TRUE(flattenSpline(groups, 0).empty());
    groups = splineGroups({8, 3, knots, {}, controls, {}});
    // Index 6 is the second knot, after the five header groups; the assertion on the code catches
    // a change in that layout.
    groups[6].value = "1.#INF";
    ASSERT_EQ(groups[6].code, 40);
    ASSERT_EQ(flattenSpline(groups, 0).size(), 1u);
    EXPECT_EQ(flattenSpline(groups, 0)[0].vertices.size(), controls.size());
}

// Three inputs: a valid long spline, a list without knots that falls back to the polygon, and a
// list of fit points that has to be interpolated.
TEST(FlattenSpline, HostileSizesAreBoundedInCountAndTime) {
    // 100 000 control points of a valid cubic, and 200 000 as a polygon.
    SplineInput many{8, 3, {}, {}, {}, {}};
    for (int i = 0; i < 100000; ++i) {
        many.controls.push_back({static_cast<double>(i), (i % 2) * 5.0, 0});
    }
    // Builds 3 zeros, then 0 to 99997 (99998 values), then 3 times 99997: 100004 knots, which is
    // the control count + 4 as a cubic needs. The values 0 and 99997 thus occur four times, which
    // clamps both ends.
    many.knots = {0, 0, 0};
    for (int i = 0; i <= 100000 - 3; ++i) {
        many.knots.push_back(i);
    }
    many.knots.insert(many.knots.end(), {99997, 99997, 99997});
    ASSERT_EQ(many.knots.size(), many.controls.size() + 4);
    // Copied before more points are added, then stripped of its knots so that the polygon fallback
    // gets more points than the spline does.
    SplineInput polygon = many;
    polygon.knots.clear();
    for (int i = 100000; i < 200000; ++i) {
        polygon.controls.push_back({static_cast<double>(i), 0, 0});
    }
    SplineInput fits{8, 3, {}, {}, {}, many.controls};
    const auto began = std::chrono::steady_clock::now();
    for (const SplineInput* s : {&many, &polygon, &fits}) {
        const std::vector<FlatPath> paths = flattenSpline(splineGroups(*s), 0);
        ASSERT_EQ(paths.size(), 1u);
        // Being cut down must still leave a usable path, so the count is checked from both sides.
        EXPECT_LE(paths[0].vertices.size(), MAX_ENTITY_VERTICES);
        EXPECT_GE(paths[0].vertices.size(), 2u);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20));
}

// HATCH =====================================================================

// A hatch of two paths at elevation 2: a polyline square with one half-circle
// bulge, and an edge path of a line, an arc and an elliptic arc, followed by
// pattern data and seed points that are no boundary.
DxfGroupList hatchGroups(const DxfGroupList& arcEdge, const DxfGroupList& ellipseEdge) {
    // Tests below address groups by position: index 10 is the path count 91, 14 the vertex count
    // 93, 16 the y of the first vertex and 31 the edge type 72. Adding or removing a group before
    // them shifts these. The meaning of a code depends on its place: 10 and 20 are the elevation
    // point here, vertices or edge points inside a path, and seed points at the end; 72 is the
    // bulge flag in a polyline path and the edge type in an edge path.
    DxfGroupList groups{{8, "0"},
                        {10, "0"},
                        {20, "0"},
                        {30, "2"},
                        {210, "0"},
                        {220, "0"},
                        {230, "1"},
                        {2, "ANSI31"},
                        {70, "0"},
                        {71, "1"},
                        {91, "2"},
                        // polyline path
                        {92, "7"},
                        {72, "1"},
                        {73, "1"},
                        {93, "4"},
                        {10, "0"},
                        {20, "0"},
                        {42, "0"},
                        {10, "10"},
                        {20, "0"},
                        {42, "1"},
                        {10, "10"},
                        {20, "10"},
                        {42, "0"},
                        {10, "0"},
                        {20, "10"},
                        {42, "0"},
                        {97, "1"},
                        {330, "2F"},
                        // edge path
                        {92, "1"},
                        {93, "3"},
                        {72, "1"},
                        {10, "20"},
                        {20, "0"},
                        {11, "30"},
                        {21, "0"}};
    groups.insert(groups.end(), arcEdge.begin(), arcEdge.end());
    groups.insert(groups.end(), ellipseEdge.begin(), ellipseEdge.end());
    // The group 97 with its references ends the edge path. What follows reuses 10, 20 and 41, so a
    // reader that went on collecting would take the seed point (5, 5) for boundary.
    groups.insert(groups.end(), {{97, "2"},
                                 {330, "30"},
                                 {330, "31"},
                                 {75, "1"},
                                 {76, "1"},
                                 {52, "0"},
                                 {41, "1"},
                                 {77, "0"},
                                 {78, "1"},
                                 {53, "45"},
                                 {43, "0"},
                                 {44, "0"},
                                 {45, "-0.1"},
                                 {46, "0.1"},
                                 {79, "0"},
                                 {98, "1"},
                                 {10, "5"},
                                 {20, "5"}});
    return groups;
}

// Centre (30, 5) and radius 5: from (30, 0) through (35, 5) to (30, 10), a half circle of bulge
// +1. It starts where the line edge ends.
const DxfGroupList ARC_CCW{{72, "2"},   {10, "30"}, {20, "5"}, {40, "5"},
                           {50, "270"}, {51, "90"}, {73, "1"}};
// The same arc the other way round (through the left of its centre),
// clockwise from 270 to 90: stored mirrored as 90 to 270.
const DxfGroupList ARC_CW{{72, "2"},  {10, "30"},  {20, "5"}, {40, "5"},
                          {50, "90"}, {51, "270"}, {73, "0"}};
// Centre (25, 10), semi-axes 5 and 2.5: from (30, 10) over (25, 12.5) to (20, 10), so it goes on
// from the end of the arc.
const DxfGroupList ELLIPSE_CCW{{72, "3"},   {10, "25"}, {20, "10"},  {11, "5"}, {21, "0"},
                               {40, "0.5"}, {50, "0"},  {51, "180"}, {73, "1"}};
// Clockwise from 0 to 180 through 270 (below the centre), stored as 360 to 180.
const DxfGroupList ELLIPSE_CW{{72, "3"},   {10, "25"},  {20, "10"},  {11, "5"}, {21, "0"},
                              {40, "0.5"}, {50, "360"}, {51, "180"}, {73, "0"}};

// Both variants join the same end points and differ in the side the arcs pass on, so a wrongly
// read clockwise angle shows in the bulge's sign, the ellipse's side or the joints.
TEST(HatchBoundaryPaths, PolylinePathKeepsItsBulgesAndEdgePathJoinsItsEdges) {
    struct Case {
        std::string_view name;
        DxfGroupList arc;
        DxfGroupList ellipse;
        // A half circle has a bulge of size tan(45 degrees) = 1; the sign is the direction,
        // positive for counter-clockwise.
        double arcBulge;
        double ellipseSide; // +1: the elliptic arc above y = 10, -1 below
    };
    const Case cases[] = {
        {"counter-clockwise arcs", ARC_CCW, ELLIPSE_CCW, 1, 1},
        {"clockwise arcs", ARC_CW, ELLIPSE_CW, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<FlatPath> paths = hatchBoundaryPaths(hatchGroups(c.arc, c.ellipse), 0);
        ASSERT_EQ(paths.size(), 2u);
        for (const FlatPath& path : paths) {
            EXPECT_TRUE(path.closed);
            EXPECT_TRUE(path.planar);
            EXPECT_EQ(path.elevation, 2);
            EXPECT_EQ(path.extrusion, (std::array<double, 3>{0, 0, 1}));
            for (const PathVertex& v : path.vertices) {
                EXPECT_EQ(v.z, 2);
            }
        }
        const std::vector<PathVertex>& square = paths[0].vertices;
        ASSERT_EQ(square.size(), 4u);
        // Columns are x, y and bulge. The 1 sits on the second vertex, so the half circle is the
        // side from (10, 0) to (10, 10).
        const double expected[4][3] = {{0, 0, 0}, {10, 0, 1}, {10, 10, 0}, {0, 10, 0}};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(square[i].x, expected[i][0]);
            EXPECT_EQ(square[i].y, expected[i][1]);
            EXPECT_EQ(square[i].bulge, expected[i][2]);
        }
        // Line (20,0)-(30,0), the arc's half circle to (30,10) as one bulge,
        // the elliptic arc to (20,10) as chords, then straight back to the start.
        const std::vector<PathVertex>& edges = paths[1].vertices;
        ASSERT_GE(edges.size(), 6u);
        EXPECT_EQ(edges[0].x, 20);
        EXPECT_EQ(edges[0].y, 0);
        EXPECT_EQ(edges[0].bulge, 0);
        EXPECT_NEAR(edges[1].x, 30, 1e-12);
        EXPECT_NEAR(edges[1].y, 0, 1e-12);
        EXPECT_NEAR(edges[1].bulge, c.arcBulge, 1e-12);
        EXPECT_NEAR(edges[2].x, 30, 1e-12);
        EXPECT_NEAR(edges[2].y, 10, 1e-12);
        EXPECT_NEAR(edges.back().x, 20, 1e-12);
        EXPECT_NEAR(edges.back().y, 10, 1e-12);
        // 35 is the arc's centre x plus its radius, 15 the ellipse's centre y plus its semi-major
        // axis. With the square at the origin this gives a diagonal of 38.1 and a tolerance of
        // 0.038, shared by the whole hatch.
        const double tolerance = 1e-3 * std::hypot(35, 15);
        for (std::size_t i = 2; i + 1 < edges.size(); ++i) {
            EXPECT_EQ(edges[i].bulge, 0);
            const double u = (edges[i].x - 25) / 5;
            const double w = (edges[i].y - 10) / 2.5;
            EXPECT_NEAR(u * u + w * w, 1, 1e-12);
            // Vertex 2 is the start (30, 10), which lies on y = 10 itself, so neither the side nor
            // the direction can be tested on it.
            if (i > 2) {
                EXPECT_GT(c.ellipseSide * (edges[i].y - 10), 0);
                EXPECT_LT(edges[i].x, edges[i - 1].x);
            }
            // Chords within the tolerance of the ellipse (sagitta bound).
            const double mx = (edges[i].x + edges[i + 1].x) / 2 - 25;
            const double my = (edges[i].y + edges[i + 1].y) / 2 - 10;
            // How far out the chord's middle lies, as a fraction of the ellipse's size: 1 on the
            // curve, less inside. The gap 1 - scale times the larger semi-axis 5 is an upper bound
            // for the distance.
            const double scale = std::hypot(mx / 5, my / 2.5);
            EXPECT_LE((1 - scale) * 5, tolerance);
        }
    }
}

// A hatch edge gives angles in degrees where the ELLIPSE entity gives parameters in radians, so
// the two need different conversions.
TEST(HatchBoundaryPaths, EllipseEdgeAnglesAreDirectionsFromTheCentre) {
    // Start at 45 degrees from the major axis: the point where y = x on
    // x^2/16 + y^2/4 = 1, x = 4/sqrt(5); end at 90 degrees, (0, 2).
    const DxfGroupList groups{{30, "0"},
                              {91, "1"},
                              {92, "0"},
                              {93, "2"},
                              {72, "3"},
                              {10, "0"},
                              {20, "0"},
                              {11, "4"},
                              {21, "0"},
                              {40, "0.5"},
                              {50, "45"},
                              {51, "90"},
                              {73, "1"},
                              {72, "1"},
                              {10, "0"},
                              {20, "2"},
                              {11, "1.7888543819998317"},
                              {21, "1.7888543819998317"},
                              {97, "0"}};
    const std::vector<FlatPath> paths = hatchBoundaryPaths(groups, 0);
    ASSERT_EQ(paths.size(), 1u);
    const std::vector<PathVertex>& v = paths[0].vertices;
    // The direction 45 degrees has tan t = 4 / 2 x tan 45 = 2, so t is 63.4 degrees and the point
    // (4 cos t, 2 sin t) = (1.789, 1.789). Taking 45 as the parameter itself would give (2.83,
    // 1.41).
    EXPECT_NEAR(v.front().x, 4 / std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(v.front().y, 4 / std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(v.back().x, 0, 1e-12); // the line's start; it ends at the first vertex
    EXPECT_NEAR(v.back().y, 2, 1e-12);
}

// In the spline edge 94 is the degree, 95 and 96 count the knots and control points, and 42
// follows each point as its weight. The first 97 after it counts fit points and belongs to the
// edge, and the tangents 12 to 23 come next; the second 97 belongs to the path. Mixing them up
// would lose the last line.
TEST(HatchBoundaryPaths, SplineEdgeAndFullCircleEdge) {
    // A full circle as one arc edge; a quarter-circle NURBS edge closed by two lines.
    const DxfGroupList groups{
        {10, "0"},  {20, "0"},  {30, "0"},   {210, "0"}, {220, "0"}, {230, "-1"},
        {91, "2"},  {92, "1"},  {93, "1"},   {72, "2"},  {10, "5"},  {20, "5"},
        {40, "2"},  {50, "0"},  {51, "360"}, {73, "1"},  {97, "0"},  {92, "1"},
        {93, "3"},  {72, "1"},  {10, "0"},   {20, "0"},  {11, "10"}, {21, "0"},
        {72, "4"},  {94, "2"},  {73, "1"},   {74, "0"},  {95, "6"},  {96, "3"},
        {40, "0"},  {40, "0"},  {40, "0"},   {40, "1"},  {40, "1"},  {40, "1"},
        {10, "10"}, {20, "0"},  {42, "1"},   {10, "10"}, {20, "10"}, {42, "0.70710678118654757"},
        {10, "0"},  {20, "10"}, {42, "1"},   {97, "0"},  {12, "0"},  {22, "1"},
        {13, "-1"}, {23, "0"},  {72, "1"},   {10, "0"},  {20, "10"}, {11, "0"},
        {21, "0"},  {97, "0"},  {75, "1"}};
    const std::vector<FlatPath> paths = hatchBoundaryPaths(groups, 0);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].extrusion, (std::array<double, 3>{0, 0, -1}));
    ASSERT_EQ(paths[0].vertices.size(), 2u);
    // The circle with centre (5, 5) and radius 2 becomes two half circles from x = 7 and x = 3.
    // The extrusion is -z, yet the coordinates stay in the OCS; in world terms x = 7 would be -7.
    EXPECT_NEAR(paths[0].vertices[0].x, 7, 1e-12);
    EXPECT_NEAR(paths[0].vertices[1].x, 3, 1e-12);
    EXPECT_NEAR(paths[0].vertices[0].bulge, 1, 1e-12);
    EXPECT_NEAR(paths[0].vertices[1].bulge, 1, 1e-12);
    const std::vector<PathVertex>& quarter = paths[1].vertices;
    ASSERT_GT(quarter.size(), 4u);
    // Vertex 0 is the start of the first line, vertex 1 the joint where the spline begins, and the
    // last vertex the start of the closing line.
    EXPECT_EQ(quarter[0].x, 0);
    EXPECT_EQ(quarter[1].x, 10);
    for (std::size_t i = 1; i + 1 < quarter.size(); ++i) {
        EXPECT_NEAR(std::hypot(quarter[i].x, quarter[i].y), 10, 1e-9);
    }
    EXPECT_NEAR(quarter.back().x, 0, 1e-12);
    EXPECT_NEAR(quarter.back().y, 10, 1e-12);
}

TEST(HatchBoundaryPaths, EdgesOutOfOrderAreJoinedWithoutLosingGeometry) {
    // A triangle whose second edge is stored backwards, and a gap before the last.
    const DxfGroupList groups{{91, "1"}, {92, "1"}, {93, "3"}, {72, "1"}, {10, "0"}, {20, "0"},
                              {11, "4"}, {21, "0"}, {72, "1"}, {10, "4"}, {20, "3"}, {11, "4"},
                              {21, "0"}, {72, "1"}, {10, "3"}, {20, "3"}, {11, "0"}, {21, "0"}};
    const std::vector<FlatPath> paths = hatchBoundaryPaths(groups, 0);
    ASSERT_EQ(paths.size(), 1u);
    // The second edge is stored as (4,3) to (4,0) and is turned round to go on from (4,0). The
    // third starts at (3,3), so the gap from (4,3) is bridged by a straight side. It ends at
    // (0,0), the first vertex, which is not repeated.
    const double expected[][2] = {{0, 0}, {4, 0}, {4, 3}, {3, 3}};
    ASSERT_EQ(paths[0].vertices.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(paths[0].vertices[i].x, expected[i][0]);
        EXPECT_EQ(paths[0].vertices[i].y, expected[i][1]);
    }
}

// One bad path must not cost the hatch its other paths, and counts in the data must not decide how
// much is read or allocated.
TEST(HatchBoundaryPaths, BrokenDataGivesBoundedOutput) {
    const DxfGroupList good = hatchGroups(ARC_CCW, ELLIPSE_CCW);
    struct Broken {
        std::string_view name;
        DxfGroupList groups;
        std::size_t paths; // at most
    };
    DxfGroupList badNumber = good;
    badNumber[16].value = "x"; // a vertex of the polyline path
    ASSERT_EQ(badNumber[16].code, 20);
    DxfGroupList hugeCounts = good;
    // Both counts claim far more than the list holds; reading has to stop where the groups of each
    // path do.
    hugeCounts[10].value = "2000000000"; // 91
    hugeCounts[14].value = "2000000000"; // 93 of the polyline path
    DxfGroupList unknownEdge = good;
    unknownEdge[31].value = "9"; // 72 of the line edge
    ASSERT_EQ(unknownEdge[31].code, 72);
    DxfGroupList cut = good;
    // Forty groups end inside the arc edge, after its radius and before its angles, with the
    // elliptic edge missing although 93 announces three edges.
    cut.resize(40);
    const Broken cases[] = {
        {"nothing", {}, 0},
        {"no path count", {{10, "0"}, {20, "0"}, {30, "0"}}, 0},
        {"a bad number leaves its path out", badNumber, 1},
        {"huge counts", hugeCounts, 2},
        {"an unknown edge type leaves its path out", unknownEdge, 1},
        {"cut short inside the edges", cut, 2},
        {"paths without vertices",
         {{91, "3"}, {92, "2"}, {93, "0"}, {92, "1"}, {93, "0"}, {92, "2"}},
         0},
        {"huge elevation",
         {{30, "1e300"},
          {91, "1"},
          {92, "2"},
          {93, "2"},
          {10, "0"},
          {20, "0"},
          {10, "1"},
          {20, "1"}},
         0},
        {"zero radius arc and empty spline",
         {{91, "1"},
          {92, "1"},
          {93, "3"},
          {72, "2"},
          {10, "0"},
          {20, "0"},
          {40, "0"},
          {72, "4"},
          {94, "3"},
          {72, "1"},
          {10, "0"},
          {20, "0"},
          {11, "1"},
          {21, "1"}},
         1},
    };
    for (const Broken& b : cases) {
        SCOPED_TRACE(b.name);
        const std::vector<FlatPath> paths = hatchBoundaryPaths(b.groups, 0);
        EXPECT_LE(paths.size(), b.paths);
        for (const FlatPath& path : paths) {
            // A boundary with fewer than two vertices has no side, so such a path must be dropped
            // and not returned.
            EXPECT_GE(path.vertices.size(), 2u);
            EXPECT_LE(path.vertices.size(), MAX_ENTITY_VERTICES);
            for (const PathVertex& v : path.vertices) {
                EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.bulge));
            }
        }
    }
    // The table holds upper limits, which an empty result would pass too. These three make sure
    // that the sound paths are really kept.
    EXPECT_EQ(hatchBoundaryPaths(badNumber, 0).size(), 1u);
    EXPECT_EQ(hatchBoundaryPaths(unknownEdge, 0).size(), 1u);
    EXPECT_EQ(hatchBoundaryPaths(hugeCounts, 0).size(), 2u);
}

// RANDOM GROUPS =============================================================

// Entities of random groups of the codes each reader knows, with values
// good, bad and hostile, from a fixed seed: every reader ends, and gives
// bounded, finite output.
TEST(CurveGeometry, RandomGroupsGiveBoundedFiniteOutput) {
    const std::vector<int> codes{10, 20, 30, 11, 21, 31, 12, 22,  13,  23,  40,
                                 41, 42, 50, 51, 70, 71, 72, 73,  74,  75,  91,
                                 92, 93, 94, 95, 96, 97, 98, 210, 220, 230, 330};
    // 1e300 is finite, but its square overflows to infinity, and the square of 1e-300 underflows
    // to 0, so a check of the input alone does not keep lengths usable. The padded and signed
    // numbers test the parsing.
    const std::vector<std::string> values{
        "0",     "1",         "2",      "3",       "4",   "-1", "0.5", "360",
        "1e300", "-1e20",     "nan",    "inf",     "abc", "",   "7",   "2000000000",
        "90",    "6.2831853", "1e-300", "  2.5  ", "+3",  "-0"};
    // The sequence of mt19937 is fixed by the standard, and the remainders below replace the
    // library's distributions, whose results may differ between platforms. A failing round
    // therefore comes back everywhere.
    std::mt19937 random(20240611);
    for (int round = 0; round < 3000; ++round) {
        DxfGroupList groups;
        // From 0 to 119 groups, so empty lists occur as well.
        const int count = static_cast<int>(random() % 120);
        for (int i = 0; i < count; ++i) {
            // Braces evaluate from left to right, so the code is drawn before the value; in a
            // plain call the order would be open and the data could change with the compiler.
            groups.push_back({codes[random() % codes.size()], values[random() % values.size()]});
        }
        // Takes turns between no drawing size, an ordinary one and one so tiny that its share of
        // the tolerance is next to nothing.
        const double drawingSize = round % 3 == 0 ? 0.0 : round % 3 == 1 ? 100.0 : 1e-30;
        // Works because the three readers have the same signature; one with other parameters could
        // not join this list.
        for (const auto& flatten : {flattenEllipse, flattenSpline, hatchBoundaryPaths}) {
            const std::vector<FlatPath> paths = flatten(groups, drawingSize);
            std::size_t vertices = 0;
            for (const FlatPath& path : paths) {
                vertices += path.vertices.size();
                for (const PathVertex& v : path.vertices) {
                    ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) &&
                                std::isfinite(v.bulge));
                }
            }
            // The limit holds for the sum over the paths of an entity, not for each path alone, so
            // many small hatch paths cannot exceed it together.
            ASSERT_LE(vertices, MAX_ENTITY_VERTICES);
        }
    }
}

} // namespace
} // namespace zentrav
