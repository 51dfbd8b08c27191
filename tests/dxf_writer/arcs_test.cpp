// Circles and arcs into DXF: the number of chords of a dissection, the
// POLYLINE and LINE forms of a dissected circle, arcs across 0 degrees, the
// ARC kept as such in the top view and in entity coordinate systems (with
// the turn of a rotated view), and the first pass that only grows the
// extents by the chord points.

#include "common/geometry.h"
#include "dxf_writer/arcs.h"
#include "dxf_writer/dxf_sections.h"
#include "dxf_writer/views.h"
#include "support/dxf_reading.h"
#include "writer_rig.h"

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

int countOf(const std::vector<DxfEntityGroups>& entities, std::string_view name) {
    int count = 0;
    for (const auto& entity : entities) {
        count += entity.front().value == name ? 1 : 0;
    }
    return count;
}

// A normalised record as the statement readers leave it.
TarnEntity arcRecord(StatementCode code,
                     long double x,
                     long double y,
                     long double z,
                     long double radius,
                     long double start = 0.0L,
                     long double end = 0.0L,
                     int viewIndex = 1) {
    TarnEntity entity;
    entity.code = code;
    entity.layerName = "L1";
    entity.lineTypeName = "CONTINUOUS";
    entity.colour = 7;
    entity.level = 1;
    entity.lineType = 1;
    entity.viewIndex = static_cast<std::int16_t>(viewIndex);
    entity.x[1] = x;
    entity.y[1] = y;
    entity.z[1] = z;
    entity.x[2] = radius;
    entity.y[2] = start;
    entity.z[2] = end;
    return entity;
}

long double degreesOf(long double x, long double y) {
    long double angle = std::atan2(y, x) * 180.0L / std::numbers::pi_v<long double>;
    return angle < 0.0L ? angle + 360.0L : angle;
}

constexpr long double TOLERANCE = 0.000002L; // the 6 decimals written, and the degree constant

TEST(Arcs, ChordCountIsTheNumberOfNineDegreeStepsRoundedUpForAFraction) {
    struct Case {
        std::string_view name;
        long double sweep;
        long long chords;
    };
    constexpr Case CASES[] = {
        {"full circle", 360.0L, 40},
        {"quarter", 90.0L, 10},
        {"whole remainder is not counted", 100.0L, 11},
        {"fractional remainder adds one", 9.5L, 2},
        {"shorter than one step", 4.0L, 1},
        {"whole remainder below one step", 17.0L, 1},
        {"no sweep at all", 0.0L, 1},
        {"across zero degrees", 20.0L, 2},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(arcChordCount(c.sweep), c.chords);
    }
}

// Dissected as a polyline, an arc has one vertex more than chords; the
// vertices lie on the circle at equal steps from the start to the end.
TEST(Arcs, DissectedArcVerticesStepEvenlyFromStartToEnd) {
    struct Case {
        std::string_view name;
        long double start;
        long double end;
        int chords;
    };
    constexpr Case CASES[] = {
        {"0 to 90", 0.0L, 90.0L, 10},          {"0 to 100", 0.0L, 100.0L, 11},
        {"0 to 9.5", 0.0L, 9.5L, 2},           {"0 to 4", 0.0L, 4.0L, 1},
        {"0 to 17", 0.0L, 17.0L, 1},           {"350 to 10", 350.0L, 10.0L, 2},
        {"start equals end", 30.0L, 30.0L, 1},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        WriterRig rig;
        rig.translation.options.arcsToPolylines = 'Y';
        rig.translation.options.usePolylines = true;
        translateArc(rig.translation, rig.target(),
                     arcRecord(CODE_ARC, 0.0L, 0.0L, 0.0L, 10.0L, c.start, c.end), ARC_MODE_WRITE);
        const auto entities = dxfEntities(rig.output());
        ASSERT_EQ(countOf(entities, "VERTEX"), c.chords + 1);
        EXPECT_EQ(entities.front().front().value, "POLYLINE");
        EXPECT_EQ(entities.back().front().value, "SEQEND");
        long double sweep = c.end - c.start;
        if (sweep < 0.0L) {
            sweep += 360.0L;
        }
        for (int i = 0; i <= c.chords; ++i) {
            const auto& vertex = entities[static_cast<std::size_t>(i + 1)];
            const long double x = groupReal(vertex, 10);
            const long double y = groupReal(vertex, 20);
            EXPECT_NEAR(std::hypot(x, y), 10.0L, 0.00001L);
            long double expected = c.start + sweep * i / c.chords;
            expected = expected >= 360.0L ? expected - 360.0L : expected;
            long double angle = degreesOf(x, y);
            if (angle > 359.9999L && expected < 0.0001L) {
                angle -= 360.0L;
            }
            EXPECT_NEAR(angle, expected, 0.0001L) << "vertex " << i;
        }
    }
}

