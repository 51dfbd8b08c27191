#pragma once
// A conic curve of a TARN drawing, A x^2 + B xy + C y^2 + D x + E y + F = 0 in
// the plane of a view, brought into its normal form: its kind (ellipse,
// hyperbola or parabola), its centre, the turn of its axes and its semi-axes.
// The frame maps points of the view plane to the conic's own axes and back;
// the tracers of the arcs hand their points, in the view plane, to a sink.

#include "common/float48.h"

#include <array>
#include <cstdint>
#include <functional>

namespace zentrav {

// The constants of the curve approximation as stored, ten significant digits.
constexpr long double CONIC_PI = 3.141592654L;
constexpr long double CONIC_HALF_PI = 1.570796327L;
constexpr long double CONIC_THREE_HALF_PI = 4.712388981L;
constexpr long double CONIC_TWO_PI = 6.283185308L;
constexpr long double CONIC_QUARTER_PI = 0.7853981635L; // the axis turn when A equals C
// Below this the discriminant makes a parabola; above it the turned xy
// coefficient makes the turn be tried half a turn further.
constexpr long double CONIC_TOLERANCE = 1e-5L;

// The kind of a conic, as the curve approximation keeps it.
enum class ConicKind : std::int16_t {
    Ellipse = 1,
    Hyperbola = 2,
    Parabola = 3,
};

// The coefficients A, B, C, D, E, F of a conic statement, as read.
using ConicCoefficients = std::array<long double, 6>;

// The normal form of one conic, for one approximation.
struct ConicFrame {
    ConicKind kind = ConicKind::Ellipse;
    long double discriminant = 0.0L; // B^2 - 4AC, or B^2/A^2 - 4C/A for a scaled conic

    // The conic as A x^2 + 2B' xy + C y^2 + 2D' x + 2E' y + F = 0, view plane.
    long double coefficientA = 0.0L;
    long double halfB = 0.0L; // B' = B / 2
    long double coefficientC = 0.0L;
    long double halfD = 0.0L; // D' = D / 2
    long double halfE = 0.0L; // E' = E / 2
    long double coefficientF = 0.0L;

    Float48 xc;               // origin of the conic frame, view plane: the centre
    Float48 yc;               // (the parabola's vertex once it is known)
    long double theta = 0.0L; // turn of the conic's axes from the view's, radians

    // The conic in the frame turned by theta: A' u^2 + 2B'' uv + C' v^2 +
    // 2D'' u + 2E'' v + F = 0, with its origin still at the view's origin.
    long double rotatedA = 0.0L; // A'
    long double rotatedB = 0.0L; // B'', near zero after a correct turn
    long double rotatedC = 0.0L; // C'
    long double rotatedD = 0.0L; // D''
    long double rotatedE = 0.0L; // E''

    long double uc = 0.0L; // the centre in the turned frame (ellipse, hyperbola)
    long double vc = 0.0L;
    long double fc = 0.0L; // the turned conic's value at the centre
    long double a = 0.0L;  // semi-axis along u
    long double b = 0.0L;  // semi-axis along v
};

// The discriminant that tells the kinds apart, from A, B, C as read: the
// scaled B^2/A^2 - 4C/A when |A| > 1 or all three are at most 1 in size,
// otherwise (and for A near zero) B^2 - 4AC.
long double conicDiscriminant(long double a, long double b, long double c);

// Classifies the conic and computes its normal form. A parabola gets its
// turn and turned coefficients only: its tracer finds the vertex. Singular
// cases fall back to a centre at the view's origin, a turn of pi/4 when A
// equals C, and a semi-axis of 1 where the turned coefficient vanishes.
ConicFrame conicNormalForm(const ConicCoefficients& coefficients);

// A point of the view plane into the conic frame: the centre subtracted, then
// turned by -theta.
void toConicFrame(const ConicFrame& frame, long double& x, long double& y);
// The inverse: a point of the conic frame into the view plane.
void fromConicFrame(const ConicFrame& frame, long double& x, long double& y);
// The same on points kept in a record's slots: computed wide, stored rounded.
void toConicFrame(const ConicFrame& frame, Float48& x, Float48& y);
void fromConicFrame(const ConicFrame& frame, Float48& x, Float48& y);

// The segment a traced point ends. The start of the arc ends none.
constexpr int CONIC_START = 0;
constexpr int SEGMENT_FIRST = 1; // the first segment of the arc
constexpr int SEGMENT_NEXT = 2;  // every following one but the last
constexpr int SEGMENT_LAST = 3;  // the last, ending at the arc's end point

// One point of a traced arc, in the view plane, in order along the arc.
struct ConicPoint {
    Float48 x;
    Float48 y;
    int segmentKind = CONIC_START; // one of the constants above
};

// Receives a tracer's points: the start, then one point per segment.
using ConicPointSink = std::function<void(const ConicPoint& point)>;

// The start and end points of a conic statement's arc, view plane.
struct ConicArcEnds {
    Float48 startX;
    Float48 startY;
    Float48 endX;
    Float48 endY;
};

} // namespace zentrav
