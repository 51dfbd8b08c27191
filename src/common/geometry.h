#pragma once
// Plane and space geometry shared by both directions: the one near-zero
// test, angles in degrees, three-component vectors and 3 x 3 matrices for
// view transformations, and the arbitrary axis algorithm that builds an
// entity coordinate system from its normal.

#include "common/float48.h"

namespace zentrav {

constexpr long double DEGREES_PER_RADIAN = 57.29577951L;
constexpr long double RADIANS_PER_DEGREE = 0.0174532925L;
constexpr long double NEAR_ZERO = 0.000001L;
constexpr long double ARBITRARY_AXIS_LIMIT = 1.0L / 64.0L;

struct Vec3 {
    Float48 x;
    Float48 y;
    Float48 z;
};

// Row-major: m[0] is row 1 (m11, m12, m13). A point is transformed as a
// column vector: new = M x old.
struct Matrix3 {
    Float48 m[3][3]{};
};

Matrix3 identityMatrix();

// The tolerance as the stored real 0.000001 holds it (576460752303 x 2^-59,
// a little below one millionth), so that a stored 0.000001 is not near zero.
constexpr long double STORED_NEAR_ZERO = 576460752303.0L / 576460752303423488.0L;

// True when |x| < 0.000001, the tolerance taken as the stored real holds
// it (a hair below one millionth), so that a stored 0.000001 is not near
// zero either.
inline bool isNearZero(long double x) {
    return (x < 0.0L ? -x : x) < STORED_NEAR_ZERO;
}
// The square root of a*a + b*b.
long double hypot(long double a, long double b);
// Into 0..360: above 360 subtract 360, then below 0 add 360, so 360 itself
// stays 360. An angle of more than 64 turns is first reduced by an exact
// remainder, where subtracting turn by turn would never end; whole turns
// then still end at 360 (positive) or 0 (negative). normalisedAngle gives 0
// for an infinite or undefined angle.
void normaliseAngle(Float48& angle);
long double normalisedAngle(long double angle);
// Direction in degrees, 0..360, of the vector from start to end: 0 for a
// vector of near-zero length; for a near-zero x almost exactly 90 or 270
// (a quarter turn through both decimal constants) by the sign of y.
void angleOfVector(
    long double xEnd, long double yEnd, long double xStart, long double yStart, Float48& angle);
// Divides by the length; a near-zero vector becomes (0, 0, 0).
void normaliseVector(Vec3& v);
// result = a x b, normalised.
void crossNormalised(const Vec3& a, const Vec3& b, Vec3& result);
// Replaces m by its adjugate (the inverse for the orthonormal matrices here).
void adjugate(Matrix3& m);
// (x, y, z) becomes m x (x, y, z).
void transformPoint(Float48& x, Float48& y, Float48& z, const Matrix3& m);
// The inverse transformation for orthonormal m.
void transformByAdjugate(Float48& x, Float48& y, Float48& z, const Matrix3& m);
// b becomes a x b.
void matrixMultiply(const Matrix3& a, Matrix3& b);
// Builds rows 1 (X axis) and 2 (Y axis) from the normal in row 3.
void arbitraryAxes(Matrix3& m);
// Rotates (x, y, z) about the z axis by angle radians.
void rotateAboutZ(Float48& x, Float48& y, Float48& z, long double angle);

} // namespace zentrav
