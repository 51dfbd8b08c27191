// The normal form of conic statements: the discriminant in its scaled and
// unscaled forms, the kind, the centre, the turn of the axes and the
// semi-axes, and the mapping of points into the conic frame and back.

#include "curves/conic_frame.h"

#include <cmath>
#include <string_view>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

constexpr long double CLOSE = 1e-9L;

struct NormalFormCase {
    std::string_view name;
    ConicCoefficients coefficients; // A, B, C, D, E, F as read
    ConicKind kind;
    long double discriminant;
    long double theta;
    long double xc;
    long double yc;
    long double a; // semi-axes; not checked for a parabola
    long double b;
};

const long double ROOT_2 = std::sqrt(2.0L);
const long double ROOT_6 = std::sqrt(6.0L);

const NormalFormCase NORMAL_FORM_CASES[] = {
    // A equals C: the turn is pi/4 as stored.
    {"UnitCircle", {1, 0, 1, 0, 0, -1}, ConicKind::Ellipse, -4, 0.7853981635L, 0, 0, 1, 1},
    // All of |A|, |B|, |C| at most 1: the scaled form, 0 - 4(-1)/1.
    {"UnitHyperbola", {1, 0, -1, 0, 0, -1}, ConicKind::Hyperbola, 4, 0, 0, 0, 1, 1},
    // |A| > 1: B^2/A^2 - 4C/A = -9, not B^2 - 4AC = -144.
    {"ScaledEllipse", {4, 0, 9, 0, 0, -36}, ConicKind::Ellipse, -9, 0, 0, 0, 3, 2},
    // |A| at most 1 but |C| > 1: the unscaled B^2 - 4AC = -6.
    {"UnscaledEllipse",
     {0.5L, 0, 3, 0, 0, -1},
     ConicKind::Ellipse,
     -6,
     0,
     0,
     0,
     ROOT_2,
     std::sqrt(1.0L / 3.0L)},
    // (x - 2)^2 + 4 (y + 1)^2 = 4: the centre from the linear terms.
    {"ShiftedEllipse", {1, 0, 4, -4, 8, 4}, ConicKind::Ellipse, -16, 0, 2, -1, 2, 1},
    // x^2 + xy + y^2 = 3 turned by pi/4: A' = 1.5, C' = 0.5.
    {"TurnedEllipseEqualAC",
     {1, 1, 1, 0, 0, -3},
     ConicKind::Ellipse,
     -3,
     0.7853981635L,
     0,
     0,
     ROOT_2,
     ROOT_6},
    // 5x^2 + 4xy + 2y^2 = 6: theta = atan(4/3)/2, A' = 6, C' = 1.
    {"TurnedEllipse",
     {5, 4, 2, 0, 0, -6},
     ConicKind::Ellipse,
     -0.96L,
     std::atan(4.0L / 3.0L) / 2,
     0,
     0,
     1,
     ROOT_6},
    // xy = 1: A near zero gives B^2 - 4AC; A' = 1/2, C' = -1/2, both axes root 2.
    {"RectangularHyperbola",
     {0, 1, 0, 0, 0, -1},
     ConicKind::Hyperbola,
     1,
     0.7853981635L,
     0,
     0,
     ROOT_2,
     ROOT_2},
    // (x - 1)(y - 2) = 1 written out: xy - 2x - y + 1 = 0; centre (1, 2).
    {"ShiftedRectangularHyperbola",
     {0, 1, 0, -2, -1, 1},
     ConicKind::Hyperbola,
     1,
     0.7853981635L,
     1,
     2,
     ROOT_2,
     ROOT_2},
    {"Parabola", {-1, 0, 0, 0, 1, 0}, ConicKind::Parabola, 0, 0, 0, 0, 0, 0},
    // (x - y)^2 = x + y: a discriminant of 0 with every coefficient present.
    {"TurnedParabola", {1, -2, 1, -1, -1, 0}, ConicKind::Parabola, 0, 0.7853981635L, 0, 0, 0, 0},
    // A zero value at the centre collapses both semi-axes.
    {"PointEllipse", {1, 0, 1, 0, 0, 0}, ConicKind::Ellipse, -4, 0.7853981635L, 0, 0, 0, 0},
};

