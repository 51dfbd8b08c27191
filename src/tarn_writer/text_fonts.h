#pragma once
// The one TARN font all text of a DXF drawing is written in: the font
// question asked at the first text-like entity, the code in which a chosen
// font is kept (negative; CTRL.VAR holds it), and the font number a TEXT
// statement carries for it in each TARN version.

#include "shell/options_file.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace zentrav {

struct DxfToTarnTranslation;

constexpr std::array<std::string_view, 6> TEXT_FONT_NAMES{"Box",  "Slant", "Bold",
                                                         "S Bold", "Bold2", "S Bold2"};

// The kept code of the font chosen with key ('1' to '6'; any other key is
// '1'): the key's code minus 59, plus 1 for version D.
std::int16_t textFontCodeForKey(int key, TarnVersion version);
// True once a font has been chosen (the code is negative).
bool textFontChosen(const DxfImportOptions& options);
// The font question in window 3; stores the chosen font's code in the
// options and leaves "The target file is in 3D notation." in the window.
void selectTextFont(DxfToTarnTranslation& translation);

} // namespace zentrav
