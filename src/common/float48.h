#pragma once
// The real of every stored coordinate, length and angle: the 6-byte real of
// the drawing files' era, with a 39-bit fraction and an exponent range of
// 2^-128 to 2^126. Arithmetic is done in long double; a value is rounded to
// this precision when it is stored in a record, a table or a work file.

#include <array>
#include <cstdint>

namespace zentrav {

class Float48 {
public:
    // The largest magnitude, (2 - 2^-39) x 2^126, and the smallest non-zero
    // one, 2^-128.
    static constexpr long double LARGEST = 0xFFFFFFFFFFp87L;
    static constexpr long double SMALLEST = 0x1p-128L;

    constexpr Float48() = default;
    // Rounds to the nearest Float48; too large saturates to the largest
    // Float48 of its sign, too small becomes 0; -0 becomes 0.
    Float48(long double value); // NOLINT: implicit by design, records store long doubles
    operator long double() const { return value_; } // NOLINT: implicit by design

    // Stored arithmetic: computed in long double, rounded when stored back.
    Float48& operator+=(long double other) { return *this = value_ + other; }
    Float48& operator-=(long double other) { return *this = value_ - other; }
    Float48& operator*=(long double other) { return *this = value_ * other; }
    Float48& operator/=(long double other) { return *this = value_ / other; }

    // The 6-byte encoding: byte 0 the exponent biased by 129 (0: the value 0),
    // bytes 1 to 5 the fraction, least significant first, with an implied
    // leading 1; the top bit of byte 5 is the sign.
    std::array<std::uint8_t, 6> toBytes() const;
    static Float48 fromBytes(const std::array<std::uint8_t, 6>& bytes);

private:
    double value_ = 0.0; // already rounded; a double holds every Float48 exactly
};

// The stored value for arithmetic, where the implicit conversion would be
// ambiguous or hidden (in mixed expressions, as a function argument).
inline long double value(const Float48& number) {
    return static_cast<long double>(number);
}

} // namespace zentrav
