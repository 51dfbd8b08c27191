// The ENTITIES section into TARN statements: each kind of entity with its
// preparation (elevation, extrusion, SOLID and TRACE corner order),
// thickness as edges and a raised copy, 2D polylines with bulge arcs, 3D
// and spline-fit polylines, polygon meshes with their work files, groups up
// to the limit of 128, insert group names, remarks, the nesting messages,
// unknown entities, the status line, and a source that ends inside the
// section. Every expected text is worked out by hand from the rules of the
// translation; attributes are those of layer "0" (colour 7, TARN 15, line
// type 1) unless a case says otherwise.

#include "dxf_reader/dxf_groups.h"
#include "dxf_reader/entities.h"
#include "dxf_reader/polylines.h"
#include "dxf_reader/tables_import.h"
#include "platform/fatal_io_error.h"
#include "support/dxf_text.h"
#include "support/scripted_terminal.h"
#include "support/shell_fixture.h"
#include "tarn_writer/translation.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

using Messages = std::vector<std::string>;

struct Group {
    int code;
    std::string_view value;
};

// Groups as DXF text with LF line ends: each a code line right-aligned in
// three columns and a value line.
std::string groups(std::initializer_list<Group> list) {
    std::string text;
    for (const Group& group : list) {
        char code[16];
        std::snprintf(code, sizeof code, "%3d\n", group.code);
        text += code;
        text += group.value;
        text += '\n';
    }
    return text;
}

// One entity: "  0", its name, then its groups.
std::string entity(std::string_view name, std::initializer_list<Group> list = {}) {
    return "  0\n" + std::string(name) + "\n" + groups(list);
}

// The corners (0, 0), (1, 0), (0, 1), (1, 1) as groups 10-13 and 20-23.
// For a SOLID or TRACE, whose DXF corners 1, 2, 4, 3 go round the outline,
// they are the unit square; for a 3DFACE a bow tie.
const std::string SQUARE_CORNERS = groups(
    {{10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "0"}, {22, "1"}, {13, "1"}, {23, "1"}});

std::string vertex(std::string_view x, std::string_view y, std::string_view z = "0") {
    return entity("VERTEX", {{10, x}, {20, y}, {30, z}});
}

// A DXF-to-TARN translation as it stands when its ENTITIES section starts:
// reset, the font already chosen (Box, version D), the target OUT.TRN open,
// and the messages collected as "number. text".
struct EntitiesRig {
    ShellFixture fixture;
    DxfToTarnTranslation translation{.shell = fixture.shell};
    Messages messages;

    EntitiesRig() {
        initDxfImport(translation);
        translation.options.textFontCode = -9;
        fixture.shell.targetText.open(fixture.files.create("OUT.TRN"), "OUT.TRN");
        fixture.shell.messageEcho = [this](int number, const std::string& text) {
            messages.push_back(std::to_string(number) + ". " + text);
        };
    }

    // Translates the entities given, closed by ENDSEC and followed by the
    // EOF item, which must be what is left to read; returns the target.
    std::string run(std::string_view entities) {
        fixture.shell.sourceText.openText(std::string(entities) + "  0\nENDSEC\n  0\nEOF\n",
                                          "TEST.DXF");
        translateEntities(translation);
        EXPECT_EQ(readGroupCode(fixture.shell.sourceText), 0);
        EXPECT_EQ(readName(fixture.shell.sourceText), "EOF");
        return output();
    }
    // Translates source as it stands (it may end anywhere).
    std::string runSource(std::string_view source, std::size_t chunk = SourceText::DEFAULT_CHUNK) {
        fixture.shell.sourceText.openText(std::string(source), "TEST.DXF", chunk);
        translateEntities(translation);
        return output();
    }
    std::string output() {
        fixture.shell.targetText.close();
        return fixture.files.fileBytes("OUT.TRN").value_or("<no OUT.TRN>");
    }
    // The names of the mesh work files left in the work directory.
    std::vector<std::string> meshFilesLeft() const {
        std::vector<std::string> names;
        for (const std::string& name : fixture.files.allFiles()) {
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".COL") == 0) {
                names.push_back(name.substr(name.rfind('/') + 1));
            }
        }
        return names;
    }
};

struct KindCase {
    std::string_view name;
    TarnVersion version;
    std::string source;
    std::string_view expected;
    std::int32_t count;
};

