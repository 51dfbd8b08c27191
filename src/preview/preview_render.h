#pragma once
// A picture of one or two preview drawings, through cairo, as an SVG or a
// PNG file's bytes: white paper, each drawing in its panel (two side by
// side at the same scale and over the same window of the world, so a
// dropped or shifted entity shows at a glance), its caption under it, a
// scale bar under the first and the picture's title in the lower right
// corner. Colours by number (7 black), dashes from the line types, texts
// in cairo's own stroke font at their height and angle.

#include "preview/preview_drawing.h"

#include <string>
#include <vector>

namespace zentrav {

// The layout, in pixels (SVG: points).
constexpr int PREVIEW_MARGIN = 16;      // around everything
constexpr int PREVIEW_PANEL_GAP = 16;   // between two panels
constexpr int PREVIEW_CAPTION_BAND = 40; // below the panels: captions, scale bar, title
// The world window is the drawings' extents with this share of their larger
// side added on every side.
constexpr double PREVIEW_VIEW_PADDING = 0.02;
constexpr int PREVIEW_MIN_SIZE = 64;
constexpr int PREVIEW_MAX_SIZE = 16384;
constexpr double PREVIEW_LINE_WIDTH = 1.0;

enum class ImageFormat {
    Svg,
    Png,
};

struct PreviewPanel {
    const PreviewDrawing* drawing = nullptr;
    std::string caption{}; // under the panel
};

struct PreviewPicture {
    int width = 1200;
    int height = 900;
    std::string title{}; // the lower right corner: the file's name
    std::vector<PreviewPanel> panels{};
};

// Where the world lands in the picture: device x = left + (x - minX) *
// scale, device y = top + (maxY - y) * scale.
struct PreviewView {
    double left = 0;
    double top = 0;
    double minX = 0;
    double maxY = 0;
    double scale = 1;
};

// The view of panel index (of count side by side) in a picture of width x
// height showing the world window of extents (padded as above).
PreviewView panelView(const PreviewExtents& extents, int width, int height, int index, int count);

// The picture's file bytes. Throws std::runtime_error when cairo fails
// (no memory for the surface).
std::string renderPreview(const PreviewPicture& picture, ImageFormat format);

} // namespace zentrav
