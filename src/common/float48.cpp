#include "common/float48.h"

#include <cmath>

namespace zentrav {

namespace {

constexpr int FRACTION_BITS = 39;
constexpr int EXPONENT_BIAS = 129;
constexpr long double FRACTION_SCALE = 549755813888.0L; // 2^39

// Splits a finite non-zero magnitude into the biased exponent and the 40-bit
// significand (implied 1 included), rounded to nearest.
void split(long double magnitude, int& exponent, long double& significand) {
    int binaryExponent = 0;
    const long double mantissa = std::frexp(magnitude, &binaryExponent); // [0.5, 1)
    significand = std::nearbyint(mantissa * 2.0L * FRACTION_SCALE);      // [2^39, 2^40]
    exponent = binaryExponent - 1 + EXPONENT_BIAS;
    if (significand >= 2.0L * FRACTION_SCALE) {
        significand /= 2.0L;
        ++exponent;
    }
}

} // namespace

Float48::Float48(long double value) {
    if (std::isnan(value) || value == 0.0L) {
        value_ = 0.0;
        return;
    }
    const bool negative = std::signbit(value);
    const long double magnitude = std::fabs(value);
    int exponent = 0;
    long double significand = 0.0L;
    if (std::isinf(magnitude)) {
        exponent = 256;
    } else {
        split(magnitude, exponent, significand);
    }
    if (exponent < 1) {
        value_ = 0.0;
        return;
    }
    if (exponent > 255) {
        exponent = 255;
        significand = 2.0L * FRACTION_SCALE - 1.0L;
    }
    const long double result = std::ldexp(significand, exponent - EXPONENT_BIAS - FRACTION_BITS);
    value_ = static_cast<double>(negative ? -result : result);
}

std::array<std::uint8_t, 6> Float48::toBytes() const {
    std::array<std::uint8_t, 6> bytes{};
    if (value_ == 0.0) {
        return bytes;
    }
    int exponent = 0;
    long double significand = 0.0L;
    split(std::fabs(static_cast<long double>(value_)), exponent, significand);
    auto fraction = static_cast<std::uint64_t>(significand - FRACTION_SCALE); // 39 bits
    bytes[0] = static_cast<std::uint8_t>(exponent);
    for (int i = 1; i <= 5; ++i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(fraction & 0xFFu);
        fraction >>= 8;
    }
    if (std::signbit(value_)) {
        bytes[5] = static_cast<std::uint8_t>(bytes[5] | 0x80u);
    }
    return bytes;
}

Float48 Float48::fromBytes(const std::array<std::uint8_t, 6>& bytes) {
    if (bytes[0] == 0) {
        return Float48();
    }
    std::uint64_t fraction = bytes[5] & 0x7Fu;
    for (int i = 4; i >= 1; --i) {
        fraction = (fraction << 8) | bytes[static_cast<std::size_t>(i)];
    }
    const long double significand = FRACTION_SCALE + static_cast<long double>(fraction);
    const long double magnitude =
        std::ldexp(significand, static_cast<int>(bytes[0]) - EXPONENT_BIAS - FRACTION_BITS);
    return Float48((bytes[5] & 0x80u) != 0 ? -magnitude : magnitude);
}

} // namespace zentrav
