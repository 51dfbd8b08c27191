// Pictures of small drawings read back: PNG through cairo's PNG loader,
// pixel by pixel; SVG by its elements. The expected positions come from
// the layout: a W x H picture of one panel has the panel at 16, 16, of
// width W - 32 and height H - 72 (16 margin each side, a 40 band below);
// the world window is the extents padded by 2 % of their larger side on
// every side, scaled to fit the panel and centred in it.

#include "preview/preview_drawing.h"
#include "preview/preview_render.h"
#include "preview_dxf.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <regex>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

constexpr int WIDTH = 400;
constexpr int HEIGHT = 300;

struct Pixel {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool white() const { return red == 255 && green == 255 && blue == 255; }
};

// A PNG read back into memory.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;
    Pixel at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

struct PngBytes {
    const std::string& bytes;
    std::size_t offset = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto& source = *static_cast<PngBytes*>(closure);
    if (source.offset + length > source.bytes.size()) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::memcpy(data, source.bytes.data() + source.offset, length);
    source.offset += length;
    return CAIRO_STATUS_SUCCESS;
}

Image loadPng(const std::string& bytes) {
    PngBytes source{bytes};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readBytes, &source);
    Image image;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        ADD_FAILURE() << "not a PNG: " << cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return image;
    }
    image.width = cairo_image_surface_get_width(surface);
    image.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            std::uint32_t value = 0;
            std::memcpy(&value, data + y * stride + x * 4, 4);
            image.pixels.push_back({static_cast<int>((value >> 16) & 0xFF),
                                    static_cast<int>((value >> 8) & 0xFF),
                                    static_cast<int>(value & 0xFF)});
        }
    }
    cairo_surface_destroy(surface);
    return image;
}

std::string render(const PreviewDrawing& drawing, ImageFormat format) {
    PreviewPicture picture;
    picture.width = WIDTH;
    picture.height = HEIGHT;
    picture.panels.push_back({&drawing, ""});
    return renderPreview(picture, format);
}

Image picture(const std::string& dxf) {
    const PreviewDrawing drawing = readPreviewDrawing(dxf);
    EXPECT_EQ(drawing.problem, "");
    return loadPng(render(drawing, ImageFormat::Png));
}

// The mapping of world to pixels for extents, derived from the layout.
struct HandView {
    double scale = 1;
    double left = 0;
    double top = 0;
    double minX = 0;
    double maxY = 0;
    double x(double worldX) const { return left + (worldX - minX) * scale; }
    double y(double worldY) const { return top + (maxY - worldY) * scale; }
};

HandView handView(double minX, double minY, double maxX, double maxY) {
    const double panelWidth = WIDTH - 32;
    const double panelHeight = HEIGHT - 72;
    const double pad = 0.02 * std::max(maxX - minX, maxY - minY);
    const double worldWidth = maxX - minX + 2 * pad;
    const double worldHeight = maxY - minY + 2 * pad;
    HandView view;
    view.scale = std::min(panelWidth / worldWidth, panelHeight / worldHeight);
    view.left = 16 + (panelWidth - worldWidth * view.scale) / 2;
    view.top = 16 + (panelHeight - worldHeight * view.scale) / 2;
    view.minX = minX - pad;
    view.maxY = maxY + pad;
    return view;
}

// Pixels of the panel's inside (its grey frame left out).
template <typename Check>
void forPanelPixels(const Image& image, Check check) {
    for (int y = 19; y < HEIGHT - 59; ++y) {
        for (int x = 19; x < WIDTH - 19; ++x) {
            check(x, y, image.at(x, y));
        }
    }
}

double distanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax;
    const double dy = by - ay;
    const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

