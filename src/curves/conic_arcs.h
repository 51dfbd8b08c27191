#pragma once
// The arcs of ellipses and hyperbolas as chains of points. An elliptic arc
// runs counterclockwise from its start point to its end point (the whole
// ellipse when they are equal) in steps of 10 or 15 degrees of its parameter,
// the larger steps where the ellipse is flattest; a hyperbolic arc runs along
// one branch from the end with the smaller parameter to the other, in 30
// equal steps.

#include "curves/conic_frame.h"

namespace zentrav {

// Parameter steps of an elliptic arc, in degrees.
struct EllipseSteps {
    int stepA = 10; // while the parameter is near pi/2 or 3pi/2
    int stepB = 10; // while it is near 0 or pi
};

constexpr long double ELLIPSE_AXIS_RATIO = 1.1L; // an axis this much longer takes 15 degrees
constexpr int ELLIPSE_FINE_STEP = 10;
constexpr int ELLIPSE_COARSE_STEP = 15;
constexpr int HYPERBOLA_STEPS = 30;

// 15 degrees where the ellipse is flat: stepA when a > 1.1 b; otherwise
// stepB when b > 1.1 a; 10 degrees for the rest.
EllipseSteps ellipseSteps(long double a, long double b);
// The parameter, in [0, 2pi), of a view-plane point seen on the ellipse.
long double ellipseParameter(const ConicFrame& frame, long double x, long double y);
// The ellipse's point (a cos t, b sin t), mapped into the view plane.
void ellipsePoint(const ConicFrame& frame, long double t, Float48& x, Float48& y);
// t plus stepA (between pi/4 and 3pi/4, or 5pi/4 and 7pi/4) or stepB
// (anywhere else, also beyond 2pi), in radians.
void advanceEllipseParameter(const EllipseSteps& steps, long double& t);
// The elliptic arc from the start point's parameter counterclockwise to the
// end point's: its start, one point per step and its end, all on the ellipse.
void traceEllipseArc(const ConicFrame& frame, const ConicArcEnds& ends, const ConicPointSink& sink);

// Whether the hyperbola opens along the u axis of its frame.
bool hyperbolaOpensAlongU(const ConicFrame& frame);
// The parameter, in [0, 2pi), of the point (p, q) of a hyperbola with
// semi-axes a, b (coordinates and semi-axes exchanged when it opens along
// v). On the branch at negative u (opening along u) and at non-negative v
// (opening along v) it is the parameter of the point's mirror image.
long double
hyperbolaParameter(bool transverseU, long double p, long double q, long double a, long double b);
// The hyperbola's point of parameter t, mapped into the view plane: (a sec t,
// b tan t) opening along u, (a tan t', b sec t') with t' = t - pi/2 opening
// along v; (0, b) or (a, 0) where the cosine vanishes.
void hyperbolaPoint(
    const ConicFrame& frame, bool transverseU, long double t, Float48& x, Float48& y);
// t plus one step.
void advanceHyperbolaParameter(long double step, long double& t);
// The hyperbolic arc between the start and the end point, traced from the
// smaller parameter to the larger in 30 equal steps (at most one more, very
// short, when rounding leaves the parameter just below the end).
void traceHyperbolaArc(const ConicFrame& frame,
                       const ConicArcEnds& ends,
                       const ConicPointSink& sink);

} // namespace zentrav
