/*
 * Checks readInteger and readReal, which take one field at a time from the current line of a
 * SourceText. The tables list calls in order with the result each must give; run makes those calls
 * on a fresh source and compares results, line number and what is left of the line. Two further
 * tests send seeded random fields through a single source and compare them with a reference worked
 * out from each field's text. The source holds the reading position, so calls must follow the
 * order of the fields, and a separator wrongly consumed or left behind shifts the results after
 * it. The same expectations apply at each chunk size the suite is instantiated with.
 */
#include "common/readers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// One reader call and what it must give.
struct Step {
    // Integer selects readInteger; the other kinds all call readReal and differ only in the status
    // and value they demand.
    enum class Kind { Integer, Real, EmptyReal, BadReal, BraceReal };
    Kind kind;
    // Stays 0 for the empty, bad and brace kinds, whose checks compare with a literal zero
    // instead.
    long double expected = 0.0L; // the integer or the real read
};

Step integer(int value) {
    // A 16-bit field value converts to long double and back without loss, so run can cast it to
    // int again for the comparison.
    return Step{Step::Kind::Integer, static_cast<long double>(value)};
}
Step real(long double value) {
    return Step{Step::Kind::Real, value};
}
const Step EMPTY_REAL{Step::Kind::EmptyReal};
const Step BAD_REAL{Step::Kind::BadReal};
const Step BRACE_REAL{Step::Kind::BraceReal};

struct Case {
    std::string_view name;
    std::string_view text;
    // All steps share one source, so each call starts where the one before it stopped.
    std::vector<Step> steps;
    std::string_view restOfLine; // what the line still holds after the steps
};

// The rest of the current line, read without passing its end.
std::string restOfLine(SourceText& source) {
    std::string rest;
    // Testing for the line end before each read gives an empty string on a used-up line and leaves
    // the line end itself unread.
    while (!source.eoln()) {
        rest += source.read();
    }
    return rest;
}

// The parameter is the chunk size handed to openText, so each TEST_P body runs once for each size
// in the instantiation below.
class Readers : public testing::TestWithParam<std::size_t> {
protected:
    // Plays one case from a freshly opened source, so a failing case cannot disturb the next one.
    // The position checks come after all the calls.
    void run(const Case& c) {
        SCOPED_TRACE(c.name);
        SourceText source;
        source.openText(std::string(c.text), "TEST.TRN", GetParam());
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("call " + std::to_string(i + 1));
            const Step& step = c.steps[i];
            // Integer steps are settled before the switch, because calling readReal for them as
            // well would consume a second field. The Integer label in the switch is therefore
            // never reached and only completes the list of kinds.
            if (step.kind == Step::Kind::Integer) {
                EXPECT_EQ(readInteger(source), static_cast<int>(step.expected));
                continue;
            }
            const RealField field = readReal(source);
            switch (step.kind) {
            case Step::Kind::Real:
                EXPECT_EQ(field.status, REAL_READ);
                // The expected number is rounded through Float48 as well, so the comparison can be
                // exact even for a decimal such as 100.05 that has no finite binary form.
                EXPECT_EQ(static_cast<long double>(field.value),
                          static_cast<long double>(Float48(step.expected)));
                break;
            case Step::Kind::EmptyReal:
                EXPECT_EQ(field.status, REAL_EMPTY);
                EXPECT_EQ(static_cast<long double>(field.value), 0.0L);
                break;
            case Step::Kind::BadReal:
                // Only a status above REAL_EMPTY is required, so these cases do not pin which bad
                // status a malformed field gives. The value must still be zero.
                EXPECT_GT(field.status, REAL_EMPTY);
                EXPECT_EQ(static_cast<long double>(field.value), 0.0L);
                break;
            case Step::Kind::BraceReal:
                EXPECT_EQ(field.status, REAL_BRACE);
                EXPECT_EQ(static_cast<long double>(field.value), 0.0L);
                break;
            case Step::Kind::Integer:
                break;
            }
        }
        // No reader passes the line end.
        EXPECT_EQ(source.lineNumber(), 0);
        // Comes last because it uses up the line. For "5 6" one integer call must leave exactly
        // "6": the blank is gone, the next field untouched.
        EXPECT_EQ(restOfLine(source), c.restOfLine);
    }
};

