// The BLOCKS section into block files: each entity kind prepared and
// measured from the block's base point (its extrusion, elevation and
// corner order), the thickness extras, polylines with bulges, 3D polylines
// and meshes in both kinds of TARN version, the messages of a block
// (20, 23, 24, 27, 28, 34), the status line and the limit of the records
// a section stores.

#include "dxf_reader/block_file.h"
#include "dxf_reader/blocks.h"
#include "dxf_reader/tables_import.h"
#include "platform/host_files.h"
#include "support/shell_fixture.h"
#include "tarn_writer/translation.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// Each test writes a small BLOCKS section as DXF text, has translateBlocks turn it into block
// files, and compares what those files then hold with expected lines of text. The text comes from
// dxf and block, and describe turns a stored record back into one readable line, so that a
// mismatch shows as plain words. BlocksRig ties the two ends together: its constructor prepares
// the translation, options may then be changed, blocks runs the section, and only after that do
// records, messages and nextLine have something to show. One rig gathers its messages over its
// whole life, so table-driven tests build a new one per case. The last test does the same on the
// real file system instead of the fixture's files.
constexpr std::int16_t CHOSEN_FONT = -10; // Box: no font question

using Lines = std::vector<std::string>;

// Group codes and values are both plain lines here, so the caller must pass them in pairs, the
// codes already padded to three columns. An odd count is used on purpose where the source is to
// end in the middle of a group.
std::string dxf(std::initializer_list<std::string_view> values) {
    std::string result;
    for (const std::string_view value : values) {
        result += value;
        result += "\r\n";
    }
    return result;
}

// A block named name with base point base (three value lines) around the
// entities' groups.
std::string block(std::string_view name,
                  std::initializer_list<std::string_view> base,
                  const std::string& entities) {
    std::string result = dxf({"  0", "BLOCK", "  2", name});
    // Three codes for at most three base values: a longer list would index past the array. An
    // empty list writes no base groups at all, and the tests then expect coordinates to come out
    // as they were given.
    const char* codes[] = {" 10", " 20", " 30"};
    int i = 0;
    for (const std::string_view value : base) {
        result += dxf({codes[i++], value});
    }
    // The entities go in unchecked, so they must begin with their own "  0" line; ENDBLK supplies
    // the next one.
    return result + entities + dxf({"  0", "ENDBLK"});
}

// A number as a record shows it: at most 6 decimals, no trailing zeros.
std::string number(long double x) {
    char text[64];
    // Rounding to six decimals is what lets computed sines and cosines be compared as text.
    std::snprintf(text, sizeof text, "%.6Lf", x);
    std::string result = text;
    // The format always prints a decimal point, so the loop stops there at the latest: 100 becomes
    // "100.000000", then "100.", then "100", and the zeros of the whole part survive.
    while (result.back() == '0') {
        result.pop_back();
    }
    if (result.back() == '.') {
        result.pop_back();
    }
    // A tiny negative value such as -0.0000001 prints as "-0.000000" and would be left as "-0"; it
    // has to equal the plain "0" of the expected lines.
    return result == "-0" ? "0" : result;
}

std::string point(const DxfEntityRecord& record, int slot) {
    return "(" + number(record.pointX[slot]) + " " + number(record.pointY[slot]) + " " +
           number(record.pointZ[slot]) + ")";
}

// One record in a line of text.
std::string describe(BlockRecordCode code, const DxfEntityRecord& r) {
    // The mark is added for circles, arcs, texts, inserts and dimensions. Lines, points and faces
    // do not show it, so a test on those cannot tell whether a matrix was stored.
    const std::string matrix = r.hasOcs ? " m" : "";
    switch (code) {
    case RECORD_BASE_X:
        // The three base records carry one coordinate each, and all of them use slot 3 of the
        // point arrays.
        return "base x " + number(r.pointX[3]);
    case RECORD_BASE_Y:
        return "base y " + number(r.pointY[3]);
    case RECORD_BASE_Z:
        return "base z " + number(r.pointZ[3]);
    case RECORD_LINE:
        return "line " + point(r, 1) + " " + point(r, 2) + " t" + std::to_string(r.lineType);
    case RECORD_POINT:
        return "point " + point(r, 1);
    case RECORD_CIRCLE:
        return "circle " + point(r, 1) + " r" + number(r.group40) + matrix;
    case RECORD_ARC:
        return "arc " + point(r, 1) + " r" + number(r.group40) + " " + number(r.group50) + " " +
               number(r.group51) + matrix;
    case RECORD_FACE:
    case RECORD_SOLID:
        return (code == RECORD_FACE ? "face " : "solid ") + point(r, 1) + " " + point(r, 2) + " " +
               point(r, 3) + " " + point(r, 4);
    case RECORD_TEXT:
        // The z of a text is left out of its line, so the text cases say nothing about its height.
        return "text (" + number(r.pointX[1]) + " " + number(r.pointY[1]) + ") h" +
               number(r.group40) + " " + r.textValue + matrix;
    case RECORD_INSERT:
        return "insert " + r.nameValue + " " + point(r, 1) + " s" + number(r.group41) + " " +
               number(r.group42) + " " + number(r.group43) + matrix;
    case RECORD_DIMENSION:
        // Only the z of the point is shown, which is enough to see that the base was not
        // subtracted: 9 stays 9 with a base of 1.
        return "dimension " + r.nameValue + " " + std::to_string(r.group70) + " z" +
               number(r.pointZ[1]) + matrix;
    case RECORD_BEGIN_2D_POLYLINE:
        return "begin 2D";
    case RECORD_BEGIN_3D_POLYLINE:
        return "begin 3D";
    case RECORD_BEGIN_MESH:
        return "begin mesh";
    case RECORD_END_POLYLINE:
        return "end";
    default:
        // A code without a case still gives a line, so an unexpected record makes the comparison
        // fail instead of vanishing.
        return "code " + std::to_string(code);
    }
}

