// The DXF-to-TARN driver: the option dialog question by question (texts,
// colours, echoes, version A without the grouping question, Esc deleting
// the target), CTRL.VAR written and read back for the later drawings of a
// batch and rewritten when the font is chosen during a drawing, the framing
// of the TARN file (opening view, current level lines, LEVELS, AUTO,
// REDRAW), a source that ends early, and binary DXF files.

#include "dxf_reader/dxf_to_tarn.h"
#include "support/dialog_screens.h"
#include "support/memory_files.h"

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// One message as the shell's echo hands it over. The defaulted comparison lets a test check the
// whole message list with a single EXPECT_EQ, so order, number and text must all match.
struct Shown {
    int number = 0;
    std::string text;
    bool operator==(const Shown&) const = default;
};

// GoogleTest finds this through the type's namespace and uses it to print a failed comparison, for
// example "27. end of file read: ENDSEC expected".
std::ostream& operator<<(std::ostream& out, const Shown& shown) {
    return out << shown.number << ". " << shown.text;
}

// Lines, each ended by CR LF.
std::string lines(std::initializer_list<std::string_view> values) {
    // The last line gets its CR LF too, so results can be joined directly into longer sources.
    // Tests that cut a tail off by length count those two bytes per line.
    std::string text;
    for (const std::string_view value : values) {
        text += value;
        text += "\r\n";
    }
    return text;
}

// One translation job on a scripted terminal and files in memory. The terminal and files are
// declared before the console and shell built from them, so they are constructed first and
// destroyed last; keep that order. A test of a batch calls openJob again on the same rig, which is
// how CTRL.VAR carries over.
struct ImportRig {
    KeyScreensTerminal terminal;
    MemoryFiles files;
    Console console{.terminal = terminal};
    ShellState shell{.console = console, .files = files};
    std::vector<Shown> messages;

    // The echo captures this rig's address, so a rig must stay where it was built: a copy's shell
    // would still report into the original's messages.
    ImportRig() {
        shell.messageEcho = [this](int number, const std::string& text) {
            messages.push_back({number, text});
        };
    }

    // The job as the set-up leaves it: the source open, the target created.
    void openJob(std::string_view source, std::int32_t jobCounter = 1) {
        // A second call replaces the source and creates the target afresh, so a test that needs
        // the earlier target must copy its text first.
        files.putFile("PART1.DXF", source);
        shell.sourceText.open(files.openRead("PART1.DXF"), "PART1.DXF");
        shell.targetText.open(files.create("PART1.TRN"), "PART1.TRN");
        // The default 1 makes translateDxfToTarn ask its questions; the batch tests pass 2 and 3
        // to get a later drawing, which skips the dialog.
        shell.jobCounter = jobCounter;
        // A value no translation leaves behind: a complete file without entities gives 0, so -1
        // afterwards shows that the job was given up before translating.
        shell.entityCount = -1;
        shell.problemCount = 0;
        shell.messageRow = 1;
    }

    // The index counts keys from 0, and the screen is the one shown while that key was awaited. An
    // index past the last key becomes a test failure and an empty text instead of a read out of
    // range.
    std::string window3AtKey(std::size_t i) const {
        if (i >= terminal.screens.size()) {
            ADD_FAILURE() << "no key " << i << " was read";
            return {};
        }
        return window3Of(terminal.screens[i]);
    }
    // Columns and rows count from 1 within window 3. Only the row is shifted: row 1 of the window
    // is row 14 of the screen.
    std::uint8_t colourAtKey(std::size_t i, int column, int row) const {
        return terminal.screens.at(i).at(column, 13 + row).colour;
    }
    // Takes the live screen, so it shows what is left after the last key, which no saved key
    // screen can.
    std::string window3Now() { return window3Of(console.screen); }
    std::string optionsFile() const { return files.fileBytes("CTRL.VAR").value_or("<none>"); }
    std::string target() const { return files.fileBytes("PART1.TRN").value_or("<none>"); }
};

