/*
 * Draws a preview into character cells, each holding a small block of dots as bits and one colour.
 * rasteriseDrawing() fits the drawing's extents into the dot grid, then reduces each primitive to
 * a chain of points. drawChain() turns these into dot coordinates, drawSegment() clips and steps
 * along each piece, and setDot() marks the cell. brailleCharacter() stands apart and turns the
 * bits of a finished cell into a character.
 */
#include "preview/character_raster.h"

#include <algorithm>
#include <cmath>

namespace zentrav {

namespace {

// Also keeps the int products in range: 4096 x 4096 is 16777216 cells, and at most 8192 x 16384
// dots.
constexpr int MAX_CELLS = 4096;

// The mapping from drawing units to dots, beside the raster it fills. Whole coordinates are dot
// centres, counted from the top left.
struct DotGrid {
    CharacterRaster& raster;
    int width = 0;  // dots
    int height = 0; // dots
    double left = 0;
    double top = 0;
    double minX = 0;
    double maxY = 0;
    double scaleX = 1; // dots per drawing unit across
    double scaleY = 1; // dots per drawing unit down
};

// Dots off the grid are dropped, which also catches a clipped end that rounds to -1 or to the
// width. With cells of 2 x 4 dots, the dot (3, 5) falls in column 1, row 1, and sets bit 1 * 2 + 1
// = 3. The cell has one colour, so the last dot drawn decides it.
void setDot(DotGrid& grid, long long x, long long y, int colour) {
    if (x < 0 || y < 0 || x >= grid.width || y >= grid.height) {
        return;
    }
    CharacterRaster& raster = grid.raster;
    const int column = static_cast<int>(x) / raster.across;
    const int row = static_cast<int>(y) / raster.down;
    CharacterCell& cell = raster.cells[static_cast<std::size_t>(row * raster.columns + column)];
    const int bit = (static_cast<int>(y) % raster.down) * raster.across +
                    static_cast<int>(x) % raster.across;
    cell.dots = static_cast<std::uint8_t>(cell.dots | (1 << bit));
    cell.colour = colour;
}

struct DotPoint {
    double x = 0;
    double y = 0;
};

// Drawing y grows upwards and rows grow downwards, so y is measured from maxY.
DotPoint toDots(const DotGrid& grid, PreviewPoint p) {
    return {grid.left + (p.x - grid.minX) * grid.scaleX, grid.top + (grid.maxY - p.y) * grid.scaleY};
}

// The dots of a segment, the part inside the grid only (so that a segment
// far longer than the grid costs no more than the grid's width).
void drawSegment(DotGrid& grid, DotPoint a, DotPoint b, int colour) {
    // Clipped to the grid (Liang-Barsky).
    double t0 = 0;
    double t1 = 1;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    // Distances to the left, right, top and bottom borders, which lie half a dot outside the outer
    // dot centres because a dot covers half a unit each way.
    const double q[4] = {a.x + 0.5, grid.width - 0.5 - a.x, a.y + 0.5, grid.height - 0.5 - a.y};
    for (int k = 0; k < 4; ++k) {
        // The segment runs parallel to this border: it is either wholly outside or not limited by
        // it, and dividing by 0 is avoided.
        if (p[k] == 0) {
            if (q[k] < 0) {
                return;
            }
            continue;
        }
        const double t = q[k] / p[k];
        // A negative p means the segment enters across this border, so the latest entry counts;
        // otherwise it leaves, and the earliest exit counts.
        if (p[k] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
    }
    if (t0 > t1) {
        return;
    }
    const DotPoint from{a.x + dx * t0, a.y + dy * t0};
    const DotPoint to{a.x + dx * t1, a.y + dy * t1};
    // One step per dot of the longer way leaves no gaps: from (0, 0) to (4, 2) takes 4 steps and
    // sets 5 dots.
    const double steps = std::ceil(std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)));
    const long long count = static_cast<long long>(std::min(steps, 2.0 * MAX_CELLS * 4));
    for (long long k = 0; k <= count; ++k) {
        // A segment that stays within one point has count 0 and still sets its dot.
        const double t = count == 0 ? 0 : static_cast<double>(k) / static_cast<double>(count);
        setDot(grid, std::llround(from.x + (to.x - from.x) * t),
               std::llround(from.y + (to.y - from.y) * t), colour);
    }
}

void drawChain(DotGrid& grid, const PreviewPoint* points, std::size_t count, bool closed,
               int colour) {
    // Written as k + 1 < count because count - 1 would wrap around for an empty chain.
    for (std::size_t k = 0; k + 1 < count; ++k) {
        drawSegment(grid, toDots(grid, points[k]), toDots(grid, points[k + 1]), colour);
    }
    // With two points the closing segment would only repeat the first.
    if (closed && count > 2) {
        drawSegment(grid, toDots(grid, points[count - 1]), toDots(grid, points[0]), colour);
    }
    if (count == 1) {
        const DotPoint d = toDots(grid, points[0]);
        setDot(grid, std::llround(d.x), std::llround(d.y), colour);
    }
}

} // namespace

