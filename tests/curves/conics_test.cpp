// Conic statements into DXF: the first pass grows the extents by every point
// in world coordinates and writes nothing; the second writes LINEs chained
// end to start, or one POLYLINE with a vertex per point, also for an arc of
// a single segment; every point keeps the statement's depth through the
// view. A conic statement read from its source line and translated in both
// passes, compared with its hand-derived HEADER and ENTITIES; and the same
// statement in a whole drawing translated by the TARN-to-DXF translator.

#include "curves/conics.h"
#include "dxf_writer/dxf_sections.h"
#include "dxf_writer/translation.h"
#include "dxf_writer/views.h"
#include "support/dxf_reading.h"
#include "support/dxf_text.h"
#include "support/shell_fixture.h"
#include "tarn_reader/statements.h"
#include "tarn_reader/tarn_to_dxf.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

constexpr long double CLOSE = 1e-6L;
constexpr long double DEGREE = std::numbers::pi_v<long double> / 180.0L;

struct ConicRig {
    ShellFixture fixture;
    TarnToDxfTranslation translation{.shell = fixture.shell};

    ConicRig() {
        initDxfWriter(translation);
        fixture.shell.targetText.open(fixture.files.create("OUT.DXF"), "OUT.DXF");
    }

    std::string output() {
        fixture.shell.targetText.close();
        return fixture.files.fileBytes("OUT.DXF").value_or("<no OUT.DXF>");
    }

    // Defines view number 2 with the matrix given row by row (view to world).
    std::int16_t defineView(const std::array<std::array<long double, 3>, 3>& rows) {
        const int index = ++translation.viewCount;
        ViewEntry& entry = translation.viewTable[static_cast<std::size_t>(index)];
        entry.number = 2;
        for (std::size_t row = 0; row < 3; ++row) {
            for (std::size_t column = 0; column < 3; ++column) {
                entry.matrix.m[row][column] = rows[row][column];
            }
        }
        return static_cast<std::int16_t>(index);
    }

    long double extent(int corner, bool y) const {
        const HeaderPoint& point = translation.writer.extents[static_cast<std::size_t>(corner)];
        return static_cast<long double>(y ? point.y : point.x);
    }
};

// A normalised conic statement record: the circle x^2 + y^2 = r^2 from the
// angle `from` to the angle `to` (degrees), at depth, in the view of index.
TarnEntity circleArc(long double radius,
                     long double from,
                     long double to,
                     long double depth,
                     std::int16_t viewIndex) {
    TarnEntity entity;
    clearTarnEntity(entity);
    entity.code = CODE_CONIC;
    entity.layerName = "L1";
    entity.lineTypeName = "CONTINUOUS";
    entity.colour = 7;
    entity.level = 1;
    entity.lineType = 1;
    entity.viewIndex = viewIndex;
    entity.w[1] = 1.0L;
    entity.w[3] = 1.0L;
    entity.w[6] = -radius * radius;
    entity.x[5] = radius * std::cos(from * DEGREE);
    entity.y[5] = radius * std::sin(from * DEGREE);
    entity.x[6] = radius * std::cos(to * DEGREE);
    entity.y[6] = radius * std::sin(to * DEGREE);
    entity.z[3] = depth;
    entity.z[1] = depth;
    return entity;
}

// World x = view x + depth, world z = twice the depth: a view where a point
// that loses its depth lands elsewhere.
const std::array<std::array<long double, 3>, 3> SHEARED_VIEW{{{1, 0, 1}, {0, 1, 0}, {0, 0, 2}}};

TEST(ApproximateConic, FirstPassGrowsTheExtentsAndWritesNothing) {
    ConicRig rig;
    approximateConic(rig.translation, circleArc(5, 0, 90, 0, 1), CONIC_MODE_EXTENTS);
    EXPECT_NEAR(rig.extent(0, false), 0, CLOSE);
    EXPECT_NEAR(rig.extent(0, true), 0, CLOSE);
    EXPECT_NEAR(rig.extent(1, false), 5, CLOSE);
    EXPECT_NEAR(rig.extent(1, true), 5, CLOSE);
    EXPECT_EQ(rig.output(), "");
}

