// The group sequences of the single entities in the four DXF versions and
// the three kinds of output dimensions: 3DLINE only in version C, where the
// elevation (38) stands for each entity, TEXT lines 1.6 heights apart with
// their width factor, polyline flags per version, extrusions of entities in
// a side view; and the special characters of TARN text.

#include "dxf_writer/dxf_entities.h"
#include "writer_rig.h"

#include <functional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// The side view whose columns are (0, 1, 0), (0, 0, 1) and (1, 0, 0): direct
// in a Release 10 file, with the extrusion (1, 0, 0).
constexpr std::array<std::array<long double, 3>, 3> SIDE_VIEW{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};
// The third column of SIDE_VIEW as the writers give it. Group codes are right-aligned to three
// columns, so these three-digit codes carry no leading space, unlike the codes around them.
constexpr std::string_view SIDE_EXTRUSION = "210\n1.000000\n220\n0.000000\n230\n0.000000\n";

// Record shared by the cases below. It does not call clearTarnEntity, so slots a test leaves alone
// keep what a default-constructed TarnEntity holds; the text cases rely on this where they expect
// a depth of 0.000000 without setting z[2].
TarnEntity baseEntity(StatementCode code) {
    TarnEntity entity;
    entity.code = code;
    entity.layerName = "L1";
    entity.lineTypeName = "DASHED";
    entity.colour = 11;
    entity.level = 1;
    entity.lineType = 2;
    // View 1 brings no extrusion groups even in version D. A case that wants them must put the
    // index returned by defineView here.
    entity.viewIndex = 1;
    return entity;
}

// Start point in slot 1, end point in slot 2. Only the heights vary, so the groups 10, 20, 11 and
// 21 are the same in each case of the test below.
TarnEntity line(long double z1, long double z2) {
    TarnEntity entity = baseEntity(CODE_LINE);
    entity.x[1] = f48(1), entity.y[1] = f48(2), entity.z[1] = f48(z1);
    entity.x[2] = f48(4), entity.y[2] = f48(6), entity.z[2] = f48(z2);
    return entity;
}

// A 3DLINE needs three things at once: version C, LINE_KIND_3D and two different heights. It then
// carries its z values whatever the output dimensions are, even in plane output. If one condition
// fails, a LINE is written, whose heights depend on the dimensions: 30 and 31 with 3, a single 38
// with 4, nothing with 2.
TEST(DxfEntities, LineAndThreeDimensionalLine) {
    struct Case {
        std::string_view name;
        char version;
        int dims;
        int lineKind;
        long double z1, z2;
        std::string_view expected;
    };
    // Expected wherever the heights leave no trace, neither as 30 and 31 nor as 38. Integer values
    // are padded to six columns and reals have six decimals, so the blanks in these literals
    // matter.
    constexpr std::string_view PLANE_LINE = R"(  0
LINE
  8
L1
  6
DASHED
 62
    11
 10
1.000000
 20
2.000000
 11
4.000000
 21
6.000000
)";
    // In elevated output the start point alone gives the elevation: heights 2.5 and 7 yield one
    // group 38 of 2.500000 and the 7 is lost. A start height of 0 leaves the group out, even
    // though the end lies at 3.
    const Case CASES[] = {
        {"3DLINE in version C, plane output", 'C', 2, LINE_KIND_3D, 0, 5, R"(  0
3DLINE
  8
L1
  6
DASHED
 62
    11
 10
1.000000
 20
2.000000
 30
0.000000
 11
4.000000
 21
6.000000
 31
5.000000
)"},
        {"line kind 2 is never a 3DLINE", 'C', 2, LINE_KIND_PLANE, 0, 5, PLANE_LINE},
        {"no 3DLINE in version B", 'B', 2, LINE_KIND_3D, 0, 5, PLANE_LINE},
        {"no 3DLINE when both ends have one height", 'C', 2, LINE_KIND_3D, 5, 5, PLANE_LINE},
        {"Release 10: a LINE with its z values", 'D', 3, LINE_KIND_3D, 0, 5, R"(  0
LINE
  8
L1
  6
DASHED
 62
    11
 10
1.000000
 20
2.000000
 30
0.000000
 11
4.000000
 21
6.000000
 31
5.000000
)"},
        {"elevated line: 38 between line type and colour", 'B', 4, LINE_KIND_3D, 2.5L, 7, R"(  0
LINE
  8
L1
  6
DASHED
 38
2.500000
 62
    11
 10
1.000000
 20
2.000000
 11
4.000000
 21
6.000000
)"},
        {"elevated output, start height 0: no 38", 'A', 4, LINE_KIND_3D, 0, 3, PLANE_LINE},
        {"3DLINE in elevated output carries z, not 38", 'C', 4, LINE_KIND_3D, 2.5L, 5, R"(  0
3DLINE
  8
L1
  6
DASHED
 62
    11
 10
1.000000
 20
2.000000
 30
2.500000
 11
4.000000
 21
6.000000
 31
5.000000
)"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, because output() is compared as a whole and must hold this
        // case's entity alone.
        WriterRig rig;
        rig.setTarget(c.version, c.dims);
        writeDxfLine(rig.translation, rig.target(), line(c.z1, c.z2), c.lineKind);
        EXPECT_EQ(rig.output(), crlf(c.expected));
    }
}

