#pragma once
// The views of a TARN drawing on their way into DXF: the view table with
// each view's view-to-world matrix, the once-per-view decision whether its
// entities can keep their plane coordinates in a Release 10 entity
// coordinate system (directly or after a turn about the view's depth axis),
// the transforms for the other case, and the test whether an entity drawn in
// a view other than the top view is translated at all.

#include "common/float48.h"
#include "common/geometry.h"

#include <array>
#include <cstdint>

namespace zentrav {

struct TarnToDxfTranslation;

constexpr int MAX_VIEWS = 100; // entries 1 to 100 of the view table

// How a view's plane coordinates relate to a DXF entity coordinate system.
constexpr std::int16_t ECS_UNCLASSIFIED = 0;
constexpr std::int16_t ECS_DIRECT = 1;  // view coordinates are ECS coordinates
constexpr std::int16_t ECS_ROTATED = 2; // after a turn by ecsAngle about the view's z axis
constexpr std::int16_t ECS_UNTRANSLATABLE = -1;

struct ViewEntry {
    std::int16_t number = 0;                   // the view number used in TARN statements
    std::int16_t ecsStatus = ECS_UNCLASSIFIED; // one of the ECS_ constants
    Float48 ecsAngle;                          // radians; the in-plane turn for ECS_ROTATED
    Matrix3 matrix{}; // view to world: world = matrix x view, m[row - 1][column - 1]
};

// The table: entry 0 (never translatable, all-zero matrix) and entries 1 to
// MAX_VIEWS, of which 1 to viewCount are defined.
using ViewTable = std::array<ViewEntry, MAX_VIEWS + 1>;

// True when every element of the entry's matrix is within 0.000001 of the
// identity's.
bool isIdentityView(const TarnToDxfTranslation& translation, int viewIndex);
// True when the matrix viewToWorld applies for this index is exactly the
// identity, so that it leaves every point as it is.
bool viewLeavesPoints(const TarnToDxfTranslation& translation, int viewIndex);
// Whether an entity drawn in this view is written: the view is the top view
// (identity), or view-dependent entities of its kind are to be translated,
// or the entity has no view index (0) and the current view is the identity.
bool viewAllowsOutput(const TarnToDxfTranslation& translation,
                      int viewIndex,
                      bool translateViewDependent);
// Whether the view can be written in an entity coordinate system (status 1
// or 2). Classifies the view at its first call and keeps the result for the
// rest of the translation; every view is untranslatable for targets A to C.
bool classifyViewForEcs(TarnToDxfTranslation& translation, int viewIndex);
// Turns a point of the view's plane into world coordinates; an index of 0
// is first changed to 1 (the top view).
void viewToWorld(const TarnToDxfTranslation& translation,
                 Float48& x,
                 Float48& y,
                 Float48& z,
                 std::int16_t& viewIndex);
// The world direction angle (degrees, 0 to 360) of the view-plane direction
// given by angle (degrees).
long double mapViewAngle(const TarnToDxfTranslation& translation, int viewIndex, long double angle);

// The table position of a view number among the views defined so far in
// the pass (entries 1 to viewCount - viewsAhead), or 0.
int findView(const TarnToDxfTranslation& translation, int viewNumber);

} // namespace zentrav
