/*
 * Tests how a translation job gets its source and target, from the helpers that split, check and
 * type names up to setUpTranslationJob, which combines them. JobRig supplies the shell, a scripted
 * terminal and a set of files. Names come from typed keys or are preset in the shell; the checks
 * then read the shell's fields, the open files and the windows. A finished setup leaves both texts
 * open, the target under a temporary name, while leaving by Esc or running out of batch files sets
 * menuChoice to 'F' with both closed. Later batch jobs reuse the same rig and advance jobCounter.
 */
#include "platform/fatal_io_error.h"
#include "shell/job_setup.h"
#include "shell_rig.h"

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// The value editName leaves in the name when Esc ends the entry, which keeps it apart from "*",
// the result of an empty entry.
const std::string ESC(1, ShellState::ESCAPE_KEY);

// A rig at the start of a job of the given direction, with no names yet.
struct JobRig : ShellRig {
    // In these tests 'A' and 'C' translate TARN to DXF, 'B' and 'D' DXF to TARN. A jobCounter of 0
    // marks the first job, the one that may ask for names.
    explicit JobRig(char menuChoice = 'A') {
        shell.menuChoice = menuChoice;
        shell.jobCounter = 0;
    }
    // The first row of the error window (the first message shown).
    std::string firstMessage() { return region(41, 14, 80, 14); }
    // The job's target is written under a temporary name in the directory
    // of its own name, and the target itself is not there before the
    // translation completes.
    void expectPendingTarget(std::string_view name) {
        EXPECT_EQ(shell.pendingTarget.name, name);
        EXPECT_EQ(shell.targetText.name(), shell.pendingTarget.temporaryName);
        // Both names are resolved before they are compared, because job names may hold drive
        // letters and backslashes while the resolved ones are split at '/'.
        const std::string target = files.resolve(name);
        const std::string temporary = files.resolve(shell.pendingTarget.temporaryName);
        EXPECT_EQ(temporary.substr(0, temporary.rfind('/') + 1),
                  target.substr(0, target.rfind('/') + 1));
        EXPECT_TRUE(temporary.substr(temporary.rfind('/') + 1).starts_with(".zentrav-"));
        // The temporary file must exist as soon as the setup returns, and the final name must not,
        // so a target that is not yet complete cannot be taken for a finished one.
        EXPECT_TRUE(files.exists(shell.pendingTarget.temporaryName));
        EXPECT_FALSE(files.exists(name));
    }
};

// The name keeps its path; the path is a copy of its front part. Before a colon only one letter
// counts, so "XYZ:PART" becomes "Z:PART", and a colon with no letter before it is dropped. Both
// slashes and the colon act as separators, and the last one of either kind ends the path.
TEST(SplitPath, TakesEverythingUpToTheLastSeparatorAsThePath) {
    struct Case {
        std::string_view name;
        std::string_view nameAfter;
        std::string_view path;
    };
    constexpr Case CASES[] = {
        {"PART1", "PART1", ""},
        {"C:PART1", "C:PART1", "C:"},
        {"C:\\DWG\\PART1", "C:\\DWG\\PART1", "C:\\DWG\\"},
        {"../DWG/PART1", "../DWG/PART1", "../DWG/"},
        {"DWG\\SUB/PART1", "DWG\\SUB/PART1", "DWG\\SUB/"},
        {"OUT\\", "OUT\\", "OUT\\"},
        {"XYZ:PART", "Z:PART", "Z:"},
        {":PART", "PART", ""},
        {"", "", ""},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        std::string name(c.name);
        // An old value shows that the path is replaced even when the name has none and the result
        // is empty.
        std::string path = "OLD\\";
        splitPath(name, path);
        EXPECT_EQ(name, c.nameAfter);
        EXPECT_EQ(path, c.path);
    }
}