TEST(ApproximateConic, FirstPassExtentsAreWorldPointsAtTheDepth) {
    ConicRig rig;
    const std::int16_t view = rig.defineView(SHEARED_VIEW);
    approximateConic(rig.translation, circleArc(1, 0, 90, 3, view), CONIC_MODE_EXTENTS);
    EXPECT_NEAR(rig.extent(0, false), 3, CLOSE);
    EXPECT_NEAR(rig.extent(0, true), 0, CLOSE);
    EXPECT_NEAR(rig.extent(1, false), 4, CLOSE);
    EXPECT_NEAR(rig.extent(1, true), 1, CLOSE);
}

struct PointXyz {
    long double x = 0;
    long double y = 0;
    long double z = 0;
};

TEST(ApproximateConic, LinesChainedEndToStartInWorldCoordinates) {
    for (const int mode : {1, 3}) {
        SCOPED_TRACE(mode);
        ConicRig rig;
        rig.translation.options.outputDims = 3;
        const std::int16_t view = rig.defineView(SHEARED_VIEW);
        approximateConic(rig.translation, circleArc(1, 0, 90, 3, view), mode);
        const auto entities = dxfEntities(rig.output());
        ASSERT_EQ(entities.size(), 9U); // 90 degrees in steps of 10
        PointXyz previous{4, 0, 6};
        for (std::size_t i = 0; i < entities.size(); ++i) {
            SCOPED_TRACE(i);
            const auto& line = entities[i];
            EXPECT_EQ(line.front().value, "LINE");
            EXPECT_NEAR(groupReal(line, 10), previous.x, CLOSE);
            EXPECT_NEAR(groupReal(line, 20), previous.y, CLOSE);
            EXPECT_NEAR(groupReal(line, 30), 6, CLOSE);
            EXPECT_NEAR(groupReal(line, 31), 6, CLOSE);
            const long double t = static_cast<long double>(i + 1) * 10 * DEGREE;
            EXPECT_NEAR(groupReal(line, 11), 3 + std::cos(t), CLOSE);
            EXPECT_NEAR(groupReal(line, 21), std::sin(t), CLOSE);
            previous = {groupReal(line, 11), groupReal(line, 21), groupReal(line, 31)};
        }
        EXPECT_NEAR(previous.x, 3, CLOSE);
        EXPECT_NEAR(previous.y, 1, CLOSE);
    }
}

TEST(ApproximateConic, OnePolylineWithAVertexPerPoint) {
    ConicRig rig;
    rig.translation.options.outputDims = 3;
    rig.translation.options.usePolylines = true;
    const std::int16_t view = rig.defineView(SHEARED_VIEW);
    approximateConic(rig.translation, circleArc(1, 0, 90, 3, view), 1);
    const auto entities = dxfEntities(rig.output());
    ASSERT_EQ(entities.size(), 12U);
    EXPECT_EQ(entities.front().front().value, "POLYLINE");
    EXPECT_EQ(entities.back().front().value, "SEQEND");
    for (std::size_t i = 0; i <= 9; ++i) {
        SCOPED_TRACE(i);
        const auto& vertex = entities[i + 1];
        EXPECT_EQ(vertex.front().value, "VERTEX");
        const long double t = static_cast<long double>(i) * 10 * DEGREE;
        EXPECT_NEAR(groupReal(vertex, 10), 3 + std::cos(t), CLOSE);
        EXPECT_NEAR(groupReal(vertex, 20), std::sin(t), CLOSE);
        EXPECT_NEAR(groupReal(vertex, 30), 6, CLOSE);
    }
}

