// The layout of the code and value lines of every kind of group, the point
// and elevation rules under the three output dimensions, and the extrusion
// groups of a view.

#include "dxf_writer/dxf_groups.h"
#include "writer_rig.h"

#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// The expected text is written with bare line feeds and goes through crlf before the comparison,
// so the table stays readable while the output is still checked with carriage return and line
// feed.
struct GroupCase {
    std::string_view name;
    std::function<void(TextWriter&)> write;
    std::string_view expected; // LF line ends
};

TEST(DxfGroups, CodeAndValueLineLayouts) {
    // Well past the 12 characters that writeTextGroup keeps, this text must come through
    // writeLongTextGroup uncut.
    const std::string seventyNine(79, 'T');
    // Codes are right-aligned in three columns and integers in six, and a longer code simply
    // widens its line. Code 8 gets two blanks and 1000 none; 64 gets four blanks, while -32768
    // fills its six columns exactly. Reals have six decimals and no padding, so -0.0000001 rounds
    // to zero but keeps its minus sign.
    const GroupCase CASES[] = {
        {"section marker", [](TextWriter& f) { writeTextGroup(f, 0, "SECTION"); },
         "  0\nSECTION\n"},
        {"layer name of 13 keeps 12", [](TextWriter& f) { writeTextGroup(f, 8, "ABCDEFGHIJKLM"); },
         "  8\nABCDEFGHIJKL\n"},
        {"empty short text", [](TextWriter& f) { writeTextGroup(f, 2, ""); }, "  2\n\n"},
        {"short text unchanged, blanks kept", [](TextWriter& f) { writeTextGroup(f, 2, " a b "); },
         "  2\n a b \n"},
        {"three-digit code", [](TextWriter& f) { writeTextGroup(f, 210, "X"); }, "210\nX\n"},
        {"four-digit code", [](TextWriter& f) { writeTextGroup(f, 1000, "X"); }, "1000\nX\n"},
        {"group 70 with 0", [](TextWriter& f) { writeIntGroup(f, 70, 0); }, " 70\n     0\n"},
        {"integer 64", [](TextWriter& f) { writeIntGroup(f, 70, 64); }, " 70\n    64\n"},
        {"integer 257", [](TextWriter& f) { writeIntGroup(f, 70, 257); }, " 70\n   257\n"},
        {"negative integer", [](TextWriter& f) { writeIntGroup(f, 62, -1); }, " 62\n    -1\n"},
        {"six-digit integer", [](TextWriter& f) { writeIntGroup(f, 62, -32768); }, " 62\n-32768\n"},
        {"real zero", [](TextWriter& f) { writeRealGroup(f, 10, 0.0L); }, " 10\n0.000000\n"},
        {"real -0.25", [](TextWriter& f) { writeRealGroup(f, 20, -0.25L); }, " 20\n-0.250000\n"},
        {"real 1234.5", [](TextWriter& f) { writeRealGroup(f, 40, 1234.5L); },
         " 40\n1234.500000\n"},
        {"tiny negative keeps its sign", [](TextWriter& f) { writeRealGroup(f, 30, -0.0000001L); },
         " 30\n-0.000000\n"},
    };
    for (const GroupCase& c : CASES) {
        SCOPED_TRACE(c.name);
        WriterRig rig;
        c.write(rig.target());
        EXPECT_EQ(rig.output(), crlf(c.expected));
    }

    // Two groups go to one target, which also shows that they follow each other without a gap. The
    // blank at the end of the second text must survive, since line type patterns such as that of
    // DASHED end in one.
    WriterRig rig;
    writeLongTextGroup(rig.target(), 1, seventyNine);
    writeLongTextGroup(rig.target(), 3, "-- -- ");
    EXPECT_EQ(rig.output(), crlf("  1\n" + seventyNine + "\n  3\n-- -- \n"));
}