// The order of the members matters: translation is bound to fixture.shell, so fixture must be
// built first and destroyed last. The message callback holds this, so a rig must not be copied or
// moved while it is in use.
struct BlocksRig {
    ShellFixture fixture;
    DxfToTarnTranslation translation{.shell = fixture.shell};
    Lines messages;

    BlocksRig() {
        initDxfImport(translation);
        // Set after initDxfImport, so the choice stands whatever the initialisation puts into the
        // options. Tests that change other options do so between construction and the call of
        // blocks.
        translation.options.textFontCode = CHOSEN_FONT;
        // Number and text are joined into one string, so an expected message pins down both at
        // once.
        fixture.shell.messageEcho = [this](int number, const std::string& text) {
            messages.push_back(std::to_string(number) + ". " + text);
        };
    }
    // The BLOCKS section after its name line: the blocks, then ENDSEC and
    // the next section's first lines.
    void blocks(const std::string& blocks, std::int64_t limit = MAX_STORED_RECORDS) {
        // The lines after ENDSEC are there for nextLine: if the translation stops too early or
        // reads too far, the next line is no longer "  0".
        fixture.shell.sourceText.openText(blocks + dxf({"  0", "ENDSEC", "  0", "SECTION"}),
                                          "TEST.DXF");
        translateBlocks(translation, limit);
    }
    // The records of a block file, each described; the base records left
    // out unless base is set.
    Lines records(std::string_view fileName, bool base = false) {
        Lines described;
        BlockFile file;
        // The directory is asked first because the file name is formed from it; if no block was
        // stored there may be none open. The marker line keeps a missing file apart from a file
        // that exists but has no records to show, which gives an empty list.
        if (!translation.workDirectory.isOpen() ||
            !openBlockFileNamed(fixture.files, translation.workDirectory.fileName(fileName),
                                file)) {
            described.push_back("<no file " + std::string(fileName) + ">");
            return described;
        }
        BlockRecordCode code = 0;
        while (readBlockRecordCode(file, code)) {
            // A new record for each turn, so no field of the previous entity can show up in the
            // description of the next.
            DxfEntityRecord record;
            record.entityKind = code;
            // A code whose body cannot be read adds a marker and ends the loop, because the
            // position in the file is no longer at the start of a record.
            if (!readBlockRecordBody(file, code, record)) {
                described.push_back("<cut short>");
                break;
            }
            if (base || (code != RECORD_BASE_X && code != RECORD_BASE_Y && code != RECORD_BASE_Z)) {
                described.push_back(describe(code, record));
            }
        }
        closeBlockFile(file);
        return described;
    }
    // The line after the section: the BLOCKS section has been read to its end.
    std::string nextLine() {
        std::string line;
        SourceText& source = fixture.shell.sourceText;
        // Reads up to the line end and then steps over it, so repeated calls give successive lines
        // of the source.
        while (!source.eoln()) {
            line += source.read();
        }
        source.skipLine();
        return line;
    }
};

// ===  Preparation of each kind

