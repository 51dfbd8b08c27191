#include "common/number_format.h"

#include "common/float48.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace zentrav {

namespace {

using Wide = unsigned __int128;

constexpr int SIGNIFICANT_DIGITS = 18; // digits taken from the value; later ones are zeros
constexpr int DECIMALS = 6;
constexpr std::uint64_t DECIMAL_SCALE = 1000000; // 10^DECIMALS
// Below 2^-36 (about 1.5e-11) a magnitude rounds to 0.000000.
constexpr int NEGLIGIBLE_SHIFT = 100;

Wide powerOfTen(int exponent) {
    Wide power = 1;
    for (int i = 0; i < exponent; ++i) {
        power *= 10;
    }
    return power;
}

int digitCount(Wide value) {
    int count = 0;
    while (value != 0) {
        value /= 10;
        ++count;
    }
    return count;
}

// quotient / divisor rounded, a half away from zero (both are magnitudes).
Wide divideRounded(Wide dividend, Wide divisor) {
    const Wide quotient = dividend / divisor;
    const Wide remainder = dividend % divisor;
    return remainder >= divisor - remainder ? quotient + 1 : quotient;
}

// The digits of the magnitude times 10^6, rounded: `digits` followed by
// `zeros` zeros.
struct ScaledDigits {
    Wide digits = 0;
    int zeros = 0;
};

// magnitude = mantissa x 2^exponent, mantissa < 2^64, the whole below 2^127.
ScaledDigits scaleExactly(std::uint64_t mantissa, int exponent) {
    if (exponent >= 0) {
        // A whole number: the decimals are zeros.
        const Wide whole = static_cast<Wide>(mantissa) << exponent;
        const int count = digitCount(whole);
        if (count <= SIGNIFICANT_DIGITS) {
            return ScaledDigits{whole, DECIMALS};
        }
        const int dropped = count - SIGNIFICANT_DIGITS;
        return ScaledDigits{divideRounded(whole, powerOfTen(dropped)), dropped + DECIMALS};
    }
    const int shift = -exponent;
    if (shift > NEGLIGIBLE_SHIFT) {
        return ScaledDigits{};
    }
    const Wide scaled = static_cast<Wide>(mantissa) * DECIMAL_SCALE; // below 2^84
    const Wide denominator = static_cast<Wide>(1) << shift;
    const int count = digitCount(scaled >> shift);
    if (count <= SIGNIFICANT_DIGITS) {
        return ScaledDigits{divideRounded(scaled, denominator), 0};
    }
    const int dropped = count - SIGNIFICANT_DIGITS;
    return ScaledDigits{divideRounded(scaled, denominator * powerOfTen(dropped)), dropped};
}

// Writes the decimal digits of value so that they end at `end`; returns
// where they start.
char* writeDigits(char* end, Wide value) {
    char* position = end;
    do {
        *--position = static_cast<char>('0' + static_cast<int>(value % 10));
        value /= 10;
    } while (value != 0);
    return position;
}

char* writeRightAligned(char* out, long long value, int width) {
    if (value >= 0 && value < 1000) {
        // Group codes and most integer values: written in place.
        const int length = value < 10 ? 1 : value < 100 ? 2 : 3;
        for (int i = length; i < width; ++i) {
            *out++ = ' ';
        }
        auto rest = static_cast<int>(value);
        for (int i = length - 1; i >= 0; --i) {
            out[i] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
        return out + length;
    }
    char digits[24];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof(digits), value);
    const auto length = static_cast<int>(result.ptr - digits);
    for (int i = length; i < width; ++i) {
        *out++ = ' ';
    }
    std::memcpy(out, digits, static_cast<std::size_t>(length));
    return out + length;
}

void appendRightAligned(std::string& out, long long value, int width) {
    char buffer[INTEGER_TEXT_LIMIT];
    out.append(buffer, writeRightAligned(buffer, value, width));
}

// The 80-bit extended real of this host: an explicit 64-bit significand,
// then 15 exponent bits biased by 16383 and the sign.
constexpr bool EXTENDED_LAYOUT =
    std::numeric_limits<long double>::digits == 64 && sizeof(long double) == 16;
constexpr int EXTENDED_BIAS = 16383;
constexpr std::uint64_t SCALED_DIGITS_LIMIT = 1'000'000'000'000'000'000; // 10^18

// 10^0 to 10^19.
constexpr std::array<std::uint64_t, 20> POWERS_OF_TEN_64 = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();

// The number of decimal digits of value, at least 1: the bit length times
// log10(2) (1233 / 4096) is the number of digits or one more, which one
// comparison settles.
int decimalLength(std::uint64_t value) {
    const std::uint64_t counted = value | 1; // 0 has one digit, as 1 has
    const auto estimate = static_cast<std::size_t>((std::bit_width(counted) * 1233) >> 12);
    return static_cast<int>(estimate) + (counted >= POWERS_OF_TEN_64[estimate] ? 1 : 0);
}

// The two digits of value (below 100) at out, copied as one.
void writePair(char* out, std::uint64_t value) {
    std::memcpy(out, DIGIT_PAIRS.data() + static_cast<std::size_t>(value) * 2, 2);
}

// Writes the decimal digits of value so that they end at `end`; returns
// where they start.
char* writeDigits64(char* end, std::uint64_t value) {
    while (value >= 100) {
        const std::uint64_t rest = value / 100;
        end -= 2;
        writePair(end, value - rest * 100);
        value = rest;
    }
    if (value >= 10) {
        end -= 2;
        writePair(end, value);
    } else {
        *--end = static_cast<char>('0' + value);
    }
    return end;
}

// The common case in 64 bits: the magnitude as significand x 2^exponent
// (the significand's top bit set) whose value times 10^6, cut to a whole
// number, stays below 10^18, so that all its digits come from the value.
// The product of the significand and 10^6 is exact in 128 bits; cutting it
// at the binary point is a shift, and the bits shifted out decide the
// rounding: a half or more rounds away from zero. The value is taken apart
// as it lies in memory, its sign into negative. Returns false for every
// other value, left to the wide computation.
// The magnitude significand x 2^-shift (the significand's top bit set) in
// the common case: see scaleCommonCase.
bool scaleSignificand(std::uint64_t significand, int shift, std::uint64_t& digits) {
    // From 2^63 on (shift 0 or less) the magnitude times 10^6 is far above
    // 10^18.
    if (shift <= 0 || shift > NEGLIGIBLE_SHIFT) {
        return false;
    }
    const Wide scaled = static_cast<Wide>(significand) * DECIMAL_SCALE; // below 2^84
    const Wide whole = scaled >> shift;
    if (whole >= SCALED_DIGITS_LIMIT) {
        return false;
    }
    const Wide rest = scaled & ((static_cast<Wide>(1) << shift) - 1);
    const Wide half = static_cast<Wide>(1) << (shift - 1);
    digits = static_cast<std::uint64_t>(whole) + (rest >= half ? 1 : 0);
    return true;
}

constexpr int DOUBLE_FRACTION_BITS = 52;
constexpr int DOUBLE_BIAS = 1023;

// The scaled digits of a magnitude below 2^39 whose significand, without
// its trailing zeros, has at most 43 bits (every stored value has 40): the
// magnitude is odd x 2^-shift, so its value times 10^6 is odd x 10^6 (below
// 2^63) over 2^shift, and adding half of 2^shift before the shift rounds a
// half away from zero, all in 64 bits. A whole number is shifted up first.
// exponent is the magnitude's binary exponent, fraction the double's 52
// fraction bits; false for any other value.
bool scaleInSixtyFourBits(int exponent, std::uint64_t fraction, std::uint64_t& digits) {
    constexpr int LARGEST_EXPONENT = 38; // below 2^39: at most 12 whole digits
    constexpr std::uint64_t ODD_LIMIT = std::uint64_t{1} << 43;
    if (exponent > LARGEST_EXPONENT) {
        return false;
    }
    const std::uint64_t significand = (std::uint64_t{1} << DOUBLE_FRACTION_BITS) | fraction;
    const int trailingZeros = std::countr_zero(significand);
    std::uint64_t odd = significand >> trailingZeros;
    int shift = DOUBLE_FRACTION_BITS - exponent - trailingZeros;
    if (odd >= ODD_LIMIT || shift > 63) {
        return false;
    }
    if (shift < 0) {
        odd <<= -shift; // the whole number itself, below 2^39
        shift = 0;
    }
    const std::uint64_t scaled = odd * DECIMAL_SCALE;
    digits = (scaled + ((std::uint64_t{1} << shift) >> 1)) >> shift;
    return true;
}

// scaleCommonCase for a value that a double holds: taken apart from its
// bits as they lie in a register.
bool scaleStoredCase(double value, bool& negative, std::uint64_t& digits) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> DOUBLE_FRACTION_BITS) & 0x7FFu);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << DOUBLE_FRACTION_BITS) - 1);
    if (biased == 0 && fraction == 0) {
        negative = false; // zero, also -0.0, has no sign
        digits = 0;
        return true;
    }
    if (biased == 0 || biased == 0x7FF) {
        return false; // a denormal, an infinity, NaN
    }
    if (scaleInSixtyFourBits(biased - DOUBLE_BIAS, fraction, digits)) {
        return true;
    }
    const std::uint64_t significand = ((std::uint64_t{1} << DOUBLE_FRACTION_BITS) | fraction)
                                      << (63 - DOUBLE_FRACTION_BITS);
    return scaleSignificand(significand, DOUBLE_BIAS + 63 - biased, digits);
}