TEST(ApproximateConic, ArcOfOneSegmentStillOpensItsPolyline) {
    struct Case {
        std::string_view name;
        bool usePolylines;
        std::vector<std::string_view> entities;
    };
    const Case cases[] = {
        {"Polyline", true, {"POLYLINE", "VERTEX", "VERTEX", "SEQEND"}},
        {"Lines", false, {"LINE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConicRig rig;
        rig.translation.options.usePolylines = c.usePolylines;
        approximateConic(rig.translation, circleArc(1, 30, 35, 0, 1), 1);
        const auto entities = dxfEntities(rig.output());
        ASSERT_EQ(entities.size(), c.entities.size());
        for (std::size_t i = 0; i < entities.size(); ++i) {
            EXPECT_EQ(entities[i].front().value, c.entities[i]);
        }
        const auto& first = entities.front();
        const auto& last = entities.back();
        if (c.usePolylines) {
            EXPECT_NEAR(groupReal(entities[1], 10), std::cos(30 * DEGREE), CLOSE);
            EXPECT_NEAR(groupReal(entities[2], 10), std::cos(35 * DEGREE), CLOSE);
            EXPECT_NEAR(groupReal(entities[2], 20), std::sin(35 * DEGREE), CLOSE);
        } else {
            EXPECT_NEAR(groupReal(first, 10), std::cos(30 * DEGREE), CLOSE);
            EXPECT_NEAR(groupReal(last, 11), std::cos(35 * DEGREE), CLOSE);
            EXPECT_NEAR(groupReal(last, 21), std::sin(35 * DEGREE), CLOSE);
        }
    }
}

// The statement after its keyword: the circle x^2 + y^2 = 25 from (5, 0)
// counterclockwise to the direction of (8.660254038, 5), 30 degrees, at
// depth 1.5; view 1, colour 3 (DXF 10), level 7, line type 1.
constexpr std::string_view CONIC_SOURCE =
    "1, 0, 1, 0, 0, -25, 5, 0, 8.660254038, 5, 1.5, 1, 3, 7, 1, 0, 0, 1, 1\n";

constexpr std::string_view EXPECTED_LAYER = R"(  0
LAYER
  2
L7
 70
    64
  6
CONTINUOUS
 62
    10
)";

// Points at 0, 10, 20 and 30 degrees: (5, 0), (4.924039, 0.868241),
// (4.698463, 1.710101), (4.330127, 2.5); the end is the circle's point in
// the direction of the end given.
constexpr std::string_view EXPECTED_LINES = R"(  0
SECTION
  2
ENTITIES
  0
LINE
  8
L7
  6
CONTINUOUS
 38
1.500000
 62
    10
 10
5.000000
 20
0.000000
 11
4.924039
 21
0.868241
  0
LINE
  8
L7
  6
CONTINUOUS
 38
1.500000
 62
    10
 10
4.924039
 20
0.868241
 11
4.698463
 21
1.710101
  0
LINE
  8
L7
  6
CONTINUOUS
 38
1.500000
 62
    10
 10
4.698463
 20
1.710101
 11
4.330127
 21
2.500000
  0
ENDSEC
  0
EOF
)";

constexpr std::string_view EXPECTED_POLYLINE = R"(  0
SECTION
  2
ENTITIES
  0
POLYLINE
  8
L7
 70
     8
  6
CONTINUOUS
 38
1.500000
 62
    10
 66
     1
  0
VERTEX
  8
L7
 70
    32
 10
5.000000
 20
0.000000
  0
VERTEX
  8
L7
 70
    32
 10
4.924039
 20
0.868241
  0
VERTEX
  8
L7
 70
    32
 10
4.698463
 20
1.710101
  0
VERTEX
  8
L7
 70
    32
 10
4.330127
 20
2.500000
  0
SEQEND
  8
L7
  0
ENDSEC
  0
EOF
)";

