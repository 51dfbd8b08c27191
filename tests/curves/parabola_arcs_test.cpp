// Parabolic arcs: the focus from the cofactors, the axis and the vertex; the
// ordering of the ends and the axis step; the walk with its half steps near
// the focus and the vertex inserted once where the arc crosses the axis;
// arcs on one side of the axis and arcs of no length.

#include "curves/parabola_arcs.h"
#include "trace_rig.h"

#include <cmath>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

constexpr long double CLOSE = 1e-9L;

long double conicValue(const ConicCoefficients& k, const PlanePoint& p) {
    return k[0] * p.x * p.x + k[1] * p.x * p.y + k[2] * p.y * p.y + k[3] * p.x + k[4] * p.y + k[5];
}

ConicArcEnds ends(long double xs, long double ys, long double xe, long double ye) {
    return {Float48(xs), Float48(ys), Float48(xe), Float48(ye)};
}

const ConicCoefficients UPWARD{-1, 0, 0, 0, 1, 0};    // y = x^2
const ConicCoefficients RIGHTWARD{0, 0, -1, 1, 0, 0}; // x = y^2
const ConicCoefficients DOWNWARD{1, 0, 0, 0, 1, 0};   // y = -x^2
const ConicCoefficients SHIFTED{1, 0, 0, -2, -1, 3};  // y = (x - 1)^2 + 2
const ConicCoefficients TURNED{1, -2, 1, -1, -1, 0};  // (x - y)^2 = x + y
const long double HALF_ROOT_2 = std::sqrt(0.5L);

struct LocateCase {
    std::string_view name;
    ConicCoefficients coefficients;
    bool axisU;
    long double vertexX;
    long double vertexY;
    long double focusX;
    long double focusY;
};

const LocateCase LOCATE_CASES[] = {
    // With K3 = 0 the focus's y is the fallback 0; only its x (across the
    // axis) places the vertex.
    {"Upward", UPWARD, false, 0, 0, 0, 0},
    {"Shifted", SHIFTED, false, 1, 2, 1, 0},
    {"Rightward", RIGHTWARD, true, 0, 0, 0.25L, 0},
    {"Turned", TURNED, true, 0, 0, 0.125L, 0.125L},
};

TEST(LocateParabola, FocusAxisAndVertex) {
    for (const LocateCase& c : LOCATE_CASES) {
        SCOPED_TRACE(c.name);
        ConicFrame frame = conicNormalForm(c.coefficients);
        ASSERT_EQ(frame.kind, ConicKind::Parabola);
        const ParabolaWalk walk = locateParabola(frame, ends(0, 0, 0, 0));
        EXPECT_EQ(walk.axisU, c.axisU);
        EXPECT_NEAR(value(frame.xc), c.vertexX, CLOSE);
        EXPECT_NEAR(value(frame.yc), c.vertexY, CLOSE);
        EXPECT_NEAR(value(walk.focusX), c.focusX, CLOSE);
        EXPECT_NEAR(value(walk.focusY), c.focusY, CLOSE);
    }
}

struct OrderCase {
    std::string_view name;
    ConicCoefficients coefficients;
    ConicArcEnds ends;
    long double k;
    int steps;
    long double h;
    PlanePoint first; // the end the walk starts from
};

const OrderCase ORDER_CASES[] = {
    // The ends lie on both sides of the axis: 20 steps down to the vertex
    // and back, (4 + 1) / 20 each, from the end with the larger x.
    {"AcrossTheAxis", UPWARD, ends(-1, 1, 2, 4), 1, 20, 0.25L, {2, 4}},
    {"AcrossTheAxisNamedTheOtherWay", UPWARD, ends(2, 4, -1, 1), 1, 20, 0.25L, {2, 4}},
    {"OneSide", UPWARD, ends(1, 1, 3, 9), 1, 10, 0.8L, {3, 9}},
    {"AxisAlongU", RIGHTWARD, ends(1, -1, 4, 2), 1, 20, 0.25L, {4, 2}},
    {"OpeningDown", DOWNWARD, ends(-1, -1, 2, -4), -1, 20, -0.25L, {2, -4}},
    {"NoLength", UPWARD, ends(1, 1, 1, 1), 1, 10, 0, {1, 1}},
};

