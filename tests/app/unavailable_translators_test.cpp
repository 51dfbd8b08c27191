#include "app/unavailable_translators.h"
#include "shell/main_loop.h"
#include "shell/shell_rig.h"

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// Both directions run a whole job through the real shell: the job is set
// up, the stand-in says the translator is missing, and nothing that looks
// like a translation is left behind or announced.
TEST(UnavailableTranslators, SayTheTranslatorIsMissingAndLeaveNoTarget) {
    struct Case {
        std::vector<std::string> commandLine;
        std::string_view source;
        std::string_view notice; // its first row
    };
    const Case cases[] = {
        {{"A", "PART1", "PART1X"}, "PART1.TRN", "TARN to DXF translation is not"},
        {{"B", "PART1", "PART1X"}, "PART1.DXF", "DXF to TARN translation is not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        ShellRig rig;
        rig.files.putFile(c.source, "drawing");
        rig.terminal.script({" "});
        EXPECT_THROW(runShell(rig.shell, makeUnavailableTranslators(), c.commandLine),
                     ScriptExhausted); // stopped at the main menu
        EXPECT_EQ(rig.terminal.keysReadOn(c.notice), 1);
        EXPECT_EQ(rig.terminal.keysReadOn("Translation complete."), 0);
        EXPECT_NE(rig.wholeScreen().find("ZENTRAV offers:"), std::string::npos);
        EXPECT_EQ(rig.files.allFiles(), std::vector<std::string>{"/" + std::string(c.source)});
        EXPECT_EQ(rig.files.fileBytes(c.source), "drawing");
        EXPECT_FALSE(rig.shell.sourceText.isOpen());
        EXPECT_FALSE(rig.shell.targetText.isOpen());
        EXPECT_EQ(rig.shell.entityCount, -1);
    }
}

TEST(UnavailableTranslators, WriteTheNoticeInWhiteInWindowThree) {
    ShellRig rig;
    rig.terminal.script({" "});
    reportTranslationUnavailable(rig.shell, TARN_TO_DXF_UNAVAILABLE);
    EXPECT_EQ(rig.window3(), "TARN to DXF translation is not\navailable in this build.\n\n"
                             "Press any key to continue. . .\n\n\n\n\n\n\n");
    EXPECT_EQ(rig.colourAt(1, 14), WHITE);
    EXPECT_EQ(rig.colourAt(1, 15), WHITE);
    EXPECT_EQ(rig.colourAt(1, 17), LIGHT_RED);
    EXPECT_EQ(rig.terminal.keysRead(), 1u);
}

// A function key at the notice is one key press: its second code (F7 sends
// the code of "A") is read with it and cannot choose at the next menu.
TEST(UnavailableTranslators, AFunctionKeyAtTheNoticeIsOneKeyPress) {
    ShellRig rig;
    constexpr int SCAN_F7 = SCAN_F1 + 6;
    rig.terminal.script({extendedKey(SCAN_F7)});
    reportTranslationUnavailable(rig.shell, TARN_TO_DXF_UNAVAILABLE);
    EXPECT_EQ(rig.terminal.keysRead(), 2u);
}

} // namespace
} // namespace zentrav
