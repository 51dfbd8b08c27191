#include "common/float48.h"
#include "common/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

TEST(NumberFormat, RealsInFixedPointWithSixDecimals) {
    struct Case {
        std::string_view name;
        long double value;
        std::string_view text;
    };
    const Case CASES[] = {
        {"zero", 0.0L, "0.000000"},
        {"negative zero has no sign", -0.0L, "0.000000"},
        {"stored negative zero", Float48(-0.0L), "0.000000"},
        {"negative quarter", -0.25L, "-0.250000"},
        {"1234.5", 1234.5L, "1234.500000"},
        {"negative rounding to zero keeps its sign", -0.0000001L, "-0.000000"},
        {"stored negative rounding to zero", Float48(-0.0000001L), "-0.000000"},
        {"tiny positive", 1e-30L, "0.000000"},
        {"one and a half", 1.5L, "1.500000"},
        {"negative", -12.25L, "-12.250000"},
        {"ten", 10.0L, "10.000000"},
        {"exact half rounds away from zero", 1.0L / 128, "0.007813"},
        {"exact half, negative", -1.0L / 128, "-0.007813"},
        {"exact half, 3/128", 3.0L / 128, "0.023438"},
        {"just below an exact half", std::nextafter(1.0L / 128, 0.0L), "0.007812"},
        {"rounding carries", 9.9999999L, "10.000000"},
        {"rounding carries below one", 0.9999996L, "1.000000"},
        {"one millionth", 0.000001L, "0.000001"},
        {"stored one millionth", Float48(0.000001L), "0.000001"},
        {"stored 123456.789", Float48(123456.789L), "123456.789000"},
        {"stored 0.93", Float48(0.93L), "0.930000"},
        {"large whole number", 1e15L, "1000000000000000.000000"},
        // Beyond 18 significant digits the digits are zeros.
        {"18 digits of a whole number, rounded up", 0x1p60L, "1152921504606846980.000000"},
        {"18 digits, rounded down", 0x1p70L, "1180591620717411300000.000000"},
        {"18 digits of 13 whole digits and decimals", 0x1p40L + 0x1p-7L, "1099511627776.007810"},
        {"largest stored", Float48::LARGEST, "170141183460314489000000000000000000000.000000"},
        {"infinity is the largest stored", std::numeric_limits<long double>::infinity(),
         "170141183460314489000000000000000000000.000000"},
        {"negative infinity", -std::numeric_limits<long double>::infinity(),
         "-170141183460314489000000000000000000000.000000"},
        {"not a number", std::numeric_limits<long double>::quiet_NaN(), "0.000000"},
        // Values a double holds exactly, and ones it does not, either side
        // of a rounding: 2^-21 = 0.000000476..., 3 x 2^-22 = 0.000000715...
        {"2^-21 rounds down", 0x1p-21L, "0.000000"},
        {"3 x 2^-22 rounds up", 0x3p-22L, "0.000001"},
        {"negative 2^-21 keeps its sign", -0x1p-21L, "-0.000000"},
        {"the smallest denormal double", 0x1p-1074L, "0.000000"},
        {"the smallest denormal double, negative", -0x1p-1074L, "-0.000000"},
        {"a bit below what a double holds", 1.0L + 0x1p-60L, "1.000000"},
        {"just below a half beyond a double", 0.0000015L - 0x1p-80L, "0.000001"},
        // 4611686018427387905: its 19th digit, 5, rounds the 18th up.
        {"2^62 and a bit beyond a double", 0x1p62L + 1.0L, "4611686018427387910.000000"},
        {"smallest stored", Float48::SMALLEST, "0.000000"},
        {"smallest stored, negative", -Float48::SMALLEST, "-0.000000"},
        {"largest stored, negative", -Float48::LARGEST,
         "-170141183460314489000000000000000000000.000000"},
        // Rounding that carries into a new whole digit, either side of
        // eight whole digits.
        {"9.9999995 carries", 9.9999995L, "10.000000"},
        {"carries into eight whole digits", 9999999.9999996L, "10000000.000000"},
        {"carries into nine whole digits", 99999999.9999996L, "100000000.000000"},
        {"eight whole digits", 12345678.25L, "12345678.250000"},
        {"nine whole digits", 123456789.25L, "123456789.250000"},
        {"twelve whole digits", -987654321012.5L, "-987654321012.500000"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatReal(c.value), c.text);
    }
}

