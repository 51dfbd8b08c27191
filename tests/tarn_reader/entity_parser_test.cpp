/*
 * Checks how one source statement becomes a TarnEntity: its points, attributes, text lines, and
 * the messages shown on the way. A test first prepares a TarnReaderRig with views, current
 * defaults or files, then gives it source text, and only then reads the statement code and the
 * fields, because the parse depends on that state. Small helpers flatten the parsed record into
 * one-line strings, so the case tables can state a whole result as readable text. Where a case is
 * followed by a LINE statement, reading that statement's code proves the parse stopped exactly at
 * the start of the next line.
 */
#include "tarn_reader/entity_parser.h"
#include "tarn_reader/keywords.h"
#include "tarn_reader_rig.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

std::string number(long double value) {
    char text[32];
    // Six significant digits hide the rounding of values such as 0.8 or 0.2, so the expected
    // strings can be short. The sign of a negative zero would still print as "-0", so the case
    // with a last field of -0 and the expected text "0" also requires the parser to deliver a
    // positive zero.
    std::snprintf(text, sizeof text, "%.6Lg", value);
    return text;
}

// The attributes of a parsed record in one line, as the cases spell them.
std::string attributes(const TarnEntity& entity) {
    // The colour shown is the one after mapping, not the field: a colour field of 2 appears as 9
    // and one of 5 as 12. Group and member show -1/-1 when a full parse finds no such fields, but
    // 0/0 when the statement gives zeros.
    return "view " + std::to_string(entity.view) + "/" + std::to_string(entity.viewIndex) +
           " colour " + std::to_string(entity.colour) + " level " + std::to_string(entity.level) +
           " " + entity.layerName + " type " + std::to_string(entity.lineType) + " " +
           std::string(entity.lineTypeName) + " group " + std::to_string(entity.groupNumber) + "/" +
           std::to_string(entity.memberNumber) + " pen " + std::to_string(entity.pen) + " width " +
           std::to_string(entity.lineWidth);
}

// Points 1 and 2 of a parsed record.
std::string geometry(const TarnEntity& entity) {
    // Point 2 also carries the numbers that are not a point: the fourth number of a CIRCLE lands
    // in x[2], and the fourth to sixth of an ARC in x[2], y[2] and z[2]. ARC 1, 2, 3, 4, 30, 60
    // therefore gives "1 2 3 | 4 30 60".
    return number(entity.x[1]) + " " + number(entity.y[1]) + " " + number(entity.z[1]) + " | " +
           number(entity.x[2]) + " " + number(entity.y[2]) + " " + number(entity.z[2]);
}

// The text reals and lines of a parsed record.
std::string textPart(const TarnEntity& entity) {
    // Text records keep their reals in slots that other records use differently: z[1] is the
    // height here, not a coordinate, which is why text cases are not compared through geometry().
    std::string result = "angle " + number(entity.w[2]) + " height " + number(entity.z[1]) +
                         " aspect " + number(entity.w[1]) + " lines";
    // The count is the index of the last line, not the number of lines: 0 means one line, which
    // may be empty and prints as "[]", and -1 means none, so the loop adds nothing.
    for (int i = 0; i <= entity.count; ++i) {
        result += " [" + entity.text[static_cast<std::size_t>(i)] + "]";
    }
    return result;
}

// Reads the next statement of the rig's source as the passes do: the
// keyword, then the fields.
TarnEntity parseNext(TarnReaderRig& rig) {
    TarnEntity entity;
    // The code has to be in the record before the fields are parsed, since it tells which
    // statement form to expect. The parse may change it: an FTEXT whose file could be read comes
    // back as CODE_TEXT.
    entity.code = readStatementCode(rig.translation);
    parseEntityStatement(rig.translation, entity);
    return entity;
}

// The code of the statement after the one parsed: the source was left at
// the start of the next line.
StatementCode nextCode(TarnReaderRig& rig) {
    return readStatementCode(rig.translation);
}

// The members are views, so the text behind them must outlive the case. String literals do, and so
// does a constant at namespace scope, but a temporary std::string would leave a dangling view.
struct FieldCase {
    std::string_view name;
    std::string_view statement;
    std::string_view geometry;
    std::string_view attributes;
};

