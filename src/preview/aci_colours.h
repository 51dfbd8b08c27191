#pragma once
// The 256 colour numbers of DXF drawings (the AutoCAD Colour Index) as red,
// green and blue: 1 to 9 the named colours and two greys, 10 to 249 a wheel
// of 24 hues every 15 degrees, each in five brightnesses (255, 165, 127, 76,
// 38), full (even numbers) and pale (odd numbers: the other two components
// at half the brightness), 250 to 255 six greys. 0 (by block) and 256 (by
// layer) are no colours of their own; 7 is white on a dark screen and drawn
// black on the preview's white paper.

#include <array>
#include <cstdint>

namespace zentrav {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

namespace aci_detail {

constexpr std::array<int, 5> WHEEL_BRIGHTNESS = {255, 165, 127, 76, 38};
constexpr std::array<int, 6> GREYS = {51, 91, 132, 173, 214, 255};

// One colour of the hue wheel: hue in degrees (a multiple of 15), the
// brightness of its strongest component and that of its weakest.
constexpr Rgb wheelColour(int hue, int high, int low) {
    // Each component rises, holds or falls over the six 60-degree sectors.
    const auto component = [&](int offset) {
        const int angle = (hue + offset) % 360;
        int level = 0; // 0..60: the share of high over low
        if (angle < 60) {
            level = 60;
        } else if (angle < 120) {
            level = 120 - angle;
        } else if (angle < 240) {
            level = 0;
        } else if (angle < 300) {
            level = angle - 240;
        } else {
            level = 60;
        }
        // Cut to the unit below, as the table has it (30 is 255, 127, 0).
        return static_cast<std::uint8_t>(low + (high - low) * level / 60);
    };
    return {component(0), component(240), component(120)};
}

constexpr std::array<Rgb, 256> makeTable() {
    std::array<Rgb, 256> table{};
    table[0] = {0, 0, 0};
    table[1] = {255, 0, 0};
    table[2] = {255, 255, 0};
    table[3] = {0, 255, 0};
    table[4] = {0, 255, 255};
    table[5] = {0, 0, 255};
    table[6] = {255, 0, 255};
    table[7] = {255, 255, 255};
    table[8] = {128, 128, 128};
    table[9] = {192, 192, 192};
    for (int number = 10; number < 250; ++number) {
        const int hue = (number - 10) / 10 * 15;
        const int variant = (number - 10) % 10;
        const int high = WHEEL_BRIGHTNESS[static_cast<std::size_t>(variant / 2)];
        const int low = variant % 2 == 0 ? 0 : high / 2;
        table[static_cast<std::size_t>(number)] = wheelColour(hue, high, low);
    }
    for (std::size_t grey = 0; grey < GREYS.size(); ++grey) {
        const auto level = static_cast<std::uint8_t>(GREYS[grey]);
        table[250 + grey] = {level, level, level};
    }
    return table;
}

} // namespace aci_detail

// The colour of number 0..255, as the colour index defines it.
constexpr std::array<Rgb, 256> ACI_COLOURS = aci_detail::makeTable();

static_assert(ACI_COLOURS[10] == Rgb{255, 0, 0});
static_assert(ACI_COLOURS[11] == Rgb{255, 127, 127});
static_assert(ACI_COLOURS[13] == Rgb{165, 82, 82});
static_assert(ACI_COLOURS[21] == Rgb{255, 159, 127});
static_assert(ACI_COLOURS[30] == Rgb{255, 127, 0});
static_assert(ACI_COLOURS[50] == Rgb{255, 255, 0});
static_assert(ACI_COLOURS[170] == Rgb{0, 0, 255});

// The colour a number is drawn in on white paper: 7 (white) as black.
constexpr Rgb paperColour(int number) {
    if (number == 7 || number < 1 || number > 255) {
        return {0, 0, 0};
    }
    return ACI_COLOURS[static_cast<std::size_t>(number)];
}

} // namespace zentrav
