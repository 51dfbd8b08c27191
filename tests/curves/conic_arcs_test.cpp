// Elliptic and hyperbolic arcs: the two step sizes of the ellipse and where
// each applies, the full ellipse, an arc through the parameter 0, an arc of
// a single segment, end points off the curve; the hyperbola's 30 steps on
// each of its branches and its parameter exchanges, and a walk that cannot
// stall when its ends lie a hair apart.

#include "curves/conic_arcs.h"
#include "trace_rig.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

constexpr long double DEGREE = std::numbers::pi_v<long double> / 180.0L;
constexpr long double ON_CURVE = 1e-8L;

long double conicValue(const ConicCoefficients& k, const PlanePoint& p) {
    return k[0] * p.x * p.x + k[1] * p.x * p.y + k[2] * p.y * p.y + k[3] * p.x + k[4] * p.y + k[5];
}

TracedArc traceConic(const ConicCoefficients& coefficients, const ConicArcEnds& ends) {
    const ConicFrame frame = conicNormalForm(coefficients);
    TracedArc arc;
    if (frame.kind == ConicKind::Ellipse) {
        traceEllipseArc(frame, ends, arc.sink());
    } else {
        traceHyperbolaArc(frame, ends, arc.sink());
    }
    return arc;
}

ConicArcEnds ends(long double xs, long double ys, long double xe, long double ye) {
    return {Float48(xs), Float48(ys), Float48(xe), Float48(ye)};
}

struct StepCase {
    std::string_view name;
    long double a;
    long double b;
    int stepA;
    int stepB;
};

const StepCase STEP_CASES[] = {
    {"Circle", 1, 1, 10, 10},         {"LongAlongU", 3, 1, 15, 10},
    {"LongAlongV", 1, 3, 10, 15},     {"RatioOnlyJustReached", 1.1L, 1, 10, 10},
    {"RatioPassed", 1.2L, 1, 15, 10},
};

TEST(EllipseSteps, FifteenDegreesWhereTheEllipseIsFlat) {
    for (const StepCase& c : STEP_CASES) {
        SCOPED_TRACE(c.name);
        const EllipseSteps steps = ellipseSteps(c.a, c.b);
        EXPECT_EQ(steps.stepA, c.stepA);
        EXPECT_EQ(steps.stepB, c.stepB);
    }
}

struct AdvanceCase {
    long double t; // radians
    int expectedDegrees;
};

// stepA 15 near pi/2 and 3pi/2, stepB 10 elsewhere, also beyond 2pi and
// below 0.
const AdvanceCase ADVANCE_CASES[] = {
    {0.5L, 10},  {0.7853981635L, 10}, {0.8L, 15},  {1.57L, 15}, {2.3561944905L, 15}, {2.4L, 10},
    {3.14L, 10}, {3.95L, 15},         {5.49L, 15}, {5.6L, 10},  {7.85L, 10},         {-0.5L, 10},
};

TEST(AdvanceEllipseParameter, StepByOctant) {
    const EllipseSteps steps{.stepA = 15, .stepB = 10};
    for (const AdvanceCase& c : ADVANCE_CASES) {
        SCOPED_TRACE(c.t);
        long double t = c.t;
        advanceEllipseParameter(steps, t);
        EXPECT_NEAR(t - c.t, CONIC_PI * c.expectedDegrees / 180.0L, 1e-15L);
    }
}

TEST(TraceEllipseArc, FullCircleIn36StepsOfTenDegrees) {
    const ConicCoefficients circle{1, 0, 1, 0, 0, -1};
    const TracedArc arc = traceConic(circle, ends(1, 0, 1, 0));
    arc.expectSegmentKinds();
    std::size_t segments = arc.segments();
    // Rounding may leave the parameter just below the end: one more, very
    // short, segment.
    if (segments == 37) {
        EXPECT_LT(arc.segmentLength(37), 1e-6L);
        --segments;
    }
    ASSERT_EQ(segments, 36U);
    const long double chord = 2.0L * std::sin(5.0L * DEGREE);
    for (std::size_t i = 1; i <= segments; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(arc.segmentLength(i), chord, ON_CURVE);
        const PlanePoint from = arc.at(i - 1);
        const PlanePoint to = arc.at(i);
        EXPECT_GT(from.x * to.y - from.y * to.x, 0) << "counterclockwise";
    }
    for (std::size_t i = 0; i < arc.points.size(); ++i) {
        EXPECT_NEAR(conicValue(circle, arc.at(i)), 0, ON_CURVE) << "point " << i;
    }
    EXPECT_NEAR(arc.at(0).x, 1, ON_CURVE);
    EXPECT_NEAR(arc.at(0).y, 0, ON_CURVE);
    EXPECT_NEAR(arc.at(arc.points.size() - 1).x, 1, ON_CURVE);
    EXPECT_NEAR(arc.at(arc.points.size() - 1).y, 0, ON_CURVE);
}

