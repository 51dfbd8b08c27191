#include "common/number_format.h"

#include "common/float48.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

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

void appendRightAligned(std::string& out, long long value, int width) {
    char buffer[24];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    const auto length = static_cast<int>(result.ptr - buffer);
    if (length < width) {
        out.append(static_cast<std::size_t>(width - length), ' ');
    }
    out.append(buffer, result.ptr);
}

} // namespace

void appendReal(std::string& out, long double value) {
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

} // namespace zentrav