TEST(PreviewPicture, LineFromCornerToCornerInksTheDiagonalOnly) {
    const Image image = picture(dxfText(line(0, 0, 100, 50, 1)));
    ASSERT_EQ(image.width, WIDTH);
    ASSERT_EQ(image.height, HEIGHT);
    const HandView view = handView(0, 0, 100, 50);
    const double ax = view.x(0);
    const double ay = view.y(0);
    const double bx = view.x(100);
    const double by = view.y(50);
    // Along the diagonal: a red pixel at or next to every point.
    for (int step = 0; step <= 20; ++step) {
        const double t = step / 20.0;
        const int x = static_cast<int>(ax + (bx - ax) * t);
        const int y = static_cast<int>(ay + (by - ay) * t);
        bool red = false;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const Pixel p = image.at(x + dx, y + dy);
                red = red || (p.red > 200 && p.green < 120 && p.blue < 120);
            }
        }
        EXPECT_TRUE(red) << "no red near (" << x << ", " << y << ")";
    }
    // Anywhere else in the panel: white.
    int inked = 0;
    forPanelPixels(image, [&](int x, int y, Pixel p) {
        if (distanceToSegment(x + 0.5, y + 0.5, ax, ay, bx, by) > 2) {
            EXPECT_TRUE(p.white()) << "ink at (" << x << ", " << y << ")";
        } else if (!p.white()) {
            ++inked;
        }
    });
    EXPECT_GT(inked, 300); // the segment is about 395 pixels long
}

TEST(PreviewPicture, CircleInkLiesOnItsRadius) {
    const std::string circle = groups(
        {{0, "CIRCLE"}, {8, "0"}, {62, "3"}, {10, "50"}, {20, "50"}, {30, "0"}, {40, "40"}});
    const Image image = picture(dxfText(circle));
    const HandView view = handView(10, 10, 90, 90);
    const double cx = view.x(50);
    const double cy = view.y(50);
    const double radius = 40 * view.scale;
    int inked = 0;
    forPanelPixels(image, [&](int x, int y, Pixel p) {
        if (p.white()) {
            return;
        }
        ++inked;
        const double off = std::abs(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - radius);
        // A 1-pixel stroke of chords within 0.2 pixels of the arc touches
        // the pixels whose centres lie within half its width, the chords'
        // tolerance and half a pixel's diagonal; the strongly inked ones
        // within one pixel.
        EXPECT_LT(off, 0.5 + 0.2 + 0.7072) << "ink at (" << x << ", " << y << ")";
        if (p.red < 128 && p.blue < 128 && p.green > 200) {
            EXPECT_LT(off, 1.0) << "strong ink at (" << x << ", " << y << ")";
        }
    });
    EXPECT_GT(inked, static_cast<int>(2 * 3.14159 * radius)); // the whole circle drawn
    // Every 10 degrees of it, green.
    for (int degrees = 0; degrees < 360; degrees += 10) {
        const double angle = degrees * 3.14159265358979 / 180;
        const Pixel p = image.at(static_cast<int>(cx + radius * std::cos(angle)),
                                 static_cast<int>(cy - radius * std::sin(angle)));
        EXPECT_FALSE(p.white()) << degrees << " degrees";
    }
}