TEST(ConicNormalForm, KindDiscriminantCentreTurnAndSemiAxes) {
    for (const NormalFormCase& c : NORMAL_FORM_CASES) {
        SCOPED_TRACE(c.name);
        const ConicFrame frame = conicNormalForm(c.coefficients);
        EXPECT_EQ(frame.kind, c.kind);
        EXPECT_NEAR(frame.discriminant, c.discriminant, CLOSE);
        EXPECT_NEAR(frame.theta, c.theta, CLOSE);
        EXPECT_NEAR(value(frame.xc), c.xc, CLOSE);
        EXPECT_NEAR(value(frame.yc), c.yc, CLOSE);
        EXPECT_NEAR(frame.rotatedB, 0, CLOSE);
        if (c.kind != ConicKind::Parabola) {
            EXPECT_NEAR(frame.a, c.a, CLOSE);
            EXPECT_NEAR(frame.b, c.b, CLOSE);
        }
    }
}

TEST(ConicNormalForm, UnitHyperbolaTurnedTerms) {
    const ConicFrame frame = conicNormalForm({1, 0, -1, 0, 0, -1});
    EXPECT_EQ(frame.rotatedA, 1);
    EXPECT_EQ(frame.rotatedC, -1);
    EXPECT_EQ(frame.fc, -1);
}

TEST(ConicNormalForm, CoefficientsAreHalvedAndTurned) {
    // 2x^2 + 6xy + 2y^2 + 4x - 8y + 5: B', D', E' are 3, 2, -4; turned by pi/4,
    // D'' = (D' + E') / root 2 and E'' = (E' - D') / root 2.
    const ConicFrame frame = conicNormalForm({2, 6, 2, 4, -8, 5});
    EXPECT_EQ(frame.halfB, 3);
    EXPECT_EQ(frame.halfD, 2);
    EXPECT_EQ(frame.halfE, -4);
    EXPECT_EQ(frame.coefficientF, 5);
    EXPECT_NEAR(frame.rotatedA, 5, CLOSE);
    EXPECT_NEAR(frame.rotatedC, -1, CLOSE);
    EXPECT_NEAR(frame.rotatedD, -2 / ROOT_2, CLOSE);
    EXPECT_NEAR(frame.rotatedE, -6 / ROOT_2, CLOSE);
}

struct DiscriminantCase {
    std::string_view name;
    long double a;
    long double b;
    long double c;
    long double expected;
};

const DiscriminantCase DISCRIMINANT_CASES[] = {
    {"ANearZeroUnscaled", 0.0000005L, 2, 3, 4 - 4 * 0.0000005L * 3},
    {"ALargeScaled", -2, 4, 8, 16.0L / 4 + 16},
    {"AllSmallScaled", 0.5L, 1, 0.25L, 4 - 2},
    {"BLargeUnscaled", 0.5L, 3, 0.25L, 9 - 0.5L},
};

TEST(ConicDiscriminant, ScaledWhenALargeOrAllSmall) {
    for (const DiscriminantCase& c : DISCRIMINANT_CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(conicDiscriminant(c.a, c.b, c.c), c.expected, CLOSE);
    }
}

TEST(ConicFrameMapping, TurnsAboutTheCentreAndBack) {
    ConicFrame frame;
    frame.xc = 1.0L;
    frame.yc = 2.0L;
    frame.theta = std::atan2(3.0L, 4.0L); // cos 0.8, sin 0.6
    long double x = 1.0L + 4.0L;
    long double y = 2.0L + 3.0L;
    toConicFrame(frame, x, y);
    EXPECT_NEAR(x, 5, CLOSE);
    EXPECT_NEAR(y, 0, CLOSE);
    x = 0.0L;
    y = 5.0L;
    fromConicFrame(frame, x, y);
    EXPECT_NEAR(x, 1 - 3, CLOSE);
    EXPECT_NEAR(y, 2 + 4, CLOSE);

    Float48 storedX = -7.25L;
    Float48 storedY = 0.5L;
    toConicFrame(frame, storedX, storedY);
    fromConicFrame(frame, storedX, storedY);
    EXPECT_NEAR(value(storedX), -7.25L, CLOSE);
    EXPECT_NEAR(value(storedY), 0.5L, CLOSE);
}

} // namespace
} // namespace zentrav