// Held without a line end, since lines() adds it; a test that compares only the start of a target
// has to append CR LF itself.
const std::string OPENING_VIEW = "VIEW    1,  1.0000,  0.0000,  0.0000,  0.0000,  1.0000,  0.0000,"
                                 "  0.0000,  0.0000,  1.0000";

// One LINE on layer "0" from (0, 0, 0) to (1, 2.5, -3), colour 1.
const std::string ENTITIES_ONLY =
    lines({"  0", "SECTION", "  2", "ENTITIES", "  0", "LINE", "  8", "0", " 10", "0.0", " 20",
           "0.0", " 30", "0.0", " 11", "1.0", " 21", "2.5", " 31", "-3.0", " 62", "1", "  0",
           "ENDSEC", "  0", "EOF"});
// What ENTITIES_ONLY must give: the two end points with six decimals, then 12 for DXF colour 1.
// The POINT statements further down, whose source has no group 62, carry 15 in that place.
const std::string LINE_STATEMENT =
    "LINE    0.000000, 0.000000, 0.000000, 1.000000, 2.500000, -3.000000, 12, 0, 1, 0, 0";

// A TEXT on layer "0": the font question comes up at it.
const std::string ONE_TEXT =
    lines({"  0", "SECTION", "  2", "ENTITIES", "  0", "TEXT", " 10", "1.0", " 20", "2.0", " 40",
           "0.5", "  1", "AB", "  0", "ENDSEC", "  0", "EOF"});

// $CLAYER names the third of three layers: WALLS, colour 3, CENTER.
std::string headerAndTables(std::string_view currentLayer) {
    // The layer name is put in as the value line of group 8, between two runs of fixed lines. Any
    // name may be passed, also one that the table does not define. There is no ENTITIES section,
    // so the target holds framing lines only.
    return lines({"  0", "SECTION", "  2", "HEADER", "  9", "$CLAYER", "  8"}) +
           std::string(currentLayer) + "\r\n" +
           lines({"  0", "ENDSEC", "  0", "SECTION", "  2", "TABLES", "  0", "TABLE", "  2",
                  "LAYER",   " 70", "3",      "  0", "LAYER",   "  2",  "L1",     " 62", "1",
                  "  6",     "CONTINUOUS", " 70", "0", "  0",   "LAYER", "  2",    "L2",  " 62",
                  "2",       "  6",    "DASHED", " 70", "0",    "  0",   "LAYER",  "  2", "WALLS",
                  " 62",     "3",      "  6",    "CENTER", " 70", "0",   "  0",    "ENDTAB",
                  "  0",     "ENDSEC", "  0",    "EOF"});
}

// ===  The dialog

