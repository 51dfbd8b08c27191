#include "dxf_writer/views.h"

#include "dxf_writer/translation.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace zentrav {

namespace {

constexpr long double QUARTER_TURN = 1.5707963L; // radians, the angle of a view turned upright
constexpr long double MATCH_SCALE = 0.1L;        // elements match within 0.00001

// A matrix's bytes, a word for each element.
using MatrixWords = std::array<std::uint64_t, 9>;
static_assert(sizeof(Matrix3) == sizeof(MatrixWords));

// The identity's bytes: the matrix the top view is given.
const MatrixWords IDENTITY_WORDS = std::bit_cast<MatrixWords>(identityMatrix());

// Whether the matrix holds exactly the identity's bytes, and so exactly its
// values: every difference from the identity is then 0, within any
// tolerance. The test of a few words that answers the usual case, the top
// view's untouched matrix, without the tolerance's nine comparisons.
bool holdsIdentity(const Matrix3& matrix) {
    const MatrixWords words = std::bit_cast<MatrixWords>(matrix);
    std::uint64_t differences = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        differences |= words[i] ^ IDENTITY_WORDS[i];
    }
    return differences == 0;
}

bool isTableIndex(int viewIndex) {
    return viewIndex >= 0 && viewIndex <= MAX_VIEWS;
}

const ViewEntry& entryAt(const TarnToDxfTranslation& translation, int viewIndex) {
    return translation.viewTable[static_cast<std::size_t>(viewIndex)];
}

// All nine elements of a and b within 0.00001 of each other.
bool matricesMatch(const Matrix3& a, const Matrix3& b) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const long double difference =
                static_cast<long double>(a.m[i][j]) - static_cast<long double>(b.m[i][j]);
            if (!isNearZero(difference * MATCH_SCALE)) {
                return false;
            }
        }
    }
    return true;
}

long double determinant(const Matrix3& matrix) {
    const auto e = [&matrix](int i, int j) { return static_cast<long double>(matrix.m[i][j]); };
    return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) -
           e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
           e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

// The view's plane axes are the arbitrary axes of its own normal: the
// inverse of the matrix equals the arbitrary-axis matrix built from the
// inverse's third row.
bool isDirectView(const Matrix3& matrix) {
    Matrix3 axes = matrix;
    adjugate(axes);
    arbitraryAxes(axes);
    adjugate(axes);
    return matricesMatch(matrix, axes);
}

// The in-plane turn that makes the view's axes the arbitrary axes, or false
// when there is none. angle receives the turn tried.
bool findEcsRotation(const Matrix3& matrix, long double& angle) {
    Matrix3 inverse = matrix;
    adjugate(inverse);
    const int k =
        std::fabs(static_cast<long double>(inverse.m[2][0])) < ARBITRARY_AXIS_LIMIT &&
                std::fabs(static_cast<long double>(inverse.m[2][1])) < ARBITRARY_AXIS_LIMIT
            ? 1
            : 2; // column 2 or 3, counted from 0
    const long double along = inverse.m[0][k];
    const long double across = inverse.m[1][k];
    if (across == 0.0L) {
        // A quarter turn, in the direction the first row points.
        angle = along < 0.0L ? -QUARTER_TURN : QUARTER_TURN;
    } else {
        angle = std::atan(along / across);
        if (across < 0.0L) {
            angle += std::numbers::pi_v<long double>;
        }
    }
    const long double c = std::cos(angle);
    const long double s = std::sin(angle);
    Matrix3 turned = inverse;
    Matrix3 rotation;
    rotation.m[0][0] = c;
    rotation.m[0][1] = -s;
    rotation.m[1][0] = s;
    rotation.m[1][1] = c;
    rotation.m[2][2] = 1.0L;
    matrixMultiply(rotation, turned);
    Matrix3 axes = turned;
    arbitraryAxes(axes);
    return matricesMatch(turned, axes);
}

} // namespace