TEST(Arcs, FullCircleAsPolylineHas41VerticesAndIsNotClosed) {
    WriterRig rig;
    rig.translation.options.arcsToPolylines = 'Y';
    rig.translation.options.usePolylines = true;
    translateArc(rig.translation, rig.target(), arcRecord(CODE_CIRCLE, 5.0L, 6.0L, 0.0L, 2.0L),
                 ARC_MODE_WRITE);
    const auto entities = dxfEntities(rig.output());
    ASSERT_EQ(entities.size(), 43U); // POLYLINE, 41 VERTEX, SEQEND
    EXPECT_EQ(countOf(entities, "VERTEX"), 41);
    EXPECT_EQ(groupReal(entities.front(), 70), 8.0L); // a 3D polyline of Release 10, not closed (9)
    const auto& first = entities[1];
    const auto& last = entities[41];
    EXPECT_EQ(groupReal(first, 10), 7.0L);
    EXPECT_EQ(groupReal(first, 20), 6.0L);
    EXPECT_NEAR(groupReal(last, 10), groupReal(first, 10), 0.0000005L);
    EXPECT_NEAR(groupReal(last, 20), groupReal(first, 20), 0.0000005L);
    // Chords of exactly 9 degrees: the eleventh vertex is at 90 degrees.
    EXPECT_NEAR(groupReal(entities[11], 10), 5.0L, TOLERANCE);
    EXPECT_NEAR(groupReal(entities[11], 20), 8.0L, TOLERANCE);
}

// Lines instead of a polyline: 40 LINE entities, each elevated to the
// circle's height under 2-D output with elevation.
TEST(Arcs, DissectedCircleAsLinesCarriesTheElevation) {
    WriterRig rig;
    rig.translation.options.arcsToPolylines = 'Y';
    rig.translation.options.usePolylines = false;
    rig.setTarget('C', 4);
    translateArc(rig.translation, rig.target(), arcRecord(CODE_CIRCLE, 0.0L, 0.0L, 4.0L, 1.0L),
                 ARC_MODE_WRITE);
    const auto entities = dxfEntities(rig.output());
    ASSERT_EQ(entities.size(), 40U);
    EXPECT_EQ(countOf(entities, "LINE"), 40);
    for (std::size_t i = 0; i < entities.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(groupReal(entities[i], 38), 4.0L);
        EXPECT_FALSE(hasGroup(entities[i], 30));
        EXPECT_FALSE(hasGroup(entities[i], 31));
        // Each line starts where the one before it ended.
        if (i > 0) {
            EXPECT_EQ(groupReal(entities[i], 10), groupReal(entities[i - 1], 11));
            EXPECT_EQ(groupReal(entities[i], 20), groupReal(entities[i - 1], 21));
        }
    }
    EXPECT_EQ(groupReal(entities.front(), 10), 1.0L);
    EXPECT_NEAR(groupReal(entities.back(), 11), 1.0L, 0.0000005L);
}

// Without conversion an arc of the top view stays an ARC in every version.
TEST(Arcs, TopViewArcIsWrittenAsAnArcInEveryVersion) {
    for (const char version : {'A', 'B', 'C', 'D'}) {
        SCOPED_TRACE(version);
        WriterRig rig;
        rig.setTarget(version, 3);
        translateArc(rig.translation, rig.target(),
                     arcRecord(CODE_ARC, 1.0L, 2.0L, 3.0L, 4.0L, 15.0L, 75.0L), ARC_MODE_WRITE);
        const auto entities = dxfEntities(rig.output());
        ASSERT_EQ(entities.size(), 1U);
        const auto& arc = entities.front();
        EXPECT_EQ(arc.front().value, "ARC");
        EXPECT_EQ(groupReal(arc, 10), 1.0L);
        EXPECT_EQ(groupReal(arc, 20), 2.0L);
        EXPECT_EQ(groupReal(arc, 30), 3.0L);
        EXPECT_EQ(groupReal(arc, 40), 4.0L);
        EXPECT_EQ(groupReal(arc, 50), 15.0L);
        EXPECT_EQ(groupReal(arc, 51), 75.0L);
        EXPECT_FALSE(hasGroup(arc, 210));
    }
}