TEST_P(Readers, IntegerFields) {
    // A result of -1 stands for an empty field, a malformed one and one outside 16 bits alike. In
    // "12 , 34" the blank ends 12 and is consumed, so the comma ends an empty field and gives -1
    // before 34 is read. In "0000000000005" the first twelve characters are all zeros, so dropping
    // the thirteenth turns 5 into 0.
    const Case CASES[] = {
        {"comma separated", "12, 34", {integer(12), integer(34)}, ""},
        {"blank before the comma ends an empty field",
         "12 , 34",
         {integer(12), integer(-1), integer(34)},
         ""},
        {"brackets", "[3, 4]", {integer(3), integer(4), integer(-1)}, ""},
        {"blanks and brackets skipped before", "  [ [9]x", {integer(9)}, "x"},
        {"blank ends the field and is consumed", "5 6", {integer(5)}, "6"},
        {"last field is read whole", "1,22", {integer(1), integer(22)}, ""},
        {"every further read at the line end is empty",
         "7",
         {integer(7), integer(-1), integer(-1)},
         ""},
        {"empty line", "", {integer(-1)}, ""},
        {"signs", "-5,+6,-0", {integer(-5), integer(6), integer(0)}, ""},
        {"16-bit limits",
         "32767,-32768,32768,-32769",
         {integer(32767), integer(-32768), integer(-1), integer(-1)},
         ""},
        {"letters", "ab,7", {integer(-1), integer(7)}, ""},
        {"lone sign", "-,7", {integer(-1), integer(7)}, ""},
        {"real is not an integer", "1.5,2", {integer(-1), integer(2)}, ""},
        {"tab before an integer is kept and spoils it", "\t5,6", {integer(-1), integer(6)}, ""},
        {"twelve characters are kept", "000000000005,1", {integer(5), integer(1)}, ""},
        {"a thirteenth character is dropped", "0000000000005,1", {integer(0), integer(1)}, ""},
        {"a bracket alone at the line end is a bad field", "1, [", {integer(1), integer(-1)}, ""},
        {"the line end stops the field", "42\r\n43", {integer(42), integer(-1)}, ""},
        // Seven digits and fewer are taken at once where the buffer holds
        // eight bytes, longer ones digit by digit: both the same.
        {"runs of seven and eight digits",
         "0032767,00032767,-0032768,+000032767 1234567,99999999,7]",
         {integer(32767), integer(32767), integer(-32768), integer(32767), integer(-1),
          integer(-1), integer(7)},
         ""},
    };
    for (const Case& c : CASES) {
        run(c);
    }
}

// Random integer fields of every length from one to thirteen characters
// (signs, leading zeros, each separator) against the rule applied to the
// field's text: its first 12 characters as a decimal in 16 bits, else -1.
TEST_P(Readers, RandomIntegerFieldsOfEveryLength) {
    // A fixed seed and plain remainders, rather than a library distribution, give the same fields
    // in every run and at every chunk size, so a failure can be repeated.
    std::mt19937_64 random(20261222);
    std::vector<std::string> fields;
    std::string text;
    for (int i = 0; i < 6000; ++i) {
        std::string field;
        // The values 0 and 3 add no sign, so about half of the fields are unsigned.
        const int sign = static_cast<int>(random() % 4);
        if (sign == 1) {
            field += '-';
        } else if (sign == 2) {
            field += '+';
        }
        const int digits = 1 + static_cast<int>(random() % 13);
        const bool leadingZeros = random() % 3 == 0;
        for (int d = 0; d < digits; ++d) {
            // Leading zeros stop three digits before the end. Eight digits become five zeros and
            // three random digits, at most 999, so long fields also reach the 16-bit range and not
            // just the -1 result.
            field += static_cast<char>('0' + (leadingZeros && d < digits - 3 ? 0 : random() % 10));
        }
        fields.push_back(field);
        text += field;
        // Each field, the last included, gets exactly one separator. Two in a row could produce an
        // empty field and put the reads out of step with the list.
        text += ", ]"[random() % 3];
    }
    SourceText source;
    source.openText(text, "TEST.TRN", GetParam());
    for (const std::string& field : fields) {
        SCOPED_TRACE(field);
        // A sign counts towards the limit: a sign and thirteen digits keep only the first eleven
        // digits. At least one digit always remains, and twelve at most, so stoll neither fails
        // nor overflows.
        const std::string kept = field.substr(0, INTEGER_TOKEN_LIMIT);
        const bool hasSign = kept.front() == '-' || kept.front() == '+';
        const long long magnitude = std::stoll(kept.substr(hasSign ? 1 : 0));
        const long long number = kept.front() == '-' ? -magnitude : magnitude;
        const int expected = number < -32768 || number > 32767 ? -1 : static_cast<int>(number);
        // Stops at the first mismatch, since a reader that lost its place would make every later
        // field fail too.
        ASSERT_EQ(readInteger(source), expected);
    }
}

