#include "common/readers.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace zentrav {

namespace {

constexpr int INTEGER_MIN = -32768;
constexpr int INTEGER_MAX = 32767;

// Tab and the control characters below it: skipped before a real and dropped
// inside one.
bool isLowControl(char character) {
    return static_cast<unsigned char>(character) <= 9;
}

bool isDigit(char character) {
    return character >= '0' && character <= '9';
}

char upperCase(char character) {
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A')
                                                : character;
}

// The characters of one field kept for conversion. Real tokens grow by at
// most two characters when their short form is completed.
struct Token {
    std::array<char, REAL_TOKEN_LIMIT + 2> text{};
    int length = 0;

    void insert(int position, char character) {
        for (int i = length; i > position; --i) {
            text[static_cast<std::size_t>(i)] = text[static_cast<std::size_t>(i - 1)];
        }
        text[static_cast<std::size_t>(position)] = character;
        ++length;
    }
    char at(int position) const { return text[static_cast<std::size_t>(position)]; }
    const char* begin() const { return text.data(); }
    const char* end() const { return text.data() + length; }
};

// A decimal integer: optional sign, then one or more digits, in 16 bits.
int convertInteger(const Token& token) {
    const char* position = token.begin();
    bool negative = false;
    if (position != token.end() && (*position == '+' || *position == '-')) {
        negative = *position == '-';
        ++position;
    }
    if (position == token.end()) {
        return MISSING_INTEGER;
    }
    long value = 0; // at most 12 digits: no overflow
    for (; position != token.end(); ++position) {
        if (!isDigit(*position)) {
            return MISSING_INTEGER;
        }
        value = value * 10 + (*position - '0');
    }
    if (negative) {
        value = -value;
    }
    if (value < INTEGER_MIN || value > INTEGER_MAX) {
        return MISSING_INTEGER;
    }
    return static_cast<int>(value);
}

// Inserts the zeros that make .5, -.5, 5. and 5.E3 convertible. The position
// of the first "." counts from 1, 0 when there is none, so a token without
// "." that starts with "E" gets a "0" in front.
void completeShortForm(Token& token) {
    if (token.at(0) == '.') {
        token.insert(0, '0');
    } else if (token.length >= 2 && token.at(0) == '-' && token.at(1) == '.') {
        token.insert(1, '0');
    }
    int point = 0;
    for (int i = 0; i < token.length; ++i) {
        if (token.at(i) == '.') {
            point = i + 1;
            break;
        }
    }
    if (point == token.length || token.at(point) == 'E') {
        token.insert(point, '0');
    }
}

// Powers of ten held exactly by a long double (5^27 < 2^64).
constexpr int EXACT_POWERS = 28;
constexpr std::array<long double, EXACT_POWERS> POWERS_OF_TEN = [] {
    std::array<long double, EXACT_POWERS> powers{};
    long double power = 1.0L;
    for (long double& entry : powers) {
        entry = power;
        power *= 10.0L;
    }
    return powers;
}();

// A decimal real: optional sign, one or more digits, optionally "." and one
// or more digits, optionally "E", an optional sign and one or more digits.
// Returns false when the token does not have this form.
bool convertReal(const Token& token, long double& value) {
    const char* position = token.begin();
    const char* const end = token.end();
    bool negative = false;
    if (position != end && (*position == '+' || *position == '-')) {
        negative = *position == '-';
        ++position;
    }
    const char* const numberStart = position; // from_chars takes no "+"

    std::uint64_t mantissa = 0; // the significant digits while they fit
    int significantDigits = 0;  // digits after the leading zeros
    int decimalExponent = 0;    // value = mantissa * 10^decimalExponent
    bool exact = true;          // all digits went into mantissa
    auto takeDigit = [&](char digit, bool fraction) {
        if (significantDigits == 0 && digit == '0') {
            decimalExponent -= fraction ? 1 : 0;
            return;
        }
        if (significantDigits < 19) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(digit - '0');
            ++significantDigits;
            decimalExponent -= fraction ? 1 : 0;
        } else {
            exact = exact && digit == '0';
            decimalExponent += fraction ? 0 : 1;
        }
    };