constexpr long double COS_30 = 0.86602540378443864676L;

// A view turned 30 degrees about the world z axis: in Release 10 its arcs
// keep their form, the centre turned by the view's angle and both angles
// 30 degrees larger; the extrusion is the default, so no 210 group.
TEST(Arcs, RotatedViewTurnsCentreAndAnglesWithoutDissection) {
    WriterRig rig;
    const int view =
        rig.defineView(2, {{{COS_30, -0.5L, 0.0L}, {0.5L, COS_30, 0.0L}, {0.0L, 0.0L, 1.0L}}});
    rig.setTarget('D', 3);
    rig.translation.options.arcsToPolylines = 'Y'; // only the top view's arcs are converted
    translateArc(rig.translation, rig.target(),
                 arcRecord(CODE_ARC, 2.0L, 0.0L, 1.0L, 3.0L, 10.0L, 340.0L, view), ARC_MODE_WRITE);
    EXPECT_EQ(rig.translation.viewTable[static_cast<std::size_t>(view)].ecsStatus, ECS_ROTATED);
    const auto entities = dxfEntities(rig.output());
    ASSERT_EQ(entities.size(), 1U);
    const auto& arc = entities.front();
    EXPECT_EQ(arc.front().value, "ARC");
    EXPECT_NEAR(groupReal(arc, 10), 2.0L * COS_30, TOLERANCE);
    EXPECT_NEAR(groupReal(arc, 20), 1.0L, TOLERANCE);
    EXPECT_EQ(groupReal(arc, 30), 1.0L);
    EXPECT_EQ(groupReal(arc, 40), 3.0L);
    EXPECT_NEAR(groupReal(arc, 50), 40.0L, TOLERANCE);
    EXPECT_NEAR(groupReal(arc, 51), 10.0L, TOLERANCE); // 370 brought back into 0 to 360
    EXPECT_FALSE(hasGroup(arc, 210));
}

// A side view: x along world y, y along world z. Release 10 carries it
// directly (a CIRCLE with its extrusion); an older version cannot, and the
// circle becomes chords in world coordinates.
TEST(Arcs, SideViewCircleIsAnEcsCircleInRelease10AndChordsBefore) {
    const std::array<std::array<long double, 3>, 3> side{
        {{0.0L, 0.0L, 1.0L}, {1.0L, 0.0L, 0.0L}, {0.0L, 1.0L, 0.0L}}};
    {
        WriterRig rig;
        const int view = rig.defineView(3, side);
        rig.setTarget('D', 3);
        translateArc(rig.translation, rig.target(),
                     arcRecord(CODE_CIRCLE, 1.0L, 2.0L, 0.5L, 2.0L, 0.0L, 0.0L, view),
                     ARC_MODE_WRITE);
        const auto entities = dxfEntities(rig.output());
        ASSERT_EQ(entities.size(), 1U);
        const auto& circle = entities.front();
        EXPECT_EQ(circle.front().value, "CIRCLE");
        EXPECT_EQ(groupReal(circle, 10), 1.0L);
        EXPECT_EQ(groupReal(circle, 20), 2.0L);
        EXPECT_EQ(groupReal(circle, 30), 0.5L);
        EXPECT_FALSE(hasGroup(circle, 50));
        EXPECT_EQ(groupReal(circle, 210), 1.0L);
        EXPECT_EQ(groupReal(circle, 220), 0.0L);
        EXPECT_EQ(groupReal(circle, 230), 0.0L);
    }
    {
        WriterRig rig;
        const int view = rig.defineView(3, side);
        rig.setTarget('C', 3);
        translateArc(rig.translation, rig.target(),
                     arcRecord(CODE_CIRCLE, 0.0L, 0.0L, 0.0L, 1.0L, 0.0L, 0.0L, view),
                     ARC_MODE_WRITE);
        const auto entities = dxfEntities(rig.output());
        ASSERT_EQ(countOf(entities, "LINE") + countOf(entities, "3DLINE"), 40);
        // The chord at 90 degrees ends at view (0, 1, 0), world (0, 0, 1).
        const auto& tenth = entities[9];
        EXPECT_NEAR(groupReal(tenth, 11), 0.0L, TOLERANCE);
        EXPECT_NEAR(groupReal(tenth, 21), 0.0L, TOLERANCE);
        EXPECT_NEAR(groupReal(tenth, 31), 1.0L, TOLERANCE);
        EXPECT_EQ(groupReal(entities.front(), 10), 0.0L);
        EXPECT_EQ(groupReal(entities.front(), 20), 1.0L);
    }
}