TEST(TranslateEntities, EachKindOfEntity) {
    const KindCase cases[] = {
        {"LineWithColour", TarnVersion::D,
         entity("LINE",
                {{10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "2.5"}, {31, "-3"}, {62, "1"}}),
         "LINE    0.000000, 0.000000, 0.000000, 1.000000, 2.500000, -3.000000, 12, 0, 1, 0, 0\n",
         1},
        // Elevation raises both ends of a LINE, not those of a 3DLINE.
        {"LineElevation", TarnVersion::D,
         entity("LINE",
                {{10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"}, {31, "1"}, {38, "2"}}),
         "LINE    0.000000, 0.000000, 2.000000, 1.000000, 0.000000, 3.000000, 15, 0, 1, 0, 0\n", 1},
        {"3DLineWithoutElevation", TarnVersion::D,
         entity("3DLINE",
                {{10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"}, {31, "1"}, {38, "2"}}),
         "LINE    0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 1.000000, 15, 0, 1, 0, 0\n", 1},
        {"PointElevation", TarnVersion::D,
         entity("POINT", {{10, "1"}, {20, "2"}, {30, "3"}, {38, "1"}}),
         "POINT   1.000000, 2.000000, 4.000000, 15, 0, 0, 0\n", 1},
        {"CircleElevation", TarnVersion::D,
         entity("CIRCLE", {{10, "1"}, {20, "2"}, {40, "3"}, {38, "0.5"}}),
         "CIRCLE  1.000000, 2.000000, 0.500000, 3.000000, 1, 15, 0, 1, 0, 0\n", 1},
        {"Arc", TarnVersion::D,
         entity("ARC", {{10, "0"}, {20, "0"}, {40, "2"}, {50, "30"}, {51, "120"}}),
         "ARC     0.000000, 0.000000, 0.000000, 2.000000, 30.000000, 120.000000, 1, 15, 0, 1, 0, "
         "0\n",
         1},
        // Font Box of version D is written as font 1.
        {"Text", TarnVersion::D, entity("TEXT", {{10, "1"}, {20, "2"}, {40, "2.5"}, {1, "HELLO"}}),
         "TEXT    1.000000, 2.000000, `HELLO\n"
         "`, 0.000000, 2.500000, 0.930000, 1, 15, 0, 1, 0, 0\n",
         1},
        {"ShapeAndEndblkWriteNothing", TarnVersion::D,
         entity("SHAPE", {{10, "1"}, {20, "1"}, {2, "S"}}) + entity("ENDBLK"), "", 2},
        // An ATTDEF is drawn as the text of its default value, or of its tag
        // when it has none; an invisible one (flag 1) is not drawn.
        {"AttdefAsItsDefaultValue", TarnVersion::D,
         entity("ATTDEF", {{10, "1"}, {20, "1"}, {1, "X"}, {2, "TAG"}}),
         "TEXT    1.000000, 1.000000, `X\n"
         "`, 0.000000, 0.000000, 0.930000, 1, 15, 0, 1, 0, 0\n",
         1},
        {"AttdefWithoutDefaultAsItsTag", TarnVersion::D,
         entity("ATTDEF", {{10, "3"}, {20, "4"}, {40, "2"}, {1, "  "}, {2, "TAG"}, {70, "2"}}),
         "TEXT    3.000000, 4.000000, `TAG\n"
         "`, 0.000000, 2.000000, 0.930000, 1, 15, 0, 1, 0, 0\n",
         1},
        {"InvisibleAttdefWritesNothing", TarnVersion::D,
         entity("ATTDEF", {{10, "1"}, {20, "1"}, {1, "X"}, {2, "TAG"}, {70, "9"}}), "", 1},
        // DXF corners 1, 2, 4, 3 go round a SOLID or TRACE: corners 3 and 4
        // swap, so the edges go round the square (elevation on every corner).
        {"SolidCornersSwapped", TarnVersion::B, entity("SOLID", {{38, "2"}}) + SQUARE_CORNERS,
         "LINE    0.000000, 0.000000, 2.000000, 1.000000, 0.000000, 2.000000, 15, 0, 1, 0, 0\n"
         "LINE    1.000000, 0.000000, 2.000000, 1.000000, 1.000000, 2.000000, 15, 0, 1, 0, 0\n"
         "LINE    1.000000, 1.000000, 2.000000, 0.000000, 1.000000, 2.000000, 15, 0, 1, 0, 0\n"
         "LINE    0.000000, 1.000000, 2.000000, 0.000000, 0.000000, 2.000000, 15, 0, 1, 0, 0\n",
         1},
        {"TraceCornersSwapped", TarnVersion::B, entity("TRACE") + SQUARE_CORNERS,
         "LINE    0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000, 15, 0, 1, 0, 0\n"
         "LINE    1.000000, 0.000000, 0.000000, 1.000000, 1.000000, 0.000000, 15, 0, 1, 0, 0\n"
         "LINE    1.000000, 1.000000, 0.000000, 0.000000, 1.000000, 0.000000, 15, 0, 1, 0, 0\n"
         "LINE    0.000000, 1.000000, 0.000000, 0.000000, 0.000000, 0.000000, 15, 0, 1, 0, 0\n",
         1},
        // A 3DFACE keeps its corner order (and has no elevation).
        {"3DFaceCornersAsGiven", TarnVersion::B, entity("3DFACE", {{38, "2"}}) + SQUARE_CORNERS,
         "LINE    0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000, 15, 0, 1, 0, 0\n"
         "LINE    1.000000, 0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 15, 0, 1, 0, 0\n"
         "LINE    0.000000, 1.000000, 0.000000, 1.000000, 1.000000, 0.000000, 15, 0, 1, 0, 0\n"
         "LINE    1.000000, 1.000000, 0.000000, 0.000000, 0.000000, 0.000000, 15, 0, 1, 0, 0\n",
         1},
        // Version D: the swapped corners as one filled polygon.
        {"SolidPolygon", TarnVersion::D, entity("SOLID") + SQUARE_CORNERS,
         "ARRAY POLYDAT[12]={\n"
         "      0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000, 1.000000, \n"
         "      1.000000, 0.000000, 0.000000, 1.000000, 0.000000\n"
         "}\n"
         "POLYGON 2, 15, 4, POLYDAT, 15, 0, 1, 0, 0\n",
         1},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        EntitiesRig rig;
        rig.translation.options.tarnVersion = c.version;
        EXPECT_EQ(rig.run(c.source), crlf(c.expected));
        EXPECT_EQ(rig.fixture.shell.entityCount, c.count);
        EXPECT_EQ(rig.messages, Messages{});
    }
}

// An extrusion other than the world z axis: the entity's own coordinate
// system. (0, 0, -1) gives the axes (-1, 0, 0), (0, 1, 0), (0, 0, -1), a
// matrix that is its own inverse. A circle carries it as VIEW 9 (the
// translation's first); a LINE is taken into it, raised by its elevation
// along the extrusion, and written back in world coordinates.
TEST(TranslateEntities, ExtrusionGivesAView) {
    EntitiesRig rig;
    const std::string source =
        entity("CIRCLE",
               {{10, "1"}, {20, "2"}, {30, "0"}, {40, "3"}, {210, "0"}, {220, "0"}, {230, "-1"}}) +
        entity("LINE", {{10, "1"},
                        {20, "2"},
                        {30, "0"},
                        {11, "3"},
                        {21, "4"},
                        {31, "0"},
                        {38, "1"},
                        {230, "-1"}}) +
        entity("ARC", {{10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "90"}, {230, "-1"}});
    EXPECT_EQ(rig.run(source),
              crlf("VIEW   9, -1.000000, 0.000000, 0.000000, 0.000000, 1.000000, 0.000000, "
                   "0.000000, 0.000000, -1.000000\n"
                   "CIRCLE  1.000000, 2.000000, 0.000000, 3.000000, 9, 15, 0, 1, 0, 0\n"
                   "LINE    1.000000, 2.000000, -1.000000, 3.000000, 4.000000, -1.000000, 15, 0, "
                   "1, 0, 0\n"
                   "VIEW   10, -1.000000, 0.000000, 0.000000, 0.000000, 1.000000, 0.000000, "
                   "0.000000, 0.000000, -1.000000\n"
                   "ARC     0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 90.000000, 10, 15, "
                   "0, 1, 0, 0\n"));
}

struct ThicknessCase {
    std::string_view name;
    TarnVersion version;
    bool preserve;
    std::string source;
    std::string_view expected;
};

TEST(TranslateEntities, ThicknessAsEdgesAndARaisedCopy) {
    const std::string line = entity(
        "LINE", {{10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"}, {31, "0"}, {39, "2"}});
    const ThicknessCase cases[] = {
        // Base, the two rising edges, the raised line.
        {"Line", TarnVersion::D, true, line,
         "LINE    0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000, 15, 0, 1, 0, 0\n"
         "LINE    0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 2.000000, 15, 0, 1, 0, 0\n"
         "LINE    1.000000, 0.000000, 0.000000, 1.000000, 0.000000, 2.000000, 15, 0, 1, 0, 0\n"
         "LINE    0.000000, 0.000000, 2.000000, 1.000000, 0.000000, 2.000000, 15, 0, 1, 0, 0\n"},
        {"LineOptionOff", TarnVersion::D, false, line,
         "LINE    0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000, 15, 0, 1, 0, 0\n"},
        {"Point", TarnVersion::D, true,
         entity("POINT", {{10, "1"}, {20, "2"}, {30, "3"}, {39, "2"}}),
         "POINT   1.000000, 2.000000, 3.000000, 15, 0, 0, 0\n"
         "LINE    1.000000, 2.000000, 3.000000, 1.000000, 2.000000, 5.000000, 15, 0, 1, 0, 0\n"
         "POINT   1.000000, 2.000000, 5.000000, 15, 0, 0, 0\n"},
        // Sweep 90: n = 3 x (89 div 45 + 1) = 6 edges 15 degrees apart, none
        // at the end angle; then the arc raised.
        {"Arc", TarnVersion::D, true,
         entity("ARC", {{10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "90"}, {39, "1"}}),
         "ARC     0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 90.000000, 1, 15, 0, 1, 0, 0\n"
         "LINE    1.000000, 0.000000, 0.000000, 1.000000, 0.000000, 1.000000, 15, 0, 1, 0, 0\n"
         "LINE    0.965926, 0.258819, 0.000000, 0.965926, 0.258819, 1.000000, 15, 0, 1, 0, 0\n"
         "LINE    0.866025, 0.500000, 0.000000, 0.866025, 0.500000, 1.000000, 15, 0, 1, 0, 0\n"
         "LINE    0.707107, 0.707107, 0.000000, 0.707107, 0.707107, 1.000000, 15, 0, 1, 0, 0\n"
         "LINE    0.500000, 0.866025, 0.000000, 0.500000, 0.866025, 1.000000, 15, 0, 1, 0, 0\n"
         "LINE    0.258819, 0.965926, 0.000000, 0.258819, 0.965926, 1.000000, 15, 0, 1, 0, 0\n"
         "ARC     0.000000, 0.000000, 1.000000, 1.000000, 0.000000, 90.000000, 1, 15, 0, 1, 0, "
         "0\n"},
        // From 350 to 20: the start becomes -10, sweep 30, n = 3 edges at
        // -10, 0 and 10 degrees.
        {"ArcAcrossZero", TarnVersion::D, true,
         entity("ARC", {{10, "0"}, {20, "0"}, {40, "1"}, {50, "350"}, {51, "20"}, {39, "1"}}),
         "ARC     0.000000, 0.000000, 0.000000, 1.000000, 350.000000, 20.000000, 1, 15, 0, 1, 0, "
         "0\n"
         "LINE    0.984808, -0.173648, 0.000000, 0.984808, -0.173648, 1.000000, 15, 0, 1, 0, 0\n"
         "LINE    1.000000, 0.000000, 0.000000, 1.000000, 0.000000, 1.000000, 15, 0, 1, 0, 0\n"
         "LINE    0.984808, 0.173648, 0.000000, 0.984808, 0.173648, 1.000000, 15, 0, 1, 0, 0\n"
         "ARC     0.000000, 0.000000, 1.000000, 1.000000, 350.000000, 20.000000, 1, 15, 0, 1, 0, "
         "0\n"},
        // A circle counts from 0 to 345 degrees: 24 edges 14.375 degrees
        // apart, at (1 + 2 cos a, 2 sin a).
        {"Circle", TarnVersion::D, true,
         entity("CIRCLE", {{10, "1"}, {20, "0"}, {40, "2"}, {39, "0.5"}}),
         "CIRCLE  1.000000, 0.000000, 0.000000, 2.000000, 1, 15, 0, 1, 0, 0\n"
         "LINE    3.000000, 0.000000, 0.000000, 3.000000, 0.000000, 0.500000, 15, 0, 1, 0, 0\n"
         "LINE    2.937383, 0.496534, 0.000000, 2.937383, 0.496534, 0.500000, 15, 0, 1, 0, 0\n"
         "LINE    2.753454, 0.961978, 0.000000, 2.753454, 0.961978, 0.500000, 15, 0, 1, 0, 0\n"
         "LINE    2.459728, 1.367185, 0.000000, 2.459728, 1.367185, 0.500000, 15, 0, 1, 0, 0\n"
         "LINE    2.074599, 1.686783, 0.000000, 2.074599, 1.686783, 0.500000, 15, 0, 1, 0, 0\n"
         "LINE    1.622182, 1.900760, 0.000000, 1.622182, 1.900760, 0.500000, 15, 0, 1, 0, 0\n"
         "LINE    1.130806, 1.995718, 0.000000, 1.130806, 1.995718, 0.500000, 15, 0, 1, 0, 0\n"
         "LINE    0.631240, 1.965710, 0.000000, 0.631240, 1.965710, 0.500000, 15, 0, 1, 0, 0\n"
         "LINE    0.154763, 1.812616, 0.000000, 0.154763, 1.812616, 0.500000, 15, 0, 1, 0, 0\n"
         "LINE    -0.268787, 1.546021, 0.000000, -0.268787, 1.546021, 0.500000, 15, 0, 1, 0, 0\n"
         "LINE    -0.612889, 1.182619, 0.000000, -0.612889, 1.182619, 0.500000, 15, 0, 1, 0, 0\n"
         "LINE    -0.855998, 0.745166, 0.000000, -0.855998, 0.745166, 0.500000, 15, 0, 1, 0, 0\n"
         "LINE    -0.982890, 0.261052, 0.000000, -0.982890, 0.261052, 0.500000, 15, 0, 1, 0, 0\n"
         "LINE    -0.985619, -0.239407, 0.000000, -0.985619, -0.239407, 0.500000, 15, 0, 1, 0, "
         "0\n"
         "LINE    -0.864016, -0.724876, 0.000000, -0.864016, -0.724876, 0.500000, 15, 0, 1, 0, "
         "0\n"
         "LINE    -0.625693, -1.164955, 0.000000, -0.625693, -1.164955, 0.500000, 15, 0, 1, 0, "
         "0\n"
         "LINE    -0.285575, -1.532089, 0.000000, -0.285575, -1.532089, 0.500000, 15, 0, 1, 0, "
         "0\n"
         "LINE    0.135042, -1.803288, 0.000000, 0.135042, -1.803288, 0.500000, 15, 0, 1, 0, 0\n"
         "LINE    0.609819, -1.961571, 0.000000, 0.609819, -1.961571, 0.500000, 15, 0, 1, 0, 0\n"
         "LINE    1.109029, -1.997026, 0.000000, 1.109029, -1.997026, 0.500000, 15, 0, 1, 0, 0\n"
         "LINE    1.601412, -1.907434, 0.000000, 1.601412, -1.907434, 0.500000, 15, 0, 1, 0, 0\n"
         "LINE    2.056136, -1.698404, 0.000000, 2.056136, -1.698404, 0.500000, 15, 0, 1, 0, 0\n"
         "LINE    2.444728, -1.383026, 0.000000, 2.444728, -1.383026, 0.500000, 15, 0, 1, 0, 0\n"
         "LINE    2.742856, -0.981047, 0.000000, 2.742856, -0.981047, 0.500000, 15, 0, 1, 0, 0\n"
         "CIRCLE  1.000000, 0.000000, 0.500000, 2.000000, 1, 15, 0, 1, 0, 0\n"},
        // The square of corners swapped into outline order: its four edges,
        // a rising edge at every corner, the raised square.
        {"Solid", TarnVersion::B, true, entity("SOLID", {{39, "1"}}) + SQUARE_CORNERS,
         "LINE    0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000, 15, 0, 1, 0, 0\n"
         "LINE    1.000000, 0.000000, 0.000000, 1.000000, 1.000000, 0.000000, 15, 0, 1, 0, 0\n"
         "LINE    1.000000, 1.000000, 0.000000, 0.000000, 1.000000, 0.000000, 15, 0, 1, 0, 0\n"
         "LINE    0.000000, 1.000000, 0.000000, 0.000000, 0.000000, 0.000000, 15, 0, 1, 0, 0\n"
         "LINE    0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 1.000000, 15, 0, 1, 0, 0\n"
         "LINE    1.000000, 0.000000, 0.000000, 1.000000, 0.000000, 1.000000, 15, 0, 1, 0, 0\n"
         "LINE    1.000000, 1.000000, 0.000000, 1.000000, 1.000000, 1.000000, 15, 0, 1, 0, 0\n"
         "LINE    0.000000, 1.000000, 0.000000, 0.000000, 1.000000, 1.000000, 15, 0, 1, 0, 0\n"
         "LINE    0.000000, 0.000000, 1.000000, 1.000000, 0.000000, 1.000000, 15, 0, 1, 0, 0\n"
         "LINE    1.000000, 0.000000, 1.000000, 1.000000, 1.000000, 1.000000, 15, 0, 1, 0, 0\n"
         "LINE    1.000000, 1.000000, 1.000000, 0.000000, 1.000000, 1.000000, 15, 0, 1, 0, 0\n"
         "LINE    0.000000, 1.000000, 1.000000, 0.000000, 0.000000, 1.000000, 15, 0, 1, 0, 0\n"},
        // A triangle (corners 3 and 4 together): no rising edge at corner 3,
        // which is where corner 4 is.
        {"TriangularFace", TarnVersion::B, true,
         entity("3DFACE", {{10, "0"},
                           {20, "0"},
                           {11, "1"},
                           {21, "0"},
                           {12, "0"},
                           {22, "1"},
                           {13, "0"},
                           {23, "1"},
                           {39, "1"}}),
         "LINE    0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000, 15, 0, 1, 0, 0\n"
         "LINE    1.000000, 0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 15, 0, 1, 0, 0\n"
         "LINE    0.000000, 1.000000, 0.000000, 0.000000, 0.000000, 0.000000, 15, 0, 1, 0, 0\n"
         "LINE    0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 1.000000, 15, 0, 1, 0, 0\n"
         "LINE    1.000000, 0.000000, 0.000000, 1.000000, 0.000000, 1.000000, 15, 0, 1, 0, 0\n"
         "LINE    0.000000, 1.000000, 0.000000, 0.000000, 1.000000, 1.000000, 15, 0, 1, 0, 0\n"
         "LINE    0.000000, 0.000000, 1.000000, 1.000000, 0.000000, 1.000000, 15, 0, 1, 0, 0\n"
         "LINE    1.000000, 0.000000, 1.000000, 0.000000, 1.000000, 1.000000, 15, 0, 1, 0, 0\n"
         "LINE    0.000000, 1.000000, 1.000000, 0.000000, 0.000000, 1.000000, 15, 0, 1, 0, 0\n"},
        // Texts have no thickness.
        {"TextKeepsNone", TarnVersion::D, true,
         entity("TEXT", {{10, "1"}, {20, "2"}, {40, "1"}, {1, "T"}, {39, "3"}}),
         "TEXT    1.000000, 2.000000, `T\n"
         "`, 0.000000, 1.000000, 0.930000, 1, 15, 0, 1, 0, 0\n"},
    };
    for (const ThicknessCase& c : cases) {
        SCOPED_TRACE(c.name);
        EntitiesRig rig;
        rig.translation.options.tarnVersion = c.version;
        rig.translation.options.preserveThickness = c.preserve;
        EXPECT_EQ(rig.run(c.source), crlf(c.expected));
    }
}

struct BulgeCase {
    std::string_view name;
    std::array<long double, 2> previous;
    std::array<long double, 3> current;
    long double bulge;
    DxfEntityKind kind;
    std::array<long double, 2> centre; // ARC only
    long double radius;
    long double start;
    long double end;
};

// tan(22.5 degrees), tan(67.5 degrees): a quarter turn and three quarters.
constexpr long double QUARTER = 0.414213562373095L;
constexpr long double THREE_QUARTERS = 2.414213562373095L;

TEST(BulgeSegment, ArcFromTheBulgeOfThePreviousVertex) {
    const BulgeCase cases[] = {
        // Counter-clockwise from (2, 3) to (1, 2) about (2, 2): from 90 to 180.
        {"QuarterCounterClockwise", {2, 3}, {1, 2, 4}, QUARTER, KIND_ARC, {2, 2}, 1, 90, 180},
        // Clockwise from (1, 2) to (2, 3): the same arc, counted from this vertex.
        {"QuarterClockwise", {1, 2}, {2, 3, 4}, -QUARTER, KIND_ARC, {2, 2}, 1, 90, 180},
        // Bulge 1 from (0, 0) to (2, 0): the half circle below the chord.
        {"HalfCircle", {0, 0}, {2, 0, 4}, 1, KIND_ARC, {1, 0}, 1, 180, 360},
        // 270 degrees counter-clockwise from (3, 2) to (2, 3): the centre
        // lies beyond the chord, at (3, 3); from 270 round to 180.
        {"ThreeQuarters", {3, 2}, {2, 3, 4}, THREE_QUARTERS, KIND_ARC, {3, 3}, 1, 270, 180},
        {"NoBulge", {0, 0}, {2, 0, 4}, 0, KIND_LINE, {}, 0, 0, 0},
        {"BulgeBelowTolerance", {0, 0}, {2, 0, 4}, 0.0000009L, KIND_LINE, {}, 0, 0, 0},
        {"SamePlace", {1, 1}, {1, 1, 4}, 1, KIND_LINE, {}, 0, 0, 0},
    };
    for (const BulgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        DxfEntityRecord record;
        record.entityKind = KIND_VERTEX;
        record.pointX[2] = c.previous[0];
        record.pointY[2] = c.previous[1];
        record.pointX[1] = c.current[0];
        record.pointY[1] = c.current[1];
        record.pointZ[1] = c.current[2];
        record.auxPoint[4] = c.bulge;
        bulgeSegment(record);
        EXPECT_EQ(record.entityKind, c.kind);
        if (c.kind == KIND_LINE) {
            EXPECT_EQ(value(record.pointX[1]), c.current[0]);
            EXPECT_EQ(value(record.pointY[1]), c.current[1]);
            continue;
        }
        EXPECT_NEAR(value(record.pointX[1]), c.centre[0], 1e-9);
        EXPECT_NEAR(value(record.pointY[1]), c.centre[1], 1e-9);
        EXPECT_EQ(value(record.pointZ[1]), 4.0L); // the vertex's z
        EXPECT_NEAR(value(record.group40), c.radius, 1e-9);
        EXPECT_NEAR(value(record.group50), c.start, 1e-6);
        EXPECT_NEAR(value(record.group51), c.end, 1e-6);
        // The vertex itself waits in slot 4.
        EXPECT_EQ(value(record.pointX[4]), c.current[0]);
        EXPECT_EQ(value(record.pointY[4]), c.current[1]);
        EXPECT_EQ(value(record.pointZ[4]), c.current[2]);
    }
}

// The arcs kept per bulge give every segment exactly what it gives computed
// afresh: a bulge met again (also after more bulges than are kept have
// pushed it out, and with its sign turned) and chords of other lengths.
TEST(BulgeSegment, KeptArcsGiveTheSameSegmentsBitForBit) {
    const long double bulges[] = {
        1, -1,     QUARTER, -QUARTER, THREE_QUARTERS, 0.25L, -0.5L, 2,    0.1L,      -3, 0.75L,
        5, -0.01L, QUARTER, 1,        0.25L,          -3,    2,     0.1L, 0.000002L, 1,  -1,
        5, QUARTER};
    BulgeArcs arcs;
    int step = 0;
    for (int round = 0; round < 3; ++round) {
        for (const long double bulge : bulges) {
            ++step;
            SCOPED_TRACE(step);
            DxfEntityRecord kept;
            kept.entityKind = KIND_VERTEX;
            kept.pointX[2] = 0.5L * step;
            kept.pointY[2] = -1.25L * round;
            kept.pointX[1] = 3.0L - 0.75L * step;
            kept.pointY[1] = 7.0L + step;
            kept.pointZ[1] = 2;
            kept.auxPoint[4] = bulge;
            DxfEntityRecord afresh = kept;
            bulgeSegment(kept, arcs);
            bulgeSegment(afresh);
            ASSERT_EQ(kept.entityKind, KIND_ARC);
            EXPECT_EQ(kept.entityKind, afresh.entityKind);
            EXPECT_EQ(value(kept.pointX[1]), value(afresh.pointX[1]));
            EXPECT_EQ(value(kept.pointY[1]), value(afresh.pointY[1]));
            EXPECT_EQ(value(kept.group40), value(afresh.group40));
            EXPECT_EQ(value(kept.group50), value(afresh.group50));
            EXPECT_EQ(value(kept.group51), value(afresh.group51));
        }
    }
    EXPECT_EQ(arcs.count, BulgeArcs::SIZE);
}

// The one-call sine and cosine equal std::sin and std::cos bit for bit:
// angles at and around the octant boundaries where the reduction changes,
// chord directions of every quadrant, huge, tiny, signed zero, infinite and
// NaN angles, and random ones. std::sin and std::cos are called through
// volatile pointers, so the compiler cannot fuse them into one call here.
TEST(BulgeSegment, SineAndCosineAreTheSeparateFunctionsBitForBit) {
    long double (*volatile sineOf)(long double) =
        static_cast<long double (*)(long double)>(std::sin);
    long double (*volatile cosineOf)(long double) =
        static_cast<long double (*)(long double)>(std::cos);
    const auto same = [](long double expected, long double actual) {
        return std::isnan(expected)
                   ? std::isnan(actual)
                   : expected == actual && std::signbit(expected) == std::signbit(actual);
    };
    const long double pi = std::numbers::pi_v<long double>;
    std::vector<long double> angles = {0.0L,
                                       -0.0L,
                                       1e-4930L,
                                       pi / 4,
                                       std::nextafter(pi / 4, 0.0L),
                                       std::nextafter(pi / 4, 1.0L),
                                       pi / 2,
                                       -pi / 2,
                                       pi,
                                       3 * pi / 2,
                                       -pi,
                                       1e10L,
                                       -1e300L,
                                       std::numeric_limits<long double>::max(),
                                       std::numeric_limits<long double>::infinity(),
                                       std::numeric_limits<long double>::quiet_NaN()};
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<long double> turn(-pi / 2, 3 * pi / 2);
    for (int k = 0; k < 20000; ++k) {
        angles.push_back(turn(random));
    }
    for (int k = 0; k < 2000; ++k) {
        angles.push_back(std::ldexp(turn(random), static_cast<int>(random() % 200) - 100));
    }
    int mismatches = 0;
    for (const long double angle : angles) {
        const SineCosine both = sineAndCosine(angle);
        if (!same(sineOf(angle), both.sine) || !same(cosineOf(angle), both.cosine)) {
            ++mismatches;
            ADD_FAILURE() << "angle " << static_cast<double>(angle);
        }
        if (mismatches > 5) {
            break;
        }
    }
    EXPECT_EQ(mismatches, 0);
    // A quarter turn: the values themselves, so a wrong pairing shows.
    EXPECT_EQ(sineAndCosine(0.0L).sine, 0.0L);
    EXPECT_EQ(sineAndCosine(0.0L).cosine, 1.0L);
    EXPECT_NEAR(static_cast<double>(sineAndCosine(pi / 2).sine), 1.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(sineAndCosine(pi / 2).cosine), 0.0, 1e-15);
}

struct PolylineCase {
    std::string_view name;
    bool grouping;
    std::string source;
    std::string_view expected;
};

TEST(TranslateEntities, Polylines) {
    const PolylineCase cases[] = {
        // Closed, the last vertex with bulge 1: the closing segment from
        // (2, 2) back to (0, 0) is a half circle. Chord sqrt 8, theta = pi,
        // radius sqrt(8 / (2 (1 - cos pi))) = sqrt 2 = 1.414214, h = 0, so
        // the centre is the midpoint (1, 1); the bulge is positive, so the
        // arc starts at the previous vertex (2, 2), seen from the centre at
        // 45 degrees, and ends 180 degrees on, at 225. Each segment is
        // written from this vertex back to the previous one.
        {"ClosedWithHalfCircle", true,
         entity("POLYLINE", {{66, "1"}, {70, "1"}}) + vertex("0", "0") + vertex("2", "0") +
             entity("VERTEX", {{10, "2"}, {20, "2"}, {42, "1"}}) + entity("SEQEND"),
         "GROUP  \"POLY_1\", 1, 1\n"
         "LINE    2.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 15, 0, 1, 1, 1\n"
         "LINE    2.000000, 2.000000, 0.000000, 2.000000, 0.000000, 0.000000, 15, 0, 1, 1, 1\n"
         "ARC     1.000000, 1.000000, 0.000000, 1.414214, 45.000000, 225.000000, 1, 15, 0, 1, 1, "
         "1\n"},
        // Open, at elevation 5: bulge 1 to a vertex in the same place is a
        // line, bulge 0 a line; a quarter bulge of -tan(22.5) from (1, 2) to
        // (2, 3) turns clockwise about (2, 2), written counter-clockwise
        // from 90 to 180.
        {"OpenWithLinesAndArc", false,
         entity("POLYLINE", {{66, "1"}, {70, "0"}, {38, "5"}}) +
             entity("VERTEX", {{10, "1"}, {20, "1"}, {42, "1"}}) + vertex("1", "1") +
             entity("VERTEX", {{10, "1"}, {20, "2"}, {42, "-0.414213562373095"}}) +
             vertex("2", "3") + entity("SEQEND"),
         "LINE    1.000000, 1.000000, 5.000000, 1.000000, 1.000000, 5.000000, 15, 0, 1, 0, 0\n"
         "LINE    1.000000, 2.000000, 5.000000, 1.000000, 1.000000, 5.000000, 15, 0, 1, 0, 0\n"
         "ARC     2.000000, 2.000000, 5.000000, 1.000000, 90.000000, 180.000000, 1, 15, 0, 1, 0, "
         "0\n"},
        // 3D, closed: lines only (a bulge means nothing here), the closing
        // line from the first vertex to the last.
        {"Closed3D", false,
         entity("POLYLINE", {{66, "1"}, {70, "9"}}) + vertex("0", "0", "0") +
             entity("VERTEX", {{10, "1"}, {20, "0"}, {30, "1"}, {42, "1"}}) +
             vertex("1", "1", "2") + entity("SEQEND"),
         "LINE    1.000000, 0.000000, 1.000000, 0.000000, 0.000000, 0.000000, 15, 0, 1, 0, 0\n"
         "LINE    1.000000, 1.000000, 2.000000, 1.000000, 0.000000, 1.000000, 15, 0, 1, 0, 0\n"
         "LINE    0.000000, 0.000000, 0.000000, 1.000000, 1.000000, 2.000000, 15, 0, 1, 0, 0\n"},
        // Spline-fit: the frame's control points (vertex flag 16) are left
        // out, the fitted vertices (flag 8) drawn.
        {"SplineFrameIgnored", false,
         entity("POLYLINE", {{66, "1"}, {70, "4"}}) +
             entity("VERTEX", {{10, "0"}, {20, "0"}, {70, "16"}}) +
             entity("VERTEX", {{10, "5"}, {20, "5"}, {70, "16"}}) +
             entity("VERTEX", {{10, "0"}, {20, "0"}, {70, "8"}}) +
             entity("VERTEX", {{10, "1"}, {20, "1"}, {70, "8"}}) +
             entity("VERTEX", {{10, "2"}, {20, "0"}, {70, "8"}}) + entity("SEQEND"),
         "LINE    1.000000, 1.000000, 0.000000, 0.000000, 0.000000, 0.000000, 15, 0, 1, 0, 0\n"
         "LINE    2.000000, 0.000000, 0.000000, 1.000000, 1.000000, 0.000000, 15, 0, 1, 0, 0\n"},
        // Without fitting, a vertex flag 16 means nothing.
        {"Flag16WithoutFitting", false,
         entity("POLYLINE", {{66, "1"}, {70, "0"}}) +
             entity("VERTEX", {{10, "0"}, {20, "0"}, {70, "16"}}) +
             entity("VERTEX", {{10, "1"}, {20, "0"}, {70, "16"}}) + entity("SEQEND"),
         "LINE    1.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 15, 0, 1, 0, 0\n"},
        // Thickness of the header on every segment, the closing one too.
        {"ClosedWithThickness", false,
         entity("POLYLINE", {{66, "1"}, {70, "1"}, {39, "1"}}) + vertex("0", "0") +
             vertex("1", "0") + entity("SEQEND"),
         "LINE    1.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 15, 0, 1, 0, 0\n"
         "LINE    1.000000, 0.000000, 0.000000, 1.000000, 0.000000, 1.000000, 15, 0, 1, 0, 0\n"
         "LINE    0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 1.000000, 15, 0, 1, 0, 0\n"
         "LINE    1.000000, 0.000000, 1.000000, 0.000000, 0.000000, 1.000000, 15, 0, 1, 0, 0\n"
         "LINE    0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000, 15, 0, 1, 0, 0\n"
         "LINE    0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 1.000000, 15, 0, 1, 0, 0\n"
         "LINE    1.000000, 0.000000, 0.000000, 1.000000, 0.000000, 1.000000, 15, 0, 1, 0, 0\n"
         "LINE    0.000000, 0.000000, 1.000000, 1.000000, 0.000000, 1.000000, 15, 0, 1, 0, 0\n"},
        // A closed polyline without vertices has nothing to close.
        {"ClosedWithoutVertices", false,
         entity("POLYLINE", {{66, "1"}, {70, "1"}}) + entity("SEQEND"), ""},
    };
    for (const PolylineCase& c : cases) {
        SCOPED_TRACE(c.name);
        EntitiesRig rig;
        rig.translation.options.grouping = c.grouping;
        EXPECT_EQ(rig.run(c.source), crlf(c.expected));
        EXPECT_EQ(rig.messages, Messages{});
        EXPECT_EQ(rig.translation.nesting, NestingState::None);
    }
}

// A coordinate 0 to 9 as written.
std::string whole(int coordinate) {
    return std::to_string(coordinate) + ".000000";
}

// A mesh edge in the plane z = 0 from (x1, y1) to (x2, y2).
std::string meshLine(int x1, int y1, int x2, int y2) {
    return "LINE    " + whole(x1) + ", " + whole(y1) + ", 0.000000, " + whole(x2) + ", " +
           whole(y2) + ", 0.000000, 15, 0, 1, 0, 0\n";
}

// A mesh face of four corners in the plane z = 0 as an unfilled polygon:
// its twelve values of eight characters each, seven on the first line of
// the array (which ends with the separator) and five on the second.
std::string meshFace(std::array<std::array<int, 2>, 4> corners) {
    std::vector<std::string> values;
    for (const std::array<int, 2>& corner : corners) {
        values.push_back(whole(corner[0]));
        values.push_back(whole(corner[1]));
        values.push_back("0.000000");
    }
    std::string text = "ARRAY POLYDAT[12]={\n      ";
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += values[i];
        if (i == 6) {
            text += ", \n      ";
        } else if (i + 1 < values.size()) {
            text += ", ";
        }
    }
    return text + "\n}\nPOLYGON 1, 15, 4, POLYDAT, 15, 0, 1, 0, 0\n";
}

// A mesh of 4 rows (M) of 3 vertices (N); the vertex of row i, column j at
// (j - 1, i - 1, 0).
std::string mesh4x3(std::string_view flags) {
    std::string text = entity("POLYLINE", {{66, "1"}, {70, flags}, {71, "4"}, {72, "3"}});
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            text += entity(
                "VERTEX",
                {{10, std::to_string(column)}, {20, std::to_string(row)}, {30, "0"}, {70, "64"}});
        }
    }
    return text + entity("SEQEND");
}

std::string meshVersionAOpen() {
    // Row 1 along the row; then per row the edge down to the row before at
    // the first vertex, and at the others the edge along the row and the
    // edge down.
    return meshLine(1, 0, 0, 0) + meshLine(2, 0, 1, 0) +                        //
           meshLine(0, 1, 0, 0) + meshLine(1, 1, 0, 1) + meshLine(1, 1, 1, 0) + //
           meshLine(2, 1, 1, 1) + meshLine(2, 1, 2, 0) +                        //
           meshLine(0, 2, 0, 1) + meshLine(1, 2, 0, 2) + meshLine(1, 2, 1, 1) + //
           meshLine(2, 2, 1, 2) + meshLine(2, 2, 2, 1) +                        //
           meshLine(0, 3, 0, 2) + meshLine(1, 3, 0, 3) + meshLine(1, 3, 1, 2) + //
           meshLine(2, 3, 1, 3) + meshLine(2, 3, 2, 2);
}

std::string meshVersionAClosed() {
    // Closed in N: at the end of each row its first vertex to its last.
    // Closed in M: at SEQEND each column of the first row to the last row.
    return meshLine(1, 0, 0, 0) + meshLine(2, 0, 1, 0) + meshLine(0, 0, 2, 0) + //
           meshLine(0, 1, 0, 0) + meshLine(1, 1, 0, 1) + meshLine(1, 1, 1, 0) + //
           meshLine(2, 1, 1, 1) + meshLine(2, 1, 2, 0) + meshLine(0, 1, 2, 1) + //
           meshLine(0, 2, 0, 1) + meshLine(1, 2, 0, 2) + meshLine(1, 2, 1, 1) + //
           meshLine(2, 2, 1, 2) + meshLine(2, 2, 2, 1) + meshLine(0, 2, 2, 2) + //
           meshLine(0, 3, 0, 2) + meshLine(1, 3, 0, 3) + meshLine(1, 3, 1, 2) + //
           meshLine(2, 3, 1, 3) + meshLine(2, 3, 2, 2) + meshLine(0, 3, 2, 3) + //
           meshLine(0, 0, 0, 3) + meshLine(1, 0, 1, 3) + meshLine(2, 0, 2, 3);
}

std::string meshVersionDOpen() {
    // From row 2 on, one face per vertex after the first: this vertex, the
    // one before it, the one before it in the previous row, and the one of
    // the same column in the previous row.
    return meshFace({{{1, 1}, {0, 1}, {0, 0}, {1, 0}}}) +
           meshFace({{{2, 1}, {1, 1}, {1, 0}, {2, 0}}}) +
           meshFace({{{1, 2}, {0, 2}, {0, 1}, {1, 1}}}) +
           meshFace({{{2, 2}, {1, 2}, {1, 1}, {2, 1}}}) +
           meshFace({{{1, 3}, {0, 3}, {0, 2}, {1, 2}}}) +
           meshFace({{{2, 3}, {1, 3}, {1, 2}, {2, 2}}});
}

std::string meshVersionDClosed() {
    // Closed in N: after each row from row 2 on, the face of its first and
    // last vertex and the last and first of the previous row. Closed in M:
    // the faces between the first and the last row, and the corner face.
    return meshFace({{{1, 1}, {0, 1}, {0, 0}, {1, 0}}}) +
           meshFace({{{2, 1}, {1, 1}, {1, 0}, {2, 0}}}) +
           meshFace({{{0, 1}, {2, 1}, {2, 0}, {0, 0}}}) +
           meshFace({{{1, 2}, {0, 2}, {0, 1}, {1, 1}}}) +
           meshFace({{{2, 2}, {1, 2}, {1, 1}, {2, 1}}}) +
           meshFace({{{0, 2}, {2, 2}, {2, 1}, {0, 1}}}) +
           meshFace({{{1, 3}, {0, 3}, {0, 2}, {1, 2}}}) +
           meshFace({{{2, 3}, {1, 3}, {1, 2}, {2, 2}}}) +
           meshFace({{{0, 3}, {2, 3}, {2, 2}, {0, 2}}}) +
           meshFace({{{1, 0}, {0, 0}, {0, 3}, {1, 3}}}) +
           meshFace({{{2, 0}, {1, 0}, {1, 3}, {2, 3}}}) +
           meshFace({{{2, 0}, {0, 0}, {0, 3}, {2, 3}}});
}

// The 6-byte reals of the whole numbers 0 to 3: exponent byte (biased by
// 129) first, the fraction bytes after it, the top one last.
constexpr std::array<std::array<char, 6>, 4> WHOLE_BYTES{{
    {0, 0, 0, 0, 0, 0},
    {'\x81', 0, 0, 0, 0, 0},
    {'\x82', 0, 0, 0, 0, 0},
    {'\x82', 0, 0, 0, 0, '\x40'}, // 1.5 x 2
}};

std::string pointBytes(int x, int y, int z) {
    std::string bytes;
    for (const int coordinate : {x, y, z}) {
        const std::array<char, 6>& six = WHOLE_BYTES[static_cast<std::size_t>(coordinate)];
        bytes.append(six.data(), six.size());
    }
    return bytes;
}

struct MeshCase {
    std::string_view name;
    TarnVersion version;
    std::string_view flags;
    std::string expected;
};

TEST(TranslateEntities, PolygonMesh4By3) {
    const MeshCase cases[] = {
        {"VersionAOpen", TarnVersion::A, "16", meshVersionAOpen()},
        {"VersionAClosedInMAndN", TarnVersion::A, "49", meshVersionAClosed()},
        {"VersionDOpen", TarnVersion::D, "16", meshVersionDOpen()},
        {"VersionDClosedInMAndN", TarnVersion::D, "49", meshVersionDClosed()},
    };
    for (const MeshCase& c : cases) {
        SCOPED_TRACE(c.name);
        EntitiesRig rig;
        rig.translation.options.tarnVersion = c.version;
        EXPECT_EQ(rig.run(mesh4x3(c.flags)), crlf(c.expected));
        EXPECT_EQ(rig.messages, Messages{});
        EXPECT_EQ(rig.fixture.shell.entityCount, 14);
        if (c.flags == "16") {
            // An open mesh leaves its last row in LAST.COL.
            EXPECT_EQ(rig.meshFilesLeft(), std::vector<std::string>{"LAST.COL"});
            EXPECT_EQ(
                rig.fixture.files.fileBytes(rig.translation.workDirectory.fileName("LAST.COL")),
                pointBytes(0, 3, 0) + pointBytes(1, 3, 0) + pointBytes(2, 3, 0));
        } else {
            EXPECT_EQ(rig.meshFilesLeft(), std::vector<std::string>{});
        }
    }
}

// The surface densities, when given, stand for the vertex counts: 71/72 of
// 5 and 7 give way to 73/74 of 2 and 2.
TEST(TranslateEntities, MeshDensitiesReplaceTheCounts) {
    EntitiesRig rig;
    rig.translation.options.tarnVersion = TarnVersion::B;
    const std::string source =
        entity("POLYLINE", {{66, "1"}, {70, "16"}, {71, "5"}, {72, "7"}, {73, "2"}, {74, "2"}}) +
        vertex("0", "0") + vertex("1", "0") + vertex("0", "1") + vertex("1", "1") +
        vertex("5", "5") + entity("SEQEND");
    EXPECT_EQ(rig.run(source), crlf(meshLine(1, 0, 0, 0) + meshLine(0, 1, 0, 0) +
                                    meshLine(1, 1, 0, 1) + meshLine(1, 1, 1, 0)));
}

TEST(TranslateEntities, MeshClosingSkippedWhenFirstRowCannotBeRead) {
    EntitiesRig rig;
    rig.translation.options.tarnVersion = TarnVersion::A;
    rig.fixture.files.failOpenRead("*FIRST.COL");
    // The lines of the closed mesh without the three of the closing in M.
    std::string expected = meshVersionAClosed();
    expected.resize(expected.size() - 3 * meshLine(0, 0, 0, 3).size());
    EXPECT_EQ(rig.run(mesh4x3("49")), crlf(expected));
    EXPECT_EQ(rig.messages, Messages{});
    EXPECT_EQ(rig.meshFilesLeft(), std::vector<std::string>{});
}

TEST(TranslateEntities, MeshWorkFileFailuresAreFatal) {
    {
        SCOPED_TRACE("RowFileCannotBeCreated");
        EntitiesRig rig;
        rig.fixture.files.failCreate("*CURRENT.COL");
        rig.fixture.shell.sourceText.openText(mesh4x3("16"), "TEST.DXF");
        EXPECT_THROW(translateEntities(rig.translation), FatalIoError);
    }
    {
        SCOPED_TRACE("NoWorkDirectory");
        EntitiesRig rig;
        rig.fixture.files.failWorkDirectories();
        rig.fixture.shell.sourceText.openText(mesh4x3("49"), "TEST.DXF");
        EXPECT_THROW(translateEntities(rig.translation), FatalIoError);
    }
    {
        SCOPED_TRACE("RowFileWriteFails");
        EntitiesRig rig;
        rig.fixture.files.failWrite("*CURRENT.COL", 1);
        rig.fixture.shell.sourceText.openText(mesh4x3("16"), "TEST.DXF");
        EXPECT_THROW(translateEntities(rig.translation), FatalIoError);
    }
}

struct NestingCase {
    std::string_view name;
    std::string source;
    std::string_view expected;
    Messages messages;
};

TEST(TranslateEntities, NestingOfSequences) {
    const NestingCase cases[] = {
        // The second POLYLINE replaces the first; the second SEQEND has no
        // beginning.
        {"PolylineInPolyline",
         entity("POLYLINE", {{66, "1"}}) + vertex("0", "0") + vertex("1", "0") +
             entity("POLYLINE", {{66, "1"}}) + vertex("5", "5") + vertex("6", "5") +
             entity("SEQEND") + entity("SEQEND"),
         "LINE    1.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 15, 0, 1, 0, 0\n"
         "LINE    6.000000, 5.000000, 0.000000, 5.000000, 5.000000, 0.000000, 15, 0, 1, 0, 0\n",
         {"23. Polyline and/or Attributes nested", "24. Seqend without a beginning entity"}},
        // The attributes of an INSERT are texts, ended by their SEQEND.
        {"InsertAttributes",
         entity("INSERT", {{66, "1"}, {2, "B"}, {10, "0"}, {20, "0"}}) +
             entity("ATTRIB", {{10, "1"}, {20, "2"}, {40, "1"}, {1, "VALUE"}, {2, "TAG"}}) +
             entity("SEQEND"),
         "TEXT    1.000000, 2.000000, `VALUE\n"
         "`, 0.000000, 1.000000, 0.930000, 1, 15, 0, 1, 0, 0\n",
         {"26. Unable to open block file (B)"}}, // block B is not defined
        {"LoneSeqend", entity("SEQEND"), "", {"24. Seqend without a beginning entity"}},
        // A vertex after its polyline's SEQEND belongs to no polyline.
        {"VertexAfterSeqend",
         entity("POLYLINE", {{66, "1"}}) + vertex("0", "0") + vertex("1", "0") + entity("SEQEND") +
             vertex("2", "0"),
         "LINE    1.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 15, 0, 1, 0, 0\n",
         {}},
    };
    for (const NestingCase& c : cases) {
        SCOPED_TRACE(c.name);
        EntitiesRig rig;
        EXPECT_EQ(rig.run(c.source), crlf(c.expected));
        EXPECT_EQ(rig.messages, c.messages);
        EXPECT_EQ(rig.translation.nesting, NestingState::None);
    }
}

TEST(TranslateEntities, UnknownEntitySkippedWithMessage21) {
    EntitiesRig rig;
    const std::string source = entity("WIPEOUT", {{8, "NOTES"}, {1, "Hello"}, {10, "5"}}) +
                               entity("LINE", {{10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}});
    EXPECT_EQ(rig.run(source), crlf("LINE    0.000000, 0.000000, 0.000000, 1.000000, 0.000000, "
                                    "0.000000, 15, 0, 1, 0, 0\n"));
    // The skipped entity's layer is never looked at (no message 25).
    EXPECT_EQ(rig.messages, Messages{"21. Invalid entity (WIPEOUT) in Entity Section"});
    EXPECT_EQ(rig.fixture.shell.entityCount, 1);
    const std::vector<std::pair<std::string, std::int64_t>> dropped{{"WIPEOUT", 1}};
    EXPECT_EQ(rig.fixture.shell.droppedKinds, dropped);
}

// A section whose first code is not 0: message 18, and its value line is
// taken as the first entity's name (here one the translation does not
// handle); the entity after it comes out whole.
TEST(TranslateEntities, SectionStartingWithAnotherCode) {
    EntitiesRig rig;
    const std::string source = "  5\n1F\n" + entity("POINT", {{10, "1"}, {20, "2"}, {30, "3"}});
    EXPECT_EQ(rig.run(source), crlf("POINT   1.000000, 2.000000, 3.000000, 15, 0, 0, 0\n"));
    EXPECT_EQ(rig.messages, (Messages{"18. Group code 5 read: 0 expected",
                                      "21. Invalid entity (1F) in Entity Section"}));
    EXPECT_EQ(rig.fixture.shell.entityCount, 1);
}

// A DIMENSION is read and counted; the entity after it comes out whole.
// (The dimension's own statements are the dimension translation's.)
// A DIMENSION whose picture block was never stored: the dimension
// translation finds no block file, says so, and the next entity follows.
TEST(TranslateEntities, DimensionIsReadThrough) {
    EntitiesRig rig;
    const std::string source =
        entity("DIMENSION", {{2, "*D1"}, {10, "5"}, {20, "6"}, {30, "7"}, {70, "1"}, {1, "<>"}}) +
        entity("POINT", {{10, "1"}, {20, "2"}, {30, "3"}});
    EXPECT_EQ(rig.run(source), crlf("POINT   1.000000, 2.000000, 3.000000, 15, 0, 0, 0\n"));
    EXPECT_EQ(rig.fixture.shell.entityCount, 2);
    EXPECT_EQ(rig.messages, Messages{"30. Unable to open dimension file (*D1)"});
}

std::string insertOf(std::string_view block) {
    return entity("INSERT", {{2, block}, {10, "0"}, {20, "0"}});
}

std::string twoVertexPolyline() {
    return entity("POLYLINE", {{66, "1"}}) + vertex("0", "0") + vertex("1", "0") + entity("SEQEND");
}

struct InsertNameCase {
    std::string_view blockName;
    std::int32_t groupsBefore;
    std::string_view expected;
};

TEST(TranslateEntities, InsertGroupNames) {
    const InsertNameCase cases[] = {
        {"DOOR", 2, "GROUP \"DOOR_3\", 3, 1\n"},
        {"ABCDEFGHIJ", 9, "GROUP \"ABCDE_10\", 10, 1\n"},
        {"WINDOWFRAME", 11, "GROUP \"WINDO_12\", 12, 1\n"},
        {"SHORT", 0, "GROUP \"SHORT_1\", 1, 1\n"},
        {"AB", 99, "GROUP \"AB_100\", 100, 1\n"},
    };
    for (const InsertNameCase& c : cases) {
        SCOPED_TRACE(c.blockName);
        EntitiesRig rig;
        rig.translation.options.grouping = true;
        rig.translation.groupCounter = c.groupsBefore;
        EXPECT_EQ(rig.run(insertOf(c.blockName)), crlf(c.expected));
        EXPECT_EQ(rig.translation.groupCounter, c.groupsBefore + 1);
    }
}

// Without grouping an insert still takes its number, and writes no GROUP.
// Either way the insert depth line of window 3 (row 4) is cleared.
TEST(TranslateEntities, InsertWithoutGroupingAndTheDepthLine) {
    EntitiesRig rig;
    Console& console = rig.fixture.console;
    selectWindow(console, 3);
    writeAt(console, " Insert depth:    1", LIGHT_CYAN, 1, 4, LIGHT_GREEN);
    rig.translation.insertDepth = 1;
    EXPECT_EQ(rig.run(insertOf("DOOR")), "");
    EXPECT_EQ(rig.translation.groupCounter, 1);
    EXPECT_EQ(rig.translation.insertDepth, 0);
    EXPECT_EQ(screenRow(console.screen, 17), std::string(80, ' '));
}

TEST(TranslateEntities, GroupLimitOf128) {
    {
        // Inserts 1 to 128 are groups; the 129th turns grouping off, so it
        // has no GROUP line and the polyline after it is not grouped.
        SCOPED_TRACE("129thInsert");
        EntitiesRig rig;
        rig.translation.options.grouping = true;
        std::string source;
        std::string expected;
        for (int n = 1; n <= 129; ++n) {
            source += insertOf("B");
            if (n <= 128) {
                expected += "GROUP \"B_" + std::to_string(n) + "\", " + std::to_string(n) + ", 1\n";
            }
        }
        source += twoVertexPolyline();
        expected +=
            "LINE    1.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 15, 0, 1, 0, 0\n";
        EXPECT_EQ(rig.run(source), crlf(expected));
        EXPECT_FALSE(rig.translation.options.grouping);
        EXPECT_EQ(rig.translation.groupCounter, 129);
    }
    {
        // A polyline that takes group 128 is still a whole group: its own
        // statements carry the number; grouping ends with it.
        SCOPED_TRACE("PolylineTakesGroup128");
        EntitiesRig rig;
        rig.translation.options.grouping = true;
        std::string source;
        std::string expected;
        for (int n = 1; n <= 127; ++n) {
            source += insertOf("B");
            expected += "GROUP \"B_" + std::to_string(n) + "\", " + std::to_string(n) + ", 1\n";
        }
        source += twoVertexPolyline() + twoVertexPolyline();
        expected +=
            "GROUP  \"POLY_128\", 128, 1\n"
            "LINE    1.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 15, 0, 1, 128, 1\n"
            "LINE    1.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 15, 0, 1, 0, 0\n";
        EXPECT_EQ(rig.run(source), crlf(expected));
        EXPECT_FALSE(rig.translation.options.grouping);
        EXPECT_EQ(rig.translation.groupCounter, 128);
    }
}

TEST(TranslateEntities, PolylineRemarks) {
    const std::string source = twoVertexPolyline() + entity("POLYLINE", {{66, "1"}, {70, "8"}}) +
                               vertex("0", "0", "0") + vertex("0", "0", "1") + entity("SEQEND") +
                               entity("POLYLINE", {{66, "1"}, {70, "16"}, {71, "2"}, {72, "2"}}) +
                               vertex("0", "0") + vertex("1", "0") + vertex("0", "1") +
                               vertex("1", "1") + entity("SEQEND");
    const std::string polyline2D =
        "LINE    1.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 15, 0, 1, 1, 1\n";
    const std::string polyline3D =
        "LINE    0.000000, 0.000000, 1.000000, 0.000000, 0.000000, 0.000000, 15, 0, 1, 2, 1\n";
    std::string mesh;
    constexpr std::array<std::array<int, 4>, 4> MESH_EDGES{
        {{1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 1}, {1, 1, 1, 0}}};
    for (const std::array<int, 4>& edge : MESH_EDGES) {
        mesh += "LINE    " + whole(edge[0]) + ", " + whole(edge[1]) + ", 0.000000, " +
                whole(edge[2]) + ", " + whole(edge[3]) + ", 0.000000, 15, 0, 1, 3, 1\n";
    }
    {
        SCOPED_TRACE("RemarksOn");
        EntitiesRig rig;
        rig.translation.options.tarnVersion = TarnVersion::B;
        rig.translation.options.grouping = true;
        rig.translation.options.remarks = true;
        EXPECT_EQ(rig.run(source), crlf("REM    Begin 2D Polyline definition\n"
                                        "GROUP  \"POLY_1\", 1, 1\n" +
                                        polyline2D +
                                        "REM    End   Polyline definition\n"
                                        "REM    Begin 3D Polyline definition\n"
                                        "GROUP  \"POLY_2\", 2, 1\n" +
                                        polyline3D +
                                        "REM    End   Polyline definition\n"
                                        "REM    Begin 3D Mesh definition\n"
                                        "GROUP  \"POLY_3\", 3, 1\n" +
                                        mesh + "REM    End   Polyline definition\n"));
    }
    {
        SCOPED_TRACE("RemarksOff");
        EntitiesRig rig;
        rig.translation.options.tarnVersion = TarnVersion::B;
        rig.translation.options.grouping = true;
        EXPECT_EQ(rig.run(source),
                  crlf("GROUP  \"POLY_1\", 1, 1\n" + polyline2D + "GROUP  \"POLY_2\", 2, 1\n" +
                       polyline3D + "GROUP  \"POLY_3\", 3, 1\n" + mesh));
    }
}

TEST(TranslateEntities, EmptySection) {
    EntitiesRig rig;
    EXPECT_EQ(rig.run(""), "");
    EXPECT_EQ(rig.fixture.shell.entityCount, 0);
    EXPECT_EQ(rig.messages, Messages{});
}

// The count of the entities handled (not of unknown ones) on row 3 of
// window 3 (screen row 16): the label in light cyan, the count in light
// green right-aligned in five places.
TEST(TranslateEntities, EntityCountOnTheStatusLine) {
    EntitiesRig rig;
    const std::string source = entity("LINE", {{11, "1"}}) + entity("WIPEOUT", {{1, "X"}}) +
                               entity("POINT") + entity("SHAPE");
    rig.run(source);
    EXPECT_EQ(rig.fixture.shell.entityCount, 3);
    const Screen& screen = rig.fixture.console.screen;
    EXPECT_EQ(screenRow(screen, 16).substr(0, 40), "Entity count:     3" + std::string(21, ' '));
    EXPECT_EQ(screen.at(1, 16).colour, LIGHT_CYAN);
    EXPECT_EQ(screen.at(14, 16).colour, LIGHT_CYAN);
    EXPECT_EQ(screen.at(19, 16).colour, LIGHT_GREEN);
}

// Whatever the row held and wherever the console stood before, the count
// leaves it as the status line written in window 3 would: the whole row of
// the window rewritten, window 3 selected, the cursor at the start of its
// row 4 in light green (a plain write lands there); and the terminal is
// shown the count only at every 4096th entity.
TEST(TranslateEntities, EntityCountRewritesItsRowAndRefreshesEvery4096) {
    EntitiesRig rig;
    Console& console = rig.fixture.console;
    selectWindow(console, 3);
    writeAt(console, std::string(40, '#'), WHITE, 1, 3, WHITE);
    console.screen.at(30, 16).braille = true;
    selectWindow(console, 2);
    writeAt(console, "elsewhere", WHITE, 5, 7, WHITE);
    std::string source;
    for (int i = 0; i < 4097; ++i) {
        source += entity("POINT");
    }
    rig.run(source);
    EXPECT_EQ(rig.fixture.shell.entityCount, 4097);
    EXPECT_EQ(screenRow(console.screen, 16).substr(0, 40),
              "Entity count:  4097" + std::string(21, ' '));
    for (int column = 1; column <= 40; ++column) {
        SCOPED_TRACE(column);
        const ScreenCell& cell = console.screen.at(column, 16);
        EXPECT_EQ(cell.colour, column >= 15 && column <= 19 ? LIGHT_GREEN : LIGHT_CYAN);
        EXPECT_FALSE(cell.braille);
    }
    EXPECT_EQ(screenRow(console.screen, 16).substr(40, 40), std::string(40, ' '));
    EXPECT_EQ(rig.fixture.terminal.showCount(), 1);
    EXPECT_NE(rig.fixture.terminal.text().find("Entity count:  4096"), std::string::npos);
    EXPECT_EQ(rig.fixture.terminal.text().find("Entity count:  4097"), std::string::npos);
    writeText(console, "X");
    EXPECT_EQ(console.screen.at(1, 17).character, 'X');
    EXPECT_EQ(console.screen.at(1, 17).colour, LIGHT_GREEN);
    EXPECT_EQ(console.window, 3);
}

struct EndCase {
    std::string_view name;
    std::string source;
    std::string_view expected;
    Messages messages;
    std::int32_t count;
};

// A source that ends inside the section (no ENDSEC), inside an entity or
// between entities: the loop stops there, the end is reported once, an
// entity cut off is left out; in any size of piece the source comes in.
TEST(TranslateEntities, SourceEndsInsideTheSection) {
    const std::string ended = "27. end of file read: ENDSEC expected";
    const std::string line = entity("LINE", {{10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}});
    const EndCase cases[] = {
        {"NothingAfterTheSectionName", "", "", {ended}, 0},
        {"InsideAnEntity", "  0\nLINE\n 10\n1.0\n 20\n", "", {ended}, 1},
        {"AfterAnEntity",
         line + "  0\n",
         "LINE    0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000, 15, 0, 1, 0, 0\n",
         {ended},
         1},
        {"InsideAnUnknownEntity",
         "  0\nWIPEOUT\n  8\nNOTES\n",
         "",
         {"21. Invalid entity (WIPEOUT) in Entity Section", ended},
         0},
        {"InsideAPolyline",
         entity("POLYLINE", {{66, "1"}}) + vertex("0", "0") + vertex("1", "0") + "  0\n",
         "LINE    1.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 15, 0, 1, 0, 0\n",
         {ended},
         3},
        {"InsideAMesh",
         entity("POLYLINE", {{66, "1"}, {70, "17"}, {71, "2"}, {72, "2"}}) + vertex("0", "0") +
             vertex("1", "0") + vertex("0", "1") + "  0\nVERTEX\n 10\n",
         "LINE    1.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 15, 0, 1, 0, 0\n"
         "LINE    0.000000, 1.000000, 0.000000, 0.000000, 0.000000, 0.000000, 15, 0, 1, 0, 0\n",
         {ended},
         5},
    };
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, SourceText::DEFAULT_CHUNK}) {
        for (const EndCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(chunk));
            EntitiesRig rig;
            rig.translation.options.tarnVersion = TarnVersion::B;
            EXPECT_EQ(rig.runSource(c.source, chunk), crlf(c.expected));
            EXPECT_EQ(rig.messages, c.messages);
            EXPECT_EQ(rig.fixture.shell.entityCount, c.count);
            EXPECT_TRUE(rig.translation.sourceEnded);
        }
    }
}

// Entity name lines as the section decodes them, each kept under the exact
// bytes of its line: the compare form (blanks out, small letters up), the
// later-release kind and the classic kind, worked out from the kind table.
// Each line is followed by a marker line, which must be the next line read:
// a kept name passes its line as reading it would. The lines come twice
// (the second time from the kept decodings), in every line end and in
// pieces of 1 and 7 bytes, which leave lines cut by the buffer's end to the
// line reader; POINT and CKLINE share a slot (under the present mix of the
// line's bytes) and take it from each other.
TEST(EntityNames, EachLineDecodedOnceAndPassedLikeTheLineReader) {
    struct Case {
        std::string_view line;
        std::string_view name;
        ModernKind modern;
        DxfEntityKind kind;
    };
    const std::vector<Case> cases{
        {"LINE", "LINE", ModernKind::None, KIND_LINE},
        {"line", "LINE", ModernKind::None, KIND_LINE},
        {" L i ne ", "LINE", ModernKind::None, KIND_LINE},
        {"LONE", "LONE", ModernKind::None, KIND_LINE},
        {"POINT", "POINT", ModernKind::None, KIND_POINT},
        {"CKLINE", "CKLINE", ModernKind::None, KIND_CIRCLE},
        {"POINT", "POINT", ModernKind::None, KIND_POINT},
        {"POLNT", "POLNT", ModernKind::None, KIND_POLYLINE},
        {"LINE", "LINE", ModernKind::None, KIND_LINE},
        {"lwpolyline", "LWPOLYLINE", ModernKind::LwPolyline, KIND_NONE},
        {"HATCH", "HATCH", ModernKind::Hatch, KIND_NONE},
        {"CAMERA", "CAMERA", ModernKind::None, KIND_NONE}, // left out
        {"cameras", "CAMERAS", ModernKind::None, KIND_CIRCLE},
        {"VERTEX", "VERTEX", ModernKind::None, KIND_VERTEX},
        {"SEQEND", "SEQEND", ModernKind::None, KIND_SEQEND},
        {"ENDSEC", "ENDSEC", ModernKind::None, KIND_NONE},
        {"", "", ModernKind::None, KIND_NONE},
        {"TE\tXT", "TE\tXT", ModernKind::None, KIND_TEXT}, // a control character stays
        {"XBCDEFGHIJKLMNOP", "XBCDEFGHIJKLMNOP", ModernKind::None, KIND_NONE},   // 16: kept
        {"XBCDEFGHIJKLMNOPQ", "XBCDEFGHIJKLMNOPQ", ModernKind::None, KIND_NONE}, // 17: not
        {"ARC                 ", "ARC", ModernKind::None, KIND_ARC},             // 20 bytes
        {"insert", "INSERT", ModernKind::None, KIND_INSERT},
    };
    for (const std::string_view lineEnd : {"\r\n", "\n"}) {
        for (const std::size_t chunk :
             {SourceText::DEFAULT_CHUNK, std::size_t{1}, std::size_t{7}}) {
            std::string text;
            for (int pass = 0; pass < 2; ++pass) {
                for (std::size_t k = 0; k < cases.size(); ++k) {
                    text += std::string(cases[k].line) + std::string(lineEnd);
                    text += "MARK" + std::to_string(k) + std::string(lineEnd);
                }
            }
            ShellFixture fixture;
            SourceText& source = fixture.shell.sourceText;
            source.openText(text, "TEST.DXF", chunk);
            EntityNames names;
            for (int pass = 0; pass < 2; ++pass) {
                for (std::size_t k = 0; k < cases.size(); ++k) {
                    const Case& expected = cases[k];
                    SCOPED_TRACE(std::string(expected.line) + " pass " + std::to_string(pass) +
                                 " chunk " + std::to_string(chunk));
                    const EntityName& decoded = names.take(source);
                    EXPECT_EQ(decoded.name, expected.name);
                    EXPECT_EQ(decoded.modern, expected.modern);
                    EXPECT_EQ(decoded.kind, expected.kind);
                    EXPECT_EQ(readRawText(source, 79), "MARK" + std::to_string(k));
                }
            }
            EXPECT_TRUE(source.eof());
        }
    }
}

} // namespace
} // namespace zentrav