// Every field of each statement form in its place (view 2 is defined).
const FieldCase FIELD_CASES[] = {
    {"LINE", "LINE 1, 2, 3, 4, 5, 6, 2, 7, 3, 4, 5, 6, 7", "1 2 3 | 4 5 6",
     "view 1/1 colour 9 level 7 L7 type 3 CENTER group 4/5 pen 6 width 7"},
    {"POINT", "POINT 1, 2, 3, 4, 5, 6, 7, 8", "1 2 3 | 0 0 0",
     "view 1/1 colour 2 level 5 L5 type 1 CONTINUOUS group 6/7 pen 8 width 1"},
    {"CIRCLE", "CIRCLE 1, 2, 3, 4, 2, 5, 6, 2, 7, 8, 3, 9", "1 2 3 | 4 0 0",
     "view 2/2 colour 12 level 6 L6 type 2 DASHED group 7/8 pen 3 width 9"},
    {"ARC", "ARC 1, 2, 3, 4, 30, 60, 1, 6, 7, 4, 8, 9, 2, 11", "1 2 3 | 4 30 60",
     "view 1/1 colour 14 level 7 L7 type 4 HIDDEN group 8/9 pen 2 width 11"},
    {"view line", "VLINE 1, 2, 3, 4, 5, 6, 2, 3, 4, 1, 5, 6, 7", "1 2 3 | 4 5 6",
     "view 2/2 colour 10 level 4 L4 type 1 CONTINUOUS group 5/6 pen 7 width 1"},
    {"view point", "VPOINT 1, 2, 3, 2, 8, 9, 1, 2, 3", "1 2 3 | 0 0 0",
     "view 2/2 colour 13 level 9 L9 type 1 CONTINUOUS group 1/2 pen 3 width 1"},
    {"no attributes: current defaults", "LINE 0,0,0,10,0,0", "0 0 0 | 10 0 0",
     "view 1/1 colour 11 level 1 L1 type 1 CONTINUOUS group -1/-1 pen 1 width 1"},
    {"empty and bad fields", "LINE 1,,X,4,5,6,,,,,,,", "1 0 0 | 4 5 6",
     "view 1/1 colour 11 level 1 L1 type 1 CONTINUOUS group -1/-1 pen 1 width 1"},
    {"reals in short forms", "LINE .5, -.5, 5., 1.5E1, 2e-1, -0", "0.5 -0.5 5 | 15 0.2 0",
     "view 1/1 colour 11 level 1 L1 type 1 CONTINUOUS group -1/-1 pen 1 width 1"},
};

// Fields are given distinct values where possible, so two swapped fields show up as a wrong
// number. In the CIRCLE case the numbers after the first four are view 2, colour 5 (shown as 12),
// level 6, line type 2, group 7, member 8, pen 3 and width 9. POINT and VPOINT have no line type
// or width field and end up with 1 for both.
TEST(ParseEntityStatement, ReadsEveryFieldOfEachForm) {
    for (const FieldCase& c : FIELD_CASES) {
        SCOPED_TRACE(c.name);
        TarnReaderRig rig;
        // View 2 must exist before the parse, because a reference to an undefined view falls back
        // to view 1 and shows a message, which would fail the check for no messages.
        rig.defineView(2);
        rig.source(std::string(c.statement) + "\r\nLINE\r\n");
        const TarnEntity entity = parseNext(rig);
        EXPECT_EQ(geometry(entity), c.geometry);
        EXPECT_EQ(attributes(entity), c.attributes);
        EXPECT_TRUE(rig.messages.empty());
        EXPECT_EQ(nextCode(rig), CODE_LINE);
    }
}

// Two bad z fields: one of 41 characters, one with two signs.
const std::string LONG_BAD_Z = "LINE 1,2,X" + std::string(40, '7') + ",4,5,--5,2,7,3";

// The geometry the first pass keeps of a case: LINE and POINT leave their
// z coordinates (the third and sixth numbers) at 0.
std::string measuredGeometry(const FieldCase& c) {
    std::string geometry(c.geometry);
    // The view forms VLINE and VPOINT do not match these prefixes and keep their z coordinates,
    // like CIRCLE and ARC.
    if (!c.statement.starts_with("LINE") && !c.statement.starts_with("POINT")) {
        return geometry;
    }
    std::vector<std::string> words;
    for (std::size_t start = 0; start <= geometry.size();) {
        // For the last word find returns npos, which min turns into the string's size; start then
        // becomes size + 1 and ends the loop.
        const std::size_t end = std::min(geometry.find(' ', start), geometry.size());
        words.push_back(geometry.substr(start, end - start));
        start = end + 1;
    }
    // The bar counts as a word, so "1 2 3 | 4 5 6" splits into seven words with the z values at 2
    // and 6, and the result is "1 2 0 | 4 5 0". Geometry text with fewer words would make at()
    // throw instead of passing unnoticed.
    words.at(2) = "0";
    words.at(6) = "0";
    std::string result;
    for (const std::string& word : words) {
        result += (result.empty() ? "" : " ") + word;
    }
    return result;
}