// The first pass writes nothing, and the extents grow by the chord points
// only: an arc from 5 to 85 degrees never reaches the circle's top.
TEST(Arcs, FirstPassGrowsExtentsByChordPointsOnly) {
    WriterRig rig;
    rig.translation.options.arcsToPolylines = 'Y';
    rig.translation.options.usePolylines = true;
    translateArc(rig.translation, rig.target(),
                 arcRecord(CODE_ARC, 0.0L, 0.0L, 0.0L, 1.0L, 5.0L, 85.0L), ARC_MODE_EXTENTS);
    EXPECT_EQ(rig.output(), "");
    const auto& extents = rig.translation.writer.extents;
    const long double sin5 = std::sin(5.0L * std::numbers::pi_v<long double> / 180.0L);
    const long double cos5 = std::cos(5.0L * std::numbers::pi_v<long double> / 180.0L);
    EXPECT_NEAR(static_cast<long double>(extents[0].x), sin5, 0.000001L);
    EXPECT_NEAR(static_cast<long double>(extents[0].y), sin5, 0.000001L);
    EXPECT_NEAR(static_cast<long double>(extents[1].x), cos5, 0.000001L);
    EXPECT_NEAR(static_cast<long double>(extents[1].y), cos5, 0.000001L);
    EXPECT_LT(static_cast<long double>(extents[1].y), 0.999L);
}

// The first pass dissects every circle, whatever its view and the options:
// a top-view circle that the second pass writes as a CIRCLE still grows the
// extents by its chord points, in world coordinates.
TEST(Arcs, FirstPassDissectsInWorldCoordinates) {
    WriterRig rig;
    const int view =
        rig.defineView(3, {{{0.0L, 0.0L, 1.0L}, {1.0L, 0.0L, 0.0L}, {0.0L, 1.0L, 0.0L}}});
    translateArc(rig.translation, rig.target(),
                 arcRecord(CODE_CIRCLE, 0.0L, 0.0L, 7.0L, 2.0L, 0.0L, 0.0L, view),
                 ARC_MODE_EXTENTS);
    const auto& extents = rig.translation.writer.extents;
    // World x is the view's depth 7; world y is the view's x, from -2 to 2.
    EXPECT_EQ(static_cast<long double>(extents[0].x), 7.0L);
    EXPECT_EQ(static_cast<long double>(extents[1].x), 7.0L);
    EXPECT_NEAR(static_cast<long double>(extents[0].y), -2.0L, 0.000001L);
    EXPECT_NEAR(static_cast<long double>(extents[1].y), 2.0L, 0.000001L);
    EXPECT_EQ(rig.output(), "");
}

