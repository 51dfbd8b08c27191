/*
 * Checks the angle, vector and matrix helpers against results worked out by hand. Most of them
 * replace their arguments, so the tests set up a variable, call the helper and inspect the same
 * variable, in some cases feeding one result into the next call. Matrices are indexed by row, then
 * column, and multiply a point as a column. Since results pass through forty-bit reals, computed
 * values are compared within a tolerance, while constants and results that come out exact are
 * compared for equality.
 */
#include "common/geometry.h"

#include <cmath>
#include <string_view>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

constexpr long double CLOSE = 1e-9L; // far above the rounding of 40-bit reals near 1
// Not constexpr, because std::acos cannot be relied on in constant expressions.
const long double PI = std::acos(-1.0L);

// The tolerance is absolute, so it suits components of ordinary size; a large component could miss
// it through rounding alone.
void expectVector(const Vec3& v, long double x, long double y, long double z) {
    EXPECT_NEAR(static_cast<double>(v.x), static_cast<double>(x), static_cast<double>(CLOSE));
    EXPECT_NEAR(static_cast<double>(v.y), static_cast<double>(y), static_cast<double>(CLOSE));
    EXPECT_NEAR(static_cast<double>(v.z), static_cast<double>(z), static_cast<double>(CLOSE));
}

void expectMatrix(const Matrix3& actual, const long double (&expected)[3][3]) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Elements are numbered from 1 as in written mathematics: m[0][2] is reported as
            // "element 13".
            SCOPED_TRACE(testing::Message() << "element " << i + 1 << j + 1);
            EXPECT_NEAR(static_cast<double>(actual.m[i][j]), static_cast<double>(expected[i][j]),
                        static_cast<double>(CLOSE));
        }
    }
}

// Lets a matrix be written as rows of literals, since the parameter type makes the compiler insist
// on three by three.
Matrix3 matrixOf(const long double (&rows)[3][3]) {
    Matrix3 matrix;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            matrix.m[i][j] = rows[i][j];
        }
    }
    return matrix;
}

// Rotation about z by angle radians (view to world).
Matrix3 rotationAboutZ(long double angle) {
    const long double c = std::cos(angle);
    const long double s = std::sin(angle);
    const long double rows[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
    return matrixOf(rows);
}

// Exact equality matters here: these decimals are slightly short of the true ratios, and more
// digits would shift the computed angles. The axis limit is 1/64, which binary holds exactly.
TEST(Geometry, ConstantsAreTheDecimalValuesOfTheDrawingFormats) {
    EXPECT_EQ(DEGREES_PER_RADIAN, 57.29577951L);
    EXPECT_EQ(RADIANS_PER_DEGREE, 0.0174532925L);
    EXPECT_EQ(ARBITRARY_AXIS_LIMIT, 0.015625L);
    EXPECT_EQ(NEAR_ZERO, 0.000001L);
}

TEST(Geometry, NearZeroIsStrictlyBelowOneMillionth) {
    struct Case {
        std::string_view name;
        long double x;
        bool nearZero;
    };
    // The stored millionth is slightly less than the decimal one: its fraction, 26704938415.42, is
    // rounded down to 26704938415. It must still count as not near zero, so comparing it unrounded
    // with the decimal limit would give the wrong answer.
    const Case CASES[] = {
        {"zero", 0.0L, true},
        {"one millionth", 0.000001L, false},
        {"one millionth stored", Float48(0.000001L), false},
        {"minus one millionth", -0.000001L, false},
        {"just below", 0.00000099L, true},
        {"just below, negative", -0.00000099L, true},
        {"one", 1.0L, false},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isNearZero(c.x), c.nearZero);
    }
}

TEST(Geometry, HypotIsThePlaneLength) {
    // Whole-number right triangles have exact squares and roots, so no tolerance is needed.
    EXPECT_EQ(hypot(3.0L, 4.0L), 5.0L);
    EXPECT_EQ(hypot(-5.0L, 12.0L), 13.0L);
    EXPECT_EQ(hypot(0.0L, 0.0L), 0.0L);
}

