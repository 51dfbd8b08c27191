/*
 * Checks the six-byte real against bytes and values worked out by hand or by formula. A long
 * double enters through the constructor, where it is rounded to forty bits, held at the largest
 * magnitude or dropped to zero, and leaves as bytes, as one packed word or as a long double again.
 * The decoding functions start from the bytes instead, so each direction is checked against the
 * other. The tests keep no shared state and can run in any order.
 */
#include "common/float48.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

using Bytes = std::array<std::uint8_t, 6>;

// Returns what is left of a value once it has been stored: the constructor rounds it and the
// implicit conversion brings it back.
long double stored(long double value) {
    return Float48(value);
}

// Expected bytes worked out from the format: byte 0 = exponent + 129, bytes
// 1-5 = round((|x| / 2^exponent - 1) x 2^39), least significant byte first,
// sign in the top bit of byte 5.
//   1e-6       = 1.048576 x 2^-20: 0x6D; fraction 26704938415 = 0x06'37BD'05AF
//   123456.789 = 1.88380... x 2^16: 0x91; fraction 485874793972 = 0x71'2064'FDF4
TEST(Float48, EncodesValuesByteByByte) {
    struct Case {
        std::string_view name;
        long double value;
        Bytes bytes;
    };
    // The leading 1 of the significand is not stored, so 1.0 has only its exponent byte, 0 + 129 =
    // 0x81. For 1.5 the fraction is 0.5 x 2^39 = 2^38, which is bit 6 of byte 5, hence 0x40. The
    // largest value has exponent 126, giving 0xFF, and a fraction of 39 ones.
    const Case CASES[] = {
        {"zero", 0.0L, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"negative zero", -0.0L, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"one", 1.0L, {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"minus one", -1.0L, {0x81, 0x00, 0x00, 0x00, 0x00, 0x80}},
        {"one half", 0.5L, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"one and a half", 1.5L, {0x81, 0x00, 0x00, 0x00, 0x00, 0x40}},
        {"one millionth", 0.000001L, {0x6D, 0xAF, 0x05, 0xBD, 0x37, 0x06}},
        {"123456.789", 123456.789L, {0x91, 0xF4, 0xFD, 0x64, 0x20, 0x71}},
        {"-123456.789", -123456.789L, {0x91, 0xF4, 0xFD, 0x64, 0x20, 0xF1}},
        {"smallest", 0x1p-128L, {0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"largest", 0xFFFFFFFFFFp87L, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"too large saturates", 1e39L, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"too large negative saturates", -1e39L, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"infinity saturates",
         std::numeric_limits<long double>::infinity(),
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"too small becomes zero", 1e-39L, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"not a number becomes zero",
         std::numeric_limits<long double>::quiet_NaN(),
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        const Float48 value(c.value);
        EXPECT_EQ(value.toBytes(), c.bytes);
        // Compared with the stored value rather than c.value, because saturated, vanished and
        // not-a-number inputs do not come back as they were given.
        EXPECT_EQ(static_cast<long double>(Float48::fromBytes(c.bytes)),
                  static_cast<long double>(value));
        // The same bytes as one word, byte 0 lowest; what lies above the
        // six bytes is not read.
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < c.bytes.size(); ++i) {
            word |= std::uint64_t{c.bytes[i]} << (8 * i);
        }
        EXPECT_EQ(value.toPackedBytes(), word);
        EXPECT_EQ(static_cast<long double>(Float48::fromPackedBytes(word | 0xABCD'0000'0000'0000u)),
                  static_cast<long double>(value));
    }
}

// Every six bytes with a non-zero exponent byte are one Float48, and encode
// back to themselves: at every exponent, both signs, fractions at their
// ends and at random.
TEST(Float48, EveryEncodingDecodesAndEncodesBackToItself) {
    // A fixed seed repeats the same fractions in each run. It must not be zero, since shifts and
    // exclusive-ors of zero stay zero.
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    constexpr std::uint64_t FRACTION_MASK = (std::uint64_t{1} << 39) - 1;
    // Starts at 1 because exponent byte 0 decodes as zero whatever follows, so such bytes would
    // not encode back to themselves.
    for (std::uint64_t exponent = 1; exponent <= 0xFF; ++exponent) {
        for (int round = 0; round < 200; ++round) {
            // Round 0 takes the smallest fraction with a plus sign and round 1 the largest with a
            // minus sign. The sign follows the parity of the round.
            const std::uint64_t fraction = round == 0   ? 0
                                           : round == 1 ? FRACTION_MASK
                                                        : next() & FRACTION_MASK;
            const std::uint64_t sign = static_cast<std::uint64_t>(round & 1) << 47;
            // Exponent in bits 0-7, fraction in bits 8-46, sign in bit 47. Exponent 0x81 with
            // fraction 2^38 and no sign gives 0x4000'0000'0081, which is 1.5.
            const std::uint64_t word = exponent | fraction << 8 | sign;
            Bytes bytes{};
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                bytes[i] = static_cast<std::uint8_t>(word >> (8 * i));
            }
            const Float48 decoded = Float48::fromBytes(bytes);
            ASSERT_EQ(decoded.toBytes(), bytes) << std::hex << word;
            ASSERT_EQ(Float48::fromPackedBytes(word).toPackedBytes(), word) << std::hex << word;
            // The value the bytes stand for: sign x (1 + fraction / 2^39) x 2^(exponent - 129).
            const long double expected =
                std::ldexp(1.0L + std::ldexp(static_cast<long double>(fraction), -39),
                           static_cast<int>(exponent) - 129) *
                (sign != 0 ? -1.0L : 1.0L);
            ASSERT_EQ(static_cast<long double>(decoded), expected) << std::hex << word;
        }
    }
}

TEST(Float48, RoundsToNearestFortyBitsWithTiesToEven) {
    struct Case {
        std::string_view name;
        long double value;
        long double expected;
    };
    // Forty significant bits, the leading 1 among them, leave 39 after the binary point.
    const long double ulp = 0x1p-39L; // of values in [1, 2)
    // A tie goes to the neighbour with an even last bit: 1 + 1.5 ulp lies between 1 and 2 ulps
    // above one and goes to 2. At 2 - 0.5 ulp the fraction is all ones, so rounding clears it and
    // raises the exponent. A value just under 2^-128 must be rounded before the range is tested,
    // or it would become zero instead of the smallest.
    const Case CASES[] = {
        {"exact", 1.0L + ulp, 1.0L + ulp},
        {"below half an ulp", 1.0L + 0.49L * ulp, 1.0L},
        {"above half an ulp", 1.0L + 0.51L * ulp, 1.0L + ulp},
        {"tie to even, down", 1.0L + 0.5L * ulp, 1.0L},
        {"tie to even, up", 1.0L + 1.5L * ulp, 1.0L + 2.0L * ulp},
        {"carry into the exponent", 2.0L - 0.5L * ulp, 2.0L},
        {"negative", -(1.0L + 0.51L * ulp), -(1.0L + ulp)},
        {"just above the largest", 0xFFFFFFFFFFp87L * (1.0L + 0x1p-60L), 0xFFFFFFFFFFp87L},
        {"rounds up to the smallest", 0x1p-128L * (1.0L - 0x1p-45L), 0x1p-128L},
        {"half the smallest", 0x1p-129L, 0.0L},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stored(c.value), c.expected);
    }
}

TEST(Float48, NegativeZeroIsStoredAsZero) {
    // The sign bit is tested because -0.0 compares equal to 0.0. The second value is far below
    // 2^-128, so it vanishes and must lose its sign too.
    EXPECT_FALSE(std::signbit(stored(-0.0L)));
    EXPECT_FALSE(std::signbit(stored(-1e-45L)));
}

TEST(Float48, TypicalCoordinatesSurviveTheWorkFileRoundTrip) {
    const long double VALUES[] = {0.0L,      1.0L,        -1.0L,    0.1L,      -0.25L, 3.14159265L,
                                  100.0L,    1234.5678L,  -9876.5L, 1e-5L,     2.5e6L, 123456.789L,
                                  0.000001L, -42.424242L, 1e30L,    -7.0e-30L, 359.99L};
    // Decimals such as 0.1 are rounded when stored, so the trip through bytes is held to the kept
    // value. The last check is relative: for a magnitude of at least 2^e, half a unit is 2^(e-40).
    // For 0.0 both sides are zero, which "less or equal" accepts.
    for (const long double value : VALUES) {
        SCOPED_TRACE(static_cast<double>(value));
        const Float48 kept(value);
        const Float48 back = Float48::fromBytes(kept.toBytes());
        EXPECT_EQ(static_cast<long double>(back), static_cast<long double>(kept));
        EXPECT_EQ(back.toBytes(), kept.toBytes());
        // Forty significant bits: within half a unit in the last place.
        EXPECT_LE(std::fabs(static_cast<long double>(kept) - value), std::fabs(value) * 0x1p-40L);
    }
}

// Many byte patterns therefore mean zero, even with fraction and sign bits set, while encoding
// zero gives six zero bytes.
TEST(Float48, ExponentByteZeroDecodesAsZeroWhateverTheRest) {
    EXPECT_EQ(static_cast<long double>(Float48::fromBytes({0x00, 0xFF, 0x12, 0x34, 0x56, 0xFF})),
              0.0L);
}

TEST(Float48, StoredArithmeticRoundsTheResult) {
    Float48 value(1.0L);
    value += 0x1p-45L; // lost: below half an ulp of 1
    // Each later step starts from this rounded value: 1 x 3 = 3, 3 - 0.5 = 2.5, 2.5 / 2 = 1.25,
    // all exact in forty bits.
    EXPECT_EQ(static_cast<long double>(value), 1.0L);
    value *= 3.0L;
    value -= 0.5L;
    value /= 2.0L;
    EXPECT_EQ(static_cast<long double>(value), 1.25L);
}

} // namespace
} // namespace zentrav