// A dot counts only after the last separator, so "CAD.V2\PART1" stays whole. Where there are
// several, just the last dot and what follows go: "PART1.V2.TRN" becomes "PART1.V2". A dot at the
// very end is removed as well.
TEST(RemoveExtension, CutsOnlyTheLastComponent) {
    struct Case {
        std::string_view name;
        std::string_view expected;
    };
    constexpr Case CASES[] = {
        {"PART1.TXT", "PART1"},
        {"PART1", "PART1"},
        {"PART1.", "PART1"},
        {"C:PART1.X", "C:PART1"},
        {"CAD.V2\\PART1", "CAD.V2\\PART1"},
        {"CAD.V2\\PART1.TRN", "CAD.V2\\PART1"},
        {"../DWG/PART1", "../DWG/PART1"},
        {"./PART1.TRN", "./PART1"},
        {"PART1.V2.TRN", "PART1.V2"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        std::string name(c.name);
        removeExtension(name);
        EXPECT_EQ(name, c.expected);
    }
}

// A '*' in the file name makes the job a batch, while a '?' does not. A wildcard in the path, or a
// name that ends in a separator, gives a message and empties both name and path, so that the
// source can be asked for again.
TEST(CheckSourceName, StartsBatchesAndRejectsWildcardPathsAndBarePaths) {
    struct Case {
        std::string_view name;
        std::string_view path;
        bool kept;
        bool batch;
        std::string_view message; // first row of the error window
    };
    constexpr Case CASES[] = {
        {"PART1.TRN", "", true, false, ""},
        {"P*.TRN", "", true, true, ""},
        {"P?.TRN", "", true, false, ""},
        {"DWG\\*.TRN", "DWG\\", true, true, ""},
        {"C*\\X.TRN", "C*\\", false, false, "1. Illegal source path given: C*\\"},
        {"DWG\\", "DWG\\", false, false, "1. No file name specified: DWG\\"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        JobRig rig;
        // Batch mode starts out true, so the cases that expect false prove that the check turns it
        // off rather than leaving it alone.
        rig.shell.batchMode = true;
        rig.shell.sourceName = c.name;
        rig.shell.sourcePath = c.path;
        checkSourceName(rig.shell);
        EXPECT_EQ(rig.shell.sourceName, c.kept ? c.name : "");
        EXPECT_EQ(rig.shell.sourcePath, c.kept ? c.path : "");
        EXPECT_EQ(rig.shell.batchMode, c.batch);
        EXPECT_EQ(rig.firstMessage(), c.message);
    }
}

// One star is removed wherever it stands first: "O*\X*" becomes "O\X*" and keeps the second. When
// the path holds the wildcard, the path is also set to "*", and the message still quotes it as it
// was typed.
TEST(CheckTargetName, RemovesTheFirstStarAndRejectsAWildcardPath) {
    struct Case {
        std::string_view name;
        std::string_view path;
        std::string_view nameAfter;
        std::string_view pathAfter;
        std::string_view message;
    };
    constexpr Case CASES[] = {
        {"X", "", "X", "", ""},
        {"*", "", "", "", ""},
        {"OUT\\*", "OUT\\", "OUT\\", "OUT\\", ""},
        {"O*\\X*", "O*\\", "O\\X*", "*", "1. Illegal target path given: O*\\"},
        {"O*\\X", "O*\\", "O\\X", "*", "1. Illegal target path given: O*\\"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        JobRig rig;
        rig.shell.targetName = c.name;
        rig.shell.targetPath = c.path;
        checkTargetName(rig.shell);
        EXPECT_EQ(rig.shell.targetName, c.nameAfter);
        EXPECT_EQ(rig.shell.targetPath, c.pathAfter);
        EXPECT_EQ(rig.firstMessage(), c.message);
    }
}

// Enter on an empty line gives "*", whether nothing was typed or all of it was erased. Spaces,
// '!', quotes, '#' and control codes are neither stored nor echoed. Esc replaces the name with its
// marker but leaves the typed letters on the screen.
TEST(EditName, TypesUpperCaseNamesAndKnowsEnterEscAndBackspace) {
    struct Case {
        std::string_view name;
        std::vector<ScriptStep> keys;
        std::string expected;
        std::string_view echoed; // row 8 from column 26
    };
    const Case cases[] = {
        {"lower case", {"part1", KEY_ENTER}, "PART1", "PART1"},
        {"enter alone", {KEY_ENTER}, "*", ""},
        {"escape", {"ab", KEY_ESCAPE}, ESC, "AB"},
        {"ignored keys", {"a !\"#", 1, 9, "c", KEY_ENTER}, "AC", "AC"},
        {"backspace", {"abc", KEY_BACKSPACE, "d", KEY_ENTER}, "ABD", "ABD"},
        {"backspace at the start", {KEY_BACKSPACE, "x", KEY_ENTER}, "X", "X"},
        {"all erased", {"ab", KEY_BACKSPACE, KEY_BACKSPACE, KEY_ENTER}, "*", ""},
        {"function key", {extendedKey(SCAN_F1), extendedKey(SCAN_LEFT), "a", KEY_ENTER}, "A", "A"},
        {"path characters",
         {"..\\cad.v2/p-1_$", KEY_ENTER},
         "..\\CAD.V2/P-1_$",
         "..\\CAD.V2/P-1_$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobRig rig;
        for (const ScriptStep& step : c.keys) {
            rig.terminal.script(step);
        }
        // One more key is queued after each entry. It must still be there afterwards, which shows
        // that reading stopped at Enter or Esc.
        rig.terminal.script({"Z"});
        selectWindow(rig.console, 2);
        // The old name must not survive in any case, not even when Enter is the first key.
        std::string name = "OLD";
        // The last argument is the column where the entry starts. Window 2 begins at the top left
        // of the screen, so its row 8 and column 26 are the same in the region checked below.
        editName(rig.shell, name, 26);
        EXPECT_EQ(name, c.expected);
        EXPECT_EQ(rig.terminal.keysLeft(), 1u) << "the entry did not end at Enter or Esc";
        EXPECT_EQ(rig.region(26, 8, 80, 8), c.echoed);
    }
}

// The 80th key, "b", ends the entry without Enter. It is echoed but not stored, and "c" and Enter
// stay unread.
TEST(EditName, TheEightiethCharacterEndsTheEntryAndSeventyNineAreKept) {
    JobRig rig;
    rig.terminal.script({std::string(79, 'a').c_str(), "b", "c", KEY_ENTER});
    selectWindow(rig.console, 2);
    std::string name;
    editName(rig.shell, name, 26);
    EXPECT_EQ(name, std::string(79, 'A'));
    EXPECT_EQ(rig.terminal.keysRead(), 80u);
    // 55 characters fill row 8 from column 26; the rest wrap onto row 9.
    EXPECT_EQ(rig.region(1, 8, 80, 9),
              std::string(25, ' ') + std::string(55, 'A') + "\n" + std::string(24, 'A') + "B");
}

// The 55 characters fill columns 26 to 80, so the cursor has already moved to row 9 when the
// backspace arrives. It must erase the last cell of row 8, where "q" is then echoed.
TEST(EditName, BackspaceAtTheStartOfTheWrappedRowGoesBackToColumn80) {
    JobRig rig;
    rig.terminal.script({std::string(55, 'a').c_str(), KEY_BACKSPACE, "q", KEY_ENTER});
    selectWindow(rig.console, 2);
    std::string name;
    editName(rig.shell, name, 26);
    EXPECT_EQ(name, std::string(54, 'A') + "Q");
    EXPECT_EQ(rig.region(26, 8, 80, 9), std::string(54, 'A') + "Q\n");
}

// Either case of a letter is accepted, and "g", just past the range, falls back to A like Enter
// does. A cursor key sends two codes, and both must be taken so that the second is not read as a
// later answer.
TEST(DesignateDefaultDrive, TakesALetterFromAToFAndAnythingElseAsA) {
    struct Case {
        std::string_view name;
        ScriptStep key;
        std::string_view prefix;
    };
    const Case cases[] = {
        {"c", 'c', "C:"},
        {"F", 'F', "F:"},
        {"g", 'g', "A:"},
        {"Enter", KEY_ENTER, "A:"},
        {"cursor key, both codes taken", extendedKey(SCAN_LEFT), "A:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobRig rig;
        // The message names the prefix that failed, B:, while the question echoes the newly chosen
        // one.
        rig.shell.defaultPrefix = "B:";
        rig.terminal.script(c.key);
        EXPECT_TRUE(designateDefaultDrive(rig.shell));
        EXPECT_EQ(rig.terminal.keysLeft(), 0u);
        EXPECT_EQ(rig.shell.defaultPrefix, c.prefix);
        EXPECT_EQ(rig.firstMessage(), "1. Unable to access default drive B:");
        EXPECT_EQ(rig.window3(), "Designate a new default disk drive\nby letter (A-F): [A] " +
                                     std::string(c.prefix) +
                                     "\n\n--drive X=DIR maps a letter. Esc: menu"
                                     "\n\n\n\n\n\n\n");
        EXPECT_EQ(rig.colourAt(1, 14), LIGHT_RED);
        // Screen row 17 is row 4 of window 3, the hint about --drive, which is shown in grey below
        // the red question.
        EXPECT_EQ(rig.colourAt(1, 17), LIGHT_GREY);
    }
}

// Without --drive every letter is the current directory: Esc is the way out
// of a default directory that cannot be written, back to the menu.
TEST(DesignateDefaultDrive, EscLeavesThePrefixAndTheJobGoesBackToTheMenu) {
    JobRig rig;
    rig.shell.defaultPrefix = "B:";
    rig.terminal.script(KEY_ESCAPE);
    EXPECT_FALSE(designateDefaultDrive(rig.shell));
    EXPECT_EQ(rig.shell.defaultPrefix, "B:");

    // The second rig runs the same question through a whole job. The letters c and d both lead to
    // the directory that refuses the test file, so the question returns until Esc ends it.
    JobRig job;
    job.files.putFile("PART1.TRN", "");
    job.files.failCreate("/IO_TEST.DEF"); // every unmapped letter is this directory
    job.shell.sourceName = "PART1";
    job.shell.batchMode = true;
    job.terminal.script({"c", "d", KEY_ESCAPE});
    setUpTranslationJob(job.shell);
    EXPECT_EQ(job.terminal.keysLeft(), 0u);
    EXPECT_EQ(job.terminal.appearances("Unable to access default drive D:"), 1);
    EXPECT_EQ(job.shell.menuChoice, 'F');
    EXPECT_FALSE(job.shell.batchMode);
    EXPECT_FALSE(job.shell.sourceText.isOpen());
    EXPECT_FALSE(job.shell.targetText.isOpen());
    // Just the drawing is left: neither the test file nor a temporary target remains after the job
    // is given up.
    EXPECT_EQ(job.files.allFiles(), std::vector<std::string>{"/PART1.TRN"});
}

// The input mark stands in column 2 and the output mark in column 41, on row 5 for DXF and row 6
// for TARN. The case for 'A' has no output mark yet, so neither output row carries a star.
TEST(DrawJobHeader, MarksTheInputAndOutputFormats) {
    struct Case {
        char menuChoice;
        int inputMark;
        int outputMark;
        std::string_view title;
        std::string_view dxfRow;
        std::string_view tarnRow;
    };
    constexpr Case CASES[] = {
        {'A', TARN_FORMAT_MARK, NO_FORMAT_MARK, "(TARN-to-DXF Translator)",
         "   1 - DXF File                           1 - DXF File",
         " * 2 - TARN File                          2 - TARN File"},
        {'C', TARN_FORMAT_MARK, DXF_FORMAT_MARK, "(TARN-to-DXF Translator)",
         "   1 - DXF File                         * 1 - DXF File",
         " * 2 - TARN File                          2 - TARN File"},
        {'D', DXF_FORMAT_MARK, TARN_FORMAT_MARK, "(DXF-to-TARN Translator)",
         " * 1 - DXF File                           1 - DXF File",
         "   2 - TARN File                        * 2 - TARN File"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.menuChoice);
        JobRig rig(c.menuChoice);
        drawJobHeader(rig.shell, c.inputMark, c.outputMark);
        EXPECT_EQ(rig.region(1, 1, 80, 6),
                  "            ZENTRAV " + std::string(c.title) +
                      "\n\nINPUT FILE FORMAT                       OUTPUT FILE FORMAT\n\n" +
                      std::string(c.dxfRow) + "\n" + std::string(c.tarnRow));
        EXPECT_EQ(rig.colourAt(13, 1), WHITE);
        EXPECT_EQ(rig.colourAt(21, 1), WHITE);
        EXPECT_EQ(rig.colourAt(1, 3), LIGHT_CYAN);
        EXPECT_EQ(rig.colourAt(41, 3), LIGHT_CYAN);
        EXPECT_EQ(rig.colourAt(4, 5), LIGHT_GREY);
        EXPECT_EQ(rig.colourAt(43, 6), LIGHT_GREY);
        const int markedRow = c.inputMark == DXF_FORMAT_MARK ? 5 : 6;
        EXPECT_EQ(rig.colourAt(2, markedRow), LIGHT_GREEN);
        // Without an output mark there is no green cell to look for on the right side.
        if (c.outputMark != NO_FORMAT_MARK) {
            EXPECT_EQ(rig.colourAt(41, c.outputMark == DXF_FORMAT_MARK ? 5 : 6), LIGHT_GREEN);
        }
    }
}

// Typed names are put in upper case and their extensions replaced by those of the job's direction.
// The file found on disk supplies the spelling of the file name, but the directory stays as typed:
// "DWG/PART1" opens "DWG/Part1.trn". An empty target, or one that is just a directory, takes its
// file name from the source found, not from the text typed.
TEST(SetUpTranslationJob, ResolvesTypedNamesIntoTheTwoFilesOfTheJob) {
    struct Case {
        std::string_view name;
        std::string_view existing; // the one drawing on disk
        std::string_view source;   // typed
        std::string_view target;   // typed
        std::string_view opened;   // the source as opened
        std::string_view created;  // the target as created
        std::string_view sourcePath;
        std::string_view targetPath;
    };
    constexpr Case CASES[] = {
        {"enter names target after source", "PART1.TRN", "part1", "", "PART1.TRN", "PART1.DXF", "",
         ""},
        {"typed extensions ignored", "PART1.TRN", "part1.txt", "x.txt", "PART1.TRN", "X.DXF", "",
         ""},
        {"found names keep their case", "dwg/Part1.trn", "DWG/PART1", "", "DWG/Part1.trn",
         "Part1.DXF", "DWG/", ""},
        {"dot in a directory name", "CAD.V2/PART1.TRN", "cad.v2\\part1", "", "CAD.V2\\PART1.TRN",
         "PART1.DXF", "CAD.V2\\", ""},
        {"relative paths", "DWG/PART1.TRN", "../dwg/part1", "../out/x", "../DWG/PART1.TRN",
         "../OUT/X.DXF", "../DWG/", "../OUT/"},
        {"target directory", "PART1.TRN", "part1", "c:\\out\\x.dxf", "PART1.TRN", "C:\\OUT\\X.DXF",
         "", "C:\\OUT\\"},
        {"target directory only keeps its file name", "PART1.TRN", "part1", "out/", "PART1.TRN",
         "OUT/PART1.DXF", "", "OUT/"},
        {"long found name", "part1.rev2.trn", "part1.rev2.trn", "", "part1.rev2.trn",
         "part1.rev2.DXF", "", ""},
        {"question mark picks one", "PART7.TRN", "part?", "", "PART7.TRN", "PART7.DXF", "", ""},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        JobRig rig;
        rig.files.putFile(c.existing, "LINE 0,0,0,1,1,0\r\n");
        // Passing data() works because each view in the table covers a whole string literal, which
        // ends in a null character. A view of part of a string would script too many keys.
        rig.terminal.script({c.source.data(), KEY_ENTER, c.target.data(), KEY_ENTER});
        setUpTranslationJob(rig.shell);
        EXPECT_EQ(rig.shell.menuChoice, 'A');
        EXPECT_FALSE(rig.shell.batchMode);
        // The checks below use the names of the open texts, so the test stops here if either one
        // is not open.
        ASSERT_TRUE(rig.shell.sourceText.isOpen());
        ASSERT_TRUE(rig.shell.targetText.isOpen());
        EXPECT_EQ(rig.shell.sourceText.name(), c.opened);
        EXPECT_EQ(rig.shell.sourcePath, c.sourcePath);
        rig.expectPendingTarget(c.created);
        EXPECT_EQ(rig.shell.targetName, c.created);
        EXPECT_EQ(rig.shell.targetPath, c.targetPath);
        // This file is created to find out whether the default directory can be written, and must
        // be gone once the job is set up.
        EXPECT_FALSE(rig.files.exists("IO_TEST.DEF"));
        EXPECT_EQ(rig.terminal.keysLeft(), 0u);
        EXPECT_EQ(rig.firstMessage(), "");
    }
}

// File names are shown without their directories, which have rows of their own. The job keeps the
// full name, "OUT\X.TRN", for opening the target.
TEST(SetUpTranslationJob, ShowsTheJobInTheInputWindow) {
    JobRig rig('B');
    rig.files.putFile("DWG/PART1.DXF", "0\r\nEOF\r\n");
    rig.terminal.script({"dwg\\part1", KEY_ENTER, "out\\x", KEY_ENTER});
    setUpTranslationJob(rig.shell);
    EXPECT_EQ(rig.inputWindow(), "            ZENTRAV (DXF-to-TARN Translator)\n"
                                 "\n"
                                 "INPUT FILE FORMAT                       OUTPUT FILE FORMAT\n"
                                 "\n"
                                 " * 1 - DXF File                           1 - DXF File\n"
                                 "   2 - TARN File                        * 2 - TARN File\n"
                                 "\n"
                                 "Source file: PART1.DXF                  Target file: X.TRN\n"
                                 "\n"
                                 "Source path: DWG\\\n"
                                 "Target path: OUT\\\n"
                                 "\n"
                                 "INPUT WINDOW:                           ERROR/WARNING WINDOW:");
    EXPECT_EQ(rig.colourAt(1, 8), LIGHT_RED);
    // "Source file: " is 13 characters long, so the name starts at column 14; the target's label
    // starts at 41 and its name at 54.
    EXPECT_EQ(rig.colourAt(14, 8), WHITE);
    EXPECT_EQ(rig.colourAt(41, 8), LIGHT_RED);
    EXPECT_EQ(rig.colourAt(54, 8), WHITE);
    EXPECT_EQ(rig.colourAt(1, 10), LIGHT_RED);
    EXPECT_EQ(rig.colourAt(1, 11), LIGHT_RED);
    EXPECT_EQ(rig.colourAt(1, 13), WHITE);
    EXPECT_EQ(rig.colourAt(41, 13), WHITE);
    rig.expectPendingTarget("OUT\\X.TRN");
}

TEST(SetUpTranslationJob, PromptsForTheNamesWithTheirExtensions) {
    JobRig rig;
    rig.files.putFile("PART1.TRN", "");
    // Esc is the last key, so the terminal still holds the screen shown while the prompt was
    // waiting for it.
    rig.terminal.script({"pa", KEY_ESCAPE});
    EXPECT_NO_THROW(setUpTranslationJob(rig.shell));
    // The screen as it stood at the last key: the source prompt.
    EXPECT_EQ(screenRow(rig.terminal.screen(), 8).substr(0, 28), "Source file name: (.TRN) PA ");
    EXPECT_EQ(rig.terminal.colour(1, 8), LIGHT_RED);
    // The label takes 18 columns and the extension starts at 19. The typed "PA" then begins at
    // column 26, the column the name entry tests use.
    EXPECT_EQ(rig.terminal.colour(19, 8), WHITE);

    // The other direction shows that the extension follows the format: the target prompt now
    // offers .TRN, in the right half of the row.
    JobRig dxf('B');
    dxf.files.putFile("PART1.DXF", "");
    dxf.terminal.script({"part1", KEY_ENTER, KEY_ESCAPE});
    setUpTranslationJob(dxf.shell);
    EXPECT_EQ(screenRow(dxf.terminal.screen(), 8).substr(40, 25), "Target file name: (.TRN) ");
    EXPECT_EQ(dxf.terminal.colour(41, 8), LIGHT_RED);
    EXPECT_EQ(dxf.terminal.colour(59, 8), WHITE);
}

// With both names preset no key is read, yet they still go through the same steps: the missing
// extensions are added and the target is opened under its temporary name.
TEST(SetUpTranslationJob, TakesNamesGivenOnTheCommandLineWithoutAsking) {
    JobRig rig;
    rig.files.putFile("PART1.TRN", "");
    rig.shell.sourceName = "PART1";
    rig.shell.targetName = "PART1X";
    setUpTranslationJob(rig.shell);
    EXPECT_EQ(rig.terminal.keysRead(), 0u);
    EXPECT_EQ(rig.shell.sourceText.name(), "PART1.TRN");
    rig.expectPendingTarget("PART1X.DXF");
}

// A source that is not found does not end the job. The message and the listing come first, then a
// new name is read, and the target is named after PART2, not after the name that failed.
TEST(SetUpTranslationJob, MissingSourceGivesMessage13AndTheListingThenAsksAgain) {
    JobRig rig;
    rig.files.putFile("PART1.TRN", "");
    rig.files.putFile("PART2.TRN", "");
    rig.terminal.script({"part9", KEY_ENTER, KEY_ENTER, " ", "part2", KEY_ENTER, KEY_ENTER});
    setUpTranslationJob(rig.shell);
    EXPECT_EQ(rig.firstMessage(), "1. File PART9.TRN not found");
    // The message number and its blank take three columns, so the text starts at column 4 of the
    // error window, screen column 44.
    EXPECT_EQ(rig.colourAt(44, 14), LIGHT_GREEN);
    EXPECT_EQ(rig.terminal.appearances("Directory - A:*.TRN"), 1);
    EXPECT_EQ(rig.terminal.appearances("PART1.TRN"), 1); // the listing
    EXPECT_EQ(rig.shell.sourceText.name(), "PART2.TRN");
    rig.expectPendingTarget("PART2.DXF");
    EXPECT_EQ(rig.terminal.keysLeft(), 0u);
}

// The rejected path is followed directly by a second source name in the script; the last Enter
// answers the target prompt and names the target after the source.
TEST(SetUpTranslationJob, WildcardSourcePathGivesMessage31AndAsksAgain) {
    JobRig rig;
    rig.files.putFile("PART1.TRN", "");
    rig.terminal.script({"d*\\part1", KEY_ENTER, "part1", KEY_ENTER, KEY_ENTER});
    setUpTranslationJob(rig.shell);
    EXPECT_EQ(rig.firstMessage(), "1. Illegal source path given: D*\\");
    EXPECT_EQ(rig.shell.sourceText.name(), "PART1.TRN");
}

// Just the target is asked for again, the source having been accepted already. The second answer
// has no directory, so the path row left by "out\x" must have gone from the input window.
TEST(SetUpTranslationJob, UncreatableTargetGivesMessage14AndAsksAgain) {
    JobRig rig;
    rig.files.putFile("PART1.TRN", "");
    rig.files.failCreate("/OUT/*");
    rig.terminal.script({"part1", KEY_ENTER, "out\\x", KEY_ENTER, "y", KEY_ENTER});
    setUpTranslationJob(rig.shell);
    EXPECT_EQ(rig.firstMessage(), "1. Unable to open OUT\\X.DXF");
    EXPECT_EQ(rig.shell.menuChoice, 'A');
    rig.expectPendingTarget("Y.DXF");
    EXPECT_EQ(rig.inputWindow().find("Target path:"), std::string::npos);
}

// The prefix is empty at first, which is why the first message names no letter. The answer "x" is
// outside A to F and counts as A, the same unwritable directory, so a second message follows. "c"
// leads to a mapped directory that accepts the test file.
TEST(SetUpTranslationJob, UnwritableDefaultDirectoryGivesMessage15AndTheDriveQuestion) {
    JobRig rig;
    rig.files.putFile("PART1.TRN", "");
    rig.files.failCreate("/IO_TEST.DEF"); // the current directory, also drive A
    rig.files.mapDrive('C', "C");
    rig.terminal.script({"x", "c", "part1", KEY_ENTER, KEY_ENTER});
    setUpTranslationJob(rig.shell);
    EXPECT_TRUE(rig.errorWindow().starts_with(
        "1. Unable to access default drive\n2. Unable to access default drive A:\n\n"))
        << rig.errorWindow();
    EXPECT_EQ(rig.terminal.appearances("Designate a new default disk drive"), 1);
    EXPECT_EQ(rig.shell.defaultPrefix, "C:");
    // The new default prefix is put in front of a target that was given without a path.
    rig.expectPendingTarget("C:PART1.DXF");
    EXPECT_FALSE(rig.files.exists("/C/IO_TEST.DEF"));
}

// The third case gets past a target that cannot be created and leaves at the repeated prompt. By
// then a source has been accepted, so it also shows that nothing stays open.
TEST(SetUpTranslationJob, EscAtEitherPromptGoesBackToTheMenu) {
    struct Case {
        std::string_view name;
        std::vector<ScriptStep> keys;
    };
    const Case cases[] = {
        {"source prompt", {"par", KEY_ESCAPE}},
        {"target prompt", {"part1", KEY_ENTER, "x", KEY_ESCAPE}},
        {"repeated target prompt", {"part1", KEY_ENTER, "out\\x", KEY_ENTER, KEY_ESCAPE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobRig rig;
        rig.files.putFile("PART1.TRN", "");
        rig.files.failCreate("/OUT/*");
        for (const ScriptStep& step : c.keys) {
            rig.terminal.script(step);
        }
        // Set beforehand so that the check for false shows Esc ending a batch as well.
        rig.shell.batchMode = true;
        setUpTranslationJob(rig.shell);
        EXPECT_EQ(rig.shell.menuChoice, 'F');
        EXPECT_FALSE(rig.shell.batchMode);
        EXPECT_FALSE(rig.shell.sourceText.isOpen());
        EXPECT_FALSE(rig.shell.targetText.isOpen());
        EXPECT_EQ(rig.files.allFiles(), std::vector<std::string>{"/PART1.TRN"});
        EXPECT_EQ(rig.terminal.keysLeft(), 0u);
    }
}

// Enter alone at the source prompt selects every drawing with the job's extension, so NOTE.TXT is
// left out. The choice changes from 'B' to 'D' for the batch. Of the typed target just the
// directory "OUT\" is used; each file name comes from its source, "c.dxf" giving "c.TRN".
TEST(SetUpTranslationJob, BatchTakesOneDrawingPerJobAndKeepsTheTargetPath) {
    JobRig rig('B');
    for (const char* name : {"c.dxf", "A.DXF", "B.DXF", "NOTE.TXT"}) {
        rig.files.putFile(name, "");
    }
    rig.terminal.script({KEY_ENTER, "out\\ignored", KEY_ENTER});
    setUpTranslationJob(rig.shell);
    EXPECT_EQ(rig.shell.menuChoice, 'D');
    EXPECT_TRUE(rig.shell.batchMode);
    EXPECT_EQ(rig.shell.sourceName, "*.DXF");
    EXPECT_EQ(rig.shell.sourceText.name(), "A.DXF");
    rig.expectPendingTarget("OUT\\A.TRN");

    // jobCounter picks the drawing: 0 took A.DXF, 1 takes B.DXF and 2 takes c.dxf, although c.dxf
    // was put in first.
    const std::string_view later[] = {"B.DXF", "c.dxf"};
    const std::string_view targets[] = {"OUT\\B.TRN", "OUT\\c.TRN"};
    for (int job = 1; job <= 2; ++job) {
        SCOPED_TRACE(job);
        // The test plays the part of the caller between jobs: it closes both texts and advances
        // the counter before the next setup.
        rig.shell.sourceText.close();
        rig.shell.targetText.close();
        rig.shell.jobCounter = job;
        setUpTranslationJob(rig.shell);
        EXPECT_EQ(rig.shell.menuChoice, 'D');
        EXPECT_EQ(rig.shell.sourceText.name(), later[job - 1]);
        rig.expectPendingTarget(targets[job - 1]);
    }
    // The later jobs found no keys waiting, so they must have been set up without a prompt.
    EXPECT_EQ(rig.terminal.keysLeft(), 0u);

    rig.shell.sourceText.close();
    rig.shell.targetText.close();
    // Three drawings matched, so a counter of 3 is past the last one. That ends the batch and
    // returns to the menu with nothing open.
    rig.shell.jobCounter = 3;
    setUpTranslationJob(rig.shell);
    EXPECT_EQ(rig.shell.menuChoice, 'F');
    EXPECT_FALSE(rig.shell.batchMode);
    EXPECT_FALSE(rig.shell.sourceText.isOpen());
    EXPECT_FALSE(rig.shell.targetText.isOpen());
}

// The drawing is in the directory but cannot be read. Unlike a missing source, this is not asked
// about again; it leaves the setup as an exception that names the operation and the file.
TEST(SetUpTranslationJob, FoundSourceThatCannotBeOpenedIsFatal) {
    JobRig rig;
    rig.files.putFile("PART1.TRN", "");
    rig.files.failOpenRead("/PART1.TRN");
    rig.shell.sourceName = "PART1";
    try {
        setUpTranslationJob(rig.shell);
        // Reached only when the setup returns normally; without it a missing exception would let
        // the test pass.
        ADD_FAILURE() << "no FatalIoError";
    } catch (const FatalIoError& error) {
        EXPECT_EQ(error.operation, "open");
        EXPECT_EQ(error.file, "PART1.TRN");
    }
}

} // namespace
} // namespace zentrav