bool scaleCommonCase(long double value, bool& negative, std::uint64_t& digits) {
    if constexpr (!EXTENDED_LAYOUT) {
        return false;
    } else {
        struct Extended {
            std::uint64_t significand;
            std::uint64_t signAndExponent;
        };
        const auto raw = std::bit_cast<Extended>(value);
        negative = (raw.signAndExponent & 0x8000u) != 0;
        const int biased = static_cast<int>(raw.signAndExponent & 0x7FFFu);
        if (biased == 0 || biased == 0x7FFF || (raw.significand >> 63) == 0) {
            return false; // zero, a denormal, an infinity, NaN or an unnormal
        }
        // magnitude = significand x 2^-shift.
        return scaleSignificand(raw.significand, EXTENDED_BIAS + 63 - biased, digits);
    }
}

// Every value, by the wide computation: at most 18 digits from the value,
// zeros after them.
void appendRealExactly(std::string& out, long double value) {
    if (std::isnan(value)) {
        value = 0.0L;
    }
    const bool negative = value < 0.0L; // -0.0 is zero and gets no sign
    long double magnitude = std::fabs(value);
    if (magnitude > Float48::LARGEST) {
        magnitude = Float48::LARGEST;
    }
    ScaledDigits scaled;
    if (magnitude != 0.0L) {
        int exponent = 0;
        const long double fraction = std::frexp(magnitude, &exponent); // [0.5, 1)
        const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
        scaled = scaleExactly(mantissa, exponent - 64);
    }

    // The digits of the scaled value with at least 7 digits, so that one
    // stands before the point: at most 39 digits and 45 zeros.
    char buffer[96];
    char* const end = buffer + sizeof(buffer);
    char* zerosStart = end - scaled.zeros;
    std::fill(zerosStart, end, '0');
    char* start = writeDigits(zerosStart, scaled.digits);
    while (end - start < DECIMALS + 1) {
        *--start = '0';
    }
    if (negative) {
        *--start = '-';
    }
    char* const point = end - DECIMALS;
    out.append(start, point);
    out.push_back('.');
    out.append(point, end);
}

