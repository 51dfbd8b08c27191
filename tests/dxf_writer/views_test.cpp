// Views on their way into DXF: which views keep their plane coordinates in
// an entity coordinate system (directly or turned about their depth axis),
// which entities of other views are written at all, and the transforms of
// points and angles into world coordinates.

#include "dxf_writer/views.h"
#include "writer_rig.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string_view>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

using Rows = std::array<std::array<long double, 3>, 3>;

constexpr long double PI = std::numbers::pi_v<long double>;

// A turn about the world z axis by degrees, view to world.
Rows turnedAboutZ(long double degrees) {
    const long double c = std::cos(degrees * PI / 180.0L);
    const long double s = std::sin(degrees * PI / 180.0L);
    return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

// The side view whose columns are (0, 1, 0), (0, 0, 1) and (1, 0, 0).
constexpr Rows SIDE_VIEW{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};

// The side view turned by 30 degrees in its own plane: SIDE_VIEW x turn.
Rows turnedSideView() {
    const long double c = std::cos(PI / 6.0L);
    const long double s = std::sin(PI / 6.0L);
    return {{{0, 0, 1}, {c, -s, 0}, {s, c, 0}}};
}

TEST(Views, ClassificationForARelease10Target) {
    struct Case {
        std::string_view name;
        Rows rows;
        std::int16_t status;
        long double angle; // radians
    };
    const long double c30 = std::cos(PI / 6.0L);
    const long double s30 = std::sin(PI / 6.0L);
    const Case CASES[] = {
        {"identity given by a VIEW statement", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, ECS_DIRECT, 0},
        {"side view", SIDE_VIEW, ECS_DIRECT, 0},
        {"tilted about x by 30 degrees",
         {{{1, 0, 0}, {0, c30, -s30}, {0, s30, c30}}},
         ECS_DIRECT,
         0},
        {"turned about z by 30 degrees", turnedAboutZ(30), ECS_ROTATED, PI / 6.0L},
        {"turned about z by 150 degrees", turnedAboutZ(150), ECS_ROTATED, 5.0L * PI / 6.0L},
        {"turned about z by 90 degrees",
         {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
         ECS_ROTATED,
         1.5707963L},
        {"turned about z by -90 degrees",
         {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}},
         ECS_ROTATED,
         -1.5707963L},
        {"side view turned in its plane", turnedSideView(), ECS_ROTATED, PI / 6.0L},
        {"mirrored (left-handed)", {{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, ECS_UNTRANSLATABLE, 0},
        {"mirrored side view", {{{0, 0, 1}, {1, 0, 0}, {0, -1, 0}}}, ECS_UNTRANSLATABLE, 0},
        {"scaled", {{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}}, ECS_UNTRANSLATABLE, 0},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        WriterRig rig;
        rig.setTarget('D', 3);
        const int index = rig.defineView(4, c.rows);
        EXPECT_EQ(classifyViewForEcs(rig.translation, index), c.status != ECS_UNTRANSLATABLE);
        const ViewEntry& entry = rig.translation.viewTable[static_cast<std::size_t>(index)];
        EXPECT_EQ(entry.ecsStatus, c.status);
        EXPECT_NEAR(static_cast<long double>(entry.ecsAngle), c.angle, 1e-9L);
    }
}

TEST(Views, TheTopViewIsDirectAndOtherViewsUntranslatableBeforeRelease10) {
    for (const char version : {'A', 'B', 'C', 'D'}) {
        SCOPED_TRACE(version);
        WriterRig rig;
        rig.setTarget(version, 3);
        const int index = rig.defineView(2, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
        EXPECT_TRUE(classifyViewForEcs(rig.translation, 1));
        EXPECT_EQ(rig.translation.viewTable[1].ecsStatus, ECS_DIRECT);
        EXPECT_EQ(classifyViewForEcs(rig.translation, index), version == 'D');
        EXPECT_EQ(rig.translation.viewTable[static_cast<std::size_t>(index)].ecsStatus,
                  version == 'D' ? ECS_DIRECT : ECS_UNTRANSLATABLE);
        EXPECT_FALSE(classifyViewForEcs(rig.translation, 0));
        EXPECT_FALSE(classifyViewForEcs(rig.translation, index + 1)); // not defined
    }
}

TEST(Views, AViewIsClassifiedOnceForTheWholeTranslation) {
    WriterRig rig;
    rig.setTarget('D', 3);
    const int mirrored = rig.defineView(2, {{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}});
    const int side = rig.defineView(3, SIDE_VIEW);
    EXPECT_FALSE(classifyViewForEcs(rig.translation, mirrored));
    EXPECT_TRUE(classifyViewForEcs(rig.translation, side));
    rig.translation.viewTable[static_cast<std::size_t>(mirrored)].matrix = identityMatrix();
    rig.translation.viewTable[static_cast<std::size_t>(side)].matrix.m[0][0] = 5.0L;
    EXPECT_FALSE(classifyViewForEcs(rig.translation, mirrored));
    EXPECT_TRUE(classifyViewForEcs(rig.translation, side));
}

TEST(Views, WhichViewsAllowOutput) {
    struct Case {
        std::string_view name;
        int viewIndex;
        bool translateViewDependent;
        int currentView; // a view number
        bool expected;
    };
    // Index 2: view 5, a side view; index 3: view 6, the identity again.
    const Case CASES[] = {
        {"top view", 1, false, 1, true},
        {"side view, not translated", 2, false, 1, false},
        {"side view, translated", 2, true, 1, true},
        {"another identity view", 3, false, 5, true},
        {"no index, current view is the top view", 0, false, 1, true},
        {"no index, current view is the side view", 0, false, 5, false},
        {"no index, current view is the side view, translated", 0, true, 5, true},
        {"no index, current view is an identity view", 0, false, 6, true},
        {"no index, current view undefined stands for view 1", 0, false, 9, true},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        WriterRig rig;
        rig.defineView(5, SIDE_VIEW);
        rig.defineView(6, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
        rig.translation.current.currentView = static_cast<std::int16_t>(c.currentView);
        EXPECT_EQ(viewAllowsOutput(rig.translation, c.viewIndex, c.translateViewDependent),
                  c.expected);
    }
}

TEST(Views, PointsAndAnglesIntoWorldCoordinates) {
    WriterRig rig;
    const int turned = rig.defineView(2, turnedAboutZ(30));
    const int side = rig.defineView(3, SIDE_VIEW);

    Float48 x = 1.0L, y = 2.0L, z = 3.0L;
    std::int16_t index = 0;
    viewToWorld(rig.translation, x, y, z, index);
    EXPECT_EQ(index, 1); // no index means the top view
    EXPECT_EQ(static_cast<long double>(x), 1.0L);
    EXPECT_EQ(static_cast<long double>(y), 2.0L);
    EXPECT_EQ(static_cast<long double>(z), 3.0L);

    index = static_cast<std::int16_t>(side);
    viewToWorld(rig.translation, x, y, z, index);
    EXPECT_EQ(static_cast<long double>(x), 3.0L);
    EXPECT_EQ(static_cast<long double>(y), 1.0L);
    EXPECT_EQ(static_cast<long double>(z), 2.0L);

    x = 2.0L, y = 0.0L, z = 0.0L;
    index = static_cast<std::int16_t>(turned);
    viewToWorld(rig.translation, x, y, z, index);
    EXPECT_NEAR(static_cast<long double>(x), 2.0L * std::cos(PI / 6.0L), 1e-9L);
    EXPECT_NEAR(static_cast<long double>(y), 1.0L, 1e-9L);
    EXPECT_EQ(static_cast<long double>(z), 0.0L);

    struct Case {
        std::string_view name;
        int viewIndex;
        long double angle;
        long double expected;
    };
    const Case CASES[] = {
        {"top view, 90", 1, 90, 90},           {"no index, 45", 0, 45, 45},
        {"turned view, 0", turned, 0, 30},     {"turned view, 90", turned, 90, 120},
        {"turned view, 350", turned, 350, 20}, {"side view, 0 points along world y", side, 0, 90},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(mapViewAngle(rig.translation, c.viewIndex, c.angle), c.expected, 1e-6L);
    }
}

TEST(Views, IdentityTestAllowsOnlyTinyDifferences) {
    WriterRig rig;
    const int nearly = rig.defineView(2, {{{1.0000005L, 0, 0}, {0, 1, 0.0000009L}, {0, 0, 1}}});
    const int off = rig.defineView(3, {{{1, 0, 0}, {0, 1, 0}, {0, 0.000002L, 1}}});
    EXPECT_TRUE(isIdentityView(rig.translation, 1));
    EXPECT_TRUE(isIdentityView(rig.translation, nearly));
    EXPECT_FALSE(isIdentityView(rig.translation, off));
    EXPECT_FALSE(isIdentityView(rig.translation, 0)); // entry 0 has no matrix
    EXPECT_EQ(findView(rig.translation, 3), off);
    EXPECT_EQ(findView(rig.translation, 1), 1);
    EXPECT_EQ(findView(rig.translation, 4), 0);
}

// The identity test's answer, element by element within the stored
// tolerance, whatever shortcut the test takes.
bool withinToleranceOfIdentity(const Matrix3& matrix) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const long double difference = value(matrix.m[i][j]) - (i == j ? 1.0L : 0.0L);
            if (std::fabs(difference) >= STORED_NEAR_ZERO) {
                return false;
            }
        }
    }
    return true;
}

// Matrices at, near and across the tolerance from the identity, one element
// or several away, and the top view's matrix changed and put back between
// tests: each answer is the tolerant comparison's, never one kept from an
// earlier matrix.
TEST(Views, IdentityTestAgreesWithTheToleranceOnEveryMatrix) {
    WriterRig rig;
    const int view = rig.defineView(2, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
    Matrix3& matrix = rig.translation.viewTable[static_cast<std::size_t>(view)].matrix;
    const auto expectAgreement = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(isIdentityView(rig.translation, view), withinToleranceOfIdentity(matrix));
    };
    EXPECT_TRUE(isIdentityView(rig.translation, view));

    // Each element in turn just inside, at and just outside the tolerance,
    // on both sides, then back to its identity value.
    const long double offsets[] = {STORED_NEAR_ZERO * 0.999L, STORED_NEAR_ZERO,
                                   STORED_NEAR_ZERO * 1.001L, 1e-300L, 0.5L};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const long double unit = i == j ? 1.0L : 0.0L;
            for (const long double offset : offsets) {
                for (const long double sign : {1.0L, -1.0L}) {
                    matrix.m[i][j] = Float48(unit + sign * offset);
                    expectAgreement("one element moved");
                }
            }
            matrix.m[i][j] = Float48(unit);
            EXPECT_TRUE(isIdentityView(rig.translation, view));
        }
    }

    // Random matrices: every element moved by up to three tolerances.
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> spread(-3.0, 3.0);
    int identities = 0;
    for (int round = 0; round < 2000; ++round) {
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                const long double unit = i == j ? 1.0L : 0.0L;
                const bool moved = round % 3 != 0 || (i + j + round) % 4 == 0;
                matrix.m[i][j] = Float48(moved ? unit + spread(random) * STORED_NEAR_ZERO : unit);
            }
        }
        identities += withinToleranceOfIdentity(matrix) ? 1 : 0;
        expectAgreement("random");
    }
    EXPECT_GT(identities, 0); // the rounds reach both answers
    EXPECT_LT(identities, 2000);

    // The top view's matrix turned and put back: the answer follows it.
    Matrix3& top = rig.translation.viewTable[1].matrix;
    top.m[0][1] = Float48(1.0L);
    EXPECT_FALSE(isIdentityView(rig.translation, 1));
    EXPECT_FALSE(viewAllowsOutput(rig.translation, 1, false));
    top = identityMatrix();
    EXPECT_TRUE(isIdentityView(rig.translation, 1));
    EXPECT_TRUE(viewAllowsOutput(rig.translation, 1, false));
}

} // namespace
} // namespace zentrav