// The text of a double by the exact rule, without the formatter: its value
// times 10^6 in 128 bits, rounded a half away from zero, then the whole part
// and six decimals by the standard conversions. For magnitudes below 2^39,
// whose scaled digits all come from the value.
std::string exactText(double value) {
    using Wide = unsigned __int128;
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    exponent -= 53; // the magnitude is mantissa x 2^exponent
    const Wide scaled = static_cast<Wide>(mantissa) * 1000000;
    std::uint64_t digits = 0;
    if (exponent >= 0) {
        digits = static_cast<std::uint64_t>(scaled << exponent);
    } else if (-exponent < 100) {
        const int shift = -exponent;
        const Wide whole = scaled >> shift;
        const Wide rest = scaled - (whole << shift);
        digits = static_cast<std::uint64_t>(whole) + (2 * rest >= (Wide{1} << shift) ? 1 : 0);
    }
    char whole[24];
    const char* const wholeEnd =
        std::to_chars(whole, whole + sizeof whole, digits / 1000000).ptr;
    std::string decimals = std::to_string(digits % 1000000);
    decimals.insert(0, 6 - decimals.size(), '0');
    return std::string(value < 0.0 ? "-" : "") + std::string(static_cast<const char*>(whole), wholeEnd) + "." + decimals;
}

TEST(NumberFormat, StoredRealsAreTheExactValueRoundedToSixDecimals) {
    std::mt19937_64 random(20261222);
    std::vector<double> values = {
        0.0078125,  -0.0078125, 0.0234375, 9.9999995,   -9.9999995,  0.0000005,  0.0000015,
        99.9999995, 999999.9999995,        9999999.9999995,          99999999.9999995,
        99999999.0, 100000000.0,           0x1p38,      -0x1p38,     0x1p-20,    -0x1p-21,
        1.0,        -1.0,       0.5,       12345678.0,  -0.000001,   549755813887.99994,
    };
    for (int i = 0; i < 200000; ++i) {
        // Random bits of every magnitude from 2^-40 to 2^38, and random
        // decimals of 1 to 12 whole digits (halfway points among them).
        const int kind = static_cast<int>(random() % 3);
        double value = 0.0;
        if (kind == 0) {
            value = std::ldexp(static_cast<double>(random() >> 11), -53 - 40 +
                                                                    static_cast<int>(random() % 79));
        } else if (kind == 1) {
            const auto scale = static_cast<double>(std::uint64_t{1} << (random() % 40));
            value = static_cast<double>(random() % 1000000000000) / scale;
        } else {
            value = static_cast<double>(random() % 1000000000000) + (random() % 128) / 128.0;
        }
        values.push_back(random() % 2 == 0 ? -value : value);
    }
    for (const double value : values) {
        SCOPED_TRACE(value);
        const std::string expected = exactText(value);
        char text[REAL_TEXT_LIMIT];
        const char* const end = writeStoredReal(text, value);
        ASSERT_EQ(std::string(static_cast<const char*>(text), end), expected);
        ASSERT_EQ(formatReal(value), expected);
    }
}