// The first pass reads what it measures and names, the second what it
// writes: geometry, view, colour, level and line type as every pass does;
// group, member, pen and line width go with the rest of the line and keep
// the values of a fresh record (group 0/0, pen 1, width 1). In the first
// pass the z fields of LINE and POINT are passed over: the
// fields after them are the same fields as in every pass, however the z
// fields end (blank, comma, tab, a control character, the line end) and
// wherever the source's reads cut the line.
TEST(ParseEntityStatement, MeasuredAndWrittenFieldsLeaveTheTailUnread) {
    std::vector<FieldCase> cases(std::begin(FIELD_CASES), std::end(FIELD_CASES));
    // Colour 2, level 7 and line type 3 after the points, or none at all.
    const std::string_view fullTail =
        "view 1/1 colour 9 level 7 L7 type 3 CENTER group -1/-1 pen 1 width 1";
    const std::string_view defaults =
        "view 1/1 colour 11 level 1 L1 type 1 CONTINUOUS group -1/-1 pen 1 width 1";
    // These cases join the nine of FIELD_CASES and give the geometry as the second pass sees it;
    // measuredGeometry derives that of the first pass. The literals with control characters are
    // split on purpose: a digit directly after \x01 would be taken as part of the hexadecimal
    // escape.
    cases.insert(
        cases.end(),
        {{"long and bad tail", "LINE 1, 2, 3, 4, 5, 6, 2, 7, 3, \"4\", 99999999999, ,,, x",
          "1 2 3 | 4 5 6", "view 1/1 colour 9 level 7 L7 type 3 CENTER group -1/-1 pen 1 width 1"},
         {"z fields ended by blanks", "LINE 1,2,3 4,5,6 2,7,3", "1 2 3 | 4 5 6", fullTail},
         {"z fields ended by tabs", "LINE 1,2,\t3\t4,5,\t\t6\t2,7,3", "1 2 3 | 4 5 6", fullTail},
         {"z fields ended by control characters",
          "LINE 1,2,3\x01"
          "4,5,6\x02"
          "2,7,3",
          "1 2 3 | 4 5 6", fullTail},
         {"long and bad z fields", LONG_BAD_Z, "1 2 0 | 4 5 0", fullTail},
         {"empty z fields", "LINE 1,2,,4,5,,2,7,3", "1 2 0 | 4 5 0", fullTail},
         {"line ends after the first z", "LINE 1,2,3", "1 2 3 | 0 0 0", defaults},
         {"line ends after a blank z", "LINE 1,2, ", "1 2 0 | 0 0 0", defaults},
         {"point, z ended by a blank", "POINT 1,2,3 4,5", "1 2 3 | 0 0 0",
          "view 1/1 colour 2 level 5 L5 type 1 CONTINUOUS group -1/-1 pen 1 width 1"}});
    // The small sizes move the read boundary through the statement, so that it falls inside
    // numbers, between fields and within the line end. The result must be the same for all of
    // them.
    for (const std::size_t chunkSize : {SourceText::DEFAULT_CHUNK, std::size_t{1}, std::size_t{2},
                                        std::size_t{5}, std::size_t{9}}) {
        for (const FieldCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in reads of " + std::to_string(chunkSize));
            // The expected text is cut at " group " and given the values of a fresh record, so
            // whatever a case states from there on is not compared here. The LINE case's "type 3
            // CENTER group 4/5 pen 6 width 7" becomes "type 3 CENTER group 0/0 pen 1 width 1".
            const std::string measuredAttributes =
                std::string(c.attributes.substr(0, c.attributes.find(" group "))) +
                " group 0/0 pen 1 width 1";
            for (const EntityFields fields : {EntityFields::Measured, EntityFields::Written}) {
                const bool measured = fields == EntityFields::Measured;
                SCOPED_TRACE(measured ? "measured" : "written");
                TarnReaderRig rig;
                rig.defineView(2);
                rig.source(std::string(c.statement) + "\r\nLINE\r\n", chunkSize);
                TarnEntity entity;
                // The steps of parseNext are spelled out because that helper has no way to pass
                // the set of fields wanted.
                entity.code = readStatementCode(rig.translation);
                parseEntityStatement(rig.translation, entity, fields);
                EXPECT_EQ(geometry(entity), measured ? measuredGeometry(c) : std::string(c.geometry));
                EXPECT_EQ(attributes(entity), measuredAttributes);
                EXPECT_TRUE(rig.messages.empty());
                // The unread tail must still be skipped up to the line end; otherwise its leftover
                // fields would be taken for the next statement's keyword.
                EXPECT_EQ(nextCode(rig), CODE_LINE);
            }
        }
    }
}