TEST_P(Readers, RealFields) {
    // Zeros straight after E or E- are dropped before conversion: "1.5E-05" is read as 1.5E-5,
    // while "2.5E00" shrinks to "2.5E" and is bad. Unlike the integer cases, a tab before a real
    // is skipped and a bracket spoils it. A leading plus is accepted before a digit but not before
    // the point, where a minus is. The X beyond thirty characters shows the cut: had it been kept,
    // the field would be bad.
    const Case CASES[] = {
        {"comma separated", "1.25, -3.5", {real(1.25L), real(-3.5L)}, ""},
        {"blank before the comma ends an empty field",
         "12 , 34",
         {real(12), EMPTY_REAL, real(34)},
         ""},
        {"lower-case exponent", "1.5e3", {real(1500)}, ""},
        {"exponent zeros dropped: 2.5E00 leaves 2.5E", "2.5E00,1", {BAD_REAL, real(1)}, ""},
        {"exponent with plus sign keeps its zeros", "2.5E+00", {real(2.5L)}, ""},
        {"zeros after E- dropped", "1.5E-05", {real(1.5e-5L)}, ""},
        {"all exponent zeros after E- dropped", "2.5E-00", {BAD_REAL}, ""},
        {"exponent 10 keeps its zero", "1.0E10", {real(1e10L)}, ""},
        {"zeros outside an exponent kept", "100.05", {real(100.05L)}, ""},
        {"brace in the field", "7}", {BRACE_REAL}, ""},
        {"brace after a blank", "7 }", {real(7), BRACE_REAL}, ""},
        {"brace alone", "}", {BRACE_REAL}, ""},
        {"tab before a real is skipped", "\t3.25,\t4", {real(3.25L), real(4)}, ""},
        {"tab ends a field and is consumed", "3.5\t4", {real(3.5L), real(4)}, ""},
        {"other control characters are not skipped",
         "\x0B"
         "5,6",
         {BAD_REAL, real(6)},
         ""},
        {"short forms",
         ".5,-.5,5.,5.E3,-5.,E5",
         {real(0.5L), real(-0.5L), real(5), real(5000), real(-5), real(0)},
         ""},
        {"plus sign", "+2.5,+.5", {real(2.5L), BAD_REAL}, ""},
        {"malformed",
         "abc,1.2.3,1.5E,--1,-,1E5E5",
         {BAD_REAL, BAD_REAL, BAD_REAL, BAD_REAL, BAD_REAL, BAD_REAL},
         ""},
        {"bracket is part of a real field", "[3.5]", {BAD_REAL}, ""},
        {"blanks skipped before", "   -12.75  ,3", {real(-12.75L), EMPTY_REAL, real(3)}, ""},
        {"blank ends the field and is consumed", "1 2", {real(1)}, "2"},
        {"empty line", "", {EMPTY_REAL}, ""},
        {"empty field at the line end", "1,", {real(1), EMPTY_REAL, EMPTY_REAL}, ""},
        {"the line end stops the field", "4.5\r\n9", {real(4.5L), EMPTY_REAL}, ""},
        {"thirty characters are kept", "1.0000000000000000000000000000009", {real(1)}, ""},
        {"characters beyond thirty are dropped, bad ones too",
         "1.0000000000000000000000000000X,2",
         {real(1), real(2)},
         ""},
        {"thirty digits", "123456789012345678901234567890", {real(1.2345678901234567890e29L)}, ""},
        {"too large saturates", "1E40,-1E9999", {real(1e40L), real(-1e40L)}, ""},
        {"too small becomes zero", "1E-50,-1E-9999", {real(0), real(0)}, ""},
        {"many digits", "0.1234567890123456789012345", {real(0.1234567890123456789012345L)}, ""},
        // Runs of seven and eight digits, and the bytes just below "0" and
        // just above "9" ending a number.
        {"seven and eight digits each side of the point",
         "1234567.7654321,12345678.87654321,-0000007.0000001 ",
         {real(1234567.7654321L), real(12345678.87654321L), real(-7.0000001L)},
         ""},
        {"slash and colon after the digits",
         "12/,12:,1.5/,1.5:,7",
         {BAD_REAL, BAD_REAL, BAD_REAL, BAD_REAL, real(7)},
         ""},
    };
    for (const Case& c : CASES) {
        run(c);
    }
}

