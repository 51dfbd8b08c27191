// Clearing a record gives back every field of a fresh record, whatever the
// statement before set, and keeps the strings' buffers.

#include "tarn_records/tarn_entity.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// Every field set away from its initial value, every slot of the arrays and
// every text line included, the strings longer than a string holds in place.
void dirty(TarnEntity& entity) {
    const std::string longName(40, 'Q');
    entity.layerName = longName;
    entity.lineTypeName = "HIDDEN"; // a view of a constant, as the parser sets it
    entity.view = 7;
    entity.viewIndex = 3;
    entity.colour = 12;
    entity.level = 200;
    entity.lineType = -2;
    entity.groupNumber = 9;
    entity.memberNumber = 11;
    entity.pen = 5;
    entity.lineWidth = 13;
    for (int i = 1; i <= 8; ++i) {
        entity.x[i] = Float48(1.5L * i);
        entity.y[i] = Float48(-2.5L * i);
        entity.z[i] = Float48(0.125L * i);
        entity.w[i] = Float48(-1e30L * i);
    }
    for (int i = 1; i <= 6; ++i) {
        entity.n[i] = static_cast<std::int16_t>(-i);
    }
    for (std::string& line : entity.text) {
        line = longName;
    }
    entity.code = CODE_POLYLINE;
    entity.count = 9;
    entity.typeCode = "P3";
    entity.arrayName = longName;
    entity.flag = false;
}

bool sameBits(const Float48& a, const Float48& b) {
    const long double x = value(a);
    const long double y = value(b);
    return std::memcmp(&x, &y, 10) == 0;
}

void expectFresh(const TarnEntity& entity) {
    const TarnEntity fresh{};
    EXPECT_EQ(entity.layerName, fresh.layerName);
    EXPECT_EQ(entity.lineTypeName, fresh.lineTypeName);
    EXPECT_EQ(entity.view, fresh.view);
    EXPECT_EQ(entity.viewIndex, fresh.viewIndex);
    EXPECT_EQ(entity.colour, fresh.colour);
    EXPECT_EQ(entity.level, fresh.level);
    EXPECT_EQ(entity.lineType, fresh.lineType);
    EXPECT_EQ(entity.groupNumber, fresh.groupNumber);
    EXPECT_EQ(entity.memberNumber, fresh.memberNumber);
    EXPECT_EQ(entity.pen, fresh.pen);
    EXPECT_EQ(entity.lineWidth, fresh.lineWidth);
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(sameBits(entity.x[i], fresh.x[i]));
        EXPECT_TRUE(sameBits(entity.y[i], fresh.y[i]));
        EXPECT_TRUE(sameBits(entity.z[i], fresh.z[i]));
        EXPECT_TRUE(sameBits(entity.w[i], fresh.w[i]));
    }
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(entity.n[i], fresh.n[i]) << i;
    }
    for (std::size_t i = 0; i < entity.text.size(); ++i) {
        EXPECT_EQ(entity.text[i], fresh.text[i]) << i;
    }
    EXPECT_EQ(entity.code, fresh.code);
    EXPECT_EQ(entity.count, fresh.count);
    EXPECT_EQ(entity.typeCode, fresh.typeCode);
    EXPECT_EQ(entity.arrayName, fresh.arrayName);
    EXPECT_EQ(entity.flag, fresh.flag);
}

TEST(TarnEntity, ClearingGivesEveryFieldOfAFreshRecord) {
    TarnEntity entity;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        dirty(entity);
        const char* const textBuffer = entity.text[4].data();
        clearTarnEntity(entity);
        expectFresh(entity);
        EXPECT_EQ(entity.text[4].data(), textBuffer); // kept for the next statement
    }
    // A record cleared twice, and one never used, are fresh too.
    clearTarnEntity(entity);
    expectFresh(entity);
    TarnEntity unused;
    clearTarnEntity(unused);
    expectFresh(unused);
}

// A statement that filled some of the text lines, any of them, one
// character or a full line: clearing empties each one, the others staying
// empty.
TEST(TarnEntity, ClearingEmptiesWhicheverTextLinesWereFilled) {
    struct Case {
        std::size_t first; // the lines first to last are filled
        std::size_t last;
        std::size_t length;
    };
    constexpr Case CASES[] = {
        {0, 0, 1}, {9, 9, 1}, {4, 4, MAX_TEXT}, {0, 2, 12}, {3, 9, MAX_TEXT}, {0, 9, 1},
    };
    TarnEntity entity;
    for (const Case& c : CASES) {
        SCOPED_TRACE(testing::Message() << c.first << " to " << c.last);
        clearTarnEntity(entity);
        for (std::size_t i = c.first; i <= c.last; ++i) {
            entity.text[i].assign(c.length, 'T');
        }
        entity.count = static_cast<std::int16_t>(c.last);
        clearTarnEntity(entity);
        expectFresh(entity);
    }
}

} // namespace
} // namespace zentrav