// The first pass computes only the chord points of a top-view arc that
// can be extreme, and none when the extents hold the arc's box already; the
// extents must still end exactly as after every chord point, whatever they
// held before. Checked against each chord point grown one by one, for
// random circles and arcs (negative radii, tiny and huge ones, arcs across
// 0 degrees) from a fixed seed, starting from no extents or from a box.
TEST(Arcs, FirstPassTopViewExtentsAreThoseOfEveryChordPoint) {
    std::mt19937_64 random(20261222);
    const auto uniform = [&random](long double low, long double high) {
        return low + (high - low) * static_cast<long double>(random() >> 11) * 0x1p-53L;
    };
    const auto coordinate = [&]() {
        switch (random() % 4) {
        case 0:
            return static_cast<long double>(static_cast<int>(random() % 2001) - 1000);
        case 1:
            return uniform(-1.0e6L, 1.0e6L);
        case 2:
            return uniform(-1.0L, 1.0L);
        default:
            return uniform(-100.0L, 100.0L);
        }
    };
    for (int i = 0; i < 3000; ++i) {
        SCOPED_TRACE(i);
        const bool circle = random() % 3 == 0;
        long double radius = random() % 5 == 0 ? uniform(0.0L, 0.01L) : uniform(0.0L, 500.0L);
        if (random() % 4 == 0) {
            radius = -radius;
        }
        const long double start =
            random() % 3 == 0 ? static_cast<long double>(random() % 8) * 45.0L : uniform(0, 360);
        const long double end =
            random() % 3 == 0 ? static_cast<long double>(random() % 8) * 45.0L : uniform(0, 360);
        const TarnEntity arc = arcRecord(circle ? CODE_CIRCLE : CODE_ARC, coordinate(),
                                         coordinate(), 0.0L, radius, start, end);
        WriterRig fast;
        WriterRig each;
        if (random() % 4 != 0) {
            // Some points recorded already: a box about the centre, with
            // the arc inside, across or outside it.
            const long double cx = value(arc.x[1]) + uniform(-2, 2) * radius;
            const long double cy = value(arc.y[1]) + uniform(-2, 2) * radius;
            const long double half = std::fabs(radius) * uniform(0, 3);
            for (WriterRig* rig : {&fast, &each}) {
                extendExtents(rig->translation, cx - half, cy - half);
                extendExtents(rig->translation, cx + half, cy + half);
            }
        }
        translateArc(fast.translation, fast.target(), arc, ARC_MODE_EXTENTS);

        // A circle runs from 0 to 360 degrees, an arc counter-clockwise
        // from its start to its end.
        const long double arcStart = circle ? 0.0L : value(arc.y[2]);
        const long double arcEnd = value(arc.z[2]);
        const long double sweepEnd = circle ? 360.0L : arcEnd < arcStart ? arcEnd + 360.0L : arcEnd;
        const long long chords = arcChordCount(sweepEnd - arcStart);
        const long double step = (sweepEnd - arcStart) / static_cast<long double>(chords);
        TarnEntity chord = arc;
        for (long long k = 0; k <= chords; ++k) {
            const long double angle =
                k == chords ? sweepEnd : arcStart + step * static_cast<long double>(k);
            arcPoint(each.translation, arc, chord, 1, angle, ARC_MODE_EXTENTS);
        }
        for (std::size_t corner = 0; corner < 2; ++corner) {
            const HeaderPoint& got = fast.translation.writer.extents[corner];
            const HeaderPoint& expected = each.translation.writer.extents[corner];
            EXPECT_EQ(value(got.x), value(expected.x)) << corner;
            EXPECT_EQ(value(got.y), value(expected.y)) << corner;
        }
    }
}

// A start angle more than a whole turn above the end still gives an arc
// from the start to the end's direction, not a polyline without chords.
TEST(Arcs, StartFarAboveEndStillGivesTheArc) {
    WriterRig rig;
    rig.translation.options.arcsToPolylines = 'Y';
    rig.translation.options.usePolylines = true;
    translateArc(rig.translation, rig.target(),
                 arcRecord(CODE_ARC, 0.0L, 0.0L, 0.0L, 1.0L, 800.0L, 10.0L), ARC_MODE_WRITE);
    const auto entities = dxfEntities(rig.output());
    // 800 is 80 degrees; to 10 degrees counter-clockwise is a sweep of 290.
    ASSERT_EQ(countOf(entities, "VERTEX"), static_cast<int>(arcChordCount(290.0L)) + 1);
    EXPECT_NEAR(degreesOf(groupReal(entities[1], 10), groupReal(entities[1], 20)), 80.0L, 0.0001L);
    const auto& last = entities[entities.size() - 2];
    EXPECT_NEAR(degreesOf(groupReal(last, 10), groupReal(last, 20)), 10.0L, 0.0001L);
}

// An absurd sweep is drawn as one full turn instead of millions of chords.
TEST(Arcs, HugeSweepIsOneFullTurn) {
    WriterRig rig;
    rig.translation.options.arcsToPolylines = 'Y';
    rig.translation.options.usePolylines = true;
    translateArc(rig.translation, rig.target(),
                 arcRecord(CODE_ARC, 0.0L, 0.0L, 0.0L, 1.0L, 0.0L, 1.0e12L), ARC_MODE_WRITE);
    const auto entities = dxfEntities(rig.output());
    EXPECT_EQ(countOf(entities, "VERTEX"), 41);
}

} // namespace
} // namespace zentrav
