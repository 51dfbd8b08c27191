/*
 * Runs ARRAY statements through their reader and checks what each leaves behind: the records in
 * the array's file, the messages reported and the place where the source goes on. A test gives a
 * StatementRig the text after the keyword, calls readArrayStatement once per statement and reads
 * the file back through the rig. The first table is run twice, the second time with the source in
 * tiny chunks. The last tests cover the name fields by which other statements refer to an array,
 * and the functions that deliver the characters of names and arrays.
 */
#include "common/readers.h"
#include "statement_rig.h"
#include "tarn_reader/arrays.h"
#include "tarn_reader/statements.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// Every case is the text after the keyword ARRAY; where the statement
// should end, the source goes on with a line "77", which must be the next
// thing read (checked unless the case says the source is used up).
struct ArrayCase {
    std::string_view name;
    std::string_view source;
    // The name as the reader keeps it, in upper case and cut to eight characters: ABCDEFGHIJ is
    // looked up as ABCDEFGH.
    std::string_view arrayName;      // the array file to look at
    // The product of the dimensions sets the number of records, and those without a value stay 0:
    // PTS[4] with only 1 and 2 gives 1, 2, 0, 0. Dimension 0 or none gives one record. PTS[-2]
    // gives no record, but PTS[-1][-2] gives two, although both dimensions are reported.
    std::vector<long double> values; // its records
    // 1 is a dimension error, 3 a data error, 4 a name that is too long. A brace attached to a
    // value still needed spoils it: {1, 2, 3} for three records stores 1, 2, 0 and reports 3.
    // Attached to a surplus value, it just ends the list.
    std::vector<int> messages;       // numbers reported, in order
    bool sourceUsedUp = false;       // the statement ran to the end of the source
};

// clang-format off
const std::vector<ArrayCase> ARRAY_CASES = {
    {"two dimensions", " PTS[2][3]={1 2 3 4 5 6 }\n77\n", "PTS", {1, 2, 3, 4, 5, 6}, {}},
    {"brace attached to the last value", " PTS[3]={1, 2, 3}\n77\n", "PTS", {1, 2, 0}, {3}},
    {"blank before the brace", " PTS[3]={1, 2, 3 }\n77\n", "PTS", {1, 2, 3}, {}},
    {"brace on the next line", " PTS[3]={1, 2, 3\n}\n77\n", "PTS", {1, 2, 3}, {}},
    {"trailing comma, brace alone on the next line", " PTS[4]={1, 2,\n}\n77\n", "PTS", {1, 2, 0, 0}, {3}},
    {"values over several lines", " PTS[3]={1,\n  2,\n 3 }\n77\n", "PTS", {1, 2, 3}, {}},
    {"equals and brace on later lines", " PTS[2]\n=\n{ 1 2 }\n77\n", "PTS", {1, 2}, {}},
    {"comma inside brackets", " PTS[2,3]={1 2 3 4 5 6}\n77\n", "PTS", {1, 2}, {}},
    {"values beyond the dimensions skipped", " PTS[2]={1 2 3,\n 4 5}\n77\n", "PTS", {1, 2}, {}},
    {"dimension 0", " PTS[0]={}\n77\n", "PTS", {0}, {}},
    {"no dimension", " ONE ={ 9.5 }\n77\n", "ONE", {9.5L}, {}},
    {"name ended by the equals sign", " ONE={ 4 }\n77\n", "ONE", {4}, {}},
    {"nine-letter name", " ABCDEFGHIJ[2]={1 2 }\n77\n", "ABCDEFGH", {1, 2}, {4}},
    {"lower-case name", " pts[2]={-1.5 .25 }\n77\n", "PTS", {-1.5L, 0.25L}, {}},
    {"bad value skipped", " PTS[3]={1, x, 2, 3 }\n77\n", "PTS", {1, 2, 3}, {3}},
    {"negative dimension", " PTS[-2]={1 2}\n77\n", "PTS", {}, {1}},
    {"missing dimension", " PTS[]={1 2}\n77\n", "PTS", {}, {1}},
    {"two negative dimensions make a positive product", " PTS[-1][-2]={1 2 3}\n77\n", "PTS", {1, 2}, {1, 1}},
    {"product too large to be meant", " BIG[30000][30000]={1 2}\n77\n", "BIG", {}, {1}},
    {"tab before the values", " PTS[2]={\t1\t2 }\n77\n", "PTS", {1, 2}, {}},
    // Line ends are passed over on the way to the opening brace: without it,
    // the next brace in the source opens the values.
    {"opening brace missing", " PTS[2]= 1 2\nARRAY B[1]={5}\n77\n", "PTS", {0, 0}, {3}},
    {"source ends among the values", " PTS[4]={1, 2", "PTS", {1, 2, 0, 0}, {3}, true},
    {"source ends after a line end among the values", " PTS[3]={1,\n", "PTS", {1, 0, 0}, {3}, true},
    {"source ends before the brace", " PTS[3]=\n", "PTS", {0, 0, 0}, {3}, true},
    {"source ends in the dimensions", " PTS[2][3", "PTS", {0, 0, 0, 0, 0, 0}, {3}, true},
    {"source ends after the name", " PTS", "PTS", {0}, {3}, true},
    {"source ends before the closing brace", " PTS[2]={1 2 3\n4\n", "PTS", {1, 2}, {3}, true},
};
// clang-format on

