#pragma once
// Helpers of the tracer tests: a traced arc collected from the sink, the
// segment kinds it carries, and the view-plane points as plain numbers.

#include "curves/conic_frame.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {

struct PlanePoint {
    long double x = 0.0L;
    long double y = 0.0L;
};

// The points a tracer hands to its sink, in order.
struct TracedArc {
    std::vector<ConicPoint> points;

    ConicPointSink sink() {
        return [this](const ConicPoint& point) { points.push_back(point); };
    }

    PlanePoint at(std::size_t i) const {
        return {static_cast<long double>(points.at(i).x), static_cast<long double>(points.at(i).y)};
    }
    std::size_t segments() const { return points.empty() ? 0 : points.size() - 1; }
    // The length of segment i (from point i - 1 to point i), i from 1.
    long double segmentLength(std::size_t i) const {
        const PlanePoint from = at(i - 1);
        const PlanePoint to = at(i);
        return std::hypot(to.x - from.x, to.y - from.y);
    }

    // The start carries kind 0, the first segment 1, the following ones 2 and
    // the last 3.
    void expectSegmentKinds() const {
        ASSERT_GE(points.size(), 2U);
        EXPECT_EQ(points.front().segmentKind, CONIC_START);
        for (std::size_t i = 1; i + 1 < points.size(); ++i) {
            EXPECT_EQ(points[i].segmentKind, i == 1 ? SEGMENT_FIRST : SEGMENT_NEXT)
                << "point " << i;
        }
        EXPECT_EQ(points.back().segmentKind, SEGMENT_LAST);
    }
};

} // namespace zentrav