bool isIdentityView(const TarnToDxfTranslation& translation, int viewIndex) {
    if (!isTableIndex(viewIndex)) {
        return false;
    }
    const Matrix3& matrix = entryAt(translation, viewIndex).matrix;
    if (holdsIdentity(matrix)) {
        return true;
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const long double unit = i == j ? 1.0L : 0.0L;
            if (!isNearZero(static_cast<long double>(matrix.m[i][j]) - unit)) {
                return false;
            }
        }
    }
    return true;
}

bool viewLeavesPoints(const TarnToDxfTranslation& translation, int viewIndex) {
    const int index = viewIndex != 0 && isTableIndex(viewIndex) ? viewIndex : 1;
    const Matrix3& matrix = entryAt(translation, index).matrix;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (value(matrix.m[i][j]) != (i == j ? 1.0L : 0.0L)) {
                return false;
            }
        }
    }
    return true;
}

bool viewAllowsOutput(const TarnToDxfTranslation& translation,
                      int viewIndex,
                      bool translateViewDependent) {
    if (isIdentityView(translation, viewIndex) || translateViewDependent) {
        return true;
    }
    if (viewIndex != 0) {
        return false;
    }
    // An entity without a view index is drawn in the current view; the
    // current view is a view number, looked up like a statement's view (an
    // undefined one stands for view 1).
    const int currentIndex = findView(translation, translation.current.currentView);
    return isIdentityView(translation, currentIndex == 0 ? 1 : currentIndex);
}

bool classifyViewForEcs(TarnToDxfTranslation& translation, int viewIndex) {
    if (viewIndex < 1 || viewIndex > translation.viewCount) {
        return false; // entry 0, and any position outside the defined views
    }
    ViewEntry& entry = translation.viewTable[static_cast<std::size_t>(viewIndex)];
    if (entry.ecsStatus == ECS_UNTRANSLATABLE) {
        return false;
    }
    if (entry.ecsStatus == ECS_DIRECT || entry.ecsStatus == ECS_ROTATED) {
        return true;
    }
    if (translation.options.dxfVersion != 'D') {
        entry.ecsStatus = ECS_UNTRANSLATABLE; // entity coordinate systems came with Release 10
        return false;
    }
    // A mirrored (left-handed) view has no entity coordinate system: an ECS
    // is right-handed. The tests below take the adjugate for the inverse,
    // which for such a matrix is the inverse turned inside out, and would
    // accept a mirrored view with the wrong extrusion.
    if (determinant(entry.matrix) < 0.0L) {
        entry.ecsStatus = ECS_UNTRANSLATABLE;
        return false;
    }
    if (isDirectView(entry.matrix)) {
        entry.ecsStatus = ECS_DIRECT;
        entry.ecsAngle = 0.0L;
        return true;
    }
    long double angle = 0.0L;
    const bool rotated = findEcsRotation(entry.matrix, angle);
    entry.ecsAngle = angle;
    entry.ecsStatus = rotated ? ECS_ROTATED : ECS_UNTRANSLATABLE;
    return rotated;
}

void viewToWorld(const TarnToDxfTranslation& translation,
                 Float48& x,
                 Float48& y,
                 Float48& z,
                 std::int16_t& viewIndex) {
    if (viewIndex == 0) {
        viewIndex = 1;
    }
    const int index = isTableIndex(viewIndex) ? viewIndex : 1;
    transformPoint(x, y, z, entryAt(translation, index).matrix);
}

long double
mapViewAngle(const TarnToDxfTranslation& translation, int viewIndex, long double angle) {
    const long double radians = angle * RADIANS_PER_DEGREE;
    Float48 x = std::cos(radians);
    Float48 y = std::sin(radians);
    Float48 z = 0.0L;
    auto index = static_cast<std::int16_t>(viewIndex);
    viewToWorld(translation, x, y, z, index);
    Float48 direction;
    angleOfVector(x, y, 0.0L, 0.0L, direction);
    return direction;
}

int findView(const TarnToDxfTranslation& translation, int viewNumber) {
    const int defined = translation.viewCount - translation.viewsAhead;
    for (int index = 1; index <= defined && index <= MAX_VIEWS; ++index) {
        if (entryAt(translation, index).number == viewNumber) {
            return index;
        }
    }
    return 0;
}

} // namespace zentrav