// Every six decimals after whole parts of each length from one to twelve
// digits (the two words of at most eight, and the digits written one pair
// at a time beyond), both signs, against the exact rule: the decimals of
// whole + n / 10^6 as a double, n = 0 to 999999, the double's own value
// rounded (so halfway points and carries into the next whole number come
// up). A canary after the room shows that nothing is written beyond it.
TEST(NumberFormat, EverySixDecimalsAfterWholePartsOfEveryLength) {
    const double WHOLES[] = {0.0,        7.0,         10.0,         99.0,          4096.0,
                             9999999.0,  12345678.0,  99999999.0,   100000000.0,   123456789.0,
                             9876543210.0, 99999999999.0, 549755813887.0};
    for (const double whole : WHOLES) {
        SCOPED_TRACE(whole);
        for (int n = 0; n < 1000000; n += whole < 100000000.0 ? 1 : 7) {
            const double value = whole + n / 1e6;
            for (const double number : {value, -value}) {
                char text[REAL_TEXT_LIMIT + 1];
                text[REAL_TEXT_LIMIT] = '#';
                const char* const end = writeStoredReal(text, number);
                ASSERT_EQ(std::string(static_cast<const char*>(text), end), exactText(number));
                ASSERT_EQ(text[REAL_TEXT_LIMIT], '#');
            }
        }
    }
}

// Values of every count of significant bits, 1 to 53, at every binary
// exponent from 2^-40 to 2^39, both signs, against the exact rule: an odd
// number of those bits times a power of two. Stored values (at most 40
// bits), whole numbers, halfway points (an odd number of 128ths) and the
// counts on either side of 43 bits, the shift of 63 and the exponent 39.
TEST(NumberFormat, ValuesOfEverySignificantBitCountAndExponent) {
    std::mt19937_64 random(20261223);
    for (int exponent = -40; exponent <= 39; ++exponent) {
        for (int bitCount = 1; bitCount <= 53; ++bitCount) {
            for (int trial = 0; trial < 40; ++trial) {
                const std::uint64_t top = std::uint64_t{1} << (bitCount - 1);
                const std::uint64_t odd = top | (random() & (top - 1)) | 1;
                const double value = std::ldexp(static_cast<double>(odd), exponent - (bitCount - 1));
                if (value >= 1e12) {
                    continue; // 19 digits and more: the later ones are zeros
                }
                const double number = trial % 2 == 0 ? value : -value;
                SCOPED_TRACE(number);
                char text[REAL_TEXT_LIMIT];
                const char* const end = writeStoredReal(text, number);
                ASSERT_EQ(std::string(static_cast<const char*>(text), end), exactText(number));
            }
        }
    }
}

TEST(NumberFormat, AppendsToTheLineBeingBuilt) {
    std::string line = "LINE    ";
    appendReal(line, 1.0L);
    line += ", ";
    appendReal(line, -3.0L);
    line += ", ";
    appendInteger(line, 12);
    EXPECT_EQ(line, "LINE    1.000000, -3.000000, 12");
}

TEST(NumberFormat, TarnIntegersArePlain) {
    struct Case {
        long long value;
        std::string_view text;
    };
    const Case CASES[] = {{0, "0"},         {7, "7"},           {-5, "-5"},
                          {32767, "32767"}, {-32768, "-32768"}, {1234567, "1234567"}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(formatInteger(c.value), c.text);
    }
}

TEST(NumberFormat, DxfIntegersRightAlignedInSix) {
    struct Case {
        long long value;
        std::string_view text;
    };
    const Case CASES[] = {
        {64, "    64"},     {257, "   257"},   {0, "     0"},        {-1, "    -1"},
        {-32768, "-32768"}, {32767, " 32767"}, {1234567, "1234567"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.value);
        std::string line = "x";
        appendDxfInteger(line, c.value);
        EXPECT_EQ(line, "x" + std::string(c.text));
    }
}

TEST(NumberFormat, DxfGroupCodesRightAlignedInThree) {
    struct Case {
        int code;
        std::string_view text;
    };
    const Case CASES[] = {
        {0, "  0"}, {8, "  8"}, {10, " 10"}, {62, " 62"}, {210, "210"}, {1001, "1001"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.code);
        std::string line;
        appendDxfCode(line, c.code);
        EXPECT_EQ(line, c.text);
    }
}

} // namespace
} // namespace zentrav