    const char* digitsStart = position;
    for (; position != end && isDigit(*position); ++position) {
        takeDigit(*position, false);
    }
    if (position == digitsStart) {
        return false;
    }
    if (position != end && *position == '.') {
        ++position;
        digitsStart = position;
        for (; position != end && isDigit(*position); ++position) {
            takeDigit(*position, true);
        }
        if (position == digitsStart) {
            return false;
        }
    }
    int exponent = 0;
    bool exponentFits = true;
    if (position != end && *position == 'E') {
        ++position;
        bool negativeExponent = false;
        if (position != end && (*position == '+' || *position == '-')) {
            negativeExponent = *position == '-';
            ++position;
        }
        digitsStart = position;
        for (; position != end && isDigit(*position); ++position) {
            if (exponent < 100000) {
                exponent = exponent * 10 + (*position - '0');
            } else {
                exponentFits = false;
            }
        }
        if (position == digitsStart) {
            return false;
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    if (position != end) {
        return false;
    }

    const int scale = decimalExponent + exponent;
    if (mantissa == 0) {
        value = 0.0L;
    } else if (exact && exponentFits && scale > -EXACT_POWERS && scale < EXACT_POWERS) {
        // Both operands are exact, so one rounding gives the nearest long double.
        const long double digits = static_cast<long double>(mantissa);
        value = scale >= 0 ? digits * POWERS_OF_TEN[static_cast<std::size_t>(scale)]
                           : digits / POWERS_OF_TEN[static_cast<std::size_t>(-scale)];
    } else {
        const std::from_chars_result result = std::from_chars(numberStart, end, value);
        if (result.ec == std::errc::result_out_of_range) {
            // Beyond even long double: overflow saturates, underflow is 0.
            value = scale > 0 ? Float48::LARGEST : 0.0L;
        } else if (result.ec != std::errc() || result.ptr != end) {
            return false;
        }
    }
    if (negative) {
        value = -value;
    }
    return true;
}

// The reciprocals of the powers of ten 10^0 to 10^22 as doubles, each
// within half a unit of its last place (and 2^-11 of one) of the exact one.
constexpr int DOUBLE_DECIMALS = 23;
constexpr std::array<double, DOUBLE_DECIMALS> DOUBLE_TENTHS = [] {
    std::array<double, DOUBLE_DECIMALS> tenths{};
    long double power = 1.0L;
    for (double& entry : tenths) {
        entry = static_cast<double>(1.0L / power); // 10^22 is exact in a long double
        power *= 10.0L;
    }
    return tenths;
}();

// The bits of a double below the 40 significant bits a Float48 keeps.
constexpr int DROPPED_DOUBLE_BITS = 13;
constexpr std::uint64_t DROPPED_HALF = std::uint64_t{1} << (DROPPED_DOUBLE_BITS - 1);
constexpr std::uint64_t DROPPED_MASK = (std::uint64_t{1} << DROPPED_DOUBLE_BITS) - 1;
// Units of the last place of the double product within which a point
// halfway between two Float48 values leaves the product undecided.
constexpr std::uint64_t UNDECIDED_UNITS = 4;

// The Float48 of mantissa / 10^decimals (mantissa non-zero, below 2^53,
// decimals 0 to 22) without the long double, when a double product decides
// it; false otherwise. The stored value is the long double quotient rounded
// to 40 bits. mantissa times the nearest double to 10^-decimals, rounded,
// is within two units of its last place of the exact quotient (two
// roundings of half a unit, relative to a value at most twice the unit's
// weight above it). Unless the product lies within UNDECIDED_UNITS units
// of a point halfway between two Float48 values, the exact quotient, and
// with it the long double quotient (within 2^-12 of such a unit of the
// exact one), lies on the same side of every halfway point, and all three
// round to the same Float48. The rounding is then an addition of half the
// dropped weight to the bits: no tie is left, and a carry into the exponent
// is the next power of two.
bool quotientInDouble(std::uint64_t mantissa, int decimals, bool negative, Float48& result) {
    const double quotient =
        static_cast<double>(mantissa) * DOUBLE_TENTHS[static_cast<std::size_t>(decimals)];
    std::uint64_t bits = std::bit_cast<std::uint64_t>(quotient);
    if ((bits & DROPPED_MASK) - (DROPPED_HALF - UNDECIDED_UNITS) <= 2 * UNDECIDED_UNITS) {
        return false; // too near a halfway point
    }
    bits = (bits + DROPPED_HALF) & ~DROPPED_MASK;
    const double stored = std::bit_cast<double>(bits);
    result = Float48::fromExactValue(negative ? -stored : stored);
    return true;
}

// ===  Fields taken in one step from the source's buffer
//
// The common fields: a plain number (an optional sign, digits, for a real
// optionally "." and digits) between the blanks and separators the field
// readers skip and the character that ends it, all in the bytes the source
// holds. The number is converted as the readers below convert it, and the
// same characters are consumed. Anything else, and a field that reaches the
// end of the buffer, is left to the readers below: nothing is consumed.

bool isLineEnd(char character) {
    return character == '\r' || character == '\n';
}

// The answer of the readers in one step for a field they leave to the
// readers below: neither an integer's value nor a real's status.
constexpr int NOT_IN_ONE_STEP = std::numeric_limits<int>::min();

// A decimal integer of an optional sign and one to 12 characters in all,
// then ",", "]" or a blank (consumed) or the line end; NOT_IN_ONE_STEP
// otherwise. The value is returned, not stored, so that it stays in a
// register.
int readIntegerInOneStep(SourceText& source) {
    const std::string_view text = source.buffered();
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '[')) {
        ++i;
    }
    if (i == text.size()) {
        return NOT_IN_ONE_STEP;
    }
    if (isLineEnd(text[i])) {
        source.skip(i); // only blanks and "[" before the line end: no field
        return MISSING_INTEGER;
    }
    if (text[i] == ',' || text[i] == ']') {
        source.skip(i + 1);
        return MISSING_INTEGER;
    }
    const std::size_t start = i;
    const bool negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+') {
        ++i;
    }
    const std::size_t digitsStart = i;
    long value = 0;
    while (i < text.size() && isDigit(text[i]) && i - start < INTEGER_TOKEN_LIMIT) {
        value = value * 10 + (text[i] - '0');
        ++i;
    }
    if (i == digitsStart || i == text.size()) {
        return NOT_IN_ONE_STEP;
    }
    const char end = text[i];
    if (end != ',' && end != ']' && end != ' ' && !isLineEnd(end)) {
        return NOT_IN_ONE_STEP; // another character, or more than 12
    }
    source.skip(isLineEnd(end) ? i : i + 1);
    if (negative) {
        value = -value;
    }
    return value < INTEGER_MIN || value > INTEGER_MAX ? MISSING_INTEGER : static_cast<int>(value);
}

