// The text font of a DXF-to-TARN translation: the code kept for each
// choice key in each TARN version, the font question on the screen (texts,
// colours, the notice it leaves), the answers it takes, and the font number
// the TEXT statements then carry.

#include "support/dialog_screens.h"
#include "support/scripted_terminal.h"
#include "tarn_writer/tarn_writers.h"
#include "tarn_writer/text_fonts.h"
#include "tarn_writer_rig.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// Follows a font choice from key press to written file. The key and the TARN version together give
// a negative code, which selectTextFont leaves in the translation's options; writeText later puts
// a number ten higher into the statement, so a kept -9 is written as 1. The first two tests call
// the code functions alone, while the others play scripted keys to a FontRig and read back its
// options, screen or files. The version has to be set before the question is asked, and the
// question answered before the text is written.
TEST(TextFontCode, KeptCodeForEachKeyAndVersion) {
    struct Case {
        int key;
        std::int16_t versionsAbc;
        std::int16_t versionD;
    };
    // For digits 1 to 6 the code is the digit less 11 in versions A to C and less 10 in D: '4'
    // gives -7 and -6. Any other key here counts as '1', including the number 0, which is a
    // different key from the character '0'.
    const Case cases[] = {
        {'1', -10, -9},       {'2', -9, -8},         {'3', -8, -7},  {'4', -7, -6},
        {'5', -6, -5},        {'6', -5, -4},         {'7', -10, -9}, {'0', -10, -9},
        {KEY_ENTER, -10, -9}, {KEY_ESCAPE, -10, -9}, {0, -10, -9},   {'A', -10, -9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(textFontCodeForKey(c.key, TarnVersion::A), c.versionsAbc);
        EXPECT_EQ(textFontCodeForKey(c.key, TarnVersion::B), c.versionsAbc);
        EXPECT_EQ(textFontCodeForKey(c.key, TarnVersion::C), c.versionsAbc);
        EXPECT_EQ(textFontCodeForKey(c.key, TarnVersion::D), c.versionD);
    }
}

TEST(TextFontCode, ChosenOnceNegative) {
    // The sign alone marks a choice, so 0 is tested as the boundary beside the starting value.
    DxfImportOptions options;
    EXPECT_FALSE(textFontChosen(options)); // 1 at the start of a translation
    options.textFontCode = 0;
    EXPECT_FALSE(textFontChosen(options));
    options.textFontCode = -10;
    EXPECT_TRUE(textFontChosen(options));
    options.textFontCode = -4;
    EXPECT_TRUE(textFontChosen(options));
}

// Members are initialised in the order they are declared and each initialiser names an earlier
// one, so this order must stay.
struct FontRig {
    KeyScreensTerminal terminal;
    MemoryFiles files;
    Console console{.terminal = terminal};
    ShellState shell{.console = console, .files = files};
    DxfToTarnTranslation translation{.shell = shell};

    std::string window3Now() {
        refreshScreen(console);
        return window3Of(terminal.screen());
    }
};

TEST(FontQuestion, ShowsTheChoicesAndLeavesTheNotice) {
    FontRig rig;
    selectWindow(rig.console, 3);
    // Two old lines, there to be cleared: neither may show in the question or beside the notice
    // checked below.
    writeAt(rig.console, "Executing: ENTITIES", LIGHT_GREY, 1, 1, WHITE);
    writeAt(rig.console, "Entity count:    12", LIGHT_CYAN, 1, 10, WHITE);
    rig.terminal.script({"3"});
    selectTextFont(rig.translation);

    ASSERT_EQ(rig.terminal.screens.size(), 1U);
    const Screen& asked = rig.terminal.screens.front();
    EXPECT_EQ(window3Of(asked), window3({"Select the font for all text data:", " 1 - Box",
                                         " 2 - Slant", " 3 - Bold", " 4 - S Bold", " 5 - Bold2",
                                         " 6 - S Bold2", "Enter your choice (1-6): [1]"}));
    // Screen row = window row + 13.
    struct Colour {
        int column;
        int row;
        std::uint8_t colour;
    };
    // The columns pick out first and last characters. In row 2, " 1 - Box", columns 2 and 4 are
    // the digit and dash, 6 and 8 the ends of the name; in row 8, column 24 is the colon and 26 to
    // 28 are "[1]".
    const Colour colours[] = {
        {1, 1, LIGHT_RED},  {34, 1, LIGHT_RED}, {2, 2, WHITE},      {4, 2, WHITE},
        {6, 2, LIGHT_RED},  {8, 2, LIGHT_RED},  {2, 7, WHITE},      {6, 7, LIGHT_RED},
        {12, 7, LIGHT_RED}, {1, 8, LIGHT_RED},  {24, 8, LIGHT_RED}, {26, 8, WHITE},
        {27, 8, WHITE},     {28, 8, WHITE},
    };
    for (const Colour& c : colours) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << ", row " << c.row);
        EXPECT_EQ(asked.at(c.column, c.row + 13).colour, c.colour);
    }

    EXPECT_EQ(rig.translation.options.textFontCode, -7); // "Bold" for version D
    EXPECT_EQ(rig.window3Now(), window3({"The target file is in 3D notation."}));
    refreshScreen(rig.console);
    // Heading and notice are both 34 characters long, so these are the same two cells that were
    // light red during the question.
    EXPECT_EQ(rig.terminal.colour(1, 14), LIGHT_GREY);
    EXPECT_EQ(rig.terminal.colour(34, 14), LIGHT_GREY);
}

