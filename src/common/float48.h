#pragma once
// The real of every stored coordinate, length and angle: the 6-byte real of
// the drawing files' era, with a 39-bit fraction and an exponent range of
// 2^-128 to 2^126. Arithmetic is done in long double; a value is rounded to
// this precision when it is stored in a record, a table or a work file.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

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
    Float48(long double value) { // NOLINT: implicit by design, records store long doubles
        // The common case in registers: a magnitude from 2^-127 up to 2^126
        // stays inside the range whatever its rounding. Adding 1.5 x 2^(e +
        // 24), e the exponent of the magnitude, leaves the sum's last bit at
        // 2^(e - 39), the weight of the 40th bit of the magnitude, so the
        // addition rounds the magnitude to 40 bits, to nearest with a tie to
        // the even one; subtracting it again is exact. The exponent is taken
        // from the magnitude as a double: when that rounds up to 2^(e + 1),
        // the magnitude lies within 2^(e - 53) of it and rounds to it either
        // way.
        const long double magnitude = value < 0.0L ? -value : value;
        if (magnitude >= 0x1p-127L && magnitude < 0x1p126L) {
            const auto bits = std::bit_cast<std::uint64_t>(static_cast<double>(magnitude));
            const std::uint64_t exponent = bits >> DOUBLE_FRACTION_BITS; // biased; no sign
            const auto shifter = static_cast<long double>(std::bit_cast<double>(
                ((exponent + SHIFTER_EXPONENT) << DOUBLE_FRACTION_BITS) | SHIFTER_HALF));
            const auto rounded = static_cast<double>((magnitude + shifter) - shifter);
            value_ = value < 0.0L ? -rounded : rounded;
        } else if (magnitude == 0.0L) {
            value_ = 0.0; // -0 too
        } else {
            roundOutsideCommonRange(value);
        }
    }
    operator long double() const { return value_; } // NOLINT: implicit by design

    // The Float48 whose value is stored exactly: a double of at most 40
    // significant bits inside the range (zero included), as a reader that
    // rounded it itself hands it over. Nothing is rounded again.
    static Float48 fromExactValue(double stored) {
        Float48 result;
        result.value_ = stored;
        return result;
    }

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
    // The same six bytes as one 48-bit word, byte 0 in its low 8 bits: for
    // the work files that move many records through a buffer. Any word
    // reads as some Float48 (its top 16 bits are not looked at).
    std::uint64_t toPackedBytes() const {
        if (value_ == 0.0) {
            return 0;
        }
        const auto bits = std::bit_cast<std::uint64_t>(value_);
        const std::uint64_t biased = ((bits >> DOUBLE_FRACTION_BITS) & 0x7FFu) - EXPONENT_REBIAS;
        const std::uint64_t fraction = (bits >> PACKED_SPARE_BITS) & PACKED_FRACTION_MASK;
        return biased | fraction << 8 | (bits >> 63) << PACKED_SIGN_BIT;
    }
    static Float48 fromPackedBytes(std::uint64_t packed) {
        Float48 result;
        const std::uint64_t biased = packed & 0xFFu;
        if (biased == 0) {
            return result;
        }
        const std::uint64_t bits = ((packed >> PACKED_SIGN_BIT) & 1u) << 63 |
                                   (biased + EXPONENT_REBIAS) << DOUBLE_FRACTION_BITS |
                                   ((packed >> 8) & PACKED_FRACTION_MASK) << PACKED_SPARE_BITS;
        result.value_ = std::bit_cast<double>(bits);
        return result;
    }
    // The six bytes written from out on, and read from in: on this host's
    // byte order the word's low four bytes and its next two move as two
    // integers of their own (a word loaded whole from two smaller stores
    // would wait for both).
    void writeBytes(char* out) const {
        const std::uint64_t packed = toPackedBytes();
        if constexpr (std::endian::native == std::endian::little) {
            const auto low = static_cast<std::uint32_t>(packed);
            const auto high = static_cast<std::uint16_t>(packed >> 32);
            std::memcpy(out, &low, sizeof low);
            std::memcpy(out + sizeof low, &high, sizeof high);
        } else {
            for (std::size_t i = 0; i < 6; ++i) {
                out[i] = static_cast<char>(packed >> (8 * i));
            }
        }
    }
    static Float48 readBytes(const char* in) {
        std::uint64_t packed = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::uint32_t low = 0;
            std::uint16_t high = 0;
            std::memcpy(&low, in, sizeof low);
            std::memcpy(&high, in + sizeof low, sizeof high);
            packed = low | std::uint64_t{high} << 32;
        } else {
            for (std::size_t i = 0; i < 6; ++i) {
                packed |= std::uint64_t{static_cast<unsigned char>(in[i])} << (8 * i);
            }
        }
        return fromPackedBytes(packed);
    }

private:
    static constexpr int DOUBLE_FRACTION_BITS = 52;
    // A double's biased exponent less a Float48's (biases 1023 and 129).
    static constexpr std::uint64_t EXPONENT_REBIAS = 1023 - 129;
    // The 39 fraction bits kept, below the double's 52; the sign's place
    // in the six bytes (the top bit of byte 5).
    static constexpr int PACKED_SPARE_BITS = DOUBLE_FRACTION_BITS - 39;
    static constexpr std::uint64_t PACKED_FRACTION_MASK = (std::uint64_t{1} << 39) - 1;
    static constexpr int PACKED_SIGN_BIT = 47;
    // 1.5 x 2^(e + 24) as a double: e + 24 biased, and the bit below the
    // leading one. 24 is what the 64-bit significand of a long double holds
    // beyond the 40 bits kept.
    static constexpr std::uint64_t SHIFTER_EXPONENT =
        static_cast<std::uint64_t>(std::numeric_limits<long double>::digits - 40);
    static constexpr std::uint64_t SHIFTER_HALF = std::uint64_t{1} << (DOUBLE_FRACTION_BITS - 1);

    // Zeros, infinities and NaN, and the magnitudes at the ends of the
    // range, where rounding may saturate or vanish.
    void roundOutsideCommonRange(long double value);

    double value_ = 0.0; // already rounded; a double holds every Float48 exactly
};

// The stored value for arithmetic, where the implicit conversion would be
// ambiguous or hidden (in mixed expressions, as a function argument).
inline long double value(const Float48& number) {
    return static_cast<long double>(number);
}

} // namespace zentrav
