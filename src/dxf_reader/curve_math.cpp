/*
 * Turns value text into numbers and curves into chords. Both curve flatteners reduce their input
 * to an evaluator plus a strictly increasing list of breaks, then hand both to one adaptive
 * cutter, which knows nothing about the kind of curve. The functions share no state: the tolerance
 * and the segment cap are passed in, so a caller works them out first. A NURBS curve has to pass
 * its validity check before it is flattened, because the evaluator indexes knots and weights
 * without testing them again. The sweep helpers feed each other in the same way: an angle pair
 * becomes a sweep, and the sweep a count of bulges or chords.
 */
#include "dxf_reader/curve_math.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <string_view>
#include <system_error>

namespace zentrav::curve_math {

namespace {

// The result is a view into the caller's string and must not outlive it. A carriage return is
// stripped at the back, so a value line from a file with CRLF ends still parses.
std::string_view trimmed(const std::string& text) {
    std::string_view view(text);
    while (!view.empty() && (view.front() == ' ' || view.front() == '\t')) {
        view.remove_prefix(1);
    }
    while (!view.empty() && (view.back() == ' ' || view.back() == '\t' || view.back() == '\r')) {
        view.remove_suffix(1);
    }
    // std::from_chars accepts a minus sign but no plus, so "+2.5" has to lose its sign here. A
    // lone "+" is kept and then fails to parse.
    if (view.size() > 1 && view.front() == '+') {
        view.remove_prefix(1);
    }
    return view;
}

// A point of a curve at a parameter, for the adaptive cutting.
using CurveFunction = std::function<Point3(double)>;

// The distance from p to the segment a-b.
double distanceToChord(Point3 p, Point3 a, Point3 b) {
    // Projects p onto the chord and clamps the foot to the segment, so a point beyond an end is
    // measured to that end. When a and b coincide, as for a piece that returns to its start, along
    // stays 0 and the result is the distance to a; without the test this would divide by zero.
    const Point3 chord = subtract(b, a);
    const double chordSquared = dot(chord, chord);
    double along = 0;
    if (chordSquared > 0) {
        along = std::clamp(dot(subtract(p, a), chord) / chordSquared, 0.0, 1.0);
    }
    return distance(p, add(a, scale(chord, along)));
}

// Passes of halving at most: each pass halves every piece still too far
// from its chord, so 40 passes reach 2^-40 of a piece.
constexpr int MAX_HALVING_PASSES = 40;

// A node stands for the piece that starts at it, so the last node's flag is not read. The flag is
// also set when the segment cap or the smallest piece size stops the halving, which keeps later
// passes from evaluating that piece again.
struct CurveNode {
    double parameter = 0;
    Point3 point;
    bool settled = false; // the piece from here to the next node is within the tolerance
};

// The curve between the breaks (increasing parameters, at least two) cut
// into chords: each interval between breaks first in `pieces` equal
// pieces, then halved where needed, at most maxSegments chords.
std::vector<Point3> cutIntoChords(const CurveFunction& curve,
                                  std::span<const double> breaks,
                                  std::size_t pieces,
                                  double tolerance,
                                  std::size_t maxSegments) {
    // Needs at least two breaks: with one, spans would be 0 and the division by it below would
    // fail.
    const std::size_t spans = breaks.size() - 1;
    std::vector<CurveNode> nodes;
    if (spans > maxSegments) {
        // More spans than chords allowed: equal parameter steps over the domain.
        const double first = breaks.front();
        const double last = breaks.back();
        std::vector<Point3> points;
        points.reserve(maxSegments + 1);
        for (std::size_t i = 0; i <= maxSegments; ++i) {
            const double t =
                first + (last - first) * static_cast<double>(i) / static_cast<double>(maxSegments);
            // The last point is taken at the exact end of the domain, since first + (last - first)
            // may differ from last by rounding.
            points.push_back(curve(i == maxSegments ? last : t));
        }
        return points;
    }
    // The first cut must fit the cap too: with 1500 spans and 4096 segments, 4 pieces wanted
    // become 4096 / 1500 = 2. The outer max also turns a request for 0 pieces into 1.
    pieces = std::max<std::size_t>(1, std::min(pieces, maxSegments / spans));
    nodes.reserve(spans * pieces + 1);
    for (std::size_t span = 0; span < spans; ++span) {
        for (std::size_t i = 0; i < pieces; ++i) {
            const double t = breaks[span] + (breaks[span + 1] - breaks[span]) *
                                                static_cast<double>(i) /
                                                static_cast<double>(pieces);
            nodes.push_back({t, curve(t), false});
        }
    }
    nodes.push_back({breaks.back(), curve(breaks.back()), false});
    const double smallestPiece = (breaks.back() - breaks.front()) * 1e-12;
    // Works breadth first, one halving per piece and pass, so a tight bend early in the curve
    // can't use up the whole segment budget before the later pieces had their turn. The nodes are
    // rebuilt into a second vector, which leaves a and b valid while points are inserted.
    for (int pass = 0; pass < MAX_HALVING_PASSES; ++pass) {
        std::size_t segments = nodes.size() - 1;
        bool halved = false;
        std::vector<CurveNode> next;
        next.reserve(std::min(2 * nodes.size(), maxSegments + 1));
        for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
            next.push_back(nodes[i]);
            if (nodes[i].settled) {
                continue;
            }
            const CurveNode& a = nodes[i];
            const CurveNode& b = nodes[i + 1];
            // Three inner points are tested because an S-shaped piece can cross its chord at the
            // middle: there the deviation is 0 although the quarter points lie well off the chord.
            const double step = (b.parameter - a.parameter) / 4;
            const Point3 middle = curve(a.parameter + 2 * step);
            const double deviation =
                std::max({distanceToChord(curve(a.parameter + step), a.point, b.point),
                          distanceToChord(middle, a.point, b.point),
                          distanceToChord(curve(a.parameter + 3 * step), a.point, b.point)});
            // Each halving adds one segment, so the count is checked per piece and not per pass.
            // The size limit, 1e-12 of the domain, stops the halving before the parameters can no
            // longer be told apart, which matters when the tolerance is 0.
            if (deviation > tolerance && segments < maxSegments && 4 * step > smallestPiece) {
                // Neither half is settled yet, so both are tested in the next pass. The middle
                // point is reused, not evaluated again.
                next.push_back({a.parameter + 2 * step, middle, false});
                ++segments;
                halved = true;
            } else {
                next.back().settled = true;
            }
        }
        next.push_back(nodes.back());
        nodes = std::move(next);
        if (!halved) {
            break;
        }
    }
    std::vector<Point3> points;
    points.reserve(nodes.size());
    for (const CurveNode& node : nodes) {
        points.push_back(node.point);
    }
    return points;
}

// The span index k (degree <= k < controls) whose knot interval holds u.
std::size_t knotSpan(const NurbsCurve& curve, double u) {
    const std::size_t p = static_cast<std::size_t>(curve.degree);
    const std::size_t n = curve.controls.size();
    // The end of the domain belongs to no half-open knot interval, so the last interval with some
    // length is used. Stepping back over repeated knots finds it.
    if (u >= curve.knots[n]) {
        std::size_t k = n - 1;
        while (k > p && !(curve.knots[k] < curve.knots[k + 1])) {
            --k;
        }
        return k;
    }
    // The last knot not above u starts the interval, which also skips repeated knots. With degree
    // 2, 4 controls and knots 0 0 0 0.5 1 1 1, u = 0.2 finds 0.5 at index 3 and gives k = 2, while
    // u = 0.5 finds none among the first 4 and gives k = 3.
    const auto above = std::upper_bound(curve.knots.begin(),
                                        curve.knots.begin() + static_cast<std::ptrdiff_t>(n), u);
    std::size_t k = static_cast<std::size_t>(above - curve.knots.begin());
    k = k == 0 ? 0 : k - 1;
    return std::clamp(k, p, n - 1);
}

// The point at u by de Boor's algorithm in homogeneous coordinates.
Point3 nurbsPoint(const NurbsCurve& curve, double u) {
    const std::size_t p = static_cast<std::size_t>(curve.degree);
    const std::size_t k = knotSpan(curve, u);
    struct Homogeneous {
        double x, y, z, w;
    };
    // Only the degree + 1 controls that act on span k are loaded, each multiplied by its weight,
    // so that the blending below stays linear even for a rational curve.
    std::vector<Homogeneous> d(p + 1);
    for (std::size_t j = 0; j <= p; ++j) {
        const Point3& c = curve.controls[j + k - p];
        const double w = curve.weights.empty() ? 1.0 : curve.weights[j + k - p];
        d[j] = {c.x * w, c.y * w, c.z * w, w};
    }
    for (std::size_t r = 1; r <= p; ++r) {
        // j runs downwards because d is overwritten in place: d[j - 1] must still hold the value
        // of the previous round. Since r is at least 1, the unsigned j can't wrap below 0.
        for (std::size_t j = p; j >= r; --j) {
            const std::size_t i = j + k - p;
            const double span = curve.knots[i + p - r + 1] - curve.knots[i];
            const double alpha = span > 0 ? (u - curve.knots[i]) / span : 0.0;
            d[j] = {(1 - alpha) * d[j - 1].x + alpha * d[j].x,
                    (1 - alpha) * d[j - 1].y + alpha * d[j].y,
                    (1 - alpha) * d[j - 1].z + alpha * d[j].z,
                    (1 - alpha) * d[j - 1].w + alpha * d[j].w};
        }
    }
    const Homogeneous& result = d[p];
    // Dividing by the blended weight returns to ordinary coordinates; positive weights keep it
    // above 0 within the domain. Degree 1, knots 0 0 1 1, x = 0 with weight 1 and x = 10 with
    // weight 3: u = 0.5 gives 15 / 2 = 7.5, drawn towards the heavier point.
    return {result.x / result.w, result.y / result.w, result.z / result.w};
}

// Second derivatives at the nodes of the cubic spline through values at
// the parameters t (Thomas algorithm); start/end slopes clamp the ends where
// given, else the ends are natural.
std::vector<double> splineMoments(std::span<const double> t,
                                  std::span<const double> values,
                                  std::optional<double> startSlope,
                                  std::optional<double> endSlope) {
    // Needs two or more strictly increasing parameters, since each slope divides by their
    // difference. The initial rows, 1 on the diagonal and 0 elsewhere, already say "second
    // derivative 0", so an end without a slope stays natural. For t = 0, 1, 2 and values 0, 1, 0
    // the middle row reads 4 m = 6 (-1 - 1), so m = -3.
    const std::size_t n = t.size() - 1;
    std::vector<double> lower(n + 1, 0), diagonalTerms(n + 1, 1), upper(n + 1, 0), right(n + 1, 0);
    auto slope = [&](std::size_t i) { return (values[i + 1] - values[i]) / (t[i + 1] - t[i]); };
    if (startSlope) {
        const double h = t[1] - t[0];
        diagonalTerms[0] = 2 * h;
        upper[0] = h;
        right[0] = 6 * (slope(0) - *startSlope);
    }
    for (std::size_t i = 1; i < n; ++i) {
        const double before = t[i] - t[i - 1];
        const double after = t[i + 1] - t[i];
        lower[i] = before;
        diagonalTerms[i] = 2 * (before + after);
        upper[i] = after;
        right[i] = 6 * (slope(i) - slope(i - 1));
    }
    if (endSlope) {
        const double h = t[n] - t[n - 1];
        lower[n] = h;
        diagonalTerms[n] = 2 * h;
        right[n] = 6 * (*endSlope - slope(n - 1));
    }
    // Forward elimination without pivoting: in each row the diagonal outweighs its neighbours
    // together (2h against h at a clamped end), so no divisor becomes 0.
    for (std::size_t i = 1; i <= n; ++i) {
        const double factor = lower[i] / diagonalTerms[i - 1];
        diagonalTerms[i] -= factor * upper[i - 1];
        right[i] -= factor * right[i - 1];
    }
    std::vector<double> moments(n + 1, 0);
    moments[n] = right[n] / diagonalTerms[n];
    for (std::size_t i = n; i-- > 0;) {
        moments[i] = (right[i] - upper[i] * moments[i + 1]) / diagonalTerms[i];
    }
    return moments;
}

} // namespace