// A text of three capitals: its ink inside the box from its point along one
// text height per character and one text height up (turned with the text),
// and reaching from its baseline to its height.
TEST(PreviewPicture, TextInkLiesInsideItsBox) {
    struct Case {
        double rotation;
        // The box in world coordinates, and the world extents of the drawing
        // (the box the extents estimate: 3 heights along, 0.3 below, 1 up).
        double boxMinX, boxMinY, boxMaxX, boxMaxY;
        double minX, minY, maxX, maxY;
    };
    const Case cases[] = {
        {0, 0, 0, 30, 10, 0, -3, 30, 10},
        {90, -10, 0, 0, 30, -10, 0, 3, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("rotation " + std::to_string(c.rotation));
        const std::string text = groups({{0, "TEXT"},
                                         {8, "0"},
                                         {62, "5"},
                                         {10, "0"},
                                         {20, "0"},
                                         {40, "10"},
                                         {50, std::to_string(c.rotation)},
                                         {1, "HHH"}});
        const Image image = picture(dxfText(text));
        const HandView view = handView(c.minX, c.minY, c.maxX, c.maxY);
        const double left = view.x(c.boxMinX) - 1;
        const double right = view.x(c.boxMaxX) + 1;
        const double top = view.y(c.boxMaxY) - 1;
        const double bottom = view.y(c.boxMinY) + 1;
        double inkLeft = 1e9, inkRight = -1e9, inkTop = 1e9, inkBottom = -1e9;
        forPanelPixels(image, [&](int x, int y, Pixel p) {
            if (p.white()) {
                return;
            }
            EXPECT_TRUE(x >= left && x + 1 <= right && y >= top && y + 1 <= bottom)
                << "ink at (" << x << ", " << y << ")";
            inkLeft = std::min<double>(inkLeft, x);
            inkRight = std::max<double>(inkRight, x + 1);
            inkTop = std::min<double>(inkTop, y);
            inkBottom = std::max<double>(inkBottom, y + 1);
        });
        // The capitals stand the text's height (the height is across the
        // baseline: down the picture unturned, along it turned).
        const double height = 10 * view.scale;
        const double inkHeight = c.rotation == 0 ? inkBottom - inkTop : inkRight - inkLeft;
        EXPECT_NEAR(inkHeight, height, 2.5);
    }
}

// The colour numbers 1 to 7 as the colour index has them, 7 drawn black.
TEST(PreviewPicture, ColoursOneToSevenAsTheTableSays) {
    std::string solids;
    for (int colour = 1; colour <= 7; ++colour) {
        const double x = (colour - 1) * 20;
        solids += groups({{0, "SOLID"},
                          {8, "0"},
                          {62, std::to_string(colour)},
                          {10, std::to_string(x)},
                          {20, "0"},
                          {11, std::to_string(x + 10)},
                          {21, "0"},
                          {12, std::to_string(x)},
                          {22, "10"},
                          {13, std::to_string(x + 10)},
                          {23, "10"}});
    }
    const Image image = picture(dxfText(solids));
    const HandView view = handView(0, 0, 130, 10);
    const Pixel expected[] = {{255, 0, 0},   {255, 255, 0}, {0, 255, 0}, {0, 255, 255},
                              {0, 0, 255},   {255, 0, 255}, {0, 0, 0}};
    for (int colour = 1; colour <= 7; ++colour) {
        const Pixel p = image.at(static_cast<int>(view.x((colour - 1) * 20 + 5)),
                                 static_cast<int>(view.y(5)));
        const Pixel& want = expected[colour - 1];
        EXPECT_EQ(p.red, want.red) << "colour " << colour;
        EXPECT_EQ(p.green, want.green) << "colour " << colour;
        EXPECT_EQ(p.blue, want.blue) << "colour " << colour;
    }
}

// By layer, the layer table's colour; by block, the insert's; an entity of
// layer 0 in a block takes the insert's layer.
TEST(PreviewPicture, ColoursByLayerAndByBlock) {
    const std::string tables =
        groups({{0, "TABLE"}, {2, "LAYER"}, {70, "2"}, {0, "LAYER"}, {2, "WALLS"}, {70, "0"},
                {62, "3"}, {6, "CONTINUOUS"}, {0, "LAYER"}, {2, "DOORS"}, {70, "0"}, {62, "-6"},
                {6, "CONTINUOUS"}, {0, "ENDTAB"}});
    const auto square = [](double x, const std::string& layer, int colour) {
        return groups({{0, "SOLID"}, {8, layer}, {62, std::to_string(colour)},
                       {10, std::to_string(x)}, {20, "0"}, {11, std::to_string(x + 10)},
                       {21, "0"}, {12, std::to_string(x)}, {22, "10"},
                       {13, std::to_string(x + 10)}, {23, "10"}});
    };
    const std::string blocks = groups({{0, "BLOCK"}, {8, "0"}, {2, "PART"}, {70, "0"}, {10, "0"},
                                       {20, "0"}, {30, "0"}}) +
                               square(0, "0", 0) + square(20, "0", 256) +
                               groups({{0, "ENDBLK"}, {8, "0"}});
    const std::string entities =
        square(0, "WALLS", 256) + square(20, "DOORS", 256) +
        groups({{0, "INSERT"}, {8, "DOORS"}, {62, "5"}, {2, "PART"}, {10, "40"}, {20, "0"}});
    const Image image = picture(dxfText(entities, tables, blocks));
    const HandView view = handView(0, 0, 70, 10);
    struct Probe {
        double x;
        Pixel colour;
    };
    const Probe probes[] = {
        {5, {0, 255, 0}},    // by layer WALLS: 3
        {25, {255, 0, 255}}, // by layer DOORS, which is off (-6): drawn in 6 all the same
        {45, {0, 0, 255}},   // by block: the insert's 5
        {65, {255, 0, 255}}, // by layer 0 in the block: the insert's layer DOORS
    };
    for (const Probe& probe : probes) {
        const Pixel p = image.at(static_cast<int>(view.x(probe.x)), static_cast<int>(view.y(5)));
        EXPECT_EQ(p.red, probe.colour.red) << "at x " << probe.x;
        EXPECT_EQ(p.green, probe.colour.green) << "at x " << probe.x;
        EXPECT_EQ(p.blue, probe.colour.blue) << "at x " << probe.x;
    }
}

// The SVG's stroked and filled paths of each colour, and where the line goes.
TEST(PreviewPicture, SvgHasOnePathPerPrimitiveAndTheViewOfTheExtents) {
    const std::string solid = groups({{0, "SOLID"}, {62, "5"}, {10, "10"}, {20, "10"},
                                      {11, "20"}, {21, "10"}, {12, "10"}, {22, "20"},
                                      {13, "20"}, {23, "20"}});
    const std::string circle =
        groups({{0, "CIRCLE"}, {62, "3"}, {10, "50"}, {20, "25"}, {40, "10"}});
    const PreviewDrawing drawing = readPreviewDrawing(
        dxfText(line(0, 0, 100, 50, 1) + line(0, 50, 100, 0, 1) + line(0, 25, 100, 25, 1) +
                circle + solid));
    const std::string svg = render(drawing, ImageFormat::Svg);
    const std::regex root(R"(<svg [^>]*width="400pt" height="300pt" viewBox="0 0 400 300")");
    EXPECT_TRUE(std::regex_search(svg, root)) << svg.substr(0, 300);
    const auto count = [&](const std::string& style) {
        std::size_t found = 0;
        for (std::size_t at = svg.find("<path "); at != std::string::npos;
             at = svg.find("<path ", at + 1)) {
            const std::string element = svg.substr(at, svg.find('>', at) - at);
            found += element.find(style) != std::string::npos ? 1 : 0;
        }
        return found;
    };
    EXPECT_EQ(count("fill:none;stroke-width:1;stroke-linecap:butt;stroke-linejoin:round;"
                    "stroke:rgb(100%,0%,0%)"),
              3u);
    EXPECT_EQ(count("stroke:rgb(0%,100%,0%)"), 1u);
    EXPECT_EQ(count("fill:rgb(0%,0%,100%)"), 1u);
    // The first line from the lower left corner of the extents to the upper right.
    const HandView view = handView(0, 0, 100, 50);
    char expected[128];
    std::snprintf(expected, sizeof expected, "d=\"M %.2f", view.x(0));
    const std::size_t first = svg.find("stroke:rgb(100%,0%,0%)");
    ASSERT_NE(first, std::string::npos);
    const std::string d = svg.substr(svg.find("d=\"", first), 60);
    std::regex numbers(R"(d="M ([-0-9.]+) ([-0-9.]+) L ([-0-9.]+) ([-0-9.]+) )");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(d, match, numbers)) << d;
    EXPECT_NEAR(std::stod(match[1]), view.x(0), 0.01);
    EXPECT_NEAR(std::stod(match[2]), view.y(0), 0.01);
    EXPECT_NEAR(std::stod(match[3]), view.x(100), 0.01);
    EXPECT_NEAR(std::stod(match[4]), view.y(50), 0.01);
}

// Dashes where the line type defines them: a dashed line leaves gaps.
TEST(PreviewPicture, LineTypesDrawDashes) {
    const std::string tables = groups({{0, "TABLE"}, {2, "LTYPE"}, {70, "1"}, {0, "LTYPE"},
                                       {2, "DASHED"}, {70, "0"}, {3, "__ __"}, {72, "65"},
                                       {73, "2"}, {40, "10"}, {49, "5"}, {49, "-5"},
                                       {0, "ENDTAB"}});
    const std::string dashed = groups({{0, "LINE"}, {6, "DASHED"}, {62, "1"}, {10, "0"},
                                       {20, "0"}, {11, "100"}, {21, "0"}});
    const Image image = picture(dxfText(dashed, tables));
    const HandView view = handView(0, 0, 100, 0);
    const int y = static_cast<int>(view.y(0));
    int inked = 0;
    int blank = 0;
    for (int x = static_cast<int>(view.x(1)); x < static_cast<int>(view.x(99)); ++x) {
        bool any = false;
        for (int dy = -1; dy <= 1; ++dy) {
            any = any || !image.at(x, y + dy).white();
        }
        (any ? inked : blank) += 1;
    }
    // 5 on, 5 off: about half of it each way (round caps widen the dashes).
    EXPECT_GT(blank, (inked + blank) / 4);
    EXPECT_GT(inked, (inked + blank) / 4);
}

} // namespace
} // namespace zentrav
