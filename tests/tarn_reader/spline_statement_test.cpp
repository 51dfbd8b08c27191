/*
 * Checks how a spline statement is read: a table of source lines with the fields and message
 * numbers they must give, the full text of one message, and the question for the segment count.
 * The type code comes first and decides which fields follow, so the rows cover the four accepted
 * codes, P2, P3, C2 and C3, and several bad ones that end up as C3. Each case and test builds its
 * own StatementRig, so no answer, view or message carries over.
 */
#include "common/readers.h"
#include "statement_rig.h"
#include "tarn_reader/spline_question.h"
#include "tarn_reader/statements.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {

// The dialog's spline question stands in here for the driver's: it answers
// 3, as a user typing 3 would, and fails the test when it is asked although
// the answer is already known.
void askSplineSegments(TarnToDxfTranslation& translation) {
    // 0 stands for "not answered yet". The rig presets 1, so a test that leaves the option alone
    // fails here as soon as the question is asked at all.
    if (translation.options.splineSegments != 0) {
        ADD_FAILURE() << "spline segments asked again";
    }
    translation.options.splineSegments = 3;
}

namespace {

std::int16_t dxfColour(std::int16_t tarnColour) {
    // mapColour changes its argument in place; the by-value parameter is the copy it works on.
    // Expected colours thus follow the same mapping as the reader, and the mapping itself is not
    // tested here.
    mapColour(tarnColour);
    return tarnColour;
}

struct SplineCase {
    std::string_view name;
    std::string_view source;
    std::string_view typeCode;
    // True for the P codes, false for the C codes and for a bad code, which is replaced by C3.
    bool pointForm; // flag
    std::string_view arrayName;
    std::int16_t count;
    long double depth; // w[1]
    // Rows whose source has no view field expect view 1.
    std::int16_t view;
    std::int16_t tarnColour;
    std::int16_t level;
    std::int16_t lineWidth;
    std::vector<int> messages;
};

// clang-format off
const std::vector<SplineCase> SPLINE_CASES = {
    {"bad type code", "X3, PTS, 5, 2, 7", "C3", false, "PTS", 5, 0, 1, 2, 7, 1, {8}},
    {"plane points: depth and view", "P2, PTS, 5, 3.0, 2, 4, 7", "P2", true, "PTS", 5, 3, 2, 4, 7, 1, {}},
    {"world points: no depth, no view", "P3, PTS, 5, 2, 7", "P3", true, "PTS", 5, 0, 1, 2, 7, 1, {}},
    {"plane spans, lower case", "c2, s, 4, 1.5, 1, 3, 9", "C2", false, "S", 4, 1.5L, 1, 3, 9, 1, {}},
    {"world spans with every field", "C3, SP, 2, 3, 9, 1, 0, 0, 1, 5", "C3", false, "SP", 2, 0, 1, 3, 9, 5, {}},
    {"blank kept in the type code", " P3 , PTS, 5, 2", "P3 ", true, "PTS", 5, 0, 1, 2, 1, 1, {}},
    {"type code too long", "P3XYZ, PTS, 5, 2", "C3", false, "PTS", 5, 0, 1, 2, 1, 1, {8}},
    {"type code too short", "P, PTS, 5, 2", "C3", false, "PTS", 5, 0, 1, 2, 1, 1, {8}},
    {"second character not 2 or 3", "P4, PTS, 5, 2", "C3", false, "PTS", 5, 0, 1, 2, 1, 1, {8}},
    // As in a name field, the first character is taken even when it is a
    // comma, and the field then runs on into the next one.
    {"empty type code field", ", PTS, 5, 2", "C3", false, "5", 2, 0, 1, 1, 1, 1, {8}},
    {"empty statement", "", "C3", false, "NULL", -1, 0, 1, 1, 1, 1, {8, 7}},
};
// clang-format on

TEST(ReadSplineStatement, TypeCodeDecidesTheFields) {
    for (const SplineCase& c : SPLINE_CASES) {
        SCOPED_TRACE(c.name);
        StatementRig rig;
        // The first line defines view 2 and is consumed by readViewStatement, so that the P2 row
        // can name that view. The 77 on the last line marks where reading must stop.
        rig.setSource(" 2, 1, 0, 0, 0, 0, -1, 0, 1, 0\n" + std::string(c.source) + "\n77\n");
        readViewStatement(rig.translation);
        TarnEntity entity;
        entity.code = CODE_SPLINE;
        readSplineStatement(rig.translation, entity);

        EXPECT_EQ(entity.typeCode, c.typeCode);
        EXPECT_EQ(entity.flag, c.pointForm);
        EXPECT_EQ(entity.arrayName, c.arrayName);
        EXPECT_EQ(entity.count, c.count);
        EXPECT_EQ(value(entity.w[1]), c.depth);
        EXPECT_EQ(entity.view, c.view);
        EXPECT_EQ(entity.colour, dxfColour(c.tarnColour));
        EXPECT_EQ(entity.level, c.level);
        EXPECT_EQ(entity.lineWidth, c.lineWidth);
        EXPECT_EQ(rig.messageNumbers(), c.messages);
        // The marker must still be unread, even after an empty or short statement: a reader that
        // looked for missing fields on the next line would have taken it.
        EXPECT_EQ(readInteger(rig.source()), 77);
    }
}

TEST(ReadSplineStatement, BadTypeCodeMessage) {
    StatementRig rig;
    rig.setSource("X3, PTS, 5\n");
    TarnEntity entity;
    entity.code = CODE_SPLINE;
    readSplineStatement(rig.translation, entity);
    // The table compares message numbers; the wording is pinned here.
    EXPECT_EQ(rig.messages, (std::vector<Message>{{8, "Spline typecode incorrect"}}));
}

TEST(ReadSplineStatement, TheFirstSplineAsksForTheSegmentsAndNoLaterOne) {
    StatementRig rig;
    // Undoes the rig's preset of 1, which would suppress the question.
    rig.translation.options.splineSegments = 0;
    rig.setSource("P3, A, 2\nC3, B, 1\n77\n");
    TarnEntity first;
    first.code = CODE_SPLINE;
    readSplineStatement(rig.translation, first);
    EXPECT_EQ(rig.translation.options.splineSegments, 3);
    EXPECT_EQ(first.arrayName, "A");

    TarnEntity second;
    second.code = CODE_SPLINE;
    readSplineStatement(rig.translation, second);
    // The value alone would not reveal a second question, as the stub sets 3 again; its own check
    // for a nonzero option does.
    EXPECT_EQ(rig.translation.options.splineSegments, 3);
    EXPECT_EQ(second.arrayName, "B");
    EXPECT_EQ(readInteger(rig.source()), 77);
}

} // namespace
} // namespace zentrav
