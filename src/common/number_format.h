#pragma once
// The one place numbers become text in both drawing formats: reals in fixed
// point with 6 decimals (a half rounds away from zero, -0.000000 keeps its
// sign), integers plain (TARN) or right-aligned in 6 (DXF), and the DXF
// group-code line.

#include <array>
#include <cstddef>
#include <string>

namespace zentrav {

// "00" to "99", for writing two digits at a time: the two digits of n at
// 2 n and 2 n + 1.
inline constexpr std::array<char, 200> DIGIT_PAIRS = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Appends value as fixed point with 6 decimals in at least 8 characters:
// the exact binary value rounded to 6 decimals, a half away from zero; a
// negative value that rounds to zero keeps its sign, zero itself (also
// -0.0) is 0.000000. At most 18 significant digits come from the value, the
// digits after them are zeros. An infinity is written as the largest
// Float48 of its sign, NaN as 0.000000.
void appendReal(std::string& out, long double value);
std::string formatReal(long double value);
// The characters appendReal appends, written from out on; returns their
// end. out must have room for REAL_TEXT_LIMIT characters.
constexpr std::size_t REAL_TEXT_LIMIT = 96;
// writeReal for a value that a double holds exactly (every stored value),
// and for any other.
char* writeStoredReal(char* out, double value);
char* writeExtendedReal(char* out, long double value);
// Inline, so that a value still in a register is told apart as a stored
// one without first passing through memory as an 80-bit real.
inline char* writeReal(char* out, long double value) {
    const auto stored = static_cast<double>(value);
    if (static_cast<long double>(stored) == value) {
        return writeStoredReal(out, stored);
    }
    return writeExtendedReal(out, value);
}
// Appends value in decimal without padding.
void appendInteger(std::string& out, long long value);
std::string formatInteger(long long value);
// Appends value right-aligned in 6 characters (DXF integer value line).
void appendDxfInteger(std::string& out, long long value);
// Appends a DXF group code right-aligned in 3 characters.
void appendDxfCode(std::string& out, int code);
// The characters of appendDxfInteger and appendDxfCode, written from out
// on (room for INTEGER_TEXT_LIMIT characters); return their end.
constexpr std::size_t INTEGER_TEXT_LIMIT = 24;
char* writeDxfInteger(char* out, long long value);
char* writeDxfCode(char* out, int code);

} // namespace zentrav