TEST(DxfToTarnDialog, EnterAtEveryQuestionGivesTheDefaults) {
    // Version D asks four questions, hence four keys. Each saved screen shows one question still
    // open, with the earlier answers above it.
    ImportRig rig;
    rig.openJob(ENTITIES_ONLY);
    rig.terminal.script({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER});
    translateDxfToTarn(rig.shell);

    EXPECT_EQ(rig.window3AtKey(0),
              window3({"For which VELDAR TARN version", "is this file being written?",
                       " A - Version 5.0x", " B - Version 5.1x", " C - Version 6.01",
                       " D - Version 6.02 and later", "Enter your choice (A-D): [D]"}));
    EXPECT_EQ(rig.colourAtKey(0, 1, 1), LIGHT_RED); // the question
    EXPECT_EQ(rig.colourAtKey(0, 2, 3), WHITE);     // the choice letter
    EXPECT_EQ(rig.colourAtKey(0, 6, 3), LIGHT_RED); // the version's name
    EXPECT_EQ(rig.colourAtKey(0, 26, 7), WHITE);    // the default
    // The version question is gone by the second key: the window is cleared after it, while the
    // three yes/no questions stay below one another.
    EXPECT_EQ(rig.window3AtKey(1),
              window3({"", "Group the individual blocks and", "polylines (Y/N)? [Y]"}));
    EXPECT_EQ(rig.colourAtKey(1, 1, 3), LIGHT_RED);
    // Column 18 is the opening bracket of "[Y]". Once answered, the bare Y stands in the same
    // column, which the echo check below relies on.
    EXPECT_EQ(rig.colourAtKey(1, 18, 3), WHITE);
    EXPECT_EQ(rig.window3AtKey(2),
              window3({"", "Group the individual blocks and", "polylines (Y/N)? Y", "",
                       "Preserve the thickness of the", "entities (Y/N)? [Y]"}));
    EXPECT_EQ(rig.colourAtKey(2, 18, 3), WHITE); // the echo
    EXPECT_EQ(rig.window3AtKey(3),
              window3({"", "Group the individual blocks and", "polylines (Y/N)? Y", "",
                       "Preserve the thickness of the", "entities (Y/N)? Y", "",
                       "Add insert and polyline remarks", "to the file (Y/N)? [N]"}));
    EXPECT_EQ(rig.terminal.keysLeft(), 0U);

    // Version D, grouping on, thickness on, remarks off, no font yet.
    EXPECT_EQ(rig.optionsFile(), lines({"D", "1", "1", "0", "1"}));
    // No SET or LEVELS lines here, because the source has neither a header nor tables.
    EXPECT_EQ(rig.target(), lines({OPENING_VIEW, LINE_STATEMENT, "AUTO   ", "REDRAW "}));
    EXPECT_EQ(rig.shell.entityCount, 1);
    EXPECT_FALSE(rig.shell.sourceText.isOpen());
    EXPECT_FALSE(rig.shell.targetText.isOpen());
    EXPECT_EQ(rig.window3Now(), window3({"The target file is in 3D notation.", "",
                                         "Entity count:     1"}));
}

