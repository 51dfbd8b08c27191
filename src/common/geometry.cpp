/*
 * Works on angles in degrees, 3-D vectors and 3x3 matrices, with no state kept between calls. Most
 * functions change their arguments in place: they compute in long double, and Float48 rounds when
 * the result is stored. Inputs are therefore copied or a temporary is filled before anything is
 * overwritten. Directions end in angle normalisation, and the axis builder rests on the normalised
 * cross product.
 */
#include "common/geometry.h"

#include <cmath>

namespace zentrav {

namespace {

constexpr long double FULL_TURN = 360.0L;
// Beyond this many turns the angle is first reduced by an exact remainder,
// so that a huge angle cannot keep the subtraction loop going for ever.
constexpr long double LOOP_LIMIT = 64.0L * FULL_TURN;

// A huge angle reduced to the value the turn-by-turn loop would reach:
// positive whole turns end at 360, negative ones at 0.
long double reduceHugeAngle(long double angle) {
    if (std::fabs(angle) <= LOOP_LIMIT) {
        return angle;
    }
    // fmod keeps the sign of the angle: 36010 gives 10, while -36010 gives -10, which the caller's
    // loop lifts to 350.
    const long double rest = std::fmod(angle, FULL_TURN);
    return angle > 0.0L && rest == 0.0L ? FULL_TURN : rest;
}

} // namespace

Matrix3 identityMatrix() {
    Matrix3 identity;
    for (int i = 0; i < 3; ++i) {
        identity.m[i][i] = 1.0L;
    }
    return identity;
}

long double hypot(long double a, long double b) {
    return std::sqrt(a * a + b * b);
}

// The result lies in 0 to 360 with both ends allowed: 720 becomes 360, but -360 becomes 0. No test
// for NaN is needed, since a Float48 cannot hold one.
void normaliseAngle(Float48& angle) {
    // Near 2^60 neighbouring Float48 values lie about 2^21 apart, so subtracting 360 would round
    // back to the same number.
    if (std::fabs(angle) > LOOP_LIMIT) {
        angle = reduceHugeAngle(angle);
    }
    while (angle > FULL_TURN) {
        angle -= FULL_TURN;
    }
    while (angle < 0.0L) {
        angle += FULL_TURN;
    }
}

long double normalisedAngle(long double angle) {
    // Without this test an infinity would come out of fmod as NaN and be returned.
    if (!std::isfinite(angle)) {
        return 0.0L;
    }
    angle = reduceHugeAngle(angle);
    while (angle > FULL_TURN) {
        angle -= FULL_TURN;
    }
    while (angle < 0.0L) {
        angle += FULL_TURN;
    }
    return angle;
}

void angleOfVector(
    long double xEnd, long double yEnd, long double xStart, long double yStart, Float48& angle) {
    const long double dx = xEnd - xStart;
    const long double dy = yEnd - yStart;
    if (!isNearZero(dx)) {
        long double direction = std::atan(dy / dx) * DEGREES_PER_RADIAN;
        // atan covers only -90 to 90 degrees, so the left half plane needs a half turn more: dx =
        // dy = -1 gives 45 + 180 = 225.
        if (dx < 0.0L) {
            direction += 180.0L;
        }
        angle = direction;
    } else if (isNearZero(dy)) {
        angle = 0.0L;
    } else {
        // The quarter turn through both conversion constants: almost exactly
        // +90 or -90 degrees.
        angle = 90.0L * RADIANS_PER_DEGREE * (dy / std::fabs(dy)) * DEGREES_PER_RADIAN;
    }
    normaliseAngle(angle);
}

void normaliseVector(Vec3& v) {
    const long double x = v.x;
    const long double y = v.y;
    const long double z = v.z;
    const long double length = std::sqrt(x * x + y * y + z * z);
    if (isNearZero(length)) {
        v = Vec3{};
        return;
    }
    v.x = x / length;
    v.y = y / length;
    v.z = z / length;
}

// The product is complete before result is written, so result may be the same object as a or b.
// Parallel inputs end as Vec3{}.
void crossNormalised(const Vec3& a, const Vec3& b, Vec3& result) {
    const long double x = static_cast<long double>(a.y) * b.z - static_cast<long double>(a.z) * b.y;
    const long double y = static_cast<long double>(a.z) * b.x - static_cast<long double>(a.x) * b.z;
    const long double z = static_cast<long double>(a.x) * b.y - static_cast<long double>(a.y) * b.x;
    result = Vec3{x, y, z};
    normaliseVector(result);
}

void adjugate(Matrix3& m) {
    auto e = [&m](int row, int column) -> long double { return m.m[row][column]; };
    // Element (i, j) of the adjugate is the cofactor of element (j, i).
    Matrix3 result;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // For i = 0, j = 1 the rows are 2, 0 and the columns 1, 2, which swaps the minor's
            // rows and so supplies its minus sign.
            const int r1 = (j + 1) % 3;
            const int r2 = (j + 2) % 3;
            const int c1 = (i + 1) % 3;
            const int c2 = (i + 2) % 3;
            // Cyclic minors carry the cofactor sign themselves.
            result.m[i][j] = e(r1, c1) * e(r2, c2) - e(r1, c2) * e(r2, c1);
        }
    }
    m = result;
}