TEST(Geometry, NormaliseAngleKeeps360) {
    struct Case {
        long double angle;
        long double expected;
    };
    // The results fit adding 360 while below 0 and subtracting it while above 360. Both ends of
    // the range therefore occur: 720 stops at 360, while -360 stops at 0. For -725, three turns
    // are added to give 355.
    const Case CASES[] = {
        {-30, 330},  {725, 5},         {360, 360},  {0, 0},          {-360, 0},        {720, 360},
        {-725, 355}, {359.5L, 359.5L}, {1080, 360}, {-0.5L, 359.5L}, {360.25L, 0.25L},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(static_cast<double>(c.angle));
        Float48 angle = c.angle;
        normaliseAngle(angle);
        EXPECT_NEAR(static_cast<double>(angle), static_cast<double>(c.expected), 1e-9);
        EXPECT_NEAR(static_cast<double>(normalisedAngle(c.angle)), static_cast<double>(c.expected),
                    1e-9);
    }
}

TEST(Geometry, NormaliseAngleEndsForHugeAngles) {
    // Subtracting 360 at a time from these never changes them.
    const long double ANGLES[] = {1e30L, -1e30L, 3.6e20L, Float48::LARGEST, -Float48::LARGEST};
    // 3.6e20 lies between 2^68 and 2^69, where stored neighbours are 2^29 apart, so taking 360
    // away rounds back to the same number and a plain loop would never end. Only the range is
    // checked, because at this spacing the exact angle has no meaning.
    for (const long double value : ANGLES) {
        SCOPED_TRACE(static_cast<double>(value));
        Float48 angle = value;
        normaliseAngle(angle);
        EXPECT_GE(static_cast<long double>(angle), 0.0L);
        EXPECT_LE(static_cast<long double>(angle), 360.0L);
        const long double plain = normalisedAngle(value);
        EXPECT_GE(plain, 0.0L);
        EXPECT_LE(plain, 360.0L);
    }
    // A huge whole number of turns ends at 360, as the turn-by-turn loop would.
    Float48 turns = 360.0L * 0x1p40L;
    // 360 x 2^40 is stored exactly, and a bare remainder would give 0 here instead of 360.
    normaliseAngle(turns);
    EXPECT_EQ(static_cast<long double>(turns), 360.0L);
}

TEST(Geometry, AngleOfVectorInTheEightDirections) {
    // The quarter turn goes through both decimal constants, the diagonals
    // through the radians-to-degrees constant.
    const long double quarter = 90.0L * RADIANS_PER_DEGREE * DEGREES_PER_RADIAN;
    // About 2.4e-9 short of 45, which is more than the tolerance, so an exact 45 would fail.
    const long double eighth = std::atan(1.0L) * DEGREES_PER_RADIAN;
    struct Case {
        std::string_view name;
        long double xEnd, yEnd, xStart, yStart;
        long double expected;
    };
    // The angle runs from the start point to the end point: (5, 7) from (2, 4) is the direction
    // (3, 3). An x difference under one millionth counts as zero. Without that, x = -0.0000005
    // with y = 1 would give about 0.00003 degrees more than a quarter turn.
    const Case CASES[] = {
        {"east", 1, 0, 0, 0, 0},
        {"north-east", 1, 1, 0, 0, eighth},
        {"north", 0, 1, 0, 0, quarter},
        {"north-west", -1, 1, 0, 0, 180 - eighth},
        {"west", -1, 0, 0, 0, 180},
        {"south-west", -1, -1, 0, 0, 180 + eighth},
        {"south", 0, -1, 0, 0, 360 - quarter},
        {"south-east", 1, -1, 0, 0, 360 - eighth},
        {"no length", 0, 0, 0, 0, 0},
        {"below the tolerance", 0.0000005L, -0.0000005L, 0, 0, 0},
        {"tiny negative x goes north", -0.0000005L, 1, 0, 0, quarter},
        {"tiny positive x goes south", 0.0000005L, -1, 0, 0, 360 - quarter},
        {"from a start point", 5, 7, 2, 4, eighth},
        {"shallow", 2, 1, 0, 0, std::atan(0.5L) * DEGREES_PER_RADIAN},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        // Starts at a value no case expects, so a helper that left the angle untouched, say for a
        // vector without length, would be noticed.
        Float48 angle = -1.0L;
        angleOfVector(c.xEnd, c.yEnd, c.xStart, c.yStart, angle);
        EXPECT_NEAR(static_cast<double>(angle), static_cast<double>(c.expected), 1e-9);
    }
    // Almost exactly 90: a hair below it, through the decimal constants.
    Float48 north;
    // The two decimal constants multiply to slightly less than 1, which gives about 89.99999989.
    // Code that compares a north angle with 90 must allow for this.
    angleOfVector(0, 1, 0, 0, north);
    EXPECT_LT(static_cast<long double>(north), 90.0L);
    EXPECT_GT(static_cast<long double>(north), 89.999999L);
}

