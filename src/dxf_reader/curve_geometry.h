#pragma once
// The geometry of the modern curved entities of a DXF drawing: an ELLIPSE,
// a SPLINE and the boundary paths of a HATCH, each turned into polylines
// (vertices with bulges) that the reader writes as it writes any polyline.
// Pure functions over the entity's groups: no translation state, no
// messages; bad data gives a sound fallback (fewer or no paths), never a
// crash, a hang or an unbounded allocation.
//
// Chord tolerance: a curve is cut into straight segments whose sagitta
// (the largest distance between the curve and its chord) is at most
//     tolerance = max(1e-4 x drawingSize, 1e-3 x entity size),
// the entity size being the diagonal of its control points (spline), of its
// bounding box (ellipse) or of its boundary (hatch edges). A drawing of 1000
// units draws its curves to 0.1 units at the worst: finer than a plotted
// line; a small curve in a large drawing still gets 1/1000 of its own size,
// so it never collapses to a few lines. No one curve gives more than
// MAX_CURVE_SEGMENTS segments however small the tolerance.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace zentrav {

// One group code/value pair of a DXF entity as read: the code and the value
// line's text (leading and trailing blanks allowed; numbers are parsed here).
struct DxfGroup {
    int code = 0;      // the group code
    std::string value; // the value line as read
};
// The groups of one entity, in file order, after its 0 group (its name) up to
// the next 0 group.
using DxfGroupList = std::vector<DxfGroup>;

// One vertex of a flattened path.
struct PathVertex {
    double x = 0;     // planar path: entity (OCS) x; non-planar: world x
    double y = 0;     // planar path: OCS y; non-planar: world y
    double z = 0;     // planar path: equal to the path's elevation; non-planar: world z
    double bulge = 0; // tan(included angle / 4) of the arc to the next vertex,
                      // positive counter-clockwise about the extrusion;
                      // 0 is a straight segment (always 0 on a non-planar path)
};

// One polyline made from a curve or a boundary.
struct FlatPath {
    std::vector<PathVertex> vertices;         // in order; a closed path does not
                                              // repeat its first vertex at the end
    bool closed = false;                      // the last vertex joins the first (with its bulge)
    bool planar = true;                       // true: a 2D polyline in the OCS of `extrusion`,
                                              // at `elevation`; false: a 3D polyline in world
                                              // coordinates, bulges all 0
    std::array<double, 3> extrusion{0, 0, 1}; // unit normal of the path's
                                              // plane (OCS z axis, arbitrary
                                              // axis rule); planar paths only
    double elevation = 0;                     // OCS z of the plane; planar paths only
};

// Segments of one flattened curve (one ellipse, one spline, one hatch edge)
// at most, and vertices of all the paths of one entity together at most:
// a hostile file cannot make an entity allocate or write more.
constexpr std::size_t MAX_CURVE_SEGMENTS = 4096;
constexpr std::size_t MAX_ENTITY_VERTICES = 65536;

// Numbers: a value line that is not a finite number (or a coordinate beyond
// 1e15) makes the entity give no path, or for a HATCH leaves out the path
// that holds it.

// An ELLIPSE (10/20/30 centre and 11/21/31 major axis end relative to the
// centre, both in world coordinates; 40 minor/major ratio; 41/42 start and
// end parameters in radians; 210/220/230 extrusion) cut into equal
// parameter steps, the largest whose sagitta a (1 - cos(step / 2)) stays
// within the tolerance (a the semi-major axis; entity size 2 sqrt(a^2 +
// b^2)), at most an eighth of a turn. Both parameters are first reduced to
// [0, 2 pi); the arc runs counter-clockwise about the extrusion from start to
// end, across parameter 0 when end < start; equal ones (within 1e-9) are a
// full ellipse: a closed path. An ellipse whose major axis lies in its
// extrusion's plane is one planar path in that OCS at the centre's OCS z;
// one whose major axis leaves that plane is a non-planar path in world
// coordinates. A planar ellipse with ratio 1 (within 1e-9) is a circle: bulge
// arcs (two half-circle bulges for a full circle, one bulge per piece of at
// most 180 degrees for an arc). No major axis (none read or of no length),
// one along the extrusion, or a ratio not in (0, 1e6]: no path.
// drawingSize: the diagonal of the drawing's extents, or 0 when unknown.
std::vector<FlatPath> flattenEllipse(const DxfGroupList& groups, double drawingSize);

// A SPLINE (70 flags: closed 1, periodic 2, rational 4, planar 8, linear
// 16; 71 degree; 40 knots; 41 weights; 10/20/30 control points; 11/21/31
// fit points; 12/22/32 and 13/23/33 start and end tangents; the counts
// 72/73/74 are not needed) as one non-planar path in world coordinates:
// - control points with a valid knot vector (degree 1 to 25 and below the
//   control point count, controls + degree + 1 knots never decreasing, a
//   domain of some length, weights none (all 1) or one per control point,
//   each positive): the NURBS curve by de Boor's algorithm, each knot span
//   first cut into 4 equal pieces (degree 1: 1), then every piece whose
//   points at a quarter, half and three quarters of its parameter range
//   lie farther than the tolerance from its chord halved, pass after pass
//   (entity size: the control points' box diagonal);
// - otherwise, with two fit points or more: the cubic spline through them
//   with chord-length parameters, natural at the ends or clamped to the
//   12/13 tangents where given (closed or periodic: through the first fit
//   point again at the end), each span first in 2 pieces, then halved the
//   same way (entity size: the fit points' box); linear flag or degree 1:
//   the fit points' polygon. A cubic through the points was chosen over the
//   polygon of the points because it keeps the curve's bulges between them,
//   and over a NURBS fit because it needs no knot rules of its own;
// - otherwise the control polygon, which keeps the spline's extent.
// More than MAX_CURVE_SEGMENTS spans: equal parameter steps over the domain
// instead. The path is closed, its repeated end left out, when its ends meet
// (within 1e-9 of the size, or within the tolerance for a closed or
// periodic spline). At most MAX_ENTITY_VERTICES vertices (a longer control
// polygon is thinned out evenly).
std::vector<FlatPath> flattenSpline(const DxfGroupList& groups, double drawingSize);

// The boundary paths of a HATCH (10/20/30 elevation point, 210/220/230
// extrusion, 91 path count, then each path: 92 type flags; bit 2 set: a
// polyline path 72 has-bulge, 73 closed, 93 vertex count, 10/20[/42] per
// vertex; else 93 edge count and the edges 72 type 1 line, 2 circular arc,
// 3 elliptic arc, 4 spline; then 97 and its 330 source objects; the grammar
// in hatch_paths.cpp), each as a closed planar path in the hatch's OCS at
// its elevation (the elevation point's z). Arc edges become bulges (one per
// piece of at most 180 degrees), elliptic and spline edges chords as for an
// ELLIPSE and a SPLINE (entity size: the box of all the boundaries). A
// clockwise arc or elliptic arc (73 = 0) holds its angles as 360 minus the
// angle; an elliptic arc's angles are directions from its centre, not
// parameters. Edges are joined end to start: an edge that ends where the
// last one ended is taken backwards, a gap gets a straight segment, and so
// does the way from the last end back to the start. A polyline path that
// repeats its first vertex at the end loses the repeat. A path with an
// unknown edge type or a bad number, or with fewer than two vertices, is
// left out; paths beyond MAX_ENTITY_VERTICES vertices in all are left out.
// The pattern and fill data after the paths are not read.
std::vector<FlatPath> hatchBoundaryPaths(const DxfGroupList& groups, double drawingSize);

} // namespace zentrav