TEST(ReadArrayStatement, WritesTheArrayFileAndEndsWithItsStatement) {
    for (const ArrayCase& c : ARRAY_CASES) {
        SCOPED_TRACE(c.name);
        StatementRig rig;
        rig.setSource(std::string(c.source));
        readArrayStatement(rig.translation);

        std::vector<long double> values;
        // A dimension error must still leave a file, if an empty one, so this holds for the cases
        // with no values too.
        ASSERT_TRUE(rig.arrayValues(c.arrayName, values));
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(rig.messageNumbers(), c.messages);
        if (c.sourceUsedUp) {
            EXPECT_TRUE(rig.source().eof());
        } else {
            // readInteger gives -1 at a line end, so getting 77 shows that the reader has also
            // passed the end of the statement's own line.
            EXPECT_EQ(readInteger(rig.source()), 77);
        }
    }
}

TEST(ReadArrayStatement, ReadsTheSameInTinySourceChunks) {
    for (const ArrayCase& c : ARRAY_CASES) {
        SCOPED_TRACE(c.name);
        StatementRig rig;
        // With chunks of size 1, names, numbers and line ends are all split between chunks, and
        // the results must not change.
        rig.setSource(std::string(c.source), 1);
        readArrayStatement(rig.translation);
        std::vector<long double> values;
        ASSERT_TRUE(rig.arrayValues(c.arrayName, values));
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(rig.messageNumbers(), c.messages);
    }
}

TEST(ReadArrayStatement, MessagesNameTheArray) {
    StatementRig rig;
    rig.setSource(" ABCDEFGHIJ[-3]={1}\n BIG[4000][4000]={1}\n PTS[3]={1, 2, 3}\n");
    readArrayStatement(rig.translation);
    readArrayStatement(rig.translation);
    readArrayStatement(rig.translation);
    // The first statement gives two messages, the name before the dimensions, and the second of
    // them already quotes the shortened name. 4000 x 4000 is refused as too large. The values of
    // refused arrays raise no data error; the last message comes from the brace attached to the 3
    // of PTS.
    const std::vector<Message> expected = {
        {4, "Array name exceeds 8 characters (ABCDEFGH)"},
        {1, "Array (ABCDEFGH) has dimension errors"},
        {1, "Array (BIG) has dimension errors"},
        {3, "Array data error"},
    };
    EXPECT_EQ(rig.messages, expected);
}

TEST(ReadArrayStatement, MissingClosingBraceSkipsUpToTheNextBrace) {
    // The values of A are complete, but its brace is missing: everything up
    // to the next closing brace belongs to A, the ARRAY B statement included.
    StatementRig rig;
    rig.setSource(" A[2]={1 2\nLINE 0,0,0,1,1,0\nARRAY B[1]={5}\n77\n");
    readArrayStatement(rig.translation);
    std::vector<long double> values;
    ASSERT_TRUE(rig.arrayValues("A", values));
    EXPECT_EQ(values, (std::vector<long double>{1, 2}));
    EXPECT_FALSE(rig.arrayValues("B", values));
    // Message 3 is for values that are missing or unreadable, or a source that ends early. Here
    // both records are filled and a closing brace does follow, so the skipped statements pass
    // silently.
    EXPECT_TRUE(rig.messages.empty());
    EXPECT_EQ(readInteger(rig.source()), 77);
}

