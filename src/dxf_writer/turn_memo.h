#pragma once
// The cosine and sine of an angle in radians, kept for the angles a
// translation meets again: a drawing turns its texts by a few angles over
// and over, and an extended-precision cosine and sine cost far more than a
// look-up. An angle is found again only by its exact bits (-0 is not 0),
// and its cosine and sine are computed by the same calls as without the
// memo, so every value is the one those calls give.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace zentrav {

struct Turn {
    long double cosine = 1.0L;
    long double sine = 0.0L;
};

class TurnMemo {
public:
    // 256 places, found by a hash of the angle's bits and the places after
    // it; when half of them are taken the memo starts afresh, so that a
    // drawing of many angles costs one clearing for every 128 new ones.
    static constexpr int BITS = 8;
    static constexpr std::size_t PLACES = std::size_t{1} << BITS;
    static constexpr std::size_t KEPT_LIMIT = PLACES / 2;

    Turn of(long double radians) {
        const Key key = keyOf(radians);
        std::size_t place = placeOf(key);
        while (entries_[place].filled) {
            const Entry& entry = entries_[place];
            if (entry.key.significand == key.significand && entry.key.exponent == key.exponent) {
                return entry.turn;
            }
            place = (place + 1) % PLACES;
        }
        if (kept_ == KEPT_LIMIT) {
            entries_.fill(Entry{});
            kept_ = 0;
            place = placeOf(key);
        }
        Entry& entry = entries_[place];
        entry.key = key;
        entry.turn = Turn{std::cos(radians), std::sin(radians)};
        entry.filled = true;
        ++kept_;
        return entry.turn;
    }

private:
    // The 64-bit significand and the sign and exponent of an 80-bit real;
    // the padding of a long double is left out. A host whose long double is
    // a double keeps the double's bits in the significand.
    struct Key {
        std::uint64_t significand = 0;
        std::uint16_t exponent = 0;
    };
    struct Entry {
        Key key{};
        Turn turn{};
        bool filled = false;
    };

    static Key keyOf(long double value) {
        Key key;
        unsigned char bytes[sizeof(long double)];
        std::memcpy(bytes, &value, sizeof(long double));
        std::memcpy(&key.significand, bytes, sizeof(key.significand));
        if constexpr (sizeof(long double) >= 10) {
            std::memcpy(&key.exponent, bytes + 8, sizeof(key.exponent));
        }
        return key;
    }
    static std::size_t placeOf(const Key& key) {
        const std::uint64_t mixed =
            (key.significand ^ (key.significand >> 31) ^ key.exponent) * 0x9E3779B97F4A7C15ULL;
        return static_cast<std::size_t>(mixed >> (64 - BITS));
    }

    std::array<Entry, PLACES> entries_{};
    std::size_t kept_ = 0; // places taken
};

} // namespace zentrav