// The messages are compared as full texts and in order, because a statement can raise several:
// view 9 is reported before level 999 as the view field comes first. An empty list requires that
// nothing was shown, which separates values replaced silently from those that are reported.
struct NormalisationCase {
    std::string_view name;
    std::string_view statement;
    std::string_view attributes;
    std::vector<std::string> messages; // the texts shown, in order
};

// The current defaults of these cases: view 2, colour 4, level 3, line type
// 2, pen 5, width 3 (view 2 is defined).
const NormalisationCase NORMALISATION_CASES[] = {
    {"all from the defaults",
     "CIRCLE 0,0,0,1",
     "view 2/2 colour 2 level 3 L3 type 2 DASHED group -1/-1 pen 5 width 3",
     {}},
    {"out of range: defaults",
     "ARC 0,0,0,1,0,90, 0, 16, 0, 5, 0, 0, 9, 0",
     "view 2/2 colour 2 level 3 L3 type 2 DASHED group 0/0 pen 5 width 3",
     {}},
    {"upper limits kept",
     "ARC 0,0,0,1,0,90, 1, 15, 256, 4, 0, 0, 8, 15",
     "view 1/1 colour 7 level 256 L256 type 4 HIDDEN group 0/0 pen 8 width 15",
     {}},
    {"level -5 is level 5",
     "LINE 0,0,0,1,1,0, 1, -5, 1, 0, 0, 1, 1",
     "view 1/1 colour 11 level 5 L5 type 1 CONTINUOUS group 0/0 pen 1 width 1",
     {}},
    {"level 300: message 6",
     "LINE 0,0,0,1,1,0, 1, 300, 1, 0, 0, 1, 1",
     "view 1/1 colour 11 level 3 L3 type 1 CONTINUOUS group 0/0 pen 1 width 1",
     {"Level referenced exceeds limit (300)"}},
    {"level -300: message 6",
     "LINE 0,0,0,1,1,0, 1, -300",
     "view 1/1 colour 11 level 3 L3 type 2 DASHED group -1/-1 pen 5 width 3",
     {"Level referenced exceeds limit (300)"}},
    {"level -32768",
     "LINE 0,0,0,1,1,0, 1, -32768",
     "view 1/1 colour 11 level 3 L3 type 2 DASHED group -1/-1 pen 5 width 3",
     {"Level referenced exceeds limit (32768)"}},
    {"width 4 is the current width",
     "LINE 0,0,0,1,1,0, 1, 1, 1, 0, 0, 1, 4",
     "view 1/1 colour 11 level 1 L1 type 1 CONTINUOUS group 0/0 pen 1 width 3",
     {}},
    {"width 5 is kept",
     "LINE 0,0,0,1,1,0, 1, 1, 1, 0, 0, 1, 5",
     "view 1/1 colour 11 level 1 L1 type 1 CONTINUOUS group 0/0 pen 1 width 5",
     {}},
    {"width 17",
     "LINE 0,0,0,1,1,0, 1, 1, 1, 0, 0, 1, 17",
     "view 1/1 colour 11 level 1 L1 type 1 CONTINUOUS group 0/0 pen 1 width 3",
     {}},
    {"CIRCLE in undefined view 7",
     "CIRCLE 0,0,0,1, 7, 1, 1, 1, 0, 0, 1, 1",
     "view 1/1 colour 11 level 1 L1 type 1 CONTINUOUS group 0/0 pen 1 width 1",
     {"Undefined view referenced (7)"}},
    {"view 0 is the current view",
     "CIRCLE 0,0,0,1, 0, 1, 1, 1, 0, 0, 1, 1",
     "view 2/2 colour 11 level 1 L1 type 1 CONTINUOUS group 0/0 pen 1 width 1",
     {}},
    {"two problems, in field order",
     "CIRCLE 0,0,0,1, 9, 1, 999",
     "view 1/1 colour 11 level 3 L3 type 2 DASHED group -1/-1 pen 5 width 3",
     {"Undefined view referenced (9)", "Level referenced exceeds limit (999)"}},
};

