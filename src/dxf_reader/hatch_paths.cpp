// The boundary paths of a HATCH read group by group and made closed 2D
// paths in the hatch's OCS (curve_geometry.h).
//
// The grammar read, after the groups up to the path count (10/20/30 the
// elevation point, 210/220/230 the extrusion, 91 the path count):
//   path      = 92 flags, (polyline | edges), [97 count, 330...]
//   polyline  = (flags bit 2 set) 72 has-bulge, 73 closed, 93 count,
//               count x (10 x, 20 y, [42 bulge])
//   edges     = 93 count, count x (72 type, edge)
//   edge 1    = 10/20 start, 11/21 end                         (line)
//   edge 2    = 10/20 centre, 40 radius, 50/51 angles, 73 ccw  (arc)
//   edge 3    = 10/20 centre, 11/21 major axis end, 40 ratio,
//               50/51 angles, 73 ccw                           (elliptic arc)
//   edge 4    = 94 degree, 73 rational, 74 periodic, 95 knot count,
//               96 control count, 40 knots..., (10/20 control, [42
//               weight])..., [97 fit count, (11/21 fit point)..., 12/22
//               start tangent, 13/23 end tangent]              (spline)
// The fields of an edge are taken in any order, each once, while the next
// group is one of them; a group where a path or an edge should begin is
// passed over up to the next 92, so stray groups cost at most their path.
// Counts only bound the loops: nothing is allocated from a count.
//
// Clockwise arcs and elliptic arcs (73 = 0) hold their angles mirrored, as
// 360 minus the angle: the arc runs clockwise from -start to -end. The
// angles of an elliptic arc are the directions of its end points from the
// centre, measured from the major axis; the ellipse parameter is
// atan2(sin(angle), ratio x cos(angle)).

#include "dxf_reader/curve_geometry.h"
#include "dxf_reader/curve_math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

namespace zentrav {

using namespace curve_math;

namespace {

constexpr int PATH_IS_POLYLINE = 2;
constexpr int EDGE_LINE = 1;
constexpr int EDGE_ARC = 2;
constexpr int EDGE_ELLIPSE = 3;
constexpr int EDGE_SPLINE = 4;
constexpr double RADIANS_PER_DEGREE = std::numbers::pi / 180;

struct HatchEdge {
    int type = 0;
    Point3 first;          // line start; arc and ellipse centre
    Point3 second;         // line end; ellipse major axis end (relative)
    double size = 0;       // arc radius; ellipse minor/major ratio
    double startAngle = 0; // degrees, as read
    double endAngle = 360; // degrees, as read
    bool counterClockwise = true;
    int degree = 3;              // spline
    std::vector<double> knots;   // spline
    std::vector<double> weights; // spline (42 after a control point)
    std::vector<Point3> controls;
    std::vector<Point3> fitPoints;
    std::optional<Point3> startTangent;
    std::optional<Point3> endTangent;
};

struct HatchPath {
    bool polyline = false;
    std::vector<PathVertex> vertices; // a polyline path's, z 0
    std::vector<HatchEdge> edges;     // an edge path's
    bool valid = true;                // every number read as a sane one
};

// The groups of the entity read one at a time.
struct GroupCursor {
    const DxfGroupList& groups;
    std::size_t at = 0;