// Compares with Float48::LARGEST directly, where the table above passes its expected value through
// the Float48 conversion and so could not tell which limit is stored.
TEST_P(Readers, SaturatedAndSmallValuesAreTheStoredLimits) {
    SourceText source;
    source.openText("1E40,-1E40,1E-40", "TEST.TRN", GetParam());
    EXPECT_EQ(static_cast<long double>(readReal(source).value), Float48::LARGEST);
    EXPECT_EQ(static_cast<long double>(readReal(source).value), -Float48::LARGEST);
    // Keeps the whole field because the status matters here: an underflow is a successful read of
    // zero, not an empty field.
    const RealField tiny = readReal(source);
    EXPECT_EQ(tiny.status, REAL_READ);
    EXPECT_EQ(static_cast<long double>(tiny.value), 0.0L);
}

// Mixes both readers on one source, so each must leave the position where the other can go on.
TEST_P(Readers, StatementLineReadFieldByFieldThenNextLine) {
    // A LINE statement's fields as the statement readers take them, then the
    // caller moves to the next line.
    SourceText source;
    source.openText("0, 0, 0, 1, 2.5, -3, 1, 1, 1\r\nPOINT", "TEST.TRN", GetParam());
    const long double coordinates[] = {0, 0, 0, 1, 2.5L, -3};
    for (const long double expected : coordinates) {
        const RealField field = readReal(source);
        EXPECT_EQ(field.status, REAL_READ);
        // No Float48 rounding is needed here, because 0, 1, 2.5 and -3 are exact in binary.
        EXPECT_EQ(static_cast<long double>(field.value), expected);
    }
    EXPECT_EQ(readInteger(source), 1);
    EXPECT_EQ(readInteger(source), 1);
    EXPECT_EQ(readInteger(source), 1);
    EXPECT_TRUE(source.eoln());
    // At the line end both readers report an empty field and stay there, however often they are
    // called; only skipLine moves on to "POINT".
    EXPECT_EQ(readInteger(source), -1);
    EXPECT_EQ(readReal(source).status, REAL_EMPTY);
    source.skipLine();
    EXPECT_EQ(restOfLine(source), "POINT");
}