TEST(OrderParabolaEnds, LargerCrossAxisEndFirstAndTheAxisStep) {
    for (const OrderCase& c : ORDER_CASES) {
        SCOPED_TRACE(c.name);
        ConicFrame frame = conicNormalForm(c.coefficients);
        ParabolaWalk walk = locateParabola(frame, c.ends);
        orderParabolaEnds(frame, walk);
        EXPECT_NEAR(walk.k, c.k, CLOSE);
        EXPECT_EQ(walk.steps, c.steps);
        EXPECT_NEAR(walk.h, c.h, CLOSE);
        EXPECT_EQ(value(walk.startX), c.first.x);
        EXPECT_EQ(value(walk.startY), c.first.y);
    }
}

struct AdvanceCase {
    std::string_view name;
    bool axisU;
    long double k;
    long double u; // the point, vertex frame
    long double v;
    long double expectedStep; // in units of h
};

// Half a step within |k| / 2 of the focus, which lies |k| / 4 from the
// vertex along the axis on the side the parabola opens to.
const AdvanceCase ADVANCE_CASES[] = {
    {"AtTheVertex", false, 1, 0, 0, 0.5L},
    {"OnTheCircleAroundTheFocus", false, 1, 0.5L, 0.25L, 0.5L},
    {"OutsideIt", false, 1, 0.6L, 0.36L, 1},
    {"OpeningDownNearTheFocus", false, -1, 0.5L, -0.25L, 0.5L},
    {"OpeningDownOnTheWrongSide", false, -1, 0.5L, 0.25L, 1},
    {"AxisAlongUNear", true, 2, 0.5L, 1, 0.5L},
    {"AxisAlongUFar", true, 2, 2, 2, 1},
};

TEST(AdvanceParabolaDistance, HalfStepNearTheFocus) {
    for (const AdvanceCase& c : ADVANCE_CASES) {
        SCOPED_TRACE(c.name);
        ParabolaWalk walk;
        walk.axisU = c.axisU;
        walk.k = c.k;
        walk.h = 0.25L;
        long double s = 1.0L;
        advanceParabolaDistance(walk, c.u, c.v, s);
        EXPECT_EQ(s, 1.0L + c.expectedStep * 0.25L);
    }
}

TracedArc traceParabola(const ConicCoefficients& coefficients, const ConicArcEnds& arcEnds) {
    const ConicFrame frame = conicNormalForm(coefficients);
    TracedArc arc;
    traceParabolaArc(frame, arcEnds, arc.sink());
    return arc;
}

struct WalkCase {
    std::string_view name;
    ConicCoefficients coefficients;
    ConicArcEnds ends;
    bool alongY; // the axis is the view's y axis (else its x axis)
};

const WalkCase ACROSS_THE_AXIS_CASES[] = {
    {"Upward", UPWARD, ends(-1, 1, 2, 4), true},
    {"Rightward", RIGHTWARD, ends(1, -1, 4, 2), false},
};

TEST(TraceParabolaArc, DownToTheVertexAndBackWithHalfStepsNearTheFocus) {
    // From (2, 4) down in steps of 0.25 along the axis; half steps once the
    // points come within 1/2 of the focus (0, 1/4): from y = 0.25 down to the
    // vertex and up again to y = 0.375.
    const std::vector<long double> along = {
        4, 3.75L, 3.5L, 3.25L, 3,      2.75L, 2.5L,   2.25L, 2,      1.75L,  1.5L,   1.25L,
        1, 0.75L, 0.5L, 0.25L, 0.125L, 0,     0.125L, 0.25L, 0.375L, 0.625L, 0.875L, 1};
    for (const WalkCase& c : ACROSS_THE_AXIS_CASES) {
        SCOPED_TRACE(c.name);
        const TracedArc arc = traceParabola(c.coefficients, c.ends);
        arc.expectSegmentKinds();
        ASSERT_EQ(arc.points.size(), along.size());
        for (std::size_t i = 0; i < along.size(); ++i) {
            SCOPED_TRACE(i);
            const PlanePoint p = arc.at(i);
            const long double alongAxis = c.alongY ? p.y : p.x;
            const long double crossAxis = c.alongY ? p.x : p.y;
            EXPECT_NEAR(alongAxis, along[i], CLOSE);
            EXPECT_NEAR(conicValue(c.coefficients, p), 0, CLOSE);
            // The vertex (index 17) is written once, between the last point
            // on the side of the start and the first on the other side.
            if (i < 17) {
                EXPECT_GT(crossAxis, 0);
            } else if (i > 17) {
                EXPECT_LT(crossAxis, 0);
            } else {
                EXPECT_EQ(crossAxis, 0);
            }
        }
        // The ends are the statement's points as they stand.
        EXPECT_EQ(arc.at(0).x, value(c.ends.endX));
        EXPECT_EQ(arc.at(0).y, value(c.ends.endY));
        EXPECT_EQ(arc.at(along.size() - 1).x, value(c.ends.startX));
        EXPECT_EQ(arc.at(along.size() - 1).y, value(c.ends.startY));
    }
}

