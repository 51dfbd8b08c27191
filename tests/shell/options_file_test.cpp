/*
 * Writes both sets of translation options to CTRL.VAR, compares the bytes, reads them back and
 * deletes the file. The file holds one value per line, identified by its position alone: eight
 * lines for TarnToDxfOptions, five for DxfImportOptions. Both share the one file name, so a reader
 * can meet the other direction's file, and several cases cover that. Failures split in two groups:
 * a file that is missing or cannot be created is passed over quietly, while a malformed number or
 * a failed write throws FatalIoError.
 */
#include "platform/fatal_io_error.h"
#include "shell/options_file.h"
#include "support/shell_fixture.h"

#include <string>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// Field-by-field comparison with the name of the field that differs.
void expectSameOptions(const TarnToDxfOptions& actual, const TarnToDxfOptions& expected) {
    // EXPECT rather than ASSERT lets one run report all fields that differ. A field added to the
    // options has to be added here as well, or no test will notice it.
    EXPECT_EQ(actual.dxfVersion, expected.dxfVersion);
    EXPECT_EQ(actual.outputDims, expected.outputDims);
    EXPECT_EQ(actual.usePolylines, expected.usePolylines);
    EXPECT_EQ(actual.arcsToPolylines, expected.arcsToPolylines);
    EXPECT_EQ(actual.translateViewText, expected.translateViewText);
    EXPECT_EQ(actual.translateViewDrawing, expected.translateViewDrawing);
    EXPECT_EQ(actual.textGraphicsBlend, expected.textGraphicsBlend);
    EXPECT_EQ(actual.splineSegments, expected.splineSegments);
}

// fillMode is compared too, although the file does not store it, to show that reading leaves it
// alone.
void expectSameOptions(const DxfImportOptions& actual, const DxfImportOptions& expected) {
    EXPECT_EQ(actual.tarnVersion, expected.tarnVersion);
    EXPECT_EQ(actual.grouping, expected.grouping);
    EXPECT_EQ(actual.preserveThickness, expected.preserveThickness);
    EXPECT_EQ(actual.remarks, expected.remarks);
    EXPECT_EQ(actual.textFontCode, expected.textFontCode);
    EXPECT_EQ(actual.fillMode, expected.fillMode);
}

// The expected values are given by position, so they rely on the declaration order of the fields,
// which is also the order of the lines in the file.
TEST(OptionsFile, StartValues) {
    expectSameOptions(TarnToDxfOptions{},
                      TarnToDxfOptions{'D', 4, false, 'N', false, false, '?', 0});
    expectSameOptions(DxfImportOptions{},
                      DxfImportOptions{TarnVersion::D, false, true, false, 1, true});
}

TEST(OptionsFile, TarnToDxfOptionsAreWrittenReadBackAndDeletedUnderTheDefaultPrefix) {
    ShellFixture fixture;
    fixture.files.mapDrive('B', "FLOPPY");
    fixture.shell.defaultPrefix = "B:";
    // The old file has a lower-case name and other contents. The byte comparison below proves that
    // it is replaced as a whole, and the empty file list at the end proves that both spellings
    // mean one file.
    fixture.files.putFile("B:ctrl.var", "old contents\r\n");
    // The dialog answers C, 2, Y (elevate), L, Y, N, N, then blend B and 3
    // spline segments during the passes.
    TarnToDxfOptions options;
    options.dxfVersion = 'C';
    options.outputDims = 4;
    options.usePolylines = false;
    options.arcsToPolylines = 'Y';
    options.textGraphicsBlend = 'B';
    options.splineSegments = 3;
    // Switches are written as 0 or 1, letters as themselves and numbers in decimal, each line
    // ending in CR LF.
    writeTarnToDxfOptions(fixture.shell, options);
    EXPECT_EQ(fixture.files.fileBytes("/FLOPPY/CTRL.VAR"),
              "C\r\n4\r\n0\r\nY\r\n0\r\n0\r\nB\r\n3\r\n");
    EXPECT_FALSE(fixture.files.exists("CTRL.VAR"));

    TarnToDxfOptions readBack;
    EXPECT_TRUE(readTarnToDxfOptions(fixture.shell, readBack));
    expectSameOptions(readBack, options);

    // Each of the eight values differs from the first round, and readBack still holds that round,
    // so a line that was not written or not read would show up.
    options = {'A', 3, true, 'N', true, true, '?', 0};
    writeTarnToDxfOptions(fixture.shell, options);
    EXPECT_EQ(fixture.files.fileBytes("B:CTRL.VAR"), "A\r\n3\r\n1\r\nN\r\n1\r\n1\r\n?\r\n0\r\n");
    EXPECT_TRUE(readTarnToDxfOptions(fixture.shell, readBack));
    expectSameOptions(readBack, options);

    deleteOptionsFile(fixture.shell);
    EXPECT_TRUE(fixture.files.allFiles().empty());
    deleteOptionsFile(fixture.shell); // no file: silent
}