TEST(ReadArrayStatement, ReadsMoreThan32767ValuesInFull) {
    // A hatching of 10 000 lines: 40 000 values.
    std::string source = " H[10000][4]={";
    for (int i = 0; i < 40000; ++i) {
        source += std::to_string(i % 1000);
        // Twenty values go on each line. The last one, 39999, also ends its line, so the closing
        // brace stands alone and cannot spoil it.
        source += (i % 20 == 19) ? ",\n" : ", ";
    }
    source += "}\n77\n";
    StatementRig rig;
    rig.setSource(source);
    readArrayStatement(rig.translation);
    std::vector<long double> values;
    ASSERT_TRUE(rig.arrayValues("H", values));
    ASSERT_EQ(values.size(), 40000U);
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[39999], 999);
    // Index 32768 is the first that a signed 16-bit counter cannot hold; 32768 % 1000 is 768.
    EXPECT_EQ(values[32768], 768);
    EXPECT_TRUE(rig.messages.empty());
    EXPECT_EQ(readInteger(rig.source()), 77);
}

TEST(ReadArrayStatement, RecreatingAnArrayReplacesItsFile) {
    StatementRig rig;
    // The second P is shorter, so records left over from the first would show up after the 8.
    rig.setSource(" P[3]={1 2 3 }\n P[1]={8 }\n");
    readArrayStatement(rig.translation);
    readArrayStatement(rig.translation);
    std::vector<long double> values;
    ASSERT_TRUE(rig.arrayValues("P", values));
    EXPECT_EQ(values, (std::vector<long double>{8}));
}

TEST(ReadArrayStatement, NameThatClimbsOutStaysInTheWorkDirectory) {
    StatementRig rig;
    rig.setSource(" ../X[2]={1 2 }\n");
    readArrayStatement(rig.translation);
    const std::string& directory = rig.translation.workDirectory.path();
    int arrayFiles = 0;
    for (const std::string& file : rig.fixture.files.allFiles()) {
        // The output file lies outside the work directory and is not an array file.
        if (file == "/OUT.DXF") {
            continue;
        }
        ++arrayFiles;
        // rfind with position 0 can match only at the start, so 0 means the file's path begins
        // with the work directory. The next check finds no further slash, so the file lies
        // directly in it.
        EXPECT_EQ(file.rfind(directory, 0), 0U) << file;
        EXPECT_EQ(file.find('/', directory.size()), std::string::npos) << file;
    }
    EXPECT_EQ(arrayFiles, 1);
    std::vector<long double> values;
    // The same odd name must lead back to the same file when the array is read.
    ASSERT_TRUE(rig.arrayValues("../X", values));
    EXPECT_EQ(values, (std::vector<long double>{1, 2}));
}

TEST(ReadArrayStatement, FileThatCannotBeCreatedIsReportedAndTheStatementRead) {
    StatementRig rig;
    rig.fixture.files.failCreate("*PTS.ARR");
    rig.setSource(" PTS[2]={1,\n 2 }\n77\n");
    readArrayStatement(rig.translation);
    std::vector<long double> values;
    EXPECT_FALSE(rig.arrayValues("PTS", values));
    // Only the file is lost: the values raise no further message, and the 77 below shows that both
    // lines of the statement were read.
    EXPECT_EQ(rig.messages, (std::vector<Message>{{9, "Temporary file space unavailable"}}));
    EXPECT_EQ(readInteger(rig.source()), 77);
}

TEST(ReadArrayStatement, LowerCaseNameIsTheArrayAPolygonNames) {
    StatementRig rig;
    rig.setSource(" pts[6]={0 0 0 1 1 0 }\n2, 1, 2, Pts, 3, 7\n");
    readArrayStatement(rig.translation);
    TarnEntity polygon;
    // The source holds only the fields of the polygon, so the test sets the code that the keyword
    // would have given.
    polygon.code = CODE_POLYGON;
    readPolygonStatement(rig.translation, polygon);
    EXPECT_EQ(polygon.arrayName, "PTS");

    ArrayFile file;
    // The name goes on to openArrayFile just as the polygon reader left it, which works only if
    // both readers fold case alike.
    ASSERT_TRUE(
        openArrayFile(rig.fixture.files, rig.translation.workDirectory, polygon.arrayName, file));
    Float48 value;
    int records = 0;
    while (readArrayRecord(file, value)) {
        ++records;
    }
    EXPECT_EQ(records, 6);
}