// The digits of the value times 10^6, written as the whole part, the point
// and six decimals.
char* writeScaledDigits(char* out, bool negative, std::uint64_t digits) {
    if (negative) {
        *out++ = '-';
    }
    const std::uint64_t whole = digits / DECIMAL_SCALE;
    char* const point = out + decimalLength(whole);
    writeDigits64(point, whole);
    *point = '.';
    const std::uint64_t decimals = digits - whole * DECIMAL_SCALE;
    writePair(point + 1, decimals / 10'000);
    writePair(point + 3, decimals / 100 % 100);
    writePair(point + 5, decimals % 100);
    return point + 1 + DECIMALS;
}

// Every value the common cases leave, through the wide computation.
char* writeRealExactly(char* out, long double value) {
    std::string text;
    appendRealExactly(text, value);
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

} // namespace

char* writeStoredReal(char* out, double value) {
    bool negative = false;
    std::uint64_t digits = 0;
    if (scaleStoredCase(value, negative, digits)) {
        return writeScaledDigits(out, negative, digits);
    }
    return writeRealExactly(out, value);
}

char* writeExtendedReal(char* out, long double value) {
    bool negative = false;
    std::uint64_t digits = 0;
    if (scaleCommonCase(value, negative, digits)) {
        return writeScaledDigits(out, negative, digits);
    }
    return writeRealExactly(out, value);
}

void appendReal(std::string& out, long double value) {
    char text[REAL_TEXT_LIMIT];
    out.append(text, writeReal(text, value));
}
std::string formatReal(long double value) {
    std::string text;
    appendReal(text, value);
    return text;
}

void appendInteger(std::string& out, long long value) {
    appendRightAligned(out, value, 0);
}

std::string formatInteger(long long value) {
    std::string text;
    appendInteger(text, value);
    return text;
}

void appendDxfInteger(std::string& out, long long value) {
    appendRightAligned(out, value, 6);
}

void appendDxfCode(std::string& out, int code) {
    appendRightAligned(out, code, 3);
}

char* writeDxfInteger(char* out, long long value) {
    return writeRightAligned(out, value, 6);
}

char* writeDxfCode(char* out, int code) {
    return writeRightAligned(out, code, 3);
}

} // namespace zentrav