    bool atEnd() const { return at >= groups.size(); }
    bool atCode(int code) const { return !atEnd() && groups[at].code == code; }
    int code() const { return atEnd() ? -1 : groups[at].code; }
    int codeAfter() const { return at + 1 < groups.size() ? groups[at + 1].code : -1; }
};

// The value of the current group as a real, moving past it; none (and the
// path made invalid) when it is not a sane number.
double takeReal(GroupCursor& cursor, HatchPath& path) {
    const std::optional<double> value = parseReal(cursor.groups[cursor.at].value);
    ++cursor.at;
    if (!value || std::abs(*value) > MAX_COORDINATE) {
        path.valid = false;
        return 0;
    }
    return *value;
}

long long takeInteger(GroupCursor& cursor) {
    const std::optional<long long> value = parseInteger(cursor.groups[cursor.at].value);
    ++cursor.at;
    return value.value_or(0);
}

bool isOneOf(int code, std::span<const int> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}
bool isOneOf(int code, std::initializer_list<int> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Reads the fields of a line, arc or elliptic arc edge.
void readSimpleEdge(GroupCursor& cursor, HatchEdge& edge, HatchPath& path) {
    static constexpr std::array<int, 4> LINE_CODES{10, 20, 11, 21};
    static constexpr std::array<int, 6> ARC_CODES{10, 20, 40, 50, 51, 73};
    static constexpr std::array<int, 8> ELLIPSE_CODES{10, 20, 11, 21, 40, 50, 51, 73};
    const std::span<const int> codes = edge.type == EDGE_LINE ? std::span<const int>(LINE_CODES)
                                       : edge.type == EDGE_ARC
                                           ? std::span<const int>(ARC_CODES)
                                           : std::span<const int>(ELLIPSE_CODES);
    std::vector<int> seen;
    while (!cursor.atEnd() && isOneOf(cursor.code(), codes) &&
           std::find(seen.begin(), seen.end(), cursor.code()) == seen.end()) {
        const int code = cursor.code();
        seen.push_back(code);
        if (code == 73) {
            edge.counterClockwise = takeInteger(cursor) != 0;
            continue;
        }
        const double value = takeReal(cursor, path);
        switch (code) {
        case 10:
            edge.first.x = value;
            break;
        case 20:
            edge.first.y = value;
            break;
        case 11:
            edge.second.x = value;
            break;
        case 21:
            edge.second.y = value;
            break;
        case 40:
            edge.size = value;
            break;
        case 50:
            edge.startAngle = value;
            break;
        default:
            edge.endAngle = value;
            break;
        }
    }
}

void readSplineEdge(GroupCursor& cursor, HatchEdge& edge, HatchPath& path) {
    while (isOneOf(cursor.code(), {94, 73, 74, 95, 96})) {
        const int code = cursor.code();
        const long long value = takeInteger(cursor);
        if (code == 94) {
            edge.degree = value >= 0 && value <= 1000 ? static_cast<int>(value) : -1;
        }
    }
    while (cursor.atCode(40)) {
        edge.knots.push_back(takeReal(cursor, path));
    }
    while (cursor.atCode(10)) {
        Point3 control{takeReal(cursor, path), 0, 0};
        if (cursor.atCode(20)) {
            control.y = takeReal(cursor, path);
        }
        edge.controls.push_back(control);
        if (cursor.atCode(42)) {
            edge.weights.push_back(takeReal(cursor, path));
        }
    }
    // 97 here is the fit point count only when fit data follows; else it is
    // the path's count of source objects.
    if (cursor.atCode(97)) {
        const std::optional<long long> count = parseInteger(cursor.groups[cursor.at].value);
        const int following = cursor.codeAfter();
        const bool fitData = count && ((*count > 0 && following == 11) ||
                                       (*count == 0 && isOneOf(following, {12, 13, 97})));
        if (fitData) {
            ++cursor.at;
            while (cursor.atCode(11)) {
                Point3 fit{takeReal(cursor, path), 0, 0};
                if (cursor.atCode(21)) {
                    fit.y = takeReal(cursor, path);
                }
                edge.fitPoints.push_back(fit);
            }
        }
    }
    while (isOneOf(cursor.code(), {12, 22, 13, 23})) {
        const int code = cursor.code();
        std::optional<Point3>& tangent = code % 10 == 2 ? edge.startTangent : edge.endTangent;
        if (!tangent) {
            tangent = Point3{0, 0, 0};
        }
        (code < 20 ? tangent->x : tangent->y) = takeReal(cursor, path);
    }
}

HatchPath readPath(GroupCursor& cursor) {
    HatchPath path;
    const long long flags = takeInteger(cursor); // the 92 group
    if ((flags & PATH_IS_POLYLINE) != 0) {
        path.polyline = true;
        long long count = 0;
        while (isOneOf(cursor.code(), {72, 73, 93})) {
            const int code = cursor.code();
            const long long value = takeInteger(cursor);
            if (code == 93) {
                count = value;
            }
        }
        while (static_cast<long long>(path.vertices.size()) < count && cursor.atCode(10)) {
            PathVertex vertex;
            vertex.x = takeReal(cursor, path);
            if (cursor.atCode(20)) {
                vertex.y = takeReal(cursor, path);
            }
            if (cursor.atCode(42)) {
                vertex.bulge = takeReal(cursor, path);
            }
            path.vertices.push_back(vertex);
        }
    } else {
        long long count = 0;
        if (cursor.atCode(93)) {
            count = takeInteger(cursor);
        }
        while (static_cast<long long>(path.edges.size()) < count && cursor.atCode(72)) {
            HatchEdge edge;
            edge.type = static_cast<int>(takeInteger(cursor));
            if (edge.type == EDGE_SPLINE) {
                readSplineEdge(cursor, edge, path);
            } else if (edge.type >= EDGE_LINE && edge.type <= EDGE_ELLIPSE) {
                readSimpleEdge(cursor, edge, path);
            } else {
                path.valid = false;
                break;
            }
            path.edges.push_back(std::move(edge));
        }
    }
    if (cursor.atCode(97)) {
        ++cursor.at;
        while (cursor.atCode(330)) {
            ++cursor.at;
        }
    }
    return path;
}

// The points that bound an edge's extent, for the hatch's size.
void addExtentPoints(const HatchEdge& edge, std::vector<Point3>& points) {
    switch (edge.type) {
    case EDGE_LINE:
        points.push_back(edge.first);
        points.push_back(edge.second);
        break;
    case EDGE_ARC:
        points.push_back(add(edge.first, {edge.size, edge.size, 0}));
        points.push_back(subtract(edge.first, {edge.size, edge.size, 0}));
        break;
    case EDGE_ELLIPSE: {
        const double major = length(edge.second);
        points.push_back(add(edge.first, {major, major, 0}));
        points.push_back(subtract(edge.first, {major, major, 0}));
        break;
    }
    default:
        points.insert(points.end(), edge.controls.begin(), edge.controls.end());
        points.insert(points.end(), edge.fitPoints.begin(), edge.fitPoints.end());
        break;
    }
}

// An elliptic arc from the parameter start through sweep.angle in the
// direction (+1 counter-clockwise, -1 clockwise), start to end point; a
// circle (ratio 1) as bulge arcs.
std::vector<PathVertex> ellipseVertices(Point3 centre,
                                        Point3 majorAxis,
                                        double ratio,
                                        double start,
                                        const ParameterSweep& sweep,
                                        double direction,
                                        double tolerance) {
    const Point3 minorAxis{-majorAxis.y * ratio, majorAxis.x * ratio, 0};
    auto vertexAt = [&](double parameter, double bulge) {
        const Point3 p = add(centre, add(scale(majorAxis, std::cos(parameter)),
                                         scale(minorAxis, std::sin(parameter))));
        return PathVertex{p.x, p.y, 0, bulge};
    };
    std::vector<PathVertex> vertices;
    if (std::abs(ratio - 1) <= CIRCLE_RATIO_EPSILON) {
        const std::size_t pieces = bulgePieces(sweep.angle, sweep.full);
        const double piece = sweep.angle / static_cast<double>(pieces);
        for (std::size_t i = 0; i < pieces; ++i) {
            vertices.push_back(vertexAt(start + direction * piece * static_cast<double>(i),
                                        direction * std::tan(piece / 4)));
        }
    } else {
        const double major = length(majorAxis) * std::max(1.0, ratio);
        const std::size_t segments =
            ellipseSegments(sweep.angle, major, tolerance, MAX_CURVE_SEGMENTS);
        for (std::size_t i = 0; i < segments; ++i) {
            vertices.push_back(vertexAt(start + direction * sweep.angle * static_cast<double>(i) /
                                                    static_cast<double>(segments),
                                        0));
        }
    }
    vertices.push_back(vertexAt(start + direction * sweep.angle, 0));
    return vertices;
}

double ellipseParameter(double ratio, double angle) {
    return std::atan2(std::sin(angle), ratio * std::cos(angle));
}

// The edge from its start to its end point (bulges on all but the last
// vertex); none for an edge that draws nothing.
std::vector<PathVertex> edgeVertices(const HatchEdge& edge, double tolerance) {
    switch (edge.type) {
    case EDGE_LINE:
        return {{edge.first.x, edge.first.y, 0, 0}, {edge.second.x, edge.second.y, 0, 0}};
    case EDGE_ARC:
    case EDGE_ELLIPSE: {
        const bool arc = edge.type == EDGE_ARC;
        const Point3 majorAxis = arc ? Point3{edge.size, 0, 0} : edge.second;
        const double ratio = arc ? 1.0 : edge.size;
        if (!(length(majorAxis) > 0) || !(ratio > 0) || ratio > MAX_ELLIPSE_RATIO) {
            return {};
        }
        auto parameter = [&](double degrees) {
            const double angle = degrees * RADIANS_PER_DEGREE;
            return arc ? angle : ellipseParameter(ratio, angle);
        };
        const double start = parameter(edge.startAngle);
        const ParameterSweep sweep = parameterSweep(start, parameter(edge.endAngle));
        // Clockwise: the same sweep, run from the mirrored start.
        const double direction = edge.counterClockwise ? 1.0 : -1.0;
        return ellipseVertices(edge.first, majorAxis, ratio, direction * start, sweep, direction,
                               tolerance);
    }
    default: {
        std::vector<Point3> points;
        const NurbsCurve curve{edge.degree, edge.knots, edge.weights, edge.controls};
        if (!edge.controls.empty() && isValidNurbs(curve)) {
            points = flattenNurbs(curve, tolerance, MAX_CURVE_SEGMENTS);
        } else if (edge.fitPoints.size() >= 2) {
            points = flattenFitPoints(edge.fitPoints, edge.startTangent, edge.endTangent, false,
                                      tolerance, MAX_CURVE_SEGMENTS);
        } else {
            points = edge.controls;
        }
        std::vector<PathVertex> vertices;
        for (const Point3& p : points) {
            vertices.push_back({p.x, p.y, 0, 0});
        }
        return vertices;
    }
    }
}

Point3 at(const PathVertex& v) {
    return {v.x, v.y, 0};
}

// The edge's vertices from its end to its start: each bulge moves to the
// other end of its segment and changes sign.
std::vector<PathVertex> reversed(const std::vector<PathVertex>& vertices) {
    std::vector<PathVertex> result;
    for (std::size_t i = vertices.size(); i-- > 0;) {
        PathVertex v = vertices[i];
        v.bulge = i > 0 ? -vertices[i - 1].bulge : 0;
        result.push_back(v);
    }
    return result;
}

// The edges joined end to start into one closed path. An edge that starts
// away from the last end but ends there is taken backwards; one that does
// neither is joined by a straight segment, as is the last end to the first
// start.
std::vector<PathVertex> joinedEdges(const std::vector<HatchEdge>& edges, double tolerance) {
    std::vector<PathVertex> path;
    Point3 lastEnd;
    for (const HatchEdge& edge : edges) {
        std::vector<PathVertex> vertices = edgeVertices(edge, tolerance);
        if (vertices.size() < 2) {
            continue;
        }
        if (!path.empty() && distance(lastEnd, at(vertices.front())) > tolerance) {
            if (distance(lastEnd, at(vertices.back())) <= tolerance) {
                vertices = reversed(vertices);
            } else {
                path.push_back({lastEnd.x, lastEnd.y, 0, 0});
            }
        }
        path.insert(path.end(), vertices.begin(), vertices.end() - 1);
        lastEnd = at(vertices.back());
    }
    if (!path.empty() && distance(lastEnd, at(path.front())) > tolerance) {
        path.push_back({lastEnd.x, lastEnd.y, 0, 0});
    }
    return path;
}

} // namespace

std::vector<FlatPath> hatchBoundaryPaths(const DxfGroupList& groups, double drawingSize) {
    GroupCursor cursor{groups};
    Point3 extrusion{0, 0, 1};
    double elevation = 0;
    bool valid = true;
    while (!cursor.atEnd() && !cursor.atCode(91)) {
        const int code = cursor.code();
        if (code == 30 || code == 210 || code == 220 || code == 230) {
            const std::optional<double> value = parseReal(groups[cursor.at].value);
            valid = valid && value.has_value();
            const double v = value.value_or(0);
            (code == 30    ? elevation
             : code == 210 ? extrusion.x
             : code == 220 ? extrusion.y
                           : extrusion.z) = v;
        }
        ++cursor.at;
    }
    if (cursor.atEnd() || !valid || std::abs(elevation) > MAX_COORDINATE || !isSane(extrusion)) {
        return {};
    }
    const long long pathCount = takeInteger(cursor);
    std::vector<HatchPath> paths;
    while (static_cast<long long>(paths.size()) < pathCount) {
        while (!cursor.atEnd() && !cursor.atCode(92) && !cursor.atCode(75)) {
            ++cursor.at;
        }
        if (!cursor.atCode(92)) {
            break;
        }
        paths.push_back(readPath(cursor));
    }

    std::vector<Point3> extent;
    for (const HatchPath& path : paths) {
        for (const PathVertex& v : path.vertices) {
            extent.push_back(at(v));
        }
        for (const HatchEdge& edge : path.edges) {
            addExtentPoints(edge, extent);
        }
    }
    const double size = diagonal(extent);
    const double tolerance = chordTolerance(drawingSize, size);
    const Point3 normal = unitNormal(extrusion);

    std::vector<FlatPath> result;
    std::size_t vertexCount = 0;
    for (const HatchPath& path : paths) {
        if (!path.valid) {
            continue;
        }
        std::vector<PathVertex> vertices =
            path.polyline ? path.vertices : joinedEdges(path.edges, tolerance);
        if (path.polyline && vertices.size() >= 2 &&
            distance(at(vertices.front()), at(vertices.back())) <= 1e-9 * size) {
            vertices.pop_back(); // the first vertex repeated at the end
        }
        if (vertices.size() < 2) {
            continue;
        }
        if (vertexCount + vertices.size() > MAX_ENTITY_VERTICES) {
            break;
        }
        vertexCount += vertices.size();
        FlatPath flat;
        flat.closed = true;
        flat.planar = true;
        flat.extrusion = {normal.x, normal.y, normal.z};
        flat.elevation = elevation;
        for (PathVertex& v : vertices) {
            v.z = elevation;
            if (!std::isfinite(v.bulge) || std::abs(v.bulge) > MAX_COORDINATE) {
                v.bulge = 0;
            }
        }
        flat.vertices = std::move(vertices);
        result.push_back(std::move(flat));
    }
    return result;
}

} // namespace zentrav