TEST(FontQuestion, AnswersAndTheFontWritten) {
    struct Case {
        std::string_view name;
        TarnVersion version;
        ScriptStep key;
        std::int16_t kept;
        std::string_view written; // the TEXT statement's tail
    };
    const Case cases[] = {
        {"Enter, version D: Box", TarnVersion::D, KEY_ENTER, -9, ", 1, 0, 0"},
        {"7, version D: Box", TarnVersion::D, "7", -9, ", 1, 0, 0"},
        {"7, version C: Box", TarnVersion::C, "7", -10, ", 0, 0, 0"},
        {"Esc, version A: Box", TarnVersion::A, KEY_ESCAPE, -10, ", 0, 0, 0"},
        {"6, version D", TarnVersion::D, "6", -4, ", 6, 0, 0"},
        {"6, version B", TarnVersion::B, "6", -5, ", 5, 0, 0"},
        {"2, version C", TarnVersion::C, "2", -9, ", 1, 0, 0"},
        {"F1, version D: Box", TarnVersion::D, extendedKey(SCAN_F1), -9, ", 1, 0, 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontRig rig;
        rig.translation.options.tarnVersion = c.version;
        rig.terminal.script(c.key);
        selectTextFont(rig.translation);
        // One press must settle the question even when it is no listed choice, such as "7" or F1.
        EXPECT_EQ(rig.terminal.keysLeft(), 0U);
        EXPECT_EQ(rig.translation.options.textFontCode, c.kept);

        rig.shell.targetText.open(rig.files.create("OUT.TRN"), "OUT.TRN");
        DxfEntityRecord text;
        text.entityKind = KIND_TEXT;
        text.colour = 7;
        text.level = 1;
        text.textValue = "A";
        text.group40 = 1;
        text.group41 = 1;
        writeText(rig.translation, text, 0);
        rig.shell.targetText.close();
        EXPECT_EQ(rig.files.fileBytes("OUT.TRN").value_or(""),
                  crlf("TEXT    0.000000, 0.000000, `A\n"
                       "`, 0.000000, 1.000000, 0.930000, 1, 15, 1" +
                       std::string(c.written) + "\n"));
    }
}

// A function or cursor key answers once: its second code (here that of
// "2", sent by Alt-M) is not taken as the answer of anything after it.
TEST(FontQuestion, AFunctionKeyIsOnePress) {
    FontRig rig;
    rig.terminal.script({extendedKey('2'), "5"});
    selectTextFont(rig.translation);
    // Had the second code been read as "2", version D would have kept -8; had "5" been taken, -5.
    EXPECT_EQ(rig.translation.options.textFontCode, -9); // Box, not Slant
    EXPECT_EQ(rig.terminal.keysLeft(), 1U);              // "5" still waits
}

} // namespace
} // namespace zentrav
