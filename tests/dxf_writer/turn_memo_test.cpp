// The memo of cosines and sines gives, for every angle, the bits the
// library's cosine and sine give: on first meeting, on meeting again, after
// another angle took its slot, and for the angles whose bits differ while
// they compare equal (-0 and 0) or compare unequal while their bits agree
// (NaN).

#include "dxf_writer/turn_memo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// The same bits in the 80 bits of an extended real (its padding left out).
bool sameBits(long double a, long double b) {
    return std::memcmp(&a, &b, std::min<std::size_t>(sizeof(long double), 10)) == 0;
}

// The library's values, each taken by a call of its own.
long double libraryCosine(long double x) {
    volatile long double in = x;
    return std::cos(static_cast<long double>(in));
}
long double librarySine(long double x) {
    volatile long double in = x;
    return std::sin(static_cast<long double>(in));
}

void expectLibraryBits(TurnMemo& memo, long double x) {
    const Turn turn = memo.of(x);
    EXPECT_TRUE(sameBits(turn.cosine, libraryCosine(x))) << static_cast<double>(x);
    EXPECT_TRUE(sameBits(turn.sine, librarySine(x))) << static_cast<double>(x);
}

TEST(TurnMemo, EdgeAnglesGiveTheLibraryBitsFirstAndAgain) {
    constexpr long double DEGREE = 0.0174532925L; // the writers' degrees-to-radians factor
    const long double EDGES[] = {
        0.0L,
        -0.0L,
        DEGREE * 90.0L,
        DEGREE * -90.0L,
        DEGREE * 180.0L,
        DEGREE * 360.0L,
        3.14159265358979323846L,
        std::nextafter(0.785398163397448309616L, 0.0L), // either side of pi/4
        std::nextafter(0.785398163397448309616L, 1.0L),
        1e-4000L,
        std::numeric_limits<long double>::denorm_min(),
        1e300L,
        -1e4000L,
        std::numeric_limits<long double>::infinity(),
        -std::numeric_limits<long double>::infinity(),
        std::numeric_limits<long double>::quiet_NaN(),
    };
    TurnMemo memo;
    for (int round = 0; round < 3; ++round) {
        for (const long double x : EDGES) {
            expectLibraryBits(memo, x);
        }
    }
    // -0 and 0 are told apart by their sign: sin(-0) is -0.
    EXPECT_TRUE(std::signbit(memo.of(-0.0L).sine));
    EXPECT_FALSE(std::signbit(memo.of(0.0L).sine));
}

TEST(TurnMemo, RandomAnglesRepeatedAndCollidingGiveTheLibraryBits) {
    // Many more angles than slots, each met several times in a random
    // order, and neighbours one unit in the last place apart, whose
    // cosines are the same or differ in the last bit.
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> degrees(-720.0, 720.0);
    std::vector<long double> angles;
    for (int i = 0; i < 400; ++i) {
        const long double x = static_cast<long double>(degrees(random)) * 0.0174532925L;
        angles.push_back(x);
        angles.push_back(std::nextafter(x, 100.0L));
    }
    for (int i = 0; i < 90; ++i) {
        angles.push_back(static_cast<long double>(i % 18) * 0.0174532925L * 20.0L); // few angles
    }
    TurnMemo memo;
    std::uniform_int_distribution<std::size_t> pick(0, angles.size() - 1);
    for (int i = 0; i < 6000; ++i) {
        expectLibraryBits(memo, angles[pick(random)]);
    }
}

} // namespace
} // namespace zentrav