CharacterRaster rasteriseDrawing(const PreviewDrawing& drawing,
                                 int columns,
                                 int rows,
                                 int across,
                                 int down,
                                 double dotAspect) {
    CharacterRaster raster;
    raster.columns = std::clamp(columns, 1, MAX_CELLS);
    raster.rows = std::clamp(rows, 1, MAX_CELLS);
    raster.across = std::clamp(across, 1, 2);
    raster.down = std::clamp(down, 1, 4);
    raster.cells.assign(static_cast<std::size_t>(raster.columns * raster.rows), {});
    if (drawing.extents.empty) {
        return raster;
    }
    DotGrid grid{raster};
    grid.width = raster.columns * raster.across;
    grid.height = raster.rows * raster.down;
    const PreviewExtents& extents = drawing.extents;
    double worldWidth = extents.maxX - extents.minX;
    double worldHeight = extents.maxY - extents.minY;
    if (!std::isfinite(worldWidth) || !std::isfinite(worldHeight)) {
        return raster;
    }
    const double aspect = dotAspect > 0 && std::isfinite(dotAspect) ? dotAspect : 1;
    // Dots per unit across; down, a unit is fewer dots by the aspect. The
    // last dot of each way is the extents' far edge.
    const double spanX = worldWidth > 0 ? (grid.width - 1) / worldWidth : INFINITY;
    const double spanY = worldHeight > 0 ? (grid.height - 1) * aspect / worldHeight : INFINITY;
    double scale = std::min(spanX, spanY);
    // Both ways are without size, as for a single point: a scale of 1 then puts it in the middle
    // of the grid.
    if (!std::isfinite(scale)) {
        scale = 1;
    }
    grid.scaleX = scale;
    grid.scaleY = scale / aspect;
    grid.minX = extents.minX;
    grid.maxY = extents.maxY;
    grid.left = ((grid.width - 1) - worldWidth * grid.scaleX) / 2;
    grid.top = ((grid.height - 1) - worldHeight * grid.scaleY) / 2;
    const auto cellOf = [](double dot, int perCell, int cells) {
        return std::clamp(static_cast<int>(std::llround(dot)) / perCell, 0, cells - 1);
    };
    raster.extentLeft = cellOf(grid.left, raster.across, raster.columns);
    raster.extentRight = cellOf(grid.left + worldWidth * grid.scaleX, raster.across, raster.columns);
    raster.extentTop = cellOf(grid.top, raster.down, raster.rows);
    raster.extentBottom = cellOf(grid.top + worldHeight * grid.scaleY, raster.down, raster.rows);
    // Half a dot across, in drawing units: about 0.31 at 1.59 dots per unit.
    const double tolerance = 0.5 / scale;
    for (const PreviewPrimitive& primitive : drawing.primitives) {
        switch (primitive.kind) {
        case PrimitiveKind::Path:
        // A fill appears as its closed outline; the dots inside it are not set.
        case PrimitiveKind::Fill:
            drawChain(grid, drawing.points.data() + primitive.first, primitive.count,
                      primitive.closed || primitive.kind == PrimitiveKind::Fill, primitive.colour);
            break;
        case PrimitiveKind::Arc: {
            const std::vector<PreviewPoint> points = arcPoints(primitive, tolerance);
            drawChain(grid, points.data(), points.size(), false, primitive.colour);
            break;
        }
        case PrimitiveKind::Text: {
            const std::vector<PreviewPoint> box =
                textBox(primitive, drawing.texts[primitive.text].size());
            // The baseline: from the box's lower left to its lower right.
            const PreviewPoint baseline[2] = {box[0], box[2]};
            drawChain(grid, baseline, 2, false, primitive.colour);
            break;
        }
        case PrimitiveKind::Point:
            drawChain(grid, &primitive.centre, 1, false, primitive.colour);
            break;
        }
    }
    return raster;
}

// Braille numbers its upper three rows down one column and then the other, with the bottom row
// last, so the bits of a 2 x 4 cell have to be reordered. Bits 0 and 2, the two upper left dots,
// become bits 0 and 1 and give 0x2803; no dots give the blank 0x2800.
char32_t brailleCharacter(std::uint8_t dots) {
    // Bit (row * 2 + column) of the cell to the braille dot's bit.
    constexpr int BRAILLE_BIT[8] = {0, 3, 1, 4, 2, 5, 6, 7};
    int pattern = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if ((dots & (1 << bit)) != 0) {
            pattern |= 1 << BRAILLE_BIT[bit];
        }
    }
    return static_cast<char32_t>(0x2800 + pattern);
}

} // namespace zentrav
