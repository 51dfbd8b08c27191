// Leaders through a whole TARN-to-DXF translation: without the block file
// (DIM_BLK.TMP cannot be created) their LINE and arrowhead SOLID go straight
// into the ENTITIES section, in the top view and in a side view with the
// view's extrusion; with it, a leader whose view is not translated still
// takes its block number, so the next block is LEADER2. A leader and a label
// in a view turned a quarter turn about the world z axis keep their plane
// coordinates turned by the view's angle, with and without the block file.

#include "shell/options_file.h"
#include "support/shell_fixture.h"
#include "tarn_reader/tarn_to_dxf.h"
#include "writer_rig.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

constexpr std::string_view TARGET = "OUT.DXF";

struct Translation {
    ShellFixture fixture;
    std::string messages;

    // Translates source with the answers of version D; viewText answers the
    // question on view-dependent text.
    std::string run(std::string_view source, bool viewText) {
        ShellState& shell = fixture.shell;
        shell.messageEcho = [this](int number, const std::string& text) {
            messages += std::to_string(number) + ". " + text + "\n";
        };
        shell.jobCounter = 1;
        shell.problemCount = 0;
        shell.sourceText.openText(std::string(source), "IN.TRN");
        shell.targetText.open(fixture.files.create(TARGET), std::string(TARGET));
        TarnToDxfOptions options;
        options.dxfVersion = 'D';
        options.translateViewText = viewText;
        translateTarnToDxfWithOptions(shell, settleTarnToDxfOptions(options));
        EXPECT_GE(shell.entityCount, 0) << "the translation did not complete";
        EXPECT_TRUE(fixture.files.workDirectories().empty()) << "work files left behind";
        return fixture.files.fileBytes(TARGET).value_or("<no target>");
    }
};

// The output from the BLOCKS section on.
std::string fromBlocks(const std::string& dxf) {
    const std::size_t start = dxf.find(crlf("  0\nSECTION\n  2\nBLOCKS\n"));
    return start == std::string::npos ? "<no BLOCKS section>" : dxf.substr(start);
}

constexpr std::string_view SIDE_VIEW_3 = "VIEW 3, 0, 0, 1, 1, 0, 0, 0, 1, 0\r\n";

// The leader from (0, 0) to (10, 0) of colour 11 with its z groups: its LINE
// in the top view, and its arrowhead SOLID in the plane of its view, barbs
// ending at (9, -0.166667) and (9, 0.166667).
constexpr std::string_view TOP_VIEW_LINE = R"(  0
LINE
  8
L1
  6
CONTINUOUS
 62
    11
 10
0.000000
 20
0.000000
 30
0.000000
 11
10.000000
 21
0.000000
 31
0.000000
)";

constexpr std::string_view ARROWHEAD_IN_THE_VIEWS_PLANE = R"(  0
SOLID
  8
L1
  6
CONTINUOUS
 62
    11
 10
10.000000
 20
0.000000
 30
0.000000
 11
9.000000
 21
-0.166667
 31
0.000000
 12
9.000000
 22
0.166667
 32
0.000000
 13
9.000000
 23
0.166667
 33
0.000000
)";

TEST(LeaderTranslation, WithoutTheBlockFileTheEntitiesAreWrittenDirectly) {
    Translation translation;
    translation.fixture.files.failCreate("*DIM_BLK.TMP");
    const std::string dxf = translation.run(std::string(SIDE_VIEW_3) +
                                                "LEADER 0, 0, 10, 0, 1, 0, 1, 1, 1, 1, 0, 0, 1\r\n"
                                                "LEADER 0, 0, 10, 0, 1, 0, 3, 1, 1, 1, 0, 0, 1\r\n",
                                            true);
    // Extents (0, -0.166667) to (10, 10): the side view's leader stands up
    // along world y.
    EXPECT_NE(dxf.find(crlf("  9\n$EXTMIN\n 10\n-0.500000\n 20\n-0.675000\n"
                            "  9\n$EXTMAX\n 10\n10.500000\n 20\n10.508333\n")),
              std::string::npos);
    EXPECT_EQ(fromBlocks(dxf), crlf(R"(  0
SECTION
  2
BLOCKS
  0
ENDSEC
  0
SECTION
  2
ENTITIES
)" + std::string(TOP_VIEW_LINE) + std::string(ARROWHEAD_IN_THE_VIEWS_PLANE) +
                                    R"(  0
LINE
  8
L1
  6
CONTINUOUS
 62
    11
 10
0.000000
 20
0.000000
 30
0.000000
 11
0.000000
 21
10.000000
 31
0.000000
)" + std::string(ARROWHEAD_IN_THE_VIEWS_PLANE) +
                                    R"(210
1.000000
220
0.000000
230
0.000000
  0
ENDSEC
  0
EOF
)"));
    EXPECT_EQ(translation.messages, "");
}

TEST(LeaderTranslation, ALeaderOfAViewNotTranslatedKeepsItsBlockNumber) {
    Translation translation;
    const std::string dxf = translation.run(std::string(SIDE_VIEW_3) +
                                                "LEADER 0, 0, 10, 0, 1, 0, 3, 1, 1, 1, 0, 0, 1\r\n"
                                                "LEADER 0, 0, 10, 0, 1, 0, 1, 1, 1, 1, 0, 0, 1\r\n",
                                            false);
    EXPECT_EQ(fromBlocks(dxf), crlf(R"(  0
SECTION
  2
BLOCKS
  0
BLOCK
  8
L1
  2
LEADER2
 70
     0
 10
0.000000
 20
0.000000
 30
0.000000
)" + std::string(TOP_VIEW_LINE) + std::string(ARROWHEAD_IN_THE_VIEWS_PLANE) +
                                    R"(  0
ENDBLK
  8
L1
  0
ENDSEC
  0
SECTION
  2
ENTITIES
  0
INSERT
  8
L1
 62
    11
  2
LEADER2
 10
0.000000
 20
0.000000
 30
0.000000
  0
ENDSEC
  0
EOF
)"));
}

