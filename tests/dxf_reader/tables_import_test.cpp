/*
 * Feeds the DXF importer short HEADER and TABLES sections held in memory and checks what it leaves
 * in the translation: current layer, fill mode, layer entries, messages and the end-of-source
 * flag. The import tests repeat over the source shapes, since line ends and piece size must not
 * change a result. Tests that loop over cases share one rig, so a case starts by resetting the
 * translation and opening its own source before it calls the importer. After a complete section
 * most tests read on, to show that the reader stopped exactly behind the section's end. The last
 * three tests call smaller functions directly, without shapes.
 */
#include "dxf_reader/dxf_groups.h"
#include "dxf_reader/tables_import.h"
#include "reader_rig.h"
#include "support/shell_fixture.h"
#include "tarn_writer/translation.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// What follows every section in these sources: the reader must stop just
// before it.
constexpr std::string_view NEXT_SECTION = "  0\nSECTION\n";

// The test framework builds a new object for each test and shape, so no translation or message
// carries over between tests. SetUp gives the translation its import start values, which the rig
// leaves to the test; loops inside a test must do this again for themselves.
class Import : public ShapedReaderTest {
protected:
    void SetUp() override { initDxfImport(translation); }
    // The reader stopped after the section's ENDSEC: the next section follows.
    void expectNextSection() {
        // Reading a group moves the source on, so this check can pass only once per opened source.
        // A reader that stopped one line early or late would deliver another code or name here.
        EXPECT_EQ(readGroupCode(sourceText()), 0);
        EXPECT_EQ(readName(sourceText()), "SECTION");
    }
};

// ---------------------------------------------------------------- HEADER

