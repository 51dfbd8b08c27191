#include "common/float48.h"
#include "common/number_format.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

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
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatReal(c.value), c.text);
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