// View 4 turns the top view a quarter turn counter-clockwise about the world
// z axis: view (x, y) is world (-y, x). It is an entity coordinate system once
// turned by its angle 1.5707963, a little short of a quarter turn, so the
// extrusion is the default one and no groups 210 to 230 follow.
constexpr std::string_view TURNED_VIEW_4 = "VIEW 4, 0, -1, 0, 1, 0, 0, 0, 0, 1\r\n";

// The leader from view (0, 0) to (10, 0) with arrow size 1 and colour 11 in
// view 4 and the label from (0, 0) by the bend (5, 5) to the tip (10, 5),
// its text AB of height 1 at (1, 2).
constexpr std::string_view TURNED_LEADER_AND_LABEL =
    "LEADER 0, 0, 10, 0, 1, 0, 4, 1, 1, 1, 0, 0, 1\r\n"
    "LABEL 0, 0, 5, 5, 10, 5, 0, 1, 2, \"AB\", 0, 1, 1, 4, 1, 1, 1, 0, 0, 1\r\n";

// The leader turned: its line up world y to the tip (0, 10), the barbs of
// view (9, -1/6) and (9, 1/6) turned by 1.5707963. That angle leaves the
// turned points about 0.0000000268 per unit of their view x beyond the
// world points: the second barb ends at -0.166666, not -0.166667, which
// shows that the head is written from the turned view copy.
constexpr std::string_view TURNED_LEADER = R"(  0
LINE
  8
L1
  6
CONTINUOUS
 62
    11
 10
0.000000
 20
0.000000
 30
0.000000
 11
0.000000
 21
10.000000
 31
0.000000
  0
SOLID
  8
L1
  6
CONTINUOUS
 62
    11
 10
0.000000
 20
10.000000
 30
0.000000
 11
0.166667
 21
9.000000
 31
0.000000
 12
-0.166666
 22
9.000000
 32
0.000000
 13
-0.166666
 23
9.000000
 33
0.000000
)";

// The label turned: its text at the turned (1, 2), rotated by 89.999998
// degrees (the view's angle in degrees), width factor 1 / 0.93; its leader
// from the origin to the bend (-5, 5) and from the tip (-5, 10) back to it;
// the head's barbs of view (9, 4.833333) and (9, 5.166667) turned, the
// second one again short of the world point (-5.166667, 9).
constexpr std::string_view TURNED_LABEL = R"(  0
TEXT
  8
L1
  6
CONTINUOUS
 62
    11
 10
-2.000000
 20
1.000000
 30
0.000000
 40
1.000000
 50
89.999998
 41
1.075269
  1
AB
  0
LINE
  8
L1
  6
CONTINUOUS
 62
    11
 10
0.000000
 20
0.000000
 30
0.000000
 11
-5.000000
 21
5.000000
 31
0.000000
  0
LINE
  8
L1
  6
CONTINUOUS
 62
    11
 10
-5.000000
 20
10.000000
 30
0.000000
 11
-5.000000
 21
5.000000
 31
0.000000
  0
SOLID
  8
L1
  6
CONTINUOUS
 62
    11
 10
-5.000000
 20
10.000000
 30
0.000000
 11
-4.833333
 21
9.000000
 31
0.000000
 12
-5.166666
 22
9.000000
 32
0.000000
 13
-5.166666
 23
9.000000
 33
0.000000
)";

TEST(LeaderTranslation, ATurnedViewWithoutTheBlockFile) {
    Translation translation;
    translation.fixture.files.failCreate("*DIM_BLK.TMP");
    const std::string dxf =
        translation.run(std::string(TURNED_VIEW_4) + std::string(TURNED_LEADER_AND_LABEL), true);
    EXPECT_EQ(fromBlocks(dxf), crlf(R"(  0
SECTION
  2
BLOCKS
  0
ENDSEC
  0
SECTION
  2
ENTITIES
)" + std::string(TURNED_LEADER) + std::string(TURNED_LABEL) +
                                    R"(  0
ENDSEC
  0
EOF
)"));
    EXPECT_EQ(translation.messages, "");
}

TEST(LeaderTranslation, ATurnedViewInBlocks) {
    Translation translation;
    const std::string dxf =
        translation.run(std::string(TURNED_VIEW_4) + std::string(TURNED_LEADER_AND_LABEL), true);
    EXPECT_EQ(fromBlocks(dxf), crlf(R"(  0
SECTION
  2
BLOCKS
  0
BLOCK
  8
L1
  2
LEADER1
 70
     0
 10
0.000000
 20
0.000000
 30
0.000000
)" + std::string(TURNED_LEADER) +
                                    R"(  0
ENDBLK
  8
L1
  0
BLOCK
  8
L1
 70
     0
  2
LABEL2
 10
0.000000
 20
0.000000
 30
0.000000
)" + std::string(TURNED_LABEL) +
                                    R"(  0
ENDBLK
  8
L1
  0
ENDSEC
  0
SECTION
  2
ENTITIES
  0
INSERT
  8
L1
 62
    11
  2
LEADER1
 10
0.000000
 20
0.000000
 30
0.000000
  0
INSERT
  8
L1
 62
    11
  2
LABEL2
 10
0.000000
 20
0.000000
 30
0.000000
  0
ENDSEC
  0
EOF
)"));
    EXPECT_EQ(translation.messages, "");
}

} // namespace
} // namespace zentrav