TEST(Geometry, NormaliseVector) {
    struct Case {
        std::string_view name;
        Vec3 v;
        Vec3 expected;
    };
    // A length under one millionth gives the zero vector, which also avoids dividing by zero;
    // 0.000002 is above the limit and is scaled to 1.
    const Case CASES[] = {
        {"3-0-4", {3, 0, 4}, {0.6L, 0, 0.8L}},
        {"already unit", {0, -1, 0}, {0, -1, 0}},
        {"tiny becomes zero", {0, 0, 0.0000001L}, {0, 0, 0}},
        {"zero stays zero", {0, 0, 0}, {0, 0, 0}},
        {"just above the tolerance", {0, 0.000002L, 0}, {0, 1, 0}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        Vec3 v = c.v;
        normaliseVector(v);
        expectVector(v, c.expected.x, c.expected.y, c.expected.z);
    }
}

TEST(Geometry, CrossNormalised) {
    Vec3 result;
    crossNormalised({2, 0, 0}, {0, 3, 0}, result);
    expectVector(result, 0, 0, 1);
    crossNormalised({0, 0, 1}, {1, 0, 0}, result);
    expectVector(result, 0, 1, 0);
    crossNormalised({1, 2, 3}, {4, 5, 6}, result); // (-3, 6, -3) / sqrt(54)
    const long double length = std::sqrt(54.0L);
    expectVector(result, -3 / length, 6 / length, -3 / length);
    // The result still holds the previous product, so zeros here show that it is overwritten for
    // parallel vectors too.
    crossNormalised({1, 1, 0}, {2, 2, 0}, result); // parallel
    expectVector(result, 0, 0, 0);
    // The result may be one of the arguments.
    Vec3 a{1, 0, 0};
    // All three components must be worked out before the first is stored. Writing x = 0 into a too
    // early would make z = 1 x 1 - 0 x 0 come out as 0.
    crossNormalised(a, {0, 1, 0}, a);
    expectVector(a, 0, 0, 1);
}

TEST(Geometry, AdjugateOfIdentityRotationAndGeneralMatrix) {
    Matrix3 identity = identityMatrix();
    adjugate(identity);
    const long double IDENTITY[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    expectMatrix(identity, IDENTITY);

    // Rotation: the adjugate is the transpose.
    const long double c = std::cos(PI / 6);
    const long double s = std::sin(PI / 6);
    const long double ROTATION[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
    const long double TRANSPOSED[3][3] = {{c, 0, -s}, {0, 1, 0}, {s, 0, c}};
    // A rotation has determinant 1, so its adjugate is also its inverse.
    Matrix3 rotation = matrixOf(ROTATION);
    adjugate(rotation);
    expectMatrix(rotation, TRANSPOSED);

    // A general matrix (determinant 2): every cofactor with its sign, no
    // division by the determinant.
    const long double GENERAL[3][3] = {{2, 4, 6}, {0, 1, 4}, {5, 6, 0}};
    const long double ADJUGATE[3][3] = {{-24, 36, 10}, {20, -30, -8}, {-5, 8, 2}};
    Matrix3 general = matrixOf(GENERAL);
    // For example, row 1, column 2 is minus the minor left by striking out row 2 and column 1: -(4
    // x 0 - 6 x 6) = 36. The matrix is replaced in place, so cofactors need the original elements,
    // not ones already overwritten.
    adjugate(general);
    expectMatrix(general, ADJUGATE);
}

TEST(Geometry, TransformPointAndItsInverse) {
    const Matrix3 rotation = rotationAboutZ(PI / 6);
    Float48 x = 1.0L;
    Float48 y = 0.0L;
    Float48 z = 2.0L;
    // The new y needs the old x: sin 30 x 1 = 0.5, whereas using the new x, 0.866, would give
    // 0.433.
    transformPoint(x, y, z, rotation);
    expectVector({x, y, z}, std::cos(PI / 6), std::sin(PI / 6), 2);
    // This undoes the transform because the determinant is 1; with another determinant the point
    // would come back multiplied by it.
    transformByAdjugate(x, y, z, rotation);
    expectVector({x, y, z}, 1, 0, 2);

    const long double GENERAL[3][3] = {{1, 2, 3}, {0, 1, 4}, {5, 6, 0}};
    Float48 gx = 1.0L;
    Float48 gy = -1.0L;
    Float48 gz = 2.0L;
    // Row by row: 1 - 2 + 6 = 5, 0 - 1 + 8 = 7, 5 - 6 + 0 = -1. Using columns instead would give
    // other numbers.
    transformPoint(gx, gy, gz, matrixOf(GENERAL));
    expectVector({gx, gy, gz}, 5, 7, -1);
}

TEST(Geometry, MatrixMultiplyReplacesTheSecondByTheProduct) {
    const long double A[3][3] = {{1, 2, 0}, {0, 1, 3}, {4, 0, 1}};
    const long double B[3][3] = {{2, 0, 1}, {1, 3, 0}, {0, 1, 2}};
    const long double AB[3][3] = {{4, 6, 1}, {1, 6, 6}, {8, 1, 6}};
    Matrix3 b = matrixOf(B);
    // The order matters: the first element of A x B is 1 x 2 + 2 x 1 + 0 x 0 = 4, while B x A
    // would start with 6.
    matrixMultiply(matrixOf(A), b);
    expectMatrix(b, AB);
    // Two quarter turns about z make a half turn.
    Matrix3 turn = rotationAboutZ(PI / 2);
    // The same matrix is both factors and the result, so the product must be complete before it
    // replaces anything.
    matrixMultiply(turn, turn);
    const long double HALF_TURN[3][3] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}};
    expectMatrix(turn, HALF_TURN);
}

TEST(Geometry, ArbitraryAxesOfTheDrawingFormat) {
    struct Case {
        std::string_view name;
        Vec3 normal;
        long double expected[3][3];
    };
    const long double r2 = std::sqrt(2.0L);
    const long double r3 = std::sqrt(3.0L);
    const long double r6 = std::sqrt(6.0L);
    // Near the z axis X = (0, 1, 0) x N = (Nz, 0, -Nx), normalised.
    const long double nearLength = std::sqrt(1.0L + 0.01L * 0.01L);
    const long double nx = 0.01L / nearLength;
    const long double nz = 1.0L / nearLength;
    // When x and y of the unit normal are both below 1/64, the first axis is world y x N,
    // otherwise world z x N; the second is N x first. For (0.01, 0, 1) the world z axis would give
    // (0, 1, 0) as first row instead of (nz, 0, -nx). For (1, 1, 1) it gives (-1, 1, 0), then (-1,
    // -1, 2), before scaling.
    const Case CASES[] = {
        {"top view", {0, 0, 1}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {"unnormalised top view", {0, 0, 5}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {"bottom view", {0, 0, -1}, {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}},
        {"tilted normal",
         {1, 1, 1},
         {{-1 / r2, 1 / r2, 0}, {-1 / r6, -1 / r6, 2 / r6}, {1 / r3, 1 / r3, 1 / r3}}},
        {"front view", {0, -1, 0}, {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}},
        {"near the z axis uses the world y axis",
         {0.01L, 0, 1},
         {{nz, 0, -nx}, {0, 1, 0}, {nx, 0, nz}}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        Matrix3 m;
        m.m[0][0] = 7.0L; // rows 1 and 2 are replaced
        m.m[1][2] = 7.0L;
        // The normal goes in as the third row and comes back there at unit length, (0, 0, 5) as
        // (0, 0, 1).
        m.m[2][0] = c.normal.x;
        m.m[2][1] = c.normal.y;
        m.m[2][2] = c.normal.z;
        arbitraryAxes(m);
        expectMatrix(m, c.expected);
    }
}

TEST(Geometry, RotateAboutZKeepsZ) {
    Float48 x = 1.0L;
    Float48 y = 0.0L;
    Float48 z = 5.0L;
    rotateAboutZ(x, y, z, PI / 2);
    expectVector({x, y, z}, 0, 1, 5);
    // Continues from (0, 1, 5): a quarter turn forward and an eighth back leave the original point
    // turned by 45 degrees. Angles are in radians, positive from x towards y.
    rotateAboutZ(x, y, z, -PI / 4);
    expectVector({x, y, z}, 1 / std::sqrt(2.0L), 1 / std::sqrt(2.0L), 5);
}

} // namespace
} // namespace zentrav
