#include "common/float48.h"

#include <bit>
#include <cmath>
#include <limits>

namespace zentrav {

namespace {

static_assert(std::numeric_limits<double>::is_iec559, "a Float48 is kept in an IEEE double");

constexpr int FRACTION_BITS = 39;
constexpr int EXPONENT_BIAS = 129;
constexpr int MIN_EXPONENT = 1 - EXPONENT_BIAS;   // 2^-128
constexpr int MAX_EXPONENT = 255 - EXPONENT_BIAS; // up to 2^126 x (2 - 2^-39)
constexpr std::uint64_t TOP_BIT = std::uint64_t{1} << (FRACTION_BITS + 1);
constexpr std::uint64_t FRACTION_MASK = (std::uint64_t{1} << FRACTION_BITS) - 1;

// The IEEE double layout that holds the value.
constexpr int DOUBLE_FRACTION_BITS = 52;
constexpr int DOUBLE_BIAS = 1023;
constexpr int DOUBLE_SPARE_BITS = DOUBLE_FRACTION_BITS - FRACTION_BITS; // always zero here

// The 80-bit extended real of this host: an explicit 64-bit significand,
// then 15 exponent bits biased by 16383 and the sign.
constexpr bool EXTENDED_LAYOUT =
    std::numeric_limits<long double>::digits == 64 && sizeof(long double) == 16;

// A value taken apart: sign x significand x 2^(exponent - 63), the top bit
// of the significand set. Zeros, and magnitudes far below any Float48, have
// a significand of 0; infinities and NaN are flagged.
struct Parts {
    bool negative = false;
    bool infinite = false;
    bool notANumber = false;
    std::uint64_t significand = 0;
    int exponent = 0;
};

Parts split(long double value) {
    Parts parts;
    if constexpr (EXTENDED_LAYOUT) {
        struct Extended {
            std::uint64_t significand;
            std::uint64_t signAndExponent;
        };
        const auto raw = std::bit_cast<Extended>(value);
        const int biased = static_cast<int>(raw.signAndExponent & 0x7FFFu);
        parts.negative = (raw.signAndExponent & 0x8000u) != 0;
        if (biased == 0x7FFF) {
            parts.infinite = (raw.significand << 1) == 0;
            parts.notANumber = !parts.infinite;
        } else if (biased != 0) { // 0: zero or a denormal extended real
            parts.significand = raw.significand;
            parts.exponent = biased - 16383;
        }
    } else {
        parts.negative = std::signbit(value);
        parts.infinite = std::isinf(value);
        parts.notANumber = std::isnan(value);
        if (std::isfinite(value) && value != 0.0L) {
            int exponent = 0;
            const long double fraction = std::frexp(std::fabs(value), &exponent); // [0.5, 1)
            parts.significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
            parts.exponent = exponent - 1;
        }
    }
    return parts;
}

// The double of sign x significand x 2^(exponent - 39), significand of at
// most 40 bits, exponent in the Float48 range.
double assemble(bool negative, std::uint64_t significand, int exponent) {
    const std::uint64_t fraction = significand & FRACTION_MASK;
    const auto bits = (negative ? std::uint64_t{1} << 63 : 0) |
                      (static_cast<std::uint64_t>(exponent + DOUBLE_BIAS) << DOUBLE_FRACTION_BITS) |
                      (fraction << DOUBLE_SPARE_BITS);
    return std::bit_cast<double>(bits);
}

} // namespace

void Float48::roundOutsideCommonRange(long double value) {
    value_ = 0.0;
    Parts parts = split(value);
    const bool negative = parts.negative;
    if (parts.infinite) {
        value_ = negative ? -static_cast<double>(LARGEST) : static_cast<double>(LARGEST);
        return;
    }
    if (parts.notANumber || parts.significand == 0) {
        return; // 0, also for -0
    }
    // Keep the top 40 bits, to nearest, a tie to the even one.
    constexpr int DROPPED = 64 - (FRACTION_BITS + 1);
    constexpr std::uint64_t HALF = std::uint64_t{1} << (DROPPED - 1);
    std::uint64_t kept = parts.significand >> DROPPED;
    const std::uint64_t rest = parts.significand & ((std::uint64_t{1} << DROPPED) - 1);
    if (rest > HALF || (rest == HALF && (kept & 1u) != 0)) {
        ++kept;
    }
    if (kept == TOP_BIT) {
        kept >>= 1;
        ++parts.exponent;
    }
    if (parts.exponent < MIN_EXPONENT) {
        return;
    }
    if (parts.exponent > MAX_EXPONENT) {
        value_ = negative ? -static_cast<double>(LARGEST) : static_cast<double>(LARGEST);
        return;
    }
    value_ = assemble(negative, kept, parts.exponent);
}

std::array<std::uint8_t, 6> Float48::toBytes() const {
    std::array<char, 6> bytes{};
    writeBytes(bytes.data());
    return std::bit_cast<std::array<std::uint8_t, 6>>(bytes);
}

Float48 Float48::fromBytes(const std::array<std::uint8_t, 6>& bytes) {
    return readBytes(std::bit_cast<std::array<char, 6>>(bytes).data());
}

} // namespace zentrav