// Replacement depends on the field. In the ARC case view 0, colour 16, level 0, line type 5, pen 9
// and width 0 silently become the current values. A level is judged by its magnitude, so -5 is
// accepted as 5, while -300 is reported as 300 and replaced by the current level 3. An undefined
// view falls back to view 1, not to the current view 2.
TEST(NormaliseAttributes, AppliesDefaultsNamesAndReports) {
    for (const NormalisationCase& c : NORMALISATION_CASES) {
        SCOPED_TRACE(c.name);
        TarnReaderRig rig;
        rig.defineView(2);
        CurrentAttributes& current = rig.translation.current;
        // Each current value differs from what a fresh rig supplies, so a result taken from the
        // current attributes cannot be confused with a built-in 1. Colour 4 appears as 2 in the
        // expected text because defaults are mapped like given colours.
        current.currentView = 2;
        current.currentColour = 4;
        current.currentLevel = 3;
        current.currentLineType = 2;
        current.currentPen = 5;
        current.currentLineWidth = 3;
        rig.source(std::string(c.statement) + "\r\n");
        EXPECT_EQ(attributes(parseNext(rig)), c.attributes);
        std::vector<std::string> shown;
        for (const ShownMessage& message : rig.messages) {
            shown.push_back(message.text);
        }
        EXPECT_EQ(shown, c.messages);
    }
}

// The layer is "L" and the level in decimal without leading zeros: every
// level from 1 to 256 as the statement gives it, and a current level that
// was never checked (set outside 1 to 256) as it stands.
TEST(NormaliseAttributes, NamesTheLayerByTheLevel) {
    // A fresh rig for each level keeps the parses independent. The range covers names of one, two
    // and three digits, from L1 to L256.
    for (int level = 1; level <= 256; ++level) {
        SCOPED_TRACE(level);
        TarnReaderRig rig;
        rig.source("LINE 0,0,0,1,1,0,1," + std::to_string(level) + "\r\n");
        const TarnEntity entity = parseNext(rig);
        const std::string digits = std::to_string(level);
        EXPECT_EQ(entity.layerName, "L" + digits);
        EXPECT_EQ(entity.layerName.size(), 1 + digits.size());
    }
    // These values arrive as the current level, not as a field, and so escape the limit check: 300
    // is used as it stands, and -12 keeps its sign, whereas a field of -5 would become level 5.
    for (const auto& [current, name] :
         {std::pair{300, "L300"}, std::pair{0, "L0"}, std::pair{-12, "L-12"}}) {
        SCOPED_TRACE(current);
        TarnReaderRig rig;
        rig.translation.current.currentLevel = static_cast<std::int16_t>(current);
        rig.source("LINE 0,0,0,1,1,0\r\n");
        EXPECT_EQ(parseNext(rig).layerName, name);
    }
}

TEST(NormaliseAttributes, CurrentDefaultsOutOfRangeStayUsable) {
    // SETCOL and SETTYP take any value; it is checked only where it is used.
    TarnReaderRig rig;
    rig.translation.current.currentColour = 99;
    rig.translation.current.currentLineType = 7;
    rig.source("LINE 0,0,0,1,1,0\r\n");
    const TarnEntity entity = parseNext(rig);
    EXPECT_EQ(entity.colour, 99); // not a TARN colour: left unmapped
    // Unlike the colour, a line type without a name cannot be passed on: 7 falls back to 1, and
    // number and name change together.
    EXPECT_EQ(entity.lineType, 1);
    EXPECT_EQ(entity.lineTypeName, "CONTINUOUS");
}