// Digits taken eight bytes at a time: the number of decimal digits that
// start at text (0 to 8), and when there are 1 to 7 their value. Each byte
// less '0' is below 10 for a digit; the first byte that is not one has its
// top bit set in the flags (a byte below '0' wraps, one above '9' carries
// into it), and no borrow or carry from a byte after it reaches it.
int takeDigitRun(const char* text, std::uint64_t& value) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, text, sizeof bytes); // the first digit in the lowest byte
    const std::uint64_t digits = bytes - 0x3030303030303030u;
    const std::uint64_t notDigits = (digits | (digits + 0x7676767676767676u)) & 0x8080808080808080u;
    const int count = notDigits == 0 ? 8 : std::countr_zero(notDigits) / 8;
    if (count == 0 || count == 8) {
        return count;
    }
    // The digits moved to the top bytes, zeros before them; then pairs,
    // fours and all eight combined.
    std::uint64_t lanes = digits << (8 * (8 - count));
    lanes = lanes * 10 + (lanes >> 8);
    constexpr std::uint64_t LOW_BYTES = 0x000000FF000000FFu;
    constexpr std::uint64_t HUNDREDS = 100 + (1000000ull << 32);
    constexpr std::uint64_t UNITS = 1 + (10000ull << 32);
    value = (((lanes & LOW_BYTES) * HUNDREDS) + (((lanes >> 16) & LOW_BYTES) * UNITS)) >> 32;
    return count;
}

constexpr std::array<std::uint64_t, 8> SMALL_POWERS_OF_TEN{1,      10,      100,       1000,
                                                           10'000, 100'000, 1'000'000, 10'000'000};