// Every plain decimal field is stored as its long double value rounded to
// the nearest Float48: the digits over a power of ten divided in long
// double, then rounded once more. The cases are random decimals of up to
// 19 digits and, above all, decimals within a few units of the 16th digit
// of a point halfway between two Float48 values, where rounding the
// quotient to 53 bits first would decide the other way.
TEST_P(Readers, PlainDecimalsAreTheLongDoubleQuotientRoundedToFloat48) {
    std::mt19937_64 random(20261222);
    std::vector<std::string> fields;
    // Writes a number in fixed notation with the given decimals. The values below stay under 2^40
    // with at most 16 decimals, so 64 characters are ample.
    const auto decimal = [](long double number, int decimals) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*Lf", decimals, number);
        return std::string(text);
    };
    for (int i = 0; i < 4000; ++i) {
        // Random digits and a random point.
        const int digits = 1 + static_cast<int>(random() % 19);
        std::string text;
        for (int d = 0; d < digits; ++d) {
            text += static_cast<char>('0' + random() % 10);
        }
        // A point equal to the length leaves a whole number; 0 puts the point first, and a zero is
        // then set before it. The minus is added last, because the check for a leading point looks
        // at the first character. The longest result has 22 characters, below the thirty at which
        // readReal cuts.
        const std::size_t point = random() % (text.size() + 1);
        if (point < text.size()) {
            text.insert(point, ".");
        }
        if (text.front() == '.') {
            text.insert(0, "0");
        }
        if (random() % 2 == 0) {
            text.insert(0, "-");
        }
        fields.push_back(text);
    }
    for (int i = 0; i < 20000; ++i) {
        // A halfway point between two Float48 values of 2^-20 to 2^40,
        // written with 13 to 17 significant digits, then moved by a few
        // units of its last digit.
        const std::uint64_t significand = (std::uint64_t{1} << 39) | (random() >> 25);
        // Runs from -20 to 39. With a significand from 2^39 up to, but not including, 2^40, the
        // value lies between 2^-20 and 2^40.
        const int exponent = -20 + static_cast<int>(random() % 60);
        // The significand has 40 bits, so adding one half lands midway between two neighbouring
        // values of that width. The sum needs only 41 bits and ldexp just scales it, so the
        // midpoint is exact.
        const long double halfway =
            std::ldexp(static_cast<long double>(significand) + 0.5L, exponent - 39);
        const int wholeDigits = std::max(1, static_cast<int>(std::floor(std::log10(halfway))) + 1);
        // The whole digits count towards the 13 to 17 written: 1234.5 has four, which leaves 9 to
        // 13 decimals. Below 2^40 there are at most 13 whole digits, so the result does not go
        // negative.
        const int decimals = std::max(0, 13 + static_cast<int>(random() % 5) - wholeDigits);
        const long double unit = std::pow(10.0L, -decimals);
        // Gives -3 to 3 units, so the decimals fall on both sides of the midpoint, and 0 keeps the
        // decimal nearest to it.
        const int steps = static_cast<int>(random() % 7) - 3;
        fields.push_back(decimal(halfway + steps * unit, decimals));
    }
    std::string text;
    for (const std::string& field : fields) {
        // A comma alone ends each field, without a blank, so the nth read belongs to the nth entry
        // of the list.
        text += field + ",";
    }
    SourceText source;
    source.openText(text, "TEST.TRN", GetParam());
    for (const std::string& field : fields) {
        SCOPED_TRACE(field);
        // The reference: the digits without the point over 10^decimals.
        const std::size_t point = field.find('.');
        // For "-12.345" the point is at index 3 of 7 characters, giving 3 decimals; without it the
        // digits are 12345, and 12345 / 1000 is the reference.
        const int decimals =
            point == std::string::npos ? 0 : static_cast<int>(field.size() - point - 1);
        std::string digits = field;
        if (point != std::string::npos) {
            digits.erase(point, 1);
        }
        const bool negative = digits.front() == '-';
        // Nineteen digits at most stay below 10^19, which fits in 64 unsigned bits.
        const std::uint64_t mantissa = std::stoull(negative ? digits.substr(1) : digits);
        // Powers up to 10^19 are exact in a long double with a 64-bit significand, as is the
        // mantissa, so there the division is the only rounding before the one to Float48.
        long double power = 1.0L;
        for (int d = 0; d < decimals; ++d) {
            power *= 10.0L;
        }
        const long double quotient = static_cast<long double>(mantissa) / power;
        // The sign is applied after the division. A field of zeros with a minus gives -0, which
        // still compares equal to 0.
        const Float48 expected(negative ? -quotient : quotient);
        const RealField read = readReal(source);
        ASSERT_EQ(read.status, REAL_READ);
        ASSERT_EQ(static_cast<long double>(read.value), static_cast<long double>(expected));
    }
}

// Chunks of one and seven bytes make fields straddle chunk boundaries at many different places,
// while the default covers the usual size.
INSTANTIATE_TEST_SUITE_P(ChunkSizes,
                         Readers,
                         testing::Values(SourceText::DEFAULT_CHUNK, std::size_t{1}, std::size_t{7}),
                         [](const testing::TestParamInfo<std::size_t>& chunk) {
                             // Test names must be unique and made of letters, digits or
                             // underscores, so a default chunk equal to 1 or 7 would clash here.
                             return "Chunk" + std::to_string(chunk.param);
                         });

} // namespace
} // namespace zentrav