// The first statement to use a level fixes the colour and line type of its layer. Level 5 is
// entered with colour 2 (written as 9) and DASHED, and the third statement, with colour 4 and line
// type 4, leaves that entry as it is. Level 300 is over the limit, so the POINT enters the current
// level 1 instead.
TEST(NormaliseAttributes, EntersEachLevelOnceInTheLayerTable) {
    TarnReaderRig rig;
    // The tables file has to be open before the first parse, since layer entries are written while
    // statements are parsed and not collected for later.
    beginTablesFile(rig.translation);
    ASSERT_EQ(rig.translation.writer.tablesFailed, 0);
    rig.source("LINE 0,0,0,1,1,0, 2, 5, 2\r\n" // first on level 5: decides its layer
               "LINE 0,0,0,1,1,0, 3, 2, 3\r\n" // level 2
               "LINE 0,0,0,1,1,0, 4, 5, 4\r\n" // level 5 again: no entry
               "POINT 0,0,0, 1, 300\r\n");     // the current level, 1
    for (int statement = 0; statement < 4; ++statement) {
        parseNext(rig);
    }
    // Besides failures this field carries the closed state, after which a new level must no longer
    // add a layer. The next statement uses level 7 to show that.
    rig.translation.writer.tablesFailed = TABLES_CLOSED; // the ENTITIES section has started
    rig.source("LINE 0,0,0,1,1,0, 2, 7, 2\r\n");
    parseNext(rig);

    endTablesFile(rig.translation);
    // The file is read back only after endTablesFile. If it does not exist, the empty string makes
    // the search for the layers fail with a plain message.
    const std::string tables = rig.workFile("TABLE.TMP").value_or("");
    // Entries stand in the order in which the levels were first used (5, 2, 1), not sorted. In
    // DXF, group 2 carries the name, 6 the line type and 62 the colour. ENDTAB directly after L1
    // proves that no further entry follows.
    const std::string layers = "  0\r\nLAYER\r\n  2\r\nL5\r\n 70\r\n    64\r\n  6\r\nDASHED\r\n"
                               " 62\r\n     9\r\n"
                               "  0\r\nLAYER\r\n  2\r\nL2\r\n 70\r\n    64\r\n  6\r\nCENTER\r\n"
                               " 62\r\n    10\r\n"
                               "  0\r\nLAYER\r\n  2\r\nL1\r\n 70\r\n    64\r\n  6\r\nCONTINUOUS\r\n"
                               " 62\r\n    11\r\n"
                               "  0\r\nENDTAB\r\n";
    EXPECT_NE(tables.find("  6\r\nCONTINUOUS\r\n" + layers), std::string::npos) << tables;
    EXPECT_EQ(tables.find("L7"), std::string::npos);
}

// The source is an owned string because one case builds its text at run time. An empty text marks
// the case of the overlong line, which the test checks separately, and messages are given by
// number.
struct TextCase {
    std::string_view name;
    std::string source;    // the TEXT statement
    std::string_view text; // angle, height, aspect and lines
    std::vector<int> messages;
};

// The current text defaults of these cases: angle 15, height 2.5, aspect 0.8.
const TextCase TEXT_CASES[] = {
    {"all fields",
     "TEXT 1, 2, \"HELLO\", 45, 2, 0.5, 1, 3, 4, 2, 5, 6, 7\r\n",
     "angle 45 height 2 aspect 0.5 lines [HELLO]",
     {}},
    {"missing height and aspect",
     "TEXT 1, 2, \"ABC\", 30\r\n",
     "angle 30 height 2.5 aspect 0.8 lines [ABC]",
     {}},
    {"no reals", "TEXT 1, 2, \"ABC\"\r\n", "angle 15 height 2.5 aspect 0.8 lines [ABC]", {}},
    {"blanks and commas kept",
     "TEXT 1, 2,   \" A, B \",30\r\n",
     "angle 30 height 2.5 aspect 0.8 lines [ A, B ]",
     {}},
    {"any delimiter",
     "TEXT 1, 2, /SAY \"HI\"/, 30\r\n",
     "angle 30 height 2.5 aspect 0.8 lines [SAY \"HI\"]",
     {}},
    {"empty text", "TEXT 1, 2, \"\", 30\r\n", "angle 30 height 2.5 aspect 0.8 lines []", {}},
    {"closing quote alone on the next line",
     "TEXT 1, 2, \"ABC\r\n\", 30\r\n",
     "angle 30 height 2.5 aspect 0.8 lines [ABC]",
     {}},
    {"three lines, empty middle",
     "TEXT 1, 2, \"A\r\n\r\nC\", 30\r\n",
     "angle 30 height 2.5 aspect 0.8 lines [A] [ ] [C]",
     {}},
    {"empty first line kept empty",
     "TEXT 1, 2, \"\r\nB\", 30\r\n",
     "angle 30 height 2.5 aspect 0.8 lines [] [B]",
     {}},
    {"line of 85 characters keeps 79",
     "TEXT 1, 2, \"" + std::string(85, 'x') + "\", 30\r\n",
     "",
     {}},
    {"ten lines, quote alone after them",
     "TEXT 1,2,\"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n\", 30\r\n",
     "angle 30 height 2.5 aspect 0.8 lines [1] [2] [3] [4] [5] [6] [7] [8] [9] [10]",
     {}},
    {"twelve lines: message 35, ten kept",
     "TEXT 1,2,\"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\", 30\r\n",
     "angle 30 height 2.5 aspect 0.8 lines [1] [2] [3] [4] [5] [6] [7] [8] [9] [10]",
     {35}},
    {"line ends before any text", "TEXT 1, 2,\r\n", "angle 15 height 2.5 aspect 0.8 lines []", {}},
};