// Only five of the six fields reach the file, and a negative font code keeps its sign.
TEST(OptionsFile, DxfImportOptionsAreWrittenReadBackAndDeleted) {
    ShellFixture fixture;
    DxfImportOptions options;
    options.tarnVersion = TarnVersion::C;
    options.grouping = true;
    options.preserveThickness = false;
    options.remarks = true;
    options.textFontCode = -8;
    options.fillMode = false; // from the DXF header, never kept in the file
    writeDxfImportOptions(fixture.shell, options);
    EXPECT_EQ(fixture.files.fileBytes("CTRL.VAR"), "C\r\n1\r\n0\r\n1\r\n-8\r\n");

    DxfImportOptions readBack;
    EXPECT_TRUE(readDxfImportOptions(fixture.shell, readBack));
    // readBack started with fillMode true and the file has no line for it, so the expected value
    // goes back to true before the comparison.
    options.fillMode = true;
    expectSameOptions(readBack, options);

    writeDxfImportOptions(fixture.shell, DxfImportOptions{});
    EXPECT_EQ(fixture.files.fileBytes("CTRL.VAR"), "D\r\n0\r\n1\r\n0\r\n1\r\n");
    deleteOptionsFile(fixture.shell);
    EXPECT_FALSE(fixture.files.exists("CTRL.VAR"));
}