double length(Point3 a) {
    return std::sqrt(dot(a, a));
}

double distance(Point3 a, Point3 b) {
    return length(subtract(a, b));
}

bool isSane(Point3 a) {
    // NaN needs the isfinite test, because its comparison with the limit would be false and let it
    // through.
    for (const double c : {a.x, a.y, a.z}) {
        if (!std::isfinite(c) || std::abs(c) > MAX_COORDINATE) {
            return false;
        }
    }
    return true;
}

std::optional<double> parseReal(const std::string& text) {
    const std::string_view view = trimmed(text);
    double value = 0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    // The number must fill the whole trimmed text, so "1.5 mm" is refused. std::from_chars also
    // reads "inf" and "nan", hence the finite test.
    if (error != std::errc() || end != view.data() + view.size() || view.empty() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<long long> parseInteger(const std::string& text) {
    const std::string_view view = trimmed(text);
    long long value = 0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    // A real such as "3.0" stops at the point and gives none, as does a value too large for long
    // long.
    if (error != std::errc() || end != view.data() + view.size() || view.empty()) {
        return std::nullopt;
    }
    return value;
}

Point3 unitNormal(Point3 extrusion) {
    const double size = length(extrusion);
    // Written as a negation so that a NaN length also takes the default.
    if (!(size > 0) || !std::isfinite(size)) {
        return {0, 0, 1};
    }
    return scale(extrusion, 1 / size);
}

OcsAxes ocsAxes(Point3 normal) {
    // The reference axis changes near world Z, where the cross product with worldZ would shrink
    // towards zero. The limit has to stay 1/64, as DXF fixes it: another value would turn the axes
    // for normals near it. Normal (0, 0, 1) gives the world axes; (0, 0, -1) gives x = (-1, 0, 0)
    // and y = (0, 1, 0).
    constexpr double LIMIT = 1.0 / 64.0;
    const Point3 worldY{0, 1, 0};
    const Point3 worldZ{0, 0, 1};
    Point3 x = std::abs(normal.x) < LIMIT && std::abs(normal.y) < LIMIT ? cross(worldY, normal)
                                                                        : cross(worldZ, normal);
    x = scale(x, 1 / length(x));
    const Point3 y = cross(normal, x);
    return {x, scale(y, 1 / length(y)), normal};
}

double chordTolerance(double drawingSize, double entitySize) {
    const double drawing = std::isfinite(drawingSize) && drawingSize > 0 ? drawingSize : 0;
    const double entity = std::isfinite(entitySize) && entitySize > 0 ? entitySize : 0;
    // The coarser of the two wins: drawing 1000 and entity 500 give max(0.1, 0.5) = 0.5. With both
    // sizes unknown it is 0, and curves are then cut until another limit stops them.
    return std::max(1e-4 * drawing, 1e-3 * entity);
}

ParameterSweep parameterSweep(double start, double end) {
    auto reduced = [](double angle) {
        // fmod keeps the sign of the angle, so a negative one is lifted by a turn. A tiny negative
        // angle can round to exactly a whole turn there, which the return folds back to 0.
        double r = std::fmod(angle, TWO_PI);
        if (r < 0) {
            r += TWO_PI;
        }
        return r >= TWO_PI ? 0.0 : r;
    };
    ParameterSweep sweep;
    sweep.start = reduced(start);
    // From 350 to 10 degrees the difference is -340, and adding a turn gives 20. From 0 to 360
    // both reduce to 0, and the zero difference counts as a whole turn; so does one just short of
    // a turn, where rounding put the end slightly before the start.
    double angle = reduced(end) - sweep.start;
    if (angle < 0) {
        angle += TWO_PI;
    }
    if (angle <= ANGLE_EPSILON || angle >= TWO_PI - ANGLE_EPSILON) {
        sweep.angle = TWO_PI;
        sweep.full = true;
    } else {
        sweep.angle = angle;
    }
    return sweep;
}

std::size_t bulgePieces(double sweepAngle, bool full) {
    // One bulge can't draw a whole turn, because its start and end would be the same point.
    if (full) {
        return 2;
    }
    // The epsilon keeps a half turn that rounding made slightly too long at one piece; 270 degrees
    // gives ceil(1.5) = 2.
    const double halves = std::ceil(sweepAngle / std::numbers::pi - ANGLE_EPSILON);
    return halves < 1 ? 1 : static_cast<std::size_t>(halves);
}

std::size_t
ellipseSegments(double sweepAngle, double semiMajor, double tolerance, std::size_t maxSegments) {
    double step = MAX_ELLIPSE_STEP;
    // With a tolerance as large as the semi-major axis, the eighth of a turn alone sets the step.
    // For an axis of 10 and a tolerance of 0.1 the step is 2 acos(0.99) = 0.283, so a full turn
    // takes ceil(22.2) = 23 chords.
    if (tolerance < semiMajor) {
        step = std::min(step, 2 * std::acos(1 - tolerance / semiMajor));
    }
    const double segments = std::ceil(sweepAngle / step);
    if (!(segments >= 1)) {
        return 1;
    }
    // Compared as doubles before the cast: a zero tolerance makes the step 0 and the count
    // infinite, which has no valid conversion to an integer.
    return segments >= static_cast<double>(maxSegments) ? maxSegments
                                                        : static_cast<std::size_t>(segments);
}

double diagonal(std::span<const Point3> points) {
    if (points.empty()) {
        return 0;
    }
    Point3 low = points.front();
    Point3 high = points.front();
    for (const Point3& p : points) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    return distance(low, high);
}

std::vector<Point3> withoutRepeats(std::span<const Point3> points, double epsilon) {
    std::vector<Point3> kept;
    kept.reserve(points.size());
    for (const Point3& p : points) {
        // Compares with the last point kept, not the last one seen, so a slow drift still yields
        // points: 0, 0.6, 1.2 with epsilon 1 keeps 0 and 1.2. Equal points that are not neighbours
        // both stay.
        if (kept.empty() || distance(kept.back(), p) > epsilon) {
            kept.push_back(p);
        }
    }
    return kept;
}

std::vector<Point3> thinnedOut(std::span<const Point3> points, std::size_t maxCount) {
    // Below 2 the divisor maxCount - 1 would be 0 or wrap, so the points come back unchanged.
    if (points.size() <= maxCount || maxCount < 2) {
        return {points.begin(), points.end()};
    }
    std::vector<Point3> kept;
    kept.reserve(maxCount);
    const std::size_t last = points.size() - 1;
    for (std::size_t i = 0; i < maxCount; ++i) {
        // Integer steps reach both ends exactly: 10 points cut to 4 take the indices 0, 3, 6 and
        // 9.
        kept.push_back(points[i * last / (maxCount - 1)]);
    }
    return kept;
}

bool isValidNurbs(const NurbsCurve& curve) {
    const std::size_t n = curve.controls.size();
    if (curve.degree < 1 || curve.degree > MAX_SPLINE_DEGREE) {
        return false;
    }
    const std::size_t p = static_cast<std::size_t>(curve.degree);
    // Must come before the knots are indexed: it ensures that knots[p] and knots[n] exist.
    if (n < p + 1 || curve.knots.size() != n + p + 1) {
        return false;
    }
    for (std::size_t i = 0; i < curve.knots.size(); ++i) {
        if (!std::isfinite(curve.knots[i]) || std::abs(curve.knots[i]) > MAX_COORDINATE ||
            (i > 0 && curve.knots[i] < curve.knots[i - 1])) {
            return false;
        }
    }
    // A domain without length would leave a single break and no span to cut.
    if (!(curve.knots[p] < curve.knots[n])) {
        return false;
    }
    if (!curve.weights.empty()) {
        if (curve.weights.size() != n) {
            return false;
        }
        for (const double w : curve.weights) {
            if (!std::isfinite(w) || !(w > 0) || w > MAX_COORDINATE || w < 1 / MAX_COORDINATE) {
                return false;
            }
        }
    }
    for (const Point3& c : curve.controls) {
        if (!isSane(c)) {
            return false;
        }
    }
    return true;
}

std::vector<Point3>
flattenNurbs(const NurbsCurve& curve, double tolerance, std::size_t maxSegments) {
    const std::size_t p = static_cast<std::size_t>(curve.degree);
    const std::size_t n = curve.controls.size();
    std::vector<double> breaks;
    // Only the knots of the domain count, and repeats are dropped, so each span has some length.
    // Degree 2 with 4 controls and knots 0 0 0 1 2 2 2 gives the breaks 0, 1, 2: two spans, 8
    // first chords. Corners can lie only at knots, so they become vertices unless the spans exceed
    // the cap.
    for (std::size_t i = p; i <= n; ++i) {
        if (breaks.empty() || curve.knots[i] > breaks.back()) {
            breaks.push_back(curve.knots[i]);
        }
    }
    const CurveFunction point = [&curve](double u) { return nurbsPoint(curve, u); };
    return cutIntoChords(point, breaks, p == 1 ? 1 : 4, tolerance, maxSegments);
}

std::vector<Point3> flattenFitPoints(std::span<const Point3> points,
                                     const std::optional<Point3>& startTangent,
                                     const std::optional<Point3>& endTangent,
                                     bool closed,
                                     double tolerance,
                                     std::size_t maxSegments) {
    // Neighbouring repeats would give a parameter step of 0, by which the slopes and the
    // evaluation divide. The epsilon scales with the size of the point set.
    std::vector<Point3> nodes = withoutRepeats(points, 1e-12 * diagonal(points));
    if (closed && nodes.size() >= 3 && distance(nodes.front(), nodes.back()) > 0) {
        nodes.push_back(nodes.front());
    }
    if (nodes.size() < 2) {
        return nodes;
    }
    std::vector<double> t(nodes.size(), 0);
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        t[i] = t[i - 1] + distance(nodes[i - 1], nodes[i]);
    }
    if (!(t.back() > 0) || !std::isfinite(t.back())) {
        return {};
    }
    // The parameter is the chord length, so the curve runs at about unit
    // speed: a unit tangent is the slope to clamp an end to.
    auto unit = [](const std::optional<Point3>& tangent) -> std::optional<Point3> {
        // A missing, unusable or zero tangent gives none, which leaves that end natural.
        if (!tangent || !isSane(*tangent) || !(length(*tangent) > 0)) {
            return std::nullopt;
        }
        return scale(*tangent, 1 / length(*tangent));
    };
    const std::optional<Point3> start = unit(startTangent);
    const std::optional<Point3> end = unit(endTangent);
    auto component = [](const std::optional<Point3>& v, int axis) -> std::optional<double> {
        if (!v) {
            return std::nullopt;
        }
        return axis == 0 ? v->x : axis == 1 ? v->y : v->z;
    };
    std::array<std::vector<double>, 3> values;
    std::array<std::vector<double>, 3> moments;
    for (int axis = 0; axis < 3; ++axis) {
        for (const Point3& node : nodes) {
            values[axis].push_back(axis == 0 ? node.x : axis == 1 ? node.y : node.z);
        }
        moments[axis] =
            splineMoments(t, values[axis], component(start, axis), component(end, axis));
    }
    const CurveFunction curve = [&](double u) {
        // The last parameter is left out of the search, so u at the very end falls in the last
        // span. At u = t[i], b is 0 and a is h: the terms with m[i] cancel and y[i] remains, so
        // the curve passes through its nodes.
        const auto above = std::upper_bound(t.begin(), t.end() - 1, u);
        std::size_t i = static_cast<std::size_t>(above - t.begin());
        i = std::clamp<std::size_t>(i == 0 ? 0 : i - 1, 0, t.size() - 2);
        const double h = t[i + 1] - t[i];
        const double a = t[i + 1] - u;
        const double b = u - t[i];
        double c[3];
        for (int axis = 0; axis < 3; ++axis) {
            const std::vector<double>& m = moments[axis];
            const std::vector<double>& y = values[axis];
            c[axis] = m[i] * a * a * a / (6 * h) + m[i + 1] * b * b * b / (6 * h) +
                      (y[i] / h - m[i] * h / 6) * a + (y[i + 1] / h - m[i + 1] * h / 6) * b;
        }
        return Point3{c[0], c[1], c[2]};
    };
    // The node parameters serve as breaks, so the fit points themselves become vertices unless
    // there are more spans than maxSegments.
    return cutIntoChords(curve, t, 2, tolerance, maxSegments);
}

} // namespace zentrav::curve_math
