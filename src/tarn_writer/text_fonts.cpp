/*
 * Asks once for the font of all drawing text and turns the pressed key into a negative code kept
 * in the options. writeText in the TARN writers later passes that code as its statement's style,
 * where 10 is added back.
 */
#include "tarn_writer/text_fonts.h"

#include "shell/console.h"
#include "tarn_writer/translation.h"

#include <string>

namespace zentrav {

namespace {

constexpr int DIALOG_WINDOW = 3;
constexpr int FIRST_FONT_KEY = '1';
constexpr int LAST_FONT_KEY = '6';
constexpr int KEPT_CODE_OFFSET = 59; // the key's code minus this is the kept code
constexpr std::string_view NOTATION_NOTICE = "The target file is in 3D notation.";

} // namespace

std::int16_t textFontCodeForKey(int key, TarnVersion version) {
    if (key < FIRST_FONT_KEY || key > LAST_FONT_KEY) {
        key = FIRST_FONT_KEY;
    }
    // Key '3' (51) gives -8, written as font 2; version D gives -7, written as 3. Codes run from
    // -10 to -4, staying below -2, where the statement tail would drop the font.
    const int code = key - KEPT_CODE_OFFSET + (version == TarnVersion::D ? 1 : 0);
    return static_cast<std::int16_t>(code);
}

bool textFontChosen(const DxfImportOptions& options) {
    return options.textFontCode < 0;
}

void selectTextFont(DxfToTarnTranslation& translation) {
    Console& console = translation.shell.console;
    selectWindow(console, DIALOG_WINDOW);
    clearWindow(console);
    writeAt(console, "Select the font for all text data:", LIGHT_RED, 1, 1, LIGHT_RED);
    // Names fill rows 2 to 7; a seventh would land on the prompt's row 8.
    for (std::size_t i = 0; i < TEXT_FONT_NAMES.size(); ++i) {
        const std::string choice = std::string(" ") + static_cast<char>('1' + i) + " - ";
        writeAt(console, choice, WHITE, 1, static_cast<int>(2 + i), LIGHT_RED);
        writeText(console, TEXT_FONT_NAMES[i]);
    }
    writeAt(console, "Enter your choice (1-6): ", LIGHT_RED, 1, 8, WHITE);
    writeText(console, "[1] ");
    // A function or cursor key is one press: its second code cannot answer.
    const int key = readKeyPress(console);
    // The version must be settled beforehand, because the kept code includes its shift.
    translation.options.textFontCode = textFontCodeForKey(key, translation.options.tarnVersion);
    clearWindow(console);
    writeAt(console, NOTATION_NOTICE, LIGHT_GREY, 1, 1, WHITE);
}

} // namespace zentrav