void transformPoint(Float48& x, Float48& y, Float48& z, const Matrix3& m) {
    const long double oldX = x;
    const long double oldY = y;
    const long double oldZ = z;
    long double result[3];
    for (int i = 0; i < 3; ++i) {
        result[i] = m.m[i][0] * oldX + m.m[i][1] * oldY + m.m[i][2] * oldZ;
    }
    x = result[0];
    y = result[1];
    z = result[2];
}

// The adjugate is the inverse times the determinant, so the point is scaled too unless the
// determinant is 1: with twice the identity, x = 1 becomes 4, not 0.5.
void transformByAdjugate(Float48& x, Float48& y, Float48& z, const Matrix3& m) {
    Matrix3 inverse = m;
    adjugate(inverse);
    transformPoint(x, y, z, inverse);
}

// Leaves a x b in b; used with transformPoint, the product applies the old b first, then a.
void matrixMultiply(const Matrix3& a, Matrix3& b) {
    Matrix3 product;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            product.m[i][j] = static_cast<long double>(a.m[i][0]) * b.m[0][j] +
                              static_cast<long double>(a.m[i][1]) * b.m[1][j] +
                              static_cast<long double>(a.m[i][2]) * b.m[2][j];
        }
    }
    b = product;
}

// Row 2 supplies the normal on entry; on return the rows are the x axis, y axis and unit normal. A
// normal of (0, 0, 1) yields the identity.
void arbitraryAxes(Matrix3& m) {
    Vec3 normal{m.m[2][0], m.m[2][1], m.m[2][2]};
    normaliseVector(normal);
    Vec3 xAxis;
    // A normal close to Z has an almost vanishing cross product with Z, so Y is used there
    // instead.
    if (std::fabs(normal.x) < ARBITRARY_AXIS_LIMIT && std::fabs(normal.y) < ARBITRARY_AXIS_LIMIT) {
        crossNormalised(Vec3{0.0L, 1.0L, 0.0L}, normal, xAxis);
    } else {
        crossNormalised(Vec3{0.0L, 0.0L, 1.0L}, normal, xAxis);
    }
    Vec3 yAxis;
    crossNormalised(normal, xAxis, yAxis);
    m.m[0][0] = xAxis.x;
    m.m[0][1] = xAxis.y;
    m.m[0][2] = xAxis.z;
    m.m[1][0] = yAxis.x;
    m.m[1][1] = yAxis.y;
    m.m[1][2] = yAxis.z;
    m.m[2][0] = normal.x;
    m.m[2][1] = normal.y;
    m.m[2][2] = normal.z;
}

// The angle is in radians here; a positive one turns x towards y.
void rotateAboutZ(Float48& x, Float48& y, Float48& z, long double angle) {
    const long double cosine = std::cos(angle);
    const long double sine = std::sin(angle);
    const long double oldX = x;
    const long double oldY = y;
    x = cosine * oldX - sine * oldY;
    y = sine * oldX + cosine * oldY;
    (void)z; // the turn leaves z as it is
}

} // namespace zentrav
