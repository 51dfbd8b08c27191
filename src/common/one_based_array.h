#pragma once
// The fixed arrays of both directions' records, indexed from 1 as the
// drawing formats number their fields and point slots.

#include <array>
#include <cassert>
#include <cstddef>

namespace zentrav {

// A fixed array indexed from 1 to N, as the statement fields are numbered
// (x[1] is the first point's x). Index 0 and N + 1 are faults, caught by
// the assertion.
template <typename T, std::size_t N> struct OneBasedArray {
    std::array<T, N> items{};

    T& operator[](int index) {
        assert(index >= 1 && static_cast<std::size_t>(index) <= N);
        return items[static_cast<std::size_t>(index - 1)];
    }
    const T& operator[](int index) const {
        assert(index >= 1 && static_cast<std::size_t>(index) <= N);
        return items[static_cast<std::size_t>(index - 1)];
    }
    static constexpr int size() { return static_cast<int>(N); }
};

} // namespace zentrav