// Each case read whole from one buffer, and in reads so short that a text
// line, its delimiter or its line end lies beyond the buffer (the line is
// then read character by character, from wherever the buffer ends).
TEST(ParseEntityStatement, ReadsTheTextPartOfText) {
    for (const std::size_t chunkSize : {SourceText::DEFAULT_CHUNK, std::size_t{1}, std::size_t{2},
                                        std::size_t{7}, std::size_t{16}, std::size_t{50}}) {
        for (const TextCase& c : TEXT_CASES) {
            SCOPED_TRACE(std::string(c.name) + " in reads of " + std::to_string(chunkSize));
            TarnReaderRig rig;
            // Set apart from the fresh rig's 0, 1 and 1, so that a missing real visibly takes the
            // current value.
            rig.translation.current.currentTextAngle = 15.0L;
            rig.translation.current.currentTextHeight = 2.5L;
            rig.translation.current.currentTextAspect = 0.8L;
            rig.source(c.source + "LINE 1\r\n", chunkSize);
            const TarnEntity entity = parseNext(rig);
            EXPECT_EQ(entity.code, CODE_TEXT);
            if (c.text.empty()) {
                // The count is asserted before the line is compared; 79 of the 85 characters
                // remain, and the other six must not turn up as a second line.
                ASSERT_EQ(entity.count, 0);
                EXPECT_EQ(entity.text[0], std::string(79, 'x'));
            } else {
                EXPECT_EQ(textPart(entity), c.text);
            }
            // Only x and y are compared, as z[1] holds the height.
            EXPECT_EQ(number(entity.x[1]) + " " + number(entity.y[1]), "1 2");
            EXPECT_EQ(rig.messageNumbers(), c.messages);
            EXPECT_EQ(nextCode(rig), CODE_LINE);
        }
    }
}

// After the three reals the fields run as in the view forms: view 2, colour 3 (shown as 10), level
// 4, line type 2, group 5, member 6 and pen 7. TEXT has no width field, so the width is 1.
TEST(ParseEntityStatement, TextAttributesFollowTheReals) {
    TarnReaderRig rig;
    rig.defineView(2);
    rig.source("TEXT 1, 2, \"HELLO\", 45, 2, 0.5, 2, 3, 4, 2, 5, 6, 7\r\n");
    EXPECT_EQ(attributes(parseNext(rig)),
              "view 2/2 colour 10 level 4 L4 type 2 DASHED group 5/6 pen 7 width 1");
}

// Neither the delimiter nor a last line end ever comes, so the end of the source must finish the
// text. DEF is still kept as a line, and the reals take the fresh rig's defaults 0, 1 and 1.
TEST(ParseEntityStatement, TextWithoutClosingDelimiterEndsWithTheSource) {
    TarnReaderRig rig;
    rig.source("TEXT 1, 2, \"ABC\r\nDEF");
    const TarnEntity entity = parseNext(rig);
    EXPECT_EQ(textPart(entity), "angle 0 height 1 aspect 1 lines [ABC] [DEF]");
    EXPECT_TRUE(rig.shell().sourceText.eof());
}

// The code tells success from failure: a file that was read turns the record into CODE_TEXT, even
// when empty, while a failed read leaves CODE_FTEXT. The count differs too, with -1 for an empty
// file but 0 and one empty line after a failure.
struct FileTextCase {
    std::string_view name;
    std::string_view statement;
    StatementCode code;
    int count;
    std::string_view text; // angle, height, aspect and lines
    std::vector<std::string> messages;
};