// The parameters (degrees, unwrapped) of the points of an ellipse with
// semi-axes a and b along the view's axes.
std::vector<long double> parametersOf(const TracedArc& arc, long double a, long double b) {
    std::vector<long double> degrees;
    for (std::size_t i = 0; i < arc.points.size(); ++i) {
        const PlanePoint p = arc.at(i);
        long double t = std::atan2(p.y / b, p.x / a) / DEGREE;
        while (t < -1e-6L || (!degrees.empty() && t < degrees.back() - 1e-6L)) {
            t += 360.0L;
        }
        degrees.push_back(t);
    }
    return degrees;
}

struct EllipseArcCase {
    std::string_view name;
    ConicCoefficients coefficients;
    long double a;
    long double b;
    long double startDegrees;
    long double endDegrees;
    std::vector<long double> expectedDegrees;
};

const std::vector<EllipseArcCase> ELLIPSE_ARC_CASES = {
    // a = 3, b = 1: 15 degrees around pi/2 and 3pi/2, 10 around 0 and pi.
    {"LongAlongU", {1, 0, 9, 0, 0, -9}, 3, 1, 0, 0, {0,   10,  20,  30,  40,  50,  65,  80,
                                                     95,  110, 125, 140, 150, 160, 170, 180,
                                                     190, 200, 210, 220, 230, 245, 260, 275,
                                                     290, 305, 320, 330, 340, 350, 360}},
    // a = 1, b = 3: the steps exchanged, 15 degrees around 0 and pi.
    {"LongAlongV", {9, 0, 1, 0, 0, -9}, 1, 3, 5, 5, {5,   20,  35,  50,  60,  70,  80,  90,
                                                     100, 110, 120, 130, 140, 155, 170, 185,
                                                     200, 215, 230, 240, 250, 260, 270, 280,
                                                     290, 300, 310, 320, 335, 350, 365}},
    // From 350 to 10 degrees through 0: the end becomes 370; above 7pi/4 and
    // beyond 2pi the step is stepB (10; stepA is 15 for a = 3, b = 2).
    {"ThroughZero", {4, 0, 9, 0, 0, -36}, 3, 2, 350, 10, {350, 360, 370}},
    // Shorter than one step: a single segment from the start to the end.
    {"ShorterThanAStep", {1, 0, 1, 0, 0, -1}, 1, 1, 30, 35, {30, 35}},
};

TEST(TraceEllipseArc, StepSizesAlongTheArc) {
    for (const EllipseArcCase& c : ELLIPSE_ARC_CASES) {
        SCOPED_TRACE(c.name);
        const long double ts = c.startDegrees * DEGREE;
        const long double te = c.endDegrees * DEGREE;
        const TracedArc arc =
            traceConic(c.coefficients, ends(c.a * std::cos(ts), c.b * std::sin(ts),
                                            c.a * std::cos(te), c.b * std::sin(te)));
        arc.expectSegmentKinds();
        std::vector<long double> degrees = parametersOf(arc, c.a, c.b);
        if (degrees.size() == c.expectedDegrees.size() + 1 &&
            std::fabs(degrees[degrees.size() - 2] - degrees.back()) < 1e-6L) {
            degrees.erase(degrees.end() - 2); // the very short closing segment
        }
        ASSERT_EQ(degrees.size(), c.expectedDegrees.size());
        for (std::size_t i = 0; i < degrees.size(); ++i) {
            EXPECT_NEAR(degrees[i], c.expectedDegrees[i], 1e-6L) << "point " << i;
            EXPECT_NEAR(conicValue(c.coefficients, arc.at(i)), 0, ON_CURVE) << "point " << i;
        }
    }
}

TEST(TraceEllipseArc, EndsOffTheCurveBecomeCurvePointsOfTheirParameter) {
    // The quarter of the unit circle from the direction of (2, 0) to that of
    // (0, 3).
    const ConicCoefficients circle{1, 0, 1, 0, 0, -1};
    const TracedArc arc = traceConic(circle, ends(2, 0, 0, 3));
    ASSERT_EQ(arc.segments(), 9U);
    EXPECT_NEAR(arc.at(0).x, 1, ON_CURVE);
    EXPECT_NEAR(arc.at(0).y, 0, ON_CURVE);
    EXPECT_NEAR(arc.at(9).x, 0, ON_CURVE);
    EXPECT_NEAR(arc.at(9).y, 1, ON_CURVE);
}

struct HyperbolaCase {
    std::string_view name;
    ConicCoefficients coefficients;
    ConicArcEnds ends;
    PlanePoint first; // the end with the smaller parameter, where the trace starts
    PlanePoint last;
    std::function<bool(const PlanePoint&)> onBranch;
};

