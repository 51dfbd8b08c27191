/*
 * Reduces a general conic to its own axes and maps points between that frame and the view plane.
 * The steps of the normal form build on each other: the discriminant sets the kind, the kind
 * decides whether a centre is sought, the turn removes the mixed term, and the value at the centre
 * then yields the semi-axes. The mappings use only the centre and theta.
 */
#include "curves/conic_frame.h"

#include "common/geometry.h"

#include <cmath>

namespace zentrav {

namespace {

// Step 7 of the normal form: the coefficients turned by theta, and the
// centre in the turned frame.
void turnConic(ConicFrame& frame) {
    // Reads only the unturned coefficients, theta and the centre, so it can run again after theta
    // changes, but not before the centre is set.
    const long double c = std::cos(frame.theta);
    const long double s = std::sin(frame.theta);
    const long double a = frame.coefficientA;
    const long double b = frame.halfB;
    const long double cc = frame.coefficientC;
    frame.rotatedA = c * c * a + 2.0L * c * s * b + s * s * cc;
    frame.rotatedC = s * s * a - 2.0L * c * s * b + c * c * cc;
    frame.rotatedD = c * frame.halfD + s * frame.halfE;
    frame.rotatedE = c * frame.halfE - s * frame.halfD;
    frame.rotatedB = (c * c - s * s) * b + c * s * (cc - a);
    if (frame.kind != ConicKind::Parabola) {
        const long double xc = frame.xc;
        const long double yc = frame.yc;
        frame.uc = c * xc + s * yc;
        frame.vc = c * yc - s * xc;
    }
}

// A semi-axis from the turned coefficient of its direction: the square root
// of |-Fc / coefficient|, or 1 where the coefficient vanishes.
long double semiAxis(long double fc, long double coefficient) {
    // With the mixed term gone, A' u^2 + C' v^2 + Fc = 0 about the centre: A' = 1 and Fc = -4 give
    // 2. The absolute value also serves the hyperbola, where one quotient is negative.
    if (isNearZero(coefficient)) {
        return 1.0L;
    }
    return std::sqrt(std::fabs(-fc / coefficient));
}

} // namespace

long double conicDiscriminant(long double a, long double b, long double c) {
    if (isNearZero(a)) {
        return b * b - 4.0L * a * c;
    }
    const bool small = std::fabs(a) <= 1.0L && std::fabs(b) <= 1.0L && std::fabs(c) <= 1.0L;
    // Dividing by A^2 keeps the sign but changes the size compared with CONIC_TOLERANCE: A = 0.01,
    // B = 0, C = 0.0002 gives -0.08, an ellipse, where the plain form's -0.000008 would pass for a
    // parabola.
    if (std::fabs(a) > 1.0L || small) {
        return b * b / (a * a) - 4.0L * c / a;
    }
    return b * b - 4.0L * a * c;
}

ConicFrame conicNormalForm(const ConicCoefficients& coefficients) {
    ConicFrame frame;
    frame.coefficientA = coefficients[0];
    frame.halfB = coefficients[1] / 2.0L;
    frame.coefficientC = coefficients[2];
    frame.halfD = coefficients[3] / 2.0L;
    frame.halfE = coefficients[4] / 2.0L;
    frame.coefficientF = coefficients[5];
    frame.discriminant = conicDiscriminant(coefficients[0], coefficients[1], coefficients[2]);

    const long double a = frame.coefficientA;
    const long double b = frame.halfB;
    const long double c = frame.coefficientC;
    if (std::fabs(frame.discriminant) <= CONIC_TOLERANCE) {
        frame.kind = ConicKind::Parabola;
    } else {
        // The centre solves A x + B' y + D' = 0 and B' x + C y + E' = 0.
        const long double det = a * c - b * b;
        if (!isNearZero(det)) {
            // For x^2 + y^2 - 2x = 0, D' is -1 and det is 1, which gives the centre (1, 0).
            frame.xc = (frame.halfE * b - frame.halfD * c) / det;
            frame.yc = (frame.halfD * b - frame.halfE * a) / det;
        }
        frame.kind = frame.discriminant < 0.0L ? ConicKind::Ellipse : ConicKind::Hyperbola;
    }

    // The mixed term vanishes where tan(2 theta) = 2B' / (A - C); equal A and C would divide by 0,
    // and there pi/4 is the solution.
    frame.theta = isNearZero(a - c) ? CONIC_QUARTER_PI : std::atan(2.0L * b / (a - c)) / 2.0L;
    turnConic(frame);
    if (std::fabs(frame.rotatedB) > CONIC_TOLERANCE) {
        frame.theta += CONIC_PI;
        turnConic(frame);
    }
    if (frame.kind == ConicKind::Parabola) {
        return frame;
    }

    // Turning about the view's origin leaves F unchanged, and the uv term is left out because the
    // turn is meant to bring B'' to zero.
    frame.fc = frame.rotatedA * frame.uc * frame.uc + frame.rotatedC * frame.vc * frame.vc +
               2.0L * frame.rotatedD * frame.uc + 2.0L * frame.rotatedE * frame.vc +
               frame.coefficientF;
    frame.a = semiAxis(frame.fc, frame.rotatedA);
    frame.b = semiAxis(frame.fc, frame.rotatedC);
    return frame;
}

void toConicFrame(const ConicFrame& frame, long double& x, long double& y) {
    const long double c = std::cos(frame.theta);
    const long double s = std::sin(frame.theta);
    // Both differences are taken before x is overwritten, since y needs the old x as well.
    const long double dx = x - static_cast<long double>(frame.xc);
    const long double dy = y - static_cast<long double>(frame.yc);
    x = c * dx + s * dy;
    y = c * dy - s * dx;
}

void fromConicFrame(const ConicFrame& frame, long double& x, long double& y) {
    const long double c = std::cos(frame.theta);
    const long double s = std::sin(frame.theta);
    const long double u = x;
    const long double v = y;
    x = static_cast<long double>(frame.xc) + c * u - s * v;
    y = static_cast<long double>(frame.yc) + s * u + c * v;
}

void toConicFrame(const ConicFrame& frame, Float48& x, Float48& y) {
    // The wide copies select the long double overload and delay rounding until both coordinates
    // are finished.
    long double wideX = x;
    long double wideY = y;
    toConicFrame(frame, wideX, wideY);
    x = wideX;
    y = wideY;
}

void fromConicFrame(const ConicFrame& frame, Float48& x, Float48& y) {
    long double wideX = x;
    long double wideY = y;
    fromConicFrame(frame, wideX, wideY);
    x = wideX;
    y = wideY;
}

} // namespace zentrav