TEST(DxfEntities, PointHasNoLineTypeAndItsElevationAfterTheLayer) {
    struct Case {
        std::string_view name;
        int dims;
        std::string_view expected;
    };
    // The same height of 2.5 goes to three places: group 38 before the colour, group 30 after y,
    // or nowhere in plane output. All cases use version C, so it is the output dimensions that
    // decide.
    const Case CASES[] = {
        {"elevated", 4,
         "  0\nPOINT\n  8\nL1\n 38\n2.500000\n 62\n    11\n 10\n3.000000\n 20\n7.000000\n"},
        {"three-dimensional", 3,
         "  0\nPOINT\n  8\nL1\n 62\n    11\n 10\n3.000000\n 20\n7.000000\n 30\n2.500000\n"},
        {"plane", 2, "  0\nPOINT\n  8\nL1\n 62\n    11\n 10\n3.000000\n 20\n7.000000\n"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        WriterRig rig;
        rig.setTarget('C', c.dims);
        TarnEntity point = baseEntity(CODE_POINT);
        point.x[1] = f48(3), point.y[1] = f48(7), point.z[1] = f48(2.5L);
        writeDxfPoint(rig.translation, rig.target(), point);
        EXPECT_EQ(rig.output(), crlf(c.expected));
    }
}

TEST(DxfEntities, CircleAndArc) {
    struct Case {
        std::string_view name;
        StatementCode code;
        int dims;
        std::string_view expected;
    };
    const Case CASES[] = {
        {"circle, three-dimensional", CODE_CIRCLE, 3, R"(  0
CIRCLE
  8
L1
  6
DASHED
 62
    11
 10
5.000000
 20
6.000000
 30
1.500000
 40
2.000000
)"},
        {"circle, elevated", CODE_CIRCLE, 4, R"(  0
CIRCLE
  8
L1
  6
DASHED
 38
1.500000
 62
    11
 10
5.000000
 20
6.000000
 40
2.000000
)"},
        {"arc, plane", CODE_ARC, 2, R"(  0
ARC
  8
L1
  6
DASHED
 62
    11
 10
5.000000
 20
6.000000
 40
2.000000
 50
30.000000
 51
120.000000
)"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        WriterRig rig;
        rig.setTarget('B', c.dims);
        TarnEntity arc = baseEntity(c.code);
        arc.x[1] = f48(5), arc.y[1] = f48(6), arc.z[1] = f48(1.5L);
        // Slot 2 holds no point here: x is the radius (group 40), y the start angle (50) and z the
        // end angle (51). The circle cases get the angles 30 and 120 too, and their expected text
        // lacks 50 and 51, so the statement code alone tells the two entities apart.
        arc.x[2] = f48(2), arc.y[2] = f48(30), arc.z[2] = f48(120);
        writeDxfCircleOrArc(rig.translation, rig.target(), arc);
        EXPECT_EQ(rig.output(), crlf(c.expected));
    }
}

// A TEXT at (10, 20), height 2, aspect 1, rotation 0, depth 0, in view 1.
TarnEntity text(std::initializer_list<std::string_view> lines) {
    TarnEntity entity = baseEntity(CODE_TEXT);
    entity.x[1] = f48(10), entity.y[1] = f48(20);
    entity.z[1] = f48(2), entity.w[1] = f48(1);
    // count is the index of the last line, not the number of lines: three lines give 2, one gives
    // 0. An empty text is therefore -1, which the last case of the next test uses to expect no
    // output at all.
    entity.count = static_cast<std::int16_t>(lines.size()) - 1;
    std::size_t i = 0;
    for (const std::string_view textLine : lines) {
        // Text slots are counted from 0, whereas the point slots x, y, z and w are used from 1.
        entity.text[i++] = std::string(textLine);
    }
    return entity;
}

// One TEXT entity's groups from 10 on, for a plane target.
std::string textTail(std::string_view x, std::string_view y, std::string_view rest) {
    // The height is fixed at 2, as text() sets it. Group 40 follows 20 directly, so the
    // three-dimensional cases, with a group 30 in between, have to spell out their groups
    // themselves.
    return " 10\n" + std::string(x) + "\n 20\n" + std::string(y) + "\n 40\n2.000000\n" +
           std::string(rest);
}

// Ends with the colour, so that the elevated case can put its group 38 between this head and the
// tail.
constexpr std::string_view TEXT_HEAD = "  0\nTEXT\n  8\nL1\n  6\nDASHED\n 62\n    11\n";

// Each line is an entity of its own. With height 2 the step is 1.6 * 2 = 3.2, so y runs 20, 16.8,
// 13.6 at rotation 0. At rotation 90 "down" for the reader is the positive x direction, and x runs
// 10, 13.2, 16.4 with y unchanged. Rotation 0 writes no group 50.
TEST(DxfEntities, TextLinesStandOneAndAHalfHeightsApart) {
    struct Case {
        std::string_view name;
        char version;
        int dims;
        // Changes the three-line text before it is written. The rig is passed as well because a
        // view must be defined in it before the entity can refer to it.
        std::function<void(TarnEntity&, WriterRig&)> prepare;
        // An owning string, not a view: the expected texts are joined from temporaries, and a
        // string_view to them would dangle once the table is built.
        std::string expected;
    };
    const std::string head(TEXT_HEAD);
    const Case CASES[] = {
        {"three lines, rotation 0", 'B', 2, [](TarnEntity&, WriterRig&) {},
         head + textTail("10.000000", "20.000000", " 41\n1.075269\n  1\nA\n") + head +
             textTail("10.000000", "16.800000", " 41\n1.075269\n  1\nB\n") + head +
             textTail("10.000000", "13.600000", " 41\n1.075269\n  1\nC\n")},
        {"three lines, rotation 90", 'B', 2, [](TarnEntity& e, WriterRig&) { e.w[2] = f48(90); },
         head + textTail("10.000000", "20.000000", " 50\n90.000000\n 41\n1.075269\n  1\nA\n") +
             head + textTail("13.200000", "20.000000", " 50\n90.000000\n 41\n1.075269\n  1\nB\n") +
             head + textTail("16.400000", "20.000000", " 50\n90.000000\n 41\n1.075269\n  1\nC\n")},
        {"aspect 0.93: no width factor", 'C', 2,
         [](TarnEntity& e, WriterRig&) {
             // The width factor is the aspect divided by 0.93. Here that gives 1, and group 41 is
             // left out; aspect 1 gives 1.075269 and aspect 2 gives 2.150538.
             e.w[1] = f48(0.93L);
             e.count = 0;
         },
         head + textTail("10.000000", "20.000000", "  1\nA\n")},
        {"aspect 2", 'C', 2,
         [](TarnEntity& e, WriterRig&) {
             e.w[1] = f48(2);
             e.count = 0;
         },
         head + textTail("10.000000", "20.000000", " 41\n2.150538\n  1\nA\n")},
        {"elevated: 38 after the colour", 'A', 4,
         [](TarnEntity& e, WriterRig&) {
             // The depth of a text is z[2]; z[1] already holds its height. Mixing up the two would
             // show as a wrong group 40.
             e.z[2] = f48(3);
             e.count = 0;
         },
         head + " 38\n3.000000\n" + textTail("10.000000", "20.000000", " 41\n1.075269\n  1\nA\n")},
        {"three-dimensional: z after y", 'D', 3,
         [](TarnEntity& e, WriterRig&) {
             e.z[2] = f48(3);
             e.count = 0;
         },
         head + " 10\n10.000000\n 20\n20.000000\n 30\n3.000000\n 40\n2.000000\n 41\n1.075269\n  "
                "1\nA\n"},
        {"degree sign", 'C', 2,
         [](TarnEntity& e, WriterRig&) {
             e.text[0] = "45\xF8";
             e.count = 0;
         },
         head + textTail("10.000000", "20.000000", " 41\n1.075269\n  1\n45%%127\n")},
        // Lines are cut to 79 characters, the signs replaced within them.
        {"85 characters keep 79", 'C', 2,
         [](TarnEntity& e, WriterRig&) {
             e.text[0] = std::string(85, 'x');
             e.count = 0;
         },
         head + textTail("10.000000", "20.000000",
                         " 41\n1.075269\n  1\n" + std::string(79, 'x') + "\n")},
        {"a sign as the 79th character: its code cut to one character", 'C', 2,
         [](TarnEntity& e, WriterRig&) {
             // The sign is character 79 and its code %%127 would fill places 79 to 83. Only the
             // first percent sign fits, and y and z are lost.
             e.text[0] = std::string(78, 'x') + "\xF8yz";
             e.count = 0;
         },
         head + textTail("10.000000", "20.000000",
                         " 41\n1.075269\n  1\n" + std::string(78, 'x') + "%\n")},
        {"a sign as the 80th character is cut off unreplaced", 'C', 2,
         [](TarnEntity& e, WriterRig&) {
             e.text[0] = std::string(79, 'x') + "\xF8";
             e.count = 0;
         },
         head + textTail("10.000000", "20.000000",
                         " 41\n1.075269\n  1\n" + std::string(79, 'x') + "\n")},
        {"plain, plus-minus and diameter lines of one text", 'C', 2,
         [](TarnEntity& e, WriterRig&) {
             e.text[0] = "R5";
             // The literal is split because a hexadecimal escape takes all hex digits that follow:
             // written in one piece, the 0 would become part of the escape. The same holds for the
             // 8 after the next pair of signs.
             e.text[1] = "\xF1"
                         "0.1";
             e.text[2] = "\xAE\xAF"
                         "8";
         },
         head + textTail("10.000000", "20.000000", " 41\n1.075269\n  1\nR5\n") + head +
             textTail("10.000000", "16.800000", " 41\n1.075269\n  1\n%%1280.1\n") + head +
             textTail("10.000000", "13.600000", " 41\n1.075269\n  1\n%%1298\n")},
        {"side view of a Release 10 file: extrusion after each line", 'D', 3,
         [](TarnEntity& e, WriterRig& rig) {
             // The position stays in the plane of the view: y still steps from 20 to 16.8 and
             // nothing is turned to world coordinates. The extrusion follows each of the two
             // lines, since each is a separate TEXT entity.
             e.viewIndex = static_cast<std::int16_t>(rig.defineView(2, SIDE_VIEW));
             e.count = 1;
         },
         head +
             " 10\n10.000000\n 20\n20.000000\n 30\n0.000000\n 40\n2.000000\n 41\n1.075269\n  "
             "1\nA\n" +
             std::string(SIDE_EXTRUSION) + head +
             " 10\n10.000000\n 20\n16.800000\n 30\n0.000000\n 40\n2.000000\n 41\n1.075269\n  "
             "1\nB\n" +
             std::string(SIDE_EXTRUSION)},
        {"no view index: no extrusion", 'D', 3,
         [](TarnEntity& e, WriterRig& rig) {
             // The view is defined but the entity does not refer to it, which shows that the
             // extrusion depends on the entity's index and not on the views present.
             rig.defineView(2, SIDE_VIEW);
             e.viewIndex = 0;
             e.count = 0;
         },
         head + " 10\n10.000000\n 20\n20.000000\n 30\n0.000000\n 40\n2.000000\n 41\n1.075269\n  "
                "1\nA\n"},
        {"no lines", 'D', 3, [](TarnEntity& e, WriterRig&) { e.count = -1; }, ""},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        WriterRig rig;
        rig.setTarget(c.version, c.dims);
        // Built anew for each case, so that the changes made by prepare do not reach the next one.
        TarnEntity entity = text({"A", "B", "C"});
        c.prepare(entity, rig);
        writeDxfText(rig.translation, rig.target(), entity);
        EXPECT_EQ(rig.output(), crlf(c.expected));
    }
}

TEST(DxfEntities, TextWriterWorksOnItsOwnCopy) {
    WriterRig rig;
    rig.setTarget('B', 2);
    TarnEntity entity = text({"90\xF8"});
    writeDxfText(rig.translation, rig.target(), entity);
    // The record still holds the one-byte sign, while the output below has its code %%127. A
    // caller can thus go on using its record after the text has been written.
    EXPECT_EQ(entity.text[0], "90\xF8");
    EXPECT_EQ(rig.output(),
              crlf(std::string(TEXT_HEAD) +
                   textTail("10.000000", "20.000000", " 41\n1.075269\n  1\n90%%127\n")));
}

TEST(DxfEntities, SolidCornersInSlotOrder) {
    struct Case {
        std::string_view name;
        char version;
        int dims;
        bool sideView;
        std::string_view expected;
    };
    // The four corners share the height 1. Elevated output writes it once as 38, here after the
    // colour as for TEXT, whereas LINE and CIRCLE have it before the colour; three-dimensional
    // output repeats it for each corner.
    const Case CASES[] = {
        {"elevated: 38 after the colour", 'B', 4, false, R"(  0
SOLID
  8
L1
  6
DASHED
 62
    11
 38
1.000000
 10
0.000000
 20
0.000000
 11
4.000000
 21
0.000000
 12
0.000000
 22
3.000000
 13
4.000000
 23
3.000000
)"},
        {"three-dimensional in a side view of Release 10", 'D', 3, true, R"(  0
SOLID
  8
L1
  6
DASHED
 62
    11
 10
0.000000
 20
0.000000
 30
1.000000
 11
4.000000
 21
0.000000
 31
1.000000
 12
0.000000
 22
3.000000
 32
1.000000
 13
4.000000
 23
3.000000
 33
1.000000
210
1.000000
220
0.000000
230
0.000000
)"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        WriterRig rig;
        rig.setTarget(c.version, c.dims);
        TarnEntity solid = baseEntity(CODE_POLYGON);
        // Corners 3 and 4 run crosswise, (0, 3) before (4, 3), as a DXF SOLID expects them. Slots
        // 1 to 4 go unchanged to the groups 10 to 13, so a caller has to supply this order; going
        // round the rectangle would draw a bow tie.
        const long double corners[4][2] = {{0, 0}, {4, 0}, {0, 3}, {4, 3}};
        for (int i = 1; i <= 4; ++i) {
            solid.x[i] = f48(corners[i - 1][0]);
            solid.y[i] = f48(corners[i - 1][1]);
            solid.z[i] = f48(1);
        }
        if (c.sideView) {
            // The number given to defineView is the view's number, while the entity needs the
            // index that the call returns.
            solid.viewIndex = static_cast<std::int16_t>(rig.defineView(3, SIDE_VIEW));
        }
        writeDxfSolid(rig.translation, rig.target(), solid);
        EXPECT_EQ(rig.output(), crlf(c.expected));
    }
}

// A negative line type marks a closed polyline and adds 1 to the flags; its name in group 6 stays
// the same. Release 10 with three dimensions adds 8 for a 3D polyline, so closed gives 9 and open
// 8. In the other versions an open polyline has no flags, and group 70 is left out instead of
// being written as 0.
TEST(DxfEntities, PolylineFlagsPerVersion) {
    struct Case {
        std::string_view name;
        char version;
        int dims;
        int lineType;
        std::string_view expected;
    };
    const Case CASES[] = {
        {"Release 10, closed", 'D', 3, -2,
         "  0\nPOLYLINE\n  8\nL1\n 70\n     9\n  6\nDASHED\n 62\n    11\n 66\n     1\n"},
        {"Release 10, open", 'D', 3, 2,
         "  0\nPOLYLINE\n  8\nL1\n 70\n     8\n  6\nDASHED\n 62\n    11\n 66\n     1\n"},
        {"version B, closed, elevated", 'B', 4, -2,
         "  0\nPOLYLINE\n  8\nL1\n 70\n     1\n  6\nDASHED\n 38\n2.500000\n 62\n    11\n 66\n     "
         "1\n"},
        {"version B, open, elevated: no flags", 'B', 4, 2,
         "  0\nPOLYLINE\n  8\nL1\n  6\nDASHED\n 38\n2.500000\n 62\n    11\n 66\n     1\n"},
        {"version A, closed, plane", 'A', 2, -2,
         "  0\nPOLYLINE\n  8\nL1\n 70\n     1\n  6\nDASHED\n 62\n    11\n 66\n     1\n"},
        {"version C, open, three-dimensional", 'C', 3, 1,
         "  0\nPOLYLINE\n  8\nL1\n  6\nDASHED\n 62\n    11\n 66\n     1\n"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        WriterRig rig;
        rig.setTarget(c.version, c.dims);
        TarnEntity head = baseEntity(CODE_POLYLINE);
        head.lineType = static_cast<std::int16_t>(c.lineType);
        // Set in each case but seen only in elevated output, as group 38. The header of a
        // three-dimensional polyline carries no z, which is left to its vertices.
        head.z[1] = f48(2.5L);
        writeDxfPolylineHeader(rig.translation, rig.target(), head);
        EXPECT_EQ(rig.output(), crlf(c.expected));
    }
}

TEST(DxfEntities, VerticesAndTheEndOfTheChain) {
    struct Case {
        std::string_view name;
        char version;
        int dims;
        std::string_view expected;
    };
    // The vertices (1, 2) and (4, 5) without z, then the end of the chain.
    constexpr std::string_view PLANE_VERTICES = R"(  0
VERTEX
  8
L1
 10
1.000000
 20
2.000000
  0
VERTEX
  8
L1
 10
4.000000
 20
5.000000
  0
SEQEND
  8
L1
)";
    // The vertex flag 32 goes with the header flag 8 of a 3D polyline. In elevated output the
    // header has already given the elevation for the whole chain, so the vertices match those of
    // plane output.
    const Case CASES[] = {
        {"Release 10: 3D polyline vertices", 'D', 3, R"(  0
VERTEX
  8
L1
 70
    32
 10
1.000000
 20
2.000000
 30
3.000000
  0
VERTEX
  8
L1
 70
    32
 10
4.000000
 20
5.000000
 30
6.000000
  0
SEQEND
  8
L1
)"},
        {"version C, plane", 'C', 2, PLANE_VERTICES},
        {"version B, elevated: vertices carry no elevation", 'B', 4, PLANE_VERTICES},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        WriterRig rig;
        rig.setTarget(c.version, c.dims);
        TarnEntity vertex = baseEntity(CODE_POLYLINE);
        vertex.x[1] = f48(1), vertex.y[1] = f48(2), vertex.z[1] = f48(3);
        vertex.x[2] = f48(4), vertex.y[2] = f48(5), vertex.z[2] = f48(6);
        writeDxfVertex(rig.translation, rig.target(), vertex);
        // Takes its point from slot 2, not slot 1 as writeDxfVertex does, and adds the SEQEND that
        // closes the chain. Calling it once, after the other vertices, is what ends the polyline.
        writeDxfLastVertex(rig.translation, rig.target(), vertex);
        EXPECT_EQ(rig.output(), crlf(c.expected));
    }
}

TEST(DxfEntities, AChainMovesItsPointsThroughTheSlots) {
    WriterRig rig;
    rig.setTarget('C', 2);
    TarnEntity chain = baseEntity(CODE_POLYLINE);
    const long double points[3][3] = {{0, 0, 7}, {1, 0, 8}, {1, 1, 9}};
    for (int i = 0; i < 3; ++i) {
        // The points wait in slots 3 to 5, clear of slots 1 and 2 from which the vertex writers
        // read.
        chain.x[i + 3] = f48(points[i][0]);
        chain.y[i + 3] = f48(points[i][1]);
        chain.z[i + 3] = f48(points[i][2]);
    }
    // The header comes before slot 1 is filled. That does no harm in plane output, but with
    // elevated output the header would take its group 38 from z[1], so the first point would have
    // to be copied beforehand.
    writeDxfPolylineHeader(rig.translation, rig.target(), chain);
    // The target slot comes first, then the source: this puts point 3 into slot 1.
    copyEntityPoint(chain, 1, 3);
    writeDxfVertex(rig.translation, rig.target(), chain);
    copyEntityPoint(chain, 1, 4);
    writeDxfVertex(rig.translation, rig.target(), chain);
    // The last point goes to slot 2, because writeDxfLastVertex reads there. Left in slot 1 it
    // would not be written, and slot 2 would supply the final vertex.
    copyEntityPoint(chain, 2, 5);
    writeDxfLastVertex(rig.translation, rig.target(), chain);
    // Plane output shows no z, so the copied height is checked on the record itself.
    EXPECT_EQ(static_cast<long double>(chain.z[2]), 9.0L);
    EXPECT_EQ(static_cast<long double>(chain.x[5]), 1.0L); // the source slot is kept
    EXPECT_EQ(rig.output(), crlf(R"(  0
POLYLINE
  8
L1
  6
DASHED
 62
    11
 66
     1
  0
VERTEX
  8
L1
 10
0.000000
 20
0.000000
  0
VERTEX
  8
L1
 10
1.000000
 20
0.000000
  0
VERTEX
  8
L1
 10
1.000000
 20
1.000000
  0
SEQEND
  8
L1
)"));
}

TEST(DxfEntities, InsertAtTheOriginIntoTheTarget) {
    struct Case {
        std::string_view name;
        char version;
        int dims;
        bool sideView;
        std::string_view blockName;
        std::string_view expected;
    };
    // Group 30 appears only with three dimensions, and elevated output has no 38 either. An insert
    // also lacks the line type group 6, although the record names DASHED. The thirteen letters of
    // the last block name lose their M.
    const Case CASES[] = {
        {"elevated: no z", 'B', 4, false, "LABEL1",
         "  0\nINSERT\n  8\nL1\n 62\n    11\n  2\nLABEL1\n 10\n0.000000\n 20\n0.000000\n"},
        {"plane: no z", 'C', 2, false, "XHATCH12",
         "  0\nINSERT\n  8\nL1\n 62\n    11\n  2\nXHATCH12\n 10\n0.000000\n 20\n0.000000\n"},
        {"Release 10, top view", 'D', 3, false, "DIM3",
         "  0\nINSERT\n  8\nL1\n 62\n    11\n  2\nDIM3\n 10\n0.000000\n 20\n0.000000\n "
         "30\n0.000000\n"},
        {"Release 10, side view", 'D', 3, true, "LEADER7",
         "  0\nINSERT\n  8\nL1\n 62\n    11\n  2\nLEADER7\n 10\n0.000000\n 20\n0.000000\n "
         "30\n0.000000\n"
         "210\n1.000000\n220\n0.000000\n230\n0.000000\n"},
        {"block name cut to 12", 'B', 2, false, "ABCDEFGHIJKLM",
         "  0\nINSERT\n  8\nL1\n 62\n    11\n  2\nABCDEFGHIJKL\n 10\n0.000000\n 20\n0.000000\n"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        WriterRig rig;
        rig.setTarget(c.version, c.dims);
        TarnEntity insert = baseEntity(CODE_LEADER);
        insert.z[1] = f48(4); // an insert has no geometry of its own
        if (c.sideView) {
            insert.viewIndex = static_cast<std::int16_t>(rig.defineView(3, SIDE_VIEW));
        }
        // Unlike the other entity writers, this one is given no target; its groups are still
        // expected in the translation's output.
        writeDxfInsert(rig.translation, insert, c.blockName);
        EXPECT_EQ(rig.output(), crlf(c.expected));
    }
}

TEST(DxfEntities, SpecialCharactersBecomeControlCodes) {
    const std::string seventy(70, 'a');
    const std::string seventySeven(77, 'a');
    // The pair \xAE\xAF becomes one %%129, and so does \xAE alone. In the first case at the limit
    // the input has 70 + 1 + 8 = 79 characters but the result only 78: it is as if the code were
    // put in front of the sign, the line cut to 79, which leaves three b, and the sign then
    // removed.
    const std::pair<std::string, std::string> CASES[] = {
        {"plain 12.5", "plain 12.5"},
        {"45\xF8", "45%%127"},
        {"\xF8\xF8", "%%127%%127"},
        {"\xF1"
         "0.1",
         "%%1280.1"},
        {"\xAE\xAF"
         "20",
         "%%12920"},
        {"R\xAE", "R%%129"},
        {"a\xF1"
         "b\xF8"
         "c\xAE\xAF"
         "d",
         "a%%128b%%127c%%129d"},
        // At the 79-character limit the insertion pushes characters out first.
        {seventy + "\xF8" + "bbbbbbbb", seventy + "%%127bbb"},
        {seventySeven + "\xF8" + "b", seventySeven + "%%"},
    };
    for (const auto& [input, expected] : CASES) {
        SCOPED_TRACE(input);
        std::string textLine = input;
        // Converts in place, hence the copy of the constant input.
        convertSpecialCharacters(textLine);
        EXPECT_EQ(textLine, expected);
        EXPECT_LE(textLine.size(), 79u);
    }
}

TEST(DxfEntities, ClearTarnEntityRestoresTheInitialRecord) {
    // Starts from a filled line, so that the code, names, colour, level, view index and points
    // differ from their cleared values; the assignments below do the same for the remaining
    // fields.
    TarnEntity entity = line(1, 2);
    entity.view = 4;
    entity.pen = 3;
    entity.lineWidth = 5;
    entity.n[6] = 9;
    entity.w[8] = f48(1.5L);
    entity.text[9] = "x";
    entity.count = 3;
    entity.typeCode = "P3";
    entity.arrayName = "PTS";
    // Set to false because clearing gives true. Left at true, the last check would pass even if
    // the field were never touched.
    entity.flag = false;
    clearTarnEntity(entity);
    EXPECT_EQ(entity.layerName, "0");
    EXPECT_EQ(entity.lineTypeName, "");
    // Not every field clears to zero: view, pen and line width return to 1 and the layer to "0".
    // The view number 1 is separate from the view index, whose 0 means that no extrusion is
    // written.
    EXPECT_EQ(entity.view, 1);
    EXPECT_EQ(entity.viewIndex, 0);
    EXPECT_EQ(entity.colour, 0);
    EXPECT_EQ(entity.level, 0);
    EXPECT_EQ(entity.lineType, 0);
    EXPECT_EQ(entity.pen, 1);
    EXPECT_EQ(entity.lineWidth, 1);
    // Slots count from 1 to 8. w[8] was filled above, so a loop in the clearing that stopped one
    // short would be noticed.
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(static_cast<long double>(entity.x[i]), 0.0L);
        EXPECT_EQ(static_cast<long double>(entity.y[i]), 0.0L);
        EXPECT_EQ(static_cast<long double>(entity.z[i]), 0.0L);
        EXPECT_EQ(static_cast<long double>(entity.w[i]), 0.0L);
    }
    EXPECT_EQ(entity.n[6], 0);
    EXPECT_EQ(entity.text[9], "");
    EXPECT_EQ(entity.code, CODE_NONE);
    EXPECT_EQ(entity.count, 0);
    EXPECT_EQ(entity.typeCode, "");
    EXPECT_EQ(entity.arrayName, "");
    EXPECT_TRUE(entity.flag);
}

} // namespace
} // namespace zentrav