// The common short number at text[i]: 1 to 7 digits, optionally "." and 1
// to 7 digits, followed by a character that is not a digit, with eight
// bytes to spare after each run. Sets the digits' value and the decimal
// exponent and moves i to the character after the number; false, with
// nothing changed, for any other text.
bool takeShortNumber(std::string_view text,
                     std::size_t& i,
                     std::uint64_t& mantissa,
                     int& decimalExponent) {
    constexpr std::size_t RUN = 8;
    if (text.size() - i < RUN) {
        return false;
    }
    std::uint64_t whole = 0;
    const int wholeDigits = takeDigitRun(text.data() + i, whole);
    if (wholeDigits == 0 || wholeDigits == static_cast<int>(RUN)) {
        return false;
    }
    const std::size_t point = i + static_cast<std::size_t>(wholeDigits);
    if (text[point] != '.') {
        mantissa = whole;
        decimalExponent = 0;
        i = point;
        return true;
    }
    if (text.size() - (point + 1) < RUN) {
        return false;
    }
    std::uint64_t fraction = 0;
    const int fractionDigits = takeDigitRun(text.data() + point + 1, fraction);
    if (fractionDigits == 0 || fractionDigits == static_cast<int>(RUN)) {
        return false;
    }
    mantissa = whole * SMALL_POWERS_OF_TEN[static_cast<std::size_t>(fractionDigits)] + fraction;
    decimalExponent = -fractionDigits;
    i = point + 1 + static_cast<std::size_t>(fractionDigits);
    return true;
}

// A decimal real of an optional sign, digits and optionally "." and digits,
// at most 30 characters, then "," or a blank or a control character up to
// code 9 (consumed) or the line end, whose digits give an exact long double
// (see convertReal): its status, and its value into value; NOT_IN_ONE_STEP
// otherwise. The status is returned, and the field made from it and the
// value by the caller, so that both stay in registers: a field whose status
// is stored alone and read back with the padding after it (as a field is
// returned) cannot be forwarded from the store and waits for it.
int readRealInOneStep(SourceText& source, Float48& value) {
    const std::string_view text = source.buffered();
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || isLowControl(text[i]))) {
        ++i;
    }
    if (i == text.size()) {
        return NOT_IN_ONE_STEP;
    }
    if (isLineEnd(text[i])) {
        source.skip(i); // only blanks and control characters: an empty field
        return REAL_EMPTY;
    }
    if (text[i] == ',') {
        source.skip(i + 1);
        return REAL_EMPTY;
    }
    const std::size_t start = i;
    const bool negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+') {
        ++i;
    }
    std::uint64_t mantissa = 0;
    int significantDigits = 0;
    int decimalExponent = 0;
    const auto takeDigits = [&](bool fraction) {
        const std::size_t first = i;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            const char digit = text[i];
            if (significantDigits == 0 && digit == '0') {
                decimalExponent -= fraction ? 1 : 0;
            } else {
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(digit - '0');
                ++significantDigits;
                decimalExponent -= fraction ? 1 : 0;
            }
        }
        return i > first;
    };
    if (!takeShortNumber(text, i, mantissa, decimalExponent)) {
        if (!takeDigits(false) || i == text.size()) {
            return NOT_IN_ONE_STEP;
        }
        if (text[i] == '.') {
            ++i;
            if (!takeDigits(true) || i == text.size()) {
                return NOT_IN_ONE_STEP;
            }
        }
    }
    const char end = text[i];
    if (i - start > static_cast<std::size_t>(REAL_TOKEN_LIMIT) || significantDigits > 19 ||
        decimalExponent <= -EXACT_POWERS ||
        (end != ',' && end != ' ' && !isLowControl(end) && !isLineEnd(end))) {
        return NOT_IN_ONE_STEP;
    }
    source.skip(isLineEnd(end) ? i : i + 1);
    if (mantissa == 0) {
        return REAL_READ; // -0 is stored as 0
    }
    constexpr std::uint64_t EXACT_DOUBLE_LIMIT = std::uint64_t{1} << 53;
    if (mantissa < EXACT_DOUBLE_LIMIT && decimalExponent <= 0 &&
        decimalExponent > -DOUBLE_DECIMALS) {
        if (quotientInDouble(mantissa, -decimalExponent, negative, value)) {
            return REAL_READ;
        }
    }
    const long double digits = static_cast<long double>(mantissa);
    const long double quotient =
        decimalExponent >= 0 ? digits * POWERS_OF_TEN[static_cast<std::size_t>(decimalExponent)]
                             : digits / POWERS_OF_TEN[static_cast<std::size_t>(-decimalExponent)];
    value = Float48(negative ? -quotient : quotient);
    return REAL_READ;
}

} // namespace