// ===
// The name fields of the statements that use arrays.

struct NameFieldCase {
    std::string_view name;
    std::string_view source;
    // Picks the statement's name in message 7: CODE_SPLINE gives "Spline array name incorrect".
    StatementCode code;
    // At most eight characters, blanks before the comma included; "NULL" when the line ends before
    // a name begins.
    std::string_view expected;
    std::vector<Message> messages;
    int nextInteger; // the field after the name (-1: the line has ended)
};

// clang-format off
const std::vector<NameFieldCase> NAME_FIELD_CASES = {
    {"plain", "PTS, 5", CODE_POLYGON, "PTS", {}, 5},
    {"blanks before, lower case", "   pts,5", CODE_POLYGON, "PTS", {}, 5},
    {"blanks after belong to the name", " AB C ,5", CODE_POLYGON, "AB C ", {}, 5},
    {"tab inside becomes a blank", "A\tB,5", CODE_POLYGON, "A B", {}, 5},
    {"name ends at the line end", " LAST", CODE_POLYGON, "LAST", {}, -1},
    {"eight characters", "ABCDEFGH,5", CODE_POLYGON, "ABCDEFGH", {}, 5},
    {"nine characters", "ABCDEFGHI,5", CODE_SPLINE, "ABCDEFGH", {{7, "Spline array name incorrect"}}, 5},
    {"line ended: polygon", "", CODE_POLYGON, "NULL", {{7, "Polygon array name incorrect"}}, -1},
    {"line ended: polyline", " ", CODE_POLYLINE, "NULL", {{7, "Polyline array name incorrect"}}, -1},
    {"line ended: vpolygon", "", CODE_VPOLYGON, "NULL", {{7, "Vpolygon array name incorrect"}}, -1},
    {"line ended: gendim", "", CODE_GENDIM, "NULL", {{7, "Gendim array name incorrect"}}, -1},
    {"line ended: xhatch", "", CODE_XHATCH, "NULL", {{7, "Xhatch array name incorrect"}}, -1},
    {"line ended: spline", "", CODE_SPLINE, "NULL", {{7, "Spline array name incorrect"}}, -1},
};
// clang-format on

TEST(ReadArrayNameField, ReadsTheNameUpToTheComma) {
    for (const NameFieldCase& c : NAME_FIELD_CASES) {
        SCOPED_TRACE(c.name);
        StatementRig rig;
        rig.setSource(std::string(c.source) + "\n99\n");
        // A name from before must not survive, even when the field is missing.
        std::string name = "old";
        readArrayNameField(rig.translation, name, c.code);
        EXPECT_EQ(name, c.expected);
        EXPECT_EQ(rig.messages, c.messages);
        EXPECT_EQ(readInteger(rig.source()), c.nextInteger);
        // Leaves the line of the case, whether fields remain or not. Had the name reader already
        // moved to the next line, this would skip the 99.
        rig.source().skipLine();
        EXPECT_EQ(readInteger(rig.source()), 99);
    }
}

TEST(NameCharacters, LineEndGivesACommaAndOnlyTheArrayReaderMovesOn) {
    StatementRig rig;
    rig.setSource("a\x01\t\nb");
    EXPECT_EQ(nextNameChar(rig.source()), 'A');
    // Names keep a control character other than the tab, while nextArrayChar below turns it into a
    // blank.
    EXPECT_EQ(nextNameChar(rig.source()), '\x01');
    EXPECT_EQ(nextNameChar(rig.source()), ' ');
    EXPECT_EQ(nextNameChar(rig.source()), ',');
    EXPECT_EQ(nextNameChar(rig.source()), ','); // still at the line end

    rig.setSource("a\x01\t\nb");
    EXPECT_EQ(nextArrayChar(rig.source()), 'A');
    EXPECT_EQ(nextArrayChar(rig.source()), ' ');
    EXPECT_EQ(nextArrayChar(rig.source()), ' ');
    EXPECT_EQ(nextArrayChar(rig.source()), ','); // and on to the next line
    EXPECT_EQ(nextArrayChar(rig.source()), 'B');
    // The end of the source also reads as a comma, so a last value or name is ended without a line
    // end.
    EXPECT_EQ(nextArrayChar(rig.source()), ',');
    EXPECT_TRUE(rig.source().eof());
}

} // namespace
} // namespace zentrav