// Each options file lists version, grouping, thickness, remarks and font. Keys that are no valid
// answer take the default: "x" at the thickness question gives 1, "q" at the remarks question
// gives 0, and F1 at the grouping question gives 1.
TEST(DxfToTarnDialog, AnswersAndTheirEchoes) {
    struct Case {
        std::string_view name;
        std::vector<ScriptStep> keys;
        std::string optionsFile;
        std::string lastScreen; // window 3 at the last key
    };
    // With version A the second key already answers the thickness question, so "a", "n", "y" gives
    // thickness 0 and remarks 1; grouping is saved as 0 without being asked.
    const std::vector<Case> cases{
        {"version A has no grouping question",
         {"a", "n", "y"},
         lines({"A", "0", "0", "1", "1"}),
         window3({"", "Preserve the thickness of the", "entities (Y/N)? N", "",
                  "Add insert and polyline remarks", "to the file (Y/N)? [N]"})},
        {"C, no grouping, thickness, remarks",
         {"c", "n", "x", "y"},
         lines({"C", "0", "1", "1", "1"}),
         window3({"", "Group the individual blocks and", "polylines (Y/N)? N", "",
                  "Preserve the thickness of the", "entities (Y/N)? Y", "",
                  "Add insert and polyline remarks", "to the file (Y/N)? [N]"})},
        {"D and E keep version D; a function key is one answer",
         {"e", extendedKey(SCAN_F1), "n", "q"},
         lines({"D", "1", "0", "0", "1"}),
         window3({"", "Group the individual blocks and", "polylines (Y/N)? Y", "",
                  "Preserve the thickness of the", "entities (Y/N)? N", "",
                  "Add insert and polyline remarks", "to the file (Y/N)? [N]"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportRig rig;
        rig.openJob(ENTITIES_ONLY);
        for (const ScriptStep& step : c.keys) {
            rig.terminal.script(step);
        }
        translateDxfToTarn(rig.shell);
        EXPECT_EQ(rig.terminal.keysLeft(), 0U);
        EXPECT_EQ(rig.optionsFile(), c.optionsFile);
        // Had no key been read, the subtraction would wrap to a huge index, which window3AtKey
        // reports as a failure.
        EXPECT_EQ(rig.window3AtKey(rig.terminal.screens.size() - 1), c.lastScreen);
        EXPECT_EQ(rig.shell.entityCount, 1);
    }
}

// The first four scripts press Esc at the version, grouping, thickness and remarks questions in
// turn. The last one does so at version A's second question, which is the thickness.
TEST(DxfToTarnDialog, EscAtAnyQuestionDeletesTheTargetAndSavesNothing) {
    const std::vector<std::vector<ScriptStep>> scripts{
        {KEY_ESCAPE},
        {"b", KEY_ESCAPE},
        {"b", "y", KEY_ESCAPE},
        {"b", "y", "y", KEY_ESCAPE},
        {"a", KEY_ESCAPE},
    };
    for (const std::vector<ScriptStep>& script : scripts) {
        SCOPED_TRACE(script.size());
        ImportRig rig;
        rig.openJob(ENTITIES_ONLY);
        for (const ScriptStep& step : script) {
            rig.terminal.script(step);
        }
        translateDxfToTarn(rig.shell);
        EXPECT_EQ(rig.terminal.keysLeft(), 0U);
        // openJob had created this file, so its absence means the driver deleted it and did not
        // merely leave it unwritten.
        EXPECT_FALSE(rig.files.exists("PART1.TRN"));
        EXPECT_FALSE(rig.shell.targetText.isOpen());
        EXPECT_TRUE(rig.shell.sourceText.isOpen()); // left to the main loop
        EXPECT_EQ(rig.optionsFile(), "<none>");
        EXPECT_EQ(rig.shell.entityCount, -1);
        EXPECT_EQ(rig.window3Now(), window3({}));
    }
}

// ===  CTRL.VAR in a batch

TEST(DxfToTarnBatch, LaterDrawingsTakeTheOptionsAndTheFontWithoutAsking) {
    // Both jobs share one rig and so one CTRL.VAR. The source needs a TEXT, because only that
    // brings up the font question, answered by the fifth key.
    ImportRig rig;
    rig.openJob(ONE_TEXT);
    rig.terminal.script({"c", "y", "y", "n", "3"}); // the font question answers Bold
    translateDxfToTarn(rig.shell);
    EXPECT_EQ(rig.terminal.keysLeft(), 0U);
    // The font was chosen during the drawing: the options are written again
    // with its code (key 3 for version C: 51 - 59 = -8).
    EXPECT_EQ(rig.optionsFile(), lines({"C", "1", "1", "0", "-8"}));
    // A copy is needed: the second openJob creates PART1.TRN again under the same name.
    const std::string first = rig.target();
    // The CR LF on both sides makes the match a whole statement line and not a part of a longer
    // one. The 0.500000 in it is the TEXT's group 40 value.
    EXPECT_NE(first.find("\r\n`, 0.000000, 0.500000, 0.930000, 1, 15, 0, 2, 0, 0\r\n"),
              std::string::npos)
        << first;

    // One screen is saved per key read, so an unchanged count after the second job proves that it
    // asked nothing, not even for the font.
    const std::size_t keysRead = rig.terminal.screens.size();
    rig.openJob(ONE_TEXT, 2);
    translateDxfToTarn(rig.shell);
    EXPECT_EQ(rig.terminal.screens.size(), keysRead); // no question at all
    EXPECT_EQ(rig.target(), first);
    EXPECT_EQ(rig.optionsFile(), lines({"C", "1", "1", "0", "-8"}));
}

// ENTITIES_ONLY has no text, so the font value stays at 1, which stands for no font chosen yet.
TEST(DxfToTarnBatch, WithoutTheFontQuestionTheOptionsFileStaysAsTheDialogLeftIt) {
    ImportRig rig;
    rig.openJob(ENTITIES_ONLY);
    rig.terminal.script({"b", "n", "n", "y"});
    translateDxfToTarn(rig.shell);
    EXPECT_EQ(rig.optionsFile(), lines({"B", "0", "0", "1", "1"}));

    // A later drawing without CTRL.VAR keeps the start values.
    rig.files.remove("CTRL.VAR");
    // Nothing of the first job's version B survives in the shell once the file is gone.
    rig.openJob(ONE_TEXT, 3);
    rig.terminal.script({"2"}); // no font chosen yet: the question comes up
    translateDxfToTarn(rig.shell);
    EXPECT_EQ(rig.terminal.keysLeft(), 0U);
    // The start values are not the dialog's defaults: grouping is 0 here, but 1 after Enter at
    // every question. Key 2 for version D saves the same -8 as key 3 for version C, so the font
    // code has a meaning only together with the version.
    EXPECT_EQ(rig.optionsFile(), lines({"D", "0", "1", "0", "-8"})); // Slant for version D
}

// ===  The TARN file's framing

TEST(DxfToTarnFile, CurrentLevelLinesOnceHeaderAndTablesAreRead) {
    // Level and colour come from the layer's place and colour in the table: WALLS is third with
    // colour 3, giving level 3 and colour 10; L2 is second with colour 2, giving 2 and 4. Version
    // A has its own statement words. LEVELS does not depend on the current layer, so it is written
    // even for ROOF.
    struct Case {
        std::string_view name;
        TarnVersion version;
        std::string currentLayer;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"version D", TarnVersion::D, "WALLS",
         lines({OPENING_VIEW, "SET LEVEL, 3", "SET LINETYPE, 3", "SET COLOR, 10",
                "LEVELS  1, 1, 3", "AUTO   ", "REDRAW "})},
        {"version A", TarnVersion::A, "WALLS",
         lines({OPENING_VIEW, "SETLEV  3", "SETTYP  3", "SETCOL  10", "LEVELS  1, 1, 3",
                "AUTO   ", "REDRAW "})},
        {"second layer, dashed, yellow", TarnVersion::B, "L2",
         lines({OPENING_VIEW, "SET LEVEL, 2", "SET LINETYPE, 2", "SET COLOR, 4",
                "LEVELS  1, 1, 3", "AUTO   ", "REDRAW "})},
        {"a current layer the table lacks", TarnVersion::D, "ROOF",
         lines({OPENING_VIEW, "LEVELS  1, 1, 3", "AUTO   ", "REDRAW "})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportRig rig;
        rig.openJob(headerAndTables(c.currentLayer));
        // Passing the options directly skips the dialog, so no keys are scripted; all but the
        // version keep their start values.
        DxfImportOptions options;
        options.tarnVersion = c.version;
        translateDxfToTarnWithOptions(rig.shell, options);
        EXPECT_EQ(rig.target(), c.expected);
        EXPECT_EQ(rig.messages, std::vector<Shown>{});
        // No ENTITIES section: a complete file with no entity.
        EXPECT_EQ(rig.shell.entityCount, 0);
    }
}

// $CLAYER names a layer here, but without a TABLES section there is nothing to look it up in, so
// both the SET lines and LEVELS are left out. The header part carries no EOF, so that
// ENTITIES_ONLY can follow it.
TEST(DxfToTarnFile, AHeaderAloneWritesNoLevelLines) {
    ImportRig rig;
    rig.openJob(lines({"  0", "SECTION", "  2", "HEADER", "  9", "$CLAYER", "  8", "0", "  0",
                       "ENDSEC"}) +
                ENTITIES_ONLY);
    translateDxfToTarnWithOptions(rig.shell, {});
    EXPECT_EQ(rig.target(), lines({OPENING_VIEW, LINE_STATEMENT, "AUTO   ", "REDRAW "}));
    EXPECT_EQ(rig.messages, std::vector<Shown>{});
}

TEST(DxfToTarnFile, EveryEntitiesSectionIsTranslatedAndTheLastOneCounted) {
    // The 10 bytes cut off are the two closing lines, "  0" and "EOF", each with its CR LF: 5 + 5.
    // Without this the reading would stop before the second section.
    const std::string entitiesSection = ENTITIES_ONLY.substr(0, ENTITIES_ONLY.size() - 10);
    const std::string twoPoints =
        lines({"  0", "SECTION", "  2", "ENTITIES", "  0", "POINT", " 10", "1", " 20", "2", "  0",
               "POINT", " 10", "3", " 20", "4", "  0", "ENDSEC", "  0", "EOF"});
    ImportRig rig;
    rig.openJob(entitiesSection + twoPoints);
    translateDxfToTarnWithOptions(rig.shell, {});
    // The points have no group 30, so their third coordinate is written as zero.
    EXPECT_EQ(rig.target(),
              lines({OPENING_VIEW, LINE_STATEMENT,
                     "POINT   1.000000, 2.000000, 0.000000, 15, 0, 0, 0",
                     "POINT   3.000000, 4.000000, 0.000000, 15, 0, 0, 0", "AUTO   ", "REDRAW "}));
    // The sections hold three entities together; the count starts again with each section, so the
    // two points remain.
    EXPECT_EQ(rig.shell.entityCount, 2);
}

TEST(DxfToTarnFile, LinesEndingInLineFeedAloneReadAsCrLf) {
    std::string unixText = ENTITIES_ONLY;
    // Only the CR is erased. The LF then stands at the same index, so the search can go on from
    // there without missing a pair.
    for (std::size_t at = unixText.find("\r\n"); at != std::string::npos;
         at = unixText.find("\r\n", at)) {
        unixText.erase(at, 1);
    }
    ImportRig rig;
    rig.openJob(unixText);
    translateDxfToTarnWithOptions(rig.shell, {});
    EXPECT_EQ(rig.target(), lines({OPENING_VIEW, LINE_STATEMENT, "AUTO   ", "REDRAW "}));
}

// LEGEND is no section the driver knows. The pair 0/CLASS passes without a word, the pair 1/X
// gives the one message, and 0/ENDSEC ends the scan in step for the next section.
TEST(DxfToTarnFile, UnknownSectionsAreScannedAsCodeAndNamePairs) {
    ImportRig rig;
    rig.openJob(
        lines({"  0", "SECTION", "  2", "LEGEND", "  0", "CLASS", "  1", "X", "  0", "ENDSEC"}) +
        ENTITIES_ONLY);
    translateDxfToTarnWithOptions(rig.shell, {});
    EXPECT_EQ(rig.target(), lines({OPENING_VIEW, LINE_STATEMENT, "AUTO   ", "REDRAW "}));
    EXPECT_EQ(rig.messages, (std::vector<Shown>{{18, "Group code 1 read: 0 expected"}}));
}

// The sections of later releases that hold no drawing entity are passed
// over whole, whatever codes they hold (a 0 inside them names an object, a
// class or an image line, not a section); so are comments between sections.
// THUMBNAILIMAGE is not taken for TABLES by its first letter.
TEST(DxfToTarnFile, SectionsOfLaterReleasesArePassedOverSilently) {
    // The value "0" after group 330 looks like a group code. A skip that lost the pairing of code
    // and value lines would take it for one.
    for (const std::string_view section : {"CLASSES", "OBJECTS", "THUMBNAILIMAGE", "ACDSDATA"}) {
        SCOPED_TRACE(std::string(section));
        ImportRig rig;
        rig.openJob(lines({"999", "written by a test",
                           "  0", "SECTION",
                           "  2", std::string(section),
                           "  0", "CLASS",
                           "  1", "X",
                           " 90", "12",
                           "310", "0A1B",
                           "  0", "DICTIONARY",
                           "  5", "C",
                           "102", "{ACAD_REACTORS",
                           "330", "0",
                           "102", "}",
                           "  0", "ENDSEC",
                           "999", "between sections"}) +
                    ENTITIES_ONLY);
        translateDxfToTarnWithOptions(rig.shell, {});
        EXPECT_EQ(rig.target(), lines({OPENING_VIEW, LINE_STATEMENT, "AUTO   ", "REDRAW "}));
        EXPECT_TRUE(rig.messages.empty()) << rig.messages.size() << " messages";
        EXPECT_EQ(rig.shell.entityCount, 1);
    }
}

// The message names ENDSEC because that is what the skipping loop was waiting for. The closing
// statements are written all the same, and the count is 0, not -1.
TEST(DxfToTarnFile, SourceEndingInsideASkippedSectionEndsInOrder) {
    ImportRig rig;
    rig.openJob(lines({"  0", "SECTION", "  2", "OBJECTS", "  0", "DICTIONARY", "  5", "C"}));
    translateDxfToTarnWithOptions(rig.shell, {});
    EXPECT_EQ(rig.target(), lines({OPENING_VIEW, "AUTO   ", "REDRAW "}));
    EXPECT_EQ(rig.messages, (std::vector<Shown>{{27, "end of file read: ENDSEC expected"}}));
    EXPECT_EQ(rig.shell.entityCount, 0);
}

TEST(DxfToTarnFile, ASourceThatEndsEarlyEndsInOrderWithOneMessage) {
    const std::string withoutEof = ENTITIES_ONLY.substr(0, ENTITIES_ONLY.size() - 10);
    // Guards the byte count in the line above: if the end of ENTITIES_ONLY changes, the test stops
    // here instead of cutting at a wrong place.
    ASSERT_TRUE(withoutEof.ends_with("ENDSEC\r\n"));
    // Cut before the colour's group code, so the LINE has its coordinates but no end.
    const std::string insideEntity = ENTITIES_ONLY.substr(0, ENTITIES_ONLY.find(" 62"));
    // The first 300 bytes reach through ENDTAB and the code 0 after it; the name ENDSEC is what is
    // lacking.
    const std::string insideTables = headerAndTables("WALLS").substr(0, 300);
    for (const std::string& source : {withoutEof, insideEntity, insideTables}) {
        SCOPED_TRACE(source.size());
        ImportRig rig;
        rig.openJob(source);
        translateDxfToTarnWithOptions(rig.shell, {});
        const std::string target = rig.target();
        // Only the frame is compared, since what lies between depends on where the source was cut.
        EXPECT_TRUE(target.starts_with(OPENING_VIEW + "\r\n")) << target;
        EXPECT_TRUE(target.ends_with(lines({"AUTO   ", "REDRAW "}))) << target;
        // An ASSERT, because the next line reads the first message and must not run on an empty
        // list.
        ASSERT_EQ(rig.messages.size(), 1U);
        EXPECT_EQ(rig.messages[0].number, 27);
        EXPECT_FALSE(rig.shell.sourceText.isOpen());
        EXPECT_FALSE(rig.shell.targetText.isOpen());
        EXPECT_EQ(rig.files.workDirectories(), std::vector<std::string>{});
    }
}

// ===  Binary DXF files

const std::string BINARY_DXF =
    std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + std::string("\0\x07SECTION\0", 10);

// The source is built with explicit lengths because it contains zero bytes, which would otherwise
// end the string early.
TEST(DxfToTarnBinary, TheDialogsFormSaysSoAndDeletesTheTarget) {
    ImportRig rig;
    rig.openJob(BINARY_DXF);
    // Four keys answer the whole dialog first; the space answers the notice that then waits for a
    // key, so the notice is the screen at index 4.
    rig.terminal.script({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, " "});
    translateDxfToTarn(rig.shell);
    EXPECT_EQ(rig.terminal.keysLeft(), 0U);
    EXPECT_EQ(rig.window3AtKey(4),
              window3({"PART1.DXF is a binary DXF file; only",
                       "DXF files in text form are translated.", "",
                       "Press any key to continue. . ."}));
    EXPECT_FALSE(rig.files.exists("PART1.TRN"));
    EXPECT_EQ(rig.shell.entityCount, -1);
    // The notice goes to the window only and does not pass through the numbered messages.
    EXPECT_EQ(rig.messages, std::vector<Shown>{});
}

// This entry has no one to press a key, so the refusal comes as an exception whose text leaves out
// the file name.
TEST(DxfToTarnBinary, TheScriptableEntryFailsWithTheReason) {
    ImportRig rig;
    rig.openJob(BINARY_DXF);
    try {
        translateDxfToTarnWithOptions(rig.shell, {});
        // Reached only if nothing was thrown; without it the test would pass when a binary file is
        // accepted.
        ADD_FAILURE() << "a binary DXF file was translated";
    } catch (const std::runtime_error& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "a binary DXF file; only DXF files in text form are translated");
    }
    EXPECT_EQ(rig.messages, std::vector<Shown>{});
}

} // namespace
} // namespace zentrav