TEST(BlockEntities, EachKindMeasuredFromTheBasePoint) {
    struct Case {
        std::string_view name;
        std::string entity; // groups after "  0"
        Lines records;      // base (1, 1, 1) unless the case says
    };
    // The base (1, 1, 1) is taken off after elevation. Circle: z is 3 + 2 - 1 = 4. Line with
    // extrusion (0, 0, -1): elevation 2 lowers z, so 3 - 2 - 1 = 0 and 6 - 2 - 1 = 3. The arc
    // stays in its own coordinates, where that extrusion turns the base into (-1, 1, -1): centre
    // (1, 2, 3) becomes (2, 1, 4). Trace: corners 3 and 4 are given as (0, 1) and (2, 1) and
    // stored as (1, 0) and (-1, 0), which makes the outline run round instead of crossing itself.
    const std::vector<Case> cases{
        {"line in world coordinates",
         dxf({"LINE", " 10", "2", " 20", "3", " 30", "4", " 11", "5", " 21", "6", " 31", "7"}),
         {"line (1 2 3) (4 5 6) t0"}},
        {"line with extrusion (0, 0, -1) and elevation 2: elevation along the extrusion",
         dxf({"LINE", " 10", "1",   " 20", "2",   " 30", "3",   " 11", "4",   " 21", "5",
              " 31",  "6",   " 38", "2",   "210", "0",   "220", "0",   "230", "-1"}),
         {"line (0 1 0) (3 4 3) t0"}},
        {"3DLINE takes no elevation",
         dxf({"3DLINE", " 10", "1", " 20", "2", " 30", "3", " 11", "4", " 21", "5", " 31", "6",
              " 38", "9"}),
         {"line (0 1 2) (3 4 5) t0"}},
        {"point with elevation 2",
         dxf({"POINT", " 10", "1", " 20", "2", " 30", "3", " 38", "2"}),
         {"point (0 1 4)"}},
        {"circle with elevation 2",
         dxf({"CIRCLE", " 10", "1", " 20", "2", " 30", "3", " 40", "4", " 38", "2"}),
         {"circle (0 1 4) r4"}},
        {"arc with extrusion (0, 0, -1): the base point in its coordinates",
         dxf({"ARC", " 10", "1", " 20", "2", " 30", "3", " 40", "1", " 51", "90", "210", "0", "220",
              "0", "230", "-1"}),
         {"arc (2 1 4) r1 0 90 m"}},
        {"trace: corners 3 and 4 change places",
         dxf({"TRACE", " 10", "0", " 20", "0", " 11", "2", " 21", "0", " 12", "0", " 22", "1",
              " 13", "2", " 23", "1"}),
         {"face (-1 -1 -1) (1 -1 -1) (1 0 -1) (-1 0 -1)"}},
        {"solid with elevation 1",
         dxf({"SOLID", " 10", "0", " 20", "0", " 11", "2", " 21", "0", " 12", "0", " 22", "1",
              " 13", "2", " 23", "1", " 38", "1"}),
         {"solid (-1 -1 0) (1 -1 0) (1 0 0) (-1 0 0)"}},
        {"3DFACE keeps its corner order",
         dxf({"3DFACE", " 10", "0",   " 20", "0",   " 30", "1",   " 11", "2",
              " 21",    "0",   " 31", "1",   " 12", "2",   " 22", "1",   " 32",
              "1",      " 13", "0",   " 23", "1",   " 33", "1"}),
         {"face (-1 -1 0) (1 -1 0) (1 0 0) (-1 0 0)"}},
        {"text",
         dxf({"TEXT", " 10", "3", " 20", "4", " 30", "5", " 40", "2", "  1", "AB"}),
         {"text (2 3) h2 AB"}},
        {"insert: scales of 0 become 1, elevation 1",
         dxf({"INSERT", "  2", "DOOR", " 10", "3", " 20", "4", " 30", "5", " 41", "0", " 42", "2",
              " 38", "1"}),
         {"insert DOOR (2 3 5) s1 2 1"}},
        {"dimension: no base point taken off",
         dxf({"DIMENSION", "  2", "*D2", " 70", "130", " 10", "7", " 20", "8", " 30", "9"}),
         {"dimension *D2 130 z9"}},
        {"shape and attribute definition: nothing",
         dxf({"SHAPE", " 10", "1", "  0", "ATTDEF", " 10", "1"}),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        BlocksRig rig;
        rig.blocks(block("B", {"1", "1", "1"}, "  0\r\n" + c.entity));
        EXPECT_EQ(rig.records("B.BLK"), c.records);
        // Applies to the skipped kinds too: a shape or an attribute definition leaves neither a
        // record nor a message, unlike an entity name that is unknown.
        EXPECT_EQ(rig.messages, Lines{});
    }
}

TEST(BlockEntities, BaseRecordsStartEveryFile) {
    BlocksRig rig;
    // The point has no coordinates and so lies at the origin; taking off the base gives (0 - 1.5,
    // 0 + 2, 0 - 3).
    rig.blocks(block("B", {"1.5", "-2", "3"}, dxf({"  0", "POINT"})));
    EXPECT_EQ(rig.records("B.BLK", true),
              (Lines{"base x 1.5", "base y -2", "base z 3", "point (-1.5 2 -3)"}));
}

// ===  Thickness

TEST(BlockThickness, LinesPointsAndFaces) {
    struct Case {
        std::string_view name;
        std::string entity;
        Lines records;
    };
    // The extra records follow the entity in a fixed order, and the lists compare that order too.
    // For the line with thickness 2 the three edges and the line itself close a rectangle. In the
    // trace of three corners, groups 12 and 13 are both (0, 1), so the third and fourth corner
    // coincide and one upright edge is written there instead of two; the raised face still has all
    // four corners.
    const std::vector<Case> cases{
        {"line: up at its start, back along the top, down at its end",
         dxf({"LINE", " 11", "1", " 39", "2"}),
         {"line (0 0 0) (1 0 0) t0", "line (0 0 0) (0 0 2) t0", "line (1 0 2) (0 0 2) t0",
          "line (1 0 2) (1 0 0) t0"}},
        {"line along the extrusion (0, 0, -1): the edges go down",
         dxf({"LINE", " 11", "1", " 39", "2", " 62", "1", "210", "0", "220", "0", "230", "-1"}),
         {"line (0 0 0) (1 0 0) t0", "line (0 0 0) (0 0 -2) t0", "line (1 0 -2) (0 0 -2) t0",
          "line (1 0 -2) (1 0 0) t0"}},
        {"point: its edge has line type 1",
         dxf({"POINT", " 10", "1", " 20", "2", " 30", "3", " 39", "2"}),
         {"point (1 2 3)", "line (1 2 3) (1 2 5) t1", "point (1 2 5)"}},
        {"solid: an edge at every corner and the raised face",
         dxf({"SOLID", " 11", "1", " 12", "0", " 22", "1", " 13", "1", " 23", "1", " 39", "1"}),
         {"solid (0 0 0) (1 0 0) (1 1 0) (0 1 0)", "line (0 0 0) (0 0 1) t0",
          "line (1 0 0) (1 0 1) t0", "line (1 1 0) (1 1 1) t0", "line (0 1 0) (0 1 1) t0",
          "solid (0 0 1) (1 0 1) (1 1 1) (0 1 1)"}},
        {"trace of three corners: no edge where two corners meet",
         dxf({"TRACE", " 11", "1", " 12", "0", " 22", "1", " 13", "0", " 23", "1", " 39", "1"}),
         {"face (0 0 0) (1 0 0) (0 1 0) (0 1 0)", "line (0 0 0) (0 0 1) t0",
          "line (1 0 0) (1 0 1) t0", "line (0 1 0) (0 1 1) t0",
          "face (0 0 1) (1 0 1) (0 1 1) (0 1 1)"}},
        {"3DFACE: no thickness",
         dxf({"3DFACE", " 11", "1", " 12", "1", " 22", "1", " 13", "0", " 23", "1", " 39", "1"}),
         {"face (0 0 0) (1 0 0) (1 1 0) (0 1 0)"}},
        {"text: no thickness", dxf({"TEXT", "  1", "A", " 39", "1"}), {"text (0 0) h0 A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        BlocksRig rig;
        rig.blocks(block("B", {}, "  0\r\n" + c.entity));
        EXPECT_EQ(rig.records("B.BLK"), c.records);
    }
}

TEST(BlockThickness, OffKeepsTheEntityAlone) {
    BlocksRig rig;
    // Both entities below have a thickness of 2, yet one record apiece is expected. The circle
    // matters as well as the line, since a curve gets its extras in a different order from
    // straight entities.
    rig.translation.options.preserveThickness = false;
    rig.blocks(block(
        "B", {},
        dxf({"  0", "LINE", " 11", "1", " 39", "2", "  0", "CIRCLE", " 40", "1", " 39", "2"})));
    EXPECT_EQ(rig.records("B.BLK"), (Lines{"line (0 0 0) (1 0 0) t0", "circle (0 0 0) r1"}));
}

// The vertical edges of a curve: start and end angle (degrees), the edges'
// count, the curve of radius r about (cx, cy, 0) raised by 1.
Lines curveEdges(long double start, long double step, int count, long double r) {
    Lines edges;
    // The count is of edges, one more than the steps between them, so that both ends of the curve
    // have an edge.
    for (int k = 0; k < count; ++k) {
        // The factor from degrees to radians is rounded, but over a full turn the error is about
        // 7e-9 radians, far below the six decimals that number keeps.
        const long double a = (start + k * step) * 0.0174532925L;
        // One foot serves both ends of the edge because it is vertical; the heights 0 and 1 fit
        // only cases with a thickness of 1 and no elevation.
        const std::string foot = number(r * std::cos(a)) + " " + number(r * std::sin(a));
        edges.push_back("line (" + foot + " 0) (" + foot + " 1) t0");
    }
    return edges;
}

TEST(BlockThickness, CurvesGetTheirTopAndEdgesFromStartToEnd) {
    struct Case {
        std::string_view name;
        std::string entity;
        std::string curve; // the record and its raised copy
        std::string top;
        Lines edges;
    };
    // The number of steps follows from the sweep, at most 15 degrees to a step, and the steps are
    // then made equal: the circle's are 359 / 24, about 14.96 degrees. An arc whose start is
    // greater than its end has 360 taken off the start for the edges, so 350 becomes -10 and the
    // edges stand at -10, 0 and 10; the stored arc itself keeps 350 and 10.
    const std::vector<Case> cases{
        // 0 to 359: 359 div 15 + 1 = 24 steps, 25 edges with both ends.
        {"circle", dxf({"CIRCLE", " 40", "2", " 39", "1"}), "circle (0 0 0) r2",
         "circle (0 0 1) r2", curveEdges(0, 359.0L / 24, 25, 2)},
        // 90 div 15 + 1 = 7 steps.
        {"quarter arc", dxf({"ARC", " 40", "1", " 50", "0", " 51", "90", " 39", "1"}),
         "arc (0 0 0) r1 0 90", "arc (0 0 1) r1 0 90", curveEdges(0, 90.0L / 7, 8, 1)},
        // Over 0 degrees: from -10 to 10, 20 div 15 + 1 = 2 steps.
        {"arc over 0 degrees", dxf({"ARC", " 40", "1", " 50", "350", " 51", "10", " 39", "1"}),
         "arc (0 0 0) r1 350 10", "arc (0 0 1) r1 350 10", curveEdges(-10, 10, 3, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        BlocksRig rig;
        rig.blocks(block("B", {}, "  0\r\n" + c.entity));
        // For curves the raised copy comes straight after the curve and the edges follow, whereas
        // a solid or trace has its edges first and the raised face last.
        Lines expected{c.curve, c.top};
        expected.insert(expected.end(), c.edges.begin(), c.edges.end());
        EXPECT_EQ(rig.records("B.BLK"), expected);
    }
}

// ===  Polylines and meshes

TEST(BlockPolylines, SegmentsArcsAndClosing) {
    struct Case {
        std::string_view name;
        std::string entities;
        Lines records; // base (1, 0, 0); a segment runs from its vertex back
    };
    // Segments point from the new vertex to the one before it. In the closed 3D case the x values
    // 0, 1, 1 become -1, 0, 0, and the closing line runs from the first vertex to the last. A
    // bulge of 1 is the tangent of a quarter of 180 degrees; being positive it runs
    // counter-clockwise, from 180 at (0, 0) to 360 at (2, 0). With extrusion (0, 0, -1) x changes
    // sign before the base is taken off: 0 and 2 become 0 and -2, then -1 and -3. In the spline
    // case the vertex with flag 16 is skipped, so no line starts at x = 5.
    const std::vector<Case> cases{
        // Bulge 1: a half circle about (1, 0); the elevation 3 counts once.
        {"2D polyline with a bulge and elevation",
         dxf({"  0", "POLYLINE", " 66", "1", " 38", "3", " 70", "0",
              "  0", "VERTEX",   " 10", "0", " 20", "0", " 42", "1",
              "  0", "VERTEX",   " 10", "2", " 20", "0", "  0", "SEQEND"}),
         {"begin 2D", "arc (0 0 3) r1 180 360", "end"}},
        {"closed 3D polyline: thickness dropped, a closing line",
         dxf({"  0", "POLYLINE", " 70", "9",      " 39", "5", "  0", "VERTEX",
              " 10", "0",        "  0", "VERTEX", " 10", "1", "  0", "VERTEX",
              " 10", "1",        " 20", "1",      " 30", "1", "  0", "SEQEND"}),
         {"begin 3D", "line (0 0 0) (-1 0 0) t0", "line (0 1 1) (0 0 0) t0",
          "line (-1 0 0) (0 1 1) t0", "end"}},
        {"2D polyline with thickness: the line's edges",
         dxf({"  0", "POLYLINE", " 39", "1", "  0", "VERTEX", " 10", "1", "  0", "VERTEX", " 10",
              "2", "  0", "SEQEND"}),
         {"begin 2D", "line (1 0 0) (0 0 0) t0", "line (1 0 0) (1 0 1) t0",
          "line (0 0 1) (1 0 1) t0", "line (0 0 1) (0 0 0) t0", "end"}},
        {"closed 2D polyline with extrusion (0, 0, -1): lines in world orientation",
         dxf({"  0", "POLYLINE", " 70", "1", "210", "0",      "220", "0", "230", "-1",
              "  0", "VERTEX",   " 10", "0", "  0", "VERTEX", " 10", "2", "  0", "SEQEND"}),
         {"begin 2D", "line (-3 0 0) (-1 0 0) t0", "line (-1 0 0) (-3 0 0) t0", "end"}},
        {"spline frame points draw nothing",
         dxf({"  0", "POLYLINE", " 70", "12",     "  0", "VERTEX", " 10", "5",
              " 70", "16",       "  0", "VERTEX", " 10", "1",      " 70", "8",
              "  0", "VERTEX",   " 10", "2",      " 70", "8",      "  0", "SEQEND"}),
         {"begin 3D", "line (1 0 0) (0 0 0) t0", "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        BlocksRig rig;
        rig.blocks(block("P", {"1", "0", "0"}, c.entities));
        EXPECT_EQ(rig.records("P.BLK"), c.records);
        EXPECT_EQ(rig.messages, Lines{});
        // SEQEND must put the state back, or the next polyline of the section would be reported as
        // nested.
        EXPECT_EQ(rig.translation.nesting, NestingState::None);
    }
}

// A 2 x 2 mesh closed in N, its vertices (0, 0, 0), (2, 0, 0), (0, 2, 1),
// (2, 2, 1), in a block with base (1, 1, 0).
const std::string MESH = block(
    "M",
    {"1", "1", "0"},
    dxf({"  0", "POLYLINE", " 70", "48", " 71", "2",      " 72", "2", "  0", "VERTEX", " 10", "0",
         " 20", "0",        " 30", "0",  "  0", "VERTEX", " 10", "2", " 20", "0",      " 30", "0",
         "  0", "VERTEX",   " 10", "0",  " 20", "2",      " 30", "1", "  0", "VERTEX", " 10", "2",
         " 20", "2",        " 30", "1",  "  0", "SEQEND"}));

TEST(BlockPolylines, MeshFacesForVersionsCAndDEdgesForAAndB) {
    BlocksRig faces;
    // Less the base, the rows are (-1, -1, 0), (1, -1, 0) and (-1, 1, 1), (1, 1, 1). A face can be
    // written once its last vertex is known, so it starts with the newest vertex, goes back along
    // its row and then returns along the row before.
    faces.blocks(MESH);
    // The face of the second row, then the row closed in N (first and last
    // vertex of the two rows).
    EXPECT_EQ(faces.records("M.BLK"),
              (Lines{"begin mesh", "face (1 1 1) (-1 1 1) (-1 -1 0) (1 -1 0)",
                     "face (-1 1 1) (1 1 1) (1 -1 0) (-1 -1 0)", "end"}));

    BlocksRig lines;
    // The version must be set before blocks runs, as it decides during the translation whether
    // faces or lines are written.
    lines.translation.options.tarnVersion = TarnVersion::A;
    lines.blocks(MESH);
    // A vertex gives a line back along its row and, from the second row on, one to the row before;
    // the end of a row adds its closing line. With two vertices to a row the closing line covers
    // the same two points as the row's own line, in the other direction, which is why six lines
    // appear and not four.
    EXPECT_EQ(lines.records("M.BLK"),
              (Lines{"begin mesh", "line (1 -1 0) (-1 -1 0) t0", "line (-1 -1 0) (1 -1 0) t0",
                     "line (-1 1 1) (-1 -1 0) t0", "line (1 1 1) (-1 1 1) t0",
                     "line (1 1 1) (1 -1 0) t0", "line (-1 1 1) (1 1 1) t0", "end"}));
    // The mesh's work files are gone with its SEQEND.
    for (const std::string& name : lines.fixture.files.allFiles()) {
        EXPECT_EQ(name.find(".COL"), std::string::npos) << name;
    }
}

// ===  Messages

TEST(BlockMessages, NestingAndUnknownEntities) {
    struct Case {
        std::string_view name;
        std::string entities;
        Lines records;
        Lines messages;
    };
    // A message does not stop the block. The groups of the unknown entity are passed over and the
    // point after it is stored. The inner polyline is begun although the outer one is open, so two
    // begin records stand against a single end. An ATTRIB is stored as a text and also opens a
    // sequence, so its SEQEND is accepted silently and writes no end record.
    const std::vector<Case> cases{
        {"an entity the translation does not know",
         dxf({"  0", "WIPEOUT", "  8", "0", " 10", "1", "  0", "POINT"}),
         {"point (0 0 0)"},
         {"20. Invalid entity (WIPEOUT) in block B"}},
        {"a polyline inside a polyline",
         dxf({"  0", "POLYLINE", "  0", "POLYLINE", " 70", "8", "  0", "SEQEND"}),
         {"begin 2D", "begin 3D", "end"},
         {"23. Polyline and/or Attributes nested"}},
        {"a lone SEQEND", dxf({"  0", "SEQEND"}), {}, {"24. Seqend without a beginning entity"}},
        {"an ATTRIB's SEQEND",
         dxf({"  0", "ATTRIB", "  1", "V", "  0", "SEQEND"}),
         {"text (0 0) h0 V"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        BlocksRig rig;
        rig.blocks(block("B", {}, c.entities));
        EXPECT_EQ(rig.records("B.BLK"), c.records);
        EXPECT_EQ(rig.messages, c.messages);
        EXPECT_EQ(rig.nextLine(), "  0"); // the section was read to its end
    }
}

TEST(BlockMessages, FileThatCannotBeCreatedStoresNothing) {
    BlocksRig rig;
    // Must be arranged before blocks runs; the star stands for the directory part in front of the
    // name.
    rig.fixture.files.failCreate("*DOOR.BLK");
    // The entities of DOOR are still read past, otherwise WALL would not be found. The failure
    // belongs to one block and does not carry over to the next.
    rig.blocks(block("DOOR", {}, dxf({"  0", "WIPEOUT", "  0", "LINE", " 11", "1"})) +
               block("WALL", {}, dxf({"  0", "LINE", " 11", "2"})));
    // The unknown entity of a block that is not stored is not reported.
    EXPECT_EQ(rig.messages, Lines{"28. Unable to write block file (DOOR)"});
    EXPECT_EQ(rig.records("DOOR.BLK"), Lines{"<no file DOOR.BLK>"});
    EXPECT_EQ(rig.records("WALL.BLK"), Lines{"line (0 0 0) (2 0 0) t0"});
}

TEST(BlockMessages, WorkDirectoryThatCannotBeMade) {
    BlocksRig rig;
    rig.fixture.files.failWorkDirectories();
    rig.blocks(block("DOOR", {}, dxf({"  0", "LINE"})) + block("WALL", {}, dxf({"  0", "LINE"})));
    // The message comes once for each block, and the section is still read through to its end.
    EXPECT_EQ(rig.messages, (Lines{"28. Unable to write block file (DOOR)",
                                   "28. Unable to write block file (WALL)"}));
    EXPECT_EQ(rig.nextLine(), "  0");
}

TEST(BlockMessages, TwoNamesOfOneFileTheLaterReplacesTheEarlier) {
    // A and Z fold alike (2 + 13 and 3 + 12): both names give one stem.
    BlocksRig rig;
    // The first block is a line and the second a point, so the content left in the file tells
    // which of the two was kept.
    rig.blocks(block("ABCDEFGHI", {}, dxf({"  0", "LINE", " 11", "1"})) +
               block("ZBCDEFGHI", {}, dxf({"  0", "POINT"})));
    EXPECT_EQ(rig.messages, Lines{"34. Duplicate block file (ZBCDEFGHI)"});
    std::vector<std::string> blockFiles;
    for (const std::string& name : rig.fixture.files.allFiles()) {
        if (name.ends_with(".BLK")) {
            // Only the last part of the path is wanted, as records adds the directory itself. With
            // no slash in the name, rfind gives npos, and npos + 1 wraps to 0, which keeps the
            // whole name.
            blockFiles.push_back(name.substr(name.rfind('/') + 1));
        }
    }
    // Has to stop the test here, because the next statement takes the first element. The name is
    // looked up in the listing since the common stem is not spelled out in the test.
    ASSERT_EQ(blockFiles.size(), 1U);
    EXPECT_EQ(rig.records(blockFiles[0]), Lines{"point (0 0 0)"});
}

TEST(BlockMessages, BlockWithoutItsEndblk) {
    BlocksRig cutBySection;
    // The section's ENDSEC ends the block: it is not read as an entity.
    cutBySection.blocks(dxf({"  0", "BLOCK", "  2", "B", "  0", "LINE", " 11", "1"}));
    EXPECT_EQ(cutBySection.messages, Lines{"27. ENDSEC read: ENDBLK expected"});
    EXPECT_EQ(cutBySection.records("B.BLK"), Lines{"line (0 0 0) (1 0 0) t0"});
    // Two lines are checked to show that ENDSEC was consumed exactly once, although it was met
    // while an entity of the block was still expected.
    EXPECT_EQ(cutBySection.nextLine(), "  0");
    EXPECT_EQ(cutBySection.nextLine(), "SECTION");

    BlocksRig cutByBlock;
    // The BLOCK line that cuts B short must also open C: if it were used up by the message, C
    // would have no file.
    cutByBlock.blocks(dxf({"  0", "BLOCK", "  2", "B", "  0", "LINE", " 11", "1"}) +
                      block("C", {}, dxf({"  0", "POINT"})));
    EXPECT_EQ(cutByBlock.messages, Lines{"27. BLOCK read: ENDBLK expected"});
    EXPECT_EQ(cutByBlock.records("B.BLK"), Lines{"line (0 0 0) (1 0 0) t0"});
    EXPECT_EQ(cutByBlock.records("C.BLK"), Lines{"point (0 0 0)"});
}

TEST(BlockMessages, SourceEndingInsideABlock) {
    BlocksRig rig;
    // Opened directly, since the blocks method would append ENDSEC. The text stops after the code
    // line " 10", before its value.
    rig.fixture.shell.sourceText.openText(
        dxf({"  0", "BLOCK", "  2", "B", "  0", "LINE", " 11", "1", "  0", "POINT", " 10"}),
        "TEST.DXF");
    translateBlocks(rig.translation);
    // A single message is expected, about the section; the open block does not add a second one
    // for its ENDBLK.
    EXPECT_EQ(rig.messages, Lines{"27. end of file read: ENDSEC expected"});
    // What was complete is kept; the cut point is not.
    EXPECT_EQ(rig.records("B.BLK"), Lines{"line (0 0 0) (1 0 0) t0"});
}

TEST(BlockSection, EmptySectionMakesNoFile) {
    BlocksRig rig;
    rig.blocks("");
    // The work directory is made when a block needs it, so a section without blocks must leave
    // nothing behind.
    EXPECT_FALSE(rig.translation.workDirectory.isOpen());
    EXPECT_EQ(rig.nextLine(), "  0");
    EXPECT_EQ(rig.messages, Lines{});
}

TEST(BlockSection, BlockCountOnTheStatusLine) {
    BlocksRig rig;
    // Blocks without entities count as well.
    rig.blocks(block("A", {}, "") + block("B", {}, "") + block("C", {}, ""));
    const Screen& screen = rig.fixture.console.screen;
    std::string row;
    // Screen columns start at 1. The label takes columns 1 to 12 and the count ends in column 18,
    // which is why the two colours are checked at 1 and 18.
    for (int column = 1; column <= 20; ++column) {
        row += static_cast<char>(screen.at(column, 16).character); // window 3, row 3
    }
    EXPECT_EQ(row, "Block count:     3  ");
    EXPECT_EQ(screen.at(1, 16).colour, LIGHT_CYAN);
    EXPECT_EQ(screen.at(18, 16).colour, LIGHT_GREEN);
}

TEST(BlockSection, RecordsStopAtTheLimit) {
    BlocksRig rig;
    // Five records: the base records and two lines of A; the third line of
    // A and all of B are not stored.
    rig.blocks(block("A", {}, dxf({"  0", "LINE", "  0", "LINE", "  0", "LINE", "  0", "LINE"})) +
                   block("B", {}, dxf({"  0", "LINE"})),
               5);
    // A loses two lines but is reported once. The limit covers the section and not a single block,
    // so B has no room even for its base records and no file is made for it.
    EXPECT_EQ(rig.messages,
              (Lines{"28. Unable to write block file (A)", "28. Unable to write block file (B)"}));
    EXPECT_EQ(rig.records("A.BLK"), (Lines{"line (0 0 0) (0 0 0) t0", "line (0 0 0) (0 0 0) t0"}));
    EXPECT_EQ(rig.records("B.BLK"), Lines{"<no file B.BLK>"});
}

TEST(BlockSection, InsertArrayStopsAtTheLimit) {
    BlocksRig rig;
    // 32767 x 32767 cells would be a thousand million records.
    rig.blocks(block("A", {}, dxf({"  0", "INSERT", "  2", "X", " 70", "32767", " 71", "32767"})),
               1003);
    EXPECT_EQ(rig.messages, Lines{"28. Unable to write block file (A)"});
    // The three base records count towards the limit: 1003 - 3 leaves 1000 inserts. The array must
    // be cut off while it is being written out, or the test would not end in reasonable time.
    EXPECT_EQ(rig.records("A.BLK").size(), 1000U);
}

// On the host the work directory is a real one, whose file names are
// compared as they stand: a block stored from its BLOCK header (the name
// upper-cased) must open under the name an INSERT or DIMENSION gives,
// in any case of its letters.
TEST(BlockSection, HostFileFoundUnderTheNameInAnyCase) {
    std::string root = (std::filesystem::temp_directory_path() / "zentrav-blocks-XXXXXX").string();
    // mkdtemp writes the unique letters into the string itself, so root must be modifiable.
    // Nothing below may run without the directory, hence the assertion.
    ASSERT_NE(::mkdtemp(root.data()), nullptr);
    // Added after mkdtemp, whose template has to end in the X characters; the shell puts the
    // prefix directly in front of a file name.
    root += "/";
    {
        const std::unique_ptr<HostFiles> host = makeHostFiles();
        ScriptedTerminal terminal;
        Console console{.terminal = terminal};
        ShellState shell{.console = console, .files = *host};
        shell.defaultPrefix = root;
        Lines messages;
        shell.messageEcho = [&messages](int number, const std::string& text) {
            messages.push_back(std::to_string(number) + ". " + text);
        };
        // Declared after the host files, console and shell it works with, so it is destroyed
        // before them. The enclosing scope ends ahead of the check for an empty root, because the
        // work directory is to be gone once these objects are.
        DxfToTarnTranslation translation{.shell = shell};
        initDxfImport(translation);
        translation.options.textFontCode = CHOSEN_FONT;
        shell.sourceText.openText(block("Mesh", {}, dxf({"  0", "LINE", " 11", "1"})) +
                                      block("_Oblique", {}, dxf({"  0", "POINT"})) +
                                      dxf({"  0", "ENDSEC", "  0", "SECTION"}),
                                  "TEST.DXF");
        translateBlocks(translation);
        EXPECT_EQ(messages, Lines{});
        for (const std::string_view name : {"Mesh", "MESH", "mesh", "_Oblique", "_OBLIQUE"}) {
            SCOPED_TRACE(name);
            BlockFile file;
            // openBlockFile is given the block's name and not a file name, so the lookup takes the
            // same way as for an INSERT and has to fold the case itself.
            EXPECT_TRUE(openBlockFile(translation, name, file));
            closeBlockFile(file);
        }
    }
    std::error_code ignored;
    // The overload with an error code does not throw and gives false on an error, so an unreadable
    // directory fails the check too. A failed expectation lets the test go on, so the directory is
    // removed either way.
    EXPECT_TRUE(std::filesystem::is_empty(root, ignored)) << "work directory left in " << root;
    std::filesystem::remove_all(root, ignored);
}

} // namespace
} // namespace zentrav