TEST(ApproximateConic, ConicStatementThroughBothPasses) {
    struct Case {
        std::string_view name;
        bool usePolylines;
        std::string_view entities;
    };
    const Case cases[] = {
        {"Lines", false, EXPECTED_LINES},
        {"Polyline", true, EXPECTED_POLYLINE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConicRig rig;
        rig.translation.options.usePolylines = c.usePolylines;
        ASSERT_TRUE(ensureWorkDirectory(rig.translation));
        beginTablesFile(rig.translation);
        const auto readStatement = [&rig](TarnEntity& entity) {
            clearTarnEntity(entity);
            entity.code = CODE_CONIC;
            readConicStatement(rig.translation, entity);
        };

        rig.fixture.shell.sourceText.openText(std::string(CONIC_SOURCE), "TEST.TRN");
        TarnEntity entity;
        readStatement(entity);
        approximateConic(rig.translation, entity, CONIC_MODE_EXTENTS);
        endTablesFile(rig.translation);

        rig.fixture.shell.sourceText.openText(std::string(CONIC_SOURCE), "TEST.TRN");
        writeDxfFile(rig.translation, [&](TarnToDxfTranslation& translation) {
            readStatement(entity);
            approximateConic(translation, entity, 1);
        });
        const std::string output = rig.output();

        // Extents (4.330127, 0) to (5, 2.5) with 5 % margins on each side.
        const std::string header =
            crlf(headerSection("4.296633", "-0.125000", "5.033494", "2.625000"));
        EXPECT_EQ(output.substr(0, header.size()), header);
        EXPECT_NE(output.find(crlf(EXPECTED_LAYER)), std::string::npos) << output;
        const std::size_t entities = output.find(crlf("  0\nSECTION\n  2\nENTITIES\n"));
        ASSERT_NE(entities, std::string::npos) << output;
        EXPECT_EQ(output.substr(entities), crlf(c.entities));
    }
}

// The translator hands the conic to the approximation in the first pass and
// in the graphics run of the second, not in its text run: with text
// overlaying graphics the conic's segments come first, once, and the TEXT
// last; the header holds the conic's extents.
TEST(ApproximateConic, WrittenByTheTranslatorInTheGraphicsRun) {
    ShellFixture fixture;
    fixture.files.putFile("PART1.TRN",
                          "CONIC " + std::string(CONIC_SOURCE.substr(0, CONIC_SOURCE.size() - 1)) +
                              "\r\nTEXT 4.5,1,\"A\",0,0.1\r\n");
    fixture.shell.sourceText.open(fixture.files.openRead("PART1.TRN"), "PART1.TRN");
    fixture.shell.targetText.open(fixture.files.create("PART1.DXF"), "PART1.DXF");
    TarnToDxfOptions options;
    options.dxfVersion = 'D';
    options.usePolylines = false;
    options.textGraphicsBlend = 'B';
    translateTarnToDxfWithOptions(fixture.shell, options);
    EXPECT_EQ(fixture.shell.entityCount, 2);
    const std::string output = fixture.files.fileBytes("PART1.DXF").value_or("");

    const std::size_t header = output.find(crlf("  9\n$EXTMIN\n"));
    ASSERT_NE(header, std::string::npos) << output;
    const std::string extents =
        crlf("  9\n$EXTMIN\n 10\n4.296633\n 20\n-0.125000\n  9\n$EXTMAX\n 10\n5.033494\n");
    EXPECT_EQ(output.substr(header, extents.size()), extents);
    const std::size_t start = output.find(crlf("  2\nENTITIES\n"));
    ASSERT_NE(start, std::string::npos) << output;
    std::vector<std::string> names;
    for (const auto& entity : dxfEntities(output.substr(start + 14))) {
        names.push_back(entity.front().value);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"LINE", "LINE", "LINE", "TEXT", "ENDSEC", "EOF"}));
}

} // namespace
} // namespace zentrav