const std::vector<HyperbolaCase> HYPERBOLA_CASES = {
    {"RightBranch",
     {1, 0, -1, 0, 0, -1},
     ends(5.0L / 3, 4.0L / 3, 1.25L, -0.75L),
     {1.25L, -0.75L},
     {5.0L / 3, 4.0L / 3},
     [](const PlanePoint& p) { return p.x > 0; }},
    // The parameters of the mirror images, exchanged back.
    {"LeftBranch",
     {1, 0, -1, 0, 0, -1},
     ends(-5.0L / 3, 4.0L / 3, -1.25L, -0.75L),
     {-1.25L, -0.75L},
     {-5.0L / 3, 4.0L / 3},
     [](const PlanePoint& p) { return p.x < 0; }},
    // Opening along v: coordinates and semi-axes exchanged.
    {"UpperBranch",
     {-1, 0, 1, 0, 0, -1},
     ends(0.75L, 1.25L, -4.0L / 3, 5.0L / 3),
     {-4.0L / 3, 5.0L / 3},
     {0.75L, 1.25L},
     [](const PlanePoint& p) { return p.y > 0; }},
    {"LowerBranch",
     {-1, 0, 1, 0, 0, -1},
     ends(0.75L, -1.25L, -4.0L / 3, -5.0L / 3),
     {-4.0L / 3, -5.0L / 3},
     {0.75L, -1.25L},
     [](const PlanePoint& p) { return p.y < 0; }},
    // xy = 1, turned by pi/4: the arc crosses the parameter 2pi.
    {"RectangularAcrossZero",
     {0, 1, 0, 0, 0, -1},
     ends(2, 0.5L, 0.5L, 2),
     {2, 0.5L},
     {0.5L, 2},
     [](const PlanePoint& p) { return p.x > 0 && p.y > 0; }},
};

TEST(TraceHyperbolaArc, ThirtyStepsAlongOneBranch) {
    for (const HyperbolaCase& c : HYPERBOLA_CASES) {
        SCOPED_TRACE(c.name);
        const TracedArc arc = traceConic(c.coefficients, c.ends);
        arc.expectSegmentKinds();
        std::size_t segments = arc.segments();
        if (segments == HYPERBOLA_STEPS + 1) {
            EXPECT_LT(arc.segmentLength(segments), 1e-6L);
            --segments;
        }
        EXPECT_EQ(segments, static_cast<std::size_t>(HYPERBOLA_STEPS));
        for (std::size_t i = 0; i < arc.points.size(); ++i) {
            EXPECT_NEAR(conicValue(c.coefficients, arc.at(i)), 0, ON_CURVE) << "point " << i;
            EXPECT_TRUE(c.onBranch(arc.at(i))) << "point " << i;
        }
        EXPECT_NEAR(arc.at(0).x, c.first.x, ON_CURVE);
        EXPECT_NEAR(arc.at(0).y, c.first.y, ON_CURVE);
        EXPECT_NEAR(arc.at(arc.points.size() - 1).x, c.last.x, ON_CURVE);
        EXPECT_NEAR(arc.at(arc.points.size() - 1).y, c.last.y, ON_CURVE);
    }
}

TEST(TraceHyperbolaArc, EqualParameterSteps) {
    // x^2 - y^2 = 1 as (sec t, tan t): from t = -atan(3/4) to atan(4/3), a
    // quarter turn in 30 steps of 3 degrees.
    const TracedArc arc = traceConic({1, 0, -1, 0, 0, -1}, ends(1.25L, -0.75L, 5.0L / 3, 4.0L / 3));
    ASSERT_GE(arc.points.size(), 31U);
    for (std::size_t i = 0; i <= 30; ++i) {
        const long double t = std::atan(arc.at(i).y);
        EXPECT_NEAR(t, -std::atan(0.75L) + static_cast<long double>(i) * 3.0L * DEGREE, 1e-9L)
            << "point " << i;
    }
}

TEST(TraceHyperbolaArc, EndsAHairApartFarOutCannotStallTheWalk) {
    // Far out on an asymptote the parameters of two neighbouring stored
    // points are one or two units of the last place apart: a thirtieth of
    // that does not move the parameter, and the walk must still end.
    const long double far = 1e7L;
    const Float48 farther = far * (1.0L + std::ldexp(1.0L, -39));
    ASSERT_NE(static_cast<long double>(farther), far);
    const ConicFrame frame = conicNormalForm({1, 0, -1, 0, 0, -1});
    const long double t1 = hyperbolaParameter(true, far, far, frame.a, frame.b);
    const long double t2 = hyperbolaParameter(true, far, farther, frame.a, frame.b);
    ASSERT_GT(t2, t1);
    ASSERT_EQ(t1 + (t2 - t1) / HYPERBOLA_STEPS, t1);

    TracedArc arc;
    traceHyperbolaArc(frame, ends(far, far, far, farther), arc.sink());
    arc.expectSegmentKinds();
    EXPECT_LE(arc.segments(), static_cast<std::size_t>(HYPERBOLA_STEPS + 1));
}

} // namespace
} // namespace zentrav