TEST_P(Import, HeaderGivesCurrentLayerAndFillMode) {
    // One header and all that must come of it. The message list is compared whole, so an extra
    // message fails the case just as a missing one does.
    struct Case {
        std::string_view name;
        std::string body; // groups up to and including ENDSEC
        std::string_view currentLayer;
        bool fillMode;
        Messages messages;
    };
    const Case cases[] = {
        {"current layer", "  9\n$CLAYER\n  8\nWALLS\n  0\nENDSEC\n", "WALLS", true, {}},
        {"current layer kept as written",
         "  9\n$CLAYER\n  8\n Walls 2\n  0\nENDSEC\n",
         " Walls 2",
         true,
         {}},
        {"current layer cut to 12",
         "  9\n$CLAYER\n  8\nABCDEFGHIJKLMN\n  0\nENDSEC\n",
         "ABCDEFGHIJKL",
         true,
         {}},
        {"no current layer", "  9\n$ACADVER\n  1\nAC1006\n  0\nENDSEC\n", "", true, {}},
        {"empty header", "  0\nENDSEC\n", "", true, {}},
        {"fill mode off", "  9\n$FILLMODE\n 70\n     0\n  0\nENDSEC\n", "", false, {}},
        {"fill mode on", "  9\n$FILLMODE\n 70\n     1\n  0\nENDSEC\n", "", true, {}},
        {"fill mode without a value", "  9\n$FILLMODE\n  0\nENDSEC\n", "", true, {}},
        {"many variables",
         "  9\n$ACADVER\n  1\nAC1006\n  9\n$INSBASE\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
         "  9\n$EXTMIN\n 10\n-1.5\n 20\n-2.5\n  9\n$TEXTSIZE\n 40\n0.2\n"
         "  9\n$ANGBASE\n 50\n0.0\n  9\n$CECOLOR\n 62\n   256\n"
         "  9\n$CLAYER\n  8\nDOORS\n  9\n$FILLMODE\n 70\n     0\n"
         "  9\n$CELTYPE\n  6\nBYLAYER\n  9\n$TEXTSTYLE\n  7\nSTANDARD\n"
         "  9\n$MENU\n  1\nacad\n  9\n$HANDSEED\n  5\nFF\n  9\n$DIMBLK\n  2\n\n"
         "  0\nENDSEC\n",
         "DOORS",
         false,
         {}},
        {"unknown code",
         "  9\n$DWGCODEPAGE\n  4\nANSI_1252\n  9\n$CLAYER\n  8\nA\n  0\nENDSEC\n",
         "A",
         true,
         {"22. Invalid HEADER code read (4)"}},
        {"the code page's text group",
         "  9\n$DWGCODEPAGE\n  3\nANSI_1252\n  9\n$CLAYER\n  8\nA\n  0\nENDSEC\n",
         "A",
         true,
         {}},
        {"codes of later versions read past",
         "  9\n$LWDISPLAY\n290\n0\n  9\n$PSTYLEMODE\n1001\nX\n999\ncomment\n"
         "  9\n$CLAYER\n  8\nB\n  0\nENDSEC\n",
         "B",
         true,
         {}},
        {"code cut to four characters",
         "  9\n$X\n10001\n1\n  0\nENDSEC\n",
         "",
         true,
         {"22. Invalid HEADER code read (1000)"}},
        {"code line without a code",
         "  9\n$X\nabc\n1\n  0\nENDSEC\n",
         "",
         true,
         {"22. Invalid HEADER code read (-1)"}},
        {"not closed by ENDSEC",
         "  9\n$CLAYER\n  8\nC\n  0\nENDTAB\n",
         "C",
         true,
         {"27. ENDTAB read: ENDSEC expected"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset a case would inherit the fill mode of the one before: "many
        // variables" leaves it false, and "unknown code", which never mentions it, expects true.
        initDxfImport(translation);
        // The messages belong to the rig and not to the translation, so the reset above does not
        // empty them.
        messages.clear();
        source(c.body + std::string(NEXT_SECTION));
        EXPECT_EQ(importHeader(translation), c.currentLayer);
        EXPECT_EQ(translation.options.fillMode, c.fillMode);
        EXPECT_EQ(messages, c.messages);
        // Holds for the ENDTAB case too: a wrong closing name is reported, yet it closes the
        // header there and does not send the reader on to the end of the source.
        EXPECT_FALSE(translation.sourceEnded);
        expectNextSection();
    }
}

// A header that runs out must still return the layer read so far, set the end flag and give
// exactly one message, wherever the cut falls.
TEST_P(Import, HeaderCutShortByTheEndOfTheSource) {
    struct Case {
        std::string_view name;
        std::string_view body;
        std::string_view currentLayer;
    };
    // The cuts fall after a value, after a code and after a name with no line end of its own. A
    // closing 0 with no name behind it counts as the end of the file, not as an ENDSEC.
    const Case cases[] = {
        {"nothing after the name", "", ""},
        {"inside a variable", "  9\n$CLAYER\n  8\nWALLS\n", "WALLS"},
        {"after a variable name", "  9\n$CLAYER", ""},
        {"after a code", "  9\n$CLAYER\n  8\n", ""},
        {"after the closing code", "  9\n$CLAYER\n  8\nWALLS\n  0\n", "WALLS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        initDxfImport(translation);
        messages.clear();
        // The body goes in bare, without the next section that other tests append; otherwise the
        // reader would find more groups and never meet the end.
        source(c.body);
        EXPECT_EQ(importHeader(translation), c.currentLayer);
        EXPECT_TRUE(translation.sourceEnded);
        EXPECT_EQ(messages, Messages{"27. end of file read: ENDSEC expected"});
    }
}

// ---------------------------------------------------------------- TABLES

// One LAYER entry: name, then the line type and colour lines when given.
std::string
layerEntry(std::string_view name, std::string_view lineType = "", std::string_view colour = "") {
    // An empty argument leaves its whole group out, which is how a test gets at the default colour
    // 7 and the default line type CONTINUOUS. The colour is taken as text, so callers can pass
    // padded numbers such as "    -5". In the entry the colour group stands before the line type
    // group.
    std::string entry = "  0\nLAYER\n  2\n" + std::string(name) + "\n 70\n     0\n";
    if (!colour.empty()) {
        entry += " 62\n" + std::string(colour) + "\n";
    }
    if (!lineType.empty()) {
        entry += "  6\n" + std::string(lineType) + "\n";
    }
    return entry;
}

// A table with its header and ENDTAB around the entries.
std::string table(std::string_view name, std::string_view entries, int count = 1) {
    // The count is written as given and is not worked out from the entries, so a caller with
    // several entries passes their number itself.
    return "  0\nTABLE\n  2\n" + std::string(name) + "\n 70\n" + std::to_string(count) + "\n" +
           std::string(entries) + "  0\nENDTAB\n";
}

// The text begins behind the section's own name, because that is the point where importTables
// takes over.
std::string tablesSection(std::string_view tables) {
    return std::string(tables) + "  0\nENDSEC\n" + std::string(NEXT_SECTION);
}

// The fields of a layer entry that the importer fills, in the order the case tables below list
// them.
struct ExpectedLayer {
    std::string_view name;
    std::string_view lineTypeName;
    std::int16_t lineTypeCode;
    std::int16_t colour;
};

// Entry 0 holds the defaults and is not included in the count, so it can be read even when the
// count is 0.
TEST_P(Import, EmptyTablesLeaveTheDefaults) {
    source(tablesSection(""));
    importTables(translation);
    EXPECT_EQ(translation.layers.count, 0);
    EXPECT_EQ(layer(0).name, "0");
    EXPECT_EQ(layer(0).lineTypeName, "CONTINUOUS");
    EXPECT_EQ(layer(0).lineTypeCode, 1);
    EXPECT_EQ(layer(0).colour, 7);
    EXPECT_TRUE(messages.empty());
    expectNextSection();
}

// Traces names, line types and colours from file to entry. Colour -5 becomes 5, its absolute
// value; -32768 becomes 32767, as 32768 does not fit in 16 bits; 300 stays as it is. DOT and
// lower-case continuous match no known line type, so they keep code 1 while the name is stored as
// written. The blanks in front of PLAIN are part of its name.
TEST_P(Import, LayerTableBecomesTheLevels) {
    const std::string entries =
        layerEntry("WALLS", "HIDDEN2", "    -5") + layerEntry("DOORS", "DASHDOT", "     3") +
        layerEntry("Dots", "DOT", "    12") + layerEntry("  PLAIN") +
        layerEntry("AXES", "CENTER", "     1") + layerEntry("GHOST", "PHANTOM", "   -32768") +
        layerEntry("ODD", "continuous", "   300");
    source(tablesSection(table("LAYER", entries, 7)));
    importTables(translation);
    const ExpectedLayer expected[] = {
        {"WALLS", "HIDDEN2", 2, 5},      {"DOORS", "DASHDOT", 4, 3}, {"Dots", "DOT", 1, 12},
        {"  PLAIN", "CONTINUOUS", 1, 7}, {"AXES", "CENTER", 3, 1},   {"GHOST", "PHANTOM", 4, 32767},
        {"ODD", "continuous", 1, 300},
    };
    // Stops the test on a wrong count, before the loop looks at entries that were not filled.
    ASSERT_EQ(translation.layers.count, 7);
    // Layers are numbered from 1 because entry 0 is taken by the defaults, hence the k - 1 into
    // the expected list.
    for (int k = 1; k <= 7; ++k) {
        const ExpectedLayer& want = expected[k - 1];
        SCOPED_TRACE(std::string(want.name));
        EXPECT_EQ(layer(k).name, want.name);
        EXPECT_EQ(layer(k).lineTypeName, want.lineTypeName);
        EXPECT_EQ(layer(k).lineTypeCode, want.lineTypeCode);
        EXPECT_EQ(layer(k).colour, want.colour);
    }
    // No layer "0" among them: its defaults stay.
    EXPECT_EQ(layer(0).colour, 7);
    EXPECT_EQ(layer(0).lineTypeCode, 1);
    // The streamed text is evaluated only when the check fails, and then the list has at least one
    // message, so front() is never called on an empty list.
    EXPECT_TRUE(messages.empty()) << messages.front();
    expectNextSection();
}

// A layer named "0" is stored twice: as a level of its own and as the defaults in entry 0. The
// colour has a narrower range in the defaults than in an ordinary layer: 200 and 0 turn into 7, 16
// is kept and -4 becomes 4, whereas the layer ODD in the test above keeps its 300.
TEST_P(Import, LayerZeroSetsTheDefaults) {
    struct Case {
        std::string_view colour;
        std::string_view lineType;
        ExpectedLayer defaults;
    };
    const Case cases[] = {
        {"3", "CENTER", {"0", "CENTER", 3, 3}},         {"200", "CENTER", {"0", "CENTER", 3, 7}},
        {"16", "DASHED", {"0", "DASHED", 2, 16}},       {"-4", "DOT", {"0", "DOT", 1, 4}},
        {"0", "CONTINUOUS", {"0", "CONTINUOUS", 1, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.colour) + " " + std::string(c.lineType));
        // Puts the count back to 0, so that the layer of this case is entry 1 and the count of 1
        // below holds for every case.
        initDxfImport(translation);
        source(tablesSection(table("LAYER", layerEntry("0", c.lineType, c.colour))));
        importTables(translation);
        ASSERT_EQ(translation.layers.count, 1);
        EXPECT_EQ(layer(0).name, "0");
        EXPECT_EQ(layer(0).lineTypeName, c.defaults.lineTypeName);
        EXPECT_EQ(layer(0).lineTypeCode, c.defaults.lineTypeCode);
        EXPECT_EQ(layer(0).colour, c.defaults.colour);
        EXPECT_EQ(layer(1).name, "0"); // the layer itself is a level too
    }
}

// The list has the seven known table kinds and two other names, APPID and DIMSTYLE. An empty table
// of either sort must pass without a message and without adding a layer.
TEST_P(Import, TablesWithoutEntriesAreAccepted) {
    for (const std::string_view name :
         {"LAYER", "UCS", "LTYPE", "STYLE", "VIEW", "VPORT", "DWGMGR", "APPID", "DIMSTYLE"}) {
        SCOPED_TRACE(std::string(name));
        initDxfImport(translation);
        messages.clear();
        source(tablesSection(table(name, "", 0)));
        importTables(translation);
        EXPECT_EQ(translation.layers.count, 0);
        EXPECT_TRUE(messages.empty()) << messages.front();
        expectNextSection();
    }
}

// The same group code can be right in one table and wrong in another, so the check goes by the
// table being read, and the message names that table.
TEST_P(Import, GroupsOfEntriesAreCheckedByTable) {
    struct Case {
        std::string_view name;
        std::string tables;
        Messages messages;
    };
    // Code 13 passes in VPORT but is reported in STYLE, and the VIEW entry has its 30 reported
    // while its 31 passes. A reported code does not end the table: in "two tables" the second is
    // still read and gives a message of its own, in file order.
    const Case cases[] = {
        {"VPORT entry with 13", table("VPORT", "  0\nVPORT\n  2\n*ACTIVE\n 13\n0.0\n 70\n0\n"), {}},
        {"STYLE entry with 13",
         table("STYLE", "  0\nSTYLE\n  2\nSTANDARD\n 13\n0.0\n"),
         {"22. Invalid STYLE code read (13)"}},
        {"LAYER entry with a handle", table("LAYER", "  0\nLAYER\n  2\nA\n  5\n2E\n 62\n1\n"), {}},
        {"LAYER entry with extended data",
         table("LAYER", "  0\nLAYER\n  2\nA\n1001\nACAD\n1000\nX\n"),
         {}},
        {"LAYER entry with a comment", table("LAYER", "  0\nLAYER\n999\nnote\n  2\nA\n"), {}},
        {"LAYER entry of a later release",
         table("LAYER", "  0\nLAYER\n  5\n10\n330\n2\n100\nAcDbSymbolTableRecord\n"
                        "100\nAcDbLayerTableRecord\n  2\nA\n 70\n0\n 62\n1\n  6\nCONTINUOUS\n"
                        "290\n1\n370\n-3\n390\nF\n347\n4E\n420\n255\n"),
         {}},
        {"LAYER entry with a code no release has",
         table("LAYER", "  0\nLAYER\n  2\nA\n 39\n1\n"),
         {"22. Invalid LAYER code read (39)"}},
        {"LTYPE entry of a complex line type",
         table("LTYPE", "  0\nLTYPE\n  2\nX\n 70\n0\n 72\n65\n 73\n1\n 40\n1\n 49\n1\n"
                        " 74\n2\n 75\n0\n340\n11\n 46\n0.1\n 50\n0\n 44\n-0.1\n 45\n-0.05\n"
                        "  9\nGAS\n"),
         {}},
        {"LTYPE entry",
         table("LTYPE", "  0\nLTYPE\n  2\nDASHED\n 70\n0\n  3\n__ __\n 72\n65\n 73\n2\n"
                        " 40\n0.75\n 49\n0.5\n 49\n-0.25\n"),
         {}},
        {"LTYPE entry with a VPORT code",
         table("LTYPE", "  0\nLTYPE\n  2\nX\n 76\n0\n"),
         {"22. Invalid LTYPE code read (76)"}},
        {"UCS entry",
         table("UCS", "  0\nUCS\n  2\nFRONT\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n0\n 31\n0\n"
                      " 12\n0\n 22\n0\n 32\n1\n"),
         {}},
        {"VIEW entry with a UCS code",
         table("VIEW", "  0\nVIEW\n  2\nV1\n 30\n0\n 31\n0\n"),
         {"22. Invalid VIEW code read (30)"}},
        {"DWGMGR entry",
         table("DWGMGR", "  0\nDWGMGR\n  2\nX\n 70\n0\n 10\n0\n"),
         {"22. Invalid DWGMGR code read (10)"}},
        {"two tables",
         table("STYLE", "  0\nSTYLE\n  2\nS\n 62\n1\n") +
             table("VPORT", "  0\nVPORT\n  2\nV\n 62\n1\n"),
         {"22. Invalid STYLE code read (62)", "22. Invalid VPORT code read (62)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        initDxfImport(translation);
        messages.clear();
        source(tablesSection(c.tables));
        importTables(translation);
        EXPECT_EQ(messages, c.messages);
        expectNextSection();
    }
}

// The table holds 256 layers besides the defaults. Each further one is reported by name and
// dropped, and must not overwrite entry 256 or stop the reading.
TEST_P(Import, LayerDefinitionsBeyond256AreDropped) {
    std::string entries;
    for (int k = 1; k <= 258; ++k) {
        // Gives colours from 1 to 20 that change from layer to layer, so a shifted entry shows:
        // L19 gets 20, L20 gets 1, and L256 gets 256 % 20 + 1 = 17.
        entries += layerEntry("L" + std::to_string(k), "DASHED", std::to_string(k % 20 + 1));
    }
    // The STYLE table behind the overfull one carries a wrong code on purpose. Its message, coming
    // last, shows that the dropped entries were read through to their end and the reader was still
    // in step.
    source(tablesSection(table("LAYER", entries, 258) +
                         table("STYLE", "  0\nSTYLE\n  2\nS\n 62\n1\n")));
    importTables(translation);
    EXPECT_EQ(translation.layers.count, 256);
    EXPECT_EQ(layer(256).name, "L256");
    EXPECT_EQ(layer(256).colour, 256 % 20 + 1);
    EXPECT_EQ(layer(256).lineTypeCode, 2);
    EXPECT_EQ(layer(1).name, "L1");
    EXPECT_EQ(messages, (Messages{"29. Layer definitions exceed 256 (L257)",
                                  "29. Layer definitions exceed 256 (L258)",
                                  "22. Invalid STYLE code read (62)"}));
    expectNextSection();
}

TEST_P(Import, TablesOfOtherNamesArePassedOverInStep) {
    // Tables that are none of the seven are passed over whole, so the
    // layer table after them is read as usual.
    const std::string tables =
        table("APPID", "  0\nAPPID\n  2\nACAD\n 70\n0\n") +
        table("LAYER", layerEntry("WALLS", "DASHED", "2")) +
        table("DIMSTYLE", "  0\nDIMSTYLE\n  2\nSTANDARD\n 70\n0\n  3\n\n 40\n1.0\n") +
        table("LAYER", layerEntry("DOORS", "", "4"));
    source(tablesSection(tables));
    importTables(translation);
    // A second LAYER table adds to the first and does not start over, so WALLS is entry 1 and
    // DOORS entry 2.
    ASSERT_EQ(translation.layers.count, 2);
    EXPECT_EQ(layer(1).name, "WALLS");
    EXPECT_EQ(layer(1).lineTypeCode, 2);
    EXPECT_EQ(layer(2).name, "DOORS");
    EXPECT_EQ(layer(2).colour, 4);
    EXPECT_TRUE(messages.empty()) << messages.front();
    expectNextSection();
}

// When ENDTAB is missing from a table that is passed over, ENDSEC closes both the table and the
// section. No message is given, and the reader must not run on into the next section in search of
// the ENDTAB.
TEST_P(Import, TableOfAnotherNameClosedByEndsec) {
    source("  0\nTABLE\n  2\nAPPID\n 70\n1\n  0\nAPPID\n  2\nACAD\n  0\nENDSEC\n" +
           std::string(NEXT_SECTION));
    importTables(translation);
    EXPECT_EQ(translation.layers.count, 0);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_FALSE(translation.sourceEnded);
    expectNextSection();
}

TEST_P(Import, TableStructureOutOfPlace) {
    struct Case {
        std::string_view name;
        std::string tables;
        Messages messages;
        std::int16_t layerCount;
    };
    // In "no entry count and no entry" the 0 read in place of 70 already belongs to ENDTAB, so
    // that table closes and the next one gives layer B. A stray 62 costs more: the 70 behind it is
    // then met where a 0 is due, which brings a second message and loses layer A. With code 3 in
    // place of 2 the value LAYER still serves as the table's name, so A is stored.
    const Case cases[] = {
        // The 0 is the first entry's: the table is read on in step.
        {"no entry count",
         "  0\nTABLE\n  2\nLAYER\n  0\nLAYER\n  2\nA\n  0\nENDTAB\n",
         {"18. Group code 0 read: 70 expected"},
         1},
        {"no entry count and no entry",
         "  0\nTABLE\n  2\nLAYER\n  0\nENDTAB\n" + table("LAYER", layerEntry("B")),
         {"18. Group code 0 read: 70 expected"},
         1},
        {"handle, owner and subclass before the entry count",
         "  0\nTABLE\n  2\nLAYER\n  5\n2\n330\n0\n100\nAcDbSymbolTable\n"
         "102\n{ACAD_XDICTIONARY\n360\n1F\n102\n}\n 70\n1\n" +
             layerEntry("A") + "  0\nENDTAB\n",
         {},
         1},
        {"another code before the entry count",
         "  0\nTABLE\n  2\nLAYER\n 62\n1\n 70\n1\n" + layerEntry("A") + "  0\nENDTAB\n",
         {"18. Group code 62 read: 70 expected", "18. Group code 70 read: 0 expected"},
         0},
        {"table name code missing",
         "  0\nTABLE\n  3\nLAYER\n 70\n1\n" + layerEntry("A") + "  0\nENDTAB\n",
         {"18. Group code 3 read: 2 expected"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        initDxfImport(translation);
        messages.clear();
        source(tablesSection(c.tables));
        importTables(translation);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(translation.layers.count, c.layerCount);
        // Even the table that loses its layer must leave the reader able to find ENDSEC, not drive
        // it to the end of the source.
        EXPECT_FALSE(translation.sourceEnded);
        expectNextSection();
    }
}

// The message names the word that was due at the cut: ENDSEC until a table's name has been read,
// ENDTAB from there to the table's end, and ENDSEC again after it.
TEST_P(Import, TablesCutShortByTheEndOfTheSource) {
    struct Case {
        std::string_view name;
        std::string body;
        std::string_view expected; // in the end-of-file message
        std::int16_t layerCount;
        // Looked at only when layerCount is above 0; the zeros in the other cases are fillers.
        std::int16_t lastColour; // of the last layer read
    };
    const Case cases[] = {
        {"nothing after the name", "", "ENDSEC", 0, 0},
        {"after TABLE", "  0\nTABLE\n", "ENDSEC", 0, 0},
        {"after the table name", "  0\nTABLE\n  2\nLAYER\n", "ENDTAB", 0, 0},
        {"inside an entry", "  0\nTABLE\n  2\nLAYER\n 70\n1\n  0\nLAYER\n  2\nA\n 62\n-3\n",
         "ENDTAB", 1, 3},
        {"inside an entry of another table", "  0\nTABLE\n  2\nLTYPE\n 70\n1\n  0\nLTYPE\n  2\nA\n",
         "ENDTAB", 0, 0},
        {"after ENDTAB", table("LAYER", layerEntry("A", "", "2")), "ENDSEC", 1, 2},
        {"inside a table of another name", "  0\nTABLE\n  2\nAPPID\n 70\n1\n  0\nAPPID\n", "ENDTAB",
         0, 0},
        {"a table cut after its closing code", "  0\nTABLE\n  2\nLAYER\n 70\n0\n  0\n", "ENDTAB", 0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        initDxfImport(translation);
        messages.clear();
        source(c.body);
        importTables(translation);
        EXPECT_TRUE(translation.sourceEnded);
        EXPECT_EQ(messages,
                  Messages{"27. end of file read: " + std::string(c.expected) + " expected"});
        // Must stop the case on a wrong count, because the count is the index of the layer checked
        // next.
        ASSERT_EQ(translation.layers.count, c.layerCount);
        if (c.layerCount > 0) {
            // The entry cut off behind its colour -3 is expected as 3, so the end of the source
            // finishes an open entry in the same way as the next group 0 does.
            EXPECT_EQ(layer(c.layerCount).colour, c.lastColour); // completed all the same
        }
    }
}

// Runs each Import test once per shape, with the shape's name at the end of the test's name, such
// as SourceShapes/Import.LayerZeroSetsTheDefaults/LfChunk7. A shape added to the list needs a name
// of its own, as test names must differ.
INSTANTIATE_TEST_SUITE_P(SourceShapes, Import, testing::ValuesIn(SOURCE_SHAPES), shapeTestName);

// ---------------------------------------------------------------- groups

TEST(CheckTableGroup, CodesAllowedByTable) {
    // Each code with the tables that allow it; every other table reports it.
    struct Allowed {
        std::vector<int> codes;
        std::vector<TableKind> kinds;
    };
    using K = TableKind;
    // Serves both as the row value for codes that each table allows and as the list of kinds that
    // the loop below tries with each code.
    const std::vector<K> every = {K::Layer, K::Ucs,      K::LineType,      K::Style,
                                  K::View,  K::Viewport, K::DrawingManager};
    // A row states both sides of the rule: 49 must pass for LineType and be reported for the other
    // six kinds. The last row allows no kind, so its codes are reported everywhere. A code in no
    // row is not tested.
    const Allowed allowed[] = {
        {{2, 70}, every},
        {{3}, {K::LineType, K::Style}},
        {{4}, {K::Style}},
        {{10, 11, 12, 20, 21, 22}, {K::Ucs, K::View, K::Viewport}},
        {{14, 15, 16, 17, 24, 25, 26, 27, 36, 37, 51, 76, 77, 78}, {K::Viewport}},
        {{30}, {K::Ucs}},
        {{31, 32}, {K::Ucs, K::View}},
        {{40}, {K::LineType, K::Style, K::View, K::Viewport}},
        {{41, 42}, {K::Style, K::View, K::Viewport}},
        {{43}, {K::View, K::Viewport}},
        {{49}, {K::LineType}},
        {{72, 73}, {K::LineType, K::Viewport}},
        // Codes of later releases: complex line types, grids, orthographic
        // views, UCS origins, and in every table handles, owners, subclass
        // markers, comments and extended data.
        {{13, 23}, {K::Viewport, K::Ucs}},
        {{33}, {K::Ucs}},
        {{9, 45, 46}, {K::LineType}},
        {{44}, {K::LineType, K::View, K::Viewport}},
        {{50}, {K::LineType, K::Style, K::View, K::Viewport}},
        {{71}, {K::Ucs, K::Style, K::View, K::Viewport}},
        {{74, 75}, {K::LineType, K::Viewport}},
        {{1}, {K::View, K::Viewport}},
        {{79}, {K::View, K::Viewport, K::Ucs}},
        {{60, 61, 63, 65}, {K::Viewport}},
        {{5, 90, 100, 102, 105, 290, 330, 370, 999, 1000, 1001, 1071}, every},
        {{0, 6, 7, 8, 18, 38, 39, 52, 62, 69, 210, 230, 1072, -1}, {}},
    };
    // Indexed by the numeric value of TableKind, so it has to follow the order of the enumerators;
    // LAYER stands at 1, and place 0 has no name.
    const std::string_view names[] = {"",      "LAYER", "UCS",   "LTYPE",
                                      "STYLE", "VIEW",  "VPORT", "DWGMGR"};
    ShellFixture fixture;
    DxfToTarnTranslation translation{.shell = fixture.shell};
    Messages messages;
    fixture.shell.messageEcho = [&messages](int number, const std::string& text) {
        messages.push_back(std::to_string(number) + ". " + text);
    };
    for (const Allowed& row : allowed) {
        for (const int code : row.codes) {
            for (const K kind : every) {
                const std::string_view name = names[static_cast<int>(kind)];
                SCOPED_TRACE(std::string(name) + " " + std::to_string(code));
                messages.clear();
                // The source starts at the value, as if the code had just been read.
                // checkTableGroup has to take exactly that one line whether or not the code is
                // allowed, which is why NEXT must be the line read after it.
                fixture.shell.sourceText.openText("value\r\nNEXT\r\n", "TEST.DXF");
                checkTableGroup(translation, kind, code);
                EXPECT_EQ(readRawText(fixture.shell.sourceText, 79), "NEXT");
                bool isAllowed = false;
                for (const K allowedKind : row.kinds) {
                    isAllowed = isAllowed || allowedKind == kind;
                }
                if (isAllowed) {
                    EXPECT_TRUE(messages.empty()) << messages.front();
                } else {
                    // This message shows at most three characters of the code: 1072 appears as
                    // 107, while 39 and -1 appear whole.
                    EXPECT_EQ(messages,
                              Messages{"22. Invalid " + std::string(name) + " code read (" +
                                       std::to_string(code).substr(0, 3) + ")"});
                }
            }
        }
    }
}

// Matching takes the first six characters exactly as they stand. DASHED2 and DASHED both give 2,
// and DASHDOT differs at the fifth letter and gives 4. CONTI is one letter too short, and lower
// case or a leading blank prevents a match.
TEST(LineTypeCodeOf, ByTheFirstSixCharacters) {
    struct Case {
        std::string_view name;
        std::int16_t code; // 9: left as it was
    };
    const Case cases[] = {
        {"CONTINUOUS", 1}, {"CONTIN", 1},   {"CONTI", 9},     {"DASHED", 2},  {"DASHED2", 2},
        {"HIDDEN", 2},     {"HIDDENX2", 2}, {"CENTER", 3},    {"CENTER2", 3}, {"PHANTOM", 4},
        {"PHANTO", 4},     {"DASHDOT", 4},  {"DASHDOTX2", 4}, {"DOT", 9},     {"dashed", 9},
        {" DASHED", 9},    {"", 9},         {"X", 9},         {"BYLAYER", 9}, {"DIVIDE", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        // The function writes to code only on a match, so a caller sets its default first. No
        // known name gives 9, so a 9 afterwards proves that nothing was written.
        std::int16_t code = 9;
        lineTypeCodeOf(c.name, code);
        EXPECT_EQ(code, c.code);
    }
}

TEST(InitDxfImport, EveryFieldToItsStart) {
    ShellFixture fixture;
    DxfToTarnTranslation translation{.shell = fixture.shell};
    // Each field set from here on gets a value other than its start value, so a field that
    // initDxfImport forgets shows up below. A field added to the translation belongs both here and
    // in the checks.
    translation.options.tarnVersion = TarnVersion::A;
    translation.options.grouping = true;
    translation.options.preserveThickness = false;
    translation.options.remarks = true;
    translation.options.textFontCode = -5;
    translation.options.fillMode = false;
    translation.viewCounter = 40;
    translation.groupCounter = 12;
    translation.dimensionGroupWord = 3;
    translation.groupMember = 9;
    translation.insertDepth = 2;
    translation.nesting = NestingState::Polyline;
    translation.sourceEnded = true;
    translation.layers.count = 3;
    translation.layers.entries[0] =
        LayerEntry{.name = "X", .lineTypeName = "DASHED", .lineTypeCode = 2, .colour = 3};
    // Lies outside the defaults, to show that old layer names are wiped as well and not merely
    // hidden by a count of 0.
    translation.layers.entries[1].name = "WALLS";

    initDxfImport(translation);
    EXPECT_EQ(translation.options.tarnVersion, TarnVersion::D);
    EXPECT_FALSE(translation.options.grouping);
    EXPECT_TRUE(translation.options.preserveThickness);
    EXPECT_FALSE(translation.options.remarks);
    EXPECT_EQ(translation.options.textFontCode, 1);
    EXPECT_TRUE(translation.options.fillMode);
    // Not all counters start at zero: this one starts at 8, dimensionGroupWord at 255 and
    // groupMember at 1, so clearing the whole translation to zeros would not do.
    EXPECT_EQ(translation.viewCounter, 8);
    EXPECT_EQ(translation.groupCounter, 0);
    EXPECT_EQ(translation.dimensionGroupWord, 255);
    EXPECT_EQ(translation.groupMember, 1);
    EXPECT_EQ(translation.insertDepth, 0);
    EXPECT_EQ(translation.nesting, NestingState::None);
    EXPECT_FALSE(translation.sourceEnded);
    EXPECT_EQ(translation.layers.count, 0);
    const LayerEntry& defaults = translation.layers.entries[0];
    EXPECT_EQ(defaults.name, "0");
    EXPECT_EQ(defaults.lineTypeName, "CONTINUOUS");
    EXPECT_EQ(defaults.lineTypeCode, 1);
    EXPECT_EQ(defaults.colour, 7);
    EXPECT_EQ(translation.layers.entries[1].name, "");
}

} // namespace
} // namespace zentrav