// NOTE.TXT holds two lines, EMPTY.TXT nothing, LONG.TXT twelve lines.
const FileTextCase FILE_TEXT_CASES[] = {
    {"two lines",
     "FTEXT 1, 2, NOTE.TXT, 30, 2, 0.5",
     CODE_TEXT,
     1,
     "angle 30 height 2 aspect 0.5 lines [FIRST LINE] [SECOND]",
     {}},
    {"name in any case",
     "FTEXT 1, 2, note.txt, 30, 2, 0.5",
     CODE_TEXT,
     1,
     "angle 30 height 2 aspect 0.5 lines [FIRST LINE] [SECOND]",
     {}},
    {"name ends the line",
     "FTEXT 1, 2, NOTE.TXT",
     CODE_TEXT,
     1,
     "angle 0 height 1 aspect 1 lines [FIRST LINE] [SECOND]",
     {}},
    {"blanks around the name",
     "FTEXT 1, 2,   NOTE.TXT  , 30",
     CODE_TEXT,
     1,
     "angle 30 height 1 aspect 1 lines [FIRST LINE] [SECOND]",
     {}},
    {"empty file",
     "FTEXT 1, 2, EMPTY.TXT, 30",
     CODE_TEXT,
     -1,
     "angle 30 height 1 aspect 1 lines",
     {}},
    {"twelve lines: the first ten",
     "FTEXT 1, 2, LONG.TXT, 30",
     CODE_TEXT,
     9,
     "angle 30 height 1 aspect 1 lines [L1] [L2] [L3] [L4] [L5] [L6] [L7] [L8] [L9] [L10]",
     {}},
    {"missing file",
     "FTEXT 1, 2, MISSING.TXT, 30, 2, 0.5",
     CODE_FTEXT,
     0,
     "angle 30 height 2 aspect 0.5 lines []",
     {"Unable to read FTEXT file (MISSING.TXT)"}},
    {"no name",
     "FTEXT 1, 2, , 30",
     CODE_FTEXT,
     0,
     "angle 30 height 1 aspect 1 lines []",
     {"Unable to read FTEXT file ()"}},
};

// A failed read does not stop the statement: with MISSING.TXT the reals 30, 2 and 0.5 are still
// taken. Unlike quoted text, a file with more than ten lines is cut without a message.
TEST(ParseEntityStatement, ReadsTheTextOfFtextFromItsFile) {
    for (const FileTextCase& c : FILE_TEXT_CASES) {
        SCOPED_TRACE(c.name);
        TarnReaderRig rig;
        // The second line ends in a bare line feed, which must count as a line end and must not
        // add an empty third line.
        rig.fixture.files.putFile("NOTE.TXT", "FIRST LINE\r\nSECOND\n");
        rig.fixture.files.putFile("EMPTY.TXT", "");
        rig.fixture.files.putFile("LONG.TXT",
                                  "L1\r\nL2\r\nL3\r\nL4\r\nL5\r\nL6\r\nL7\r\nL8\r\nL9\r\nL10\r\n"
                                  "L11\r\nL12\r\n");
        rig.source(std::string(c.statement) + "\r\nLINE 1\r\n");
        const TarnEntity entity = parseNext(rig);
        EXPECT_EQ(entity.code, c.code);
        EXPECT_EQ(entity.count, c.count);
        EXPECT_EQ(textPart(entity), c.text);
        std::vector<std::string> shown;
        for (const ShownMessage& message : rig.messages) {
            shown.push_back(message.text);
        }
        EXPECT_EQ(shown, c.messages);
        EXPECT_EQ(nextCode(rig), CODE_LINE);
    }
}

// The backslash in the statement's path has to find the file stored under DWG/WIDE.TXT. A bare
// carriage return ends the first line, and the 21 characters beyond 79 are dropped rather than
// carried into the next line, so text[1] is SHORT.
TEST(ParseEntityStatement, FtextCutsFileLinesAndKeepsItsAttributes) {
    TarnReaderRig rig;
    rig.fixture.files.putFile("DWG/WIDE.TXT", std::string(100, 'w') + "\rSHORT");
    rig.source("FTEXT 1, 2, DWG\\WIDE.TXT, 0, 1, 1, 1, 12, 6, 3, 1, 2, 4\r\n");
    const TarnEntity entity = parseNext(rig);
    ASSERT_EQ(entity.count, 1);
    EXPECT_EQ(entity.text[0], std::string(79, 'w'));
    EXPECT_EQ(entity.text[1], "SHORT");
    EXPECT_EQ(attributes(entity),
              "view 1/1 colour 1 level 6 L6 type 3 CENTER group 1/2 pen 4 width 1");
}

} // namespace
} // namespace zentrav