// The code lines made in place are the ones writeDxfCode writes, for the
// codes of the table and for those beyond it, and end where they should.
TEST(DxfGroups, CodeLinesMadeInPlaceMatchTheFormatter) {
    // The dense range covers both signs and each length from one to four digits, so the step from
    // padded to unpadded codes is crossed on both sides of zero.
    std::vector<int> codes;
    for (int code = -1100; code <= 1100; ++code) {
        codes.push_back(code);
    }
    // 9999 and 10000 straddle the step to five digits, and the two limits of int give the longest
    // texts, the lowest one with its sign.
    for (const int code :
         {9999, 10000, 123456, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        codes.push_back(code);
    }
    for (const int code : codes) {
        SCOPED_TRACE(code);
        // The two extra characters hold the line end, which is added by hand here because
        // writeDxfCode stops after the number, whereas putCodeLine writes the line end itself.
        char expected[INTEGER_TEXT_LIMIT + 2];
        char* expectedEnd = writeDxfCode(expected, code);
        *expectedEnd++ = '\r';
        *expectedEnd++ = '\n';
        char made[GROUP_ROOM];
        const char* const madeEnd = putCodeLine(made, code);
        // Both views are measured from the returned end pointers, so a wrong end fails the test
        // even when the characters before it are right.
        EXPECT_EQ(std::string_view(made, static_cast<std::size_t>(madeEnd - made)),
                  std::string_view(expected, static_cast<std::size_t>(expectedEnd - expected)));
    }
}

TEST(DxfGroups, PointGroupsFollowTheOutputDimensions) {
    struct Case {
        std::string_view name;
        int dims;
        std::string_view expected;
    };
    // Dimensions 2 and 4 give the same groups, with the z values 3 and 6 dropped; 3 adds groups 30
    // and 31.
    const Case CASES[] = {
        {"plane", 2, " 10\n1.500000\n 20\n-2.000000\n 11\n4.000000\n 21\n5.000000\n"},
        {"three-dimensional", 3,
         " 10\n1.500000\n 20\n-2.000000\n 30\n3.000000\n"
         " 11\n4.000000\n 21\n5.000000\n 31\n6.000000\n"},
        {"plane with elevation", 4,
         " 10\n1.500000\n 20\n-2.000000\n 11\n4.000000\n 21\n5.000000\n"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        WriterRig rig;
        rig.setTarget('C', c.dims);
        // The number before the coordinates is added to the base codes 10, 20 and 30, so 0 gives
        // 10 and 20, and 1 gives 11 and 21.
        writePointGroups(rig.translation, rig.target(), 0, 1.5L, -2.0L, 3.0L);
        writePointGroups(rig.translation, rig.target(), 1, 4.0L, 5.0L, 6.0L);
        EXPECT_EQ(rig.output(), crlf(c.expected));
    }

    // The 3d variant takes no translation and writes its z group even though the output is set to
    // two dimensions.
    WriterRig rig;
    rig.setTarget('C', 2);
    writePointGroups3d(rig.target(), 3, 1.0L, 2.0L, 3.0L);
    EXPECT_EQ(rig.output(), crlf(" 13\n1.000000\n 23\n2.000000\n 33\n3.000000\n"));
}

TEST(DxfGroups, ElevationOnlyWithDimensionsFourAndANonZeroHeight) {
    struct Case {
        std::string_view name;
        int dims;
        long double z;
        std::string_view expected;
    };
    // A height of 0.0000005 already counts as zero, so the group is left out altogether instead of
    // being written with a rounded value.
    const Case CASES[] = {
        {"dims 4, z 0.5", 4, 0.5L, " 38\n0.500000\n"},
        {"dims 4, negative z", 4, -2.0L, " 38\n-2.000000\n"},
        {"dims 4, z below the zero test", 4, 0.0000005L, ""},
        {"dims 4, z 0", 4, 0.0L, ""},
        {"dims 3", 3, 0.5L, ""},
        {"dims 2", 2, 0.5L, ""},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        WriterRig rig;
        rig.setTarget('B', c.dims);
        writeElevation(rig.translation, rig.target(), c.z);
        EXPECT_EQ(rig.output(), crlf(c.expected));
    }
}

TEST(DxfGroups, ExtrusionIsTheViewsNormalisedZAxis) {
    struct Case {
        std::string_view name;
        std::array<std::array<long double, 3>, 3> rows;
        std::string_view expected;
    };
    // The direction is the third column of the rows, not the third row. For (0, 3, 4) the length
    // is 5, which gives 0, 0.6 and 0.8. The test for the default direction looks at the column
    // before it is normalised, so (0, 0, 2) is written out as 0, 0, 1 while (0, 0, 1) writes
    // nothing.
    const Case CASES[] = {
        {"identity: default direction", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, ""},
        {"turned about z: default direction", {{{0.8L, -0.6L, 0}, {0.6L, 0.8L, 0}, {0, 0, 1}}}, ""},
        {"third column (0, 0, 2) is not the default before normalising",
         {{{1, 0, 0}, {0, 1, 0}, {0, 0, 2}}},
         "210\n0.000000\n220\n0.000000\n230\n1.000000\n"},
        {"side view",
         {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
         "210\n1.000000\n220\n0.000000\n230\n0.000000\n"},
        {"third column (0, 3, 4) normalised",
         {{{1, 0, 0}, {0, 0, 3}, {0, 1, 4}}},
         "210\n0.000000\n220\n0.600000\n230\n0.800000\n"},
        {"seen from below",
         {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}},
         "210\n0.000000\n220\n0.000000\n230\n-1.000000\n"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        WriterRig rig;
        // writeExtrusion takes the index that defineView returns, not the 7 handed in here.
        const int index = rig.defineView(7, c.rows);
        writeExtrusion(rig.translation, rig.target(), index);
        EXPECT_EQ(rig.output(), crlf(c.expected));
    }

    WriterRig rig;
    writeExtrusion(rig.translation, rig.target(), 1); // the predefined top view
    EXPECT_EQ(rig.output(), "");
}

} // namespace
} // namespace zentrav
