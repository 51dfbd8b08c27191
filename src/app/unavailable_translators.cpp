/*
 * Builds two translators that translate nothing: both lambdas lead to one routine and differ just
 * in the notice they pass. That routine wraps the notice, waits for a key, and only then closes
 * the open files and removes the target.
 */
#include "app/unavailable_translators.h"

#include "shell/console.h"

namespace zentrav {

namespace {

constexpr std::size_t WINDOW_3_WIDTH = 39; // column 40 stays free: no row wraps by itself

} // namespace

void reportTranslationUnavailable(ShellState& shell, std::string_view notice) {
    Console& console = shell.console;
    selectWindow(console, 3);
    clearWindow(console);
    // The notice broken at blanks into rows of window 3.
    int row = 1;
    while (!notice.empty()) {
        std::size_t length = notice.size();
        if (length > WINDOW_3_WIDTH) {
            // The search starts at index 39, one past the row, so a word ending in column 39 still
            // fits. The 55-character TARN notice breaks at index 30, leaving 24 characters for row
            // 2.
            const std::size_t blank = notice.rfind(' ', WINDOW_3_WIDTH);
            length = blank == std::string_view::npos ? WINDOW_3_WIDTH : blank;
        }
        writeAt(console, notice.substr(0, length), WHITE, 1, row, WHITE);
        notice.remove_prefix(length);
        while (!notice.empty() && notice.front() == ' ') {
            notice.remove_prefix(1);
        }
        ++row;
    }
    writeAt(console, "Press any key to continue. . .", LIGHT_RED, 1, row + 1, WHITE);
    readKeyPress(console);

    if (shell.sourceText.isOpen()) {
        shell.sourceText.close();
    }
    if (shell.targetText.isOpen()) {
        // The name is copied first because the removal comes after the close.
        const std::string target = shell.targetText.name();
        shell.targetText.close();
        shell.files.remove(target);
    }
    shell.entityCount = -1;
}

Translators makeUnavailableTranslators() {
    Translators translators;
    translators.translateTarnToDxf = [](ShellState& shell) {
        reportTranslationUnavailable(shell, TARN_TO_DXF_UNAVAILABLE);
    };
    translators.translateDxfToTarn = [](ShellState& shell) {
        reportTranslationUnavailable(shell, DXF_TO_TARN_UNAVAILABLE);
    };
    return translators;
}

} // namespace zentrav