// Reading starts from default options, so a value that is refused or absent appears in the result
// as its default.
TEST(OptionsFile, ReadingTakesEachLinesValue) {
    struct Case {
        const char* name;
        const char* contents;
        TarnToDxfOptions expected;
    };
    // A letter line counts by its first character, so "Yes" gives Y. A number may follow blanks, a
    // tab or a plus sign. Switches accept any integer, but 2, -1 and 11 all mean off. In the short
    // file, 1 is no valid outputDims and 0 is neither Y nor N, so both keep their defaults, as do
    // the lines that are not there.
    const Case CASES[] = {
        {"line feeds only", "B\n2\n1\nY\n1\n0\nC\n5\n", {'B', 2, true, 'Y', true, false, 'C', 5}},
        {"blanks before numbers, rest of line skipped",
         "Cxyz\r\n  3\r\n 1 \r\nYes\r\n\t1\r\n0\r\nA?\r\n +2\r\n",
         {'C', 3, true, 'Y', true, false, 'A', 2}},
        {"a switch is on only for 1",
         "D\r\n4\r\n2\r\nN\r\n-1\r\n11\r\n?\r\n0\r\n",
         {'D', 4, false, 'N', false, false, '?', 0}},
        {"out-of-range values keep the option",
         "Z\r\n7\r\n1\r\nQ\r\n1\r\n1\r\nD\r\n9\r\n",
         {'D', 4, true, 'N', true, true, '?', 0}},
        {"a file of the other direction ends early",
         "D\r\n1\r\n1\r\n0\r\n-9\r\n",
         {'D', 4, true, 'N', false, false, '?', 0}},
        {"empty file", "", {'D', 4, false, 'N', false, false, '?', 0}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        ShellFixture fixture;
        fixture.files.putFile("CTRL.VAR", c.contents);
        TarnToDxfOptions options;
        // Even an empty file yields true: the result tells whether there was a file to read, not
        // whether it set anything.
        EXPECT_TRUE(readTarnToDxfOptions(fixture.shell, options));
        expectSameOptions(options, c.expected);
    }
}

TEST(OptionsFile, ReadingDxfImportOptionsChecksTheFontCode) {
    struct Case {
        const char* contents;
        DxfImportOptions expected;
    };
    // Font codes -10, -4 and 1 are taken, while -11 and -3, just outside the first two, fall back
    // to the default 1. The unknown version E falls back to D without disturbing the other lines.
    const Case CASES[] = {
        {"A\r\n0\r\n0\r\n0\r\n-10\r\n", {TarnVersion::A, false, false, false, -10, true}},
        {"D\r\n1\r\n1\r\n1\r\n-4\r\n", {TarnVersion::D, true, true, true, -4, true}},
        {"B\r\n0\r\n1\r\n0\r\n1\r\n", {TarnVersion::B, false, true, false, 1, true}},
        {"E\r\n0\r\n1\r\n0\r\n-3\r\n", {TarnVersion::D, false, true, false, 1, true}},
        {"C\r\n1\r\n0\r\n1\r\n-11\r\n", {TarnVersion::C, true, false, true, 1, true}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.contents);
        ShellFixture fixture;
        fixture.files.putFile("CTRL.VAR", c.contents);
        DxfImportOptions options;
        EXPECT_TRUE(readDxfImportOptions(fixture.shell, options));
        expectSameOptions(options, c.expected);
    }
}

TEST(OptionsFile, ANumberLineWithoutAnIntegerIsFatal) {
    // Each entry spoils one number line: a letter, a digit with a letter attached, an empty line,
    // a lone minus sign, and N where a switch needs 0 or 1. An empty line is fatal, although a
    // file that simply ends early is not.
    const char* const CONTENTS[] = {
        "C\r\nX\r\n0\r\nY\r\n0\r\n0\r\nB\r\n3\r\n", "C\r\n4x\r\n0\r\nY\r\n0\r\n0\r\nB\r\n3\r\n",
        "C\r\n\r\n0\r\nY\r\n0\r\n0\r\nB\r\n3\r\n",  "C\r\n4\r\n0\r\nY\r\n0\r\n0\r\nB\r\n-\r\n",
        "C\r\n4\r\n0\r\nY\r\nN\r\n0\r\nB\r\n3\r\n",
    };
    for (const char* contents : CONTENTS) {
        SCOPED_TRACE(contents);
        ShellFixture fixture;
        fixture.files.putFile("CTRL.VAR", contents);
        TarnToDxfOptions options;
        // A plain EXPECT_THROW would not give access to the exception, and its operation and file
        // name are checked as well.
        try {
            readTarnToDxfOptions(fixture.shell, options);
            ADD_FAILURE() << "no FatalIoError";
        } catch (const FatalIoError& error) {
            EXPECT_EQ(error.operation, "read");
            EXPECT_EQ(error.file, "CTRL.VAR");
        }
    }
    // A TARN-to-DXF file read as DXF-to-TARN options: line 4 holds "Y".
    ShellFixture fixture;
    fixture.files.putFile("CTRL.VAR", "C\r\n4\r\n0\r\nY\r\n0\r\n0\r\nB\r\n3\r\n");
    DxfImportOptions options;
    // C is a valid version, and 4 and 0 are integers that can pass as switches, so the mismatch
    // comes to light at the fourth line, where remarks needs a number.
    EXPECT_THROW(readDxfImportOptions(fixture.shell, options), FatalIoError);
}

TEST(OptionsFile, MissingOrUncreatableFileIsSilent) {
    ShellFixture fixture;
    TarnToDxfOptions options{'B', 2, true, 'Y', false, true, 'C', 2};
    EXPECT_FALSE(readTarnToDxfOptions(fixture.shell, options));
    expectSameOptions(options, TarnToDxfOptions{'B', 2, true, 'Y', false, true, 'C', 2});
    // All six values differ from the defaults, so a reader that reset the options before finding
    // no file would be caught.
    DxfImportOptions importOptions{TarnVersion::A, true, false, true, -7, false};
    EXPECT_FALSE(readDxfImportOptions(fixture.shell, importOptions));
    expectSameOptions(importOptions,
                      DxfImportOptions{TarnVersion::A, true, false, true, -7, false});

    // Neither writer throws when the file cannot be created. The unchanged problemCount shows that
    // no message is reported either.
    fixture.files.failCreate("CTRL.VAR");
    writeTarnToDxfOptions(fixture.shell, options);
    writeDxfImportOptions(fixture.shell, importOptions);
    EXPECT_TRUE(fixture.files.allFiles().empty());
    EXPECT_EQ(fixture.shell.problemCount, 0);
}

// Once the file can be created, a failing write is no longer passed over but throws.
TEST(OptionsFile, AFailedWriteIsFatalAndAnUnreadableFileStaysAtExit) {
    ShellFixture fixture;
    fixture.files.failWrite("CTRL.VAR", 1);
    EXPECT_THROW(writeTarnToDxfOptions(fixture.shell, TarnToDxfOptions{}), FatalIoError);

    fixture.files.putFile("CTRL.VAR", "D\r\n");
    // Deleting leaves a file in place that cannot be opened for reading, and does so without an
    // exception.
    fixture.files.failOpenRead("CTRL.VAR");
    deleteOptionsFile(fixture.shell);
    EXPECT_TRUE(fixture.files.exists("CTRL.VAR"));
}

} // namespace
} // namespace zentrav