namespace {

// The integer field character by character, for every field that
// readIntegerInOneStep leaves. Kept out of line, so that the one-step path
// before it needs no saved registers and no frame.
[[gnu::noinline]] int readIntegerByCharacters(SourceText& source) {
    char character = ' ';
    while ((character == ' ' || character == '[') && !source.eoln()) {
        character = source.read();
    }
    Token token;
    int collected = 0;
    while (character != ',' && character != ']' && character != ' ') {
        if (collected < INTEGER_TOKEN_LIMIT) {
            token.text[static_cast<std::size_t>(token.length++)] = character;
        }
        ++collected;
        if (source.eoln()) {
            break;
        }
        character = source.read();
    }
    if (collected == 0) {
        return MISSING_INTEGER;
    }
    return convertInteger(token);
}

} // namespace

int readInteger(SourceText& source) {
    const int fast = readIntegerInOneStep(source);
    if (fast != NOT_IN_ONE_STEP) {
        return fast;
    }
    return readIntegerByCharacters(source);
}

namespace {

// The real field character by character, for every field that
// readRealInOneStep leaves; out of line, as readIntegerByCharacters.
[[gnu::noinline]] RealField readRealByCharacters(SourceText& source) {
    char character = ' ';
    while ((character == ' ' || isLowControl(character)) && !source.eoln()) {
        character = source.read();
    }
    Token token;
    int collected = 0;
    bool exponentState = false; // the last kept character was "E", or "-" right after it
    while (character != ',' && character != ' ') {
        character = upperCase(character);
        const bool control = isLowControl(character);
        if (!control && !(character == '0' && exponentState)) {
            if (collected < REAL_TOKEN_LIMIT) {
                token.text[static_cast<std::size_t>(token.length++)] = character;
            }
            ++collected;
            exponentState = character == 'E' || (character == '-' && exponentState);
        }
        if (source.eoln() || control) {
            break;
        }
        character = source.read();
    }
    if (collected == 0) {
        return RealField{Float48(), REAL_EMPTY};
    }
    completeShortForm(token);
    long double value = 0.0L;
    if (convertReal(token, value)) {
        return RealField{Float48(value), REAL_READ};
    }
    for (const char kept : token) {
        if (kept == '}') {
            return RealField{Float48(), REAL_BRACE};
        }
    }
    return RealField{Float48(), REAL_BAD};
}

} // namespace

RealField readReal(SourceText& source) {
    Float48 value;
    const int status = readRealInOneStep(source, value);
    if (status != NOT_IN_ONE_STEP) {
        return RealField{value, status};
    }
    return readRealByCharacters(source);
}

namespace {

// Takes the buffered characters from text[i] on into character while keep
// holds for the last one taken, stopping before a line end; false when the
// buffer ends first.
template <typename Keep>
bool takeBufferedWhile(std::string_view text, std::size_t& i, char& character, Keep keep) {
    while (keep(character)) {
        if (i == text.size()) {
            return false;
        }
        if (isLineEnd(text[i])) {
            return true;
        }
        character = text[i++];
    }
    return true;
}

} // namespace

void skipRealField(SourceText& source) {
    // In one step when the buffer holds the field's end.
    const std::string_view text = source.buffered();
    std::size_t i = 0;
    char character = ' ';
    const bool inBuffer =
        takeBufferedWhile(text, i, character, [](char c) { return c == ' ' || isLowControl(c); }) &&
        takeBufferedWhile(text, i, character,
                          [](char c) { return c != ',' && c != ' ' && !isLowControl(c); });
    if (inBuffer) {
        source.skip(i);
        return;
    }
    // Otherwise readReal itself, its value unused.
    readReal(source);
}

} // namespace zentrav