// How often the points of an arc are the vertex, and whether the vertex
// lies between the last point on one side of the axis and the first on the
// other.
void expectVertexOnceBetweenTheSides(const TracedArc& arc,
                                     long double vertexX,
                                     long double vertexY,
                                     long double (*cross)(const PlanePoint&)) {
    std::size_t vertexAt = 0;
    int vertices = 0;
    for (std::size_t i = 0; i < arc.points.size(); ++i) {
        const PlanePoint p = arc.at(i);
        if (std::fabs(p.x - vertexX) < CLOSE && std::fabs(p.y - vertexY) < CLOSE) {
            vertexAt = i;
            ++vertices;
        }
    }
    ASSERT_EQ(vertices, 1);
    for (std::size_t i = 0; i < arc.points.size(); ++i) {
        if (i < vertexAt) {
            EXPECT_GT(cross(arc.at(i)), 0) << "point " << i;
        } else if (i > vertexAt) {
            EXPECT_LT(cross(arc.at(i)), 0) << "point " << i;
        }
    }
}

TEST(TraceParabolaArc, VertexInsertedWhereTheWalkStepsAcrossTheAxis) {
    // h = (4 + 1.44) / 20 = 0.272: no step lands on the vertex; the first
    // point beyond the axis is replaced by the vertex and then written.
    const TracedArc arc = traceParabola(UPWARD, ends(2, 4, -1.2L, 1.44L));
    arc.expectSegmentKinds();
    for (std::size_t i = 0; i < arc.points.size(); ++i) {
        EXPECT_NEAR(conicValue(UPWARD, arc.at(i)), 0, CLOSE) << "point " << i;
    }
    expectVertexOnceBetweenTheSides(arc, 0, 0, [](const PlanePoint& p) { return p.x; });
}

TEST(TraceParabolaArc, TurnedParabolaPassesItsVertex) {
    // (x - y)^2 = x + y between the points at distance 1 on both sides of its
    // axis, the line y = x; the walk starts above the axis, at the larger
    // cross-axis coordinate.
    const long double far = 1 + HALF_ROOT_2;
    const long double near = 1 - HALF_ROOT_2;
    const TracedArc arc = traceParabola(TURNED, ends(near, far, far, near));
    arc.expectSegmentKinds();
    for (std::size_t i = 0; i < arc.points.size(); ++i) {
        EXPECT_NEAR(conicValue(TURNED, arc.at(i)), 0, 1e-9L) << "point " << i;
    }
    expectVertexOnceBetweenTheSides(arc, 0, 0, [](const PlanePoint& p) { return p.y - p.x; });
}

TEST(TraceParabolaArc, OneSideOfTheAxisInTenSteps) {
    const TracedArc arc = traceParabola(UPWARD, ends(1, 1, 3, 9));
    arc.expectSegmentKinds();
    std::size_t segments = arc.segments();
    if (segments == 11) {
        EXPECT_LT(arc.segmentLength(11), 1e-6L); // rounding left s just below 10 h
        --segments;
    }
    ASSERT_EQ(segments, 10U);
    for (std::size_t i = 0; i <= segments; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(arc.at(i).y, 9 - 0.8L * static_cast<long double>(i), CLOSE);
        EXPECT_GT(arc.at(i).x, 0);
        EXPECT_NEAR(conicValue(UPWARD, arc.at(i)), 0, CLOSE);
    }
}

TEST(TraceParabolaArc, EqualEndsGiveOneSegmentOfNoLength) {
    const TracedArc arc = traceParabola(UPWARD, ends(1, 1, 1, 1));
    ASSERT_EQ(arc.points.size(), 2U);
    arc.expectSegmentKinds();
    EXPECT_EQ(arc.segmentLength(1), 0);
}

} // namespace
} // namespace zentrav
